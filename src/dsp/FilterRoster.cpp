/*
 * Describes the start-up filters as a table and builds them from it. CreateFilters asks
 * FilterRoster for the rows about one IF centre and gives them in order to CreateFilter, which
 * makes a new clsFFTFilter, copies the settings, initialises it, designs it if the row says so and
 * stores it in the set member the row points at. Changing one filter's band or flags therefore
 * means changing its row, while the sizes and sample rate are shared constants.
 */
#include "dsp/FilterRoster.h"

std::array<FilterRosterRow, FilterRosterSize> FilterRoster(int32_t ifCentre)
{
    using S = FilterSet;
    // With ifCentre 12000 the IF band runs from 7500 to 16500 Hz and the wide band from -1000 to
    // 23000 Hz.
    const int32_t ifLow = ifCentre - 4500, ifHigh = ifCentre + 4500;
    const int32_t wideHigh = 2 * ifCentre - 1000;
    // slot, member, Name, FLow, FHigh, QPhase, NormaliseGain, BandReject, WindowType, designed,
    // marked initialised
    return {{
        {&S::AFFilter, "AFFilter", "", 100, 4500, false, true, false, 2, true, false},
        {&S::NRFilter, "NRFilter", "", 100, 4500, false, true, false, 2, true, false},
        {&S::DynFilter, "DynFilter", "", 100, 4500, false, true, false, 2, true, false},
        {&S::LMSFilter, "LMSFilter", "LMSFilter", 0, 6000, false, true, false, 2, true, true},
        {&S::IFFilter, "IFFilter", "", ifLow, ifHigh, false, false, false, 2, true, false},
        {&S::IFFilterIQ, "IFFilterIQ", "", ifLow, ifHigh, false, false, false, 2, true, false},
        {&S::HilbertFilter0, "HilbertFilter0", "", 0, 24000, false, true, false, 2, true, false},
        {&S::HilbertFilter1, "HilbertFilter1", "HilbertFilter1", 0, 24000, true, true, false, 2, true, false},
        {&S::CarrierRejectFilter, "CarrierRejectFilter", "", 11950, 12050, false, true, false, 2, true, false},
        {&S::CarrierFilterI, "CarrierFilterI", "", 11950, 12050, false, true, false, 2, true, false},
        {&S::CarrierFilterQ, "CarrierFilterQ", "", 11950, 12050, true, true, false, 2, true, false},
        {&S::IQAMFilterI, "IQAMFilterI", "IQAMFilterI", 0, 6000, false, true, false, 2, true, false},
        {&S::IQAMFilterQ, "IQAMFilterQ", "IQAMFilterQ", 0, 6000, false, true, false, 2, true, false},
        {&S::WideFilterI, "WideFilterI", "", -1000, wideHigh, false, true, false, 2, true, false},
        {&S::WideFilterQ, "WideFilterQ", "", -1000, wideHigh, true, true, false, 2, true, false},
        {&S::SSBFilterI, "SSBFilterI", "", 300, 2300, false, true, false, 2, false, false},
        {&S::SSBFilterQ, "SSBFilterQ", "", 300, 2300, true, true, false, 2, false, false},
        {&S::NotchFilter, "NotchFilter", "", 950, 1050, false, true, true, 1, false, false},
        {&S::NotchFilter2, "NotchFilter2", "", 950, 1050, false, true, true, 1, false, false},
    }};
}

void CreateFilter(FilterSet& set, const FilterRosterRow& row)
{
    auto filter = std::make_shared<clsFFTFilter>();
    filter->Name = row.Name;
    filter->SegmentSize = FilterSegmentSize;
    filter->FSampling = FilterSampleRate;
    filter->WindowType = row.WindowType;
    filter->FLow = row.FLow;
    filter->FHigh = row.FHigh;
    filter->QPhase = row.QPhase;
    filter->NormaliseGain = row.NormaliseGain;
    filter->BandReject = row.BandReject;
    // The settings go in before init and MakeFilter, so that the design is made from this row's
    // values rather than the defaults.
    filter->init(FilterPoints);
    if (row.Designed) filter->MakeFilter();
    // Comes after init and the design, so neither can overwrite it.
    if (row.MarkInitialised) filter->IsInitialised = true;
    // Slot is a pointer to member, so this one line fills whichever slot the row names. A filter
    // already there loses this set's share and is freed if nothing else holds it.
    set.*row.Slot = std::move(filter);
}

void CreateFilters(FilterSet& set, int32_t ifCentre)
{
    for (const FilterRosterRow& row : FilterRoster(ifCentre)) CreateFilter(set, row);
}
