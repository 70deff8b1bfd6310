// A restore of the zero stage: the saved zero comes back with the display gain and offset it was
// set with, whatever units the module was zeroed in since.

#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "filepagefixture.h"

namespace pagetests {
namespace {

using testing::ElementsAre;

// The display gain from kilograms to pounds, as the module holds it.
const double PoundsPerKilogram = static_cast<float>(2.20458553791887);
constexpr double Kilograms = 45;
constexpr double Pounds = 52;

class ZeroRestoreTest : public FilePageTest
{
protected:
    // What Zero Now leaves in kilograms: `zero` kg taken off the display.
    static void zeroInKilograms(double zero)
    {
        sim::setParameter(0, "ZERO", zero);
        sim::setParameter(0, "ZGAI", 1);
        sim::setParameter(0, "ZOFS", 0);
        sim::setParameter(0, "UNTZ", Kilograms);
    }

    // The display switched to pounds, then a system zero of `zero` lb typed in: the display
    // gain in force goes with the zero.
    static void zeroInPounds(double zero)
    {
        sim::setParameter(0, "DGAI", PoundsPerKilogram);
        sim::setParameter(0, "DOFS", 0);
        sim::setParameter(0, "UNTD", Pounds);
        sim::setParameter(0, "ZERO", zero);
        sim::setParameter(0, "ZGAI", PoundsPerKilogram);
        sim::setParameter(0, "ZOFS", 0);
        sim::setParameter(0, "UNTZ", Pounds);
    }

    static double reading() { return *sim::parameter(0, "OVAL"); }
};

TEST_F(ZeroRestoreTest, RestoreAppliesTheSavedZeroWithTheGainItWasSetWith)
{
    setInput(1.0); // 50 kg
    zeroInKilograms(50);
    CHILD_GEN_FILE *page = open();
    ASSERT_NE(page, nullptr);
    chosen = path(QStringLiteral("zeroed.hcf"));
    page->SaveHXR();
    zeroInPounds(0);
    ASSERT_NEAR(reading(), 50 * PoundsPerKilogram, 1e-3);
    sim::clearFrameLog();

    page->RestoreHXR();

    EXPECT_NEAR(reading(), 0.0, 1e-4) << "the saved zero's reading";
    EXPECT_EQ(*sim::parameter(0, "ZGAI"), 1.0);
    const std::vector<std::string> writes = writtenFrames();
    ASSERT_GE(writes.size(), 4u);
    EXPECT_THAT(
        std::vector<std::string>(writes.end() - 4, writes.end()),
        ElementsAre("ZGAI=1.0000000", "ZOFS=0.0000000", "UNTZ=45.0000000", "ZERO=50.0000000"))
        << "the new zero only once its gain is in place";
}

TEST_F(ZeroRestoreTest, ACloneReadsAsTheModuleItCameFrom)
{
    setInput(1.0);
    zeroInKilograms(20);
    CHILD_GEN_FILE *page = open();
    ASSERT_NE(page, nullptr);
    chosen = path(QStringLiteral("first.hcf"));
    page->SaveHXR();
    const double first = reading();
    ASSERT_NEAR(first, 30.0, 1e-4);

    modules.devices[0].serial = Serial + 1;
    configureModules();
    setInput(1.0);
    zeroInPounds(10);
    page = open();
    ASSERT_NE(page, nullptr);
    page->RestoreHXR();
    EXPECT_NEAR(reading(), first, 1e-4);
}

// A file saved before the zero's gain and offset were restored: its zero and units alone, as
// before.
TEST_F(ZeroRestoreTest, AFileWithoutTheZeroGainRestoresTheZeroAlone)
{
    sim::setParameter(0, "ZGAI", 7);
    chosen = path(QStringLiteral("older.hcf"));
    writeText(chosen, QStringLiteral("[Data]\r\nType=HXR\r\n[Factory]\r\nMODL=1\r\n"
                                     "[Zero]\r\nZERO=3\r\nUNTZ=45\r\n"));
    CHILD_GEN_FILE *page = open();
    ASSERT_NE(page, nullptr);
    page->RestoreHXR();
    const std::vector<std::string> keys = writtenKeys();
    ASSERT_GE(keys.size(), 2u);
    EXPECT_THAT(std::vector<std::string>(keys.end() - 2, keys.end()), ElementsAre("ZERO", "UNTZ"));
    EXPECT_EQ(*sim::parameter(0, "ZGAI"), 7.0);
    EXPECT_EQ(*sim::parameter(0, "ZERO"), 3.0);
}

} // namespace
} // namespace pagetests
