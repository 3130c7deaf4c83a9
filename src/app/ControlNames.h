#pragma once
// The front-panel controls that code below the main window writes to through the main-window
// service, by objectName. The main window creates each of them under these names; a name it
// does not have is traced (and raises in development mode).

#include "app/DemodModes.h"
#include "app/DisplaySources.h"

#include <QString>
#include <cstdint>

namespace ControlNames {

// Element i of an indexed control is "<name>_<i>".
inline QString Indexed(const char* name, int32_t index) {
    return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index);
}

// The statistics read-outs.
inline constexpr int32_t lblStatsValCount = 10;
inline constexpr int32_t StatsInPeak = 0, StatsOutPeak = 1, StatsGain = 2, StatsOscillator = 3, StatsLoad = 4,
                         StatsBlockTime = 5;
inline QString lblStatsVal(int32_t index) { return Indexed("lblStatsVal", index); }

inline constexpr int32_t picSmeterCount = 3;
inline constexpr int32_t SmeterMeter = 2;  // the meter picture; its tool tip shows the zero
inline QString picSmeter(int32_t index) { return Indexed("picSmeter", index); }

inline constexpr int32_t optModeCount = DemodModes::Count;
inline QString optMode(int32_t index) { return Indexed("optMode", index); }

inline constexpr int32_t optSpectrumSourceCount = DisplaySource::Count;
inline QString optSpectrumSource(int32_t index) { return Indexed("optSpectrumSource", index); }

inline const QString chkIQSelectUpper = QStringLiteral("chkIQSelectUpper");
inline const QString chkTuneLo = QStringLiteral("chkTuneLo");

// The shaft encoder's count read-out.
inline const QString Label15 = QStringLiteral("Label15");

}  // namespace ControlNames
