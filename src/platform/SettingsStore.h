#pragma once
// The per-user application settings: application "RovuvOZI", sections and keys compared without
// regard to case (kept with the spelling first written), text values. Reads take the current
// value as the default. Kept in $XDG_CONFIG_HOME/RovuvOZI/RovuvOZI.ini (~/.config when unset).
//
// Writes are kept in memory and reach the file atomically once the event loop is idle, and at
// FlushSettings(), which the program calls before it ends. A file that cannot be read is renamed
// to RovuvOZI.ini.bad (.bad.1, .bad.2, ... when earlier ones are there), reported once, and the
// program goes on with its defaults. A settings file that is a symbolic link stays one; a link to
// a file not there yet reads as a missing file, and the first save makes the file (and its
// folder) where the link points. At first
// use, temporary files left by saves of processes that no longer run are removed.

#include <QString>
#include <cstdint>
#include <functional>
#include <span>

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue = {});
void SaveSetting(const QString& section, const QString& key, const QString& value);

// Typed settings: Booleans are "True"/"False", numbers are in the C locale. A text that is no
// value of the type (also an empty one, "nan" and "inf") reads as the default, reported. Numbers
// read as Booleans are true when non-zero; "True" and "False" read as numbers are -1 and 0.
bool GetSettingBool(const QString& section, const QString& key, bool defaultValue);
int32_t GetSettingLong(const QString& section, const QString& key, int32_t defaultValue);
float GetSettingSingle(const QString& section, const QString& key, float defaultValue);
double GetSettingDouble(const QString& section, const QString& key, double defaultValue);
void SaveSettingBool(const QString& section, const QString& key, bool value);
void SaveSettingLong(const QString& section, const QString& key, int32_t value);
void SaveSettingSingle(const QString& section, const QString& key, float value);
void SaveSettingDouble(const QString& section, const QString& key, double value);

// A number read from the store and used as an index, a limit or a divisor: `stored` when it lies
// in low..high, otherwise `fallback` (the model table's or the key's default), reported.
int32_t SettingWithin(const QString& section, const QString& key, int32_t stored, int32_t fallback, int32_t low,
                      int32_t high);
float SettingWithin(const QString& section, const QString& key, float stored, float fallback, float low, float high);
double SettingWithin(const QString& section, const QString& key, double stored, double fallback, double low,
                     double high);
// The key read as a value of the type held to low..high: `fallback` when missing, and, reported,
// when it is no number or lies outside the range (a number beyond the type too).
int32_t GetSettingLongWithin(const QString& section, const QString& key, int32_t fallback, int32_t low, int32_t high);
float GetSettingSingleWithin(const QString& section, const QString& key, float fallback, float low, float high);
double GetSettingDoubleWithin(const QString& section, const QString& key, double fallback, double low, double high);
// A number used as a code: `stored` when it is one of `allowed`, otherwise `fallback`, reported.
// GetSettingLongAmong reads the key so (`fallback` when missing), a text that is no number or a
// number beyond the type told against the list too.
int32_t GetSettingLongAmong(const QString& section, const QString& key, int32_t fallback,
                            std::span<const int32_t> allowed);
int32_t SettingAmong(const QString& section, const QString& key, int32_t stored, int32_t fallback,
                     std::span<const int32_t> allowed);

// A hand-edited value the program does not use is reported in one line that names the section,
// the key, the stored text, why, and the value used instead:
//     Settings: [RXModel.Soft Rock 40-7.055MHz] OscMultiplier=0 is below the range 1..8, 4 used
// A line is reported once for each reading of the file. The program sends these lines to its
// trace log; until a receiver of them is set they go nowhere. The value used replaces the stored
// text in the file, so that the file holds what the program used and the next start reads it
// without a word.
void SetSettingsReport(std::function<void(const QString& line)> report);
void ReportSettingNotUsed(const QString& section, const QString& key, const QString& stored, const QString& why,
                          const QString& used);

// A key this receiver does not read, taking its value from elsewhere (`from`, as the line says
// it): a stored text other than the value used is told once in the form above ("is not read
// here: it follows <from>"), and stays in the file as written.
void ReportSettingTaken(const QString& section, const QString& key, const QString& from, const QString& used);

// A key read and then given way to another that holds the same setting (the block kept at the
// close holds copies of a few sections' keys), `winner` as the line names it ("[section] key"):
// a stored value other than the one in force is told in the form above ("gives way to
// <winner>") and replaced by it, unless the key was told already (then the close writes it).
void ReportSettingOverridden(const QString& section, const QString& key, const QString& winner, bool used);
void ReportSettingOverridden(const QString& section, const QString& key, const QString& winner, int32_t used);
void ReportSettingOverridden(const QString& section, const QString& key, const QString& winner, float used);
void ReportSettingOverridden(const QString& section, const QString& key, const QString& winner, double used);

// A key written for information and never read: a hand-edited text in its place has no effect,
// which is told as above ("is a fixed value, not read", or `why`) before the value is written
// over it.
void SaveFixedSetting(const QString& section, const QString& key, const QString& value, const QString& why = {});

// Writes pending changes to the file now.
void FlushSettings();

// The settings file, from XDG_CONFIG_HOME as it was at first use.
QString SettingsFilePath();
// The folder the settings file goes in, and the file, from XDG_CONFIG_HOME as it is now; the file
// is not read.
QString SettingsFolder();
QString SettingsFileLocation();

// Forgets the store without writing it, so that the next use reads XDG_CONFIG_HOME and the file
// again.
void ResetSettingsForTest();
