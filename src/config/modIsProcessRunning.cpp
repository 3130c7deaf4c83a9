/*
 * Finds a running program by walking the process list's numbered folders, and separately holds one
 * decoder's handle. A match by name never touches that handle; DecoderRunning and
 * CloseProcessWindows act on whatever KeepDecoder stored last.
 */
#include "config/modIsProcessRunning.h"

#include "app/ErrorPolicy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace modIsProcessRunning {

namespace {

DetachedProcess decoder;

bool OwnedByUser(const QString& processFolder) {
    struct stat info {};
    // A process that ends during the scan makes stat fail, so it counts as not owned.
    return stat(QFile::encodeName(processFolder).constData(), &info) == 0 && info.st_uid == getuid();
}

QString ProgramFileName(const QString& processFolder) {
    const QString target = QFileInfo(processFolder + QStringLiteral("/exe")).symLinkTarget();
    if (!target.isEmpty()) return QFileInfo(target).fileName();
    QFile commandLine(processFolder + QStringLiteral("/cmdline"));
    if (!commandLine.open(QIODevice::ReadOnly)) return {};
    // NULs separate the arguments, so the cut leaves argv[0]: "/usr/bin/foo", NUL, "-x" gives
    // "foo".
    return QFileInfo(TrimNull(QString::fromLocal8Bit(commandLine.readAll()))).fileName();
}

}  // namespace

int16_t IsProcessRunning(const QString& FileName) {
    const QDir root(ProcessRoot);
    if (!root.exists() || !root.isReadable()) return -1;
    for (const QString& entry : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isProcess = false;
        // Only the flag matters: "1234" sets it, "self" does not.
        entry.toUInt(&isProcess);
        if (!isProcess) continue;
        const QString folder = root.filePath(entry);
        // Another user's program is not ours to find, nor to close.
        if (!OwnedByUser(folder)) continue;
        if (ProgramFileName(folder).compare(FileName, Qt::CaseInsensitive) == 0) return 1;
    }
    return 0;
}

// Without a NUL indexOf gives -1, and left(-1) returns the whole text.
QString TrimNull(const QString& Text) { return Text.left(Text.indexOf(QChar(0))); }

void KeepDecoder(DetachedProcess started) {
    // The id is read before the move, which gives the handle's contents away.
    DecoderProcessId = started.Id();
    decoder = std::move(started);
}

bool DecoderRunning() { return decoder.Running(); }

void CloseProcessWindows() {
    if (decoder.Terminate()) {
        ErrorPolicy::TraceLine(QStringLiteral("CloseProcessWindows:asked decoder ") +
                               QString::number(decoder.Id()) + QStringLiteral(" to end"));
    }
}

void ResetForTest() {
    DecoderProcessId = 0;
    ProcessRoot = QStringLiteral("/proc");
    decoder = DetachedProcess();
}

}  // namespace modIsProcessRunning
