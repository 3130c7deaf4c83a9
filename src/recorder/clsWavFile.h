#pragma once
// The WAV recorder and player. Here the members the block loop uses, for a recorder that is
// closed: it records and plays nothing yet.

#include "app/WavFileService.h"

class clsWavFile : public WavFileService {
public:
    int32_t PlayerMode() const override { return WavPlayerMode::Closed; }
    int32_t GetNextSamples(int16_t* samples, int32_t count) override;
    int32_t AddSamples(const int16_t* samples, int32_t count) override;
    bool IsPlaying() const override { return false; }
};
