/*
 * Tests how ProgramContext holds the process-wide state of each layer: creating one starts every
 * layer from its defaults, and destroying it gives back what was current before, so contexts nest.
 * Two helpers mark and read one value per layer to show which state is current. The other tests
 * check that destroying a context unloads its pages while that state still exists, and releases
 * the rest in order.
 */
#include "app/shell/programcontext.h"

#include <QPointer>
#include <QWidget>

#include <gmock/gmock.h>

#include "app/common/globals.h"
#include "app/device/drv_hxr.h"
#include "app/device/hxr.h"
#include "app/shell/childcontrol.h"
#include "app/shell/connection.h"
#include "app/shell/devicecontrol.h"
#include "app/shell/programlinks.h"
#include "runleftovers.h"
#include "support/fakepagesethost.h"
#include "testpages.h"

namespace app::shell {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace app::shell::testpages;

// Leaves one mark in each layer's state, so that a test sees which state is current.
void markEveryLayer(const QString &mark)
{
    app::common::setFactoryAccess(true);
    app::common::setDataFolder(mark);
    app::device::setStreamRunning(true);
    CurrentConnection().ConnectionStatusText = mark;
    RegisterTestPages({mark});
}

// The marks of markEveryLayer, empty where a layer holds its defaults.
QStringList marks()
{
    // The two flags map to fixed words so all four layers compare as one list.
    return {app::common::FactoryAccess() ? QStringLiteral("factory") : QString(),
            app::common::DataFolder(),
            app::device::StreamRunning() ? QStringLiteral("streaming") : QString(),
            CurrentConnection().ConnectionStatusText};
}

TEST(ProgramContext, StartsFromDefaultsAndGivesBackWhatWasCurrentBefore)
{
    const QStringList none{QString(), QString(), QString(), QString()};
    ASSERT_EQ(marks(), none) << "the process-wide defaults";
    {
        ProgramContext outer;
        markEveryLayer(QStringLiteral("outer"));
        {
            ProgramContext inner;
            // The inner context hides the outer marks and the outer page factory.
            EXPECT_EQ(marks(), none);
            EXPECT_FALSE(HasPageFactory(QStringLiteral("outer")));
            markEveryLayer(QStringLiteral("inner"));
        }
        // Destroying the inner context brings back the outer marks and factory and drops the inner
        // ones.
        EXPECT_EQ(marks(), QStringList({"factory", "outer", "streaming", "outer"}));
        EXPECT_TRUE(HasPageFactory(QStringLiteral("outer")));
        EXPECT_FALSE(HasPageFactory(QStringLiteral("inner")));
    }
    EXPECT_EQ(marks(), none);
    EXPECT_FALSE(HasPageFactory(QStringLiteral("outer")));
}

TEST(ProgramContext, ItsPagesCloseWhileTheStateTheyUseIsThere)
{
    QWidget window;
    auto *container = new QWidget(&window);
    QPointer<ChildFormClass> page;
    {
        ProgramContext context;
        // No device or page set host here, only the window and the page container.
        context.link(ProgramLinkTargets{nullptr, nullptr, &window, container, {}});
        RegisterTestPages({HomePageName});
        OpenPage(LoadPage(HomePageName));
        page = CurrentPage();
        ASSERT_NE(page, nullptr);
        PageLog().clear();
    }
    // The page was unloaded when the context was destroyed, and nothing else was logged.
    EXPECT_THAT(PageLog(), ElementsAre("unload CHILD_GEN_HOME"));
    EXPECT_EQ(page, nullptr);
    EXPECT_EQ(CurrentPage(), nullptr);
    EXPECT_EQ(PageContainer(), nullptr) << "the links went with the context";
}

TEST(ProgramContext, DroppedByAFixtureItLeavesNothingBehind)
{
    const runleftovers::FontFolder fonts;
    QWidget window;
    auto *container = new QWidget(&window);
    testsupport::FakePageSetHost host;
    app::device::HXR hxr(runleftovers::CountingDriver());
    QPointer<ChildFormClass> page;
    {
        ProgramContextOptions options;
        options.fontFolder = fonts.path();
        ProgramContext context(options);
        context.link(ProgramLinkTargets{&hxr, &host, &window, container, {}});
        RegisterTestPages({HomePageName});
        BuildDeviceList(false);
        SelectDevice(HomeSetKey);
        OpenPage(LoadPage(HomePageName));
        page = CurrentPage();
        hxr.OpenPort();
        ASSERT_EQ(runleftovers::Leftovers(page), runleftovers::Everything());
        // These four outlive the page while the context exists, listed in this order.
        ASSERT_THAT(runleftovers::Outliving(page),
                    ElementsAre("pages", "open port", "message presenter", "fonts"));
    }
    // The rest of the run goes with the context's state, so its closing shows in its order:
    // the pages and the page sets had gone when the port closed, the links had not yet.
    EXPECT_THAT(runleftovers::LeftAtPortClose(), ElementsAre("open port", "links", "fonts"));
    EXPECT_THAT(runleftovers::Outliving(page), IsEmpty());
}

} // namespace
} // namespace app::shell
