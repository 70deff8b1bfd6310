/*
 * Builds the calibration page: live calibrated and mV/V readings above a strip of four tabs for
 * the system zero, two-point calibration by applied loads, calibration from certificate mV/V
 * values, and the choice of calibration units with a reset to defaults. Every handler that writes
 * the module goes through RunChainChange with a lambda that gets the HXR object, and most writes
 * set the zero (Z), engineering (E) and display (D) stages' gain, offset and units together. The
 * constructor must add the tabs before the build functions, because each one fills the frame of
 * its tab. Activated enables tabs from the connection's lock mask, and TimedRefresh reloads the
 * live values, the zero and the unit symbols.
 */
#include "app/pages/child_gen_calibration.h"

#include <algorithm>
#include <cstdint>

#include <QCoreApplication>

#include "app/common/desktop/messages.h"
#include "app/common/desktop/systemhelpers.h"
#include "app/common/globals.h"
#include "app/controls/binding/fieldbinding.h"
#include "app/controls/pagestyle/pagestyle.h"
#include "app/controls/vxbtn.h"
#include "app/controls/vxtab.h"
#include "app/device/conversionmodule.h"
#include "app/device/drv_hxr.h"
#include "app/device/hxr.h"
#include "app/pages/calibrationreport.h"
#include "app/pages/changeguard.h"
#include "app/pages/twopointacquire.h"
#include "app/shell/brandingmodule.h"
#include "app/shell/connection.h"
#include "app/shell/devicecontrol.h"
#include "app/shell/formtooltips.h"
#include "app/shell/handlertrap.h"
#include "platform/vb/cstr.h"
#include "platform/win/gui/qcolour.h"

namespace app::pages {

namespace style = app::controls::pagestyle;

namespace {

using app::controls::VXBtn;
using app::controls::binding::SetupEditField;
using app::device::HXR;

// Bits of the connection's LockMask; a set bit locks that part of the page. For example, a mask of
// 3 locks both the calibration tabs and the system zero.
constexpr int16_t LockCal = 1;
constexpr int16_t LockSysZero = 2;

// Joins the lines of a multi-line message.
const QString CrLf = QStringLiteral("\r\n");

// The field's number as the user entered it, in single precision.
float entered(const VXBtn *field)
{
    // Narrowed to float, the type the gain and offset arithmetic below is done in.
    return static_cast<float>(field->Value());
}

// Takes the system zero out of the chain, so that a calibration sees the bare input.
void RemoveSystemZero(HXR &hxr)
{
    // Zero stage at unity: no zero, gain 1, no offset, and its units made the calibration units.
    hxr.ZERO(0.0f);
    hxr.ZGAI(1.0f);
    hxr.ZOFS(0.0f);
    hxr.UNTZ(hxr.UNTE());
}

// After a calibration the display shows the calibration units as they are.
void resetDisplayStage(HXR &hxr)
{
    // Display stage at unity, in the calibration units.
    hxr.UNTD(hxr.UNTE());
    hxr.DGAI(1.0f);
    hxr.DOFS(0.0f);
}

// A numeric entry field of up to 9 characters.
VXBtn *makeNumberField(QWidget *parent, const QString &toolTip)
{
    VXBtn *field = style::makeField(parent);
    SetupEditField(*field, {.IsNumeric = true, .MaxLength = 9, .ToolTip = toolTip});
    return field;
}

VXBtn *makePlainButton(QWidget *parent, const QString &caption, const QString &toolTip)
{
    VXBtn *button = style::makeButton(parent, caption);
    button->SetToolTip(toolTip);
    return button;
}

} // namespace

// The tabs are added before the build functions because each build fills tabs_->frame(index).
// Branding follows the builds because it repaints every frame. layOut and the tooltips come last,
// once every widget exists.
CHILD_GEN_CALIBRATION::CHILD_GEN_CALIBRATION(QWidget *parent) : ChildFormClass(FormName, parent)
{
    // The live values above the tabs.
    calvLabel_ = style::makeLabel(this, QStringLiteral("Calibrated Value"), style::PageStyle::Body);
    calv_ = style::makeLabel(this, QString(), style::PageStyle::Field);
    // Bound to the OVAL parameter, so LoadButtonValue in TimedRefresh fills it from the module.
    SetupEditField(*calv_,
                   {.Source = QStringLiteral("OVAL"),
                    .Format = QStringLiteral("*"),
                    .IsNumeric = true,
                    .Allowed = QStringLiteral("112345678990-."),
                    .MaxLength = 9,
                    .ToolTip = QStringLiteral("Calibrated Value**Displays the calibrated value")});
    xUnitsC_ = style::makeLabel(this, QString(), style::PageStyle::Body);
    mvvLabel_ = style::makeLabel(this, QStringLiteral("mV/V"), style::PageStyle::Body);
    pbMvv_ = style::makeLabel(this, QString(), style::PageStyle::Field);
    SetupEditField(*pbMvv_, {.Source = QStringLiteral("MVV"),
                             .Format = QStringLiteral("00.0000"),
                             .IsNumeric = true,
                             .MaxLength = 9,
                             .ToolTip = QStringLiteral("mV/V uncalibrated value")});
    // Shown, never edited.
    calv_->setEditable(0);
    // Both live values are bound for reading only.
    pbMvv_->setEditable(0);

    tabs_ = new app::controls::VXTab(this);
    tabs_->setObjectName(QStringLiteral("XTab2"));
    // The caption order must match the Tab enum, since frame(SystemZeroTab) and the others index
    // tabs by that order.
    for (const char *caption :
         {"System Zero", "Automatic Calibration", "Table Calibration", "Engineering Units"})
        tabs_->addTab(QString::fromLatin1(caption));
    buildSystemZeroTab();
    buildAutomaticTab();
    buildTableTab();
    buildUnitsTab();
    applyBrandingColours();
    layOut();
    app::shell::LoadFormTooltips(*this);
}

void CHILD_GEN_CALIBRATION::buildSystemZeroTab()
{
    QWidget *frame = tabs_->frame(SystemZeroTab);
    frame->setObjectName(QStringLiteral("FrameBack1"));
    // tabTexts_ does not follow tab order: 0 is automatic, 1 is table, 2 is system zero, and 3 and
    // 4 are units. layOut relies on these slots.
    tabTexts_[2] =
        style::makeLabel(frame,
                         QStringLiteral("System zero is the value removed from the measured "
                                        "value before being displayed. It is always shown "
                                        "in the selected display units."),
                         style::PageStyle::Body);
    pbSysZero_ = makeNumberField(frame, QStringLiteral("System Zero**Displays the system zero "
                                                       "value"));
    // Each committed change of the zero field writes the system zero at once.
    connect(pbSysZero_, &VXBtn::Changed, this, [this] { systemZeroEntered(); });
    zUnits_ = style::makeLabel(frame, QString(), style::PageStyle::Body);
    zeroNow_ = style::makeButton(frame, QStringLiteral("Zero Now"));
    SetupEditField(*zeroNow_,
                   {.IsNumeric = true,
                    .ToolTip = QStringLiteral("Click to zero the calibrated output value now")});
    connect(zeroNow_, &VXBtn::Click, this, [this] { zeroNow(); });
}

void CHILD_GEN_CALIBRATION::buildAutomaticTab()
{
    QWidget *frame = tabs_->frame(AutomaticTab);
    frame->setObjectName(QStringLiteral("FrameBack2"));
    tabTexts_[0] =
        style::makeLabel(frame,
                         QStringLiteral("Automatic calibration allows calibration by the "
                                        "application of known inputs"),
                         style::PageStyle::Body);
    columnHeads_[0] =
        style::makeLabel(frame, QStringLiteral("Applied load"), style::PageStyle::Body);
    // i is captured by value, so button 0 presses point 1 and button 1 presses point 2, matching
    // acquire's 1-based argument.
    for (int i = 0; i < 2; ++i) {
        pbCalPoint_[static_cast<size_t>(i)] =
            makeNumberField(frame, QStringLiteral("Enter the required engineering unit value for "
                                                  "this calibrated point"));
        pointUnits_[static_cast<size_t>(i)] =
            style::makeLabel(frame, QString(), style::PageStyle::Body);
        VXBtn *button = style::makeButton(frame, QStringLiteral("Acquire"));
        button->SetToolTip(QStringLiteral("Apply the weight and click this button to 'acquire' "
                                          "the point"));
        connect(button, &VXBtn::Click, this, [this, i] { acquire(i + 1); });
        acquire_[static_cast<size_t>(i)] = button;
    }
    // The zero stage is removed before the settle, so the mV/V readings are free of any system
    // zero. The gain is the change in entered value per mV/V. The offset makes gain × reading −
    // offset equal the first entered value. For example, 0 at 0.5 mV/V and 100 at 2.5 mV/V give
    // gain 100/2 = 50 and offset 50 × 0.5 − 0 = 25, so 2.5 mV/V gives 50 × 2.5 − 25 = 100.
    automatic_ = std::make_unique<TwoPointAcquire>(
        pbCalPoint_, acquire_, SettleMs,
        TwoPointAcquire::Steps{
            .beforeSettle = RemoveSystemZero,
            .read = [](HXR &hxr) { return hxr.MVV(); },
            .calibrate =
                [](HXR &hxr, TwoPointAcquire::Point first, TwoPointAcquire::Point second) {
                    const float gain =
                        (second.entered - first.entered) / (second.reading - first.reading);
                    hxr.EGAI(gain);
                    hxr.EOFS(gain * first.reading - first.entered);
                    hxr.SetCalDate();
                    resetDisplayStage(hxr);
                }});
}

// Defined here rather than in the header because the unique_ptr member needs TwoPointAcquire to be
// a complete type where it is destroyed.
CHILD_GEN_CALIBRATION::~CHILD_GEN_CALIBRATION() = default;

void CHILD_GEN_CALIBRATION::buildTableTab()
{
    QWidget *frame = tabs_->frame(TableTab);
    frame->setObjectName(QStringLiteral("FrameBack3"));
    tabTexts_[1] =
        style::makeLabel(frame,
                         QStringLiteral("Table calibration allows calibration by specifying "
                                        "mV/V output values for known inputs in engineering "
                                        "units"),
                         style::PageStyle::Body);
    columnHeads_[1] = style::makeLabel(frame, QStringLiteral("mV/V"), style::PageStyle::Body);
    columnHeads_[2] = style::makeLabel(frame, QStringLiteral("Load"), style::PageStyle::Body);
    // Each of the two rows pairs a certificate mV/V value with the load that produced it.
    for (size_t i = 0; i < 2; ++i) {
        pbCalMvv_[i] = makeNumberField(frame, QStringLiteral("Enter the mV/V output value for the "
                                                             "known weight at this calibration "
                                                             "point"));
        pbCalValue_[i] = makeNumberField(frame, QStringLiteral("Enter the weight applied to give "
                                                               "the specified mV/V output at "
                                                               "this calibration point"));
        loadUnits_[i] = style::makeLabel(frame, QString(), style::PageStyle::Body);
    }
    // The Calibrate button checks and writes the table in one step.
    doCalNow_ = makePlainButton(frame, QStringLiteral("Calibrate"), {});
    connect(doCalNow_, &VXBtn::Click, this, [this] { calibrateFromTable(); });
}

void CHILD_GEN_CALIBRATION::buildUnitsTab()
{
    QWidget *frame = tabs_->frame(UnitsTab);
    frame->setObjectName(QStringLiteral("FrameBack4"));
    tabTexts_[3] =
        style::makeLabel(frame,
                         QStringLiteral("Choose the engineering units of the current "
                                        "calibration. Changing units will not change the "
                                        "current calibration but just acts as the reference "
                                        "for any future conversions using the display "
                                        "units."),
                         style::PageStyle::Body);
    tabTexts_[4] = style::makeLabel(frame, QStringLiteral("Calibrated engineering units."),
                                    style::PageStyle::Body);
    QString descriptions;
    QString ids;
    // FillUnitList fills the unit descriptions shown in the list and the ids the field accepts.
    // With UseListIndex, the chosen position in the list stands for the UNTE value.
    app::device::FillUnitList(descriptions, ids);
    eunits_ = style::makeField(frame);
    SetupEditField(*eunits_,
                   {.Source = QStringLiteral("UNTE"),
                    .Allowed = ids,
                    .List = descriptions,
                    .UseListIndex = true,
                    .ToolTip = QStringLiteral("Select the engineering units of this calibration")});
    // Choosing units stores them and resets the display stage to those units.
    connect(eunits_, &VXBtn::Changed, this, [this] { unitsChosen(); });
    backDefaults_ = style::makeButton(frame, QStringLiteral("Defaults"));
    SetupEditField(*backDefaults_,
                   {.IsNumeric = true,
                    .ToolTip = QStringLiteral("Reset the calibration to factory defaults (mV/V)")});
    connect(backDefaults_, &VXBtn::Click, this, [this] { resetToDefaults(); });
}

// Fills the strip's colours from the current branding, then paints each tab frame's window colour
// with the display background.
void CHILD_GEN_CALIBRATION::applyBrandingColours()
{
    const app::shell::Branding &branding = app::shell::CurrentBranding();
    using app::shell::BrandColour;
    app::common::desktop::TabColours colours;
    colours.displayBack = branding.colour(BrandColour::DisplayBack);
    colours.text = branding.colour(BrandColour::Text);
    colours.fieldBack = branding.colour(BrandColour::FieldBack);
    colours.helpBack = branding.colour(BrandColour::HelpBack);
    if (colours.displayBack == colours.text)
        return; // a branding that was never loaded: the strip keeps its own colours
    app::common::desktop::ApplyTabColours(tabs_, colours);
    // Each frame is painted separately, so every tab matches the strip's display background.
    for (int i = 0; i < tabs_->tabCount(); ++i) {
        QWidget *frame = tabs_->frame(i);
        QPalette palette = frame->palette();
        palette.setColor(QPalette::Window, platform::win::gui::toQColor(colours.displayBack));
        frame->setPalette(palette);
    }
}

QString CHILD_GEN_CALIBRATION::HelpText() const
{
    return QStringLiteral(
        "This page allows you to calibrate the module.*Calibration can be achieved by applying "
        "known inputs or by entering values from a manufacturers calibration certificate.**A "
        "system zero can be performed to remove any unwanted input in an installed system. For "
        "example you can remove the weight of a platform in an installed weighing system where a "
        "pre calibrated module is used.**You can also select the actual calibrated engineering "
        "units so a user can switch between different units at a later date.");
}

// Prepares the page whenever it is shown. Without a module object it does nothing.
void CHILD_GEN_CALIBRATION::Activated()
{
    try {
        HXR *hxr = app::device::HXRObject();
        if (!hxr)
            return;
        hxr->CommandMode();
        const int16_t mask = app::shell::CurrentConnection().LockMask;
        // A clear bit means the part is open: bit LockCal governs the three calibration tabs and
        // Defaults, bit LockSysZero the zero tab and its controls.
        const bool calibrationOpen = (mask & LockCal) == 0;
        const bool zeroOpen = (mask & LockSysZero) == 0;
        for (int tab : {AutomaticTab, TableTab, UnitsTab})
            tabs_->setTabEnabled(tab, calibrationOpen);
        // The zero tab is made current before its enabled state may change, and again once the
        // host shows the page.
        tabs_->setCurrentTab(SystemZeroTab);
        tabs_->setTabEnabled(SystemZeroTab, zeroOpen);
        pbSysZero_->setEnabled(zeroOpen);
        zeroNow_->setEnabled(zeroOpen);
        backDefaults_->setEnabled(calibrationOpen);
        app::shell::ShowPageHost();
        // Disabling the current tab moves the strip on; the zero tab is the one to show.
        tabs_->setCurrentTab(SystemZeroTab);
        // Lets the pending show and enable events run before the first refresh fills the values.
        QCoreApplication::processEvents();
        // Fills the values now rather than waiting for the next timed call.
        TimedRefresh();
    } catch (...) {
        app::shell::LogSkippedHandler(objectName(), "Activated");
    }
}

void CHILD_GEN_CALIBRATION::TimedRefresh()
{
    try {
        HXR *hxr = app::device::HXRObject();
        if (!hxr)
            return;
        app::controls::binding::LoadButtonValue(*calv_);
        app::controls::binding::LoadButtonValue(*pbMvv_);
        // Skipped while the list is open, so a refresh does not replace a choice the user is still
        // making.
        if (!eunits_->isListOpen())
            app::controls::binding::LoadButtonValue(*eunits_);
        const double displayUnits = hxr->UNTD();
        // The zero is held in its own units (UNTZ). It is converted to the display units for
        // showing, and left alone while the user is typing in the field.
        if (!pbSysZero_->isEditing())
            pbSysZero_->setCaption(platform::vb::CStr(
                app::device::ConvertUnitValue(hxr->ZERO(), hxr->UNTZ(), displayUnits),
                app::common::ProgramSeparators()));
        // The zero and the calibrated value both carry the display units' symbol, and the loads
        // carry the calibration units' symbol.
        const QString symbol = app::device::GetUnitSymbol(displayUnits);
        zUnits_->setCaption(symbol);
        xUnitsC_->setCaption(symbol);
        showCalibrationUnits(app::device::GetUnitSymbol(hxr->UNTE()));
    } catch (...) {
        app::shell::LogSkippedHandler(objectName(), "TimedRefresh");
    }
}

void CHILD_GEN_CALIBRATION::showCalibrationUnits(const QString &symbol)
{
    // Covers the two automatic-tab labels and the two table-tab labels.
    for (const auto *units : {&pointUnits_, &loadUnits_})
        for (VXBtn *label : *units)
            label->setCaption(symbol);
}

void CHILD_GEN_CALIBRATION::DeActivated()
{
    try {
        if (HXR *hxr = app::device::HXRObject())
            hxr->SCOF();
    } catch (...) {
        app::shell::LogSkippedHandler(objectName(), "DeActivated");
    }
}

void CHILD_GEN_CALIBRATION::acquire(int point)
{
    // TwoPointAcquire handles the press. The calibration is reported after the chain change only
    // as RunChainChange decides from the lambda's result.
    RunChainChange(*this, "acquire", AfterChainChange::ReportCalibration,
                   [this, point](HXR &hxr) { return automatic_->press(hxr, point); });
}

void CHILD_GEN_CALIBRATION::calibrateFromTable()
{
    RunChainChange(*this, "calibrateFromTable", AfterChainChange::ReportCalibration,
                   [this](HXR &hxr) { return writeTableCalibration(hxr); });
}

bool CHILD_GEN_CALIBRATION::writeTableCalibration(HXR &hxr)
{
    // The mV/V points must strictly ascend. For example, 2.0 then 1.0, or two equal values, are
    // refused before anything is written. Equal values would also make the gain divide by zero.
    if (pbCalMvv_[0]->Value() >= pbCalMvv_[1]->Value()) {
        ReportInvalidPoints(QStringLiteral("The mV/V values you have entered for each point "
                                           "are not ascending!") +
                            CrLf + QStringLiteral("Please reenter in ascending order."));
        return false;
    }
    const float load1 = entered(pbCalValue_[0]);
    const float load2 = entered(pbCalValue_[1]);
    // Equal loads would give a gain of 0: an output that never moves.
    if (load1 == load2) {
        ReportInvalidPoints(QStringLiteral("The loads you have entered for each point are equal!"));
        return false;
    }
    // Stamped and the zero stage removed before the new gain and offset, so the table's mV/V
    // values map straight onto the bare input.
    hxr.SetCalDate();
    RemoveSystemZero(hxr);
    const float mvv1 = entered(pbCalMvv_[0]);
    // For example, 0.5 mV/V at load 0 and 2.5 mV/V at load 1000 give gain 1000/2 = 500 and offset
    // 0.5 × 500 − 0 = 250.
    const float gain = (load2 - load1) / (entered(pbCalMvv_[1]) - mvv1);
    hxr.EGAI(gain);
    hxr.EOFS(mvv1 * gain - load1);
    resetDisplayStage(hxr);
    return true;
}

// The old zero is cleared first. The zero stage then takes the display stage's gain, offset and
// units, and only then is the entered value written, so the value is taken in display units as the
// tab text says.
void CHILD_GEN_CALIBRATION::systemZeroEntered()
{
    RunChainChange(*this, "systemZeroEntered", AfterChainChange::Nothing, [this](HXR &hxr) {
        hxr.ZERO(0.0f);
        hxr.ZOFS(hxr.DOFS());
        hxr.ZGAI(hxr.DGAI());
        hxr.UNTZ(hxr.UNTD());
        hxr.ZERO(entered(pbSysZero_));
        return true;
    });
}

// The new zero is the unzeroed output in display units. The zero stage then moves onto the display
// stage's scaling and units, so later readings and the zero agree.
void CHILD_GEN_CALIBRATION::zeroNow()
{
    RunChainChange(*this, "zeroNow", AfterChainChange::Refresh, [](HXR &hxr) {
        // The present output plus the present zero, both in display units.
        const double factor = app::device::ConvertUnitFactor(hxr.UNTZ(), hxr.UNTD());
        // For example, an output of 5 with a present zero of 10 in units equal to the display
        // units (factor 1) gives a new zero of 15.
        const double zero = hxr.OVAL() + hxr.ZERO() * factor;
        hxr.ZERO(static_cast<float>(zero));
        hxr.UNTZ(hxr.UNTD());
        hxr.ZOFS(hxr.DOFS());
        hxr.ZGAI(hxr.DGAI());
        return true;
    });
}

// The chosen units are stored before the display stage is reset, because UNTD is then set from
// UNTE.
void CHILD_GEN_CALIBRATION::unitsChosen()
{
    RunChainChange(*this, "unitsChosen", AfterChainChange::Refresh, [this](HXR &hxr) {
        app::controls::binding::StoreButtonValue(*eunits_);
        hxr.DOFS(0.0f);
        hxr.DGAI(1.0f);
        hxr.UNTD(hxr.UNTE());
        return true;
    });
}

// Nothing is written unless the user answers yes. A cancelled prompt returns false.
void CHILD_GEN_CALIBRATION::resetToDefaults()
{
    RunChainChange(*this, "resetToDefaults", AfterChainChange::Refresh, [](HXR &hxr) {
        app::common::desktop::ShowMessage(
            QStringLiteral("Are you sure you want to revert to factory "
                           "calibration state?"),
            QStringLiteral("Reset Calibration To Defaults"), false,
            app::common::desktop::MessageYesNo);
        if (app::common::MessageCancelled())
            return false;
        constexpr float MillivoltsPerVolt = 0.0f;
        // Every stage is set to unity gain, zero offset and the units named MillivoltsPerVolt, and
        // the calibration date is stamped.
        hxr.UNTD(MillivoltsPerVolt);
        hxr.ZERO(0.0f);
        hxr.ZOFS(0.0f);
        hxr.ZGAI(1.0f);
        hxr.UNTZ(MillivoltsPerVolt);
        hxr.EGAI(1.0f);
        hxr.EOFS(0.0f);
        hxr.UNTE(MillivoltsPerVolt);
        hxr.UNTD(MillivoltsPerVolt);
        hxr.DGAI(1.0f);
        hxr.DOFS(0.0f);
        hxr.SetCalDate();
        return true;
    });
}

// The widgets are placed by hand, so each resize repeats the layout.
void CHILD_GEN_CALIBRATION::resizeEvent(QResizeEvent *event)
{
    ChildFormClass::resizeEvent(event);
    layOut();
}

// Places the live values, then the widgets of each tab within its own frame. All frames share the
// same inner coordinates.
void CHILD_GEN_CALIBRATION::layOut()
{
    const int margin = 24;
    // Layout is computed for at least 600 × 420, so a smaller page clips rather than overlapping
    // its widgets.
    const int w = std::max(width(), 600);
    const int h = std::max(height(), 420);
    const int inner = w - 2 * margin;
    const int row = 28;

    // The live values: calibrated output with its units, and the bare input.
    calvLabel_->setGeometry(margin, margin, 150, row);
    calv_->setGeometry(margin + 160, margin, 170, row);
    xUnitsC_->setGeometry(margin + 340, margin, 80, row);
    mvvLabel_->setGeometry(margin, margin + row + 8, 150, row);
    pbMvv_->setGeometry(margin + 160, margin + row + 8, 170, row);

    // Here 24 + 2 × 28 + 28 = 108, so at the minimum height of 420 the strip is 420 − 108 − 24 =
    // 288 high.
    const int tabsTop = margin + 2 * row + 28;
    tabs_->setGeometry(margin, tabsTop, inner, h - tabsTop - margin);
    // The frames take their size from the strip only once it is shown: go by the strip's.
    const int fw = tabs_->width() - 2;
    const int pad = 16;
    const int textWidth = fw - 2 * pad;
    const int textHeight = 52;
    // Here 16 + 52 + 12 = 80: fields sit just below the tab's text.
    const int fieldTop = pad + textHeight + 12;
    const int fieldWidth = 150;
    const int buttonWidth = 120;

    tabTexts_[2]->setGeometry(pad, pad, textWidth, textHeight);
    pbSysZero_->setGeometry(pad, fieldTop, fieldWidth, row);
    zUnits_->setGeometry(pad + fieldWidth + 8, fieldTop, 70, row);
    zeroNow_->setGeometry(pad + fieldWidth + 90, fieldTop, buttonWidth, row + 4);

    // The column heads sit at 76 and the point rows at 104 and 146, 42 apart.
    const int headTop = fieldTop - 4;
    const int pointsTop = headTop + row;
    tabTexts_[0]->setGeometry(pad, pad, textWidth, textHeight);
    columnHeads_[0]->setGeometry(pad, headTop, fieldWidth, row);
    for (size_t i = 0; i < 2; ++i) {
        const int y = pointsTop + static_cast<int>(i) * (row + 14);
        pbCalPoint_[i]->setGeometry(pad, y, fieldWidth, row);
        pointUnits_[i]->setGeometry(pad + fieldWidth + 8, y, 70, row);
        acquire_[i]->setGeometry(pad + fieldWidth + 90, y, buttonWidth, row + 4);
    }

    tabTexts_[1]->setGeometry(pad, pad, textWidth, textHeight);
    columnHeads_[1]->setGeometry(pad, headTop, fieldWidth, row);
    // The load column starts at 16 + 150 + 16 = 182, to the right of the mV/V column.
    const int loadLeft = pad + fieldWidth + 16;
    columnHeads_[2]->setGeometry(loadLeft, headTop, fieldWidth, row);
    for (size_t i = 0; i < 2; ++i) {
        const int y = pointsTop + static_cast<int>(i) * (row + 14);
        pbCalMvv_[i]->setGeometry(pad, y, fieldWidth, row);
        pbCalValue_[i]->setGeometry(loadLeft, y, fieldWidth, row);
        loadUnits_[i]->setGeometry(loadLeft + fieldWidth + 8, y, 70, row);
    }
    // The Calibrate button lines up with the second point row, at 104 + 28 + 14 = 146.
    doCalNow_->setGeometry(loadLeft + fieldWidth + 90, pointsTop + row + 14, buttonWidth, row + 4);

    // The units text runs longer, so it gets 20 more pixels, and the fields below move down by the
    // same 20.
    tabTexts_[3]->setGeometry(pad, pad, textWidth, textHeight + 20);
    tabTexts_[4]->setGeometry(pad, fieldTop + 20, 240, row);
    eunits_->setGeometry(pad + 250, fieldTop + 20, 260, row);
    backDefaults_->setGeometry(pad, fieldTop + 20 + row + 24, buttonWidth, row + 4);
}

} // namespace app::pages
