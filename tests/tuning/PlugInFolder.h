#pragma once
// A program folder of the test's own, into which the test plug-in is copied under the names a
// test needs. The plug-in appends its calls to a record file there; Calls() reads them back.

#include "app/App.h"

#include <dlfcn.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

class PlugInFolder {
public:
    PlugInFolder() : previousDirectory_(QDir::currentPath()) {
        App::Path(folder.path());
        qputenv(RecordVariable, QFile::encodeName(RecordFile()));
    }
    ~PlugInFolder() {
        qunsetenv(RecordVariable);
        qunsetenv(InitHWVariable);
        App::Path(QString());
        QDir::setCurrent(previousDirectory_);
    }
    PlugInFolder(const PlugInFolder&) = delete;
    PlugInFolder& operator=(const PlugInFolder&) = delete;

    // Copies the plug-in into the folder as `fileName`; returns its absolute path.
    QString Add(const QString& fileName) const {
        const QString built = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2) +
                              QStringLiteral("/" TEST_PLUGIN);
        const QString copy = folder.filePath(fileName);
        QFile::copy(built, copy);
        return copy;
    }
    // How the plug-in's InitHW answers: "full", "refuse" or "" (its own name).
    static void InitHWAnswer(const QByteArray& answer) { qputenv(InitHWVariable, answer); }
    // The plug-in's calls so far, one line each; emptied by ForgetCalls.
    QStringList Calls() const {
        QFile file(RecordFile());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    void ForgetCalls() const { QFile::remove(RecordFile()); }
    // Whether the process holds the library at `path`.
    static bool Loaded(const QString& path) {
        void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
        if (handle != nullptr) dlclose(handle);
        return handle != nullptr;
    }

    QTemporaryDir folder;

private:
    static constexpr const char* RecordVariable = "ROVUVOZI_TEST_PLUGIN_RECORD";
    static constexpr const char* InitHWVariable = "ROVUVOZI_TEST_PLUGIN_INITHW";
    QString RecordFile() const { return folder.filePath(QStringLiteral("calls.txt")); }

    QString previousDirectory_;
};
