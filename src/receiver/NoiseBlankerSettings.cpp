#include "receiver/NoiseBlankerSettings.h"

#include "dsp/clsNoiseBlanker.h"
#include "platform/SettingsStore.h"

#include <charconv>

namespace {

QString BoolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// The shortest text that reads back as the same Single.
QString SingleText(float value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return QString::fromLatin1(text, static_cast<qsizetype>(result.ptr - text));
}

bool ReadBool(const QString& section, const char* key, bool current)
{
    const QString text = GetSetting(section, key, BoolText(current)).trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok ? number != 0.0 : current;
}

float ReadSingle(const QString& section, const char* key, float current)
{
    bool ok = false;
    const float value = GetSetting(section, key, SingleText(current)).trimmed().toFloat(&ok);
    return ok ? value : current;
}

int32_t ReadLong(const QString& section, const char* key, int32_t current)
{
    bool ok = false;
    const int32_t value = GetSetting(section, key, QString::number(current)).trimmed().toInt(&ok);
    return ok ? value : current;
}

}  // namespace

void SaveSettings(const clsNoiseBlanker& blanker)
{
    const QString section = QString::fromStdString(blanker.Name);
    SaveSetting(section, "Active", BoolText(blanker.Active()));
    SaveSetting(section, "Threshold", SingleText(blanker.Threshold()));
    SaveSetting(section, "BlankerAlgorithm", QString::number(blanker.BlankerAlgorithm()));
    SaveSetting(section, "IQMode", BoolText(blanker.IQMode()));
    SaveSetting(section, "BlankingOpt", QString::number(blanker.BlankingOpt()));
}

void RestoreSettings(clsNoiseBlanker& blanker)
{
    const QString section = QString::fromStdString(blanker.Name);
    blanker.Active(ReadBool(section, "Active", blanker.Active()));
    blanker.Threshold(ReadSingle(section, "Threshold", blanker.Threshold()));
    blanker.BlankerAlgorithm(ReadLong(section, "BlankerAlgorithm", blanker.BlankerAlgorithm()));
    blanker.IQMode(ReadBool(section, "IQMode", blanker.IQMode()));
    blanker.BlankingOpt(ReadLong(section, "BlankingOpt", blanker.BlankingOpt()));
}
