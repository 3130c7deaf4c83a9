#pragma once
// The sound-card part of the DRM decoder's command line. The decoder is started with it and the
// configuration's DREAM page shows it, so both build it here.

#include <string>

namespace DreamArgs {

// " -M 0 -I c -O p" with each device number less 2, never below 0 (the sound card counts from 1 and
// lists the system default first; the decoder counts the real devices from 0); then " -c 3" (I/Q swapped) or
// " -c 4" for an I/Q receiver, a single blank otherwise.
std::string DeviceArguments(int captureDevice, int playbackDevice, bool iqReceiver, bool flipIQ);

}  // namespace DreamArgs
