#pragma once
// A temporary folder for theme files, with their bytes written and read back.

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class ThemeFolder {
protected:
    QString Path(const char* name) const { return folder.filePath(QLatin1String(name)); }
    QByteArray Read(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void Write(const QString& path, const QByteArray& content) const {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    QTemporaryDir folder;
};
