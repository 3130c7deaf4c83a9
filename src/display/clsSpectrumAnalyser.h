#pragma once
// The spectrum and scope display object. It keeps every value and picture the main window and
// the receive chains give it and answers with what it keeps, starting from its construction
// values; it ignores the samples and filter taps it is handed and draws nothing yet.

#include "app/SpectrumAnalyserService.h"

#include <cstdint>

class QWidget;

class clsSpectrumAnalyser : public SpectrumAnalyserService {
public:
    bool Freeze = false;        // hold the picture
    bool InDisplay = false;     // a redraw is running
    int32_t ControlColourNormal = 192;   // the display's adjustable labels, &H00BBGGRR
    int32_t ControlColourFocused = 255;
    int32_t DefaultSmoothCount = 8;  // default of the averaging label
    int32_t FSampling = 48000;       // input sample rate, Hz
    int32_t Order = 0;               // log2 of the FFT length
    bool Active = false;             // drawing spectra; the front panel's check box shows it
    // The frequencies of the first and last drawn bin, and the tuned frequency's offset, Hz.
    int32_t FStart = 0;
    int32_t FEnd = 0;
    int32_t FOffset = 0;

    bool IQMode() const override { return iqMode_; }
    void IQMode(bool value) override { iqMode_ = value; }
    // Spectra averaged.
    int32_t SpectrumSmooth() const { return spectrumSmooth_; }
    void SpectrumSmooth(int32_t value) { spectrumSmooth_ = value; }
    // Sound blocks per drawn frame.
    int32_t FrameRate() const { return frameRate_; }
    void FrameRate(int32_t value) { frameRate_ = value; }
    // The visible bins.
    int32_t StartBin() const { return startBin_; }
    void StartBin(int32_t value) { startBin_ = value; }
    int32_t StopBin() const { return stopBin_; }
    void StopBin(int32_t value) { stopBin_ = value; }
    // 0 spectrum, 1 oscilloscope, 2 X-Y.
    int32_t mode() const { return mode_; }
    void mode(int32_t value) { mode_ = value; }
    bool ShowFilter() const { return showFilter_; }
    void ShowFilter(bool value) { showFilter_ = value; }
    bool ShowNotch() const { return showNotch_; }
    void ShowNotch(bool value) { showNotch_ = value; }
    int32_t ScopeBackColour() const { return scopeBackColour_; }
    void ScopeBackColour(int32_t value) { scopeBackColour_ = value; }
    // Trace gains (factors) and vertical shifts.
    float Chn1Gain() const { return chn1Gain_; }
    void Chn1Gain(float value) { chn1Gain_ = value; }
    float Chn1Shift() const { return chn1Shift_; }
    void Chn1Shift(float value) { chn1Shift_ = value; }
    float Chn2Gain() const { return chn2Gain_; }
    void Chn2Gain(float value) { chn2Gain_ = value; }
    float Chn2Shift() const { return chn2Shift_; }
    void Chn2Shift(float value) { chn2Shift_ = value; }

    // The two display pictures, the tuning strip and its marker; not owned.
    void picDisplay0(QWidget* picture) { picDisplay0_ = picture; }
    void picDisplay1(QWidget* picture) { picDisplay1_ = picture; }
    void picSldScopeTune(QWidget* strip) { picSldScopeTune_ = strip; }
    void shpScopeTune(QWidget* shape) { shpScopeTune_ = shape; }

    // Buffers, settings and display set-up: nothing to set up while nothing is drawn.
    void init() {}
    // Trace brightness, level 1 to 100 of channel 0 or 1.
    void SetChannelBrightness(int16_t Channel, int16_t level);

    void LoadSamples_INT16(const int16_t* first, const int16_t* second) override;
    void LoadSamples_S(const float* samplesIin, const float* samplesQin) override;
    void UpdateShpScopeTune() override;
    void LoadFilterCoeffs_T_S(const float* taps, int32_t count) override;

private:
    bool iqMode_ = false;
    int32_t spectrumSmooth_ = 8;
    int32_t frameRate_ = 1;
    int32_t startBin_ = 0;
    int32_t stopBin_ = 0;
    int32_t mode_ = 0;
    bool showFilter_ = false;
    bool showNotch_ = false;
    int32_t scopeBackColour_ = 0;
    float chn1Gain_ = 0;
    float chn1Shift_ = 0;
    float chn2Gain_ = 0;
    float chn2Shift_ = 0;
    QWidget* picDisplay0_ = nullptr;
    QWidget* picDisplay1_ = nullptr;
    QWidget* picSldScopeTune_ = nullptr;
    QWidget* shpScopeTune_ = nullptr;
};
