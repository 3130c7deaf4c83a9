#pragma once
// The per-user application settings: application "RovuvOZI", sections and keys compared without
// regard to case (kept with the spelling first written), text values. Reads take the current
// value as the default. Kept in $XDG_CONFIG_HOME/RovuvOZI/RovuvOZI.ini.

#include <QString>

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue = {});
void SaveSetting(const QString& section, const QString& key, const QString& value);
