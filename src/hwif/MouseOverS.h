#pragma once
// The shaft encoder on the serial port: its decoder, run on each CTS or DSR change, and the
// automatic tuning rate, which makes the steps finer the faster the shaft turns.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class Profiler;

namespace MouseOverS {

inline std::shared_ptr<Profiler> ShaftProfiler;  // made at start-up; times the steps

// The last 25 intervals between steps, newest first, in ten-thousandths of a microsecond.
inline constexpr int32_t ShaftIntervalCount = 25;
inline constexpr int64_t ShaftIntervalScale = 10000;
inline std::array<int64_t, ShaftIntervalCount> ShaftIntervals{};
// +1 or -1 per step while the automatic rate is off.
inline float ShaftPosition = 0;
// The user's tuning step that the automatic rate divides (dHz), and the step it last left the
// VFO with; a different step found on the VFO is one the user chose meanwhile.
inline double ShaftBaseStep = 0;
inline std::optional<double> ShaftStepWritten;

// Every interval 100000 us.
void InitShaftIntervals();
// Reads CTS and DSR from the serial handler (phase bit 0 CTS off, bit 1 DSR off) and, on a step,
// requests it through PublicVars.ShaftUp or ShaftDown; nothing while the encoder is disabled.
void SerialShaftEncoder();
// The interval since the last step enters the history; the mean of the newest five chooses how
// finely the VFO's step and grid divide the user's step. A locked tuning rate keeps both.
void ShaftAutoRate();

// The encoder's state as a fresh program has it, the profiler released.
void ResetForTest();

}  // namespace MouseOverS
