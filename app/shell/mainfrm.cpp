/*
 * The main window builds its widgets from the ui object, wires the hover tips, help menu, window
 * buttons and recording buttons to handlers, and runs three timers: a one-second page refresh, a
 * 200 ms tip hider and a 250 ms reading watch. It registers itself in the shell state, so that
 * instance() and the entry dialog can find it, and plugs callbacks into the analysis and desktop
 * modules; the destructor unplugs them again. Page switches go through RefusePageSwitch, which
 * asks its questions through ask(). Closing is handed to the ClosingSequence, with the steps built
 * by closingSteps().
 */
#include "app/shell/mainfrm.h"

#include <initializer_list>
#include <memory>
#include <utility>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLockFile>
#include <QMenu>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include "app/analysis/circularbuffermodule.h"
#include "app/analysis/recordingmodule.h"
#include "app/analysis/snapshotmodule.h"
#include "app/common/desktop/messages.h"
#include "app/common/desktop/shellhook.h"
#include "app/common/desktop/systemhelpers.h"
#include "app/common/desktop/waitcursor.h"
#include "app/common/globals.h"
#include "app/controls/roundregion.h"
#include "app/controls/vxbtn.h"
#include "app/device/drv_hxr.h"
#include "app/device/hxr.h"
#include "app/device/linkhealth.h"
#include "app/shell/brandingmodule.h"
#include "app/shell/childcontrol.h"
#include "app/shell/devicecontrol.h"
#include "app/shell/devicesession.h"
#include "app/shell/entryfrm.h"
#include "app/shell/handlertrap.h"
#include "app/shell/pagebuttons.h"
#include "app/shell/pageswitchcheck.h"
#include "app/shell/panel.h"
#include "app/shell/programcontext.h"
#include "app/shell/shellstate.h"
#include "app/shell/styletemplates.h"

// Q_INIT_RESOURCE cannot be used inside a namespace, so the resource set is initialised from this
// file-scope function.
static void initShellResources()
{
    Q_INIT_RESOURCE(shell);
}

namespace app::shell {

namespace {

using app::controls::VXBtn;

// Returns a reference into the current shell state, so assigning through it sets the program-wide
// window pointer; being a QPointer, it turns null by itself if the window is deleted.
QPointer<MainFrm> &theWindow()
{
    return ShellState::current().mainWindow;
}

// The program's entry dialog.
EntryAnswer entryForm(const EntryRequest &request)
{
    // The form is parented to the main window, or to nothing if none is registered, and lives on
    // the stack, so it is destroyed as soon as its answer has been copied out.
    EntryFrm form(MainFrm::instance());
    // OkCancel uses only the title and description; every other kind becomes a manual entry with
    // the formatting, allowed characters, range and length.
    if (request.kind == EntryRequest::Kind::OkCancel)
        form.InitOKCancel(request.title, request.description);
    else
        form.InitManual(request.title, request.description, request.defaultText, request.formatting,
                        request.numeric, request.allowed, request.min, request.max, request.length);
    // exec blocks in a nested event loop until the form is answered; its return code is not used,
    // because the answer is read from Cancelled and Value.
    form.exec();
    EntryAnswer answer;
    answer.cancelled = form.Cancelled();
    answer.value = form.Value();
    return answer;
}

} // namespace

// closingSteps() is called while the window is still being built; its lambdas only capture this
// and run later, after the timers they stop exist.
MainFrm::MainFrm(MainFrmOptions options)
    : QWidget(nullptr), options_(std::move(options)),
      closing_(*this, options_.closeWaitMs, closingSteps())
{
    initShellResources();
    // From here on instance() returns this window, before any control or hook is created.
    theWindow() = this;
    // An empty folder falls back to the executable's folder; the manuals are looked up in the
    // folder chosen here.
    programFolder_ = options_.programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                      : options_.programFolder;
    setObjectName(QStringLiteral("MainFrm"));
    setWindowTitle(DesignTitle);
    // Without a system frame there is no title bar: dragging is done by eventFilter and the
    // rounded outline by the mask set in resizeEvent.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // With delete-on-close off, close() only hides the window, so the closing sequence can still
    // use its members afterwards; whoever owns the object deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(DesignSize);
    templates_ = std::make_unique<StyleTemplates>(this);
    buildControls();
    ui_.layOut(width(), height());
    applyFallbackLook(); // the design look until the branding is applied
}

// The hooks are removed first, so that no module calls back into a window that is being destroyed.
MainFrm::~MainFrm()
{
    SetRefreshFinishedHook({});
    app::analysis::SetRecordingDisplay({});
    app::common::desktop::setCommsStatusLabel(nullptr);
    // A window that never ran its closing sequence still leaves nothing behind.
    closing_.finish();
    // The global is cleared only if it still points here, so a window registered later stays
    // registered.
    if (theWindow() == this)
        theWindow() = nullptr;
}

bool MainFrm::focusNextPrevChild(bool next)
{
    // The page's own focus rule is tried first; Qt's default Tab chain runs only when it does not
    // handle the move.
    return KeepFocusInPage(*this, next) || QWidget::focusNextPrevChild(next);
}

MainFrm *MainFrm::instance()
{
    return theWindow();
}

QWidget *MainFrm::MainFrame() const
{
    return ui_.mainFrame;
}

// ---- Controls ------------------------------------------------------------------------------

void MainFrm::buildControls()
{
    // setupUi creates every widget the connections below refer to, so it must run first.
    ui_.setupUi(this);
    // Each tip is "title*body"; TipOn splits it at the first star.
    const std::pair<VXBtn *, QString> windowTips[] = {
        {ui_.buttonHelp, QStringLiteral("Show Help*Select a help file to display.")},
        {ui_.buttonMin, QStringLiteral("Minimise*Minimise this window.")},
        {ui_.buttonClose, QStringLiteral("Close*Close this application.")}};
    for (const auto &[button, tip] : windowTips) {
        // The tip is copied into the lambda because the array is local to this function and is
        // gone by the time the mouse enters the button.
        connect(button, &VXBtn::MouseIn, this, [this, tip = tip] { TipOn(tip); });
        connect(button, &VXBtn::MouseOut, this, &MainFrm::TipOff);
    }
    connect(ui_.standardHelp, &QAction::triggered, this,
            [this] { openManual(QStringLiteral("PLMUSB Standard Manual.pdf")); });
    connect(ui_.advancedHelp, &QAction::triggered, this,
            [this] { openManual(QStringLiteral("PLMUSB Advanced Manual.pdf")); });

    // The timers are children of the window, so Qt deletes them together with it.
    pageRefreshTimer_ = new QTimer(this);
    pageRefreshTimer_->setInterval(1000);
    connect(pageRefreshTimer_, &QTimer::timeout, this, &MainFrm::pageRefreshTick);
    hideTip_ = new QTimer(this);
    hideTip_->setInterval(200);
    connect(hideTip_, &QTimer::timeout, this, &MainFrm::hideTipTick);
    // Faster than the page refresh, so that a stream that stops shows within about a second.
    readingWatch_ = new QTimer(this);
    readingWatch_->setInterval(250);
    // Each tick is skipped once shutdown has begun; otherwise the watch runs as a trapped step
    // named after this window.
    connect(readingWatch_, &QTimer::timeout, this, [] {
        if (!app::common::ShuttingDown())
            RunTrappedStep("MainFrm", "readingWatch", [] { app::analysis::WatchReadings(); });
    });

    // The button row calls back into ButtonClickCheck for every page switch, so the check lives in
    // one place.
    pageButtons_ =
        std::make_unique<PageButtons>(ui_, [this](int i) { return ButtonClickCheck(i); });
    connect(ui_.btnErrorReset, &VXBtn::Click, this, &MainFrm::DoErrorReset);
    connect(ui_.recordCapture, &VXBtn::Click, this, &MainFrm::RecordCaptureClick);
    connect(ui_.resetCapture, &VXBtn::Click, this, &MainFrm::ResetCaptureClick);
    connect(ui_.buttonClose, &VXBtn::Click, this, [this] {
        // Any mouse grab is released before the unload message and the close, so that no widget
        // still holds the grab while the window closes.
        releaseMouseCapture();
        app::common::desktop::UnloadMessage();
        close();
    });
    connect(ui_.buttonMin, &VXBtn::Click, this, [this] {
        showMinimized();
        // The minimise button is put back to its normal state once the window has been minimised.
        ui_.buttonMin->setState(false);
    });
    connect(ui_.buttonHelp, &VXBtn::Click, this, &MainFrm::showHelpMenu);

    // Dragging the window by its title area.
    for (QWidget *w : std::initializer_list<QWidget *>{this, ui_.titleLabel, ui_.versionLabel,
                                                       ui_.smallLogo, ui_.frameExt, ui_.infoFrame})
        w->installEventFilter(this);
    // The large logo is filtered only for its link: eventFilter lets its events through.
    ui_.largeLogo->installEventFilter(this);

    app::common::desktop::setCommsStatusLabel(ui_.infoLabel);
    // Every recording report updates the LED, the caption and whether capture is allowed.
    app::analysis::SetRecordingDisplay([this](const app::analysis::RecordingStatus &s) {
        showRecordingStatus(s.ledColour, s.text, s.captureEnabled);
    });
    // This lets the closing sequence learn that a refresh it is waiting for has ended.
    SetRefreshFinishedHook([this] { closing_.refreshFinished(); });
    // Initial state: nothing recorded and capture disabled until the recording module reports.
    showRecordingStatus(0x000040, QStringLiteral("Recorded 00:00"), false);
}

void MainFrm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The rounded mask, with 15-pixel corner radii, is rebuilt from the current size on every
    // resize.
    RunTrappedStep("MainFrm", "resizeEvent",
                   [this] { setMask(app::controls::roundRectRegion(width(), height(), 15, 15)); });
}

void MainFrm::ArrangeLogoframe()
{
    ui_.arrangeLogoFrame();
}

app::device::HXR *MainFrm::device() const
{
    return session_ ? session_->device() : nullptr;
}

// ---- Refresh loop and hover tips ------------------------------------------------------------

void MainFrm::pageRefreshTick()
{
    if (app::common::ShuttingDown())
        return;
    // A refresh that lets events run is still going, or a module command waits for its reply
    // with events running: this tick is skipped.
    if (IsRefreshing() || app::device::ModuleCommandRunning())
        return;
    // The comms indicator is shown and repainted before the refresh, so it is on screen while the
    // refresh runs, and it is hidden afterwards.
    ui_.comms->show();
    ui_.comms->repaint();
    RefreshCurrentPage();
    // Shutdown is checked again because the refresh can let events run, and a close may have
    // started meanwhile.
    if (!app::common::ShuttingDown()) {
        ui_.comms->hide();
        RunTrappedStep("MainFrm", "pageRefreshTick", [] { UpdateCommsStatus(); });
        RunTrappedStep("MainFrm", "pageRefreshTick",
                       [] { app::analysis::UpdateRecordingStatus(); });
    }
}

void MainFrm::TipOn(const QString &text)
{
    // For example, "Close*Close this application." gives the title "Close" and the body "Close
    // this application."; "&&" in the title becomes "&" and "**" in the body becomes a line break.
    // Without a star, the title keeps its last text.
    const qsizetype star = text.indexOf(QLatin1Char('*'));
    if (star >= 0) {
        QString title = text.left(star);
        ui_.helpTitleLabel->setText(title.replace(QStringLiteral("&&"), QStringLiteral("&")));
        ui_.iconHelp->setPlainText(
            text.mid(star + 1).replace(QStringLiteral("**"), QStringLiteral("\n")));
    } else {
        ui_.iconHelp->setPlainText(QStringLiteral("No information available!"));
    }
    ui_.iconHelp->raise();
    ui_.iconHelp->show();
    // A hide that is still pending from the previous button's MouseOut is cancelled, so it cannot
    // clear the new tip.
    hideTip_->stop();
}

void MainFrm::TipOff()
{
    // The tip is cleared only after 200 ms, so a MouseIn on another button within that time
    // replaces it instead.
    hideTip_->start();
}

void MainFrm::hideTipTick()
{
    if (app::common::ShuttingDown())
        return;
    // Stopping the timer makes each hide run once.
    hideTip_->stop();
    ui_.iconHelp->clear();
    ui_.iconHelp->hide();
    ui_.helpTitleLabel->setText(QStringLiteral("Help"));
}

// ---- Page switch check -----------------------------------------------------------------------

bool MainFrm::ButtonClickCheck(int index)
{
    // The check gets the question route, the device (null when none exists) and the error reset as
    // its own way to clear a latched error.
    return RefusePageSwitch(
        index, [this](const EntryRequest &request) { return ask(request); }, device(),
        [this] { DoErrorReset(); });
}

EntryAnswer MainFrm::ask(const EntryRequest &request)
{
    // An empty entry prompt in the options means EntryFrm.
    return options_.entry ? options_.entry(request) : entryForm(request);
}

void MainFrm::DoErrorReset()
{
    ui_.btnErrorReset->setEnabled(false);
    ui_.infoLabel->clear();
    // Always: an error latched before any module was connected must be clearable too.
    if (app::device::HXR *hxr = device())
        hxr->ResetError();
    ui_.btnErrorReset->setEnabled(false);
    // Reports no comms failure, with an empty text.
    app::common::desktop::ReportCommsFailure(QString(), false);
}

bool MainFrm::IsTrue(const QVariant &value)
{
    static const QStringList yes = {QStringLiteral("1"), QStringLiteral("YES"),
                                    QStringLiteral("ON"), QStringLiteral("ACTIVE"),
                                    QStringLiteral("TRUE")};
    // The comparison ignores case: "on", "Yes" and the integer 1 count as true; "2", "" and "OFF"
    // do not.
    return yes.contains(value.toString().toUpper());
}

// ---- Recording controls ----------------------------------------------------------------------

void MainFrm::RecordCaptureClick()
{
    // The wait cursor is held for the whole handler.
    const app::common::desktop::WaitCursor busy;
    try {
        app::analysis::TakeSnapshot(app::analysis::BufferCount());
        ShowSnapshotInReview();
    } catch (...) {
        LogSkippedHandler("MainFrm", "RecordCaptureClick");
    }
}

void MainFrm::ResetCaptureClick()
{
    app::analysis::ResetBuffer();
}

void MainFrm::showRecordingStatus(uint32_t ledColour, const QString &text, bool captureEnabled)
{
    ui_.recordLed->setBackColor(ledColour);
    ui_.recordMsg->setCaption(text);
    // The flag is kept so that setRecordBlankerVisible can recompute the buttons without a new
    // report.
    captureAllowed_ = captureEnabled;
    enableRecordingButtons();
}

void MainFrm::setRecordBlankerVisible(bool visible)
{
    ui_.recordBlanker->setVisible(visible);
    if (visible)
        ui_.recordBlanker->raise();
    enableRecordingButtons();
}

void MainFrm::enableRecordingButtons()
{
    // Covered buttons take no keys: a Tab stop nobody sees would act on an unseen Enter.
    const bool covered = !ui_.recordBlanker->isHidden();
    ui_.recordMsg->setEnabled(!covered);
    ui_.recordCapture->setEnabled(!covered && captureAllowed_);
    ui_.resetCapture->setEnabled(!covered && captureAllowed_);
}

void MainFrm::showPageHost()
{
    ui_.mainFrame->show();
}

// ---- Help ------------------------------------------------------------------------------------

void MainFrm::showHelpMenu()
{
    // Right-aligned under the button, so that it opens over the window and not beside it.
    const int left = ui_.buttonHelp->width() - ui_.mnuHelp->sizeHint().width();
    ui_.mnuHelp->popup(ui_.buttonHelp->mapToGlobal(QPoint(left, ui_.buttonHelp->height())));
    ui_.buttonHelp->setState(false);
}

void MainFrm::openManual(const QString &fileName)
{
    RunTrappedStep("MainFrm", "openManual", [&] {
        // The manual is resolved inside the program folder, for example programFolder_ joined with
        // "PLMUSB Standard Manual.pdf".
        app::common::desktop::ShellOpenFile(QDir(programFolder_).filePath(fileName));
    });
}

// ---- PageSetHost -----------------------------------------------------------------------------

void MainFrm::clearButtons()
{
    pageButtons_->clear();
}

void MainFrm::addButton(const QString &glyph, bool enabled)
{
    pageButtons_->add(glyph, enabled);
}

void MainFrm::drawButtons()
{
    pageButtons_->draw();
}

void MainFrm::selectButton(int index)
{
    pageButtons_->select(index);
}

void MainFrm::restartRefreshTimer()
{
    // The interval is set back to one second, undoing any setRefreshInterval, and the stop and
    // start puts the next tick a full interval away.
    pageRefreshTimer_->setInterval(1000);
    pageRefreshTimer_->stop();
    pageRefreshTimer_->start();
}

void MainFrm::setRefreshInterval(int milliseconds)
{
    pageRefreshTimer_->setInterval(milliseconds);
}

void MainFrm::releaseMouseCapture()
{
    // mouseGrabber is null when no widget holds the grab, and then nothing happens.
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
}

void MainFrm::setErrorResetEnabled(bool enabled)
{
    ui_.btnErrorReset->setEnabled(enabled);
}

void MainFrm::reportCommsFailure(const QString &text, bool failed)
{
    app::common::desktop::ReportCommsFailure(text, failed);
}

int MainFrm::errorState()
{
    // Without a device the error state is 0.
    return device() ? device()->ErrorState() : 0;
}

void MainFrm::setStreamRunning(bool running)
{
    app::device::setStreamRunning(running);
}

// ---- What the window shows -------------------------------------------------------------------

QString MainFrm::versionText() const
{
    return ui_.versionLabel->text();
}

QString MainFrm::titleText() const
{
    return ui_.titleLabel->text();
}

QString MainFrm::helpTitle() const
{
    return ui_.helpTitleLabel->text();
}

QString MainFrm::iconHelpText() const
{
    return ui_.iconHelp->toPlainText();
}

QString MainFrm::infoText() const
{
    return ui_.infoLabel->text();
}

bool MainFrm::errorResetEnabled() const
{
    return ui_.btnErrorReset->Enabled();
}

bool MainFrm::captureEnabled() const
{
    return ui_.recordCapture->Enabled();
}

QString MainFrm::recordText() const
{
    return ui_.recordMsg->Caption();
}

// ---- Dragging and the logo link --------------------------------------------------------------

bool MainFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui_.largeLogo) {
        // The link opens only on release and only when the branding has a URL; returning false
        // still passes the event to the logo.
        if (event->type() == QEvent::MouseButtonRelease && !CurrentBranding().URL.isEmpty())
            RunTrappedStep("MainFrm", "eventFilter",
                           [] { app::common::desktop::OpenWebPage(CurrentBranding().URL); });
        return false;
    }
    // Only mouse events matter from here on; every other event passes through.
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    if (!mouse)
        return false;
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        releaseMouseCapture();
        // The window system moves the window itself when it can; otherwise the drag is done by
        // hand from the saved offset.
        if (windowHandle() && windowHandle()->startSystemMove())
            return true;
        dragging_ = true;
        // For example, a press at global (500,300) with the window at (400,250) gives the offset
        // (100,50); a move to (520,310) then places the window at (420,260).
        dragOffset_ = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
        return true;
    }
    if (event->type() == QEvent::MouseMove && dragging_) {
        move(mouse->globalPosition().toPoint() - dragOffset_);
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && dragging_) {
        dragging_ = false;
        return true;
    }
    return false;
}

// ---- Closing ---------------------------------------------------------------------------------

void MainFrm::ShutDown()
{
    // The close is queued, so ShutDown can be called from deep inside a handler; it runs once
    // control is back in the event loop.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void MainFrm::closeEvent(QCloseEvent *event)
{
    // The sequence decides whether the close event is accepted or ignored.
    closing_.closeEvent(*event);
}

ClosingSteps MainFrm::closingSteps()
{
    return {.stopTimers =
                [this] {
                    hideTip_->stop();
                    pageRefreshTimer_->stop();
                    readingWatch_->stop();
                },
            .release =
                [this] {
                    SaveINISettings();
                    releaseMouseCapture();
                },
            .closePort =
                [this] {
                    // The device can be missing, for example after a start that failed, and then
                    // there is no port to close.
                    if (app::device::HXR *hxr = device())
                        hxr->ClosePort();
                    // A stream that runs until the program ends ends here: its losses are named.
                    app::device::endStreamLossWatch();
                },
            .removeLinks = [] { removeLinks(); },
            .endProgram = options_.endProgram};
}

void MainFrm::removeLinks()
{
    // Without a current program context there is nothing to unlink.
    if (ProgramContext *context = ProgramContext::current())
        context->unlink();
}

} // namespace app::shell
