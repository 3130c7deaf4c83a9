#pragma once
// The devices of the private sound server that the test command starts.

#include <QAudioDevice>
#include <QList>
#include <cstdint>

// The 1-based device index of the device with the id in `variable`: Qt's list starts at 2.
inline int32_t DeviceIndex(const QList<QAudioDevice>& devices, const char* variable) {
    for (qsizetype i = 0; i < devices.size(); ++i) {
        if (devices[i].id() == qgetenv(variable)) return int32_t(i) + 2;
    }
    return 0;
}
