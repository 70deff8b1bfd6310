/*
 * Tests the main window's start-up, closing, hover tips, help menu and the checks it makes before
 * switching pages. Each test builds a MainFrm through the fixture, which points it at a temporary
 * program folder holding copies of the branding file and driver libraries. The fixture records
 * message boxes, ShowMessage dialogs and entry prompts instead of showing them, and answers the
 * prompts from a scripted reply list. A fresh ProgramContext per test gives each window default
 * process-wide state, and TearDown drops the window before that context. Parameterised suites run
 * broken driver libraries and the recording and passcode checks case by case.
 */
#include "app/shell/mainfrm.h"

#include <cstdlib>
#include <memory>
#include <ostream>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

#include "app/analysis/circularbuffermodule.h"
#include "app/analysis/snapshotmodule.h"
#include "app/common/desktop/messages.h"
#include "app/common/desktop/shellhook.h"
#include "app/common/globals.h"
#include "app/controls/buttonbar.h"
#include "app/controls/vxbtn.h"
#include "app/device/driverapi.h"
#include "app/device/drv_hxr.h"
#include "app/device/hxr.h"
#include "app/device/linkhealth.h"
#include "app/shell/brandingmodule.h"
#include "app/shell/childcontrol.h"
#include "app/shell/connection.h"
#include "app/shell/device.h"
#include "app/shell/devicecontrol.h"
#include "app/shell/programcontext.h"
#include "platform/win/gui/qcolour.h"
#include "platform/win/messagehook.h"
#include "runleftovers.h"
#include "support/dialogdeadline.h"
#include "support/namedcase.h"
#include "support/recordingmessagedialog.h"
#include "support/simenvironment.h"
#include "testpages.h"

namespace app::shell {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace app::shell::testpages;

// Source folder for the branding file, driver libraries and manuals that the fixture copies into
// each test's folder; it comes from the HXR_PROGRAM_DIR macro.
const QString ProgramDir = QStringLiteral(HXR_PROGRAM_DIR);

// The Review page's snapshot call, reached by name.
class ReviewPage : public TestPage
{
    Q_OBJECT

public:
    ReviewPage() : TestPage(QStringLiteral("CHILD_GEN_REVIEW")) {}
    // Writes "snapshot N" to the page log, N being the current snapshot's upper bound; after ten
    // buffered readings the capture test expects "snapshot 10" as the last entry, after Review's
    // activate line.
    Q_INVOKABLE void ShowSnapshot()
    {
        PageLog()
            << QStringLiteral("snapshot %1").arg(app::analysis::CurrentSnapshot().upperBound());
    }
};

class MainFrmTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::UseSimulatedModule();
        ASSERT_TRUE(folder_.isValid());
        // A new context per test starts every layer from its defaults, so flags, folders and
        // registered pages set by an earlier test are not seen here.
        context_ = std::make_unique<ProgramContext>();
        // The window reads these from options.programFolder; tests that need a broken file
        // overwrite or remove these copies before makeWindow.
        copyFromProgramDir("default.vxb");
        copyFromProgramDir("libHXRDrv.so");
        copyFromProgramDir("libhxrusb.so");
        // The driver failure and branding tests count these entries and expect exactly one.
        platform::win::setMessageRecorder([this](const QString &text, const QString &caption) {
            boxes_ << caption + QStringLiteral(": ") + text;
        });
        app::common::desktop::setMessageDialogFactory(
            [this] { return std::make_unique<testsupport::RecordingMessageDialog>(&messages_); });
        // Review is left out because it needs its own class for the capture test's ShowSnapshot
        // call.
        RegisterTestPages({"CHILD_GEN_HOME", "CHILD_GEN_INFO", "CHILD_GEN_FILE", "CHILD_GEN_LOCK",
                           "CHILD_GEN_CALIBRATION"});
        RegisterPageFactory("CHILD_GEN_REVIEW", [] { return std::make_unique<ReviewPage>(); });
        // Leaves only entries written by this test in the log.
        PageLog().clear();
    }
    void TearDown() override
    {
        // The window goes before the program state it uses.
        window_.reset();
        context_.reset();
        // The factory tests set this with setenv, and it would otherwise reach later tests in the
        // same process.
        unsetenv("HXR_FACTORY");
    }

    void copyFromProgramDir(const QString &name)
    {
        // QFile::copy refuses to overwrite an existing file, so any earlier copy is removed first.
        QFile::remove(folder_.filePath(name));
        ASSERT_TRUE(QFile::copy(QDir(ProgramDir).filePath(name), folder_.filePath(name)))
            << name.toStdString();
    }
    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(folder_.filePath(name));
        // Truncate lets shorter contents replace a copied file; an empty array leaves a zero-byte
        // file, as the "Empty" driver case needs.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Creates the window with hooks that let tests drive it; a test may set replies_,
    // closeWaitMs_, driver_ and onEnd before calling this.
    MainFrm &makeWindow()
    {
        MainFrmOptions options;
        options.programFolder = folder_.path();
        options.entry = [this](const EntryRequest &request) {
            prompts_ << request.title;
            EntryAnswer answer;
            // Replies are used in order and a prompt with none left is cancelled; with {"1",
            // "123456"} the first prompt gets "1", the second "123456" and a third "cancel".
            const QString reply =
                replies_.isEmpty() ? QStringLiteral("cancel") : replies_.takeFirst();
            answer.cancelled = reply == QLatin1String("cancel");
            // A cancelled prompt still carries a value, "-1".
            answer.value = answer.cancelled ? QStringLiteral("-1") : reply;
            return answer;
        };
        // Records the exit code instead of ending the process, then runs onEnd, which the close
        // tests use to quit their event loops.
        options.endProgram = [this](int code) {
            ended_ << code;
            if (onEnd)
                onEnd();
        };
        options.closeWaitMs = closeWaitMs_;
        options.driver = driver_;
        window_ = std::make_unique<MainFrm>(options);
        return *window_;
    }

    QTemporaryDir folder_;
    std::unique_ptr<ProgramContext> context_;
    std::unique_ptr<MainFrm> window_;
    QStringList boxes_;    // plain message boxes: "caption: text"
    QStringList messages_; // ShowMessage: "title: text"
    QStringList prompts_;  // entry dialog titles
    QStringList replies_;  // entry dialog answers in order: "cancel" or a value
    QList<int> ended_;
    std::function<void()> onEnd;
    // The close tests lower this to bound how long a close waits for a running page refresh.
    int closeWaitMs_ = 15000;
    // Left empty unless a test supplies its own driver functions.
    std::optional<app::device::DriverApi> driver_;
};

// A clean start shows no message box, selects the Home set, opens its home page and creates the
// settings and data folders.
TEST_F(MainFrmTest, StartsOnTheHomeSetWithTheVersionsAndFolders)
{
    MainFrm &w = makeWindow();
    ASSERT_TRUE(w.Load());
    EXPECT_TRUE(boxes_.isEmpty()) << boxes_.join('\n').toStdString();
    EXPECT_EQ(w.versionText(), "Version: 01.00 (build 0) | DLL: 01.00");
    EXPECT_EQ(w.titleText(), "HXR Toolkit");
    EXPECT_NE(app::device::HXRObject(), nullptr);
    EXPECT_TRUE(CurrentConnection().AutoDetectPending);
    ASSERT_NE(CurrentDevice(), nullptr);
    EXPECT_EQ(CurrentDevice()->MODEL, HomeSetKey);
    ASSERT_NE(CurrentPage(), nullptr);
    EXPECT_EQ(CurrentPage()->objectName(), "CHILD_GEN_HOME");
    EXPECT_THAT(app::common::SettingsFilePath().toStdString(),
                ::testing::EndsWith("/HXR Toolkit/Config.ini"));
    EXPECT_TRUE(QDir(QFileInfo(app::common::SettingsFilePath()).path()).exists());
    EXPECT_TRUE(QDir(app::common::DataFolder()).exists());
    EXPECT_EQ(w.recordText(), "Recorded 00:00");
    EXPECT_FALSE(w.captureEnabled());
}

TEST_F(MainFrmTest, AStreamThatStopsShowsWithoutWaitingForAPageRefresh)
{
    MainFrm &w = makeWindow();
    ASSERT_TRUE(w.Load());
    w.PageRefreshTimer()->stop(); // only the window's watch looks at the readings
    // With the page timer stopped, the text can change only through the window's own watch; each
    // QTRY waits up to 10 s for the next expected text.
    app::device::setStreamRunning(true);
    app::analysis::BufferPut(1.0f);
    QTRY_COMPARE_WITH_TIMEOUT(w.recordText(), QStringLiteral("No readings... 00:00"), 10000);
    app::analysis::BufferPut(1.0f);
    QTRY_COMPARE_WITH_TIMEOUT(w.recordText(), QStringLiteral("Recording... 00:00"), 10000);
    app::device::setStreamRunning(false);
}

// A stream that runs until the program closes ends with it: the readings it lost are named.
TEST_F(MainFrmTest, ClosingDuringAStreamNamesItsLostReadings)
{
    MainFrm &w = makeWindow();
    ASSERT_TRUE(w.Load());
    app::device::LinkHealth layer;
    // The query returns layer by reference, so the error count set afterwards is what the close
    // reads; the previous query is restored once the close has run.
    const auto previous = app::device::setLinkHealthQuery([&] { return layer; });
    app::device::setStreamRunning(true);
    layer.framingErrors = 2;
    // The lost readings are reported on stderr, so it is captured only around the close.
    testing::internal::CaptureStderr();
    w.close();
    const std::string said = testing::internal::GetCapturedStderr();
    app::device::setLinkHealthQuery(previous);
    // The close ends the program with code 0 through the endProgram hook.
    EXPECT_THAT(ended_, ElementsAre(0));
    EXPECT_THAT(said, testing::HasSubstr("2 receive errors flagged by the USB chip"));
}

TEST_F(MainFrmTest, StatusLineButtonsKeepTheirCaptionSizeUnderTheBranding)
{
    MainFrm &w = makeWindow();
    ASSERT_TRUE(w.Load()); // the branding has recoloured every "Button" control by now
    int found = 0;
    // Only the four status-line buttons are checked; found must come to 4, so a caption that no
    // longer matches fails the test.
    for (const app::controls::VXBtn *button : w.findChildren<app::controls::VXBtn *>()) {
        if (!QStringList{"Reset", "Capture", "Clear", "Recorded 00:00"}.contains(button->Caption()))
            continue;
        ++found;
        EXPECT_FALSE(button->Stretch()) << button->Caption().toStdString();
        EXPECT_EQ(button->Font().pointSizeF(), 9.0) << button->Caption().toStdString();
    }
    EXPECT_EQ(found, 4);
}

// One broken driver library setup; name also becomes the test's suffix through the name generator
// below.
struct DriverCase
{
    const char *name;
    const char *file;    // what sits at libHXRDrv.so; nullptr: nothing
    const char *message; // the start of the critical message
};

using testsupport::PrintTo;

class DriverFailureTest : public MainFrmTest, public ::testing::WithParamInterface<DriverCase>
{};

TEST_P(DriverFailureTest, EndsWithTheCriticalErrorAfterTheEarlierSteps)
{
    const DriverCase &c = GetParam();
    // The copied library is always removed; only cases with contents write a new file, and ""
    // writes an empty one.
    QFile::remove(folder_.filePath("libHXRDrv.so"));
    if (c.file)
        writeFile("libHXRDrv.so", c.file);
    MainFrm &w = makeWindow();
    EXPECT_FALSE(w.Load());
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].startsWith(QStringLiteral("Critical Error: ") + c.message))
        << boxes_[0].toStdString();
    // The branding and the folders came before, the page sets never.
    EXPECT_EQ(w.titleText(), "HXR Toolkit");
    EXPECT_TRUE(QDir(app::common::DataFolder()).exists());
    // Load stops at the driver step, so no page set is built and no page opened.
    EXPECT_EQ(CurrentDevice(), nullptr);
    EXPECT_EQ(CurrentPage(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, DriverFailureTest,
    ::testing::Values(DriverCase{"Missing", nullptr, "Cannot find the libHXRDrv.so."},
                      DriverCase{"Empty", "", "Cannot find the libHXRDrv.so."},
                      DriverCase{"Broken", "not a library",
                                 "The USB drivers have not been installed correctly!"}),
    [](const auto &info) { return std::string(info.param.name); });

// "<branding/>" carries no valid signature, so outside factory mode the branding check stops Load
// with one warning.
TEST_F(MainFrmTest, AFailedBrandingEndsTheStartOutsideFactoryMode)
{
    writeFile("default.vxb", "<branding/>");
    MainFrm &w = makeWindow();
    EXPECT_FALSE(w.Load());
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_TRUE(boxes_[0].startsWith("Warning: The integrity of the branding resource data"));
    // No device object exists because Load stopped at the branding step, before the driver.
    EXPECT_EQ(app::device::HXRObject(), nullptr);
}

TEST_F(MainFrmTest, AFailedBrandingInFactoryModeGoesOnWithTheCompleteDesignLook)
{
    writeFile("default.vxb", "<branding/>");
    // TearDown unsets this variable again.
    setenv("HXR_FACTORY", "1", 1);
    MainFrm &w = makeWindow();
    EXPECT_TRUE(w.Load());
    // The one box is the branding warning; Load goes on after it.
    EXPECT_EQ(boxes_.size(), 1);
    EXPECT_EQ(w.titleText(), "HXR Toolkit");
    EXPECT_EQ(CurrentBranding().colours, BuiltInPalette()); // no colour left black
    EXPECT_EQ(w.palette().color(QPalette::Window),
              platform::win::gui::toQColor(BuiltInPalette()[0]));
    SelectDevice(ModuleSetKey);
    EXPECT_EQ(CurrentDevice()->ButtonCount(), 10); // the factory page button
}

TEST_F(MainFrmTest, EveryPageButtonTakesItsOwnClicksBesideTheTitle)
{
    setenv("HXR_FACTORY", "1", 1);
    MainFrm &w = makeWindow();
    ASSERT_TRUE(w.Load());
    w.show();
    SelectDevice(ModuleSetKey);
    BuildButtonBar();
    int shown = 0;
    for (app::controls::VXBtn *button : w.ButtonBar1()->ButtonArray()) {
        if (button->isHidden())
            continue;
        ++shown;
        // Maps the button's centre into window coordinates; childAt must return the button itself,
        // so nothing else, such as the title, covers it.
        const QPoint centre = button->mapTo(&w, button->rect().center());
        EXPECT_EQ(w.childAt(centre), button) << button->Caption().toStdString();
    }
    EXPECT_EQ(shown, 10);
}

// default.vxb is still the valid copy here, so a failed Load can only come from brand.vxb.
TEST_F(MainFrmTest, ABrandFileIsPreferred)
{
    writeFile("brand.vxb", "<branding/>"); // present but unsigned: it is the one checked
    MainFrm &w = makeWindow();
    EXPECT_FALSE(w.Load());
    EXPECT_EQ(boxes_.size(), 1);
}

// One page switch check: moduleSet picks ModuleSetKey over the Home set, button is passed to
// ButtonClickCheck, refused is its expected result and prompts lists the expected entry dialog
// titles in order.
struct SwitchCase
{
    const char *name;
    bool moduleSet;
    int button;
    bool streaming;
    int16_t lockMask;
    QStringList replies;
    bool refused;
    QStringList prompts;
    const char *message; // start of the ShowMessage text, or ""
};

class SwitchCheckTest : public MainFrmTest, public ::testing::WithParamInterface<SwitchCase>
{};

const QString Recording = QStringLiteral("Recording In Progress");
const QString Lock = QStringLiteral("Lock Settings");

TEST_P(SwitchCheckTest, AsksAndRefusesByTheTargetPage)
{
    const SwitchCase &c = GetParam();
    MainFrm &w = makeWindow();
    ASSERT_TRUE(w.Load());
    // Writes 123456 through PWD1, the reply the RightPasscode case gives, and checks the write
    // went through before latching an error.
    app::device::HXR &hxr = *w.device();
    hxr.OpenPort();
    hxr.CommandMode();
    hxr.PWD1(123456.0f);
    ASSERT_EQ(hxr.ErrorState(), 0);
    hxr.ErrorState(-100); // a latched error: the passcode must still be read afresh
    if (c.moduleSet)
        SelectDevice(ModuleSetKey);
    app::device::setStreamRunning(c.streaming);
    CurrentConnection().LockMask = c.lockMask;
    replies_ = c.replies;
    // Drops any message left from Load so only the check's own dialog is counted.
    messages_.clear();

    // ButtonClickCheck returns true when the switch is refused.
    EXPECT_EQ(w.ButtonClickCheck(c.button), c.refused);
    EXPECT_EQ(prompts_, c.prompts);
    // An empty message string means the check must show no dialog.
    if (*c.message) {
        ASSERT_EQ(messages_.size(), 1);
        EXPECT_TRUE(messages_[0].startsWith(c.message)) << messages_[0].toStdString();
    } else {
        EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
    }
    if (!c.refused) {
        EXPECT_EQ(hxr.ErrorState(), 0); // a switch that goes on resets the latch
    }
    hxr.ClosePort();
}

// RecordingThenPasscode, for example, streams with lock mask 1 on button 9: the recording prompt
// gets "1", the lock prompt "123456", and the switch goes on. In the Home set, button 2 is Review
// and asks nothing.
INSTANTIATE_TEST_SUITE_P(
    Checks, SwitchCheckTest,
    ::testing::Values(
        SwitchCase{"CaptureWhileRecordingAsksNothing", true, 4, true, 0, {}, false, {}, ""},
        SwitchCase{"InfoWhileRecordingAsks", true, 2, true, 0, {"1"}, false, {Recording}, ""},
        SwitchCase{
            "InfoWhileRecordingDeclined", true, 2, true, 0, {"cancel"}, true, {Recording}, ""},
        SwitchCase{"HomeWhileRecordingAsks", true, 1, true, 0, {"cancel"}, true, {Recording}, ""},
        SwitchCase{"ReviewOfTheHomeSetIsNoModulePage", false, 2, true, 0, {}, false, {}, ""},
        SwitchCase{"InfoWhenNotRecording", true, 2, false, 0, {}, false, {}, ""},
        SwitchCase{"UnlockedLockPage", true, 9, false, 0, {}, false, {}, ""},
        SwitchCase{"RightPasscode", true, 9, false, 1, {"123456"}, false, {Lock}, ""},
        SwitchCase{"WrongPasscode",
                   true,
                   9,
                   false,
                   1,
                   {"000000"},
                   true,
                   {Lock},
                   "Lock Settings: Sorry that passcode was incorrect!"},
        SwitchCase{"PasscodeCancelled", true, 9, false, 1, {"cancel"}, true, {Lock}, ""},
        SwitchCase{"RecordingThenPasscode",
                   true,
                   9,
                   true,
                   1,
                   {"1", "123456"},
                   false,
                   {Recording, Lock},
                   ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MainFrmTest, APasscodeThatCannotBeReadIsRefused)
{
    // A module that rejects every read.
    app::device::DriverApi driver = app::device::DriverApi::unavailable();
    driver.VERSION = [] { return 1.0f; };
    // Every read reports -400 and leaves the value unwritten.
    driver.READCOMMAND = [](const char *, float *) -> int16_t { return -400; };
    driver_ = driver;
    MainFrm &w = makeWindow();
    ASSERT_TRUE(w.Load());
    SelectDevice(ModuleSetKey);
    CurrentConnection().LockMask = 1;
    replies_ = {"000000"}; // would match the never-read value 0
    // The switch is refused even though the reply matches what an unread value would hold.
    EXPECT_TRUE(w.ButtonClickCheck(9));
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].startsWith("Lock Settings: The passcode could not be read"));
}

TEST_F(MainFrmTest, TheErrorResetAlwaysResets)
{
    MainFrm &w = makeWindow();
    ASSERT_TRUE(w.Load());
    // Latches -100, and UpdateCommsStatus puts it in the info text and enables the reset button.
    w.device()->ErrorState(-100);
    UpdateCommsStatus();
    EXPECT_EQ(w.infoText(), "Communications Failure: -100");
    EXPECT_TRUE(w.errorResetEnabled());
    ASSERT_TRUE(CurrentConnection().ConnectionStatusText.isEmpty()); // no module connected
    // The reset clears the latch even though no module is connected.
    w.DoErrorReset();
    EXPECT_EQ(w.device()->ErrorState(), 0);
    EXPECT_FALSE(w.errorResetEnabled());
    EXPECT_EQ(w.infoText(), "");
}

TEST_F(MainFrmTest, CaptureSwitchesToReviewBeforeShowingTheSnapshot)
{
    MainFrm &w = makeWindow();
    ASSERT_TRUE(w.Load());
    // Empties the buffer and puts ten readings, so the snapshot's upper bound is 10.
    app::analysis::ResetBuffer();
    for (int i = 0; i < 10; ++i)
        app::analysis::BufferPut(1.0f);
    PageLog().clear();
    w.RecordCaptureClick(); // the Home set: Review is button 2
    // The order shows Home deactivated and Review loaded and activated before the snapshot is
    // taken.
    EXPECT_THAT(PageLog(),
                ElementsAre("deactivate CHILD_GEN_HOME", "load CHILD_GEN_REVIEW",
                            "help CHILD_GEN_REVIEW", "activate CHILD_GEN_REVIEW", "snapshot 10"));
    EXPECT_EQ(CurrentPage()->objectName(), "CHILD_GEN_REVIEW");
    // ButtonArray is zero-based, so index 1 is button 2, Review, shown pressed.
    EXPECT_TRUE(w.ButtonBar1()->ButtonArray()[1]->State());
}

TEST_F(MainFrmTest, HoverTipsSplitTitleAndBody)
{
    MainFrm &w = makeWindow();
    ASSERT_TRUE(w.Load());
    // "&&" becomes "&" and "*" splits title from body.
    w.TipOn("Save && Restore*Body text");
    EXPECT_EQ(w.helpTitle(), "Save & Restore");
    EXPECT_EQ(w.iconHelpText(), "Body text");
    // Without "*" the body falls back to the fixed text, while the title keeps its previous value.
    w.TipOn("plain");
    EXPECT_EQ(w.iconHelpText(), "No information available!");
    EXPECT_EQ(w.helpTitle(), "Save & Restore");
}

TEST_F(MainFrmTest, AClosingDuringARefreshWaitsForItAndNeverDestroysThePageUnderIt)
{
    MainFrm &w = makeWindow();
    ASSERT_TRUE(w.Load());
    w.show();
    QPointer<ChildFormClass> home = CurrentPage();
    QEventLoop pageLoop;
    bool homeAliveAfterClose = false;
    // The refresh posts a close for the next event turn, then runs its own loop for 30 ms, so the
    // close is handled while the refresh is still on the stack.
    LoadedTestPage("CHILD_GEN_HOME")->onRefresh = [&] {
        QTimer::singleShot(0, &w, [&] {
            w.close(); // arrives while the page refreshes
            homeAliveAfterClose = !home.isNull();
        });
        QTimer::singleShot(30, &pageLoop, &QEventLoop::quit); // then the refresh finishes
        pageLoop.exec();
    };
    QEventLoop outer;
    // The program's end quits the outer loop; the 5 s timer below ends the test if it never comes.
    onEnd = [&] { outer.quit(); };
    QTimer::singleShot(0, &w, [] { RefreshCurrentPage(); });
    QTimer::singleShot(5000, &outer, &QEventLoop::quit);
    outer.exec();

    EXPECT_TRUE(homeAliveAfterClose);
    EXPECT_THAT(ended_, ElementsAre(0));
    // The page was alive when the close ran and destroyed only after its refresh returned.
    EXPECT_TRUE(home.isNull()); // destroyed once its refresh had returned
    EXPECT_TRUE(boxes_.isEmpty());
    EXPECT_TRUE(messages_.contains("Closing...: Waiting for current page refresh to complete..."));
    EXPECT_EQ(app::device::HXRObject(), nullptr);
}

TEST_F(MainFrmTest, ARefreshThatNeverReturnsDelaysTheCloseThenTheCloseGoesOn)
{
    // Bounds how long the close waits for the refresh before giving up.
    closeWaitMs_ = 50;
    MainFrm &w = makeWindow();
    ASSERT_TRUE(w.Load());
    w.show();
    QPointer<ChildFormClass> home = CurrentPage();
    QEventLoop pageLoop;
    bool homeAliveAtEnd = false;
    // A refresh that lets events run, as a page waiting on the module does.
    LoadedTestPage("CHILD_GEN_HOME")->onRefresh = [&pageLoop] {
        testsupport::execWithDeadline(pageLoop, "the end of the program");
    };
    // Runs as the program ends, while the hung refresh still holds the page, and then lets that
    // refresh return.
    onEnd = [&] {
        homeAliveAtEnd = !home.isNull();
        pageLoop.quit(); // the program ends: the hung refresh unwinds
    };
    QTimer::singleShot(0, &w, [&] { w.close(); });
    // Called directly, so the close posted above runs inside the refresh's nested loop.
    RefreshCurrentPage();

    // After the 50 ms wait the close reports the still-running refresh in one box and ends with
    // code 0 anyway.
    EXPECT_THAT(boxes_, ElementsAre("Error Closing: Tried to shut down but events still being "
                                    "executed in child page refresh!"));
    EXPECT_THAT(ended_, ElementsAre(0));
    EXPECT_TRUE(homeAliveAtEnd);
    EXPECT_TRUE(home.isNull());
}

TEST_F(MainFrmTest, DestroyedWithoutACloseItLeavesNothingBehind)
{
    // Loads fonts and uses a counting driver so that Leftovers can see what the window still
    // holds.
    const runleftovers::FontFolder fonts;
    app::common::desktop::LoadFonts(fonts.path());
    driver_ = runleftovers::CountingDriver();
    MainFrm &w = makeWindow();
    ASSERT_TRUE(w.Load());
    w.device()->OpenPort();
    const QPointer<ChildFormClass> home = CurrentPage();
    ASSERT_EQ(runleftovers::Leftovers(home), runleftovers::Everything());

    // Destroying the window with no close releases everything, and endProgram is never called.
    window_.reset();
    EXPECT_THAT(runleftovers::Leftovers(home), IsEmpty());
    EXPECT_THAT(ended_, IsEmpty());
}

TEST_F(MainFrmTest, TicksAreSkippedWhileARefreshRuns)
{
    MainFrm &w = makeWindow();
    ASSERT_TRUE(w.Load());
    int refreshes = 0;
    int ticks = 0;
    LoadedTestPage("CHILD_GEN_HOME")->onRefresh = [&] {
        // Only the first refresh waits; a second call would show up as refreshes == 2.
        if (++refreshes == 1) {
            // This refresh lets events run until the timer has ticked twice.
            QSignalSpy timeouts(w.PageRefreshTimer(), &QTimer::timeout);
            // A 5 ms interval makes the timer tick at least twice while qWaitFor runs events
            // inside this refresh.
            w.PageRefreshTimer()->setInterval(5);
            EXPECT_TRUE(QTest::qWaitFor([&timeouts] { return timeouts.count() >= 2; }, 10000));
            ticks = static_cast<int>(timeouts.count());
        }
    };
    RefreshCurrentPage();
    EXPECT_GE(ticks, 2);
    // Checked right after the refresh returns, so ticks that came during it did not start another
    // refresh.
    EXPECT_EQ(refreshes, 1) << "the ticks during the refresh were skipped";
}

TEST_F(MainFrmTest, HelpThatCannotBeOpenedSaysWhereTheManualIsAndWhy)
{
    MainFrm &w = makeWindow();
    ASSERT_TRUE(w.Load());
    // Copied after Load so only the standard manual sits in the folder; the advanced one stays
    // missing.
    copyFromProgramDir("PLMUSB Standard Manual.pdf");
    QStringList opened;
    // Records each target and reports it failed with the given reason instead of opening anything.
    app::common::desktop::setShellHook(
        [&](const QUrl &target, const QString &, const app::common::desktop::ShellFailed &failed) {
            opened << target.toLocalFile();
            failed(QStringLiteral("No program on this computer is set up to open it."));
        });
    auto *menu = w.findChild<QMenu *>(QStringLiteral("mnuHelp"));
    ASSERT_NE(menu, nullptr);
    const QList<QAction *> items = menu->actions();
    ASSERT_GE(items.size(), 2);
    items[0]->trigger(); // the standard manual is there, but nothing opens it
    items[1]->trigger(); // the advanced manual is missing from the program folder
    app::common::desktop::setShellHook({});

    const QString standard = folder_.filePath(QStringLiteral("PLMUSB Standard Manual.pdf"));
    EXPECT_THAT(opened, ElementsAre(standard, standard));
    ASSERT_EQ(messages_.size(), 2);
    // The first dialog names the standard manual's path and the reason passed to failed; the
    // second names the missing advanced manual.
    EXPECT_TRUE(messages_[0].startsWith("Cannot Open File: "));
    EXPECT_TRUE(messages_[0].contains(standard));
    EXPECT_TRUE(messages_[0].contains("No program on this computer is set up to open it."));
    EXPECT_TRUE(
        messages_[1].contains(folder_.filePath(QStringLiteral("PLMUSB Advanced Manual.pdf"))));
    EXPECT_TRUE(messages_[1].contains("The file does not exist."));
}

} // namespace
} // namespace app::shell

#include "test_mainfrm.moc"
