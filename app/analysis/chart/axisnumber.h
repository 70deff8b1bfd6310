#ifndef APP_ANALYSIS_CHART_AXISNUMBER_H
#define APP_ANALYSIS_CHART_AXISNUMBER_H

#include <QString>

#include "platform/vb/format.h"

namespace app::analysis::chart {

// A number of the chart's axes: four significant digits with the given decimal separator and no
// thousands grouping, trailing zeros dropped. Magnitudes from 0.001 up to 10,000,000, which
// the signal pages show, are written in plain digits (every integer digit kept: 46250, not
// 4.625e+04); smaller and larger ones in e-notation. A value within 1e-12 of zero, which the
// arithmetic of a division leaves, is 0.
QString AxisNumber(double value, const platform::vb::NumberSeparators &separators);

} // namespace app::analysis::chart

#endif
