#include "app/controls/fieldrules.h"

#include <cmath>

#include <QRegularExpression>

#include "platform/vb/cstr.h"
#include "platform/vb/val.h"

namespace app::controls {

int FilterFieldKey(const KeyRules &rules, const KeyContext &at, int keyAscii)
{
    const bool controlKey = keyAscii == 8 || keyAscii == 3 || keyAscii == 22;
    QString allowed = rules.allowed;
    allowed.replace(QLatin1Char('.'), rules.decimalSeparator);
    const QChar key(static_cast<char16_t>(keyAscii));
    const bool selected = at.selectionStart >= 0 && at.selectionLength > 0;

    if (!controlKey) {
        if (rules.maxLength > 0 && at.text.size() >= rules.maxLength && !selected)
            return 0;
        if (!allowed.isEmpty() && !allowed.contains(key))
            return 0;
    }
    // Where the character would go, and the text that would stay beside it.
    const int caret = selected ? at.selectionStart : at.caret;
    QString remaining = at.text;
    if (selected)
        remaining.remove(at.selectionStart, at.selectionLength);

    if (key == QLatin1Char('-') && rules.allowed.contains(QLatin1Char('-')) && caret != 0)
        return 0;
    if (!allowed.isEmpty() && allowed.contains(rules.decimalSeparator) &&
        key == rules.decimalSeparator && remaining.contains(rules.decimalSeparator))
        return 0;
    if (rules.upperCase)
        return key.toUpper().unicode();
    return keyAscii;
}

bool ParseCaptionNumber(const QString &text, QChar decimalSeparator, double &value)
{
    // Read as the field reads an edit: the user's separator stands for the point, so under a
    // comma locale "2,5" and "2.5" (which many keypads type) are the same number; under a point
    // locale a comma stays no number. Matching a const expression is safe from any thread.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    QString plain = text.trimmed();
    plain.replace(decimalSeparator, QLatin1Char('.'));
    if (!number.match(plain).hasMatch())
        return false;
    value = platform::vb::Val(plain);
    return std::isfinite(value);
}

QString SevenDigits(double value, const platform::vb::NumberSeparators &separators)
{
    QString result = platform::vb::FormatSevenSignificant(value, separators, u"0.#####0");
    if (result.endsWith(separators.decimal))
        result.chop(1);
    return result;
}

QString FormatCaptionNumber(const QString &text, const QString &format,
                            const platform::vb::NumberSeparators &separators)
{
    if (format.isEmpty())
        return text;
    double value = 0.0;
    if (!ParseCaptionNumber(text, separators.decimal, value))
        return text; // not a number: shown as it is
    if (format == QLatin1String("*"))
        return SevenDigits(value, separators);
    return platform::vb::Format(value, format, separators);
}

namespace {

// A number of the range that shows how a decimal is written: its middle, half a unit on where
// the middle is whole and the range has room.
double exampleInRange(double min, double max)
{
    double example = min / 2 + max / 2;
    if (example == std::floor(example) && example + 0.5 <= max)
        example += 0.5;
    return example;
}

} // namespace

bool AcceptsEntry(const QString &text, bool isNumeric, double min, double max,
                  QChar decimalSeparator)
{
    const bool ranged = min != 0.0 || max != 0.0;
    double value = 0.0;
    if ((isNumeric || ranged) && !ParseCaptionNumber(text, decimalSeparator, value))
        return false;
    return !ranged || (value >= min && value <= max);
}

QString EntryRefusal(const QString &text, bool isNumeric, double min, double max,
                     const platform::vb::NumberSeparators &separators)
{
    if (AcceptsEntry(text, isNumeric, min, max, separators.decimal))
        return QString();
    const bool ranged = min != 0.0 || max != 0.0;
    double value = 0.0;
    if (!ranged)
        return QStringLiteral("Not a number: enter a number like ") +
               platform::vb::CStr(2.5, separators);
    const QString range =
        QStringLiteral("enter a number from %1 to %2")
            .arg(platform::vb::CStr(min, separators), platform::vb::CStr(max, separators));
    if (ParseCaptionNumber(text, separators.decimal, value))
        return QStringLiteral("Out of range: ") + range;
    return QStringLiteral("Not a number: ") + range + QStringLiteral(", like ") +
           platform::vb::CStr(exampleInRange(min, max), separators);
}

} // namespace app::controls
