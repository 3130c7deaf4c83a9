#include "receiver/LMSFilterSettings.h"

#include "dsp/clsLMSFilter_S.h"
#include "platform/SettingsStore.h"

#include <QLocale>
#include <cmath>

namespace {

QString Text(int32_t value)
{
    return QString::number(value);
}

QString Text(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString Text(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

int32_t Read(const QString& text, int32_t current)
{
    bool ok = false;
    const int32_t value = text.trimmed().toInt(&ok);
    return ok ? value : current;
}

double Read(const QString& text, double current)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : current;
}

bool Read(const QString& text, bool current)
{
    const QString t = text.trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    const double number = t.toDouble(&ok);
    return ok ? number != 0 : current;
}

// Reads one key with the current value as the default, converted back to the value's type.
template <typename T>
T Restore(const QString& section, const char* key, T current)
{
    return Read(GetSetting(section, QLatin1String(key), Text(current)), current);
}

}  // namespace

void SaveSettings(const clsLMSFilter_S& filter)
{
    const QString section = QString::fromStdString(filter.Name);
    const auto save = [&](const QString& key, const QString& value) { SaveSetting(section, key, value); };
    const auto& presets = filter.Strengths();
    for (size_t i = 0; i < presets.size(); ++i) {
        const LMSStrength& p = presets[i];
        const QString index = QStringLiteral("(%1)").arg(i);
        save(QStringLiteral("FilterTaps") + index, Text(p.FilterTaps));
        save(QStringLiteral("DelayLineLen") + index, Text(p.DelayLineLen));
        save(QStringLiteral("Mu") + index, Text(p.Mu));
        save(QStringLiteral("LeakageFactor") + index, Text(p.LeakageFactor));
        save(QStringLiteral("NormaliseGain") + index, Text(p.NormaliseGain));
        save(QStringLiteral("Algorithm") + index, Text(p.Algorithm));
    }
    save(QStringLiteral("FilterTaps"), Text(filter.FilterTaps()));
    save(QStringLiteral("DelayLineLen"), Text(filter.DelayLineLen()));
    save(QStringLiteral("Mu"), Text(filter.Mu()));
    save(QStringLiteral("LeakageFactor"), Text(filter.LeakageFactor()));
    save(QStringLiteral("NormaliseGain"), Text(filter.NormaliseGain()));
    save(QStringLiteral("Algorithm"), Text(filter.Algorithm()));
    save(QStringLiteral("FilterMode"), Text(filter.FilterMode()));
    save(QStringLiteral("Active"), Text(filter.Active()));
}

void RestoreSettings(clsLMSFilter_S& filter)
{
    const QString section = QString::fromStdString(filter.Name);
    filter.FilterTaps(Restore(section, "FilterTaps", filter.FilterTaps()));
    filter.DelayLineLen(Restore(section, "DelayLineLen", filter.DelayLineLen()));
    filter.Mu(Restore(section, "Mu", filter.Mu()));
    filter.LeakageFactor(Restore(section, "LeakageFactor", filter.LeakageFactor()));
    filter.NormaliseGain(Restore(section, "NormaliseGain", filter.NormaliseGain()));
    filter.Algorithm(Restore(section, "Algorithm", filter.Algorithm()));
    filter.FilterMode(Restore(section, "FilterMode", filter.FilterMode()));
    filter.Active(Restore(section, "Active", filter.Active()));
}
