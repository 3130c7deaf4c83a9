#pragma once
// The sound server's own default devices, asked of PulseAudio (or PipeWire's PulseAudio
// service) directly: Qt's default input is merely the first one it lists.

#include <optional>
#include <string>

struct PulseDefaults {
    std::string sink;    // device id of the default playback device
    std::string source;  // device id of the default capture device
};

// Nothing when the server cannot be reached within `timeoutMs`.
std::optional<PulseDefaults> QueryPulseDefaults(int timeoutMs = 1000);
