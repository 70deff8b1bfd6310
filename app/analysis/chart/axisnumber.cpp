/*
 * Formats an axis number to four significant digits, in plain fixed-point digits for magnitudes
 * from 0.001 up to 10,000,000 and in e-notation otherwise, then swaps the point for the program's
 * decimal separator.
 */
#include "app/analysis/chart/axisnumber.h"

#include <algorithm>
#include <cmath>

namespace app::analysis::chart {

namespace {

constexpr int SignificantDigits = 4;
constexpr double PlainFrom = 0.001;
constexpr double PlainBelow = 1.0e7;

// Fixed-point digits for the significant places, without the zeros that end the decimals.
QString plainDigits(double value)
{
    const int exponent = static_cast<int>(std::floor(std::log10(std::abs(value))));
    // The decimals keep four significant places: 46250 has exponent 4, so 0 decimals; 0.0125 has
    // exponent -2, so 5 decimals, giving "0.01250", trimmed to "0.0125"; 3.0 gives "3.000",
    // trimmed to "3".
    const int decimals = std::max(0, SignificantDigits - 1 - exponent);
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

} // namespace

QString AxisNumber(double value, const platform::vb::NumberSeparators &separators)
{
    if (std::abs(value) < 1e-12)
        return QStringLiteral("0");
    const double magnitude = std::abs(value);
    QString text = magnitude >= PlainFrom && magnitude < PlainBelow
                       ? plainDigits(value)
                       : QString::number(value, 'g', SignificantDigits);
    text.replace(QLatin1Char('.'), separators.decimal);
    return text;
}

} // namespace app::analysis::chart
