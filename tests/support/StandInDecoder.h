#pragma once
// A stand-in for the external decoder: a shell script in a temporary folder that records each
// start (its process id, arguments one a line, working directory) and writes a mark when asked
// to end. Whatever of it still runs is ended with the object.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class StandInDecoder {
public:
    explicit StandInDecoder(const QString& fileName = QStringLiteral("dream"));
    ~StandInDecoder();
    StandInDecoder(const StandInDecoder&) = delete;
    StandInDecoder& operator=(const StandInDecoder&) = delete;

    QString Path() const { return folder_.filePath(fileName_); }
    // The process ids of its starts, in order.
    QList<int> Starts() const;
    QStringList Arguments() const;
    QString WorkingDirectory() const;
    bool Marked() const;  // it was asked to end
    bool Running(int pid) const;

    // Wait, up to a few seconds, for the condition; the condition's value at the end.
    bool WaitForStarts(int count) const;
    bool WaitForMark() const;
    bool WaitUntilEnded(int pid) const;

private:
    QString Read(const QString& name) const;

    QTemporaryDir folder_;
    QString fileName_;
};
