// The display's signal path: the blocks the receive chains load become the two traces of each
// frame. Mode 0 windows and transforms them (real or complex) into spectrum columns, averages
// them over several blocks and scales them; mode 1 takes the samples with a trigger; mode 2
// the sample pairs. All buffers are made by init; a redraw allocates nothing.

#include "display/clsSpectrumAnalyser.h"

#include "app/BusyGuard.h"
#include "app/DisplaySources.h"
#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "dsp/Dorur.h"
#include "vectorlib/DorurLib.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int32_t BlackmanWindow = 2;
constexpr float Chn2TriggerBand = 400;  // channel 2 fires on leaving -400 upwards

// first .. first + count - 1 kept inside a buffer of `size` values; the count of what is left.
int32_t Within(int32_t& first, int32_t count, size_t size) {
    first = std::clamp(first, int32_t{0}, int32_t(size));
    return std::clamp(count, int32_t{0}, int32_t(size) - first);
}

void AddConstant(float k, float* v, int32_t n) {
    for (int32_t i = 0; i < n; ++i) v[i] += k;
}

}  // namespace

void clsSpectrumAnalyser::init() {
    if (Order < 2 || Order > 16) throw InvalidPropertyValueError("clsSpectrumAnalyser.Order");
    if (pictures_[0] && pictures_[1]) pictures_[1]->setGeometry(pictures_[0]->geometry());
    Points = 1 << Order;
    Gain = 1.0f;
    const auto size = size_t(Points) + 1;
    for (std::vector<float>* buffer : {&inputI_, &inputQ_, &windowedI_, &windowedQ_, &windowS_, &fftOutRe_,
                                       &fftOutIm_, &fftMagnitude_, &iqSpectrum_, &trace1_, &trace2_, &trigSign_,
                                       &drawn1_, &drawn2_}) {
        buffer->assign(size, 0.0f);
    }
    windowD_.assign(size, 0.0);
    for (std::vector<float>* history : {&smoothHistory1_, &smoothHistory2_}) {
        history->assign(size_t(MaxSpectrumSmooth) * size_t(Points / 2), 0.0f);
    }
    realFFT_.FFTInit(Points);
    complexFFT_.FFTInit(Points);
    SpectrumWidth = float(iqMode_ ? FSampling : FSampling / 2);
    hzPerBin_ = SpectrumWidth / float(Points) * 2;
    LoadSettings();
    CalcWindowCoeffs_D(Points, windowD_.data(), BlackmanWindow);
    DoubleToSingle_D_2(windowD_.data(), windowS_.data(), Points);
    polyline_.assign(size_t(Points) + 2, QPoint());
    Initialised = true;
    SetupDisplay();
}

void clsSpectrumAnalyser::LoadSamples_INT16(const int16_t* SamplesIin, const int16_t* SamplesQin) {
    if (!Active || inputI_.empty()) return;
    Int16ToFloat_S_2(SamplesIin, inputI_.data(), Points);
    Int16ToFloat_S_2(SamplesQin, inputQ_.data(), Points);
}

void clsSpectrumAnalyser::LoadSamples_S(const float* SamplesIin, const float* SamplesQin) {
    if (!Active || inputI_.empty()) return;
    Dorur::CopySingle(SamplesIin, inputI_.data(), Points);
    Dorur::CopySingle(SamplesQin, inputQ_.data(), Points);
}

void clsSpectrumAnalyser::Display() {
    // Dropped when entered again: a redraw; the next block draws again.
    const BusyGuard busy(displayBusy_);
    if (!busy) return;
    InDisplay = true;
    ErrorPolicy::RunStep("clsSpectrumAnalyser.Display", [this] { Display_S(inputI_.data(), inputQ_.data()); });
    InDisplay = false;
}

void clsSpectrumAnalyser::Display_I16(const int16_t* SamplesIin, const int16_t* SamplesQin) {
    if (inputI_.empty()) return;
    Int16ToFloat_S_2(SamplesIin, inputI_.data(), Points);
    Int16ToFloat_S_2(SamplesQin, inputQ_.data(), Points);
    Display_S(inputI_.data(), inputQ_.data());
}

void clsSpectrumAnalyser::Display_S(const float* SamplesI_S, const float* SamplesQ_S) {
    if (!Active || trace1_.empty()) return;
    // Dropped when entered again: a redraw; the next block draws again.
    const BusyGuard busy(displaySBusy_);
    if (!busy) return;
    const int32_t n = Points;
    const int32_t half = n / 2;
    const ScopeModeSettings& view = View();
    // The loaded block stays as it came: a second redraw of it is windowed afresh.
    const auto window = [&](const float* samples, std::vector<float>& windowed) {
        Dorur::MultiplyInto(samples, windowS_.data(), windowed.data(), n);
        return windowed.data();
    };
    const auto realSpectrum = [&](const float* windowed, float* magnitudes) {
        realFFT_.FFT_Real_S_2(windowed, fftOutRe_.data(), fftOutIm_.data());
        Dorur::Magnitude(fftOutRe_.data(), fftOutIm_.data(), magnitudes, half);
    };
    if (mode_ == 0 && !iqMode_) {
        if (view.Chn1Enabled) realSpectrum(window(SamplesI_S, windowedI_), trace1_.data());
        if (view.Chn2Enabled) realSpectrum(window(SamplesQ_S, windowedQ_), trace2_.data());
    } else if (mode_ == 0) {
        const float* i = window(SamplesI_S, windowedI_);
        const float* q = window(SamplesQ_S, windowedQ_);
        // Display order: the highest positive frequency on the left, the most negative on the right.
        if (DisplaySource::Of(PublicVars.ScopeSource).PairFFT) {
            complexFFT_.FFT_S_2(i, q, fftOutRe_.data(), fftOutIm_.data());
            Dorur::Magnitude(fftOutRe_.data(), fftOutIm_.data(), fftMagnitude_.data(), n);
            CopyRev_S(fftMagnitude_.data() + half, iqSpectrum_.data() + half, half);
        } else {
            realSpectrum(i, iqSpectrum_.data() + half);
            realSpectrum(q, fftMagnitude_.data());
        }
        CopyRev_S(fftMagnitude_.data(), iqSpectrum_.data(), half);
        const int32_t columns = std::clamp(ScreenWidth + 1, int32_t{1}, n);
        const int32_t each = n / columns;
        for (int32_t c = 0; c < columns; ++c) {
            const float* run = iqSpectrum_.data() + size_t(c) * size_t(each);
            float sum = 0;
            for (int32_t k = 0; k < each; ++k) sum += run[k];
            trace1_[size_t(c)] = sum / float(each);
        }
        if (view.Chn2Enabled) Dorur::CopySingle(trace1_.data(), trace2_.data(), columns);
    } else if (mode_ == 1) {
        if (view.Chn1Enabled) Dorur::CopySingle(SamplesI_S, trace1_.data(), n);
        if (view.Chn2Enabled) Dorur::CopySingle(SamplesQ_S, trace2_.data(), n);
        Trigger();
    } else {
        Dorur::CopySingle(SamplesI_S, trace1_.data(), n);
        Dorur::CopySingle(SamplesQ_S, trace2_.data(), n);
    }
    RenderFrame();
}

void clsSpectrumAnalyser::DisplayFrozen() {
    // Dropped when entered again: a redraw; the next one draws again.
    const BusyGuard busy(displayFrozenBusy_);
    if (!busy) return;
    InDisplay = true;
    ErrorPolicy::RunStep("clsSpectrumAnalyser.DisplayFrozen", [this] { RenderFrame(); });
    InDisplay = false;
}

void clsSpectrumAnalyser::Trigger() {
    const int16_t channel = View().TriggerChn;
    if (channel != 1 && channel != 2) return;
    const std::vector<float>& trace = channel == 1 ? trace1_ : trace2_;
    const float band = channel == 1 ? 0 : Chn2TriggerBand;
    const int32_t n = Points;
    TrigBin = 0;
    for (int32_t i = 0; i <= n; ++i) {
        const float sample = trace[size_t(i)];
        trigSign_[size_t(i)] = sample > band ? 1.0f : sample < -band ? -1.0f : 0.0f;
    }
    // The ScreenWidth + 1 samples drawn from TrigBin lie inside the block.
    for (int32_t i = 0; i <= n - ScreenWidth - 1; ++i) {
        if (trigSign_[size_t(i)] >= 0) continue;
        // Channel 1: the first rising zero crossing, also one through samples of exactly 0 (a tone
        // of a whole number of samples a period has one at each crossing, and the trace would run
        // free); channel 2: the first rise out of the band's floor.
        int32_t next = i + 1;
        if (channel == 1) {
            while (next < n && trigSign_[size_t(next)] == 0) ++next;
        }
        const float after = trigSign_[size_t(next)];
        if (channel == 1 ? after > 0 : after >= 0) {
            TrigBin = i;
            break;
        }
    }
    StartBin(TrigBin);
    StopBin(startBin_ + ScreenWidth - 1);
}

void clsSpectrumAnalyser::Average(std::vector<float>& trace, std::vector<float>& history) {
    const int32_t s = spectrumSmooth_;
    if (spectrumSmoothMethod_ != 0) {
        // Exponential: avg := (1 - 1/S) avg + new / S.
        const int32_t columns = std::clamp(ScreenWidth + 1, int32_t{0}, Points / 2);
        Dorur::Scale(1.0f - 1.0f / float(s), history.data(), columns);
        Dorur::Scale(1.0f / float(s), trace.data(), columns);
        Dorur::AddInPlace(history.data(), trace.data(), columns);
        Dorur::CopySingle(trace.data(), history.data(), columns);
        return;
    }
    // Linear-weighted over the last S spectra, oldest slot first, newest weighing most.
    const size_t l = size_t(Points / 2);
    float* h = history.data();
    std::memmove(h, h + l, size_t(s - 1) * l * sizeof(float));
    Dorur::CopySingle(trace.data(), h + size_t(s - 1) * l, int32_t(l));
    Dorur::ZeroSingle(trace.data(), int32_t(l));
    for (int32_t j = 0; j < s; ++j) {
        const float weight = smoothWeights_[size_t(j)];
        const float* spectrum = h + size_t(s - 1 - j) * l;
        for (size_t c = 0; c < l; ++c) trace[c] += weight * spectrum[c];
    }
}

void clsSpectrumAnalyser::ScaleTraces() {
    const ScopeModeSettings& view = View();
    const struct {
        int16_t channel;
        bool enabled;
        const std::vector<float>& block;
        std::vector<float>& trace;
        float gain, shift;
    } channels[] = {{1, view.Chn1Enabled, trace1_, drawn1_, view.Chn1Gain, view.Chn1ScaledShift},
                    {2, view.Chn2Enabled, trace2_, drawn2_, view.Chn2Gain, view.Chn2ScaledShift}};
    for (const auto& c : channels) {
        // The X-Y picture draws both channels, enabled or not.
        Dorur::CopySingle(c.block.data(), c.trace.data(), int32_t(std::min(c.block.size(), c.trace.size())));
        if (!c.enabled) continue;
        if (mode_ == 0) {
            ScaleSpectrum(c.channel, c.trace, c.gain, c.shift);
            continue;
        }
        if (AutoGain) continue;
        int32_t first = mode_ == 1 ? TrigBin : startBin_;
        const int32_t count = Within(first, mode_ == 1 ? ScreenWidth : stopBin_ - startBin_, c.trace.size());
        float* run = c.trace.data() + first;
        if (c.gain != 1) Dorur::Scale(c.gain, run, count);
        AddConstant(c.shift, run, count);
    }
}

void clsSpectrumAnalyser::ScaleSpectrum(int16_t channel, std::vector<float>& trace, float gain, float shift) {
    int32_t first = startBin_;
    const int32_t count = Within(first, stopBin_ - startBin_ + 1, trace.size());
    float* run = trace.data() + first;
    if (LogMode()) {
        // Only the drawn columns take a logarithm.
        if (channel == 1) {
            Log10_S_1(run, count);
        } else {
            for (int32_t i = 0; i < count; ++i) run[i] = run[i] > 1 ? std::log10(run[i]) : 0.0f;
        }
        AddConstant(shift - View().LogYScaleMax / 2, run, count);
    } else {
        AddConstant(shift, run, count);
    }
    Dorur::Scale(gain, run, count);
}
