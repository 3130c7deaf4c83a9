#include "support/StandInDecoder.h"

#include <QFile>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

namespace {

// Records are written under a temporary name and moved into place, so a reader never sees half.
constexpr char Script[] = R"(#!/bin/sh
here=$(dirname "$0")
trap 'echo TERM > "$here/mark.new"; mv "$here/mark.new" "$here/mark"; exit 0' TERM
: > "$here/arguments.new"
for argument in "$@"; do printf '%s\n' "$argument" >> "$here/arguments.new"; done
mv "$here/arguments.new" "$here/arguments"
pwd > "$here/directory.new"; mv "$here/directory.new" "$here/directory"
echo $$ >> "$here/starts"
# Ends by itself once its folder is gone, even when it was never told to. A trapped signal
# ends the wait at once; a foreground sleep would hold it back, and a short one costs a fork
# every few milliseconds for every stand-in running.
while [ -d "$here" ]; do sleep 1 & wait $!; done
)";

bool WaitFor(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

}  // namespace

StandInDecoder::StandInDecoder(const QString& fileName) : fileName_(fileName) {
    QFile script(Path());
    if (script.open(QIODevice::WriteOnly)) script.write(Script);
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

StandInDecoder::~StandInDecoder() {
    for (const int pid : Starts()) {
        if (Running(pid)) kill(pid, SIGKILL);
    }
}

QString StandInDecoder::Read(const QString& name) const {
    QFile file(folder_.filePath(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QList<int> StandInDecoder::Starts() const {
    QList<int> pids;
    for (const QString& line : Read(QStringLiteral("starts")).split(u'\n', Qt::SkipEmptyParts)) pids.append(line.toInt());
    return pids;
}

QStringList StandInDecoder::Arguments() const {
    QString text = Read(QStringLiteral("arguments"));
    text.chop(1);  // the last line's end
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

QString StandInDecoder::WorkingDirectory() const { return Read(QStringLiteral("directory")).trimmed(); }

bool StandInDecoder::Marked() const { return QFile::exists(folder_.filePath(QStringLiteral("mark"))); }

// Its id names the stand-in while the process's name is the script's and it has not ended. An
// ending process counts as running until it is a zombie, as the program's own check sees it: its
// command line is already empty while the kernel is still tearing it down.
bool StandInDecoder::Running(int pid) const {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray text = stat.readAll();  // "pid (name) state ..."
    const qsizetype open = text.indexOf('('), close = text.lastIndexOf(')');
    if (open < 0 || close < open || close + 2 >= text.size()) return false;
    const QByteArray name = text.mid(open + 1, close - open - 1);
    const char state = text[close + 2];
    return name == QFile::encodeName(fileName_).left(15) && state != 'Z' && state != 'X';
}

bool StandInDecoder::WaitForStarts(int count) const {
    return WaitFor([&] { return Starts().size() >= count; }) && Starts().size() == count;
}

bool StandInDecoder::WaitForMark() const { return WaitFor([&] { return Marked(); }); }

bool StandInDecoder::WaitUntilEnded(int pid) const { return WaitFor([&] { return !Running(pid); }); }
