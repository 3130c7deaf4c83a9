#pragma once
// The id of a process that has run and ended: what a leftover of a killed program carries.

#include <QProcess>
#include <QtGlobal>

inline qint64 EndedProcessId() {
    QProcess finished;
    finished.start(QStringLiteral("true"), {});
    if (!finished.waitForStarted()) return 0;
    const qint64 pid = finished.processId();
    return finished.waitForFinished() ? pid : 0;
}
