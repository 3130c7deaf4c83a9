#include "display/clsSpectrumAnalyser.h"

void clsSpectrumAnalyser::SetChannelBrightness(int16_t, int16_t) {}

void clsSpectrumAnalyser::LoadSamples_INT16(const int16_t*, const int16_t*) {}

void clsSpectrumAnalyser::LoadSamples_S(const float*, const float*) {}

void clsSpectrumAnalyser::UpdateShpScopeTune() {}

void clsSpectrumAnalyser::LoadFilterCoeffs_T_S(const float*, int32_t) {}
