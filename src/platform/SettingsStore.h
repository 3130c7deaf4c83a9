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

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue = {});
void SaveSetting(const QString& section, const QString& key, const QString& value);

// Typed settings: Booleans are "True"/"False", numbers are in the C locale. A text that is no
// value of the type (also "nan" and "inf") reads as the default. Numbers read as Booleans are true when non-zero;
// "True" and "False" read as numbers are -1 and 0.
bool GetSettingBool(const QString& section, const QString& key, bool defaultValue);
int32_t GetSettingLong(const QString& section, const QString& key, int32_t defaultValue);
float GetSettingSingle(const QString& section, const QString& key, float defaultValue);
double GetSettingDouble(const QString& section, const QString& key, double defaultValue);
void SaveSettingBool(const QString& section, const QString& key, bool value);
void SaveSettingLong(const QString& section, const QString& key, int32_t value);
void SaveSettingSingle(const QString& section, const QString& key, float value);
void SaveSettingDouble(const QString& section, const QString& key, double value);

// Writes pending changes to the file now.
void FlushSettings();

// The settings file, from XDG_CONFIG_HOME as it was at first use.
QString SettingsFilePath();
// The folder the settings file goes in, from XDG_CONFIG_HOME as it is now; the file is not read.
QString SettingsFolder();

// Forgets the store without writing it, so that the next use reads XDG_CONFIG_HOME and the file
// again.
void ResetSettingsForTest();
