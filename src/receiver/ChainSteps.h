#pragma once
// The receive chains' steps under the error policy, and the shared objects they use. Outside
// development mode a failing step is traced and skipped and the chain goes on with its next
// one; in development mode the error passes on to the chain.

#include "app/ErrorPolicy.h"
#include "app/MainWindowService.h"
#include "app/PublicVars.h"
#include "app/SpectrumAnalyserService.h"
#include "app/VFOService.h"
#include "app/WavFileService.h"
#include "dsp/clsFFTFilter.h"
#include "dsp/clsNCO.h"
#include "dsp/clsNoiseBlanker.h"
#include "receiver/RequireObject.h"


namespace frmMainDSP {

using ChainSteps = ErrorPolicy::Steps;

inline SpectrumAnalyserService& Display() { return RequireObject(PublicVars.SpectrumAnalyser, "SpectrumAnalyser"); }
inline VFOService& VFO() { return RequireObject(PublicVars.VFO, "VFO"); }
// The recorder, or null while there is none (no main window yet).
inline WavFileService* Recorder()
{
    MainWindowService* window = MainWindow();
    return window != nullptr ? window->WavFile() : nullptr;
}
inline clsNoiseBlanker& Blanker(const std::shared_ptr<clsNoiseBlanker>& blanker)
{
    return RequireObject(blanker, "NoiseBlanker");
}
inline clsFFTFilter& Filter(const std::shared_ptr<clsFFTFilter>& filter, const char* name)
{
    return RequireObject(filter, name);
}

// A chain's oscillator ("NCO1", 48000 Hz, one block a call, gain 1), set up once.
void SetUpOscillator(clsNCO& nco);

struct ReceivePath;

// Development mode's report of a stage's error: the receive path's sound card stops, a message
// box says "Error in <procedure>, ErrNo=...", and the sound card starts again.
void ReportStageError(ReceivePath& rx, const char* procedure, const VBError& error);

// The display's span in Hz, from its first to its last column.
inline double DisplaySpan(const SpectrumAnalyserService& display) { return double(display.FEnd) - display.FStart; }

}  // namespace frmMainDSP
