#include "recorder/clsWavFile.h"

int32_t clsWavFile::GetNextSamples(int16_t*, int32_t) { return -32760; }

int32_t clsWavFile::AddSamples(const int16_t*, int32_t) { return -32761; }
