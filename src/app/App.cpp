/*
 * Answers the program's own facts from Qt and build-time version macros; the folder override is
 * the only state.
 */
#include "app/App.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace App {

namespace {
QString programFolder;
}

QString Title() { return QStringLiteral("RovuvOZI"); }

QString Path() {
    // Setting an empty folder brings back the executable's own.
    return programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
}

void Path(const QString& folder) { programFolder = folder; }

QString EXEName() { return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(); }

int Major() { return ROVUVOZI_VERSION_MAJOR; }
int Minor() { return ROVUVOZI_VERSION_MINOR; }
int Revision() { return ROVUVOZI_VERSION_PATCH; }

}  // namespace App
