#pragma once
// Replaces a file's contents so that a crash leaves either the old file or the new one: the data
// goes to a temporary file beside it, "<name>.tmp<pid>", is synced to disk and renamed over the
// target. A file that already exists keeps its permissions. A symbolic link stays as it is: the
// file it points to is the one replaced, through a temporary file in that file's folder.

#include <QByteArray>
#include <QString>
#include <system_error>

// Returns the error of the step that failed, or an empty error code.
std::error_code WriteFileAtomically(const QString& path, const QByteArray& data);

// The file that a write to path replaces: path with its symbolic links followed. A link that
// points to no file yet names the file a write creates.
QString ReplacedFile(const QString& path);

// Removes the temporary files that writes to path left behind when their process ended between
// writing and renaming: those whose process id no longer runs. A running process's file is kept.
void RemoveStaleTemporaryFiles(const QString& path);
