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
while :; do sleep 0.05; done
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

// Its id names the stand-in only while the id's command line names the script (an ended
// process's, a zombie's included, is empty).
bool StandInDecoder::Running(int pid) const {
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return commandLine.open(QIODevice::ReadOnly) && commandLine.readAll().contains(QFile::encodeName(Path()));
}

bool StandInDecoder::WaitForStarts(int count) const {
    return WaitFor([&] { return Starts().size() >= count; }) && Starts().size() == count;
}

bool StandInDecoder::WaitForMark() const { return WaitFor([&] { return Marked(); }); }

bool StandInDecoder::WaitUntilEnded(int pid) const { return WaitFor([&] { return !Running(pid); }); }
