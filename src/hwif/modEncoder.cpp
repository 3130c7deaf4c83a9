#include "hwif/modEncoder.h"

#include "app/ControlNames.h"
#include "app/ErrorPolicy.h"
#include "app/MainWindowService.h"
#include "app/PublicVars.h"
#include "app/SetupRXState.h"
#include "app/Tuning.h"
#include "app/VB.h"
#include "hwif/Quadrature.h"
#include "hwif/clsFTDIUS232C.h"
#include "platform/VBError.h"
#include "tuning/DDSChip.h"
#include "tuning/DDSInterface.h"
#include "tuning/clsVFO.h"

#include <algorithm>

namespace modEncoder {

namespace {

QuadraturePhase us232cPhase;

// The pin bits of the two encoder inputs.
constexpr uint8_t PhaseBit0 = 0x08;
constexpr uint8_t PhaseBit1 = 0x20;

// Decodes each sample that differs from the one before it.
void DecodeChanges(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t sample = RxBuffer[size_t(i)];
        if (sample == LastRxByte) continue;
        LastRxByte = sample;
        DecodeUS232C(sample);
    }
}

// Where the tuned signal lies on the frequency display: an I/Q receiver whose oscillator follows
// the tuning shows the signal's offset from the tuned frequency's own span position added.
int32_t DisplayedFrequency(const clsVFO& vfo) {
    const SharedState& v = PublicVars;
    if (!(v.IQMode && modSetupRX::VFOControl)) return vfo.TunedFrequency();
    return VB::CLng(double(vfo.TunedFrequency()) + Tuning::Offset() * 10.0);
}

void Tick() {
    if (!PublicVars.EnableShaftEncoder) return;
    // The steps wait in their counts, or in the adapter's queue, for the next tick.
    if (const MainWindowService* window = MainWindow(); window != nullptr && window->PlacingBandPlan()) return;
    if (CurrentHandlerName() == SerialHandlerName) {
        if (MainWindowService* window = MainWindow()) window->tmrShaft_Timer();
        return;
    }
    ReadEncoder();
    clsVFO& vfo = SharedVFO();
    // However many counts a read brought, one tenth of the step in each direction, off the grid.
    const float step = float(vfo.TuneStep() / 10);
    if (PublicVars.ShaftUp > 0) vfo.TunedFrequency(VB::CLng(vfo.TunedFrequency() + double(step)));
    if (PublicVars.ShaftDown > 0) vfo.TunedFrequency(VB::CLng(vfo.TunedFrequency() - double(step)));
    PublicVars.ShaftUp = 0;
    PublicVars.ShaftDown = 0;
    if (MainWindowService* window = MainWindow()) window->Display7SegInt32(DisplayedFrequency(vfo));
}

}  // namespace

void StartEncoderTimer() {
    if (TimerInterval == 0) TimerInterval = 20;
    if (TimerId == 0) TimerId = 4;
    StopEncoderTimer();
    auto* timer = new QTimer(TimerHWnd.data());
    timer->setObjectName(QStringLiteral("EncoderTimer%1").arg(TimerId));
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, &EncoderTimerProc);
    timer->setInterval(TimerInterval);
    TimerHandle = timer;
    FollowEncoderEnabled();
}

void FollowEncoderEnabled() {
    if (!TimerHandle) return;
    if (!PublicVars.EnableShaftEncoder) {
        TimerHandle->stop();
    } else if (!TimerHandle->isActive()) {
        TimerHandle->start();
    }
}

void StopEncoderTimer() { delete TimerHandle.data(); }

void EncoderTimerProc() { ErrorPolicy::RunStep("modEncoder.EncoderTimerProc", &Tick, ErrorPolicy::Skip::Always); }

void ReadEncoder() {
    if (CurrentHandlerName() != US232CHandlerName) return;
    if (!PublicVars.FTDIUS232C) throw NoObjectError("PublicVars.FTDIUS232C");
    clsFTDIUS232C& adapter = *PublicVars.FTDIUS232C;
    adapter.FT_Error_Report(true);
    int32_t queued = 0;
    if (adapter.Get_USB_Device_Queue_Status(queued) != 0 || queued <= 0) return;
    PublicVars.ShaftUp = 0;
    PublicVars.ShaftDown = 0;
    // Only what was queued at the query: samples keep arriving while the adapter runs.
    while (queued > 0) {
        int32_t received = 0;
        if (adapter.Read_USB_Device(RxBuffer, std::min(queued, RxBufferSize), received) != 0) return;
        if (received <= 0) break;
        DecodeChanges(received);
        queued -= received;
    }
    const int32_t change = EncoderCount - LastEncoderCount;
    LastEncoderCount = EncoderCount;
    if (change > 0) PublicVars.ShaftUp = change;
    else PublicVars.ShaftDown = -change;
}

void DecodeUS232C(uint8_t sample) {
    const int32_t step = us232cPhase.Step(((sample & PhaseBit0) ? 1 : 0) | ((sample & PhaseBit1) ? 2 : 0));
    if (step == 0) return;
    EncoderCount += step;
    if (MainWindowService* window = MainWindow()) {
        window->ControlCaption(ControlNames::Label15, QString::number(EncoderCount));
    }
}

QString CurrentHandlerName() {
    const auto* vfo = dynamic_cast<const clsVFO*>(PublicVars.VFO.get());
    const std::shared_ptr<DDSChip> driver = vfo != nullptr ? vfo->OscType() : nullptr;
    const std::shared_ptr<DDSInterface> handler = driver ? driver->IFHandler() : nullptr;
    return handler ? handler->Name() : QString();
}

void ResetForTest() {
    StopEncoderTimer();
    TimerHWnd = nullptr;
    TimerId = 0;
    TimerInterval = 0;
    std::fill(RxBuffer.begin(), RxBuffer.end(), uint8_t(0));
    LastRxByte = 0;
    EncoderCount = 0;
    LastEncoderCount = 0;
    us232cPhase = QuadraturePhase();
}

}  // namespace modEncoder
