/*
 * Turns a device configuration profile into an ordered, fully checked list of writes for a
 * calibration restore, a factory restore or both. Every key read goes through ReadKey, which
 * returns "*" for an absent key and then ticks the caller's progress callback. PlanRestore takes
 * the calibration steps (the zero stage chosen by HoldsZeroGain), appends the factory steps, reads
 * each key, skips absent ones, and refuses the whole plan at the first value that fails to parse
 * or is out of range. The step lists are built once as function-local statics and returned by
 * reference.
 */
#include "app/pages/hcffile.h"

#include <cmath>
#include <limits>

#include <QRegularExpression>

#include "app/common/inifilemodule.h"
#include "platform/vb/cstr.h"
#include "platform/vb/val.h"

namespace app::pages::hcf {

namespace {

// The text ReadKey returns for an absent key; a stored value of exactly "*" is treated the same
// way.
const QString Missing = QStringLiteral("*");

// One step per key, all in one section, in the order given, which is the writing order.
std::vector<RestoreStep> steps(const QString &section, std::initializer_list<const char *> keys)
{
    std::vector<RestoreStep> list;
    for (const char *key : keys)
        list.push_back({section, QString::fromLatin1(key)});
    return list;
}

} // namespace

QString NumberText(float value)
{
    // Fixed separators, so the text does not depend on the user's locale.
    platform::vb::NumberSeparators separators;
    separators.decimal = QLatin1Char('.');
    separators.thousands = QLatin1Char(',');
    return platform::vb::CStr(value, separators);
}

std::optional<float> ParseNumber(const QString &text)
{
    // Optional sign, then digits with an optional fraction or a fraction alone, then an optional
    // exponent: after the comma swap, "1,5" matches, while "1.2.3", "1e", "-" and "" do not.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    QString plain = text.trimmed();
    // A comma is read as the decimal point, so "1,000" parses as 1.0, not as a thousand.
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    if (!number.match(plain).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = plain.toDouble(&ok);
    // Rejects NaN and infinity, and any value a float cannot hold: "1e39" is above about 3.4e38
    // and gives nothing rather than an infinite single.
    if (!ok || !std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(value);
}

double LeadingNumber(const QString &text)
{
    QString plain = text;
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    return platform::vb::Val(plain);
}

bool IsUnitKey(const QString &key)
{
    return key == QLatin1String("UNTE") || key == QLatin1String("UNTD") ||
           key == QLatin1String("UNTZ");
}

const std::vector<RestoreStep> &CalibrationSteps(bool withZeroGain)
{
    // Order: calibration gain, offset and unit, then the calibration-date marker, then the display
    // keys, then the zero keys given.
    const auto build = [](std::initializer_list<const char *> zeroKeys) {
        std::vector<RestoreStep> all =
            steps(QStringLiteral("Calibration"), {"EGAI", "EOFS", "UNTE"});
        // The module's calibration date becomes the time of the restore.
        all.push_back({{}, {}, true});
        for (const RestoreStep &s : steps(QStringLiteral("Display"), {"DGAI", "DOFS", "UNTD"}))
            all.push_back(s);
        for (const RestoreStep &s : steps(QStringLiteral("Zero"), zeroKeys))
            all.push_back(s);
        return all;
    };
    // The module takes a zero through the display gain and offset that were in force when it
    // was set (ZGAI, ZOFS): they go first, so that the new zero is never applied with the old
    // gain.
    static const std::vector<RestoreStep> whole = build({"ZGAI", "ZOFS", "UNTZ", "ZERO"});
    // Without the zero's gain and offset, only ZERO and then UNTZ are written.
    static const std::vector<RestoreStep> zeroAlone = build({"ZERO", "UNTZ"});
    // Both lists are built on the first call and live for the rest of the program, so the
    // reference stays valid.
    return withZeroGain ? whole : zeroAlone;
}

bool HoldsZeroGain(const platform::win::ParsedProfile &file)
{
    const QString zero = QStringLiteral("Zero");
    const auto holds = [&](const char *key) {
        return ReadKey(file, zero, QString::fromLatin1(key)) != Missing;
    };
    // ZERO plus at least one of the two: ZERO with only ZOFS gives true; ZGAI without ZERO gives
    // false.
    return holds("ZERO") && (holds("ZGAI") || holds("ZOFS"));
}

const std::vector<RestoreStep> &FactorySteps()
{
    static const std::vector<RestoreStep> list = steps(QStringLiteral("Factory"), {"FMVG", "FMVO"});
    return list;
}

QString ReadKey(const platform::win::ParsedProfile &file, const QString &section,
                const QString &key, const ReadStep &step)
{
    const QString text = app::common::ReadIniValue(file, section, key, Missing);
    // The callback runs after each read, whether or not the key exists, so progress moves once per
    // key.
    if (step)
        step();
    return text;
}

bool IsConfigurationFile(const platform::win::ParsedProfile &file, float model,
                         const ReadStep &step)
{
    const QString type = ReadKey(file, QStringLiteral("Data"), QStringLiteral("Type"), step);
    const QString fileModel =
        ReadKey(file, QStringLiteral("Factory"), QStringLiteral("MODL"), step);
    // Both reads run first (two progress ticks). The type comparison is exact and case-sensitive,
    // and the model's leading number is narrowed to a float before ==, e.g. "5.1 rev" gives 5.1f.
    return type == FileTypeWord && static_cast<float>(LeadingNumber(fileModel)) == model;
}

RestorePlan PlanRestore(const platform::win::ParsedProfile &file, bool calibration, bool factory,
                        const ReadStep &step)
{
    RestorePlan plan;
    std::vector<RestoreStep> wanted;
    if (calibration)
        wanted = CalibrationSteps(HoldsZeroGain(file));
    if (factory)
        wanted.insert(wanted.end(), FactorySteps().begin(), FactorySteps().end());
    for (const RestoreStep &s : wanted) {
        if (s.calibrationDate) {
            // The date marker has no key, so nothing is read and no progress tick happens; it goes
            // in with empty text and 0.
            plan.writes.push_back({s, {}, 0.0f});
            continue;
        }
        const QString text = ReadKey(file, s.section, s.key, step);
        // An absent key is left out; it does not refuse the file.
        if (text == Missing)
            continue;
        const std::optional<float> value = ParseNumber(text);
        // Unit IDs must be whole numbers from 0 to 255: "12" and "1e2" pass, while "12.5", "-1"
        // and "256" refuse.
        const bool valid = value && (!IsUnitKey(s.key) || (*value >= 0.0f && *value <= 255.0f &&
                                                           *value == std::floor(*value)));
        if (!valid) {
            // A refused plan holds no writes; refused() is true because each key name is
            // non-empty.
            plan.writes.clear();
            plan.badKey = s.key;
            plan.badText = text;
            return plan;
        }
        plan.writes.push_back({s, text, *value});
    }
    return plan;
}

} // namespace app::pages::hcf
