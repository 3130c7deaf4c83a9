/*
 * Turns the serial port's two encoder lines into tuning requests and, with the automatic rate on,
 * adapts the VFO's step to the shaft's speed. SerialShaftEncoder decodes one phase change and sets
 * ShaftUp or ShaftDown; ShaftAutoRate then times it and divides the user's step. The phase, the
 * interval history and the last step written persist between calls, and ShaftProfiler must exist
 * before the automatic rate runs.
 */
#include "hwif/MouseOverS.h"

#include "app/ControlNames.h"
#include "app/MainWindowService.h"
#include "app/Profiler.h"
#include "app/PublicVars.h"
#include "app/VB.h"
#include "hwif/Quadrature.h"
#include "hwif/clsDDSSerialIF.h"
#include "platform/SerialLines.h"
#include "platform/VBError.h"
#include "tuning/clsVFO.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace MouseOverS {

namespace {

QuadraturePhase serialPhase;

struct Divisors {
    int32_t step;
    int32_t grid;
};

// By the mean interval between steps (us): the slower the shaft turns, the finer the step.
Divisors DivisorsFor(int32_t meanMicroseconds) {
    struct Row {
        int32_t below;  // the row holds means up to below - 1
        Divisors divisors;
    };
    static constexpr std::array<Row, 9> rows = {{
        {1000, {1, 1}},
        {3000, {2, 10}},
        {4000, {4, 100}},
        {5000, {8, 1000}},
        {6000, {10, 10}},
        {7000, {20, 10}},
        {8000, {40, 10}},
        {9000, {80, 100}},
        {12001, {100, 100}},
    }};
    // The limits are exclusive: a mean of 12000 still divides both by 100, while 12001 falls
    // through to 1000.
    for (const Row& row : rows) {
        if (meanMicroseconds < row.below) return row.divisors;
    }
    return {1000, 1000};
}

// Both flags are written, so a step one way clears a request left the other way.
void Request(int32_t up, int32_t down) {
    PublicVars.ShaftUp = up;
    PublicVars.ShaftDown = down;
}

}  // namespace

void InitShaftIntervals() { ShaftIntervals.fill(100000 * ShaftIntervalScale); }

void SerialShaftEncoder() {
    if (!PublicVars.EnableShaftEncoder) return;
    if (!PublicVars.DDSSerialIF) throw NoObjectError("PublicVars.DDSSerialIF");
    const int32_t lines = PublicVars.DDSSerialIF->GetEncoderBits();
    // A line that is off gives a 1 bit. From both on (0), DSR going off gives 2, and the
    // transition 0 to 2 is +1, a step up.
    const int32_t step = serialPhase.Step(((lines & ModemStatusBit::CTS) ? 0 : 1) | ((lines & ModemStatusBit::DSR) ? 0 : 2));
    if (step == 0) return;
    if (step > 0) Request(1, 0);
    else Request(0, 1);
    if (PublicVars.ShaftAutoRate) {
        ShaftAutoRate();
        return;
    }
    ShaftPosition += float(step);
    if (PublicVars.RunningInIDE) {
        if (MainWindowService* window = MainWindow()) {
            window->ControlCaption(ControlNames::Label15, QString::number(ShaftPosition, 'g', 7));
        }
    }
}

void ShaftAutoRate() {
    if (!ShaftProfiler) throw NoObjectError("MouseOverS.ShaftProfiler");
    ShaftProfiler->StopTiming();
    const double interval = ShaftProfiler->Duration;
    ShaftProfiler->StartTiming();
    // Shifts from the far end because the ranges overlap; the oldest interval drops out.
    std::copy_backward(ShaftIntervals.begin(), ShaftIntervals.end() - 1, ShaftIntervals.end());
    ShaftIntervals[0] = std::llrint(interval * ShaftIntervalScale);
    const int64_t newest = std::accumulate(ShaftIntervals.begin(), ShaftIntervals.begin() + 5, int64_t{0});
    // Five intervals of 2500 us sum to 12500 us, mean 2500, so the step is halved and the grid is
    // a tenth.
    const int32_t mean = VB::CLng(double(newest) / ShaftIntervalScale) / 5;
    const Divisors divisors = DivisorsFor(mean);

    clsVFO& vfo = SharedVFO();
    // Without this test the divided step would become the next base: 1000 divided by 10 gives 100,
    // then 10, and so on.
    if (!ShaftStepWritten || vfo.TuneStep() != *ShaftStepWritten) ShaftBaseStep = vfo.TuneStep();
    vfo.TuneStep(ShaftBaseStep / divisors.step);
    vfo.TuneStepLSD(ShaftBaseStep / divisors.grid);
    // Read back rather than computed, so that a step the VFO did not take is not mistaken for the
    // user's choice.
    ShaftStepWritten = vfo.TuneStep();
}

void ResetForTest() {
    ShaftProfiler.reset();
    ShaftIntervals.fill(0);
    ShaftPosition = 0;
    ShaftBaseStep = 0;
    ShaftStepWritten.reset();
    serialPhase = QuadraturePhase();
}

}  // namespace MouseOverS
