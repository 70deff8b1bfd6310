// A field reads a number after the user's decimal separator is replaced by the point: under a
// comma the point and the comma read alike, under the point a comma is never a number, a
// number read is finite and is what Val reads, and a field refuses exactly what it cannot read.

#include <cmath>
#include <cstdint>

#include <QString>

#include "app/controls/fieldrules.h"
#include "fuzz/fuzzcheck.h"
#include "platform/vb/val.h"

namespace {

using app::controls::AcceptsEntry;
using app::controls::EntryRefusal;
using app::controls::ParseCaptionNumber;

bool sameNumber(double a, double b)
{
    return a == b && std::signbit(a) == std::signbit(b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QChar comma = QLatin1Char(',');
    const QChar point = QLatin1Char('.');

    double withComma = 0.0;
    const bool commaReads = ParseCaptionNumber(text, comma, withComma);
    QString swapped = text;
    for (QChar &c : swapped) {
        if (c == comma)
            c = point;
        else if (c == point)
            c = comma;
    }
    double swappedValue = 0.0;
    fuzzing::check(ParseCaptionNumber(swapped, comma, swappedValue) == commaReads,
                   "under a comma the point and the comma read alike");
    if (commaReads) {
        fuzzing::check(std::isfinite(withComma), "a number read is finite");
        fuzzing::check(sameNumber(withComma, swappedValue), "both separators give the number");
        QString plain = text.trimmed();
        plain.replace(comma, point);
        fuzzing::check(sameNumber(withComma, platform::vb::Val(plain)), "Val reads the number");
    }

    double withPoint = 0.0;
    const bool pointReads = ParseCaptionNumber(text, point, withPoint);
    fuzzing::check(!(pointReads && text.contains(comma)), "under the point a comma is no number");
    if (pointReads)
        fuzzing::check(commaReads && sameNumber(withPoint, withComma),
                       "what the point reads, the comma reads the same");

    const platform::vb::NumberSeparators separators{comma, point};
    fuzzing::check(AcceptsEntry(text, true, 0, 0, comma) == commaReads,
                   "a numeric field takes what it reads");
    fuzzing::check(EntryRefusal(text, true, -10, 10, separators).isEmpty() ==
                       (commaReads && withComma >= -10 && withComma <= 10),
                   "a refusal is given exactly when the field refuses");
    return 0;
}
