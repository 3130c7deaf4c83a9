/*
 * Wraps the functions of an ExtIO plug-in as methods that look the export up by name and call it
 * through the one clsDllCall held. Integers pass as doubles, which hold every 32-bit value
 * exactly, and outputs pass as addresses. A missing export yields 0, which the wrappers turn into
 * false, empty text or zeros.
 */
#include "tuning/clsExtio.h"

#include "app/App.h"
#include "app/BusyGuard.h"
#include "platform/VBError.h"

#include <QDir>
#include <array>
#include <cstring>

namespace {
constexpr size_t TextBufferSize = 257;

// Stops at the first null byte, or at the buffer's end if there is none.
QString BufferText(const std::array<char, TextBufferSize>& buffer) {
    return QString::fromLatin1(buffer.data(), static_cast<qsizetype>(strnlen(buffer.data(), buffer.size())));
}
}  // namespace

clsExtio::clsExtio() { dllCall_.OnScreenErrors(true); }

// EXTIO_Pappradio.dll becomes EXTIO_Pappradio.so, whatever the case of the ending; other names
// pass unchanged.
QString clsExtio::PlugInFileName(const QString& name) {
    static const QString dll = QStringLiteral(".dll");
    if (!name.endsWith(dll, Qt::CaseInsensitive)) return name;
    return name.left(name.size() - dll.size()) + QStringLiteral(".so");
}

void clsExtio::LibraryName(const QString& value) { dllCall_.LibraryName(PlugInFileName(value)); }

// A missing export is recorded twice, as code 2 by the lookup and then as code 3 by CallFunction,
// so LastErrorCode ends at 3.
int32_t clsExtio::Call(const QString& name, const std::vector<clsDllCall::Argument>& arguments) {
    dllCall_.FunctionName(name);
    return dllCall_.CallFunction(arguments);
}

bool clsExtio::InitHW(QString& Name, QString& Model, int32_t& Capability) {
    std::array<char, TextBufferSize> name{};
    std::array<char, TextBufferSize> model{};
    if (Call(QStringLiteral("InitHW"), {name.data(), model.data(), &Capability}) != 0) {
        Name = BufferText(name);
        Model = BufferText(model);
        return true;
    }
    // Also reached when the export is missing; a Capability written by a failing InitHW is not
    // kept.
    Name.clear();
    Model.clear();
    Capability = 0;
    return false;
}

bool clsExtio::OpenHW() { return Call(QStringLiteral("OpenHW")) != 0; }
int32_t clsExtio::StartHW(int32_t frequency) { return Call(QStringLiteral("StartHW"), {double(frequency)}); }
void clsExtio::StopHW() { Call(QStringLiteral("StopHW")); }
void clsExtio::CloseHW() { Call(QStringLiteral("CloseHW")); }

int32_t clsExtio::SetHWLO(int32_t frequency) {
    // Dropped when entered again: the library calls back inside its own LO change; the VFO keeps the tuning.
    BusyGuard busy(setHWLOBusy_);
    if (!busy) return frequency;
    dllCall_.FunctionName(QStringLiteral("SetHWLO"));
    // Set before the call, so that relative paths the plug-in opens resolve in the program folder.
    QDir::setCurrent(App::Path());
    return dllCall_.CallFunction({double(frequency)});
}

int32_t clsExtio::GetHWLO() { return Call(QStringLiteral("GetHWLO")); }
int32_t clsExtio::GetHWSR() { return Call(QStringLiteral("GetHWSR")); }
int32_t clsExtio::GetTune() { return Call(QStringLiteral("GetTune")); }

void clsExtio::GetFilters(int32_t& loCut, int32_t& hiCut, int32_t& pitch) {
    std::array<int32_t, 3> values{};
    Call(QStringLiteral("GetFilters"), {&values[0], &values[1], &values[2]});
    loCut = values[0];
    hiCut = values[1];
    pitch = values[2];
}

// A C char result defines only the low byte, so the rest is masked off: 0x155 gives U.
QChar clsExtio::GetMode() { return QChar(Call(QStringLiteral("GetMode")) & 0xFF); }

void clsExtio::ModeChanged(const QString& mode) {
    if (mode.isEmpty()) throw InvalidCallError("clsExtio.ModeChanged");
    // Sends the first character only; through uint8_t a Latin-1 letter such as 0xE9 goes as 233,
    // never as a negative number.
    Call(QStringLiteral("ModeChanged"), {double(static_cast<uint8_t>(mode[0].toLatin1()))});
}

int32_t clsExtio::GetStatus() { return Call(QStringLiteral("GetStatus")); }
void clsExtio::ShowGUI() { Call(QStringLiteral("ShowGUI")); }
void clsExtio::HideGUI() { Call(QStringLiteral("HideGUI")); }

void clsExtio::IFLimitsChanged(int32_t low, int32_t high) {
    Call(QStringLiteral("IFLimitsChanged"), {double(low), double(high)});
}

void clsExtio::TuneChanged(int32_t frequency) { Call(QStringLiteral("TuneChanged"), {double(frequency)}); }
void clsExtio::SetCallback(void* AddrOfCallback) { Call(QStringLiteral("SetCallback"), {AddrOfCallback}); }

// Uses all four arguments CallFunction accepts; the sample buffers pass as bare pointers and must
// stay valid until the call returns.
void clsExtio::RawDataReady(int32_t samprate, int32_t* lData, int32_t* Rdata, int32_t numsamples) {
    Call(QStringLiteral("RawDataReady"), {double(samprate), lData, Rdata, double(numsamples)});
}

