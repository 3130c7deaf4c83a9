#pragma once
// The link to the external decoder's process: whether a program runs, and closing the decoder
// that this run started.

#include "platform/DetachedProcess.h"

#include <QString>
#include <cstdint>

namespace modIsProcessRunning {

// The id of the decoder this run started last; 0 until a start succeeds.
inline int32_t DecoderProcessId = 0;

// The folder of the process list.
inline QString ProcessRoot = QStringLiteral("/proc");

// 1 when a process of the current user runs a program file named FileName (letters in any case),
// 0 when none does, -1 when the process list cannot be read. A process's program file is the
// target of its "exe" link, or its argv[0] where that link cannot be read.
int16_t IsProcessRunning(const QString& FileName);

// The text up to its first NUL, the whole text when it holds none.
QString TrimNull(const QString& Text);

// Keeps a decoder just started: its id becomes DecoderProcessId, its handle replaces the last.
void KeepDecoder(DetachedProcess decoder);
// Whether the decoder this run started last still runs.
bool DecoderRunning();

// Asks the decoder this run started to end (SIGTERM) and returns at once. Nothing is sent when
// none was started or it has ended; a decoder that ignores the request keeps running.
void CloseProcessWindows();

void ResetForTest();

}  // namespace modIsProcessRunning
