// Photographs the toolkit's pages and main dialogs for the manuals, from the program itself on
// the simulated module, at twice the screen's scale so that the pictures stay sharp when the
// manual is zoomed in.
//   hxr-manualshots <program folder> <picture folder>
// The signal and serial number are fixed, so every build draws the same pictures. Runs on the
// offscreen platform; a dialog that opens is photographed and answered, so nothing waits for a
// user.

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "app/analysis/pages/child_gen_scope.h"
#include "app/controls/buttonbar.h"
#include "app/controls/vxbtn.h"
#include "app/controls/vxtab.h"
#include "app/pages/child_gen_calibration.h"
#include "app/pages/child_gen_home.h"
#include "app/pages/child_gen_info.h"
#include "app/registerpages.h"
#include "app/shell/childcontrol.h"
#include "app/shell/entryfrm.h"
#include "app/shell/mainfrm.h"
#include "app/shell/pageforms.h"
#include "app/shell/programcontext.h"
#include "platform/ftd2xx/sim/simmodule.h"

namespace {

namespace sim = platform::ftd2xx::sim;
using app::shell::MainFrm;

// The module's page buttons, numbered as the bar shows them.
enum Button {
    Home = 1,
    Information,
    SaveRestore,
    Capture,
    Review,
    Scope,
    Fft,
    Calibration,
    Lock,
    Factory
};

// A module on the bench: a 25 Hz vibration of a quarter mV/V around 1 mV/V.
sim::DeviceConfig benchModule()
{
    sim::DeviceConfig module;
    module.serial = 100001;
    module.signal = sim::parseConfig("signal=sine:25:0.25:1").devices.front().signal;
    return module;
}

void placeModules(int count)
{
    sim::SimConfig config;
    config.devices.clear();
    for (int i = 0; i < count; ++i)
        config.devices.push_back(benchModule());
    sim::configure(config);
}

class Photographer
{
public:
    explicit Photographer(const QString &folder) : folder_(folder) {}

    bool take(QWidget *widget, const QString &name)
    {
        QApplication::processEvents();
        const QString path = folder_.filePath(name + QStringLiteral(".png"));
        if (widget->grab().save(path))
            return true;
        std::fprintf(stderr, "hxr-manualshots: cannot write %s\n", qPrintable(path));
        ok_ = false;
        return false;
    }

    bool ok() const { return ok_; }

private:
    QDir folder_;
    bool ok_ = true;
};

// The toolkit as the user starts it, with its dialogs photographed and answered.
class Run
{
public:
    Run(const QString &programFolder, Photographer &camera) : camera_(camera)
    {
        context_ = std::make_unique<app::shell::ProgramContext>(app::shell::ProgramContextOptions{
            .fontFolder = programFolder, .registerPages = &app::RegisterPages});
        app::shell::MainFrmOptions options;
        options.programFolder = programFolder;
        options.entry = [this](const app::shell::EntryRequest &request) { return answer(request); };
        options.endProgram = [](int) {};
        window_ = std::make_unique<MainFrm>(options);
        // A message box that opens is photographed once and closed, as the user's OK would.
        connect(&dialogWatch_);
    }

    ~Run()
    {
        window_.reset();
        context_.reset();
    }

    bool start()
    {
        if (!window_->Load())
            return false;
        window_->show();
        return true;
    }

    MainFrm &window() { return *window_; }

    void click(int button)
    {
        QTest::mouseClick(window_->ButtonBar1()->ButtonArray().at(static_cast<size_t>(button - 1)),
                          Qt::LeftButton);
        // A page switch clears the status line until the next refresh tick names the module; the
        // tick comes sooner than the user's second.
        window_->PageRefreshTimer()->start(50);
        (void)QTest::qWaitFor([this] { return !window_->infoText().isEmpty(); }, 1500);
        QTest::qWait(100);
    }

    void shoot(const QString &name) { camera_.take(window_.get(), name); }

    // The name the next message box's picture gets; an unnamed one is closed unphotographed.
    void nameNextMessage(const QString &name) { messageName_ = name; }
    bool messageTaken() const { return messageName_.isEmpty(); }

private:
    void connect(QTimer *timer)
    {
        timer->setInterval(100);
        QObject::connect(timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal == entry_)
                return;
            if (!messageName_.isEmpty())
                camera_.take(modal, messageName_);
            messageName_.clear();
            modal->close();
        });
        timer->start();
    }

    app::shell::EntryAnswer answer(const app::shell::EntryRequest &request)
    {
        app::shell::EntryFrm form(window_.get());
        entry_ = &form;
        if (request.kind == app::shell::EntryRequest::Kind::OkCancel)
            form.InitOKCancel(request.title, request.description);
        else
            form.InitManual(request.title, request.description, request.defaultText,
                            request.formatting, request.numeric, request.allowed, request.min,
                            request.max, request.length);
        form.show();
        QTest::qWait(100);
        camera_.take(&form, QStringLiteral("entry-") + request.title.toLower().replace(' ', '-'));
        form.hide();
        entry_ = nullptr;
        // A question is answered "OK"; an entry (the passcode) is cancelled.
        if (request.kind == app::shell::EntryRequest::Kind::Manual)
            return app::shell::EntryAnswer{};
        return app::shell::EntryAnswer{.cancelled = false, .value = QStringLiteral("1")};
    }

    Photographer &camera_;
    std::unique_ptr<app::shell::ProgramContext> context_;
    std::unique_ptr<MainFrm> window_;
    QTimer dialogWatch_;
    QWidget *entry_ = nullptr;
    QString messageName_;
};

template <class Page>
Page *loaded()
{
    return static_cast<Page *>(app::shell::LoadedPage(Page::FormName));
}

// A state the pictures need that never came: the run fails rather than show the wrong thing.
bool reached(bool ok, const char *what)
{
    if (!ok)
        std::fprintf(stderr, "hxr-manualshots: %s did not come\n", what);
    return ok;
}

bool waitForPage(const QString &formName)
{
    return reached(QTest::qWaitFor(
                       [&formName] {
                           return app::shell::CurrentPage() &&
                                  app::shell::CurrentPage()->objectName() == formName;
                       },
                       10000),
                   qPrintable(formName));
}

// Every page of the module's set, the calibration tabs and the questions met on the way.
bool photographPages(Run &run)
{
    // No module yet: the Home page and the message its detection shows.
    run.nameNextMessage(QStringLiteral("message-detection-failed"));
    if (!reached(QTest::qWaitFor([&run] { return run.messageTaken(); }, 5000),
                 "the detection message"))
        return false;
    run.shoot(QStringLiteral("home"));

    placeModules(1);
    QTest::mouseClick(loaded<app::pages::CHILD_GEN_HOME>()->HyperlinkDetect(), Qt::LeftButton);
    if (!waitForPage(app::pages::CHILD_GEN_INFO::FormName))
        return false;
    QTest::qWait(700);
    run.shoot(QStringLiteral("information"));

    run.click(SaveRestore);
    run.shoot(QStringLiteral("saverestore"));

    run.click(Capture);
    QTest::qWait(2000);
    run.shoot(QStringLiteral("capture"));

    run.click(Scope);
    if (auto *scope = loaded<app::analysis::pages::CHILD_GEN_SCOPE>())
        QTest::mouseClick(scope->btnFindSignal(), Qt::LeftButton);
    QTest::qWait(700);
    run.shoot(QStringLiteral("scope"));

    run.click(Fft);
    QTest::qWait(700);
    run.shoot(QStringLiteral("fft"));

    run.window().RecordCaptureClick();
    QTest::qWait(300);
    run.shoot(QStringLiteral("review"));

    // A page that configures the module asks before it stops the recording.
    run.click(Calibration);
    if (auto *calibration = loaded<app::pages::CHILD_GEN_CALIBRATION>()) {
        app::controls::VXTab *tabs = calibration->XTab2();
        for (int tab = 0; tab < tabs->tabCount(); ++tab) {
            tabs->setCurrentTab(tab);
            QTest::qWait(150);
            run.shoot(QStringLiteral("calibration-%1").arg(tab + 1));
        }
    }

    run.click(Lock);
    run.shoot(QStringLiteral("lock"));

    // Once the module has locks, the Lock page asks for the passcode; the toolkit reads the
    // lock mask when the Lock page is left.
    sim::setParameter(0, "PMSK", 1);
    run.click(Calibration);
    run.click(Lock);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Pictures at twice the size, from a run that leaves the user's own files alone.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "2");
    qputenv("HXR_FTDI", "sim");
    qunsetenv("HXR_SIM");
    qunsetenv("HXR_SIM_CONTROL");
    qunsetenv("HXR_FACTORY");
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toLocal8Bit());

    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("HXR Toolkit"));
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: hxr-manualshots <program folder> <picture folder>\n");
        return 1;
    }
    if (!QDir().mkpath(args.at(2))) {
        std::fprintf(stderr, "hxr-manualshots: cannot make %s\n", qPrintable(args.at(2)));
        return 1;
    }
    Photographer camera(args.at(2));

    placeModules(0);
    {
        Run run(args.at(1), camera);
        if (!run.start())
            return 1;
        if (!photographPages(run))
            return 1;
    }
    sim::reset();

    // The factory page exists only in a run started in factory mode.
    qputenv("HXR_FACTORY", "1");
    placeModules(1);
    {
        Run run(args.at(1), camera);
        if (!run.start())
            return 1;
        if (!waitForPage(app::pages::CHILD_GEN_INFO::FormName))
            return 1;
        run.click(Factory);
        QTest::qWait(500);
        run.shoot(QStringLiteral("factory"));
    }
    sim::reset();
    return camera.ok() ? 0 : 1;
}
