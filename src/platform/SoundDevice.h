#pragma once
// The sound card in place of DirectSound: one capture and one playback device, each with a
// looping buffer divided into blocks and a notification at chosen byte positions. A capture
// notification fires when the byte at its position has been filled, a playback notification when
// it has been consumed. Notifications reach the event handler on the GUI thread, one call at a
// time (a handler that pumps messages may see the next one nested inside it).
//
// What is written to the playback buffer is played once, in its turn: where playback comes to a
// part not written since it last played it, it waits there, playing silence, until it is
// written, and its position and notifications wait with it.
//
// Devices are numbered from 1: device 1 is the sound server's default device, then the devices
// in the order the desktop lists them. Every failure to open or start raises DeviceError.

#include "platform/BlockSource.h"
#include "platform/SoundNotification.h"

#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

struct SoundFormat {
    int32_t channels = 2;
    int32_t sampleRate = 48000;
    int32_t bitsPerSample = 16;
};

class SoundDevice {
public:
    virtual ~SoundDevice() = default;

    // Device descriptions, index 0 being device 1; empty when the desktop has no such device.
    virtual QStringList CaptureDeviceNames() = 0;
    virtual QStringList PlaybackDeviceNames() = 0;

    // Opens device `index` with a silent looping buffer of `bufferBytes`; replaces an open one.
    virtual void OpenCapture(int32_t index, const SoundFormat& format, int32_t bufferBytes) = 0;
    virtual void OpenPlayback(int32_t index, const SoundFormat& format, int32_t bufferBytes) = 0;
    // Closes both devices and drops their notifications and any not yet delivered.
    virtual void Close() = 0;

    virtual void SetCaptureNotifications(std::vector<SoundNotification> table) = 0;
    virtual void SetPlaybackNotifications(std::vector<SoundNotification> table) = 0;
    virtual void SetEventHandler(std::function<void(int32_t eventId)> handler) = 0;

    // Capture and playback loop over their buffers from the current position on. Playback that
    // starts with live sound keeps a card's place from the moment it is told; one that starts
    // with a played file's block waits for the sound server, however late that plays.
    virtual void StartCapture() = 0;
    virtual void StopCapture() = 0;
    virtual bool Capturing() = 0;
    virtual void StartPlayback(BlockSource first) = 0;
    virtual void StopPlayback() = 0;
    virtual bool Playing() = 0;
    // Bytes taken from the playback buffer but not yet played (held by a sound server); 0 where
    // the buffer is all there is.
    virtual int32_t PlaybackBytesHeld() { return 0; }
    // The byte of the playback buffer the listener hears next, the first not yet played out of
    // the speaker (while playback runs, as last looked at; once stopped, as it stopped); -1 where
    // the device cannot tell.
    virtual int32_t PlaybackHeardTo() { return -1; }

    // Plays the buffer at `framesPerSecond` of the playback device's clock (the format's rate
    // unless told), so that where the capture and playback clocks drift apart the delay between
    // them is held without a frame left out or played twice. A device that cannot ignores it.
    virtual void SetPlaybackRate(int32_t framesPerSecond) { (void)framesPerSecond; }

    // Since the device was made: capture bytes the sound server had to throw away because they
    // were not read in time; the times playback ran dry at the server (it played silence); the
    // times the playback stream came to a part of the buffer not written since it last played it,
    // and handed silence instead until it was, that silence played; apart, the times it did so
    // before live sound's first block, its silence taken back (as much of the block left out, the
    // start's delay kept);
    // and writes over playback not yet played. Apart from the server's losses, capture blocks
    // written over before they were read: where a server hands over more at once than the device
    // keeps (a backlog after a stop), those blocks are older than the delay and are let go.
    struct GapCounts {
        int64_t captureBytesLost = 0;
        int64_t captureOverwrites = 0;
        int64_t playbackUnderflows = 0;
        int64_t playbackWaits = 0;
        int64_t playbackStartWaits = 0;
        int64_t playbackOverwrites = 0;
    };
    virtual GapCounts Gaps() { return {}; }

    // While a notification is handled: how long ago, in clock ticks, the device passed its
    // position (the time a sound server took to hand it over and the event queue to deliver it).
    // 0 where the device cannot tell.
    virtual int64_t NotificationAgeTicks() { return 0; }

    // Where the sound server's connection ended while capture or playback ran: the server and
    // the reason, in the sound library's words; empty while it holds. Devices opened again
    // connect afresh.
    virtual QString ServerLost() { return {}; }
    // Where the sound server did not answer a wait on it within the wait's bound (a server
    // stopped or hung keeps its connection and answers nothing): the server and the bound, in
    // words; empty once it answers again. What waited went on without the answer, and no wait
    // is spent on the server until it answers.
    virtual QString ServerUnanswered() { return {}; }

    // Playback volume in hundredths of a dB, -10000 (silent) to 0 (full).
    virtual void SetPlaybackVolume(int32_t hundredthsDb) = 0;

    // Copies samples out of the capture buffer / into the playback buffer from a byte offset on,
    // wrapping at the buffer's end.
    virtual void ReadCapture(int32_t startByte, std::span<int16_t> destination) = 0;
    virtual void WritePlayback(int32_t startByte, std::span<const int16_t> source) = 0;
};

// The desktop's sound server (PulseAudio, or PipeWire's PulseAudio service) through libpulse.
std::unique_ptr<SoundDevice> CreateSoundDevice();

// The linear gain of an attenuation in hundredths of a dB (clamped to -10000 .. 0).
double GainFromAttenuation(int32_t hundredthsDb);
