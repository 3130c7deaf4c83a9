#include "tuning/DDSChip.h"

#include "platform/VBError.h"

#include <cmath>

void DDSChip::Missing(const char* member) const {
    throw MissingMemberError(Name().toStdString() + "." + member);
}

// Name is the one member every driver has; the base still answers it, so the error can say
// whose member is missing.
QString DDSChip::Name() const { return QStringLiteral("DDSChip"); }

clsVFO* DDSChip::Parent() const { Missing("Parent"); }
void DDSChip::Parent(clsVFO*) { Missing("Parent"); }
void DDSChip::Name(const QString&) { Missing("Name"); }
QString DDSChip::RxName() const { Missing("RxName"); }
void DDSChip::RxName(const QString&) { Missing("RxName"); }
double DDSChip::ClkIn() const { Missing("ClkIn"); }
void DDSChip::ClkIn(double) { Missing("ClkIn"); }
int32_t DDSChip::BaseFrequency() const { Missing("BaseFrequency"); }
void DDSChip::BaseFrequency(int32_t) { Missing("BaseFrequency"); }
std::shared_ptr<DDSInterface> DDSChip::IFHandler() const { Missing("IFHandler"); }
void DDSChip::IFHandler(std::shared_ptr<DDSInterface>) { Missing("IFHandler"); }
float DDSChip::FreqScaling() const { Missing("FreqScaling"); }
void DDSChip::FreqScaling(double) { Missing("FreqScaling"); }
int32_t DDSChip::Initialise() { Missing("Initialise"); }
bool DDSChip::Initialised() const { Missing("Initialised"); }
double DDSChip::MaxFreq() const { Missing("MaxFreq"); }
void DDSChip::MaxFreq(double) { Missing("MaxFreq"); }
double DDSChip::MinFreq() const { Missing("MinFreq"); }
void DDSChip::MinFreq(double) { Missing("MinFreq"); }
std::optional<int32_t> DDSChip::SetFrequency(int32_t) { Missing("SetFrequency"); }
int32_t DDSChip::CurrentTuningWord() const { Missing("CurrentTuningWord"); }
void DDSChip::Refresh() { Missing("Refresh"); }
bool DDSChip::CMDOutActive() const { Missing("CMDOutActive"); }
void DDSChip::CMDOutActive(bool) { Missing("CMDOutActive"); }
void DDSChip::SaveSettings() { Missing("SaveSettings"); }
void DDSChip::RestoreSettings() { Missing("RestoreSettings"); }
bool DDSChip::AutoRefresh() const { Missing("AutoRefresh"); }
void DDSChip::AutoRefresh(bool) { Missing("AutoRefresh"); }
bool DDSChip::CalibMode() const { Missing("CalibMode"); }
void DDSChip::CalibMode(bool) { Missing("CalibMode"); }
void DDSChip::InitialiseChip() { Missing("InitialiseChip"); }
QString DDSChip::LibraryName() const { Missing("LibraryName"); }
void DDSChip::LibraryName(const QString&) { Missing("LibraryName"); }
int32_t DDSChip::RigNo() const { Missing("RigNo"); }
void DDSChip::RigNo(int32_t) { Missing("RigNo"); }
QString DDSChip::RigDesc() const { Missing("RigDesc"); }
void DDSChip::RigDesc(const QString&) { Missing("RigDesc"); }
int32_t DDSChip::XtalCap() const { Missing("XtalCap"); }
void DDSChip::XtalCap(int32_t) { Missing("XtalCap"); }

const MemberTable& DDSChipMemberTable() {
    static const QStringList all = {"clsAD9835", "clsAD9850", "clsAD9851", "clsAD9951",
                                    "clsCY27EE16", "clsSoftDDS", "clsHamlib", "clsEXTIODDS"};
    static const MemberTable table = {
        {"Parent", all},
        {"Name", all},
        {"RxName", all},
        {"ClkIn", all},
        {"BaseFrequency", all},
        {"IFHandler", all},
        {"FreqScaling", all},
        {"Initialise", all},
        {"Initialised", all},
        {"MaxFreq", all},
        {"MinFreq", all},
        {"SetFrequency", all},
        {"CurrentTuningWord", all},
        {"Refresh", all},
        {"CMDOutActive", all},
        {"SaveSettings", all},
        {"RestoreSettings", all},
        {"AutoRefresh", {"clsAD9850", "clsAD9851", "clsHamlib", "clsEXTIODDS", "clsCY27EE16"}},
        {"CalibMode", {"clsAD9951", "clsCY27EE16"}},
        {"InitialiseChip", {"clsAD9951"}},
        {"LibraryName", {"clsEXTIODDS"}},
        {"RigNo", {"clsHamlib", "clsEXTIODDS"}},
        {"RigDesc", {"clsHamlib", "clsEXTIODDS"}},
        {"XtalCap", {"clsCY27EE16"}},
    };
    return table;
}

DDSChipCommon::DDSChipCommon(const QString& name, double clkInHz) : name_(name) { ClkIn(clkInHz); }

double DDSChipCommon::ClkIn() const { return std::floor(clockDHz_ / 10.0 + 0.5); }

void DDSChipCommon::ClkIn(double hz) {
    clockDHz_ = hz * 10.0;
    tuningFactor_ = clockDHz_ != 0 ? 4294967296.0 / clockDHz_ : 0.0;
}
