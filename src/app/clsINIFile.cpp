/*
 * Keeps one INI file in memory and answers key lookups from it, turning the loader's failure
 * results into exceptions.
 */
#include "app/clsINIFile.h"

#include "app/PumpMessages.h"
#include "platform/VBError.h"

void clsINIFile::init(const QString& IniFilename) {
    const IniFile::LoadResult result = file_.Load(IniFilename);
    if (result == IniFile::LoadResult::Missing) throw FileNotFoundError(IniFilename.toStdString());
    if (result == IniFile::LoadResult::Unreadable) throw FileAccessError(IniFilename.toStdString());
    // Large band plans take a moment; let the window keep up.
    PumpMessages();
}

QString clsINIFile::LoadItem(const QString& Section, const QString& Key, const QString& DefaultValue) const {
    return GetItem(Section, Key, DefaultValue);
}

QString clsINIFile::GetItem(const QString& Section, const QString& Key, const QString& DefaultValue) const {
    // The default stands in only when the lookup yields no value; an empty string it does yield is
    // returned as it is.
    return file_.Value(Section, Key).value_or(DefaultValue);
}
