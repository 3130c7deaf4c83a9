#pragma once
// The link to the external decoder's process.

namespace modIsProcessRunning {

// Asks every top-level window of the decoder process we started to close.
void CloseProcessWindows();

}  // namespace modIsProcessRunning
