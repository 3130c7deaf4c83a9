/*
 * Settings are text values in one INI-backed store that loads on first use and lives for the rest
 * of the process. A typed getter fetches the text, parses it and, where asked, holds it to a range
 * or a list. Text that fails goes to ReportSettingNotUsed, which tells one line and saves the
 * value used in its place, so a read can also cause a write. Changes collect in memory and
 * FlushSettings puts them in the file, normally from a timer. The store, its flags and the report
 * receiver are shared without a lock, so calls must stay on one thread.
 */
#include "platform/SettingsStore.h"

#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/UserDialogs.h"
#include "platform/ValueText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

const QString Title = QStringLiteral("RovuvOZI");

struct Store {
    bool loaded = false;
    QString path;
    IniFile file;
    bool writable = true;        // false when a damaged file could not be moved aside
    // Set by a change and cleared only by a successful save, so after a failure the next
    // FlushSettings tries again.
    bool dirty = false;
    bool flushQueued = false;
    // Stays set even when a later save succeeds: one failure message for the life of the store.
    bool writeFailureReported = false;
    QSet<QString> reported;      // a value read again is reported once
    QSet<QString> toldKeys;      // "section/key" in lower case, of every line reported
};

// Kept outside Store, so ResetSettingsForTest leaves the receiver installed.
std::function<void(const QString&)>& Report() {
    static std::function<void(const QString&)> report;
    return report;
}

// Gives the store without loading it. FlushSettings relies on this: before first use nothing is
// dirty, and it returns without touching a file.
Store& TheStore() {
    static Store store;
    return store;
}

// An empty XDG_CONFIG_HOME counts as unset, since both give an empty string here.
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
        // exists() follows links and is false for a dangling one, so isSymLink() is needed to see
        // that such a name is taken.
        if (taken.exists() || taken.isSymLink()) continue;
        // Only the first free name is tried. A failed rename gives an empty string, which
        // LoadedStore takes as "could not move".
        return QFile::rename(file, aside) ? aside : QString();
    }
    return {};
}

Store& LoadedStore() {
    Store& store = TheStore();
    if (store.loaded) return store;
    // Set before the work below, so that a setting asked for while the message is up gets this
    // store and does not start a second load.
    store.loaded = true;
    store.path = SettingsFileLocation();
    RemoveStaleTemporaryFiles(store.path);
    if (store.file.Load(store.path) != IniFile::LoadResult::Unreadable) return store;
    // A linked file's target is moved, so that the link names the file saved from now on.
    const QString damaged = ReplacedFile(store.path);
    const QString aside = MoveAside(damaged);
    // When the damaged file is still in place, FlushSettings must not write over it. Changes then
    // last only in memory.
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

// Keeps a missing key (nothing) apart from a stored empty text: the typed getters pass over the
// first in silence and report the second.
std::optional<QString> ReadValue(const QString& section, const QString& key) {
    return LoadedStore().file.Value(section, key);
}

}  // namespace

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue) {
    return LoadedStore().file.Value(section, key).value_or(defaultValue);
}

void SaveSetting(const QString& section, const QString& key, const QString& value) {
    Store& store = LoadedStore();
    // When SetValue returns false, the store is not marked dirty and no flush is queued.
    if (!store.file.SetValue(section, key, value)) return;
    store.dirty = true;
    if (store.flushQueued) return;
    // Without an application object there is no event loop to run the timer, so the change is
    // written at once.
    if (QCoreApplication::instance() == nullptr) {
        FlushSettings();
        return;
    }
    store.flushQueued = true;
    // Fires when control is back in the event loop, so a run of changes shares one write. With the
    // application as context the call is dropped if that object goes first; a pending change then
    // needs a direct FlushSettings.
    QTimer::singleShot(0, QCoreApplication::instance(), &FlushSettings);
}

namespace {

QString TextOf(bool value) { return BoolText(value); }
QString TextOf(int32_t value) { return LongText(value); }
QString TextOf(float value) { return SingleText(value); }
QString TextOf(double value) { return DoubleText(value); }

// Overloads cannot differ by return type alone, so the unnamed pointer picks the type. It is null
// and never read.
std::optional<bool> Parse(const QString& text, bool*) { return BoolFromText(text); }
std::optional<int32_t> Parse(const QString& text, int32_t*) { return LongFromText(text); }
std::optional<float> Parse(const QString& text, float*) { return SingleFromText(text); }
std::optional<double> Parse(const QString& text, double*) { return DoubleFromText(text); }

template <typename T>
std::optional<T> Parse(const QString& text) {
    return Parse(text, static_cast<T*>(nullptr));
}

QString PlainOf(int32_t value) { return LongText(value); }
QString PlainOf(float value) { return PlainNumberText(value); }
QString PlainOf(double value) { return PlainNumberText(value); }

// Why a value outside low..high is not used, in plain numbers.
template <typename T>
QString OutsideWhy(bool below, T low, T high) {
    return QStringLiteral("is %1 the range %2..%3")
        .arg(below ? QStringLiteral("below") : QStringLiteral("above"), PlainOf(low), PlainOf(high));
}

// Why a stored text is no value of the type: empty, no number, or a number beyond the type.
template <typename T>
QString NotAValueWhy(const QString& text) {
    // Meant for text that did not parse. For int32_t, "99999999999" is a number but does not fit,
    // so the answer is "is above the range -2147483648..2147483647".
    if (text.trimmed().isEmpty()) return QStringLiteral("is empty");
    const std::optional<double> number = NumberFromText(text);
    if (!number || std::is_same_v<T, bool>) return QStringLiteral("is no number");  // any number is a Boolean
    using Limits = std::numeric_limits<std::conditional_t<std::is_same_v<T, bool>, int32_t, T>>;
    // lowest(), not min(): for float and double min() is the smallest positive normal number, not
    // the most negative one.
    return OutsideWhy(*number < 0, Limits::lowest(), Limits::max());
}

// The stored text as a value of the type; the default, reported, for a text that is none.
template <typename T>
T Typed(const QString& section, const QString& key, T defaultValue) {
    const std::optional<QString> text = ReadValue(section, key);
    if (!text) return defaultValue;
    // The condition tests whether there is a value, not the value itself, so a stored False is
    // returned as false and not taken for a failure.
    if (const std::optional<T> value = Parse<T>(*text)) return *value;
    ReportSettingNotUsed(section, key, *text, NotAValueWhy<T>(*text), TextOf(defaultValue));
    return defaultValue;
}

// The key's text when it is the stored value, so that the line quotes the file; else the value.
template <typename T>
QString StoredText(const QString& section, const QString& key, T stored) {
    const std::optional<QString> text = ReadValue(section, key);
    // Text that does not parse compares unequal to any value. If the file says 12 but the caller
    // passes 5, the line shows 5.
    return text && Parse<T>(*text) == stored ? text->trimmed() : TextOf(stored);
}

// Both ends are included. The fallback is not checked, so it must itself lie in low..high: it is
// written to the file, and one outside would be reported again at the next start.
template <typename T>
T Within(const QString& section, const QString& key, T stored, T fallback, T low, T high) {
    if (stored >= low && stored <= high) return stored;
    // NaN fails both comparisons above and is the one value unequal to itself, so it gets its own
    // wording instead of "above".
    const QString why = stored != stored ? QStringLiteral("is no number") : OutsideWhy(stored < low, low, high);
    ReportSettingNotUsed(section, key, StoredText(section, key, stored), why, TextOf(fallback));
    return fallback;
}

// The key read as a value of the type held to low..high in one step, so that a number beyond the
// type is told against the key's own range.
template <typename T>
T TypedWithin(const QString& section, const QString& key, T fallback, T low, T high) {
    const std::optional<QString> text = ReadValue(section, key);
    if (!text) return fallback;
    const std::optional<double> number = NumberFromText(*text);
    if (!number) {
        ReportSettingNotUsed(section, key, *text, NotAValueWhy<T>(*text), TextOf(fallback));
        return fallback;
    }
    const std::optional<T> value = Parse<T>(*text);
    if (value && *value >= low && *value <= high) return *value;
    // A number beyond the type leaves `value` empty, and its sign then picks the side. With 1..8
    // and int32_t, "-99999999999" is told as below the range 1..8, not against the limits of
    // int32_t.
    ReportSettingNotUsed(section, key, *text, OutsideWhy(value ? *value < low : *number < 0, low, high),
                         TextOf(fallback));
    return fallback;
}

}  // namespace

bool GetSettingBool(const QString& section, const QString& key, bool defaultValue) {
    return Typed(section, key, defaultValue);
}

int32_t GetSettingLong(const QString& section, const QString& key, int32_t defaultValue) {
    return Typed(section, key, defaultValue);
}

float GetSettingSingle(const QString& section, const QString& key, float defaultValue) {
    return Typed(section, key, defaultValue);
}

double GetSettingDouble(const QString& section, const QString& key, double defaultValue) {
    return Typed(section, key, defaultValue);
}

int32_t SettingWithin(const QString& section, const QString& key, int32_t stored, int32_t fallback, int32_t low,
                      int32_t high) {
    return Within(section, key, stored, fallback, low, high);
}

float SettingWithin(const QString& section, const QString& key, float stored, float fallback, float low, float high) {
    return Within(section, key, stored, fallback, low, high);
}

double SettingWithin(const QString& section, const QString& key, double stored, double fallback, double low,
                     double high) {
    return Within(section, key, stored, fallback, low, high);
}

int32_t GetSettingLongWithin(const QString& section, const QString& key, int32_t fallback, int32_t low, int32_t high) {
    return TypedWithin(section, key, fallback, low, high);
}

float GetSettingSingleWithin(const QString& section, const QString& key, float fallback, float low, float high) {
    return TypedWithin(section, key, fallback, low, high);
}

double GetSettingDoubleWithin(const QString& section, const QString& key, double fallback, double low, double high) {
    return TypedWithin(section, key, fallback, low, high);
}

namespace {

// For 1, 2 and 4 this gives "is none of 1, 2, 4".
QString NoneOfWhy(std::span<const int32_t> allowed) {
    QStringList values;
    for (const int32_t value : allowed) values << TextOf(value);
    return QStringLiteral("is none of %1").arg(values.join(QStringLiteral(", ")));
}

}  // namespace

int32_t GetSettingLongAmong(const QString& section, const QString& key, int32_t fallback,
                            std::span<const int32_t> allowed) {
    const std::optional<QString> text = ReadValue(section, key);
    if (!text) return fallback;
    const std::optional<int32_t> value = Parse<int32_t>(*text);
    if (value && std::ranges::find(allowed, *value) != allowed.end()) return *value;
    // Any number, even one too large for int32_t, is told against the list. Other text is told as
    // empty or no number.
    const QString why = NumberFromText(*text) ? NoneOfWhy(allowed) : NotAValueWhy<int32_t>(*text);
    ReportSettingNotUsed(section, key, *text, why, TextOf(fallback));
    return fallback;
}

int32_t SettingAmong(const QString& section, const QString& key, int32_t stored, int32_t fallback,
                     std::span<const int32_t> allowed) {
    if (std::ranges::find(allowed, stored) != allowed.end()) return stored;
    // Quotes the number passed in, not the file's text as SettingWithin does when the two agree.
    ReportSettingNotUsed(section, key, TextOf(stored), NoneOfWhy(allowed), TextOf(fallback));
    return fallback;
}

// Install the receiver before settings are read. Without one the line is dropped, yet
// ReportSettingNotUsed still replaces the stored text, so a later read finds nothing to tell.
void SetSettingsReport(std::function<void(const QString& line)> report) { Report() = std::move(report); }

namespace {

void Tell(const QString& section, const QString& key, const QString& stored, const QString& why,
          const QString& used) {
    // One arg() call fills all places in a single pass, so a "%1" inside the stored text is left
    // as it is.
    const QString line = QStringLiteral("Settings: [%1] %2=%3 %4, %5 used").arg(section, key, stored, why, used);
    Store& store = TheStore();
    if (Report() && !store.reported.contains(line)) {
        // Noted before the receiver runs, so a receiver that reads the same setting does not set
        // off the same line again. The whole line is compared: another stored text for the key is
        // told anew.
        store.reported.insert(line);
        store.toldKeys.insert((section + u'/' + key).toLower());
        Report()(line);
    }
}

}  // namespace

void ReportSettingNotUsed(const QString& section, const QString& key, const QString& stored, const QString& why,
                          const QString& used) {
    Tell(section, key, stored, why, used);
    // Done whether or not the line was told, so a repeated or unheard report still corrects the
    // store.
    SaveSetting(section, key, used);
}

void ReportSettingTaken(const QString& section, const QString& key, const QString& from, const QString& used) {
    const std::optional<QString> stored = ReadValue(section, key);
    // Compares text, not numbers: "4.0" against "4" is told as different.
    if (!stored || stored->trimmed() == used) return;
    Tell(section, key, *stored, QStringLiteral("is not read here: it follows ") + from, used);
}

namespace {

template <typename T>
void TellOverridden(const QString& section, const QString& key, const QString& winner, T used) {
    const std::optional<QString> stored = ReadValue(section, key);
    // Compares parsed values, so another spelling of the value in force passes silently. Text that
    // does not parse counts as different.
    if (!stored || Parse<T>(*stored) == used) return;
    // A key told already (a value it may not hold) is told once: the close writes the value in force.
    if (TheStore().toldKeys.contains((section + u'/' + key).toLower())) return;
    ReportSettingNotUsed(section, key, stored->trimmed(), QStringLiteral("gives way to ") + winner, TextOf(used));
}

}  // namespace

void ReportSettingOverridden(const QString& section, const QString& key, const QString& winner, bool used) {
    TellOverridden(section, key, winner, used);
}
void ReportSettingOverridden(const QString& section, const QString& key, const QString& winner, int32_t used) {
    TellOverridden(section, key, winner, used);
}
void ReportSettingOverridden(const QString& section, const QString& key, const QString& winner, float used) {
    TellOverridden(section, key, winner, used);
}
void ReportSettingOverridden(const QString& section, const QString& key, const QString& winner, double used) {
    TellOverridden(section, key, winner, used);
}

void SaveFixedSetting(const QString& section, const QString& key, const QString& value, const QString& why) {
    const std::optional<QString> stored = ReadValue(section, key);
    // A missing key, or one that differs only in surrounding spaces, is written without a report.
    if (!stored || stored->trimmed() == value) {
        SaveSetting(section, key, value);
        return;
    }
    ReportSettingNotUsed(section, key, *stored, why.isEmpty() ? QStringLiteral("is a fixed value, not read") : why, value);
}

// The typed savers use the same text functions as TextOf, so a saved value and one put in by a
// report are spelled alike.
void SaveSettingBool(const QString& section, const QString& key, bool value) {
    SaveSetting(section, key, BoolText(value));
}

void SaveSettingLong(const QString& section, const QString& key, int32_t value) {
    SaveSetting(section, key, LongText(value));
}

void SaveSettingSingle(const QString& section, const QString& key, float value) {
    SaveSetting(section, key, SingleText(value));
}

void SaveSettingDouble(const QString& section, const QString& key, double value) {
    SaveSetting(section, key, DoubleText(value));
}

void FlushSettings() {
    Store& store = TheStore();
    // Cleared before the early return, so that the next change can queue a flush again. After a
    // direct call, the timer still pending finds nothing dirty and does no harm.
    store.flushQueued = false;
    if (!store.dirty || !store.writable) return;
    // The results of both mkpath calls are ignored; a folder that could not be made shows up as
    // the error from Save.
    QDir().mkpath(QFileInfo(store.path).absolutePath());
    // A link made before its file: the file, and its folder, are made where the link points.
    QDir().mkpath(QFileInfo(ReplacedFile(store.path)).absolutePath());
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

// Loads the store if need be, with the message for a damaged file, whereas SettingsFileLocation
// only builds the path.
QString SettingsFilePath() { return LoadedStore().path; }

QString SettingsFolder() { return ConfigFolder() + QStringLiteral("/RovuvOZI"); }

QString SettingsFileLocation() { return SettingsFolder() + QStringLiteral("/RovuvOZI.ini"); }

// Unsaved changes are dropped. A timer queued earlier still fires, but then acts on the new store.
void ResetSettingsForTest() { TheStore() = Store(); }
