/*
 * Tests for the calibration page, run on PageFixture's simulated module. Each test opens the page
 * with open(), which clears the frame log and shown messages. It sets the point captions directly,
 * calls one handler, then checks the shown messages, the written frames and their order, the
 * simulated parameters, the manual clock's monotonic count and the buttons' enabled state. Two
 * parameterised suites cover point sets that are refused before anything is sent, and PMSK lock
 * masks. The expected gains and offsets fit output = EGAI × mV/V − EOFS − ZERO.
 */
#include "app/pages/child_gen_calibration.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "app/controls/vxbtn.h"
#include "app/controls/vxtab.h"
#include "pagefixture.h"

namespace pagetests {
namespace {

using app::pages::CHILD_GEN_CALIBRATION;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

// The single message a calibration that succeeded shows, in automatic and table mode alike.
const Shown Completed{QStringLiteral("Calibration"),
                      QStringLiteral("Calibration has been completed.")};
// Shown instead of Completed when a write failed along the way; the page still finishes the
// sequence.
const Shown CompletedWithErrors{QStringLiteral("Calibration"),
                                QStringLiteral("Calibration has been completed but errors have "
                                               "occurred.\r\nIt is recommended that calibration "
                                               "is retried.")};

// True when this exact frame text, value included ("EGAI=50.0000000"), is among the writes since
// the log was last cleared.
bool wrote(const std::string &write)
{
    const auto writes = writtenFrames();
    return std::find(writes.begin(), writes.end(), write) != writes.end();
}

// Where `later` comes after `earlier` in the writes.
bool inOrder(const std::string &earlier, const std::string &later)
{
    // Only the first occurrence of `earlier` counts, and the search for `later` starts at that
    // match itself.
    const auto writes = writtenFrames();
    const auto first = std::find(writes.begin(), writes.end(), earlier);
    return first != writes.end() && std::find(first, writes.end(), later) != writes.end();
}

// The fixture's module with the calibration page opened through connect and the button bar; a null
// page means detection failed, so each test asserts on it first.
class CalibrationPageTest : public PageFixture
{
protected:
    // Frames and messages from connecting and activating are dropped, so each expectation sees
    // only the handler under test.
    CHILD_GEN_CALIBRATION *open() { return openModulePageAfresh<CHILD_GEN_CALIBRATION>(); }

    // Sets the captions without editing, so no handler runs and nothing is sent; the handler the
    // test calls next reads them. QString::number(2) gives "2".
    static void setPair(app::controls::VXBtn *first, app::controls::VXBtn *second, double a,
                        double b)
    {
        first->setCaption(QString::number(a));
        second->setCaption(QString::number(b));
    }

    // Points every calibration takes: automatic loads 0 and `load2`, table 0 and 2 mV/V for 0
    // and 100.
    static void enterEveryPoint(CHILD_GEN_CALIBRATION *page, double load2)
    {
        // Automatic loads 0 and load2, table mV/V 0 and 2, table loads 0 and 100: valid for every
        // mode, so no refusal message appears.
        setPair(page->pbCALPOINT(1), page->pbCALPOINT(2), 0, load2);
        setPair(page->pbCALMVVc(1), page->pbCALMVVc(2), 0, 2);
        setPair(page->pbCALVALUE(1), page->pbCALVALUE(2), 0, 100);
    }

    // The stream is scaled with what the module reports now.
    void expectStreamScalingReloaded()
    {
        // Both comparisons are done in float, the type the driver returns, so the module's double
        // parameters are narrowed first.
        EXPECT_FLOAT_EQ(hxr->driver().INTGAIN(), static_cast<float>(*sim::parameter(0, "GAIN")));
        EXPECT_FLOAT_EQ(hxr->driver().INTOFFS(), static_cast<float>(*sim::parameter(0, "OFFS")));
    }
};

// 0 mV/V → 0 and 2 mV/V → 100 give EGAI = 100 / 2 = 50 and EOFS = 0. EGAI starts at 20 so a stale
// stream scale would show, and ZERO at 3 so its removal can be checked.
TEST_F(CalibrationPageTest, TableCalibrationWritesGainAndOffsetAndReloadsTheStream)
{
    CHILD_GEN_CALIBRATION *page = open();
    ASSERT_NE(page, nullptr);
    sim::setParameter(0, "EGAI", 20); // so that the stream's gain must change
    sim::setParameter(0, "ZERO", 3);
    setPair(page->pbCALMVVc(1), page->pbCALMVVc(2), 0, 2);
    setPair(page->pbCALVALUE(1), page->pbCALVALUE(2), 0, 100);

    // The ordering checks below require ZERO to be cleared before the new gain, and the gain to be
    // written before the offset and the display offset.
    page->calibrateFromTable();

    EXPECT_THAT(ShownMessages(), ElementsAre(Completed));
    EXPECT_EQ(*sim::parameter(0, "EGAI"), 50.0);
    EXPECT_EQ(*sim::parameter(0, "EOFS"), 0.0);
    EXPECT_TRUE(inOrder("ZERO=0.0000000", "EGAI=50.0000000"));
    EXPECT_TRUE(inOrder("EGAI=50.0000000", "EOFS=0.0000000"));
    EXPECT_TRUE(inOrder("EOFS=0.0000000", "DOFS=0.0000000"));
    EXPECT_TRUE(wrote("UNTD=45.0000000"));
    EXPECT_TRUE(wrote("DGAI=1.0000000"));
    expectStreamScalingReloaded();
    // With the default 1 mV/V input: 50 × 1 − 0 − 0 = 50.
    EXPECT_NEAR(*sim::parameter(0, "OVAL"), 50.0, 1e-4); // 1 mV/V in, no zero left
}

// The module rejects every frame starting "EOFS=". The page must still send one completion
// message, the one with errors, and no separate communication error.
TEST_F(CalibrationPageTest, TableCalibrationWithAFailedWriteSaysSo)
{
    CHILD_GEN_CALIBRATION *page = open();
    ASSERT_NE(page, nullptr);
    sim::Faults faults;
    faults.reject = {"EOFS="};
    sim::setFaults(0, faults);
    setPair(page->pbCALMVVc(1), page->pbCALMVVc(2), 0, 2);
    setPair(page->pbCALVALUE(1), page->pbCALVALUE(2), 0, 100);

    page->calibrateFromTable();

    EXPECT_THAT(ShownMessages(), ElementsAre(CompletedWithErrors));
}

// One set of calibration points that must be refused. For an automatic case, first and second are
// the two loads and load1 and load2 go unused.
struct RefusedCase
{
    const char *name;
    bool table;
    double first, second; // table: mV/V; automatic: loads
    double load1, load2;  // table only
    const char *text;
};

void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.name;
}

class RefusedPointsTest : public CalibrationPageTest,
                          public testing::WithParamInterface<RefusedCase>
{};

// The clock reading checks that the page refuses before its settle wait, and the empty write list
// checks that it refuses before touching the module.
TEST_P(RefusedPointsTest, RefusedBeforeTheModuleIsTouched)
{
    const RefusedCase &c = GetParam();
    CHILD_GEN_CALIBRATION *page = open();
    ASSERT_NE(page, nullptr);
    const int64_t before = clock->monotonic;
    if (c.table) {
        setPair(page->pbCALMVVc(1), page->pbCALMVVc(2), c.first, c.second);
        setPair(page->pbCALVALUE(1), page->pbCALVALUE(2), c.load1, c.load2);
        page->calibrateFromTable();
    } else {
        setPair(page->pbCALPOINT(1), page->pbCALPOINT(2), c.first, c.second);
        page->acquire(1);
    }
    ASSERT_EQ(ShownMessages().size(), 1u);
    EXPECT_EQ(ShownMessages()[0].title, QStringLiteral("Invalid Calibration Points"));
    EXPECT_EQ(ShownMessages()[0].text, QString::fromUtf8(c.text));
    EXPECT_THAT(writtenFrames(), IsEmpty());
    EXPECT_EQ(clock->monotonic, before) << "no settle wait";
}

// The table accepts descending loads but not descending mV/V, and in automatic mode equal loads
// count as not ascending, so they get the same text as descending ones.
INSTANTIATE_TEST_SUITE_P(
    Points, RefusedPointsTest,
    testing::Values(RefusedCase{"TableEqualLoads", true, 0, 2, 100, 100,
                                "The loads you have entered for each point are equal!"},
                    RefusedCase{
                        "TableDescendingMvV", true, 2, 0, 0, 100,
                        "The mV/V values you have entered for each point are not ascending!\r\n"
                        "Please reenter in ascending order."},
                    RefusedCase{"AutomaticEqualLoads", false, 100, 100, 0, 0,
                                "The values you have entered for each point are not ascending!"},
                    RefusedCase{"AutomaticDescendingLoads", false, 100, 0, 0, 0,
                                "The values you have entered for each point are not ascending!"}),
    [](const testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.name); });

// 0 mV/V → 100 and 2 mV/V → 0 give EGAI = −100 / 2 = −50. Then 0 = −50 × 2 − EOFS makes EOFS =
// −100, and at 0 mV/V the output is 0 + 100 = 100.
TEST_F(CalibrationPageTest, TableCalibrationAcceptsDescendingLoads)
{
    CHILD_GEN_CALIBRATION *page = open();
    ASSERT_NE(page, nullptr);
    setPair(page->pbCALMVVc(1), page->pbCALMVVc(2), 0, 2);
    setPair(page->pbCALVALUE(1), page->pbCALVALUE(2), 100, 0);
    page->calibrateFromTable();
    EXPECT_THAT(ShownMessages(), ElementsAre(Completed));
    EXPECT_EQ(*sim::parameter(0, "EGAI"), -50.0);
    EXPECT_EQ(*sim::parameter(0, "EOFS"), -100.0);
}

// ZERO is preset to 5 to show that taking point 1 clears it. The observer records the manual clock
// at each MVV read, so a read taken before the settle time has passed is caught.
TEST_F(CalibrationPageTest, AutomaticCalibrationSettlesBeforeEachReading)
{
    CHILD_GEN_CALIBRATION *page = open();
    ASSERT_NE(page, nullptr);
    sim::setParameter(0, "ZERO", 5);
    std::vector<int64_t> mvvReadAt;
    ReadObserver() = [&](std::string_view command) {
        if (command == "MVV")
            mvvReadAt.push_back(clock->monotonic);
    };
    setPair(page->pbCALPOINT(1), page->pbCALPOINT(2), 0, 1000);
    // Point 2 can only be taken after point 1.
    EXPECT_FALSE(page->ACQUIRE(2)->Enabled());

    setInput(0.5);
    const int64_t first = clock->monotonic;
    page->acquire(1);
    // The single MVV read comes exactly SettleMs after the press: the wait moves the manual clock
    // and nothing else does.
    EXPECT_THAT(mvvReadAt, ElementsAre(first + CHILD_GEN_CALIBRATION::SettleMs));
    EXPECT_EQ(*sim::parameter(0, "ZERO"), 0.0) << "the system zero goes before the wait";
    EXPECT_FALSE(page->ACQUIRE(1)->Enabled());
    EXPECT_TRUE(page->ACQUIRE(2)->Enabled());
    EXPECT_THAT(ShownMessages(), IsEmpty());

    setInput(2.5);
    mvvReadAt.clear();
    const int64_t second = clock->monotonic;
    // 0.5 mV/V → 0 and 2.5 mV/V → 1000 give EGAI = 1000 / 2 = 500. Then 0 = 500 × 0.5 − EOFS makes
    // EOFS = 250, and 500 × 2.5 − 250 = 1000 is OVAL.
    page->acquire(2);
    EXPECT_THAT(mvvReadAt, ElementsAre(second + CHILD_GEN_CALIBRATION::SettleMs));
    ReadObserver() = {};

    EXPECT_THAT(ShownMessages(), ElementsAre(Completed));
    EXPECT_EQ(*sim::parameter(0, "EGAI"), 500.0);
    EXPECT_EQ(*sim::parameter(0, "EOFS"), 250.0);
    EXPECT_NEAR(*sim::parameter(0, "OVAL"), 1000.0, 1e-3);
    // After point 2 the buttons return to the start state, ready for a new point 1.
    EXPECT_TRUE(page->ACQUIRE(1)->Enabled());
    EXPECT_FALSE(page->ACQUIRE(2)->Enabled());
    expectStreamScalingReloaded();
}

// No setInput, so both points read the same steady input. The second is not higher, so no gain or
// offset is written and point 2 may be retried.
TEST_F(CalibrationPageTest, AutomaticCalibrationRefusesAnInputThatDidNotRise)
{
    CHILD_GEN_CALIBRATION *page = open();
    ASSERT_NE(page, nullptr);
    setPair(page->pbCALPOINT(1), page->pbCALPOINT(2), 0, 1000);
    page->acquire(1);
    page->acquire(2);
    EXPECT_THAT(ShownMessages(),
                ElementsAre(Shown{QStringLiteral("Invalid Calibration Value"),
                                  QStringLiteral("The input value at this point was equal to or "
                                                 "lower than the input value at the previous "
                                                 "point!")}));
    const auto keys = writtenKeys();
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "EGAI"), 0);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "EOFS"), 0);
    EXPECT_TRUE(page->ACQUIRE(2)->Enabled()) << "the second point may be taken again";
}

// Every "MVV?" read is rejected. Point 1 fails with a communication message and stays takeable,
// while point 2 stays disabled.
TEST_F(CalibrationPageTest, AutomaticCalibrationStopsWhenTheInputCannotBeRead)
{
    CHILD_GEN_CALIBRATION *page = open();
    ASSERT_NE(page, nullptr);
    sim::Faults faults;
    faults.reject = {"MVV?"};
    sim::setFaults(0, faults);
    setPair(page->pbCALPOINT(1), page->pbCALPOINT(2), 0, 1000);
    page->acquire(1);
    EXPECT_THAT(ShownMessages(),
                ElementsAre(Shown{QStringLiteral("Communication Error"),
                                  QStringLiteral("An error occurred reading the value from the "
                                                 "module!")}));
    EXPECT_TRUE(page->ACQUIRE(1)->Enabled());
    EXPECT_FALSE(page->ACQUIRE(2)->Enabled());
}

// With the fixture's calibration the present output is 50, so ZERO becomes 50 and the output drops
// to 0.
TEST_F(CalibrationPageTest, ZeroNowTakesThePresentOutput)
{
    CHILD_GEN_CALIBRATION *page = open();
    ASSERT_NE(page, nullptr);
    page->zeroNow();
    EXPECT_NEAR(*sim::parameter(0, "ZERO"), 50.0, 1e-4);
    EXPECT_NEAR(*sim::parameter(0, "OVAL"), 0.0, 1e-4);
    expectStreamScalingReloaded();
    EXPECT_THAT(ShownMessages(), IsEmpty());
}

TEST_F(CalibrationPageTest, HandEnteredZeroIsTakenInDisplayUnits)
{
    CHILD_GEN_CALIBRATION *page = open();
    ASSERT_NE(page, nullptr);
    // enterText goes through the editor and Enter, so the page's commit path runs. It removes the
    // old zero, resets the zero offset and gain, writes the zero units, then writes the entered
    // value.
    enterText(page->pbSYSZERO(), QStringLiteral("12.5"));
    EXPECT_THAT(writtenFrames(), ElementsAre("ZERO=0.0000000", "ZOFS=0.0000000", "ZGAI=1.0000000",
                                             "UNTZ=45.0000000", "ZERO=12.5000000"));
    // 50 − 12.5 = 37.5.
    EXPECT_NEAR(*sim::parameter(0, "OVAL"), 37.5, 1e-4);
    expectStreamScalingReloaded();
    page->TimedRefresh();
    EXPECT_EQ(page->pbSYSZERO()->Caption(), QStringLiteral("12.5"));
    // The caption follows the program's decimal separator on the next refresh, while the stored
    // value stays 12.5.
    app::common::setDecimalSeparator(QStringLiteral(","));
    page->TimedRefresh();
    EXPECT_EQ(page->pbSYSZERO()->Caption(), QStringLiteral("12,5")) << "the program's separator";
    EXPECT_EQ(page->Zunits()->Caption(), QStringLiteral("kg"));
    EXPECT_EQ(page->XUnitsC()->Caption(), QStringLiteral("kg"));
}

TEST_F(CalibrationPageTest, DefaultsAfterYesRestoreTheFactoryState)
{
    CHILD_GEN_CALIBRATION *page = open();
    ASSERT_NE(page, nullptr);
    // Answers are looked up by the question's title. Cancel declines, so nothing may be written.
    answers[QStringLiteral("Reset Calibration To Defaults")] =
        app::common::desktop::MessageAnswer::Cancel;
    page->resetToDefaults();
    EXPECT_THAT(writtenFrames(), IsEmpty()) << "No";

    answers.clear();
    // With answers cleared the question gets OK. Eleven fixed writes follow, then the five
    // calibration-date fields, whose values follow the clock, so only their keys are checked.
    page->resetToDefaults();
    const auto writes = writtenFrames();
    ASSERT_EQ(writes.size(), 16u);
    EXPECT_THAT(std::vector<std::string>(writes.begin(), writes.begin() + 11),
                ElementsAre("UNTD=0.0000000", "ZERO=0.0000000", "ZOFS=0.0000000", "ZGAI=1.0000000",
                            "UNTZ=0.0000000", "EGAI=1.0000000", "EOFS=0.0000000", "UNTE=0.0000000",
                            "UNTD=0.0000000", "DGAI=1.0000000", "DOFS=0.0000000"));
    const auto keys = writtenKeys();
    EXPECT_THAT(std::vector<std::string>(keys.begin() + 11, keys.end()),
                ElementsAre("YEAR", "MNTH", "DAY", "HOUR", "MINS"));
    // Gain 1, offsets 0 and zero 0 make the output equal the 1 mV/V input.
    EXPECT_NEAR(*sim::parameter(0, "OVAL"), 1.0, 1e-6);
    expectStreamScalingReloaded();
}

TEST_F(CalibrationPageTest, EngineeringUnitsChangeTheReferenceOnly)
{
    CHILD_GEN_CALIBRATION *page = open();
    ASSERT_NE(page, nullptr);
    // Choosing list index 52 and emitting Changed is the user's pick. The page rewrites the
    // calibration units, resets the display offset and gain, and sets the display units to match,
    // leaving EGAI and EOFS as they were.
    page->EUNITS()->setListIndex(52);
    emit page->EUNITS()->Changed();
    EXPECT_THAT(writtenFrames(), ElementsAre("UNTE=52.0000000", "DOFS=0.0000000", "DGAI=1.0000000",
                                             "UNTD=52.0000000"));
    EXPECT_EQ(*sim::parameter(0, "EGAI"), 50.0);
    EXPECT_EQ(*sim::parameter(0, "EOFS"), 0.0);
    page->TimedRefresh();
    EXPECT_EQ(page->XUnitsC()->Caption(), QStringLiteral("lb"));
}

TEST_F(CalibrationPageTest, EveryLoadShowsTheCalibrationUnits)
{
    // Display units are set apart from the calibration units before opening, so the load labels
    // must show the calibration units and not the displayed ones.
    sim::setParameter(0, "UNTD", 52); // the value is shown in lb, the calibration is in kg
    CHILD_GEN_CALIBRATION *page = open();
    ASSERT_NE(page, nullptr);
    const auto expectLoadUnits = [page](const QString &symbol) {
        for (int i : {1, 2}) {
            EXPECT_EQ(page->pointUnits(i)->Caption(), symbol) << i;
            EXPECT_EQ(page->loadUnits(i)->Caption(), symbol) << i;
            EXPECT_FALSE(page->loadUnits(i)->isHidden()) << i;
        }
    };
    EXPECT_EQ(page->XUnitsC()->Caption(), QStringLiteral("lb"));
    expectLoadUnits(QStringLiteral("kg"));

    // The loads were meant in kg, and the display follows the calibration units visibly.
    setPair(page->pbCALMVVc(1), page->pbCALMVVc(2), 0, 2);
    setPair(page->pbCALVALUE(1), page->pbCALVALUE(2), 0, 100);
    // The table calibration writes the display units back to the calibration units, so the value
    // caption switches to kg as well.
    page->calibrateFromTable();
    page->TimedRefresh();
    EXPECT_EQ(page->XUnitsC()->Caption(), QStringLiteral("kg"));
    expectLoadUnits(QStringLiteral("kg"));

    // The load labels follow a change of calibration units.
    page->EUNITS()->setListIndex(52);
    emit page->EUNITS()->Changed();
    expectLoadUnits(QStringLiteral("lb"));
}

TEST_F(CalibrationPageTest, EveryChangeIsRefusedWhileACommunicationFailureIsLatched)
{
    CHILD_GEN_CALIBRATION *page = open();
    ASSERT_NE(page, nullptr);
    enterEveryPoint(page, 100);
    // A nonzero ErrorState latches the failure. Every handler must then show CannotAlter and send
    // nothing, reads included, wait for nothing, and leave point 1 takeable.
    hxr->ErrorState(-200);
    const int64_t before = clock->monotonic;
    const std::vector<std::pair<const char *, std::function<void()>>> changes = {
        {"acquire", [page] { page->acquire(1); }},
        {"table", [page] { page->calibrateFromTable(); }},
        {"zero now", [page] { page->zeroNow(); }},
        {"zero entered", [page] { page->systemZeroEntered(); }},
        {"units", [page] { page->unitsChosen(); }},
        {"defaults", [page] { page->resetToDefaults(); }},
    };
    for (const auto &[name, change] : changes) {
        ShownMessages().clear();
        change();
        EXPECT_THAT(ShownMessages(), ElementsAre(CannotAlter)) << name;
    }
    EXPECT_THAT(sim::frameLog(), IsEmpty());
    EXPECT_EQ(clock->monotonic, before) << "no settle wait";
    EXPECT_TRUE(page->ACQUIRE(1)->Enabled());
}

// Every handler in turn on one module, as a user would press them: what each sends, reads
// included, in order.
TEST_F(CalibrationPageTest, EachChangeSendsItsFramesInOrder)
{
    // Steps share one module and run in order, so each starts from the state the one before left.
    // After the table step the input is still 2.5 mV/V with EGAI 50, so zero now writes 50 × 2.5 =
    // 125.
    CHILD_GEN_CALIBRATION *page = open();
    ASSERT_NE(page, nullptr);
    enterEveryPoint(page, 1000);
    // Sent before each automatic point and each table calibration: the zero, its gain and offset
    // are cleared and the zero units taken from UNTE.
    const char *const removeZero =
        "ZERO=0.0000000 ZGAI=1.0000000 ZOFS=0.0000000 UNTE? UNTZ=45.0000000 ";
    // The reads that end the zero-now, units and defaults steps.
    const char *const refresh = "OVAL? MVV? UNTE? UNTD? UNTZ? ZERO? UNTE?";
    const std::vector<std::tuple<const char *, std::function<void()>, std::string>> steps = {
        {"point 1",
         [page] {
             setInput(0.5);
             page->acquire(1);
         },
         std::string(removeZero) + "MVV?"},
        {"point 2",
         [page] {
             setInput(2.5);
             page->acquire(2);
         },
         std::string(removeZero) +
             "MVV? EGAI=500.0000000 EOFS=250.0000000 YEAR=* MNTH=* DAY=* HOUR=* MINS=* UNTE? "
             "UNTD=45.0000000 DGAI=1.0000000 DOFS=0.0000000 GAIN? OFFS?"},
        {"table", [page] { page->calibrateFromTable(); },
         "YEAR=* MNTH=* DAY=* HOUR=* MINS=* " + std::string(removeZero) +
             "EGAI=50.0000000 EOFS=0.0000000 UNTE? UNTD=45.0000000 DGAI=1.0000000 "
             "DOFS=0.0000000 GAIN? OFFS?"},
        {"zero now", [page] { page->zeroNow(); },
         "UNTD? UNTZ? OVAL? ZERO? ZERO=125.0000000 UNTD? UNTZ=45.0000000 DOFS? ZOFS=0.0000000 "
         "DGAI? ZGAI=1.0000000 GAIN? OFFS? " +
             std::string(refresh)},
        {"zero entered",
         [page] {
             page->pbSYSZERO()->setCaption(QStringLiteral("12.5"));
             page->systemZeroEntered();
         },
         "ZERO=0.0000000 DOFS? ZOFS=0.0000000 DGAI? ZGAI=1.0000000 UNTD? UNTZ=45.0000000 "
         "ZERO=12.5000000 GAIN? OFFS?"},
        {"units",
         [page] {
             page->EUNITS()->setListIndex(52);
             page->unitsChosen();
         },
         "UNTE=52.0000000 DOFS=0.0000000 DGAI=1.0000000 UNTE? UNTD=52.0000000 GAIN? OFFS? " +
             std::string(refresh)},
        {"defaults", [page] { page->resetToDefaults(); },
         "UNTD=0.0000000 ZERO=0.0000000 ZOFS=0.0000000 ZGAI=1.0000000 UNTZ=0.0000000 "
         "EGAI=1.0000000 EOFS=0.0000000 UNTE=0.0000000 UNTD=0.0000000 DGAI=1.0000000 "
         "DOFS=0.0000000 YEAR=* MNTH=* DAY=* HOUR=* MINS=* GAIN? OFFS? " +
             std::string(refresh)},
    };
    // The log is cleared before each press, so each expected string holds one handler's frames
    // only.
    for (const auto &[name, press, frames] : steps) {
        sim::clearFrameLog();
        press();
        EXPECT_EQ(sentFrames(), frames) << name;
    }
}

// A PMSK value and which tab groups it must leave usable. By these cases bit value 1 locks
// calibration, 2 locks the system zero, and 12 locks neither.
struct LockStateCase
{
    const char *name;
    double mask;
    bool calibrationOpen;
    bool zeroOpen;
};

void PrintTo(const LockStateCase &c, std::ostream *os)
{
    *os << c.name;
}

class CalibrationLockTest : public CalibrationPageTest,
                            public testing::WithParamInterface<LockStateCase>
{};

TEST_P(CalibrationLockTest, LockedFunctionsAreDisabled)
{
    const LockStateCase &c = GetParam();
    // The mask is set before the page opens, since the page applies it when it is activated.
    sim::setParameter(0, "PMSK", c.mask);
    CHILD_GEN_CALIBRATION *page = open();
    ASSERT_NE(page, nullptr);
    app::controls::VXTab *tabs = page->XTab2();
    // The system zero tab is current and visible whether or not it is locked.
    EXPECT_EQ(tabs->currentTab(), CHILD_GEN_CALIBRATION::SystemZeroTab);
    EXPECT_FALSE(tabs->frame(CHILD_GEN_CALIBRATION::SystemZeroTab)->isHidden());
    EXPECT_EQ(tabs->isTabEnabled(CHILD_GEN_CALIBRATION::SystemZeroTab), c.zeroOpen);
    EXPECT_EQ(page->pbSYSZERO()->Enabled(), c.zeroOpen);
    EXPECT_EQ(page->ZERONOW()->Enabled(), c.zeroOpen);
    for (int tab : {CHILD_GEN_CALIBRATION::AutomaticTab, CHILD_GEN_CALIBRATION::TableTab,
                    CHILD_GEN_CALIBRATION::UnitsTab})
        EXPECT_EQ(tabs->isTabEnabled(tab), c.calibrationOpen) << tab;
    EXPECT_EQ(page->BackDefaults()->Enabled(), c.calibrationOpen);
    // The page host was shown once while opening, whatever the mask.
    EXPECT_EQ(host.pageHostShown, 1);
}

INSTANTIATE_TEST_SUITE_P(Locks, CalibrationLockTest,
                         testing::Values(LockStateCase{"Unlocked", 0, true, true},
                                         LockStateCase{"CalibrationLocked", 1, false, true},
                                         LockStateCase{"SystemZeroLocked", 2, true, false},
                                         LockStateCase{"BothLocked", 3, false, false},
                                         LockStateCase{"OtherBitsOnly", 12, true, true}),
                         [](const testing::TestParamInfo<LockStateCase> &info) {
                             return std::string(info.param.name);
                         });

// Opening leaves the module not streaming. Deactivating the page sends exactly one frame ending in
// SCOF.
TEST_F(CalibrationPageTest, LeavingThePageSwitchesTheShuntCalibrationOff)
{
    CHILD_GEN_CALIBRATION *page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(sim::streaming(0));
    page->DeActivated();
    EXPECT_EQ(framesEndingWith("SCOF"), 1);
}

} // namespace
} // namespace pagetests
