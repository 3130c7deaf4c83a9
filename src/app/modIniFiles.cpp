/*
 * Reads and writes single profile keys by path, and can pick one comma-separated field out of a
 * value.
 */
#include "app/modIniFiles.h"

#include "platform/IniFile.h"

namespace modIniFiles {

namespace {
constexpr qsizetype MaxValueLength = 2047;  // what a 2048-character buffer holds
}

bool ProfileSaveItem(const QString& Section, const QString& Key, const QString& Value, const QString& FilePath) {
    return WriteProfileString(Section, Key, Value, FilePath);
}

QString ProfileGetItem(const QString& Section, const QString& Key, const QString& Default,
                       const QString& FilePath, int32_t FieldNumber) {
    QString value = ReadProfileString(Section, Key, Default, FilePath).left(MaxValueLength);
    if (FieldNumber == 0) return value;
    // Each round drops one leading field: for "a,b,c" and FieldNumber 3, two rounds leave "c".
    for (int32_t round = 1; round < FieldNumber; ++round) {
        const qsizetype comma = value.indexOf(u',');
        if (comma < 0) return {};
        value.remove(0, comma + 1);
    }
    // In the last field no comma is found, and left(-1) returns the whole remainder.
    return value.left(value.indexOf(u','));
}

}  // namespace modIniFiles
