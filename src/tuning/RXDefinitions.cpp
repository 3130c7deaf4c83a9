/*
 * Turns a compile-time table of receiver defaults into RXModels, indexed by model number.
 * Initialise runs Build over the rows in order; Build copies the columns, takes the IF centre from
 * PublicVars for I/Q rows and works out the first tuning of crystal rows. Both results are fixed
 * at that moment, so a later change of PublicVars.IFCentre reaches the models only through another
 * Initialise. The rows hold plain pointers and numbers so that they can be constexpr; their text
 * becomes QString in Build.
 */
#include "tuning/RXDefinitions.h"

#include "app/ErrorPolicy.h"
#include "app/PublicVars.h"
#include "app/VB.h"

#include <array>

namespace RXDefinitions {

namespace {

struct Oscillator {
    // Also names the model's settings section, so renaming a row leaves its stored settings behind
    // under the old name.
    const char* ModelName;
    int32_t ListTag;
    int32_t DDSChip;
    const char* DDSChipName;
    const char* ExtIODLLName;
    // For the AD9851 this is the clock after its 6x multiplier: 180000000 for a 30 MHz reference.
    int32_t DDSClock;
    // Positive in crystal rows only; the sign is what makes Build work out TunedFrequency, so the
    // other rows hold -1.
    int32_t XtalFrequency;
    int32_t OscMultiplier;
    int32_t PLLMultiplier;
};

struct Plan {
    int32_t IFCount;
    // Ignored when IQMode is true: Build then takes PublicVars.IFCentre, so a number entered here
    // for an I/Q row has no effect.
    int32_t LOOffset;
    bool IQMode;
    // Used as written only when the row has no crystal; for a crystal row Build replaces it.
    int32_t TunedFrequency;
    int32_t TuneStep;
    int32_t RXMinFreq;
    int32_t RXMaxFreq;
    int32_t TuneResolution;
    bool VFOControl;
    bool LowSideLOOption;
};

struct Wiring {
    int32_t DDSInterfaceType;
    uint8_t IOUPDBitNo;
    uint8_t SCLCKBitNo;
    uint8_t SDATABitNo;
    bool Inverting;
    bool CanDoHWReset;
};

struct Row {
    Oscillator oscillator;
    Plan plan;
    Wiring wiring;
};

// A cell worked out when the table is built: an I/Q row's LOOffset is the IF centre, and a crystal
// row tunes first to a quarter of its crystal less that offset.
constexpr int32_t Derived = 0;

// The position is the model number, which is also stored, so a new row goes at the end and
// ModelCount rises with it; a row put in the middle would turn stored numbers into other models.
// Too many rows do not compile, but too few leave zeroed rows at the end whose ModelName is a null
// pointer.
constexpr std::array<Row, RXDefinitions::ModelCount> Rows = {{
    // Row n is model n, in three groups of columns:
    //   ModelName, ListTag, DDSChip, DDSChipName, ExtIODLLName, DDSClock, XtalFrequency, OscMultiplier,
    //   PLLMultiplier;
    //   IFCount, LOOffset, IQMode, TunedFrequency, TuneStep, RXMinFreq, RXMaxFreq, TuneResolution, VFOControl,
    //   LowSideLOOption;
    //   DDSInterfaceType, IOUPDBitNo, SCLCKBitNo, SDATABitNo, Inverting, CanDoHWReset.
    {{"Sat Schneider DEV1", -1, 9951, "AD9951", "", 360096000, -1, 1, 1},
     {2, 45000000, false, 10000000, 100, 10000, 30000000, 0, true, false},
     {0, 2, 1, 0, true, false}},
    {{"Elektor DRM - Tolvan", -1, 9835, "AD9835", "", 50000000, -1, 1, 1},
     {2, 455000, false, 10000000, 100, 0, 30000000, 0, true, true},
     {0, 2, 1, 0, true, false}},
    {{"IQ,AD9850 DDS", -1, 9850, "AD9850", "", 100000000, -1, 4, 1},
     {1, Derived, true, 10000000, 100, 10000, 30000000, 0, true, false},
     {1, 2, 1, 0, false, false}},
    {{"IQ,AD9851 DDS", -1, 9851, "AD9851", "", 180000000, -1, 4, 1},
     {1, Derived, true, 10000000, 100, 10000, 30000000, 0, true, false},
     {1, 2, 1, 0, false, false}},
    {{"IQ,Crystal Controlled", -1, 0, "SoftDDS", "", 48000, 12340000, 4, 1},
     {1, Derived, true, Derived, 100, 10000, 30000000, 0, false, false},
     {3, 2, 1, 0, false, false}},
    {{"IQ,AD9835 DDS", -1, 9835, "AD9835", "", 50000000, -1, 1, 2},
     {1, Derived, true, 7083000, 100, 10000, 30000000, 0, true, false},
     {0, 2, 1, 0, true, false}},
    {{"FunkAmateur IQ-SDR4080-7076", 4, 0, "SoftDDS", "", 48000, 28304000, 4, 1},
     {1, Derived, true, Derived, 100, 10000, 30000000, 0, false, false},
     {3, 2, 1, 0, false, false}},
    {{"FunkAmateur IQ-SDR4080-3750", 0, 0, "SoftDDS", "", 48000, 15000000, 4, 1},
     {1, Derived, true, Derived, 100, 10000, 30000000, 0, false, false},
     {3, 2, 1, 0, false, false}},
    {{"FunkAmateur IQ-SDR4080-3500", 0, 0, "SoftDDS", "", 48000, 14000000, 4, 1},
     {1, Derived, true, Derived, 100, 10000, 30000000, 0, false, false},
     {3, 2, 1, 0, false, false}},
    {{"FunkAmateur IQ-SDR4080-3579", 0, 0, "SoftDDS", "", 48000, 14318000, 4, 1},
     {1, Derived, true, Derived, 100, 10000, 30000000, 0, false, false},
     {3, 2, 1, 0, false, false}},
    {{"FunkAmateur IQ-SDR4080-3686", 0, 0, "SoftDDS", "", 48000, 14747000, 4, 1},
     {1, Derived, true, Derived, 100, 10000, 30000000, 0, false, false},
     {3, 2, 1, 0, false, false}},
    {{"Soft Rock 160-1.845MHz", 0, 0, "SoftDDS", "", 48000, 7380000, 4, 1},
     {1, Derived, true, Derived, 100, 10000, 30000000, 0, false, false},
     {3, 2, 1, 0, false, false}},
    {{"Soft Rock 80-3.527MHz", 0, 0, "SoftDDS", "", 48000, 14108000, 4, 1},
     {1, Derived, true, Derived, 100, 10000, 30000000, 0, false, false},
     {3, 2, 1, 0, false, false}},
    {{"Soft Rock 40-7.055MHz", 0, 0, "SoftDDS", "", 48000, 28220000, 4, 1},
     {1, Derived, true, Derived, 100, 10000, 30000000, 0, false, false},
     {3, 2, 1, 0, false, false}},
    {{"Soft Rock 30-10.125MHz", 0, 0, "SoftDDS", "", 48000, 40500000, 4, 1},
     {1, Derived, true, Derived, 100, 10000, 30000000, 0, false, false},
     {3, 2, 1, 0, false, false}},
    {{"NTI DRB 30", -1, 9951, "AD9951", "", 360080000, -1, 1, 1},
     {2, 44998000, false, 10000000, 100, 10000, 30000000, 0, true, false},
     {1, 1, 2, 3, false, false}},
    {{"IQ,AD9951 DDS", -1, 9951, "AD9951", "", 300000000, -1, 4, 1},
     {1, Derived, true, 10000000, 100, 10000, 30000000, 0, true, false},
     {0, 2, 1, 0, false, false}},
    {{"IQ,CY27EE16 Clock Gen", -1, 273316, "CY27EE16", "", 300000000, -1, 4, 1},
     {1, Derived, true, 3995000, 1000, 100000, 30000000, 0, true, false},
     {0, 2, 1, 0, false, false}},
    {{"Hamlib", -1, 1, "HamLib", "", 360096000, -1, 1, 1},
     {2, 0, false, 10000000, 100, 10000, 30000000, 0, true, false},
     {3, 2, 1, 0, true, false}},
    {{"Elektor 2007-05 IQ SDR", -1, 273316, "CY27EE16", "", 300000000, -1, 4, 1},
     {1, Derived, true, 3995000, 1000, 20000, 30000000, 1000, true, false},
     {6, 2, 1, 0, false, false}},
    {{"NTI DRB 32", -1, 9951, "AD9951", "", 360096000, -1, 1, 1},
     {2, 45000000, false, 10000000, 100, 10000, 60000000, 0, true, false},
     {1, 1, 2, 3, false, true}},
    {{"AD9835 Single-Ended", -1, 9835, "AD9835", "", 50000000, -1, 1, 1},
     {2, 455000, false, 10000000, 100, 10000, 30000000, 0, true, true},
     {0, 2, 1, 0, true, false}},
    {{"AD9850 Single-Ended", -1, 9850, "AD9850", "", 100000000, -1, 1, 1},
     {3, 45000000, false, 10000000, 100, 10000, 60000000, 0, true, false},
     {1, 1, 2, 3, false, false}},
    {{"AD9851 Single-Ended", -1, 9851, "AD9851", "", 180000000, -1, 1, 1},
     {3, 45000000, false, 10000000, 100, 10000, 30000000, 0, true, false},
     {1, 1, 2, 3, false, false}},
    {{"PappRadio V1", -1, 2, "EXTIO", "EXTIO_Pappradio.dll", 300000000, -1, 1, 1},
     {1, Derived, true, 10000000, 1000, 10000, 120000000, 1000, true, false},
     {3, 4, 2, 0, false, false}},
}};

// Chooses between a copied and a computed cell by IQMode and XtalFrequency, not by the Derived
// marker, because its 0 is also the plain LOOffset of the Hamlib row. LowSideDefault and Spare
// have no column and keep their default of 0. The designated initialisers must follow the
// declaration order in RxDefinition, so moving a field there means moving it here.
RxDefinition Build(int32_t number, const Row& row) {
    const Oscillator& o = row.oscillator;
    const Plan& p = row.plan;
    const Wiring& w = row.wiring;
    RxDefinition model{
        .ModelNo = number,
        .ListTag = o.ListTag,
        .ModelName = QString::fromLatin1(o.ModelName),
        .ExtIODLLName = QString::fromLatin1(o.ExtIODLLName),
        .DDSChip = o.DDSChip,
        .DDSChipName = QString::fromLatin1(o.DDSChipName),
        .IFCount = p.IFCount,
        .LOOffset = p.IQMode ? PublicVars.IFCentre : p.LOOffset,
        .DDSClock = o.DDSClock,
        .OscMultiplier = o.OscMultiplier,
        .IQMode = p.IQMode,
        .TunedFrequency = p.TunedFrequency,
        .TuneStep = p.TuneStep,
        .DDSInterfaceType = w.DDSInterfaceType,
        .XtalFrequency = o.XtalFrequency,
        .PLLMultiplier = o.PLLMultiplier,
        .VFOControl = p.VFOControl,
        .LowSideLOOption = p.LowSideLOOption,
        .IOUPDBitNo = w.IOUPDBitNo,
        .SCLCKBitNo = w.SCLCKBitNo,
        .SDATABitNo = w.SDATABitNo,
        .Inverting = w.Inverting,
        .RXMinFreq = p.RXMinFreq,
        .RXMaxFreq = p.RXMaxFreq,
        .CanDoHWReset = w.CanDoHWReset,
        .TuneResolution = p.TuneResolution,
    };
    // Runs after the initialiser because it needs the LOOffset chosen there, not the row's 0. With
    // an IF centre of 12000, a crystal of 28304000 gives 7076000 - 12000 = 7064000. Dividing by
    // 4.0 keeps the fraction of a crystal not divisible by 4 until CLng rounds it, halves to even.
    if (model.XtalFrequency > 0) model.TunedFrequency = VB::CLng(model.XtalFrequency / 4.0 - model.LOOffset);
    return model;
}

}  // namespace

void Initialise() {
    ErrorPolicy::TraceLine(QStringLiteral("RxDefinitions.Initialise:Start"));
    std::vector<RxDefinition> models;
    for (size_t n = 0; n < Rows.size(); ++n) models.push_back(Build(static_cast<int32_t>(n), Rows[n]));
    // The finished list replaces the old one in one move, so an exception in Build leaves the
    // previous table whole and a repeated call does not append a second set.
    RXModels = std::move(models);
    LastModelIndex = static_cast<int32_t>(RXModels.size()) - 1;
    Initialised = true;
    ErrorPolicy::TraceLine(QStringLiteral("RxDefinitions.Initialise:End"));
}

// LastModelIndex goes to 0 although no row is left, so Initialised, not the index, tells whether
// row 0 exists.
void ResetForTest() {
    RXModels.clear();
    LastModelIndex = 0;
    Initialised = false;
}

}  // namespace RXDefinitions
