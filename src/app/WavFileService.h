#pragma once
// What the block loop and the real-input chain use of the recorder (clsWavFile).

#include <cstdint>

namespace WavPlayerMode {
enum : int32_t { Closed = 0, Recording = 1, Playing = 2, Paused = 3, Stopped = 4, PlayingRecording = 5 };
}

class WavFileService {
public:
    virtual ~WavFileService() = default;

    virtual int32_t PlayerMode() const = 0;
    // Overwrites count samples with the next ones played; 0, or -32760 when nothing plays.
    virtual int32_t GetNextSamples(int16_t* samples, int32_t count) = 0;
    // Appends count samples; 0, -32761 when not recording, -32760 when paused or stopped.
    virtual int32_t AddSamples(const int16_t* samples, int32_t count) = 0;
    virtual bool IsPlaying() const = 0;
    // A playback is paused: the output stays silent until it goes on, the live receiver unheard.
    virtual bool PlaybackPaused() const { return false; }
    // The factor of the zero-stuffing up to the capture rate: the block path's upsampling filter
    // multiplies the played samples by it, or a file of a lower rate would be that many times too
    // quiet once its images have been filtered out.
    virtual int32_t PlaybackGain() const { return 1; }
    // Counts the starts of a playback from a new place (Play, a seek, a loop, another file): when
    // it changes, the block path's filters forget the samples of the place played before.
    virtual int64_t PlaybackStarts() const { return 0; }
    // A file that does not loop has handed out its last sample: it goes on with silence until
    // the sound card has played what it holds, then FinishPlayback ends it.
    virtual bool DataEnded() const { return false; }
    virtual void FinishPlayback() {}
    // The sound stopped before the listener had heard the last `unheardFrames` frames of the blocks
    // handed out (at the block rate, the playback path's delay counted): the playback goes on with
    // the first sample not heard.
    virtual void SoundStopped(int64_t unheardFrames) { (void)unheardFrames; }
};
