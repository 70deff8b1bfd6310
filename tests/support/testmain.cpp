#include <cstdlib>
#include <memory>

#include <QStandardPaths>
#ifdef HXR_TEST_GUI
#include <QApplication>

#include "support/dialogdeadline.h"
#else
#include <QCoreApplication>
#endif

#include <gmock/gmock.h>

#ifdef HXR_TEST_GUI
namespace {

// Every GUI test runs with a deadline on each dialog it opens (dialogdeadline.h).
class DialogDeadlineEachTest : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo &) override
    {
        deadline_ = std::make_unique<testsupport::DialogDeadline>();
    }
    void OnTestEnd(const testing::TestInfo &) override { deadline_.reset(); }

    std::unique_ptr<testsupport::DialogDeadline> deadline_;
};

} // namespace
#endif

// Tests never touch the user's real settings: Qt's test mode moves every standard folder aside.
int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QStandardPaths::setTestModeEnabled(true);
#ifdef HXR_TEST_GUI
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    testing::InitGoogleMock(&argc, argv);
#ifdef HXR_TEST_GUI
    testing::UnitTest::GetInstance()->listeners().Append(new DialogDeadlineEachTest);
#endif
    return RUN_ALL_TESTS();
}
