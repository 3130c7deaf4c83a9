/*
 * Asks for the loaded library's version and path first, because the version information of the
 * file is then read through that path.
 */
#include "mainwindow/LibraryVersionReader.h"

#include "app/CFileVersionInfo.h"
#include "app/GetDLLVer.h"

#include <QFile>

Dorur::LibraryVersion ReadLibraryVersion(const std::string& libraryName)
{
    Dorur::LibraryVersion v;
    QString path;
    v.loaded = GetDLLVer::GetDLLVersion(QFile::decodeName(libraryName.c_str()), path, v.major,
                                        v.minor, v.revision, v.build);
    // Without a loaded library only the fields filled so far are returned.
    if (!v.loaded) return v;
    CFileVersionInfo info;
    info.FullPathName(path);
    v.fullPath = QFile::encodeName(info.FullPathName()).toStdString();
    v.available = info.Available();
    v.fileVersion = info.FileVersion().toStdString();
    return v;
}
