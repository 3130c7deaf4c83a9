#pragma once
// The spectrum and scope display object: the spectrum (mode 0), the two-channel oscilloscope
// (mode 1) and the X-Y picture (mode 2), one view record per mode, the frequency-scale
// arithmetic, the trace colours and the pass-band marker on the tuning strip. It reads its
// settings in init and writes them in Release, which the main window's unload calls.
//
// The signal path turns the loaded blocks into the two traces: windowing, transform,
// magnitudes, averaging over several blocks and the scaling of each frame. Its buffers are
// made once by init; a redraw allocates nothing.

#include "app/SpectrumAnalyserService.h"
#include "display/ScopeModeSettings.h"
#include "dsp/clsFFT.h"
#include "dsp/clsFFTReal.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

// A horizontal place in a picture's own units: a picture's user scale (its left edge and width),
// or the marker's left edge and width on the tuning strip's scale.
struct HorizontalScale {
    float Left = 0;
    float Width = 0;
};

class QPainter;
class ScopePicture;
class clsFFTFilter;

class clsSpectrumAnalyser : public SpectrumAnalyserService {
public:
    // The largest number of averaged spectra: the averaging label's top.
    static constexpr int32_t MaxSpectrumSmooth = 24;
    // Blocks per drawn frame, up to one frame a second (48000 / 2048 blocks): the frame-rate label's top.
    static constexpr int32_t MaxFrameRate = 48000 / 2048;
    // What a gain setter stores in place of 0.
    static constexpr float MinGain = 0.000001f;

    QString Name = QStringLiteral("SpectrumAnalyser");  // names the settings sections
    bool InDisplay = false;       // a redraw is running; the unload waits for it
    float ScaleFactor = 1;        // display columns per shown bin
    bool Initialised = false;     // init has made the buffers
    int32_t FSampling = 48000;    // input sample rate, Hz
    int32_t Points = 0;           // FFT length, 2 ^ Order
    int32_t Order = 0;
    float Gain = 1.0f;
    bool AutoGain = false;
    bool Freeze = false;          // hold the picture: redraws show the last frame again
    float DisplayWidth = 0;
    float SpectrumWidth = 0;      // the shown span, Hz
    float SmoothDivider = 0;      // normaliser of the averaging weights
    // The spectrum's last display column (1024 columns), and the fewest columns or samples the
    // spectrum's window and the oscilloscope's time base show.
    static constexpr int32_t LastColumn = 1023;
    static constexpr int32_t MinWindowWidth = 10;
    int32_t ScreenWidth = LastColumn;  // index of the last display column
    int32_t TrigBin = 0;          // trigger index found in mode 1
    bool SmoothSpectrum = false;
    int32_t DefaultSmoothCount = 8;
    int32_t Y1Colour = 0, Y2Colour = 0;  // the drawn trace colours, &H00BBGGRR
    int32_t ControlColourNormal = 192;
    int32_t ControlColourFocused = 255;
    // The receive path's IF filter, whose band the filter box shows; without one no IF band is
    // drawn. The main window hands it over when it makes the display.
    std::shared_ptr<const clsFFTFilter> IFFilter;

    // The display-window handlers' own copies of the window, in bins (records 6 and 15).
    struct WindowState {
        int32_t Width = 0, LastWidth = 0, StartBin = 0, StopBin = 0, MaxWidth = 0;
    } Window;

    // The spectrum's sweep, the width and centre labels' values, kept for each kind of axis: the
    // radio span of the radio sources and the audio band of "AF Out". Mode 0's view holds the
    // sweep of the axis the source shows; the other axis's waits here, none (-1 in either value)
    // until that axis was shown.
    struct SweepView {
        static constexpr int32_t None = -1;
        int32_t Width = None, Centre = None;
        bool operator==(const SweepView&) const = default;
    };
    const SweepView& OtherAxisView() const { return otherAxisView_; }
    // The axis the stored view of mode 0 belongs to, as a restart finds it; nothing moves.
    void RestoredAxis(bool audio) { audioAxis_ = audio; }
    // Mode 0's sweep for the axis, in any mode: the view the axis was left with, at first the
    // radio's whole span or the audio band (0 Hz to FEnd) across the display. The view it
    // replaces waits for its axis.
    void ShowAxis(bool audio);

    clsSpectrumAnalyser();

    // Graticule divisions; the setter does not recompute HzPerDiv.
    int32_t HorizDivs() const { return horizDivs_; }
    void HorizDivs(int32_t value) { horizDivs_ = value; }
    int32_t VertDivs() const { return vertDivs_; }
    void VertDivs(int32_t value) { vertDivs_ = value; }
    float HzPerDiv() const { return hzPerDiv_; }
    void HzPerDiv(float value) { hzPerDiv_ = value; }
    float HzPerBin() const { return hzPerBin_; }
    void HzPerBin(float value) { hzPerBin_ = value; }
    // Complex input; the setter recomputes Hz per bin, the span and Hz per division.
    bool IQMode() const override { return iqMode_; }
    void IQMode(bool value) override;
    // Blocks per drawn frame.
    int32_t FrameRate() const { return frameRate_; }
    void FrameRate(int32_t value) { frameRate_ = value; }
    // Spectra averaged; the setter rebuilds the weights. Above MaxSpectrumSmooth it stores the
    // top; below 1 the weights stay and nothing is averaged.
    int32_t SpectrumSmooth() const { return spectrumSmooth_; }
    void SpectrumSmooth(int32_t value);
    // The averaging weights, newest spectrum first.
    const std::array<float, MaxSpectrumSmooth>& SmoothWeights() const { return smoothWeights_; }
    // 0 linear-weighted moving average, otherwise exponential.
    int32_t SpectrumSmoothMethod() const { return spectrumSmoothMethod_; }
    void SpectrumSmoothMethod(int32_t value) { spectrumSmoothMethod_ = value; }
    int32_t YTextColour() const { return yTextColour_; }
    void YTextColour(int32_t value) { yTextColour_ = value; }
    int32_t XTextColour() const { return xTextColour_; }
    void XTextColour(int32_t value) { xTextColour_ = value; }
    int32_t FilterCurveColour() const { return filterCurveColour_; }
    void FilterCurveColour(int32_t value) { filterCurveColour_ = value; }
    int32_t NotchFilterColour() const { return notchFilterColour_; }
    void NotchFilterColour(int32_t value) { notchFilterColour_ = value; }
    int32_t GraticuleColour() const { return graticuleColour_; }
    void GraticuleColour(int32_t value) { graticuleColour_ = value; }
    int32_t ScopeBackColour() const { return scopeBackColour_; }
    void ScopeBackColour(int32_t value) { scopeBackColour_ = value; }
    bool HideFreqToolTip() const { return hideFreqToolTip_; }
    void HideFreqToolTip(bool value) { hideFreqToolTip_ = value; }
    // Base colours of the traces; SetChannelBrightness makes the drawn colours from them.
    int32_t Y2BaseColour() const { return y2BaseColour_; }
    void Y2BaseColour(int32_t value) { y2BaseColour_ = value; }
    int32_t Y1BaseColour() const { return y1BaseColour_; }
    void Y1BaseColour(int32_t value) { y1BaseColour_ = value; }
    // Channel 0 or 1 at level percent of its base colour; another channel changes nothing.
    void SetChannelBrightness(int16_t Channel, int16_t level);

    // The current mode's view.
    bool LogMode() const { return View().LogMode; }
    void LogMode(bool value) { View().LogMode = value; }
    bool FastMode() const { return View().FastMode; }
    void FastMode(bool value) { View().FastMode = value; }
    bool Chn1Trig() const { return View().Chn1Trig; }
    void Chn1Trig(bool value) { View().Chn1Trig = value; }
    bool Chn2Trig() const { return View().Chn2Trig; }
    void Chn2Trig(bool value) { View().Chn2Trig = value; }
    bool Chn1Enabled() const { return View().Chn1Enabled; }
    void Chn1Enabled(bool value) { View().Chn1Enabled = value; }
    bool Chn2Enabled() const { return View().Chn2Enabled; }
    void Chn2Enabled(bool value) { View().Chn2Enabled = value; }
    float Chn1Gain() const { return View().Chn1Gain; }
    void Chn1Gain(float value);
    float Chn2Gain() const { return View().Chn2Gain; }
    void Chn2Gain(float value);
    // Also sets the two trigger flags.
    int16_t TriggerChn() const { return View().TriggerChn; }
    void TriggerChn(int16_t value);
    // Also sets the scaled shift: value / 150 of the current Y range.
    float Chn1Shift() const { return View().Chn1Shift; }
    void Chn1Shift(float value);
    float Chn2Shift() const { return View().Chn2Shift; }
    void Chn2Shift(float value);
    // The getters read the logarithmic scale while LogMode is set; the setters the linear one.
    float YScaleMax() const;
    void YScaleMax(float value);
    float YScaleMin() const;
    void YScaleMin(float value);
    float YScaleRange() const;
    // The display mode: 0 spectrum, 1 oscilloscope, 2 X-Y; another value is 0. Once initialised
    // the live view goes into the old mode's record and the new mode's view comes back.
    int32_t mode() const { return mode_; }
    void mode(int32_t value);
    bool ShowNotch() const { return showNotch_; }
    void ShowNotch(bool value) { showNotch_ = value; }
    bool ShowFilter() const { return showFilter_; }
    void ShowFilter(bool value) { showFilter_ = value; }
    bool ShowRITLine() const { return showRITLine_; }
    void ShowRITLine(bool value) { showRITLine_ = value; }
    // The record of one mode, 0 to 2.
    const ScopeModeSettings& ModeSettings(int32_t m) const { return modeSettings_.at(size_t(m)); }

    // The two display pictures (ScopePicture widgets), the tuning strip and its marker; not owned.
    void picDisplay0(QWidget* picture) { pictures_[0] = picture; }
    void picDisplay1(QWidget* picture) { pictures_[1] = picture; }
    void picSldScopeTune(QWidget* strip) { strip_ = strip; }
    void shpScopeTune(QWidget* shape) { marker_ = shape; }
    // The horizontal user scales of the two pictures and of the strip, and the marker's place.
    HorizontalScale PictureScale(int32_t picture) const { return pictureScales_.at(size_t(picture)); }
    HorizontalScale StripScale() const { return stripScale_; }
    void StripScale(HorizontalScale scale) { stripScale_ = scale; }
    HorizontalScale MarkerPlace() const { return markerPlace_; }
    QString StripToolTip() const { return stripToolTip_; }

    // The visible bins; the setters recompute ScaleFactor, the span and Hz per division.
    int32_t StartBin() const { return startBin_; }
    void StartBin(int32_t value);
    int32_t StopBin() const { return stopBin_; }
    void StopBin(int32_t value);
    // Hz at the spectrum's left edge, without FOffset: the window's first bin where the spectrum
    // is drawn in the FFT's own order (ReverseSpectrum), else its last bin counted from the top.
    double LeftEdgeHz() const {
        return double(hzPerBin_) * double(ReverseSpectrum ? startBin_ : ScreenWidth - stopBin_);
    }
    // Places the pass-band marker (mode 0) and sets the strip's tool tip; skips its own errors.
    void UpdateShpScopeTune() override;

    // The frames drawn, counted modulo the frame divisor: the background is renewed when it is 0.
    int32_t FrameCount() const { return frameCount_; }
    // Frames that reached the screen, both pictures together.
    int64_t FramesShown() const;
    // Blocks per drawn frame: the frame-rate label's value, a whole number of at least 1.
    static int32_t FrameDivisor();

    // Lays the second picture over the first, makes the buffers, transforms and window, reads
    // the settings and sets the pictures up; needs Order.
    void init();
    // Writes the settings, the live view into the current mode's record first; nothing when init
    // has not read them.
    void Release();

    // The signal path. The loaders take the first Points values of each channel while Active.
    void LoadSamples_INT16(const int16_t* SamplesIin, const int16_t* SamplesQin) override;
    void LoadSamples_S(const float* SamplesIin, const float* SamplesQin) override;
    // The display needs no filter taps.
    void LoadFilterCoeffs_T_S(const float* taps, int32_t count) override;
    // Draws the loaded block; a call made while one runs returns at once.
    void Display();
    void Display_I16(const int16_t* SamplesIin, const int16_t* SamplesQin);
    void Display_S(const float* SamplesI_S, const float* SamplesQ_S);
    // Draws the held frame again: nothing is transformed, averaged or scaled.
    void DisplayFrozen();
    // The loaded block and the two traces as last drawn (Points + 1 values each).
    const std::vector<float>& InputI() const { return inputI_; }
    const std::vector<float>& InputQ() const { return inputQ_; }
    const std::vector<float>& Trace1() const { return drawn1_; }
    const std::vector<float>& Trace2() const { return drawn2_; }

private:
    ScopeModeSettings& View() { return modeSettings_.at(size_t(mode_)); }
    const ScopeModeSettings& View() const { return modeSettings_.at(size_t(mode_)); }
    void Span();
    void SaveModeView(int32_t m);
    void RestoreModeView(int32_t m);
    void LoadSettings();
    // The setter the settings use: a stored count is kept within 1 to MaxSpectrumSmooth.
    void StoredSpectrumSmooth(int32_t value);
    ScopePicture* Picture(int32_t index) const;
    bool FrameDue() const { return frameCount_ % FrameDivisor() == 0; }
    // Colours, font and scale of both pictures for the mode, and their backgrounds.
    void SetupDisplay();
    void RenderFrame();
    // The background of a picture on a due frame: grid, and in mode 0 the level labels, the RIT
    // line, the filter box and the frequency labels.
    void DrawGraticule(ScopePicture* picture);
    // Everything the background shows depends on: the picture's size, scale and font, the mode,
    // colours and divisions, and what the labels, the RIT line and the filter box are made from.
    struct GraticuleKey {
        std::array<double, 39> values{};
        QFont font;
        bool operator==(const GraticuleKey&) const = default;
    };
    GraticuleKey GraticuleInputs(const ScopePicture& picture) const;
    void PaintGraticule(ScopePicture& picture);
    void DrawGrid(QPainter& painter, ScopePicture& picture) const;
    void DrawLevelLabels(QPainter& painter, ScopePicture& picture) const;
    void DrawRITLine(QPainter& painter, ScopePicture& picture) const;
    void DrawFilterBox(QPainter& painter, ScopePicture& picture) const;
    // PublicVars.RITSetting on this display's own span (the RIT line, the box, the marker).
    int32_t ShownRIT() const;
    void DrawFrequencyLabels(QPainter& painter, ScopePicture& picture) const;
    // Averages and scales the traces and draws them into the picture (may be null: then only the
    // traces are worked out).
    void DrawSpectrum(ScopePicture* picture);
    void DrawTraces(ScopePicture& picture);
    void DrawNotch(ScopePicture& picture) const;
    // The notch bar's place on the picture's user scale: over the tone the notch takes out.
    float NotchX() const;
    // The column of the spectrum trace that shows the frequency f (Hz).
    float ColumnOf(float f) const;
    void Trigger();
    void Average(std::vector<float>& trace, std::vector<float>& history);
    // The drawn traces from the last block's: each channel's gain and shift (and in mode 0 the
    // logarithm) applied afresh on every frame, a frozen one too.
    void ScaleTraces();
    void ScaleSpectrum(int16_t channel, std::vector<float>& trace, float gain, float shift);

    int32_t startBin_ = 0, stopBin_ = 0;
    float hzPerBin_ = 0, hzPerDiv_ = 0;
    int32_t horizDivs_ = 12, vertDivs_ = 10;
    int32_t frameRate_ = 1;
    int32_t spectrumSmooth_ = 0;
    int32_t spectrumSmoothMethod_ = 0;
    bool iqMode_ = false;
    int32_t yTextColour_ = 0xFF7F00, xTextColour_ = 0xFFFF00, filterCurveColour_ = 0x9595FF;
    int32_t notchFilterColour_ = 0xC0FF60, graticuleColour_ = 0x007F00, scopeBackColour_ = 0;
    int32_t y2BaseColour_ = 0x00FFFF, y1BaseColour_ = 0x00FF00;
    bool hideFreqToolTip_ = false, showNotch_ = false, showFilter_ = false, showRITLine_ = false;
    int32_t mode_ = 0;
    std::array<QPointer<QWidget>, 2> pictures_;
    QPointer<QWidget> strip_, marker_;
    std::array<HorizontalScale, 2> pictureScales_{};
    HorizontalScale stripScale_, markerPlace_;
    QString stripToolTip_;
    std::array<float, MaxSpectrumSmooth> smoothWeights_{};
    std::array<ScopeModeSettings, 3> modeSettings_{};
    bool audioAxis_ = false;
    SweepView otherAxisView_;

    // The signal path's buffers, Points + 1 values each unless said.
    std::vector<float> inputI_, inputQ_, windowedI_, windowedQ_, windowS_;
    std::vector<double> windowD_;
    std::vector<float> fftOutRe_, fftOutIm_, fftMagnitude_, iqSpectrum_, trace1_, trace2_, trigSign_;
    // The traces as drawn; trace1_ and trace2_ keep the block's values, so that a frozen picture
    // redrawn after a gain or shift change shows the change.
    std::vector<float> drawn1_, drawn2_;
    std::vector<float> smoothHistory1_, smoothHistory2_;  // MaxSpectrumSmooth spectra of Points / 2
    clsFFTReal realFFT_;
    clsFFT complexFFT_;
    bool displayBusy_ = false, displayFrozenBusy_ = false, displaySBusy_ = false;

    // Rendering.
    int32_t frameCount_ = 0;
    bool setupBusy_ = false;
    float polyStep_ = 0;              // x distance between the spectrum's points
    std::vector<QPoint> polyline_;    // one trace's pixels; Points + 2, made by init
    // The last background drawn and what it was drawn from: a due frame copies it while nothing
    // it shows has changed, instead of drawing the grid and printing every label again.
    GraticuleKey graticuleKey_;
    bool graticuleKept_ = false;
    QImage graticuleImage_;
    std::vector<QString> graticulePrinted_;
};

// The display object of PublicVars.SpectrumAnalyser; NoObjectError when there is none.
clsSpectrumAnalyser& SharedSpectrumAnalyser();
