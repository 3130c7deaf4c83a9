/*
 * Hands DSP objects to the program-wide PublicVars, where code that holds neither the filter set
 * nor its owner can reach them.
 */
#include "receiver/PublishFilters.h"

#include "app/PublicVars.h"
#include "dsp/FilterRoster.h"
#include "dsp/clsFFTReal.h"

void PublishFilters(const FilterSet& set)
{
    // Each assignment shares the filter object, not a copy of it: later changes to it show on both
    // sides, but a slot refilled in the set must be published again.
    PublicVars.AFFilter = set.AFFilter;
    PublicVars.NRFilter = set.NRFilter;
    PublicVars.DynFilter = set.DynFilter;
    PublicVars.LMSFilter = set.LMSFilter;
    PublicVars.IFFilter = set.IFFilter;
    PublicVars.IFFilterIQ = set.IFFilterIQ;
    PublicVars.HilbertFilter0 = set.HilbertFilter0;
    PublicVars.HilbertFilter1 = set.HilbertFilter1;
    PublicVars.CarrierRejectFilter = set.CarrierRejectFilter;
    PublicVars.CarrierFilterI = set.CarrierFilterI;
    PublicVars.CarrierFilterQ = set.CarrierFilterQ;
    PublicVars.IQAMFilterI = set.IQAMFilterI;
    PublicVars.IQAMFilterQ = set.IQAMFilterQ;
    PublicVars.WideFilterI = set.WideFilterI;
    PublicVars.WideFilterQ = set.WideFilterQ;
    PublicVars.SSBFilterI = set.SSBFilterI;
    PublicVars.SSBFilterQ = set.SSBFilterQ;
    PublicVars.NotchFilter = set.NotchFilter;
    PublicVars.NotchFilter2 = set.NotchFilter2;
}

void CreateFFTReal()
{
    // A repeated call puts a new object here; a holder of the earlier one keeps that.
    PublicVars.FFTReal = std::make_shared<clsFFTReal>();
    PublicVars.FFTReal->FFTInit(FFTRealPoints);
}
