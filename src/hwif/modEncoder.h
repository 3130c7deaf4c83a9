#pragma once
// The shaft encoder's 10 ms timer and its US232C reader. While the encoder is enabled, each tick
// hands the serial encoder to the main window's shaft procedure, or reads the pin samples that
// the US232C adapter has collected, decodes them and tunes by a tenth of the tuning step.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <vector>

namespace modEncoder {

// The names receiver set-up gives the two handlers an encoder is wired to, and the serial
// handler's own name, which it keeps until set-up has named it.
inline const QString SerialHandlerName = QStringLiteral("DDSInterface.Serial");
inline const QString US232CHandlerName = QStringLiteral("DDSInterface.DDSFTDIUS232C");
inline const QString UnsetSerialHandlerName = QStringLiteral("clsDDSSerialIF");

// The timer: its owner (the main window), id, period in ms and the running timer.
inline QPointer<QObject> TimerHWnd;
inline int32_t TimerId = 0;
inline int32_t TimerInterval = 0;
inline QPointer<QTimer> TimerHandle;

// The US232C reader: the pin samples of one read, the sample last decoded, the running count
// (+1 or -1 per step) and the count at the previous read.
inline constexpr int32_t RxBufferSize = 65537;
inline std::vector<uint8_t> RxBuffer(RxBufferSize);
inline uint8_t LastRxByte = 0;
inline int32_t EncoderCount = 0;
inline int32_t LastEncoderCount = 0;

// Makes the timer that runs EncoderTimerProc every TimerInterval ms (20 when it is 0) on the GUI
// thread, as timer TimerId (4 when it is 0) of TimerHWnd, replacing one made before; the defaults
// are stored. It runs while the encoder is enabled (FollowEncoderEnabled).
void StartEncoderTimer();
// Runs the timer while PublicVars.EnableShaftEncoder is set and stops it while not: a tick has
// nothing to do then, and a hundred wake-ups a second for nothing cost a tenth of the program's
// time. A change of the setting calls it.
void FollowEncoderEnabled();
void StopEncoderTimer();
// One tick. Errors end the tick; they are traced, never shown.
void EncoderTimerProc();
// With the US232C as the current handler: everything queued read, in parts of at most the
// buffer's size, each new sample decoded; the count's change since the last read becomes
// PublicVars.ShaftUp or ShaftDown. A failed query or read leaves the change for the next read.
void ReadEncoder();
// One sample: pin bit 3 is phase bit 0, pin bit 5 phase bit 1. A step changes EncoderCount and
// shows it in the read-out "Label15".
void DecodeUS232C(uint8_t sample);

// The Name of the VFO's driver's handler; empty while there is none.
QString CurrentHandlerName();

// The timer stopped and the reader back to its first state.
void ResetForTest();

}  // namespace modEncoder
