// Any bytes as a colour-theme file: read, then saved over (refused when unreadable), then read
// again; a theme that loaded must read back the colours it was saved with.

#include "config/ColourTheme.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // In memory where there is a memory file system: a save syncs the file to disk.
    static QTemporaryDir folder(QDir(QDir("/dev/shm").exists() ? "/dev/shm" : QDir::tempPath()).filePath("theme-XXXXXX"));
    const QString path = folder.filePath(QStringLiteral("Fuzz.thm"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();

    const ColourTheme::Loaded loaded = ColourTheme::Read(path);
    ColourTheme::Colours colours{};
    for (size_t i = 0; i < colours.size(); ++i) colours[i] = loaded.colours[i].value_or(int32_t(i));
    if (!ColourTheme::Write(path, colours).isEmpty()) return 0;
    const ColourTheme::Loaded again = ColourTheme::Read(path);
    for (size_t i = 0; i < colours.size(); ++i) {
        if (again.colours[i] != colours[i]) std::abort();
    }
    return 0;
}
