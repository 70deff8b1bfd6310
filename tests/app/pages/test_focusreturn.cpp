// Where the keyboard goes when the program's own forms close, on the real window and forms: back
// to the control that had it when the form opened, so that the next key does what the user
// meant and nothing on the page acts unless the user moved there. The keys go where a user's
// would, to the window that has the keyboard, so the same tests also run under a real window
// manager (see the CMake file of the pages).

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gmock/gmock.h>

#include "app/analysis/circularbuffermodule.h"
#include "app/analysis/pages/child_gen_review.h"
#include "app/analysis/recordingmodule.h"
#include "app/common/desktop/filedialogs.h"
#include "app/common/desktop/messages.h"
#include "app/controls/buttonbar.h"
#include "app/controls/vxbtn.h"
#include "app/controls/vxtab.h"
#include "app/device/drv_hxr.h"
#include "app/pages/child_gen_calibration.h"
#include "app/pages/child_gen_file.h"
#include "app/pages/child_gen_home.h"
#include "app/pages/child_gen_info.h"
#include "app/pages/child_gen_lock.h"
#include "app/shell/childcontrol.h"
#include "app/shell/connection.h"
#include "app/shell/entryfrm.h"
#include "app/shell/messagefrm.h"
#include "fakeupdater.h"
#include "mainwindowonsim.h"
#include "platform/win/gui/qcolour.h"
#include "support/focuscheck.h"

namespace pagetests {
namespace {

namespace sim = platform::ftd2xx::sim;
using app::pages::CHILD_GEN_CALIBRATION;
using app::pages::CHILD_GEN_INFO;
using app::pages::CHILD_GEN_LOCK;
using app::shell::EntryFrm;
using app::shell::MessageFrm;

constexpr int InformationButton = 2;
constexpr int CaptureButton = 4;
constexpr int CalibrationButton = 8;
constexpr int LockButton = 9;
constexpr double Passcode = 123456;
const QString LockTitle = QStringLiteral("Lock Settings");

QString currentPage()
{
    return app::shell::CurrentPage() ? app::shell::CurrentPage()->objectName() : QString();
}

QString nameOf(const QWidget *w)
{
    if (!w)
        return QStringLiteral("nothing");
    if (const auto *button = qobject_cast<const app::controls::VXBtn *>(w))
        return QStringLiteral("\"%1\"").arg(button->Caption());
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

// A key as the user presses it: into the window that has the keyboard, and nowhere without one.
void press(Qt::Key key)
{
    if (QWindow *window = QGuiApplication::focusWindow())
        QTest::keyClick(window, key);
}

void type(const QString &text)
{
    for (const QChar c : text)
        if (QWindow *window = QGuiApplication::focusWindow())
            QTest::keyClick(window, c.toLatin1());
}

// What the user does on each of the program's forms in turn, from inside its modal loop: a step
// waits until a form of its kind is up and has had the keyboard for a moment, as a user reads
// it before answering.
class FormSteps
{
public:
    FormSteps()
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] { tick(); });
        poll_.start(5);
        waiting_.start();
    }

    template <class Form> void then(std::function<void(Form &)> act)
    {
        steps_.push_back({[](QWidget &modal) { return qobject_cast<Form *>(&modal) != nullptr; },
                          [act](QWidget &modal) { act(*qobject_cast<Form *>(&modal)); }});
    }

    // Every step ran; a form that never became ready for its step, or that no step expected,
    // was closed unanswered.
    bool done() const { return steps_.empty() && !gaveUp_; }

private:
    void tick()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && waiting_.elapsed() > GiveUpMs) {
            gaveUp_ = true;
            steps_.clear();
            modal->close();
            waiting_.start();
            return;
        }
        if (!modal || !modal->isActiveWindow() || modal != shown_) {
            shown_ = modal;
            settled_.start();
            return;
        }
        // A form of another kind (a progress window of a slow load, say) is left to itself: the
        // step waits for the form it answers.
        if (steps_.empty() || settled_.elapsed() < SettleMs || !steps_.front().answers(*modal))
            return;
        // Off the list first: the answer may open the next form inside this call.
        const Step step = std::move(steps_.front());
        steps_.pop_front();
        shown_ = nullptr;
        step.act(*modal);
        waiting_.start();
    }

    struct Step
    {
        std::function<bool(QWidget &)> answers;
        std::function<void(QWidget &)> act;
    };

    static constexpr int SettleMs = 60;
    static constexpr int GiveUpMs = 8000;
    bool gaveUp_ = false;
    QElapsedTimer waiting_;
    std::deque<Step> steps_;
    QTimer poll_;
    QPointer<QWidget> shown_;
    QElapsedTimer settled_;
};

class FocusReturnTest : public testing::Test
{
protected:
    void SetUp() override
    {
        sim::DeviceConfig device;
        device.serial = 70000;
        context = startProgramOnSimulatedModule(device, messages);
        // Locked, so that the Lock page asks for the passcode.
        sim::setParameter(0, "PMSK", 1);
        sim::setParameter(0, "PWD1", Passcode);
        // The program's own entry form and message form.
        app::shell::MainFrmOptions options;
        options.programFolder = QStringLiteral(HXR_PROGRAM_DIR);
        options.endProgram = [](int) {};
        window = std::make_unique<app::shell::MainFrm>(options);
        app::shell::InstallMessageFrm(window.get());
        ASSERT_TRUE(window->Load());
        ASSERT_TRUE(testsupport::activate(*window));
        ASSERT_TRUE(QTest::qWaitFor([] { return currentPage() == CHILD_GEN_INFO::FormName; }));
    }

    void TearDown() override
    {
        app::common::desktop::setMessageDialogFactory({});
        closeProgram(window, context);
    }

    QWidget *pageButton(int number) const
    {
        return window->ButtonBar1()->ButtonArray().at(static_cast<size_t>(number - 1));
    }

    bool openPage(int number, const QString &name)
    {
        QTest::mouseClick(pageButton(number), Qt::LeftButton);
        return QTest::qWaitFor([&name] { return currentPage() == name; });
    }

    // Tab along the window until the control has the focus.
    bool tabTo(QWidget *control)
    {
        for (int i = 0; i < 120 && QApplication::focusWidget() != control; ++i)
            press(Qt::Key_Tab);
        return QApplication::focusWidget() == control;
    }

    // Presses the key with the steps ready for the forms it opens; true when each step ran.
    bool pressWith(Qt::Key key, FormSteps &steps)
    {
        press(key);
        return QTest::qWaitFor([&steps] { return steps.done(); }, 10000);
    }

    // Waits until the focus, which the window system may hand back late, rests on the control.
    static bool focusComesBackTo(QWidget *control)
    {
        return QTest::qWaitFor([control] { return QApplication::focusWidget() == control; }, 3000);
    }

    // The commands that changed the module since the log was cleared: anything but a query.
    static std::vector<std::string> moduleChanges()
    {
        std::vector<std::string> changes;
        for (const std::string &line : sim::frameLog())
            if (line.empty() || line.back() != '?')
                changes.push_back(line);
        return changes;
    }

    QStringList messages;
    std::unique_ptr<app::shell::ProgramContext> context;
    std::unique_ptr<app::shell::MainFrm> window;
};

// ---- The passcode prompt -----------------------------------------------------------------

struct LockWalkCase
{
    const char *name;
    int pageButton;
    QString page;
};

void PrintTo(const LockWalkCase &c, std::ostream *os)
{
    *os << c.name;
}

class LockWalkTest : public FocusReturnTest, public testing::WithParamInterface<LockWalkCase>
{};

TEST_P(LockWalkTest, ACancelledOrRefusedPromptLeavesTheFocusOnTheLockButton)
{
    const LockWalkCase &c = GetParam();
    ASSERT_TRUE(openPage(c.pageButton, c.page));
    ASSERT_TRUE(tabTo(pageButton(LockButton)));
    sim::clearFrameLog();

    FormSteps escape;
    escape.then<EntryFrm>([](EntryFrm &) { press(Qt::Key_Escape); });
    ASSERT_TRUE(pressWith(Qt::Key_Return, escape)) << "Enter on the Lock button asks";
    EXPECT_TRUE(focusComesBackTo(pageButton(LockButton)))
        << "after Escape the focus is on " << nameOf(QApplication::focusWidget()).toStdString();

    FormSteps wrong;
    wrong.then<EntryFrm>([](EntryFrm &) {
        type(QStringLiteral("111111"));
        press(Qt::Key_Return);
    });
    QString refusal;
    wrong.then<MessageFrm>([&refusal](MessageFrm &form) {
        refusal = form.Message()->text();
        press(Qt::Key_Return);
    });
    ASSERT_TRUE(pressWith(Qt::Key_Return, wrong));
    EXPECT_EQ(refusal, QStringLiteral("Sorry that passcode was incorrect!"));
    EXPECT_TRUE(focusComesBackTo(pageButton(LockButton)))
        << "after a wrong passcode the focus is on "
        << nameOf(QApplication::focusWidget()).toStdString();

    // The next Enter is the Lock button's again.
    FormSteps again;
    QString title;
    again.then<EntryFrm>([&title](EntryFrm &form) {
        title = form.lblTitle()->text();
        press(Qt::Key_Escape);
    });
    ASSERT_TRUE(pressWith(Qt::Key_Return, again));
    EXPECT_EQ(title, LockTitle);
    EXPECT_EQ(currentPage(), c.page);
    EXPECT_THAT(moduleChanges(), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Pages, LockWalkTest,
    testing::Values(LockWalkCase{"Calibration", CalibrationButton, CHILD_GEN_CALIBRATION::FormName},
                    LockWalkCase{"Information", InformationButton, CHILD_GEN_INFO::FormName}),
    [](const testing::TestParamInfo<LockWalkCase> &info) { return std::string(info.param.name); });

TEST_F(FocusReturnTest, EveryPasscodePromptTakesWhatIsTyped)
{
    // Wrong and right mixed: a right one opens the Lock page, and Information is the way back.
    const bool right[] = {false, false, true, false, true, true, false, false, true, false};
    int prompt = 0;
    for (const bool isRight : right) {
        ++prompt;
        ASSERT_TRUE(tabTo(pageButton(LockButton))) << "prompt " << prompt;
        FormSteps steps;
        bool fieldReady = false;
        steps.then<EntryFrm>([&fieldReady, isRight](EntryFrm &form) {
            QLineEdit *editor = form.Manual()->textEditor();
            fieldReady = form.Manual()->isEditing() && QApplication::focusWidget() == editor &&
                         editor->selectedText() == QStringLiteral("000000");
            type(isRight ? QStringLiteral("123456") : QStringLiteral("654321"));
            press(Qt::Key_Return);
        });
        if (!isRight)
            steps.then<MessageFrm>([](MessageFrm &) { press(Qt::Key_Return); });
        ASSERT_TRUE(pressWith(Qt::Key_Return, steps)) << "prompt " << prompt;
        EXPECT_TRUE(fieldReady) << "prompt " << prompt
                                << ": the field has the focus with 000000 selected";
        if (isRight) {
            EXPECT_TRUE(QTest::qWaitFor([] { return currentPage() == CHILD_GEN_LOCK::FormName; }))
                << "prompt " << prompt << ": the right passcode opens the page";
            ASSERT_TRUE(openPage(InformationButton, CHILD_GEN_INFO::FormName));
        } else {
            EXPECT_EQ(currentPage(), CHILD_GEN_INFO::FormName) << "prompt " << prompt;
            EXPECT_TRUE(focusComesBackTo(pageButton(LockButton))) << "prompt " << prompt;
        }
    }
}

TEST_F(FocusReturnTest, APromptThatLosesTheKeyboardForAMomentStillTakesThePasscode)
{
    ASSERT_TRUE(tabTo(pageButton(LockButton)));
    FormSteps steps;
    // The owner takes the keyboard back while the prompt opens, as a window system may when it
    // hands back the focus a closing message gave up; the prompt, the one window that takes
    // input, then gets it again.
    steps.then<EntryFrm>([this](EntryFrm &form) {
        window->activateWindow();
        // A window manager may hand it straight back to the prompt, blocked as the owner is.
        (void)QTest::qWaitFor([&form] { return !form.isActiveWindow(); }, 1000);
        form.activateWindow();
    });
    bool fieldReady = false;
    steps.then<EntryFrm>([&fieldReady](EntryFrm &form) {
        QLineEdit *editor = form.Manual()->textEditor();
        fieldReady = form.Manual()->isEditing() && QApplication::focusWidget() == editor &&
                     editor->selectedText() == QStringLiteral("000000");
        type(QStringLiteral("123456"));
        press(Qt::Key_Return);
    });
    EXPECT_TRUE(pressWith(Qt::Key_Return, steps)) << "no other form, such as a refusal";
    EXPECT_TRUE(fieldReady) << "the field has the focus with 000000 selected";
    EXPECT_TRUE(QTest::qWaitFor([] { return currentPage() == CHILD_GEN_LOCK::FormName; }));
}

// ---- Questions and messages --------------------------------------------------------------

TEST_F(FocusReturnTest, RecordingQuestionCancelledLeavesTheFocusOnThePageButtonThatAsked)
{
    ASSERT_TRUE(openPage(CaptureButton, QStringLiteral("CHILD_GEN_CAPTURE")));
    ASSERT_TRUE(QTest::qWaitFor([] { return app::device::StreamRunning(); }));
    ASSERT_TRUE(tabTo(pageButton(InformationButton)));

    for (int round = 1; round <= 2; ++round) {
        FormSteps steps;
        QString windowTitle;
        steps.then<EntryFrm>([&windowTitle](EntryFrm &form) {
            windowTitle = form.windowTitle();
            press(Qt::Key_Return); // the question opens on Cancel
        });
        ASSERT_TRUE(pressWith(Qt::Key_Return, steps)) << "round " << round;
        EXPECT_EQ(windowTitle, QStringLiteral("Recording In Progress"));
        EXPECT_TRUE(focusComesBackTo(pageButton(InformationButton)))
            << "round " << round << ": the focus is on "
            << nameOf(QApplication::focusWidget()).toStdString();
        EXPECT_EQ(currentPage(), QStringLiteral("CHILD_GEN_CAPTURE")) << "round " << round;
    }
}

// A message or question on each page that raises one, raised from the keyboard and answered
// with Enter (a question opens on No): the focus is back on the control that raised it.
class MessageFocusTest;

struct MessageCase
{
    const char *name;
    // Opens the page and returns the control that raises the message.
    std::function<QWidget *(MessageFocusTest &)> open;
    // What the control's Enter opens before the message (an editor: the text to type).
    QString typed;
    QString title;
};

void PrintTo(const MessageCase &c, std::ostream *os)
{
    *os << c.name;
}

class MessageFocusTest : public FocusReturnTest, public testing::WithParamInterface<MessageCase>
{
public:
    void TearDown() override
    {
        app::common::desktop::setFileDialogRunner(previousRunner);
        FocusReturnTest::TearDown();
    }

    template <class Page> Page *open(int button, const QString &name)
    {
        return openPage(button, name) ? static_cast<Page *>(app::shell::CurrentPage()) : nullptr;
    }

    static void unlock()
    {
        sim::setParameter(0, "PMSK", 0);
        app::shell::CurrentConnection().LockMask = 0;
    }

    // A file of the given bytes, or of `size` zero bytes, that the page's open dialog picks.
    bool pickFile(const QString &name, const QByteArray &bytes, qint64 size = 0)
    {
        const QString path = files.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) < 0 ||
            (size > 0 && !file.resize(size)))
            return false;
        previousRunner =
            app::common::desktop::setFileDialogRunner([path](QFileDialog &) { return path; });
        return true;
    }

    QTemporaryDir files;
    app::common::desktop::FileDialogRunner previousRunner;
};

TEST_P(MessageFocusTest, TheFocusGoesBackToTheControlThatRaisedIt)
{
    const MessageCase &c = GetParam();
    QWidget *raiser = c.open(*this);
    ASSERT_NE(raiser, nullptr);
    ASSERT_TRUE(tabTo(raiser));
    QString title;
    if (!c.typed.isEmpty()) {
        press(Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([raiser] {
            return static_cast<app::controls::VXBtn *>(raiser)->isEditing();
        }));
        type(c.typed);
    }
    FormSteps steps;
    steps.then<MessageFrm>([&title](MessageFrm &form) {
        title = form.Title()->text();
        press(Qt::Key_Return);
    });
    ASSERT_TRUE(pressWith(Qt::Key_Return, steps));
    EXPECT_EQ(title, c.title);
    EXPECT_TRUE(focusComesBackTo(raiser))
        << "the focus is on " << nameOf(QApplication::focusWidget()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Pages, MessageFocusTest,
    testing::Values(
        MessageCase{"Calibration",
                    [](MessageFocusTest &t) -> QWidget * {
                        t.unlock();
                        auto *page = t.open<CHILD_GEN_CALIBRATION>(
                            CalibrationButton, CHILD_GEN_CALIBRATION::FormName);
                        if (!page)
                            return nullptr;
                        page->XTab2()->setCurrentTab(CHILD_GEN_CALIBRATION::UnitsTab);
                        return page->BackDefaults();
                    },
                    {},
                    QStringLiteral("Reset Calibration To Defaults")},
        MessageCase{"Lock",
                    [](MessageFocusTest &t) -> QWidget * {
                        // Unlocked, the page opens without the passcode; the reminder of a
                        // new passcode is for a locked module.
                        t.unlock();
                        auto *page = t.open<CHILD_GEN_LOCK>(LockButton, CHILD_GEN_LOCK::FormName);
                        sim::setParameter(0, "PMSK", 1);
                        app::shell::CurrentConnection().LockMask = 1;
                        return page ? page->PASSWORD() : nullptr;
                    },
                    QStringLiteral("654321"),
                    QStringLiteral("Protected By Passcode")},
        MessageCase{"Home",
                    [](MessageFocusTest &t) -> QWidget * {
                        auto *page = t.open<app::pages::CHILD_GEN_HOME>(
                            1, app::shell::HomePageName);
                        sim::Faults gone;
                        gone.unplugged = true;
                        sim::setFaults(0, gone);
                        return page ? page->HyperlinkDetect() : nullptr;
                    },
                    {},
                    QStringLiteral("Detection Failed")},
        MessageCase{"File",
                    [](MessageFocusTest &t) -> QWidget * {
                        // Far too large for a configuration file: refused before it is read.
                        if (!t.pickFile(QStringLiteral("big.hcf"), {}, 17 * 1024 * 1024))
                            return nullptr;
                        auto *page = t.open<app::pages::CHILD_GEN_FILE>(
                            3, QStringLiteral("CHILD_GEN_FILE"));
                        return page ? page->HyperlinkRestore() : nullptr;
                    },
                    {},
                    QStringLiteral("Invalid File")},
        MessageCase{"Review",
                    [](MessageFocusTest &t) -> QWidget * {
                        if (!t.pickFile(QStringLiteral("broken.csv"), "no data\r\n"))
                            return nullptr;
                        auto *page = t.open<app::analysis::pages::CHILD_GEN_REVIEW>(
                            5, QStringLiteral("CHILD_GEN_REVIEW"));
                        return page ? page->btnLoad() : nullptr;
                    },
                    {},
                    QStringLiteral("Load Data")}),
    [](const testing::TestParamInfo<MessageCase> &info) { return std::string(info.param.name); });

// ---- Focus that shows ----------------------------------------------------------------------

TEST_F(FocusReturnTest, AfterTheUpdateCheckTheFocusShowsOnItsButton)
{
    const FakeUpdater updater;
    ASSERT_TRUE(updater.ready());
    FakeUpdater::answer("false");

    ASSERT_TRUE(openPage(1, app::shell::HomePageName));
    app::controls::VXBtn *check =
        static_cast<app::pages::CHILD_GEN_HOME *>(app::shell::CurrentPage())->btnCheckUpdates();
    ASSERT_TRUE(tabTo(check));
    press(Qt::Key_Return);
    EXPECT_TRUE(focusComesBackTo(check))
        << "the focus is on " << nameOf(QApplication::focusWidget()).toStdString();
    EXPECT_EQ(check->grab().toImage().pixelColor(1, check->height() / 2),
              platform::win::gui::toQColor(check->BorderColorFocus()))
        << "the button draws its focus";
}

// The status line's recording buttons while the cover hides them (no module): out of reach of
// the keys, and back when a module is connected.
class CoveredButtonsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        sim::DeviceConfig device;
        device.faults.unplugged = true;
        context = startProgramOnSimulatedModule(device, messages);
        window = makeMainWindow();
        ASSERT_TRUE(window->Load());
        ASSERT_TRUE(testsupport::activate(*window));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !messages.isEmpty(); }));
    }

    void TearDown() override { closeProgram(window, context); }

    // The recording buttons of the status line: the record text, Capture and Clear.
    std::vector<app::controls::VXBtn *> recordingButtons() const
    {
        std::vector<app::controls::VXBtn *> found;
        for (auto *button : window->findChildren<app::controls::VXBtn *>())
            if (button->Caption() == window->recordText() ||
                button->Caption() == QStringLiteral("Capture") ||
                button->Caption() == QStringLiteral("Clear"))
                found.push_back(button);
        return found;
    }

    // Every control a full round of Tab reaches.
    static QSet<QWidget *> tabStops()
    {
        QSet<QWidget *> reached;
        for (int i = 0; i < 120; ++i) {
            press(Qt::Key_Tab);
            reached.insert(QApplication::focusWidget());
        }
        return reached;
    }

    QStringList messages;
    std::unique_ptr<app::shell::ProgramContext> context;
    std::unique_ptr<app::shell::MainFrm> window;
};

TEST_F(CoveredButtonsTest, CoveredRecordingButtonsAreNoTabStops)
{
    ASSERT_EQ(app::shell::CurrentPage()->objectName(), app::shell::HomePageName);
    // Readings recorded earlier would enable Capture and Clear: the cover still wins.
    app::analysis::BufferPut(1.0f);
    app::analysis::UpdateRecordingStatus();
    const std::vector<app::controls::VXBtn *> covered = recordingButtons();
    ASSERT_EQ(covered.size(), 3u);
    const QSet<QWidget *> reached = tabStops();
    for (app::controls::VXBtn *button : covered) {
        EXPECT_FALSE(button->isEnabled()) << button->Caption().toStdString();
        EXPECT_FALSE(reached.contains(button)) << button->Caption().toStdString();
    }

    // Connected: the cover goes, and so does the lock on the buttons.
    sim::setFaults(0, {});
    QTest::mouseClick(
        static_cast<app::pages::CHILD_GEN_HOME *>(app::shell::CurrentPage())->HyperlinkDetect(),
        Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([] { return currentPage() == CHILD_GEN_INFO::FormName; }));
    app::analysis::BufferPut(1.0f);
    app::analysis::UpdateRecordingStatus();
    ASSERT_TRUE(window->captureEnabled());
    const QSet<QWidget *> reachedNow = tabStops();
    for (app::controls::VXBtn *button : recordingButtons())
        EXPECT_TRUE(reachedNow.contains(button)) << button->Caption().toStdString();
}

} // namespace
} // namespace pagetests
