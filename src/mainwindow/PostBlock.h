#pragma once
// The post-block work: what follows every played block without delaying the audio. Every played
// block owes one tick of the main window's tmrPerfStats (the block loop spreads them evenly), and
// each tick redraws the display and then runs tmrPerfStats_Timer once: the S-meter from the level
// rings (less its zero reference), the statistics read-outs while they are on, the filter work of
// the receive path (a rebuild a setting asked for while the receiver ran, Dyn and notch tracking,
// the notch rebuild: receiver/FilterTracking.h), the oscillator read-out and the controls that
// follow the receiver model. The main window's members (PostBlock.cpp) write its own controls.
//
// Failing steps are skipped, in development mode too. The work pumps messages, so a nested run
// returns at once; filters change only while no block is inside a receive chain.

#include <cstdint>

namespace frmMainDSP {

// The post-block work's state, kept by the main window.
struct PostBlockState {
    bool PerfStatsBusy = false;
    float SMeterLevel = 0;           // the level last handed to the S-meter
    float NoiseFloor = 0;            // the S-meter's zero, RMS in sample units, from "ZeroS" or the settings
    bool SMeterZeroRequest = false;  // "ZeroS" pressed; the next run takes the reference
    float PeakMean = 0;              // mean of the input, then the output peak ring
    float BlockTimeMean = 0;         // µs
    float LoadMean = 0;              // share of the block period
    int32_t BlocksToReadout = 0;     // runs left before the read-outs are shown again; 0: this run
    bool StatisticsShown = false;    // the last read-out showed the statistics
};

// The statistics and oscillator read-outs are shown on one run in this many (about 5 times a
// second at 23.4 blocks a second): the eye follows no more, and each costs text formatting and a
// label repaint. The S-meter and the filter work still run on every block.
constexpr int32_t ReadoutEveryBlocks = 5;

// Read-out colours, &H00BBGGRR.
constexpr int32_t StatsYellow = 0x00FFFF;  // input peak below 2048: too quiet
constexpr int32_t StatsGreen = 0x00FF00;
constexpr int32_t StatsRed = 0x0000FF;     // input peak above 16383, or load from 0.9 up

}  // namespace frmMainDSP
