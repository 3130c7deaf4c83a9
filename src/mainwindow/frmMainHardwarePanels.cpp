// The switches of two receiver models on the front panel: the Elektor 2007-05's RF input, IF
// attenuator and USB port handling, and the NTI DRB32's IP3 mode and hardware reset. Most are
// bits of the interface handler's output byte, which leaves with the next transfer; so they ask
// the VFO to send the oscillator's setting again.

#include "mainwindow/frmMain.h"

#include "app/BusyGuard.h"
#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "hwif/clsDDSParallelIF.h"
#include "hwif/clsFT232IF.h"
#include "hwif/clsFTDIDRB30.h"
#include "platform/VBError.h"
#include "tuning/DDSChip.h"
#include "tuning/DDSInterface.h"
#include "tuning/clsVFO.h"
#include "tuning/modSetupRX.h"

#include <QCheckBox>

namespace {

const QString ElektorSection = QStringLiteral("RXModel.Elektor 2007-05 IQ SDR");
constexpr int16_t CalInput = 7;
constexpr int32_t CalFrequency = 50000000;  // dHz: the 5 MHz calibration signal
// The port byte: bits 2-4 the RF input, 5-6 the attenuator; bit 7 cleared by either.
constexpr uint8_t KeepBesideRFInput = 0x63;
constexpr uint8_t KeepBesideAttenuator = 0x1F;
constexpr int32_t RFInputShift = 2;
constexpr int32_t AttenuatorShift = 5;
// On the parallel port the DRB32's IP3 mode: set for "Standard", clear for "High".
constexpr uint8_t StandardIPBit = 0x20;
constexpr int32_t RxResetTimeOutMs = 10000;

template <typename Object>
Object& Shared(const std::shared_ptr<Object>& object, const char* name) {
    if (!object) throw NoObjectError(name);
    return *object;
}

DDSChip& Driver() { return Shared(SharedVFO().OscType(), "clsVFO.OscType"); }

void SetElektorPort(uint8_t keep, int32_t bits) {
    clsFT232IF& port = Shared(PublicVars.FT232IF, "PublicVars.FT232IF");
    port.PortState(uint8_t((port.PortState() & keep) | bits));
}

}  // namespace

void frmMain::chkCloseUSB_Click() {
    Shared(PublicVars.FT232IF, "PublicVars.FT232IF").CloseUSBPortAlways(chkCloseUSB->isChecked());
}

// Choosing "CAL" tunes the calibration signal; leaving it returns to the frequency before it.
void frmMain::optRFInSel_Click(int16_t index) {
    if (modSetupRX::RXModelSection != ElektorSection) return;
    // An input chosen while this one waits on the adapter (the tuning tick's, which follows the
    // frequency between MW and SW) is chosen after it.
    const BusyGuard busy(rfInputBusy_, [this, index] { optRFInSel_Click(index); });
    if (!busy) return;
    const ErrorPolicy::Steps steps("frmMain.optRFInSel_Click", ErrorPolicy::Skip::Always);
    clsVFO& vfo = SharedVFO();
    steps.Run([&] { SetElektorPort(KeepBesideRFInput, index << RFInputShift); });
    if (lastRFInput_ == CalInput) steps.Run([&] { vfo.TunedFrequency(frequencyBeforeCal_); });
    if (index == CalInput) {
        steps.Run([&] { Driver().CalibMode(true); });
        steps.Run([&] { frequencyBeforeCal_ = vfo.TunedFrequency(); });
        steps.Run([&] { vfo.TunedFrequency(CalFrequency); });
    } else {
        steps.Run([&] { Driver().CalibMode(false); });
        steps.Run([&] { vfo.Refresh(); });
    }
    lastRFInput_ = index;
}

void frmMain::optIFAttenuation_Click(int16_t index) {
    if (modSetupRX::RXModelSection != ElektorSection) return;
    SetElektorPort(KeepBesideAttenuator, index << AttenuatorShift);
    SharedVFO().Refresh();
}

void frmMain::optDRB32IPMode_Click(int16_t index) {
    clsVFO& vfo = SharedVFO();
    if (index != 0 && index != 1) {
        vfo.Refresh();
        return;
    }
    const bool high = index == 1;
    if (vfo.DDSInterfaceType() == modSetupRX::ParallelInterfaceCode) {
        clsDDSParallelIF& port = Shared(PublicVars.DDSParallelIF, "PublicVars.DDSParallelIF");
        port.PortState(high ? uint8_t(port.PortState() & ~StandardIPBit) : uint8_t(port.PortState() | StandardIPBit));
    }
    if (vfo.DDSInterfaceType() == modSetupRX::NTIInterfaceCode) {
        Shared(PublicVars.FTDIDRB30, "PublicVars.FTDIDRB30").HighIPMode(high);
    }
    vfo.Refresh();
}

void frmMain::cmdDRB32HWReset_Click() {
    DDSChip& driver = Driver();
    Shared(driver.IFHandler(), "clsVFO.OscType.IFHandler").ResetDevice();
    driver.Initialise();
    SharedVFO().Refresh();
}

// Ticked, the first tuning change after ten quiet seconds resets the receiver first; a model
// that cannot reset leaves the box ticked with nothing armed.
void frmMain::chkHWResetOnFrequChange_Click() {
    const bool ticked = chkHWResetOnFrequChange->isChecked();
    if (ticked && !modSetupRX::CanDoHWReset) return;
    clsVFO& vfo = SharedVFO();
    vfo.DoRxReset(false);
    vfo.CanDoRxHWReset(ticked);
    const int32_t interval = ticked ? RxResetTimeOutMs : 0;
    vfo.RXResetTimer(&tmrRxReset);
    vfo.RxResetTimeOut(interval);
    tmrRxReset.Interval(interval);
    tmrRxReset.Enabled(ticked);
}
