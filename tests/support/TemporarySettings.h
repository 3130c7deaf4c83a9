#pragma once
// Points the settings store at a fresh temporary XDG_CONFIG_HOME for the life of the object and
// restores the previous one afterwards; the store's reports of values not used are collected.

#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

class TemporarySettings {
public:
    TemporarySettings() : previous_(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
        ResetSettingsForTest();
        SetSettingsReport([this](const QString& line) { reported << line; });
    }
    ~TemporarySettings() {
        SetSettingsReport(nullptr);
        ResetSettingsForTest();
        qputenv("XDG_CONFIG_HOME", previous_);
    }
    TemporarySettings(const TemporarySettings&) = delete;
    TemporarySettings& operator=(const TemporarySettings&) = delete;

    QString FilePath() const { return home.filePath(QStringLiteral("RovuvOZI/RovuvOZI.ini")); }
    // The settings file as a user left it; the store reads it at its next use.
    void WriteFile(const QByteArray& text) const {
        QDir().mkpath(QFileInfo(FilePath()).path());
        QFile file(FilePath());
        if (file.open(QIODevice::WriteOnly)) file.write(text);
        file.close();
        ResetSettingsForTest();
    }
    // The settings file's lines, in file order (written files only: flush first).
    QStringList FileLines() const {
        QFile file(FilePath());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    QTemporaryDir home;
    QStringList reported;

private:
    QByteArray previous_;
};
