/*
 * Tests the rules an edit field applies to typed keys and to number captions. FilterFieldKey takes
 * the field's KeyRules and the text, selection and caret at the moment of the key. It returns the
 * character to insert, possibly changed, or 0 to refuse it. ParseCaptionNumber reads a caption
 * written with the user's separator or the point, and FormatCaptionNumber applies a format to text
 * that is a number. AcceptsEntry and EntryRefusal decide whether an entry fits a numeric field or
 * a range, and what the refusal says.
 */
#include "app/controls/fieldrules.h"

#include <gmock/gmock.h>

#include "support/namedcase.h"

namespace app::controls {
namespace {

using testsupport::PrintTo;

// One keystroke case. selectionStart -1 with length 0 means nothing is selected, and caret is
// where the key would go.
struct KeyCase
{
    const char *name;
    const char *allowed;
    int maxLength;
    bool upperCase;
    // The decimal sign the field takes; the comma cases show it overrules the point listed in
    // allowed.
    char decimal;
    const char *text;
    int selectionStart, selectionLength, caret;
    int key;
    int expected; // 0: refused
};

class FilterFieldKeyTest : public testing::TestWithParam<KeyCase>
{};

TEST_P(FilterFieldKeyTest, Key)
{
    const KeyCase &c = GetParam();
    const KeyRules rules{QString::fromLatin1(c.allowed), static_cast<int16_t>(c.maxLength),
                         c.upperCase, QLatin1Char(c.decimal)};
    const KeyContext at{QString::fromLatin1(c.text), c.selectionStart, c.selectionLength, c.caret};
    EXPECT_EQ(FilterFieldKey(rules, at, c.key), c.expected);
}

// The numeric set includes the point and the minus, so the cases below test where these may go.
constexpr const char *Numeric = "0123456789.-";

// In these cases a minus goes in only at caret 0 or over a selection starting at 0. A second
// separator is refused unless it replaces the selected one. At MaxLength 4 a key fits only over a
// selection, and keys 8 and 22 pass regardless of set or length. With upperCase set, 'a' becomes
// 'A'.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterFieldKeyTest,
    testing::Values(
        KeyCase{"DigitTaken", Numeric, 0, false, '.', "12", -1, 0, 2, '3', '3'},
        KeyCase{"OutsideTheSet", Numeric, 0, false, '.', "12", -1, 0, 2, 'a', 0},
        KeyCase{"AnyCharacterWithoutASet", "", 0, false, '.', "", -1, 0, 0, 'a', 'a'},
        KeyCase{"MinusAtTheStart", Numeric, 0, false, '.', "5", -1, 0, 0, '-', '-'},
        KeyCase{"MinusAfterTheStart", Numeric, 0, false, '.', "5", -1, 0, 1, '-', 0},
        KeyCase{"MinusOverASelectionFromTheStart", Numeric, 0, false, '.', "56", 0, 1, 1, '-', '-'},
        KeyCase{"MinusFreeWhenNotInTheSet", "", 0, false, '.', "5", -1, 0, 1, '-', '-'},
        KeyCase{"SecondSeparator", Numeric, 0, false, '.', "1.5", -1, 0, 3, '.', 0},
        KeyCase{"SeparatorReplacingTheSelectedOne", Numeric, 0, false, '.', "1.5", 1, 1, 2, '.',
                '.'},
        KeyCase{"CommaLocaleTakesComma", Numeric, 0, false, ',', "1", -1, 0, 1, ',', ','},
        KeyCase{"CommaLocaleRefusesDot", Numeric, 0, false, ',', "1", -1, 0, 1, '.', 0},
        KeyCase{"AtMaxLength", "", 4, false, '.', "1234", -1, 0, 4, '5', 0},
        KeyCase{"AtMaxLengthOverASelection", "", 4, false, '.', "1234", 1, 2, 3, '9', '9'},
        KeyCase{"BackspaceAtMaxLength", "", 4, false, '.', "1234", -1, 0, 4, 8, 8},
        KeyCase{"PasteOutsideTheSet", Numeric, 0, false, '.', "1", -1, 0, 1, 22, 22},
        KeyCase{"UpperCase", "", 0, true, '.', "", -1, 0, 0, 'a', 'A'}));

TEST(CaptionNumber, ParsesPlainNumbersWithTheUsersSeparatorOrThePoint)
{
    double value = 0;
    // Surrounding spaces are trimmed and an exponent is read: " -1,5e2 " is -1.5 × 100 = -150.
    EXPECT_TRUE(ParseCaptionNumber(QStringLiteral(" -1,5e2 "), QLatin1Char(','), value));
    EXPECT_DOUBLE_EQ(value, -150.0);
    EXPECT_TRUE(ParseCaptionNumber(QStringLiteral(".5"), QLatin1Char('.'), value));
    EXPECT_DOUBLE_EQ(value, 0.5);
    // Refused: more than one separator, grouping such as "1.234,5", trailing letters, an exponent
    // beyond double's range, and a sign or separator alone.
    for (const char *bad : {"", "1,2,3", "1.2,3", "1.234,5", "12abc", "1e999", "-", ",", "."})
        EXPECT_FALSE(ParseCaptionNumber(QString::fromLatin1(bad), QLatin1Char(','), value)) << bad;
    // The user's separator read as the point: the point is a number under every separator, a
    // comma only where it is the user's.
    const QChar arabic(0x066B);
    // For each separator, "2<other>5" parses to 2.5 when other is that separator or the point, and
    // fails otherwise. With ',' the Arabic sign fails, and with the Arabic sign a comma fails.
    for (const QChar sep : {QChar(u'.'), QChar(u','), arabic, QChar(u'.')}) {
        for (const QChar other : {QChar(u'.'), QChar(u','), arabic}) {
            const QString text = QStringLiteral("2") + other + QStringLiteral("5");
            value = 0;
            EXPECT_EQ(ParseCaptionNumber(text, sep, value), other == sep || other == u'.')
                << text.toStdString();
            if (other == sep || other == u'.') {
                EXPECT_DOUBLE_EQ(value, 2.5);
            }
        }
    }
}

TEST(CaptionNumber, FormatsNumbersAndLeavesOtherText)
{
    const auto invariant = platform::vb::NumberSeparators::invariant();
    EXPECT_EQ(FormatCaptionNumber(QStringLiteral("2.5"), QStringLiteral("0.00"), invariant),
              QStringLiteral("2.50"));
    // With "*" the test expects 1234.567 from 1234.56789: three decimals, with the rest dropped
    // rather than rounded up.
    EXPECT_EQ(FormatCaptionNumber(QStringLiteral("1234.56789"), QStringLiteral("*"), invariant),
              QStringLiteral("1234.567"));
    // Text that isn't a number passes through unchanged, and an empty format leaves a number as
    // given.
    EXPECT_EQ(FormatCaptionNumber(QStringLiteral("n/a"), QStringLiteral("0.00"), invariant),
              QStringLiteral("n/a"));
    EXPECT_EQ(FormatCaptionNumber(QStringLiteral("2.5"), QString(), invariant),
              QStringLiteral("2.5"));
}

TEST(CaptionNumber, EntriesNeedANumberInTheirRange)
{
    const QChar dot = QLatin1Char('.');
    // The arguments are the entry, numeric, min, max and the separator. Min and max both 0 mean no
    // range. Any other pair makes the field numeric and bounds it inclusively, so 10 passes while
    // 10.5 and -1 fail.
    EXPECT_TRUE(AcceptsEntry(QStringLiteral("text"), false, 0, 0, dot)) << "a plain field";
    EXPECT_FALSE(AcceptsEntry(QStringLiteral("text"), true, 0, 0, dot));
    EXPECT_TRUE(AcceptsEntry(QStringLiteral("-3"), true, 0, 0, dot)) << "no range";
    EXPECT_FALSE(AcceptsEntry(QStringLiteral("x"), false, 1, 10, dot)) << "a range is numeric";
    EXPECT_TRUE(AcceptsEntry(QStringLiteral("10"), false, 1, 10, dot)) << "the ends belong to it";
    EXPECT_FALSE(AcceptsEntry(QStringLiteral("10.5"), false, 1, 10, dot));
    EXPECT_FALSE(AcceptsEntry(QStringLiteral("-1"), false, 0, 10, dot)) << "Min 0 with a Max";
}

// A refusal shows a number as the user writes it, inside the range where there is one.
TEST(CaptionNumber, RefusalsShowTheFormTheFieldTakes)
{
    const platform::vb::NumberSeparators comma{QLatin1Char(','), QLatin1Char('.')};
    const platform::vb::NumberSeparators point = platform::vb::NumberSeparators::invariant();
    // Each case holds its separators by reference; comma and point outlive the array.
    const struct
    {
        const char *text;
        bool numeric;
        double min, max;
        const platform::vb::NumberSeparators &separators;
        const char *note;
    } cases[] = {
        {"x", true, 0, 0, comma, "Not a number: enter a number like 2,5"},
        {"2,5", true, 0, 0, point, "Not a number: enter a number like 2.5"},
        {"x", false, 0, 100, comma, "Not a number: enter a number from 0 to 100, like 50,5"},
        {"x", false, 10, 11, point, "Not a number: enter a number from 10 to 11, like 10.5"},
        {"x", false, -0.5, 2.5, comma, "Not a number: enter a number from -0,5 to 2,5, like 1,5"},
        {"x", false, 3, 3, point, "Not a number: enter a number from 3 to 3, like 3"},
        {"150", false, 0, 100, comma, "Out of range: enter a number from 0 to 100"},
        {"2.5", true, 0, 0, comma, ""},
        {"2,5", false, 0, 10, comma, ""},
    };
    // An empty note means the entry is taken. "2.5" is a number even in a comma locale, because
    // the point is always read. "2,5" fits 0 to 10 where the comma is the user's.
    for (const auto &c : cases) {
        EXPECT_EQ(EntryRefusal(QString::fromLatin1(c.text), c.numeric, c.min, c.max, c.separators),
                  QString::fromLatin1(c.note))
            << c.text << " " << c.min << ".." << c.max;
    }
}

} // namespace
} // namespace app::controls
