#include "platform/SettingsStore.h"

#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/UserDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace {

const QString Title = QStringLiteral("RovuvOZI");

struct Store {
    bool loaded = false;
    QString path;
    IniFile file;
    bool writable = true;        // false when a damaged file could not be moved aside
    bool dirty = false;
    bool flushQueued = false;
    bool writeFailureReported = false;
};

Store& TheStore() {
    static Store store;
    return store;
}

QString ConfigFolder() {
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    return xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : xdg;
}

// Moves a damaged file aside under the first free name of <file>.bad, <file>.bad.1, <file>.bad.2,
// ..., so that an earlier one is never lost. Returns the name, or nothing when it could not move.
QString MoveAside(const QString& file) {
    for (int n = 0; n < 1000; ++n) {
        const QString aside = file + QStringLiteral(".bad") + (n == 0 ? QString() : u'.' + QString::number(n));
        const QFileInfo taken(aside);
        if (taken.exists() || taken.isSymLink()) continue;
        return QFile::rename(file, aside) ? aside : QString();
    }
    return {};
}

Store& LoadedStore() {
    Store& store = TheStore();
    if (store.loaded) return store;
    store.loaded = true;
    store.path = ConfigFolder() + QStringLiteral("/RovuvOZI/RovuvOZI.ini");
    RemoveStaleTemporaryFiles(store.path);
    if (store.file.Load(store.path) != IniFile::LoadResult::Unreadable) return store;
    // A linked file's target is moved, so that the link names the file saved from now on.
    const QString damaged = ReplacedFile(store.path);
    const QString aside = MoveAside(damaged);
    store.writable = !aside.isEmpty();
    Dialogs().MsgBox(
        store.writable
            ? QStringLiteral("The settings file %1 could not be read. It has been kept as %2, "
                             "and the default settings are used.").arg(damaged, aside)
            : QStringLiteral("The settings file %1 could not be read. The default settings are "
                             "used, and changes will not be saved.").arg(damaged),
        MsgBoxStyle::Exclamation, Title);
    return store;
}

std::optional<double> ReadNumber(const QString& section, const QString& key) {
    const std::optional<QString> text = LoadedStore().file.Value(section, key);
    return text ? SettingNumber(*text) : std::nullopt;
}

template <typename T>
QString ShortestText(T value) {
    char text[64];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    return QString::fromLatin1(text, r.ptr - text);
}

// A whole number below 10^15 in plain digits, as the system has always written a clock in Hz
// ("100000000", never "1e+08"); other values as the shortest text that reads back the same.
QString DoubleText(double value) {
    if (value != std::trunc(value) || std::fabs(value) >= 1e15) return ShortestText(value);
    return QString::number(value, 'f', 0);
}

}  // namespace

std::optional<double> SettingNumber(const QString& text) {
    const QString value = text.trimmed();
    if (value.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return -1.0;
    if (value.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return 0.0;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue) {
    return LoadedStore().file.Value(section, key).value_or(defaultValue);
}

void SaveSetting(const QString& section, const QString& key, const QString& value) {
    Store& store = LoadedStore();
    if (!store.file.SetValue(section, key, value)) return;
    store.dirty = true;
    if (store.flushQueued) return;
    if (QCoreApplication::instance() == nullptr) {
        FlushSettings();
        return;
    }
    store.flushQueued = true;
    QTimer::singleShot(0, QCoreApplication::instance(), &FlushSettings);
}

bool GetSettingBool(const QString& section, const QString& key, bool defaultValue) {
    const std::optional<double> n = ReadNumber(section, key);
    return n ? *n != 0 : defaultValue;
}

int32_t GetSettingLong(const QString& section, const QString& key, int32_t defaultValue) {
    const std::optional<double> n = ReadNumber(section, key);
    if (!n) return defaultValue;
    const double r = std::nearbyint(*n);
    const bool fits = r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max();
    return fits ? static_cast<int32_t>(r) : defaultValue;
}

float GetSettingSingle(const QString& section, const QString& key, float defaultValue) {
    const std::optional<double> n = ReadNumber(section, key);
    const bool fits = n && std::fabs(*n) <= std::numeric_limits<float>::max();
    return fits ? static_cast<float>(*n) : defaultValue;
}

double GetSettingDouble(const QString& section, const QString& key, double defaultValue) {
    return ReadNumber(section, key).value_or(defaultValue);
}

void SaveSettingBool(const QString& section, const QString& key, bool value) {
    SaveSetting(section, key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

void SaveSettingLong(const QString& section, const QString& key, int32_t value) {
    SaveSetting(section, key, QString::number(value));
}

void SaveSettingSingle(const QString& section, const QString& key, float value) {
    SaveSetting(section, key, ShortestText(value));
}

void SaveSettingDouble(const QString& section, const QString& key, double value) {
    SaveSetting(section, key, DoubleText(value));
}

void FlushSettings() {
    Store& store = TheStore();
    store.flushQueued = false;
    if (!store.dirty || !store.writable) return;
    QDir().mkpath(QFileInfo(store.path).absolutePath());
    const std::error_code error = store.file.Save(store.path);
    if (!error) {
        store.dirty = false;
    } else if (!store.writeFailureReported) {
        store.writeFailureReported = true;
        Dialogs().MsgBox(QStringLiteral("The settings could not be saved to %1: %2.")
                             .arg(store.path, QString::fromStdString(error.message())),
                         MsgBoxStyle::Exclamation, Title);
    }
}

QString SettingsFilePath() { return LoadedStore().path; }

void ResetSettingsForTest() { TheStore() = Store(); }
