/*
 * Binds VXBtn fields to named parameters of a simulated module and checks the round trip.
 * SetupEditField configures a field, LoadButtonValue copies the module's value into it, and
 * StoreButtonValue writes the caption back through the globally registered HXR object. BindingTest
 * loads the driver library, registers the HXR object, opens the port in command mode and records
 * driver message boxes so that TearDown can fail on them. BindingInCommaLocale points HXR_SIM_LOG
 * at a temporary file and compares the USR3 frames that typed entries leave there. The
 * SetupEditField cases check which Editable value each set-up gives and that a call clears
 * whatever it leaves out.
 */
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include "app/common/globals.h"
#include "app/controls/binding/fieldbinding.h"
#include "app/controls/vxbtn.h"
#include "app/device/driverlibrary.h"
#include "app/device/drv_hxr.h"
#include "app/device/hxr.h"
#include "platform/vb/format.h"
#include "platform/win/messagehook.h"
#include "support/commalocale.h"
#include "support/namedcase.h"
#include "support/simenvironment.h"

// The whole run in a comma-decimal locale, as the comma test below needs it; the other tests
// give their fields a point of their own.
const bool commaSession = testsupport::startInCommaLocale();

namespace app::controls::binding {
namespace {

// Reading callback that drops every reading. INITIALISE is handed the address of a pointer to it.
void ignoreReading(int32_t, float) {}

// Fields bound to parameters of the simulated module.
class BindingTest : public testing::Test
{
protected:
    // The recorder is installed before the library loads, so a message raised while loading is
    // caught too.
    void SetUp() override
    {
        // The simulated module, whatever the runner passed on; and the driver's message boxes
        // recorded, so that a failure shows up as a test failure instead of a modal box.
        testsupport::UseSimulatedModule();
        // Captions with a point, whatever the separator of the locale the tests run in.
        app::common::setDecimalSeparator(QStringLiteral("."));
        // The recorder in place before this test is kept so that TearDown can put it back.
        previousRecorder_ = platform::win::setMessageRecorder(
            [this](const QString &text, const QString &) { driverMessages_.push_back(text); });
        // If loading fails, gtest skips the test body but still runs TearDown, which is why
        // TearDown checks hxr_ before closing the port.
        ASSERT_EQ(library_.load(QStringLiteral(HXR_PROGRAM_DIR)),
                  device::DriverLibrary::Status::Loaded)
            << library_.errorText().toStdString();
        hxr_ = std::make_unique<device::HXR>(library_.api());
        // The binding functions reach the module through this global object, so it must be set
        // before any field loads or stores.
        device::SetHXRObject(hxr_.get());
        HXRReadingProc proc = &ignoreReading;
        library_.api().INITIALISE(&proc);
        hxr_->OpenPort();
        hxr_->CommandMode();
        // 0 means no error is latched; LatchedErrorAnswersFalse sets -100 to latch one.
        ASSERT_EQ(hxr_->ErrorState(), 0);
    }
    void TearDown() override
    {
        if (hxr_)
            hxr_->ClosePort();
        device::ClearHXRObject();
        platform::win::setMessageRecorder(previousRecorder_);
        // Any text a driver message box would have shown fails the test here.
        EXPECT_THAT(driverMessages_, testing::IsEmpty());
    }

    // Declared before hxr_, so it is destroyed after it. The HXR object was built from this
    // library's API table.
    device::DriverLibrary library_;
    std::unique_ptr<device::HXR> hxr_;
    platform::win::MessageRecorder previousRecorder_;
    std::vector<QString> driverMessages_;
};

TEST_F(BindingTest, NumericFieldRoundTrip)
{
    VXBtn field;
    SetupEditField(field, {.Source = QStringLiteral("USR3"),
                           .Format = QStringLiteral("0.000"),
                           .IsNumeric = true,
                           .Allowed = QStringLiteral("0123456789.-")});
    hxr_->LetByName(QStringLiteral("USR3"), 2.0123456);
    EXPECT_TRUE(LoadButtonValue(field));
    // Value keeps the module's full number, while the caption shows the three decimals of the
    // format.
    EXPECT_NEAR(field.Value(), 2.0123456, 1e-6) << "the caption keeps the module's precision";
    EXPECT_EQ(field.displayText(), QStringLiteral("2.012"));

    field.setCaption(QStringLiteral("-7.25"));
    StoreButtonValue(field);
    EXPECT_NEAR(hxr_->GetByName(QStringLiteral("USR3")).toDouble(), -7.25, 1e-6);
    EXPECT_EQ(hxr_->ErrorState(), 0);
}

TEST_F(BindingTest, ListFieldCarriesEntryNumbers)
{
    VXBtn field;
    // Allowed gives the List entries their numbers in order: One is 1, Three is 3 and Twenty is
    // 20.
    SetupEditField(field, {.Source = QStringLiteral("USR4"),
                           .Allowed = QStringLiteral("1|3|20"),
                           .List = QStringLiteral("One|Three|Twenty"),
                           .UseListIndex = true});
    // The module holds -3; the field takes entry 3 and shows that entry's text.
    hxr_->LetByName(QStringLiteral("USR4"), -3);
    EXPECT_TRUE(LoadButtonValue(field));
    EXPECT_EQ(field.ListIndex(), 3) << "the magnitude of -3";
    EXPECT_EQ(field.Caption(), QStringLiteral("Three"));

    // The index set is an entry number, not a position, and that number is what gets stored.
    field.setListIndex(20);
    StoreButtonValue(field);
    EXPECT_EQ(hxr_->GetByName(QStringLiteral("USR4")).toDouble(), 20.0);
}

TEST_F(BindingTest, FieldsWithoutSource)
{
    VXBtn field;
    field.setCaption(QStringLiteral("keep"));
    // Without a Source there is nothing to read, so the call answers false and leaves the caption
    // alone. A value passed in is shown instead.
    EXPECT_FALSE(LoadButtonValue(field));
    EXPECT_EQ(field.Caption(), QStringLiteral("keep"));
    EXPECT_TRUE(LoadButtonValue(field, QVariant(QStringLiteral("given"))));
    EXPECT_EQ(field.Caption(), QStringLiteral("given"));

    hxr_->LetByName(QStringLiteral("USR5"), 4);
    StoreButtonValue(field); // no Source: nothing is written
    EXPECT_EQ(hxr_->GetByName(QStringLiteral("USR5")).toDouble(), 4.0);
}

TEST_F(BindingTest, LatchedErrorAnswersFalse)
{
    VXBtn field;
    field.setSource(QStringLiteral("USR1"));
    // While an error is latched on the module, the load answers false. Clearing the error lets the
    // same field load again.
    hxr_->ErrorState(-100);
    EXPECT_FALSE(LoadButtonValue(field));
    hxr_->ErrorState(0);
    EXPECT_TRUE(LoadButtonValue(field));
}

// A field bound to the module in a comma-decimal locale, with the frames the module is sent.
class BindingInCommaLocale : public testsupport::InCommaLocale<BindingTest>
{
protected:
    void SetUp() override
    {
        // The temporary folder must exist before HXR_SIM_LOG points into it. The variable is set
        // before the base SetUp runs.
        ASSERT_TRUE(log_.isValid());
        setenv("HXR_SIM_LOG", QFile::encodeName(logPath()).constData(), 1);
        InCommaLocale::SetUp();
    }
    void TearDown() override
    {
        InCommaLocale::TearDown();
        unsetenv("HXR_SIM_LOG");
        // The test changes both separators, so they go back to point and comma for the tests that
        // follow.
        common::setDecimalSeparator(QStringLiteral("."));
        common::setThousandsSeparator(QStringLiteral(","));
    }
    QString logPath() const { return log_.filePath(QStringLiteral("frames.log")); }

    // Types text into a numeric field of USR3 and commits it as Enter does; the field writes
    // what it takes. The frames that wrote USR3 since the last call.
    std::vector<std::string> typeAndCommit(const QString &text)
    {
        VXBtn field;
        // The range -10 to 10 admits the values typed below. Changed is connected to a store, so
        // committing the edit writes to the module.
        SetupEditField(field, {.Source = QStringLiteral("USR3"),
                               .Format = QStringLiteral("0.000"),
                               .IsNumeric = true,
                               .Allowed = QStringLiteral("0123456789.-"),
                               .Min = -10.0,
                               .Max = 10.0});
        QObject::connect(&field, &VXBtn::Changed, [&field] { StoreButtonValue(field); });
        field.setCaption(QStringLiteral("0"));
        // DoEdit opens the editor, setText stands for the typing, and EndEdit commits the edit.
        field.DoEdit();
        field.textEditor()->setText(text);
        field.EndEdit();
        QFile file(logPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // Splitting keeps the text after the last line break as a final element, which is empty
        // when the file ends with one. For example, "a\nb\n" gives a, b and an empty piece, so
        // seen_ becomes 2 and the next call starts at whatever is appended there.
        const QList<QByteArray> lines = file.readAll().split('\n');
        std::vector<std::string> frames;
        for (qsizetype i = seen_; i < lines.size(); ++i) {
            // Only frames that write USR3 count; other traffic in the log is skipped.
            if (lines[i].contains("USR3="))
                frames.push_back(lines[i].toStdString());
        }
        seen_ = lines.size() - 1; // the text after the last line break
        return frames;
    }

    QTemporaryDir log_;
    qsizetype seen_ = 0;
};

// The field reads an edit after the user's separator is replaced by the point, so in a comma
// locale "2.5" (which many keypads type) and "2,5" send the module the same frames; in a point
// locale a comma is no number: refused, with nothing sent.
TEST_F(BindingInCommaLocale, PointAndCommaWriteTheSameToTheModule)
{
    const platform::vb::NumberSeparators user = platform::vb::NumberSeparators::user();
    ASSERT_EQ(user.decimal, QLatin1Char(','));
    common::setDecimalSeparator(QString(user.decimal));
    common::setThousandsSeparator(QString(user.thousands));
    const std::vector<std::string> comma = typeAndCommit(QStringLiteral("2,5"));
    // A comma entry is sent as exactly one frame ending in USR3=2.5000000, with a point.
    EXPECT_THAT(comma, testing::ElementsAre(testing::EndsWith("USR3=2.5000000")));
    EXPECT_EQ(typeAndCommit(QStringLiteral("2.5")), comma);
    // Each call builds a fresh field, and the log is read only from seen_ on, so each call's
    // result holds just its own frames.
    EXPECT_EQ(typeAndCommit(QStringLiteral("-0.125")), typeAndCommit(QStringLiteral("-0,125")));

    common::setDecimalSeparator(QStringLiteral("."));
    common::setThousandsSeparator(QStringLiteral(","));
    // In a point locale "2,5" is refused and no frame goes out.
    EXPECT_THAT(typeAndCommit(QStringLiteral("2,5")), testing::IsEmpty());
    EXPECT_EQ(typeAndCommit(QStringLiteral("2.5")), comma);
}

struct SetupCase
{
    const char *name;
    const char *source, *allowed, *list;
    int maxLength;
    double min, max;
    int editable;
};

using testsupport::PrintTo;

class SetupEditFieldTest : public testing::TestWithParam<SetupCase>
{};

TEST_P(SetupEditFieldTest, Editable)
{
    const SetupCase &c = GetParam();
    VXBtn btn;
    // Starts at 0, so the value checked is the one SetupEditField sets.
    btn.setEditable(0);
    // Every case passes a Format and IsNumeric, yet TooltipOnly expects 0, so those two alone
    // don't make a field editable. Allowed, Source, MaxLength or a range gives 1, and a List gives
    // 2.
    SetupEditField(btn, {.Source = QString::fromLatin1(c.source),
                         .Format = QStringLiteral("0.00"),
                         .IsNumeric = true,
                         .Allowed = QString::fromLatin1(c.allowed),
                         .MaxLength = static_cast<int16_t>(c.maxLength),
                         .Min = c.min,
                         .Max = c.max,
                         .List = QString::fromLatin1(c.list),
                         .DeferSave = true,
                         .ToolTip = QStringLiteral("Title**Body")});
    EXPECT_EQ(btn.Editable(), c.editable);
    EXPECT_EQ(btn.toolTip(), QStringLiteral("Title**Body"));
    EXPECT_TRUE(btn.DeferSave());
}

INSTANTIATE_TEST_SUITE_P(Cases, SetupEditFieldTest,
                         testing::Values(SetupCase{"TooltipOnly", "", "", "", 0, 0, 0, 0},
                                         SetupCase{"AllowedOnly", "", "0123456789", "", 0, 0, 0, 1},
                                         SetupCase{"SourceOnly", "DGAI", "", "", 0, 0, 0, 1},
                                         SetupCase{"MaxLengthOnly", "", "", "", 4, 0, 0, 1},
                                         SetupCase{"RangeOnly", "", "", "", 0, 0, 10, 1},
                                         SetupCase{"List", "UNTD", "1|2", "a|b", 0, 0, 0, 2}),
                         [](const testing::TestParamInfo<SetupCase> &info) {
                             // Each case's name becomes its test name.
                             return std::string(info.param.name);
                         });

TEST(SetupEditFieldDefaults, WhatACallLeavesOutIsCleared)
{
    VXBtn btn;
    SetupEditField(btn, {.Source = QStringLiteral("UNTD"),
                         .Format = QStringLiteral("0.0"),
                         .IsNumeric = true,
                         .Allowed = QStringLiteral("1|2"),
                         .MaxLength = 4,
                         .Min = -1.0,
                         .Max = 1.0,
                         .List = QStringLiteral("a|b"),
                         .UseListIndex = true,
                         .DeferSave = true,
                         .ToolTip = QStringLiteral("old")});
    // This call names only ToolTip, and every other setting goes back to its empty or zero value.
    SetupEditField(btn, {.ToolTip = QStringLiteral("Title**Body")});
    EXPECT_EQ(btn.Source(), QString());
    EXPECT_EQ(btn.Format(), QString());
    EXPECT_FALSE(btn.IsNumeric());
    EXPECT_EQ(btn.Allowed(), QString());
    EXPECT_EQ(btn.MaxLength(), 0);
    EXPECT_EQ(btn.Min(), 0.0);
    EXPECT_EQ(btn.Max(), 0.0);
    EXPECT_EQ(btn.List(), QString());
    EXPECT_TRUE(btn.listEntries().isEmpty());
    EXPECT_FALSE(btn.UseListIndex());
    EXPECT_FALSE(btn.DeferSave());
    EXPECT_EQ(btn.toolTip(), QStringLiteral("Title**Body"));
    EXPECT_EQ(btn.Editable(), 2) << "a plain set-up leaves Editable as it was";
}

TEST(SetupEditFieldNumbering, ListEntriesTakeNumbersFromAllowed)
{
    VXBtn btn;
    SetupEditField(btn, {.Source = QStringLiteral("UNTD"),
                         .Allowed = QStringLiteral("3|7"),
                         .List = QStringLiteral("kg|N"),
                         .UseListIndex = true});
    // Allowed 3|7 numbers kg as 3 and N as 7, so entry number 7 shows N.
    btn.setListIndex(7);
    EXPECT_EQ(btn.Caption(), QStringLiteral("N"));
}

} // namespace
} // namespace app::controls::binding
