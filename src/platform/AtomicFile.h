#pragma once
// Replaces a file's contents so that a crash leaves either the old file or the new one: the data
// goes to a temporary file beside it, is synced to disk and renamed over the target. A file that
// already exists keeps its permissions.

#include <QByteArray>
#include <QString>

bool WriteFileAtomically(const QString& path, const QByteArray& data);
