#pragma once
// The receiver model table: for each supported front end its oscillator driver and interface
// handler, frequency plan and line wiring. Each field is the default of the settings key of the
// same name in the model's section ("RXModel." and ModelName); receiver set-up reads them so.
// The row number is the model number (PublicVars.SDRModelNo).

#include <QString>
#include <cstdint>
#include <vector>

struct RxDefinition {
    int32_t ModelNo = 0;          // the row's own number
    int32_t ListTag = 0;          // read by nothing
    QString ModelName;
    QString ExtIODLLName;         // the ExtIO plug-in's file name, in the program folder
    int32_t DDSChip = 0;          // DDSChipType code of the oscillator driver
    QString DDSChipName;          // the driver object is named "DDSChip." and this
    int32_t IFCount = 0;          // frequency conversions: 1 for I/Q receivers
    int32_t LOOffset = 0;         // Hz, the VFO's IFFrequency
    int32_t DDSClock = 0;         // Hz, the driver's ClkIn
    int32_t OscMultiplier = 0;
    bool IQMode = false;
    int16_t LowSideDefault = 0;   // 1: oscillator below the signal; "HiSideLo" defaults to its negation
    int32_t TunedFrequency = 0;   // Hz, tuned at the model's first start
    int32_t TuneStep = 0;         // 0.1 Hz
    int32_t DDSInterfaceType = 0;
    int32_t Spare = 0;
    int32_t XtalFrequency = 0;    // Hz, the fixed crystal of a crystal-controlled receiver; -1 none
    int32_t PLLMultiplier = 0;
    bool VFOControl = false;      // the receiver's own oscillator follows the tuned frequency
    bool LowSideLOOption = false; // the user may choose low-side injection
    uint8_t IOUPDBitNo = 0;
    uint8_t SCLCKBitNo = 0;
    uint8_t SDATABitNo = 0;
    bool Inverting = false;
    int32_t RXMinFreq = 0;        // Hz
    int32_t RXMaxFreq = 0;        // Hz
    bool CanDoHWReset = false;    // the receiver supports the hardware reset after a tuning pause
    int32_t TuneResolution = 0;   // Hz; 0 exact

    bool operator==(const RxDefinition&) const = default;
};

namespace RXDefinitions {

// The models the table has: a stored model number lies in 0..ModelCount - 1.
inline constexpr int32_t ModelCount = 25;
inline std::vector<RxDefinition> RXModels;  // rows 0 to LastModelIndex once built
inline int32_t LastModelIndex = 0;
inline bool Initialised = false;

// Builds the table. The I/Q rows' LOOffset is PublicVars.IFCentre as it is now, and a crystal
// row's TunedFrequency a quarter of its crystal less that offset, so start-up sets the IF centre
// first.
void Initialise();

// Back to the unbuilt table.
void ResetForTest();

}  // namespace RXDefinitions
