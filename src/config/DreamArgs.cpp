/*
 * Turns the sound-card device numbers and the I/Q settings into the decoder's argument text.
 */
#include "config/DreamArgs.h"

#include <algorithm>

namespace DreamArgs {

std::string DeviceArguments(int captureDevice, int playbackDevice, bool iqReceiver, bool flipIQ) {
    // Device 4 becomes "2"; 2, 1 and 0 become "0".
    const auto number = [](int device) { return std::to_string(std::max(device - 2, 0)); };
    std::string args = " -M 0 -I " + number(captureDevice) + " -O " + number(playbackDevice);
    if (!iqReceiver) return args + " ";
    return args + (flipIQ ? " -c 3" : " -c 4");
}

}  // namespace DreamArgs
