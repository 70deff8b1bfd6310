/*
 * Builds the factory page: serial and model number fields that store each edit at once, live A/D,
 * mV/V and calibrated readings, and a two-point mV/V calibration taken from A/D counts. Activated
 * sets the page's refresh interval and loads the serial number, and TimedRefresh then reloads
 * every field the user is not editing. The calibration goes through a TwoPointAcquire whose
 * calibrate step writes the factory scale and offset and returns the zero, engineering and display
 * stages to unity. Writes run through RunChange or RunChainChange with the module's HXR object.
 */
#include "app/pages/child_gen_factory.h"

#include <algorithm>

#include "app/controls/binding/fieldbinding.h"
#include "app/controls/pagestyle/pagestyle.h"
#include "app/controls/vxbtn.h"
#include "app/device/drv_hxr.h"
#include "app/device/hxr.h"
#include "app/pages/changeguard.h"
#include "app/pages/twopointacquire.h"
#include "app/shell/devicecontrol.h"
#include "app/shell/formtooltips.h"
#include "app/shell/handlertrap.h"

namespace app::pages {

namespace style = app::controls::pagestyle;

namespace {

using app::controls::VXBtn;
using app::controls::binding::SetupEditField;
using app::device::HXR;

// A value the page shows and the user does not edit.
VXBtn *makeDisplay(QWidget *parent, const QString &source, const QString &format,
                   const QString &allowed, const QString &toolTip)
{
    // A read-only field bound to a module parameter, so LoadButtonValue can fill it.
    VXBtn *display = style::makeLabel(parent, QString(), style::PageStyle::Field);
    SetupEditField(*display,
                   {.Source = source, .Format = format, .Allowed = allowed, .ToolTip = toolTip});
    display->setEditable(0);
    return display;
}

// Points entered in mV/V, read in A/D counts: the scale in mV/V per million counts, the offset
// the counts at point 1; the user's stages then start afresh.
void writeFactoryCalibration(HXR &hxr, TwoPointAcquire::Point first, TwoPointAcquire::Point second)
{
    // For example, 0 mV/V at 100000 counts and 2 mV/V at 1100000 counts give (2 − 0) / 1000000 ×
    // 1000000 = 2 mV/V per million counts, with offset 100000.
    hxr.FMVG((second.entered - first.entered) / (second.reading - first.reading) * 1'000'000.0f);
    hxr.FMVO(first.reading);
    // Every user stage returns to unity, in the calibration units, so the page output starts from
    // the new factory scaling alone.
    hxr.ZERO(0.0f);
    hxr.ZGAI(1.0f);
    hxr.ZOFS(0.0f);
    hxr.UNTZ(hxr.UNTE());
    hxr.EGAI(1.0f);
    hxr.EOFS(0.0f);
    hxr.DGAI(1.0f);
    hxr.DOFS(0.0f);
    hxr.UNTD(hxr.UNTE());
}

} // namespace

CHILD_GEN_FACTORY::CHILD_GEN_FACTORY(QWidget *parent) : ChildFormClass(FormName, parent)
{
    // The caption order is the labels_ index layOut uses: 0 serial, 1 its note, 2 model, 3 ADC, 4
    // mV/V, 5 calibrated value, 6 calibration. captions.at needs at least as many entries as
    // labels_.
    const QStringList captions = {QStringLiteral("Serial Number"),
                                  QStringLiteral("Serial number will not change until power cycle"),
                                  QStringLiteral("Model Number"),
                                  QStringLiteral("ADC Input"),
                                  QStringLiteral("mV/V Output"),
                                  QStringLiteral("Calibrated Value"),
                                  QStringLiteral("MVV Calibration")};
    for (size_t i = 0; i < labels_.size(); ++i)
        labels_[i] =
            style::makeLabel(this, captions.at(static_cast<int>(i)), style::PageStyle::Body);

    serialNumber_ = style::makeField(this);
    // 0 would be no serial number at all, and the module holds 32 bits.
    SetupEditField(*serialNumber_, {.Source = QStringLiteral("SERIALNUMBER"),
                                    .Format = QStringLiteral("0000000000"),
                                    .Allowed = QStringLiteral("112345678990"),
                                    .Min = 1.0,
                                    .Max = LargestSerial,
                                    .ToolTip = QStringLiteral("Serial Number")});
    // Each committed edit of the serial or model number is written straight to the module.
    connect(serialNumber_, &VXBtn::Changed, this, [this] { storeField(serialNumber_); });
    model_ = style::makeField(this);
    SetupEditField(*model_, {.Source = QStringLiteral("MODL"),
                             .Format = QStringLiteral("00"),
                             .Allowed = QStringLiteral("1234567890"),
                             .MaxLength = 2,
                             .Max = 255.0,
                             .ToolTip = QStringLiteral("Model Number")});
    connect(model_, &VXBtn::Changed, this, [this] { storeField(model_); });

    pbAdc_ = makeDisplay(this, QStringLiteral("ADC"), QStringLiteral("000000"), {},
                         QStringLiteral("A/D counts"));
    pbMvv_ = makeDisplay(this, QStringLiteral("MVV"), QStringLiteral("*"), {},
                         QStringLiteral("mV/V calibrated value"));
    // Seven significant digits, as every other page shows a calibrated value: a float's noise
    // digits mean nothing to the user.
    calv_ = makeDisplay(this, QStringLiteral("OVAL"), QStringLiteral("*"),
                        QStringLiteral("112345678990-."),
                        QStringLiteral("Calibrated Value**Displays the calibrated value"));

    // i is captured by value, so the two buttons press points 1 and 2.
    for (int i = 0; i < 2; ++i) {
        VXBtn *point = style::makeField(this);
        SetupEditField(*point, {.IsNumeric = true, .MaxLength = 9});
        pbCalPoint_[static_cast<size_t>(i)] = point;
        VXBtn *button = style::makeButton(this, QStringLiteral("Acquire"));
        connect(button, &VXBtn::Click, this, [this, i] { acquire(i + 1); });
        acquire_[static_cast<size_t>(i)] = button;
    }
    // Here the reading is raw A/D counts rather than mV/V, and the calibrate step writes the
    // factory scale in place of the engineering stage.
    calibration_ = std::make_unique<TwoPointAcquire>(
        pbCalPoint_, acquire_, SettleMs,
        TwoPointAcquire::Steps{.beforeCheck = [](HXR &hxr) { hxr.SCOF(); },
                               .read = [](HXR &hxr) { return hxr.ADC(); },
                               .calibrate = writeFactoryCalibration});
    layOut();
    app::shell::LoadFormTooltips(*this);
}

CHILD_GEN_FACTORY::~CHILD_GEN_FACTORY() = default;

QString CHILD_GEN_FACTORY::HelpText() const
{
    return QStringLiteral("Factory Access*This page gives access to protected factory level "
                          "parameters and calibration.");
}

void CHILD_GEN_FACTORY::Activated()
{
    try {
        HXR *hxr = app::device::HXRObject();
        if (!hxr)
            return;
        hxr->CommandMode();
        // The page sets its own refresh interval each time it is shown.
        app::shell::SetPageRefreshInterval(RefreshIntervalMs);
        app::controls::binding::LoadButtonValue(*serialNumber_);
        TimedRefresh();
    } catch (...) {
        app::shell::LogSkippedHandler(objectName(), "Activated");
    }
}

void CHILD_GEN_FACTORY::TimedRefresh()
{
    try {
        if (!app::device::HXRObject())
            return;
        // A field the user is editing is skipped, so the refresh does not overwrite typed input.
        for (VXBtn *field : {serialNumber_, model_, pbAdc_, pbMvv_, calv_})
            if (!field->isEditing())
                app::controls::binding::LoadButtonValue(*field);
    } catch (...) {
        app::shell::LogSkippedHandler(objectName(), "TimedRefresh");
    }
}

void CHILD_GEN_FACTORY::storeField(VXBtn *field)
{
    // The HXR argument is unused; the binding stores the field to its own source parameter.
    RunChange(*this, "storeField",
              [field](HXR &) { app::controls::binding::StoreButtonValue(*field); });
}

void CHILD_GEN_FACTORY::acquire(int point)
{
    // TwoPointAcquire handles the press, and RunChainChange acts on its result.
    RunChainChange(*this, "acquire", AfterChainChange::ReportCalibration,
                   [this, point](HXR &hxr) { return calibration_->press(hxr, point); });
}

void CHILD_GEN_FACTORY::resizeEvent(QResizeEvent *event)
{
    ChildFormClass::resizeEvent(event);
    layOut();
}

void CHILD_GEN_FACTORY::layOut()
{
    const int margin = 28;
    const int labelWidth = 170;
    const int fieldLeft = margin + labelWidth + 16;
    const int fieldWidth = 170;
    const int row = 28;
    const int step = row + 12;
    // Rows are 40 apart: the serial row is at 28, the model, ADC, mV/V and calibrated rows at 68
    // to 188, then a 12-pixel gap puts the calibration points at 240 and 280.
    int y = margin;
    labels_[0]->setGeometry(margin, y, labelWidth, row);
    serialNumber_->setGeometry(fieldLeft, y, fieldWidth, row);
    // The power-cycle note sits to the right of the serial field, on the same row.
    labels_[1]->setGeometry(fieldLeft + fieldWidth + 16, y, 360, row);
    y += step;
    const std::array<std::pair<size_t, VXBtn *>, 4> rows = {
        {{2, model_}, {3, pbAdc_}, {4, pbMvv_}, {5, calv_}}};
    for (const auto &[label, field] : rows) {
        labels_[label]->setGeometry(margin, y, labelWidth, row);
        field->setGeometry(fieldLeft, y, fieldWidth, row);
        y += step;
    }
    y += 12;
    labels_[6]->setGeometry(margin, y, labelWidth, row);
    for (size_t i = 0; i < 2; ++i) {
        pbCalPoint_[i]->setGeometry(fieldLeft, y, fieldWidth, row);
        acquire_[i]->setGeometry(fieldLeft + fieldWidth + 16, y, 120, row + 4);
        y += step;
    }
}

} // namespace app::pages
