#include "config/modIsProcessRunning.h"

namespace modIsProcessRunning {

// No decoder is ever started yet, so there is nothing to close; starting and closing the
// decoder's process come together with the decoder-link work.
void CloseProcessWindows() {}

}  // namespace modIsProcessRunning
