/*
 * Drives a module's factory page through PageFixture's simulated module and host. Each test opens
 * the page afresh with factory access on, sets simulated parameters or button captions, and then
 * calls the page's refresh, acquire or field-change path directly. It then checks the frames sent,
 * the messages shown and the parameters the simulator holds. The calibration tests must call
 * acquire(1) before acquire(2), since only the first point's button starts enabled. A second block
 * checks that the shell offers the factory button only when the device list is built in factory
 * mode.
 */
#include "app/pages/child_gen_factory.h"

#include <string>
#include <vector>

#include <QDeadlineTimer>

#include <gmock/gmock.h>

#include "app/controls/vxbtn.h"
#include "pagefixture.h"
#include "support/warningrecorder.h"

namespace pagetests {
namespace {

using app::pages::CHILD_GEN_FACTORY;
using testing::ElementsAre;
using testing::IsEmpty;

class FactoryPageTest : public PageFixture
{
protected:
    CHILD_GEN_FACTORY *open()
    {
        // Factory access is switched on before the page is opened.
        app::common::setFactoryAccess(true);
        return openModulePageAfresh<CHILD_GEN_FACTORY>();
    }

    // Points are given as the captions of the two point buttons, the same text a user would enter,
    // and the tests rely on acquire taking the points from these captions.
    static void setPoints(CHILD_GEN_FACTORY *page, double first, double second)
    {
        page->pbCALPOINT(1)->setCaption(QString::number(first));
        page->pbCALPOINT(2)->setCaption(QString::number(second));
    }
};

TEST_F(FactoryPageTest, OpensInCommandModeRefreshingThreeTimesASecond)
{
    CHILD_GEN_FACTORY *page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(sim::streaming(0));
    // The last interval the page asked the host for is its refresh rate.
    EXPECT_EQ(host.refreshIntervals.back(), CHILD_GEN_FACTORY::RefreshIntervalMs);
    // The serial shows zero-padded to ten digits.
    EXPECT_EQ(page->SERIALNUMBER()->displayText(), QStringLiteral("0000070000"));
    EXPECT_EQ(page->MODEL()->displayText(), QStringLiteral("01"));
    EXPECT_EQ(page->pbADC()->displayText(), QStringLiteral("100000")); // 1 mV/V
    // Only the first point can be acquired until it has been.
    EXPECT_TRUE(page->ACQUIRE(1)->Enabled());
    EXPECT_FALSE(page->ACQUIRE(2)->Enabled());
}

TEST_F(FactoryPageTest, CalibratedValueShowsSevenSignificantDigits)
{
    CHILD_GEN_FACTORY *page = open();
    ASSERT_NE(page, nullptr);
    // 1 mV/V in: the single read back is 49.3549995422363 as a double.
    sim::setParameter(0, "EGAI", 49.355);
    // The refresh is run by hand, once for each new parameter value.
    page->TimedRefresh();
    EXPECT_EQ(page->CALV()->displayText(), QStringLiteral("49.35500"));
    sim::setParameter(0, "EGAI", -1234.56789); // cut, not rounded, at the seventh digit
    page->TimedRefresh();
    EXPECT_EQ(page->CALV()->displayText(), QStringLiteral("-1234.567"));
}

TEST_F(FactoryPageTest, TwoPointsSetTheScaleAndResetTheUserStages)
{
    CHILD_GEN_FACTORY *page = open();
    ASSERT_NE(page, nullptr);
    sim::setParameter(0, "EGAI", 20);
    sim::setParameter(0, "ZERO", 4);
    setPoints(page, 0, 2);

    // setInput gives the simulated input in mV/V.
    setInput(0.01);
    const int64_t start = clock->monotonic;
    page->acquire(1);
    // The first acquisition waits SettleMs on the test clock before reading, and that clock moves
    // without real time passing.
    EXPECT_EQ(clock->monotonic - start, CHILD_GEN_FACTORY::SettleMs);
    EXPECT_FALSE(page->ACQUIRE(1)->Enabled());
    EXPECT_EQ(sentFrames(), "SCOF ADC?") << "shunt calibration off before the point";
    // Clearing the log lets the second point's frames be compared on their own.
    sim::clearFrameLog();
    setInput(2.01);
    page->acquire(2);
    // After the second reading the page writes the factory scale (FMVG, FMVO), then resets the
    // zero, calibration and display stages to unit gain and no offset, reading UNTE before each
    // unit write, and last reads back GAIN and OFFS.
    EXPECT_EQ(sentFrames(), "SCOF ADC? FMVG=10.0000000 FMVO=1000.0000000 ZERO=0.0000000 "
                            "ZGAI=1.0000000 ZOFS=0.0000000 UNTE? UNTZ=45.0000000 EGAI=1.0000000 "
                            "EOFS=0.0000000 DGAI=1.0000000 DOFS=0.0000000 UNTE? UNTD=45.0000000 "
                            "GAIN? OFFS?");

    EXPECT_THAT(ShownMessages(), ElementsAre(Shown{QStringLiteral("Calibration"),
                                                   QStringLiteral("Calibration has been "
                                                                  "completed.")}));
    EXPECT_FLOAT_EQ(static_cast<float>(*sim::parameter(0, "FMVG")), 10.0f);
    EXPECT_EQ(*sim::parameter(0, "FMVO"), 1000.0);
    // Inputs 0.01 and 2.01 are 2.0 apart, the same span as points 0 and 2, so the calibrated
    // reading at 2.01 mV/V is 2.
    EXPECT_NEAR(*sim::parameter(0, "MVV"), 2.0, 1e-5);
    const auto writes = writtenFrames();
    // The nine user-stage resets are the last writes, since GAIN and OFFS after them are only
    // reads, so only the tail of the write log is compared.
    const std::vector<std::string> resets(writes.end() - 9, writes.end());
    EXPECT_THAT(resets, ElementsAre("ZERO=0.0000000", "ZGAI=1.0000000", "ZOFS=0.0000000",
                                    "UNTZ=45.0000000", "EGAI=1.0000000", "EOFS=0.0000000",
                                    "DGAI=1.0000000", "DOFS=0.0000000", "UNTD=45.0000000"));
    // The driver's internal gain follows the module's new GAIN.
    EXPECT_FLOAT_EQ(hxr->driver().INTGAIN(), static_cast<float>(*sim::parameter(0, "GAIN")));
    // The buttons return to their start state, ready for a new calibration.
    EXPECT_TRUE(page->ACQUIRE(1)->Enabled());
    EXPECT_FALSE(page->ACQUIRE(2)->Enabled());
}

TEST_F(FactoryPageTest, EqualCountsAreRefused)
{
    CHILD_GEN_FACTORY *page = open();
    ASSERT_NE(page, nullptr);
    setPoints(page, 0, 2);
    // Without setInput both acquisitions read the same input, so the second is refused and nothing
    // is written.
    page->acquire(1);
    page->acquire(2);
    EXPECT_THAT(ShownMessages(),
                ElementsAre(Shown{QStringLiteral("Invalid Calibration Value"),
                                  QStringLiteral("The input value at this point was equal to or "
                                                 "lower than the input value at the previous "
                                                 "point!")}));
    EXPECT_THAT(writtenFrames(), IsEmpty());
}

TEST_F(FactoryPageTest, PointsNotAscendingAreRefusedWithoutAWait)
{
    CHILD_GEN_FACTORY *page = open();
    ASSERT_NE(page, nullptr);
    // Equal points are refused before any settling wait or frame, so the clock does not move.
    setPoints(page, 2, 2);
    const int64_t start = clock->monotonic;
    page->acquire(1);
    EXPECT_THAT(ShownMessages(),
                ElementsAre(Shown{QStringLiteral("Invalid Calibration Points"),
                                  QStringLiteral("The values you have entered for each point are "
                                                 "not ascending!")}));
    EXPECT_EQ(clock->monotonic, start);
    EXPECT_THAT(writtenFrames(), IsEmpty());
}

TEST_F(FactoryPageTest, SerialNumberFieldTakesOnlyA32BitNumberAboveZero)
{
    CHILD_GEN_FACTORY *page = open();
    ASSERT_NE(page, nullptr);
    app::controls::VXBtn *serial = page->SERIALNUMBER();
    // 0 is below the range and 4294967296 is one past the largest 32-bit unsigned value; for each
    // the editor stays open, and Escape abandons the entry before the next one.
    for (const char *refused : {"0", "4294967296"}) {
        enterText(serial, QString::fromLatin1(refused));
        EXPECT_TRUE(serial->isEditing()) << refused;
        QTest::keyClick(serial->textEditor(), Qt::Key_Escape);
        EXPECT_THAT(writtenFrames(), IsEmpty()) << refused;
    }

    enterText(serial, QStringLiteral("70001"));
    // 70001 is stored as two 16-bit halves: 1 × 65536 + 4465.
    EXPECT_THAT(writtenFrames(), ElementsAre("FSNL=4465.0000000", "FSNH=1.0000000"));
    // Storing the serial restarts the module exactly once.
    EXPECT_EQ(framesEndingWith("RST"), 1);
    EXPECT_FALSE(sim::streaming(0)) << "back in command mode";
    // The restart takes the module real time that the test clock skips: the first reads after
    // it may fail, as a read during a real restart would.
    QDeadlineTimer ceiling(10'000);
    // The comma operator in the condition waits 20 ms only when another pass follows; the loop
    // ends on the expected serial or after 10 s. ResetError clears an error latched by a failed
    // read before each refresh.
    do {
        hxr->ResetError();
        page->TimedRefresh();
    } while (serial->displayText() != QStringLiteral("0000070001") && !ceiling.hasExpired() &&
             (QTest::qWait(20), true));
    EXPECT_EQ(serial->displayText(), QStringLiteral("0000070001"));
    EXPECT_EQ(*sim::parameter(0, "SERL"), 4465.0);
    EXPECT_EQ(*sim::parameter(0, "SERH"), 1.0);
}

TEST_F(FactoryPageTest, ARefusedStoreLeavesSilentlyAndIsLogged)
{
    CHILD_GEN_FACTORY *page = open();
    ASSERT_NE(page, nullptr);
    // The recorder collects the warnings logged while it is alive.
    const testsupport::WarningRecorder warnings;
    // Past the field's own checks: a serial number with a fraction, which the device refuses.
    page->SERIALNUMBER()->setCaption(QStringLiteral("70000.5"));
    // Emitting Changed by hand runs the store path that a finished edit would.
    emit page->SERIALNUMBER()->Changed();
    EXPECT_THAT(warnings.recorded(),
                ElementsAre("CHILD_GEN_FACTORY.storeField skipped: error 5 in SERIALNUMBER: The "
                            "serial number must be a whole number from 1 to 4294967295."));
    // The refusal reaches only the log: no dialog and no frame.
    EXPECT_THAT(ShownMessages(), IsEmpty());
    EXPECT_THAT(writtenFrames(), IsEmpty());
}

TEST_F(FactoryPageTest, ModelNumberIsStored)
{
    CHILD_GEN_FACTORY *page = open();
    ASSERT_NE(page, nullptr);
    enterText(page->MODEL(), QStringLiteral("2"));
    // The model is written as a number with seven decimals, like every other write here.
    EXPECT_THAT(writtenFrames(), ElementsAre("MODL=2.0000000"));
    EXPECT_EQ(*sim::parameter(0, "MODL"), 2.0);
}

} // namespace
} // namespace pagetests

namespace pagetests {
namespace {

TEST_F(PageFixture, FactoryButtonOnlyInFactoryMode)
{
    // Each pass starts from an empty connection and builds the device list with factory mode off,
    // then on.
    for (const bool factory : {false, true}) {
        app::shell::CurrentConnection() = {};
        app::shell::BuildDeviceList(factory);
        app::shell::SelectDevice(app::shell::HomeSetKey);
        ASSERT_NE(connectModule(), nullptr);
        // Factory mode adds one button: ten against nine.
        EXPECT_EQ(host.buttons.size(), factory ? 10 : 9);
        if (!factory)
            continue;
        // Only in factory mode does switching to page 10 show the factory form.
        app::shell::SwitchPage(10);
        EXPECT_EQ(currentPageName(), app::pages::CHILD_GEN_FACTORY::FormName);
    }
}

} // namespace
} // namespace pagetests
