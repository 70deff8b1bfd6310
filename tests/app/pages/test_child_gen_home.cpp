/*
 * Tests of the home page's detection and the parts around it. A table of module setups runs
 * through Detect: none, two, configuration mode failing, an unknown model, failed serial or gain
 * reads. Each row is checked for the one message shown, the connection fields and which page set
 * ends up current. Other tests cover a chip the user may not open, help text, retry counts,
 * first-activation auto-detect, the update check, a latched error and the display-format lookup
 * order. Each test edits the fixture's `modules` config and then calls configureModules() before
 * it opens a page.
 */
#include "app/pages/child_gen_home.h"

#include <functional>
#include <ostream>

#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include <gmock/gmock.h>

#include "app/common/inifilemodule.h"
#include "app/controls/vxbtn.h"
#include "app/device/linkhealth.h"
#include "fakeupdater.h"
#include "pagefixture.h"
#include "support/namedcase.h"

namespace pagetests {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

const QString CrLf = QStringLiteral("\r\n");

// One row per module setup. `modules` edits the simulator config, and nullptr keeps the default
// single module. `confReadsZero` makes the configuration-mode read come back as zero.
struct DetectCase
{
    const char *name;
    std::function<void(sim::SimConfig &)> modules;
    bool confReadsZero;
    // The one message shown (empty: none) and whether the module set came up.
    QString title;
    QString text;
    bool connected;
};

using testsupport::PrintTo;

// The rows are named by their `name` field, through the name generator passed to
// INSTANTIATE_TEST_SUITE_P.
class DetectTest : public PageFixture, public testing::WithParamInterface<DetectCase>
{};

TEST_P(DetectTest, ShowsTheOutcomeAndSwitchesOnlyWhenConnected)
{
    const DetectCase &c = GetParam();
    // The edit only reaches the simulator through the configureModules() call that follows, as in
    // every test here.
    if (c.modules)
        c.modules(modules);
    configureModules();
    ConfReadsZero() = c.confReadsZero;
    // A value goes into the buffer before Detect, so the connected branch can check that a
    // successful detect leaves it empty.
    app::analysis::BufferPut(1.0f);

    app::pages::CHILD_GEN_HOME *home = openHome();
    // Detect reports whether the module set came up. For GainReadFails it is true even though a
    // Critical Error message is shown.
    EXPECT_EQ(home->Detect(), c.connected);

    // The wait pointer shows while the module is looked for, and goes however detect ends.
    EXPECT_EQ(CursorAtOpenPort(), Qt::WaitCursor);
    // The wait cursor is checked at port open and must be gone afterwards in every row, success or
    // failure.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    const app::shell::Connection &connection = app::shell::CurrentConnection();
    // Every row, including the failures, must clear the pending auto-detect flag.
    EXPECT_FALSE(connection.AutoDetectPending);
    if (c.title.isEmpty()) {
        EXPECT_THAT(ShownMessages(), IsEmpty());
    } else {
        ASSERT_EQ(ShownMessages().size(), 1u);
        EXPECT_EQ(ShownMessages()[0].title, c.title);
        EXPECT_EQ(ShownMessages()[0].text, c.text);
    }
    if (c.connected) {
        // On success the module set is current, the host selection is 2, the info page shows, and
        // the status text joins model and serial as "HXR-TRB serial number 70000".
        EXPECT_EQ(currentSet(), app::shell::ModuleSetKey);
        EXPECT_EQ(host.selected, 2);
        EXPECT_EQ(currentPageName(), app::pages::CHILD_GEN_INFO::FormName);
        EXPECT_EQ(connection.ConnectionStatusText, QStringLiteral("HXR-TRB serial number 70000"));
        EXPECT_EQ(connection.ModelName, QStringLiteral("HXR-TRB"));
        EXPECT_EQ(connection.ModelNumberText, QStringLiteral("1"));
        EXPECT_EQ(connection.SerialText, QStringLiteral("70000"));
        EXPECT_EQ(app::analysis::BufferCount(), 0); // the ring starts empty
        EXPECT_FALSE(host.blankerShown.empty());
        EXPECT_FALSE(host.blankerShown.back());
    } else {
        // On failure the home set stays current, the connection text stays empty and no info page
        // is made.
        EXPECT_EQ(currentSet(), app::shell::HomeSetKey);
        EXPECT_EQ(currentPageName(), app::pages::CHILD_GEN_HOME::FormName);
        EXPECT_TRUE(connection.ConnectionStatusText.isEmpty());
        EXPECT_TRUE(connection.SerialText.isEmpty());
        EXPECT_EQ(infoPage(), nullptr);
    }
}

// GainReadFails is the only row that shows a message and still connects. ConfStaysZero and
// ConfReadFails share one message, as do ModelTwo and ModelReadFails.
INSTANTIATE_TEST_SUITE_P(
    Modules, DetectTest,
    testing::Values(
        DetectCase{"OneModule", nullptr, false, {}, {}, true},
        DetectCase{"NoModule", [](sim::SimConfig &m) { m.devices.clear(); }, false,
                   QStringLiteral("Detection Failed"),
                   QStringLiteral("No module was detected!") + CrLf +
                       QStringLiteral("Connect a module and click Detect again."),
                   false},
        DetectCase{"TwoModules", [](sim::SimConfig &m) { m.devices.push_back(m.devices.front()); },
                   false, QStringLiteral("Detection Failed"),
                   QStringLiteral("More than one module was detected!") + CrLf +
                       QStringLiteral("Remove all but one module and click Detect again."),
                   false},
        DetectCase{"ConfStaysZero", nullptr, true, QStringLiteral("Configuration Mode Error"),
                   QStringLiteral("Cannot put module into configuration mode."), false},
        DetectCase{"ConfReadFails",
                   [](sim::SimConfig &m) { m.devices[0].faults.reject = {"CONF?"}; }, false,
                   QStringLiteral("Configuration Mode Error"),
                   QStringLiteral("Cannot put module into configuration mode."), false},
        DetectCase{"ModelTwo", [](sim::SimConfig &m) { m.devices[0].model = 2; }, false,
                   QStringLiteral("Unsupported Module Type"),
                   QStringLiteral("This toolkit does not recognise the attached module!"), false},
        DetectCase{"ModelReadFails",
                   [](sim::SimConfig &m) { m.devices[0].faults.reject = {"MODL?"}; }, false,
                   QStringLiteral("Unsupported Module Type"),
                   QStringLiteral("This toolkit does not recognise the attached module!"), false},
        DetectCase{"SerialReadFails",
                   [](sim::SimConfig &m) { m.devices[0].faults.reject = {"SERH?"}; }, false,
                   QStringLiteral("Detection Failed"),
                   QStringLiteral("The module stopped answering!") + CrLf +
                       QStringLiteral("Check the connection and click Detect again."),
                   false},
        DetectCase{"GainReadFails",
                   [](sim::SimConfig &m) { m.devices[0].faults.reject = {"GAIN?"}; }, false,
                   QStringLiteral("Critical Error"),
                   QStringLiteral("There has been a problem reading gains and offsets!") + CrLf +
                       QStringLiteral("The streamed values may be zero."),
                   true}),
    [](const testing::TestParamInfo<DetectCase> &info) { return std::string(info.param.name); });

// A chip that the USB layer found but may not open is why no module was seen: the message
// keeps its text and names the cause and the remedy.
TEST_F(PageFixture, NoModuleNamesAChipTheUserMayNotOpen)
{
    modules.devices.clear();
    configureModules();
    app::device::LinkHealth layer;
    layer.refusedChips = 1;
    // setLinkHealthQuery returns the query in force. That query is put back right after Detect, so
    // the lambda, which captures `layer` by reference, is never called once the test ends.
    const auto previous = app::device::setLinkHealthQuery([&] { return layer; });
    EXPECT_FALSE(openHome()->Detect());
    app::device::setLinkHealthQuery(previous);

    ASSERT_EQ(ShownMessages().size(), 1u);
    EXPECT_EQ(ShownMessages()[0].title, QStringLiteral("Detection Failed"));
    // The two usual lines must stay word for word, so the cause has to arrive as a third
    // CRLF-separated line.
    const QStringList lines = ShownMessages()[0].text.split(CrLf);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("No module was detected!"));
    EXPECT_EQ(lines[1], QStringLiteral("Connect a module and click Detect again."));
    for (const char *part : {"not allowed to open", "70-hxr-module.rules", "desktop session"})
        EXPECT_TRUE(lines[2].contains(QLatin1String(part))) << part;
}

TEST_F(PageFixture, HomeHelpNamesOnlyButtonsThePageHas)
{
    app::pages::CHILD_GEN_HOME *home = openHome();
    QStringList captions;
    for (const auto *button : home->findChildren<app::controls::VXBtn *>())
        captions << button->Caption();
    const QString help = home->HelpText();
    EXPECT_TRUE(help.startsWith("This Home page is where you select which module to connect to."));
    // Each single-quoted span in the help is taken as a button name and must match the caption of
    // some VXBtn child of the page.
    QRegularExpressionMatchIterator quoted =
        QRegularExpression(QStringLiteral("'([^']+)'")).globalMatch(help);
    while (quoted.hasNext()) {
        const QString name = quoted.next().captured(1);
        EXPECT_TRUE(captions.contains(name)) << name.toStdString();
    }
    EXPECT_FALSE(help.contains(QStringLiteral("Demo")));
}

// With configuration mode reading zero, CONF? is sent twice and the sequence stops before MODL?.
// The gain read is retried the same way.
TEST_F(PageFixture, ConfigurationModeAndGainsAreEachTriedTwice)
{
    ConfReadsZero() = true;
    openHome()->Detect();
    EXPECT_EQ(framesEndingWith("CONF?"), 2);
    EXPECT_EQ(framesEndingWith("MODL?"), 0); // the sequence stopped there

    // The messages and the frame log are cleared so that the GAIN? count covers only the second
    // Detect on the already open home page.
    ShownMessages().clear();
    ConfReadsZero() = false;
    modules.devices[0].faults.reject = {"GAIN?"};
    configureModules();
    sim::clearFrameLog();
    homePage()->Detect();
    EXPECT_EQ(framesEndingWith("GAIN?"), 2);
}

// Values are preset so a failed configuration-mode step can be seen to leave them untouched. Only
// AutoDetectPending is cleared.
TEST_F(PageFixture, FailedConfigurationChangesNoConnectionGlobals)
{
    app::shell::Connection &connection = app::shell::CurrentConnection();
    connection.ModelName = QStringLiteral("before");
    connection.SerialText = QStringLiteral("1");
    connection.LockMask = 3;
    connection.AutoDetectPending = true;
    app::common::setDisplayFormat(QStringLiteral("0.0"));
    ConfReadsZero() = true;
    homePage()->Detect();
    EXPECT_FALSE(connection.AutoDetectPending);
    EXPECT_EQ(connection.ModelName, QStringLiteral("before"));
    EXPECT_EQ(connection.SerialText, QStringLiteral("1"));
    EXPECT_EQ(connection.LockMask, 3);
    EXPECT_EQ(app::common::DisplayFormat(), QStringLiteral("0.0"));
}

// Opening home with AutoDetectPending set detects at once and lands on the info page. Switching
// back home later must not send MODL? again.
TEST_F(PageFixture, FirstActivationDetectsByItselfLaterOnesDoNot)
{
    app::shell::CurrentConnection().AutoDetectPending = true;
    openHome();
    EXPECT_EQ(currentPageName(), app::pages::CHILD_GEN_INFO::FormName);
    EXPECT_FALSE(app::shell::CurrentConnection().AutoDetectPending);
    EXPECT_EQ(homePage()->HyperlinkDetect()->Editable(), 0); // set up as a plain button

    // Home again: the connection text goes, the blanker comes back, nothing is detected.
    sim::clearFrameLog();
    host.blankerShown.clear();
    app::shell::SwitchPage(1);
    EXPECT_EQ(currentSet(), app::shell::HomeSetKey);
    EXPECT_EQ(currentPageName(), app::pages::CHILD_GEN_HOME::FormName);
    EXPECT_TRUE(app::shell::CurrentConnection().ConnectionStatusText.isEmpty());
    EXPECT_EQ(framesEndingWith("MODL?"), 0);
    // blankerShown logs each show or hide. Returning home logs exactly one `true`.
    EXPECT_THAT(host.blankerShown, ElementsAre(true));

    // The Detect button connects again.
    QTest::mouseClick(homePage()->HyperlinkDetect(), Qt::LeftButton);
    EXPECT_EQ(currentPageName(), app::pages::CHILD_GEN_INFO::FormName);
    EXPECT_EQ(framesEndingWith("MODL?"), 1);
}

// A failed first detect never hides the blanker, and the update button stays usable.
TEST_F(PageFixture, FailedFirstDetectLeavesTheBlankerUp)
{
    modules.devices.clear();
    configureModules();
    app::shell::CurrentConnection().AutoDetectPending = true;
    openHome();
    ASSERT_EQ(ShownMessages().size(), 1u);
    EXPECT_EQ(ShownMessages()[0].title, QStringLiteral("Detection Failed"));
    EXPECT_THAT(host.blankerShown, ElementsAre(true));
    EXPECT_TRUE(homePage()->btnCheckUpdates()->Enabled());
}

// FakeUpdater's answer picks the outcome. Only "true" shuts the program down, and only once. The
// main window is disabled then re-enabled for every answer, and no message is shown.
TEST_F(PageFixture, CheckForUpdateClosesTheProgramOnlyForAnInstaller)
{
    const FakeUpdater updater;
    ASSERT_TRUE(updater.ready());
    openHome();
    ShownMessages().clear();

    struct Case
    {
        const char *result;
        int shutDowns;
    };
    for (const Case &c : {Case{"true", 1}, Case{"false", 0}, Case{"error", 0}}) {
        FakeUpdater::answer(c.result);
        host.shutDowns = 0;
        host.mainWindowEnabled.clear();
        QTest::mouseClick(homePage()->btnCheckUpdates(), Qt::LeftButton);
        EXPECT_EQ(host.shutDowns, c.shutDowns) << c.result;
        EXPECT_THAT(host.mainWindowEnabled, ElementsAre(false, true)) << c.result;
    }
    EXPECT_TRUE(ShownMessages().empty());
}

// ErrorState(-100) latches an error on the old module. A new detect must clear it, so ErrorState()
// reads 0, and it must pick up the new serial and the PMSK lock mask.
TEST_F(PageFixture, DetectClearsALatchedErrorAndReadsTheNewModule)
{
    connectModule();
    EXPECT_EQ(app::shell::CurrentConnection().SerialText, QStringLiteral("70000"));

    // A failure latched on the old module, then another module is plugged in.
    hxr->ErrorState(-100);
    app::shell::SwitchPage(1);
    modules.devices[0].serial = 80000;
    modules.devices[0].faults = {};
    configureModules();
    sim::setParameter(0, "PMSK", 4);
    EXPECT_TRUE(homePage()->Detect());
    EXPECT_THAT(ShownMessages(), IsEmpty());
    EXPECT_EQ(app::shell::CurrentConnection().SerialText, QStringLiteral("80000"));
    EXPECT_EQ(app::shell::CurrentConnection().LockMask, 4);
    EXPECT_EQ(hxr->ErrorState(), 0);
}

// Where the Format section holds the display format: a key under the module's serial, a "Recent"
// key, and the format expected to result.
struct FormatCase
{
    const char *name;
    const char *serialKey; // nullptr: no key for the serial number
    const char *recentKey;
    const char *expected;
};

class DisplayFormatTest : public PageFixture, public testing::WithParamInterface<FormatCase>
{};

// Lookup order: the module's serial key "70000", then "Recent", then the default. The "70001"
// entry belongs to another module and must never be chosen.
TEST_P(DisplayFormatTest, SerialKeyThenRecentThenDefault)
{
    const FormatCase &c = GetParam();
    const QString file = app::common::SettingsFilePath();
    if (c.serialKey)
        app::common::WriteIniValue(file, QStringLiteral("Format"), QStringLiteral("70000"),
                                   QString::fromLatin1(c.serialKey));
    if (c.recentKey)
        app::common::WriteIniValue(file, QStringLiteral("Format"), QStringLiteral("Recent"),
                                   QString::fromLatin1(c.recentKey));
    app::common::WriteIniValue(file, QStringLiteral("Format"), QStringLiteral("70001"),
                               QStringLiteral("0.000000")); // another module's
    connectModule();
    EXPECT_EQ(app::common::DisplayFormat(), QString::fromLatin1(c.expected));
}

// For example, SerialKeyEmpty stores "*NULL*" under 70000, so that key counts as absent and
// Recent's "00.0000" wins. Neither ends on the default "0.00000".
INSTANTIATE_TEST_SUITE_P(
    Lookup, DisplayFormatTest,
    testing::Values(FormatCase{"SerialKey", "0.0", "000.000", "0.0"},
                    FormatCase{"RecentOnly", nullptr, "000.000", "000.000"},
                    FormatCase{"SerialKeyEmpty", "*NULL*", "00.0000", "00.0000"},
                    FormatCase{"Neither", nullptr, nullptr, "0.00000"}),
    [](const testing::TestParamInfo<FormatCase> &info) { return std::string(info.param.name); });

} // namespace
} // namespace pagetests
