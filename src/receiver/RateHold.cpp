#include "receiver/RateHold.h"

#include <cmath>
#include <cstdlib>
#include <utility>

int32_t RateHold::Step(double seconds, int32_t framesOff) {
    const double before = seen_.n > 0 ? seen_.lastOff : 0.0;
    seen_.Add(seconds, framesOff);
    const bool enough = seen_.n >= FewestWindows;
    if (returnHz_ != 0 && framesOff * returnHz_ <= 0) {
        // Back (or past): the drift measured on the way, the return's own part of it
        // included, is what is left to cancel.
        const int32_t hz = enough ? int32_t(std::lround(seen_.Slope())) : -returnHz_;
        returnHz_ = 0;
        return Took(hz);
    }
    // Two windows in a row out on one side: one alone is a busy moment.
    if (!enough || std::abs(framesOff) < BandFrames || std::abs(before) < BandFrames || before * framesOff < 0) return 0;
    const double slope = seen_.Slope();
    const auto away = std::lround(slope);
    const bool movingAway = away != 0 && (away > 0) == (framesOff > 0);
    if (returnHz_ != 0) {
        // On the way back, a step only where the drift has outgrown the return.
        return movingAway ? Took(int32_t(away) + returnHz_) : 0;
    }
    // Out and moving away; or out so far, twice the band, that whatever moved it (a drift less
    // than a step) is taken back.
    if (!movingAway && std::abs(framesOff) < 2 * BandFrames) return 0;
    returnHz_ = framesOff > 0 ? ReturnHz : -ReturnHz;
    return Took(int32_t(std::lround(slope)) + returnHz_);
}

int32_t RateHold::Resume() {
    seen_ = {};
    return -std::exchange(returnHz_, 0);
}

int32_t RateHold::Took(int32_t hz) {
    if (hz != 0) seen_ = {};  // the windows after it show what the step did
    return hz;
}

void RateHold::Seen::Add(double seconds, double framesOff) {
    if (n == 0) first = seconds;
    const double s = seconds - first;
    ++n;
    t += s;
    off += framesOff;
    tt += s * s;
    toff += s * framesOff;
    lastOff = framesOff;
}

double RateHold::Seen::Slope() const {
    const double count = double(n);
    const double spread = count * tt - t * t;
    return spread > 0 ? (count * toff - t * off) / spread : 0.0;
}
