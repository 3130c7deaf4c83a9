#pragma once
// Receiver set-up: reads the current model's settings from its section, with the model table's
// values as defaults, chooses the oscillator driver and the interface handler, loads the VFO with
// the frequency plan and wires VFO, driver and handler together. Set-up has no error handling of
// its own: a failing statement ends it and the error goes to the caller.

#include "app/SetupRXState.h"

#include <QString>
#include <cstdint>
#include <map>
#include <memory>

class DDSChip;
class DDSInterface;

namespace modSetupRX {

// The objects set-up chooses from. The handlers and some drivers live in folders above this one,
// so start-up fills both tables once it has made the shared objects.
struct HandlerChoice {
    std::shared_ptr<DDSInterface> handler;
    QString name;  // the Name set-up gives it
};
// By DDSChipType code: 0 software oscillator, 1 Hamlib, 2 ExtIO, 9835, 9850, 9851 and 9951 the AD
// chips of those numbers, 273316 the CY27EE16. Another code takes the software oscillator after
// the message "Unknown DDSChip".
inline std::map<int32_t, std::shared_ptr<::DDSChip>> DriverChoices;
inline constexpr int32_t SoftwareOscillatorCode = 0;
inline constexpr int32_t CY27EE16Code = 273316;
// By DDSInterfaceType code: 0 serial, 1 parallel, 3 null, 4 NTI USB, 5 FTDI US232C, 6 FTDI FT232R.
// Another code takes the null handler.
inline std::map<int32_t, HandlerChoice> HandlerChoices;
inline constexpr int32_t SerialInterfaceCode = 0;
inline constexpr int32_t ParallelInterfaceCode = 1;
inline constexpr int32_t NullInterfaceCode = 3;
inline constexpr int32_t NTIInterfaceCode = 4;
// The handler of an interface type code: its entry, else the null handler's; an empty choice
// when the table has neither.
HandlerChoice HandlerFor(int32_t interfaceType);

// The current model, as the last SetRx left it.
inline int16_t ModelIndex = 0;
inline QString RXModelSection;  // "RXModel." and the model name: the VFO's Name and settings section
inline int32_t LOOffset = 0;    // Hz
inline bool HiSideLo = false;
inline bool AutoUpdate = false;
inline int32_t TunedFrequency = 0;  // 0.1 Hz
inline int32_t TuneStep = 0;        // 0.1 Hz
inline int32_t OscMultiplier = 0;
inline int32_t PLLMultiplier = 0;
inline int32_t CalibOffset = 0;  // Hz
inline int32_t DDSInterfaceType = 0;
inline QString IFHandlerName;
inline int32_t DDSChip = 0;  // DDSChipType code
inline int32_t DDSClock = 0;  // Hz
inline QString DDSChipName;   // "DDSChip." and the stored chip name: the driver's Name
inline int32_t XtalFrequency = 0;  // Hz, the driver's BaseFrequency; never negative
// Kept only: the handlers read these keys themselves.
inline uint8_t IOUPDBitNo = 0;
inline uint8_t SCLCKBitNo = 0;
inline uint8_t SDATABitNo = 0;
inline bool Inverting = false;
inline double WaitTime = 0;  // s, the handler's line delay
inline int32_t RXMaxFreq = 0;  // Hz
inline int32_t RXMinFreq = 0;  // Hz
inline bool CanDoHWReset = false;
inline int32_t IFCount = 0;
inline QString ExtIODLLName;
inline std::shared_ptr<::DDSChip> OscType;
inline std::shared_ptr<DDSInterface> IFHandler;

// The set-up step (1 to 8) that failed last and its error; none while step is 0.
struct Failure {
    int32_t step = 0;
    int32_t number = 0;
    QString description;
};
inline Failure LastFailure;

// Reads the settings of model `model` and chooses the objects; a negative number sets up the row
// used last. A number that no model has sets up row 0 and becomes 0, in the caller's variable and
// in PublicVars.SDRModelNo. Builds the model table first when it is not built. Returns true.
bool SetRx(int32_t& model);
// SetRx, then the VFO, driver and handler wired and initialised. A negative number becomes
// PublicVars.SDRModelNo, in the caller's variable too.
void InitialiseRX(int32_t& model);
// Lets the chosen driver and handler go.
void ReleaseRX();

// Back to a fresh program's state, the choice tables emptied.
void ResetForTest();

}  // namespace modSetupRX
