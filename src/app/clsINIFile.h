#pragma once
// An INI file read once into memory and then asked for keys without touching the file again.

#include "platform/IniFile.h"

#include <QString>

class clsINIFile {
public:
    // Reads the whole file, replacing what an earlier init left. Raises FileNotFoundError or
    // FileAccessError when the file cannot be read; the object is then empty.
    void init(const QString& IniFilename);

    QString LoadItem(const QString& Section, const QString& Key, const QString& DefaultValue) const;
    // The value of Key in Section, or DefaultValue.
    QString GetItem(const QString& Section, const QString& Key, const QString& DefaultValue) const;

private:
    IniFile file_;
};
