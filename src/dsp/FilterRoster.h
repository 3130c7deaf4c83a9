#pragma once
// The nineteen filters the program creates at start-up: one row each, in creation order, and the
// owner that holds them.

#include "dsp/clsFFTFilter.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

struct FilterSet {
    using Filter = std::shared_ptr<clsFFTFilter>;
    Filter AFFilter, NRFilter, DynFilter, LMSFilter, IFFilter, IFFilterIQ, HilbertFilter0,
        HilbertFilter1, CarrierRejectFilter, CarrierFilterI, CarrierFilterQ, IQAMFilterI,
        IQAMFilterQ, WideFilterI, WideFilterQ, SSBFilterI, SSBFilterQ, NotchFilter, NotchFilter2;
};

struct FilterRosterRow {
    FilterSet::Filter FilterSet::*Slot;
    std::string_view Member;  // the slot's name, for traces and tests
    std::string_view Name;
    int32_t FLow, FHigh;  // Hz
    bool QPhase;
    bool NormaliseGain;
    bool BandReject;
    int32_t WindowType;
    bool Designed;         // MakeFilter at start-up; the others are designed later
    bool MarkInitialised;  // IsInitialised set after the design
};

constexpr int32_t FilterPoints = 2048;
constexpr int32_t FilterSegmentSize = 4096;
constexpr int32_t FilterSampleRate = 48000;
constexpr size_t FilterRosterSize = 19;

// The rows; the IF and wide bands sit about ifCentre (Hz).
std::array<FilterRosterRow, FilterRosterSize> FilterRoster(int32_t ifCentre);

// Creates the row's filter into its slot: sizes, settings, init, and the design when Designed.
void CreateFilter(FilterSet& set, const FilterRosterRow& row);
// Every row in order.
void CreateFilters(FilterSet& set, int32_t ifCentre);
