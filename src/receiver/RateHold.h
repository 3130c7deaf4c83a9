#pragma once
// Holds the delay from capture to playback where the two run on clocks of their own, by steps of
// the playback rate. What it is given is the delay's offset, window by window, from the one
// playback settled at; what moves it is told apart by how it moves:
// - drift between two clocks moves it steadily, and on. Once it has taken the delay a band's
//   width off, still moving away, a step cancels the drift measured since the last step and
//   brings the delay back at ReturnHz; once back, one more step cancels what the way back
//   measured. What is left, less than a step, takes it out again, slowly, to twice the band.
// - one clock moves it once by a few milliseconds at most (a sound server's latency estimate
//   moving, a busy moment), and it stays: inside the band, or not moving away, nothing is done.
// A step of the rate by 1 Hz changes how fast the delay moves by one frame a second, so the
// steps are the drift's own figure.

#include <cstddef>
#include <cstdint>

class RateHold {
public:
    // A window's offset from the delay to hold, in frames (above 0: a fuller ring), noted at
    // `seconds`. Answers the step of the playback rate to take, in Hz (above 0: played faster),
    // or 0.
    int32_t Step(double seconds, int32_t framesOff);
    // The windows so far no longer tell how the delay moves (a whole-block correction); a return
    // under way goes on.
    void Restart() { seen_ = {}; }
    // After a stall, whose end takes the delay back at once: the windows so far no longer tell
    // how the delay moves, and the return under way ends. Answers the step that ends it, in Hz.
    int32_t Resume();

    // 3 ms: a one-clock move (some 2 ms on an idle machine) stays inside.
    static constexpr int32_t BandFrames = 144;
    static constexpr int32_t ReturnHz = 2;

private:
    int32_t Took(int32_t hz);

    // The windows since the last step, summed for a least-squares line through them (times from
    // the first of them).
    struct Seen {
        size_t n = 0;
        double first = 0;
        double t = 0;
        double off = 0;
        double tt = 0;
        double toff = 0;
        double lastOff = 0;
        void Add(double seconds, double framesOff);
        // How fast the delay moved, in frames a second.
        double Slope() const;
    };
    static constexpr size_t FewestWindows = 8;  // some 22 s: a busy machine's windows scatter by tens of frames
    Seen seen_;
    int32_t returnHz_ = 0;  // the part of the steps so far that brings the delay back
};
