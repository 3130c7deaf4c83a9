#include "receiver/PublishFilters.h"

#include "app/PublicVars.h"
#include "dsp/FilterRoster.h"
#include "dsp/clsFFTReal.h"

namespace PublicVars {

void PublishFilters(const FilterSet& set)
{
    AFFilter = set.AFFilter;
    NRFilter = set.NRFilter;
    DynFilter = set.DynFilter;
    LMSFilter = set.LMSFilter;
    IFFilter = set.IFFilter;
    IFFilterIQ = set.IFFilterIQ;
    HilbertFilter0 = set.HilbertFilter0;
    HilbertFilter1 = set.HilbertFilter1;
    CarrierRejectFilter = set.CarrierRejectFilter;
    CarrierFilterI = set.CarrierFilterI;
    CarrierFilterQ = set.CarrierFilterQ;
    IQAMFilterI = set.IQAMFilterI;
    IQAMFilterQ = set.IQAMFilterQ;
    WideFilterI = set.WideFilterI;
    WideFilterQ = set.WideFilterQ;
    SSBFilterI = set.SSBFilterI;
    SSBFilterQ = set.SSBFilterQ;
    NotchFilter = set.NotchFilter;
    NotchFilter2 = set.NotchFilter2;
}

void CreateFFTReal()
{
    FFTReal = std::make_shared<clsFFTReal>();
    FFTReal->FFTInit(FFTRealPoints);
}

}  // namespace PublicVars
