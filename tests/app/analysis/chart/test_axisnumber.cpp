/*
 * Checks the text AxisNumber makes for a value with invariant separators and with a comma as the
 * decimal separator. Values come out with four significant digits and no trailing zeros, and whole
 * parts keep every digit (1234567.8 gives 1234568). Values too small to matter show as 0, and
 * e-notation appears only in the table's rows at 2e-5 and 1.5e7.
 */
#include "app/analysis/chart/axisnumber.h"

#include <gtest/gtest.h>

namespace app::analysis::chart {
namespace {

TEST(AxisNumber, FourSignificantDigitsInPlainDigitsForWhatThePagesShow)
{
    const platform::vb::NumberSeparators point = platform::vb::NumberSeparators::invariant();
    // The first character is the decimal separator, as 55.654321 giving 55,65 shows, and no row
    // groups digits with the second.
    const platform::vb::NumberSeparators comma{QLatin1Char(','), QLatin1Char('.')};
    // 9.99996 rounds to 10.00 at four significant digits, and the dropped zeros leave "10".
    // 50875.4 keeps all five whole digits rather than becoming 5.088e+04.
    const struct
    {
        double value;
        const char *withPoint;
        const char *withComma;
    } cases[] = {
        {0.0, "0", "0"},
        {1e-13, "0", "0"},
        {-2.7755575615628914e-17, "0", "0"},
        {55.654321, "55.65", "55,65"},
        {-4625.0, "-4625", "-4625"},
        {46250.0, "46250", "46250"},
        {50875.4, "50875", "50875"},
        {1234567.8, "1234568", "1234568"},
        {9999999.0, "9999999", "9999999"},
        {2.5, "2.5", "2,5"},
        {9.99996, "10", "10"},
        {0.001, "0.001", "0,001"},
        {-0.012345, "-0.01235", "-0,01235"},
        {0.0005, "0.0005", "0,0005"},
        {2e-5, "2e-05", "2e-05"},
        {1.5e7, "1.5e+07", "1,5e+07"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(AxisNumber(c.value, point), QString::fromLatin1(c.withPoint)) << c.value;
        EXPECT_EQ(AxisNumber(c.value, comma), QString::fromLatin1(c.withComma)) << c.value;
    }
}

} // namespace
} // namespace app::analysis::chart
