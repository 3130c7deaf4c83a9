#include "tuning/modSetupRX.h"

#include "app/App.h"
#include "app/ErrorPolicy.h"
#include "app/MainWindowService.h"
#include "app/PublicVars.h"
#include "app/VB.h"
#include "platform/SettingsStore.h"
#include "platform/VBError.h"
#include "tuning/DDSChip.h"
#include "tuning/DDSInterface.h"
#include "tuning/RXDefinitions.h"
#include "tuning/clsVFO.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace modSetupRX {

namespace {

constexpr int32_t ExtIOCode = 2;

void SetRxTrace(const QString& text) { ErrorPolicy::TraceLine(QStringLiteral("modSetupRx.SetRx") + text); }
void InitialiseRXTrace(const QString& text) {
    ErrorPolicy::TraceLine(QStringLiteral("modSetupRx.InitialiseRX") + text);
}

// A bit number is a byte.
uint8_t GetSettingByte(const QString& section, const QString& key, uint8_t defaultValue) {
    return static_cast<uint8_t>(GetSettingLongWithin(section, key, defaultValue, 0, 255));
}

// The crystal of a model that has one (the driver's base, "BaseFrequency" once the driver has
// saved it) puts the fixed oscillator, the crystal over the multiplier, inside the receiver's
// range; a model without one takes no negative base.
void ReadCrystal(const RxDefinition& row) {
    const QString& s = RXModelSection;
    int32_t low = 0, high = clsVFO::MaxHz;
    if (row.XtalFrequency > 0) {
        constexpr int64_t largest = std::numeric_limits<int32_t>::max();
        low = int32_t(std::clamp(int64_t(std::max(RXMinFreq, 1)) * OscMultiplier, int64_t(1), largest));
        high = int32_t(std::clamp(int64_t(RXMaxFreq) * OscMultiplier, int64_t(low), largest));
    }
    XtalFrequency = GetSettingLongWithin(s, "XtalFrequency", std::max(row.XtalFrequency, 0), low, high);
    // The driver reads its base itself, the crystal its default: a stored one is checked here.
    GetSettingLongWithin(s, "BaseFrequency", std::clamp(XtalFrequency, low, high), low, high);
}

// The model's keys, each with the table's value as its default. What the VFO holds in tenths of
// a hertz, its divisors and its steps are read within their ranges.
void ReadSettings(const RxDefinition& row) {
    const QString& s = RXModelSection;
    constexpr int32_t maxHz = clsVFO::MaxHz;
    LOOffset = GetSettingLongWithin(s, "LOOffset", row.LOOffset, -maxHz, maxHz);
    HiSideLo = GetSettingBool(s, "HiSideLo", (row.LowSideDefault ^ 1) != 0);
    AutoUpdate = GetSettingBool(s, "AutoUpdate", false);
    TuneStep = GetSettingLongWithin(s, "TuneStep", row.TuneStep, clsVFO::MinTuneStep, clsVFO::MaxTuneStep);
    OscMultiplier = GetSettingLongWithin(s, "OscMultiplier", row.OscMultiplier, 1, clsVFO::MaxOscMultiplier);
    PLLMultiplier = GetSettingLongWithin(s, "PLLMultiplier", row.PLLMultiplier, 1, clsVFO::MaxPLLMultiplier);
    CalibOffset = GetSettingLongWithin(s, "CalibOffset", 0, -maxHz, maxHz);
    RXMaxFreq = GetSettingLongWithin(s, "RXMaxFreq", row.RXMaxFreq, 0, maxHz);
    // The lower limit lies at or below the upper one, which the VFO would otherwise give way to.
    RXMinFreq = GetSettingLongWithin(s, "RXMinFreq", std::min(row.RXMinFreq, RXMaxFreq), 0, RXMaxFreq);
    // Within the receiver's range, which the VFO would otherwise hold it to at the first tuning
    // and store at the end.
    const int32_t lowest = RXMinFreq * 10, highest = RXMaxFreq * 10;
    TunedFrequency = GetSettingLongWithin(s, "TunedFrequency",
                                          std::clamp(VB::CLng(row.TunedFrequency * 10.0), lowest, highest), lowest,
                                          highest);
    // The chip's tuning word divides by its clock.
    DDSClock = GetSettingLongWithin(s, "DDSClock", row.DDSClock, 1, std::numeric_limits<int32_t>::max());
    DDSChipName = GetSetting(s, "DDSChipName", row.DDSChipName);
    ReadCrystal(row);
    IQMode = GetSettingBool(s, "IQMode", row.IQMode);
    VFOControl = GetSettingBool(s, "VFOControl", row.VFOControl);
    LowSideLOOption = GetSettingBool(s, "LowSideLOOption", row.LowSideLOOption);
    IOUPDBitNo = GetSettingByte(s, "IOUPDBitNo", row.IOUPDBitNo);
    SCLCKBitNo = GetSettingByte(s, "SCLCKBitNo", row.SCLCKBitNo);
    SDATABitNo = GetSettingByte(s, "SDATABitNo", row.SDATABitNo);
    Inverting = GetSettingBool(s, "Inverting", row.Inverting);
    // A line delay beyond a second would stall every tuning.
    constexpr double waitTime = 5e-06;
    WaitTime = SettingWithin(s, "WaitTime", GetSettingDouble(s, "WaitTime", waitTime), waitTime, 0.0, 1.0);
    CanDoHWReset = GetSettingBool(s, "CanDoHWReset", row.CanDoHWReset);
    IFCount = GetSettingLong(s, "IFCount", row.IFCount);
    TuneResolution = GetSettingLongWithin(s, "TuneResolution", row.TuneResolution, 0, maxHz);
    ExtIODLLName = row.ExtIODLLName;
}

// A stored code with no handler or driver gives way to the model's own, which is always taken;
// the list tells any other value, a number beyond a Long too.
template <typename Choices>
int32_t ReadCode(const QString& key, int32_t own, const Choices& choices) {
    std::vector<int32_t> codes;
    for (const auto& choice : choices) codes.push_back(choice.first);
    if (!choices.contains(own)) codes.insert(std::ranges::upper_bound(codes, own), own);
    return GetSettingLongAmong(RXModelSection, key, own, codes);
}

void ChooseHandler(const RxDefinition& row) {
    DDSInterfaceType = ReadCode(QStringLiteral("DDSInterfaceType"), row.DDSInterfaceType, HandlerChoices);
    const HandlerChoice chosen = HandlerFor(DDSInterfaceType);
    IFHandler = chosen.handler;
    IFHandlerName = chosen.name;
}

void ChooseDriver(const RxDefinition& row) {
    DDSChip = ReadCode(QStringLiteral("DDSChip"), row.DDSChip, DriverChoices);
    auto choice = DriverChoices.find(DDSChip);
    // A model whose own chip has no driver here (tests fill only some) gets the software one.
    if (choice == DriverChoices.end()) choice = DriverChoices.find(SoftwareOscillatorCode);
    OscType = choice != DriverChoices.end() ? choice->second : nullptr;
}

::DDSChip& Driver() {
    if (!OscType) throw NoObjectError("modSetupRX.OscType");
    return *OscType;
}

DDSInterface& Handler() {
    const std::shared_ptr<DDSInterface> handler = Driver().IFHandler();
    if (!handler) throw NoObjectError("modSetupRX.OscType.IFHandler");
    return *handler;
}

// The frequency plan, through the VFO's properties. Its first tuning reaches the driver before
// the driver has its clock and handler; the hardware drivers send nothing until initialised.
void LoadVFO(clsVFO& vfo) {
    vfo.Name(RXModelSection);
    vfo.OscType(OscType);
    Driver().Parent(&vfo);
    vfo.AutoUpdate(AutoUpdate);
    vfo.CalibOffset(CalibOffset);
    vfo.HiSideLo(HiSideLo);
    vfo.IFFrequency(LOOffset);
    vfo.OscMultiplier(OscMultiplier);
    vfo.PLLMultiplier(PLLMultiplier);
    vfo.TuneStep(TuneStep);
    vfo.DDSInterfaceType(DDSInterfaceType);
    vfo.RxMaxFreq(RXMaxFreq);
    vfo.RXMinFreq(RXMinFreq);
    vfo.AutoUpdate(false);
    vfo.TunedFrequency(TunedFrequency);
    vfo.RestoreSettings();
    vfo.AutoUpdate(AutoUpdate);
}

void WireDriver(const clsVFO& vfo) {
    ::DDSChip& driver = Driver();
    driver.Name(DDSChipName);
    driver.RxName(vfo.Name());
    driver.ClkIn(DDSClock);
    driver.BaseFrequency(XtalFrequency);
    driver.IFHandler(IFHandler);
}

void WireHandler(const clsVFO& vfo) {
    DDSInterface& handler = Handler();
    handler.Name(IFHandlerName);
    handler.RxName(vfo.Name());
    handler.WaitTime(WaitTime);
}

// The serial handler opens its port on the main window's serial control; a port that does not
// open is told by the handler's own message (device, cause and fix) and set-up goes on.
void OpenSerialPort() {
    DDSInterface& handler = Handler();
    MainWindowService* window = MainWindow();
    if (window == nullptr) throw NoObjectError("frmMain.MSComm1");
    handler.MSCommCtl(window->MSComm1());
    handler.Initialise();
    if (handler.OpenPort(&PublicVars.EnableShaftEncoder) != 0) return;
    InitialiseRXTrace(QStringLiteral(": serial interface COM") + QString::number(handler.PortNo()) +
                      QStringLiteral(" not open, set-up goes on"));
}

}  // namespace

HandlerChoice HandlerFor(int32_t interfaceType) {
    auto choice = HandlerChoices.find(interfaceType);
    if (choice == HandlerChoices.end()) choice = HandlerChoices.find(NullInterfaceCode);
    return choice != HandlerChoices.end() ? choice->second : HandlerChoice{};
}

bool SetRx(int32_t& model) {
    SetRxTrace(QStringLiteral(":Start"));
    if (!RXDefinitions::Initialised) RXDefinitions::Initialise();
    int32_t number = model >= 0 ? model : ModelIndex;
    if (number > RXDefinitions::LastModelIndex) {
        SetRxTrace(QStringLiteral(":no model %1, model 0 set up").arg(number));
        number = model = PublicVars.SDRModelNo = 0;
    }
    ModelIndex = static_cast<int16_t>(number);
    const RxDefinition& row = RXDefinitions::RXModels[ModelIndex];

    RXModelSection = QStringLiteral("RXModel.") + row.ModelName;
    ReadSettings(row);
    ChooseHandler(row);
    ChooseDriver(row);
    DDSChipName = QStringLiteral("DDSChip.") + DDSChipName;
    SetRxTrace(QStringLiteral(":End"));
    return true;
}

void InitialiseRX(int32_t& model) {
    InitialiseRXTrace(QStringLiteral(":Start"));
    int32_t step = 1;
    try {
        if (model < 0) model = PublicVars.SDRModelNo;
        SetRx(model);
        step = 2;
        PublicVars.IQMode = IQMode;
        step = 3;
        clsVFO& vfo = SharedVFO();
        LoadVFO(vfo);
        step = 4;
        WireDriver(vfo);
        step = 5;
        WireHandler(vfo);
        step = 6;
        if (vfo.DDSInterfaceType() == SerialInterfaceCode) OpenSerialPort();
        else Handler().Initialise();
        step = 7;
        Driver().Initialise();
        // The first tuning met a driver without its clock and base. A receiver without
        // oscillator control is held to the span those give: tuned again now, or its first
        // start ended at the span's edge.
        if (!VFOControl) vfo.TunedFrequency(TunedFrequency);
        step = 8;
        if (DDSChip == ExtIOCode) Driver().LibraryName(App::Path() + QStringLiteral("/") + ExtIODLLName);
    } catch (const VBError& error) {
        LastFailure = {step, error.Number(), QString::fromStdString(error.what())};
        throw;
    }
    InitialiseRXTrace(QStringLiteral(":End"));
}

void ReleaseRX() {
    OscType.reset();
    IFHandler.reset();
}

void ResetForTest() {
    DriverChoices.clear();
    HandlerChoices.clear();
    ModelIndex = 0;
    RXModelSection.clear();
    LOOffset = 0;
    HiSideLo = false;
    AutoUpdate = false;
    TunedFrequency = 0;
    TuneStep = 0;
    OscMultiplier = 0;
    PLLMultiplier = 0;
    CalibOffset = 0;
    DDSInterfaceType = 0;
    IFHandlerName.clear();
    DDSChip = 0;
    DDSClock = 0;
    DDSChipName.clear();
    XtalFrequency = 0;
    IQMode = false;
    VFOControl = false;
    LowSideLOOption = false;
    IOUPDBitNo = SCLCKBitNo = SDATABitNo = 0;
    Inverting = false;
    WaitTime = 0;
    RXMaxFreq = RXMinFreq = 0;
    CanDoHWReset = false;
    IFCount = 0;
    TuneResolution = 0;
    ExtIODLLName.clear();
    ReleaseRX();
    LastFailure = {};
}

}  // namespace modSetupRX
