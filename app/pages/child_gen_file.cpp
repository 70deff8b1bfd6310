/*
 * Saves the connected module's configuration to an .hcf settings file, and restores one to the
 * module. A save asks the device object for each entry of a fixed list and builds the whole file
 * in memory. If an existing file would be replaced by a partial read, the user decides whether to
 * go on, and only then is the file written in one piece. A restore reads and parses the chosen
 * file once, checks that it belongs to this model, and asks which factory and calibration settings
 * to include. Every value is then checked into a plan before any write; the plan is written and
 * stream scaling reloaded. The error text, progress counters and collected content are members
 * shared by these steps, and chooseTransferFile and collectSavedFile reset them at the start of
 * each operation.
 */
#include "app/pages/child_gen_file.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "app/common/desktop/filedialogs.h"
#include "app/common/desktop/messages.h"
#include "app/common/desktop/settingswarning.h"
#include "app/common/globals.h"
#include "app/common/inifilemodule.h"
#include "app/controls/pagestyle/pagestyle.h"
#include "app/controls/vxbtn.h"
#include "app/device/drv_hxr.h"
#include "app/device/hxr.h"
#include "app/pages/changeguard.h"
#include "app/pages/hcffile.h"
#include "app/pages/streamscaling.h"
#include "app/shell/connection.h"
#include "app/shell/formtooltips.h"
#include "app/shell/handlertrap.h"
#include "app/shell/inputhold.h"
#include "app/shell/programversion.h"
#include "platform/vb/convert.h"
#include "platform/vb/format.h"
#include "platform/vb/val.h"
#include "platform/vb/vberror.h"
#include "platform/win/profile.h"
#include "platform/win/wholefilewriter.h"

namespace app::pages {

namespace style = app::controls::pagestyle;

namespace {

using app::device::HXR;

// Line ends for message and error text, so that each collected error stands on its own line in the
// final notice.
const QString CrLf = QStringLiteral("\r\n");
// Titles of the dialogs and notices of each direction; the save title also heads every save error
// message.
const QString SaveTitle = QStringLiteral("Save Configuration");
const QString RestoreTitle = QStringLiteral("Restore Configuration");
const QString FilesSection = QStringLiteral("Files");
const QString Missing = QStringLiteral("*");
// The steps of a restore's reading of its file, the zero's gain and offset included; its writes
// are counted afresh (writeRestorePlan).
constexpr int16_t RestoreSteps = 13;

// Builds the dialog filter as pairs of a description and a pattern, each part ended by a NUL
// character, with one more NUL after the last pair.
QString fileFilter()
{
    const QChar nul(0);
    return QStringLiteral("Configuration Files (*.hcf)") + nul + QStringLiteral("*.hcf") + nul +
           QStringLiteral("All Files (*.*)") + nul + QStringLiteral("*.*") + nul;
}

// Reads a key of the Files section of the program's settings file, falling back to the given
// default when the key is absent.
QString readSetting(const QString &key, const QString &defaultValue)
{
    return app::common::ReadIniValue(app::common::SettingsFilePath(), FilesSection, key,
                                     defaultValue);
}

// An empty value is stored as the program's null marker rather than as an empty string.
void writeSetting(const QString &key, const QString &value)
{
    app::common::desktop::WriteIniSetting(FilesSection, key,
                                          value.isEmpty() ? app::common::NullMarker() : value);
}

// A parameter as the file keeps it; empty when the device object has no such value.
QString parameterText(HXR &hxr, const QString &key)
{
    // An invalid QVariant means the device object has no parameter of that name, and the empty
    // text then written stands for it.
    const QVariant value = hxr.GetByName(key);
    if (!value.isValid())
        return {};
    // The value passes through single precision before formatting, so the file holds what a float
    // can represent.
    return hcf::NumberText(static_cast<float>(value.toDouble()));
}

// The passcode, lightly scrambled: nothing reads it back, it only tells two files apart.
QString passcodeHash(HXR &hxr)
{
    // The passcode is doubled and converted to a long with CLng before the exclusive-or, so a
    // fractional passcode yields the same text as its rounded double.
    return QString::number(platform::vb::CLng(2.0 * hxr.PWD1()) ^ 0x55);
}

// The entries of a saved file, in writing order.
struct SavedEntry
{
    // Section and key are plain ASCII literals, turned into QString with fromLatin1 when the file
    // is collected.
    const char *section;
    const char *key;
    std::function<QString(HXR &)> value; // empty: the parameter of the key's name
    bool asksModule = true;              // false: the program's own knowledge
};

const std::vector<SavedEntry> &savedEntries()
{
    // The list is built once, on the first call, and the same vector is handed back on every later
    // call; its order is the order of keys in the saved file.
    static const std::vector<SavedEntry> entries = [] {
        std::vector<SavedEntry> list = {
            {"Data", "Type", [](HXR &) { return hcf::FileTypeWord; }, false},
            {"Data", "AppVersion",
             [](HXR &) {
                 return QString::number(app::shell::ProgramMajorVersion()) + QLatin1Char('.') +
                        QString::number(app::shell::ProgramMinorVersion());
             },
             false},
            // English month names whatever the user's language, as every file has them.
            {"Data", "Saved",
             [](HXR &hxr) {
                 return QLocale(QLocale::English)
                     .toString(hxr.clock().localNow().date(), QStringLiteral("dd MMMM yyyy"));
             },
             false},
            {"Factory", "VER", {}},
            {"Factory", "VERSION", {}},
            {"Factory", "MODL", {}},
            {"Protection", "Lock Mask", [](HXR &hxr) { return parameterText(hxr, "PMSK"); }},
            {"Protection", "Passcode Hash", passcodeHash},
            {"Factory", "SERIAL", [](HXR &) { return app::shell::CurrentConnection().SerialText; },
             false},
        };
        // Entries added here keep an empty value function and the default asksModule, so each is
        // read by parameter name from the module.
        const auto add = [&list](const char *section, std::initializer_list<const char *> keys) {
            for (const char *key : keys)
                list.push_back({section, key, {}});
        };
        // With these 24 added to the 9 entries above, the list holds 33 entries, of which 29 are
        // asked of the module.
        add("Factory", {"SERL", "SERH", "FMVG", "FMVO", "GAIN", "OFFS"});
        add("ReadOnly", {"MVV", "OVAL", "STAT"});
        add("Zero", {"ZERO", "ZGAI", "ZOFS", "UNTZ"});
        add("Display", {"DGAI", "DOFS", "UNTD"});
        add("Calibration", {"EGAI", "EOFS", "UNTE", "YEAR", "MNTH", "DAY", "HOUR", "MINS"});
        return list;
    }();
    return entries;
}

// How many of the entries are asked of the module.
int askedEntries()
{
    // Counts the entries with asksModule set. With the list as built this gives 29, the divisor of
    // the unread-values question in keepsEnough.
    const std::vector<SavedEntry> &entries = savedEntries();
    return static_cast<int>(std::count_if(
        entries.begin(), entries.end(), [](const SavedEntry &entry) { return entry.asksModule; }));
}

// The file a restore works on, read once before its first key. A large file is read off this
// thread: the window keeps painting and answering, and the user's input waits.
platform::win::ParsedProfile readRestoreFile(const QString &fileName)
{
    // The hold lasts only for the read; it is released when the parsed profile is returned.
    app::shell::InputHold hold;
    return app::common::ReadIniFile(fileName);
}

// The largest configuration file is about a kilobyte: one far larger is another file chosen by
// mistake, refused before it is read (and held in memory whole).
constexpr qint64 LargestRestoreFile = 16 * 1024 * 1024;

// Returns true, after telling the user, when the file is too large to restore. A file that does
// not exist reports size 0 and passes here.
bool refuseOversizedFile(const QString &fileName)
{
    const qint64 size = QFileInfo(fileName).size();
    if (size <= LargestRestoreFile)
        return false;
    // Example: a file of 20971520 bytes gives 20971520 / 1048576 = 20.0, shown as "20.0" with the
    // program's separators.
    const QString megabytes = platform::vb::Format(static_cast<double>(size) / (1024.0 * 1024.0),
                                                   u"#,##0.0", app::common::ProgramSeparators());
    app::common::desktop::ShowMessage(
        QStringLiteral("The selected file ") + QDir::toNativeSeparators(fileName) +
            QStringLiteral(" is ") + megabytes +
            QStringLiteral(" MB, far larger than any configuration file, so nothing was "
                           "restored."),
        QStringLiteral("Invalid File"), true, app::common::desktop::MessageOk);
    return true;
}

// With factory access: whether to restore the factory settings too. They are offered only to
// the module the file was saved from; another module is told why not.
bool askFactoryRestore(bool sameSerial)
{
    // Factory restore is offered only after the serial check: another module gets an explanation
    // and a false answer without any question.
    const QString title = QStringLiteral("Restore Factory Settings");
    if (!sameSerial) {
        app::common::desktop::ShowMessage(
            QStringLiteral("You have access to factory settings but "
                           "they cannot be restored to this module as "
                           "it has a different serial number!"),
            title, false, app::common::desktop::MessageOk);
        return false;
    }
    app::common::desktop::ShowMessage(QStringLiteral("You have access to factory settings! Do you "
                                                     "want to restore the factory settings from "
                                                     "the stored parameters?"),
                                      title, false, app::common::desktop::MessageYesNo);
    // The answer counts as yes unless MessageCancelled reports that the question was declined.
    return !app::common::MessageCancelled();
}

// Keeps the collected error text within ErrorTextLimit characters. Text exactly at the limit is
// returned whole; longer text is cut and "..." appended, so the result is at most three characters
// over.
QString cut(const QString &text)
{
    if (text.size() <= CHILD_GEN_FILE::ErrorTextLimit)
        return text;
    return text.left(CHILD_GEN_FILE::ErrorTextLimit) + QStringLiteral("...");
}

} // namespace

CHILD_GEN_FILE::CHILD_GEN_FILE(QWidget *parent) : ChildFormClass(FormName, parent)
{
    // Each page link runs its whole operation from its Click signal; the texts beside them are
    // plain body labels.
    hyperlinkSave_ = style::makeButton(this, QStringLiteral("Save"));
    hyperlinkSave_->SetToolTip(
        QStringLiteral("Store the module settings to a file for later restore"));
    connect(hyperlinkSave_, &app::controls::VXBtn::Click, this, [this] { SaveHXR(); });
    hyperlinkRestore_ = style::makeButton(this, QStringLiteral("Restore"));
    hyperlinkRestore_->SetToolTip(
        QStringLiteral("Restore a previously saved configuration file to the module"));
    connect(hyperlinkRestore_, &app::controls::VXBtn::Click, this, [this] { RestoreHXR(); });
    saveText_ = style::makeLabel(this, SaveText, style::PageStyle::Body);
    restoreText_ = style::makeLabel(this, RestoreText, style::PageStyle::Body);
    // Places the controls before the tooltips are loaded, so the page is laid out even before the
    // first resize event.
    layOut();
    app::shell::LoadFormTooltips(*this);
}

QString CHILD_GEN_FILE::HelpText() const
{
    return QStringLiteral("This page allows you to save the configuration of the connected "
                          "module to a disk file on your computer.*This file may then be used to "
                          "restore the configuration to the same module or to clone the "
                          "configuration onto another module.");
}

void CHILD_GEN_FILE::Activated()
{
    try {
        // The module is put in command mode, if a device object exists, before the refresh reads
        // from it.
        if (HXR *hxr = app::device::HXRObject())
            hxr->CommandMode();
        TimedRefresh();
    } catch (...) {
        // Any exception from activation is logged and swallowed, so that switching to this page
        // never fails outward.
        app::shell::LogSkippedHandler(objectName(), "Activated");
    }
}

QString CHILD_GEN_FILE::DefaultFileName()
{
    // Example: serial text "12345" and model name "HXR-TRB" give "12345 HXR-TRB.hcf".
    const app::shell::Connection &connection = app::shell::CurrentConnection();
    return connection.SerialText + QLatin1Char(' ') + connection.ModelName + QStringLiteral(".hcf");
}

double CHILD_GEN_FILE::iVal(const QString &text)
{
    // The number at the start of the text, used to compare serials as numbers rather than as text.
    return hcf::LeadingNumber(text);
}

QString CHILD_GEN_FILE::GetSaveFileName()
{
    // The remembered file name is offered only when the last save was for this same serial; any
    // other module gets its default name.
    const QString serial = app::shell::CurrentConnection().SerialText;
    const QString lastSerial = readSetting(QStringLiteral("LastSerial"), {});
    QString initDir = readSetting(QStringLiteral("InitDir"), app::common::DataFolder());
    writeSetting(QStringLiteral("InitDir"), initDir);
    QString fileName = lastSerial != serial
                           ? DefaultFileName()
                           : readSetting(QStringLiteral("InitFile"), DefaultFileName());
    const QString chosen = app::common::desktop::ShowSaveDialog(
        this, fileFilter(), QStringLiteral("hcf"), initDir, SaveTitle, fileName, true);
    // The settings are written after the dialog returns, whether or not a file was chosen.
    writeSetting(QStringLiteral("LastSerial"), serial);
    writeSetting(QStringLiteral("InitFile"), fileName);
    writeSetting(QStringLiteral("InitDir"), initDir);
    return chosen;
}

QString CHILD_GEN_FILE::GetRestoreFilename()
{
    // The dialog opens in the remembered folder, or the data folder the first time, with the last
    // file name preselected.
    QString initDir = readSetting(QStringLiteral("InitDir"), app::common::DataFolder());
    QString fileName = readSetting(QStringLiteral("InitFile"), {});
    const QString chosen = app::common::desktop::ShowOpenDialog(
        this, fileFilter(), QStringLiteral("hcf"), initDir, RestoreTitle, fileName, true);
    writeSetting(QStringLiteral("InitFile"), fileName);
    writeSetting(QStringLiteral("InitDir"), initDir);
    return chosen;
}

void CHILD_GEN_FILE::progressStep()
{
    // 100.0 makes the division floating point. Example: step 4 of 13 shows 100 * 4 / 13 ≈ 30.8
    // percent. With no total set, only the count moves, while the window still gets to paint.
    ++progressCount_;
    if (progressTotal_ > 0)
        app::common::desktop::SetMessageProgress(100.0 * progressCount_ / progressTotal_);
    app::shell::InputHold::letPaint();
}

void CHILD_GEN_FILE::SaveValue(const QString &section, const QString &parameter)
{
    HXR *hxr = app::device::HXRObject();
    // A latched comms error makes this entry an error line instead of a value, and the key is left
    // out of the file.
    if (hxr && hxr->ErrorState() != 0) {
        errorText_ += QStringLiteral("Comms error while reading ") + parameter +
                      QStringLiteral(" from module!") + CrLf;
    } else if (!writeFailed_) {
        QString text = currentValue_.isEmpty() ? app::common::NullMarker() : currentValue_;
        // Values are stored with a point as decimal separator, whatever separator the program
        // uses.
        text.replace(app::common::DecimalSeparator(), QStringLiteral("."));
        // On failure the last key the INI writer touched is kept, so the report can name it.
        writeFailed_ = !app::common::WriteIniValue(content_, section, parameter, text);
        if (writeFailed_)
            failedKey_ = app::common::LastIniKey();
        else
            ++keysWritten_;
    }
    progressStep();
}

QString CHILD_GEN_FILE::ReadValue(const platform::win::ParsedProfile &file, const QString &section,
                                  const QString &key)
{
    // Each key read advances the progress bar through the callback.
    return hcf::ReadKey(file, section, key, [this] { progressStep(); });
}

void CHILD_GEN_FILE::showErrors(const QString &trailer, const QString &title, bool always)
{
    // Without errors, the notice is shown only when always is set; otherwise the errors come
    // first, cut to length, then a blank line and the trailer.
    if (errorText_.isEmpty() && !always)
        return;
    const QString errors = errorText_.isEmpty() ? QString() : cut(errorText_) + CrLf + CrLf;
    app::common::desktop::ShowMessage(errors + trailer, title, true,
                                      app::common::desktop::MessageOk);
}

// Resets the error text and progress counters before the dialog, and returns an empty name when
// there is no device object; callers treat an empty name as nothing to do.
QString CHILD_GEN_FILE::chooseTransferFile(int16_t steps, QString (CHILD_GEN_FILE::*choose)())
{
    if (!app::device::HXRObject())
        return {};
    errorText_.clear();
    progressCount_ = 0;
    progressTotal_ = steps;
    // Calls the chosen dialog method, GetSaveFileName or GetRestoreFilename, through the member
    // pointer.
    return (this->*choose)();
}

void CHILD_GEN_FILE::SaveHXR()
{
    try {
        // 35 is the progress total for the save; each SaveValue call advances one step.
        const QString chosen = chooseTransferFile(35, &CHILD_GEN_FILE::GetSaveFileName);
        if (chosen.isEmpty())
            return;
        // A place that cannot be written is known before the module is asked; nothing is made
        // there until the module has answered.
        failedKey_.clear();
        writeError_.clear();
        if (!platform::win::WholeFileWriter::canWrite(chosen, &writeError_)) {
            reportNotWritten(chosen);
            return;
        }
        // Noted before the file is built, so keepsEnough knows whether an older file is at stake.
        const bool replacing = QFileInfo::exists(chosen);
        app::common::desktop::ShowMessage(
            QStringLiteral("Now retrieving configuration data from module "
                           "and writing to file..."),
            SaveTitle, false, app::common::desktop::MessageProgress);
        {
            // Input is held while the module is read; the hold ends before the progress notice is
            // taken down.
            app::shell::InputHold hold;
            collectSavedFile();
            app::common::desktop::SetMessageProgress(100.0);
        }
        app::common::desktop::UnloadMessage();
        // A failure here concerns the in-memory content, not the disk: the chosen file has not
        // been touched.
        if (writeFailed_) {
            reportNotWritten(chosen);
            return;
        }
        if (!keepsEnough(chosen, replacing))
            return;
        if (!writeSavedFile(chosen)) {
            reportNotWritten(chosen);
            return;
        }
        showErrors(QStringLiteral("Error(s) occurred while reading the configuration data from "
                                  "the module!"),
                   SaveTitle);
    } catch (...) {
        app::shell::LogSkippedHandler(objectName(), "SaveHXR");
    }
}

void CHILD_GEN_FILE::collectSavedFile()
{
    // Dereferenced without a check: SaveHXR gets here only after chooseTransferFile found the
    // device object.
    HXR &hxr = *app::device::HXRObject();
    // The file is collected whole and put in place of the chosen one only once it is complete:
    // an old file never keeps lines of another module, and a failed save leaves it as it was.
    content_.clear();
    writeFailed_ = false;
    keysWritten_ = 0;
    valuesRead_ = 0;
    for (const SavedEntry &entry : savedEntries()) {
        const QString section = QString::fromLatin1(entry.section);
        const QString key = QString::fromLatin1(entry.key);
        // The count before this entry tells whether SaveValue actually stored it.
        const int written = keysWritten_;
        try {
            currentValue_ = entry.value ? entry.value(hxr) : parameterText(hxr, key);
            SaveValue(section, key);
        } catch (const platform::vb::VbError &error) {
            errorText_ += QStringLiteral("Processing error: ") + error.description() +
                          QStringLiteral(" While reading ") + app::common::LastIniKey() + CrLf;
        }
        // A failed write into the content ends the collection at once; SaveHXR then reports it.
        if (writeFailed_)
            return;
        // An entry counts as read only if it was asked of the module and its key was written. A
        // comms error that SaveValue turned into an error line does not count.
        if (entry.asksModule && keysWritten_ > written)
            ++valuesRead_;
    }
}

bool CHILD_GEN_FILE::keepsEnough(const QString &fileName, bool replacing)
{
    // The closing words of any refusal depend on whether a file already existed at that path.
    const QString untouched = replacing ? QStringLiteral("The file was left as it was.")
                                        : QStringLiteral("No file was written.");
    // Only the program's own entries: an old file is worth more than that.
    if (valuesRead_ == 0) {
        showErrors(QStringLiteral("Nothing could be read from the module. ") + untouched, SaveTitle,
                   true);
        return false;
    }
    // The program's own entries (the file type, version, date and serial) are always there:
    // only the values asked of the module count.
    const int asked = askedEntries();
    // Example: 29 asked and 27 read leaves 2 unread, shown as "2 of the 29 values".
    const int unread = asked - valuesRead_;
    // A new file is written even when partial; only an existing file's replacement is asked about.
    if (!replacing || unread == 0)
        return true;
    app::common::desktop::ShowMessage(
        QStringLiteral("%1 of the %2 values could not be read from the module.")
                .arg(unread)
                .arg(asked) +
            CrLf + CrLf + QStringLiteral("Do you want to replace ") +
            QDir::toNativeSeparators(fileName) + QStringLiteral(" with a file that lacks them?"),
        SaveTitle, true, app::common::desktop::MessageYesNo);
    // Yes keeps the save going; No shows the collected errors and leaves the old file.
    if (!app::common::MessageCancelled())
        return true;
    showErrors(QStringLiteral("Error(s) occurred while reading the configuration data from the "
                              "module! ") +
                   untouched,
               SaveTitle);
    return false;
}

bool CHILD_GEN_FILE::writeSavedFile(const QString &fileName)
{
    platform::win::WholeFileWriter file(fileName);
    // The steps run in order and stop at the first that fails; the writer's error string then
    // becomes the cause in the report.
    if (file.open() && file.write(content_) && file.commit())
        return true;
    writeError_ = file.errorString();
    return false;
}

void CHILD_GEN_FILE::reportNotWritten(const QString &fileName)
{
    // The key and the cause are each added only when known, so a failure found before collecting
    // names neither a key nor a cause.
    const QString where =
        failedKey_.isEmpty() ? QString() : QStringLiteral(" while writing ") + failedKey_;
    const QString cause =
        writeError_.isEmpty() ? QString() : writeError_ + QStringLiteral(".") + CrLf;
    app::common::desktop::ShowMessage(QStringLiteral("The configuration could not be written to ") +
                                          QDir::toNativeSeparators(fileName) + where +
                                          QStringLiteral("!") + CrLf + cause +
                                          QStringLiteral("The file was left as it was."),
                                      SaveTitle, true, app::common::desktop::MessageOk);
}

void CHILD_GEN_FILE::RestoreHXR()
{
    // RunChange supplies the device object and runs the whole restore within it. Each stage below
    // returns early after showing its own message, or silently when the user cancelled.
    RunChange(*this, "RestoreHXR", [this](HXR &hxr) {
        const QString file = chooseTransferFile(RestoreSteps, &CHILD_GEN_FILE::GetRestoreFilename);
        // The size is checked before the file is read, since a read holds the whole file in
        // memory.
        if (file.isEmpty() || refuseOversizedFile(file))
            return;
        const platform::win::ParsedProfile parsed = readRestoreFile(file);
        const std::optional<RestoreChoice> choice = chooseRestore(parsed, hxr);
        if (!choice)
            return;
        const hcf::RestorePlan plan = planRestore(parsed, *choice);
        // A plan with no writes, such as one where nothing was chosen, ends the restore without
        // the progress notice.
        if (plan.refused() || plan.writes.empty())
            return;
        writeRestorePlan(hxr, plan);
        reportRestore(hxr);
    });
}

std::optional<CHILD_GEN_FILE::RestoreChoice>
CHILD_GEN_FILE::chooseRestore(const platform::win::ParsedProfile &parsed, HXR &hxr)
{
    app::shell::Connection &connection = app::shell::CurrentConnection();
    // Checks the parsed file against the connected module's model number, advancing progress as it
    // reads.
    if (!hcf::IsConfigurationFile(parsed, hxr.MODL(), [this] { progressStep(); })) {
        app::common::desktop::ShowMessage(
            QStringLiteral("The selected file is not a ") + connection.ModelName +
                QStringLiteral(" configuration file!"),
            QStringLiteral("Invalid File"), true, app::common::desktop::MessageOk);
        return std::nullopt;
    }
    // Serials are compared as numbers, so text with the same numeric value counts as the same
    // module.
    const bool sameSerial =
        iVal(ReadValue(parsed, QStringLiteral("Factory"), QStringLiteral("SERIAL"))) ==
        platform::vb::Val(connection.SerialText);
    // The lock mask is read again from the module, so the lock check below uses its current value.
    connection.LockMask = platform::vb::CInt(hxr.PMSK());

    const bool factoryAccess = app::common::FactoryAccess();
    RestoreChoice choice;
    // The factory question is asked before the lock check, and only with factory access.
    choice.factory = factoryAccess && askFactoryRestore(sameSerial);
    // Bit 0 of the lock mask locks the calibration; with it set and no factory access, the restore
    // stops here.
    if ((connection.LockMask & 1) != 0 && !factoryAccess) {
        // Nothing else is offered without factory access: say so rather than end in silence.
        app::common::desktop::ShowMessage(
            QStringLiteral("The calibration of this module is locked, "
                           "so nothing was restored."),
            RestoreTitle, false, app::common::desktop::MessageOk);
        return std::nullopt;
    }
    app::common::desktop::ShowMessage(
        QStringLiteral("You have access to calibration settings! These settings are usually "
                       "unique to the attached load cell so should only be restored if the "
                       "original load cell is still attached to this module. Do you want to "
                       "restore the calibration settings from the stored parameters?"),
        QStringLiteral("Restore Advanced Calibration Settings"), false,
        app::common::desktop::MessageYesNo);
    // The calibration choice is the second answer; planRestore receives both.
    choice.calibration = !app::common::MessageCancelled();
    return choice;
}

hcf::RestorePlan CHILD_GEN_FILE::planRestore(const platform::win::ParsedProfile &parsed,
                                             const RestoreChoice &choice)
{
    // Every value is checked before the first write: a bad one refuses the whole file.
    hcf::RestorePlan plan =
        hcf::PlanRestore(parsed, choice.calibration, choice.factory, [this] { progressStep(); });
    // A refused plan names the first bad value and its key; RestoreHXR then writes nothing.
    if (plan.refused()) {
        app::common::desktop::ShowMessage(
            QStringLiteral("The value \"") + plan.badText + QStringLiteral("\" of ") + plan.badKey +
                QStringLiteral(" in the selected file is not valid, so "
                               "nothing was restored."),
            QStringLiteral("Invalid File"), true, app::common::desktop::MessageOk);
    }
    return plan;
}

void CHILD_GEN_FILE::writeRestorePlan(HXR &hxr, const hcf::RestorePlan &plan)
{
    app::common::desktop::ShowMessage(
        QStringLiteral("Now restoring configuration data from file to "
                       "module..."),
        RestoreTitle, false, app::common::desktop::MessageProgress);
    {
        app::shell::InputHold hold;
        // The file was read before the notice came up: the bar counts the writes.
        progressCount_ = 0;
        progressTotal_ = static_cast<int16_t>(plan.writes.size());
        for (const hcf::PlannedWrite &write : plan.writes) {
            restoreValue(hxr, write);
            progressStep();
        }
        app::common::desktop::SetMessageProgress(100.0);
    }
    app::common::desktop::UnloadMessage();
}

void CHILD_GEN_FILE::restoreValue(HXR &hxr, const hcf::PlannedWrite &write)
{
    // A calibration-date step sets the module's date through SetCalDate and writes no value.
    if (write.step.calibrationDate) {
        hxr.SetCalDate();
        return;
    }
    const QString &key = write.step.key;
    try {
        // The planned value is written as a double through the parameter's name.
        hxr.LetByName(key, QVariant(static_cast<double>(write.value)));
        // The error state is checked after each write, so each failed key appears with the text it
        // was given.
        if (hxr.ErrorState() != 0)
            errorText_ += QStringLiteral("Comms error while writing ") + key +
                          QStringLiteral(" with ") + write.text + CrLf;
    } catch (const platform::vb::VbError &error) {
        errorText_ += QStringLiteral("Processing error: '") + error.description() +
                      QStringLiteral("' while writing ") + key + QStringLiteral(" with ") +
                      write.text + CrLf;
    }
}

void CHILD_GEN_FILE::reportRestore(HXR &hxr)
{
    // The error state is reset after it is noted, so it does not carry into later reads.
    if (hxr.ErrorState() != 0) {
        hxr.ResetError();
        errorText_ += CrLf + QStringLiteral("Communication errors occurred while restoring "
                                            "data!");
    }
    // Stream scaling is reloaded after the writes, whether or not errors occurred.
    ReloadStreamScaling(hxr);
    showErrors(QStringLiteral("Error(s) occurred while restoring the configuration data to "
                              "the module!"),
               RestoreTitle);
}

void CHILD_GEN_FILE::resizeEvent(QResizeEvent *event)
{
    ChildFormClass::resizeEvent(event);
    layOut();
}

void CHILD_GEN_FILE::layOut()
{
    const int margin = 28;
    // The page never lays out narrower than 560. Example: width 800 gives inner 744, text left at
    // 188 and text width 584; width 400 is treated as 560, giving text width 344.
    const int w = std::max(width(), 560);
    const int inner = w - 2 * margin;
    const int linkWidth = 140;
    const int textLeft = margin + linkWidth + 20;
    const int textWidth = inner - linkWidth - 20;
    hyperlinkSave_->setGeometry(margin, margin, linkWidth, 34);
    saveText_->setGeometry(textLeft, margin, textWidth, 60);
    // The restore row sits 100 pixels below the save row, leaving room for the save text's
    // 60-pixel height.
    hyperlinkRestore_->setGeometry(margin, margin + 100, linkWidth, 34);
    restoreText_->setGeometry(textLeft, margin + 100, textWidth, 80);
}

} // namespace app::pages
