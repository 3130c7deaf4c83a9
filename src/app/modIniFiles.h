#pragma once
// One key of a profile (INI) file read or written by path, for band plans, colour themes and the
// decoder's settings file.

#include <QString>
#include <cstdint>

namespace modIniFiles {

// Writes key = value into the section, creating the file, section or key as needed. False when
// the file could not be written (an unreadable file is never replaced).
bool ProfileSaveItem(const QString& Section, const QString& Key, const QString& Value, const QString& FilePath);

// The key's value (or Default when the key or the file is missing), cut to 2047 characters.
// FieldNumber 0 gives the whole value, n >= 1 its n-th comma-separated field (untrimmed, empty
// when there are fewer fields).
QString ProfileGetItem(const QString& Section, const QString& Key, const QString& Default,
                       const QString& FilePath, int32_t FieldNumber);

}  // namespace modIniFiles
