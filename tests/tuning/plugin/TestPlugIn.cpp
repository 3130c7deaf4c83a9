// A receiver-control plug-in for the tests. Each call is appended as one line to the file named
// by ROVUVOZI_TEST_PLUGIN_RECORD, which outlives the library's loads. ROVUVOZI_TEST_PLUGIN_INITHW
// picks how InitHW answers: "full" fills both buffers to the last byte without a zero, "refuse"
// fills them and returns 0; otherwise the name is the plug-in's own file name.

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Callback = void (*)(int cnt, int status, float IQoffs, void* IQdata);
constexpr int LOChangedStatus = 101;
Callback callback = nullptr;

void Record(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Record(const char* format, ...) {
    const char* file = std::getenv("ROVUVOZI_TEST_PLUGIN_RECORD");
    if (file == nullptr) return;
    FILE* out = std::fopen(file, "a");
    if (out == nullptr) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(out, format, args);
    va_end(args);
    std::fputc('\n', out);
    std::fclose(out);
}

std::string OwnFileName() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OwnFileName), &info) == 0 || info.dli_fname == nullptr) return {};
    const char* slash = std::strrchr(info.dli_fname, '/');
    return slash != nullptr ? slash + 1 : info.dli_fname;
}

bool InitHWAnswer(const char* answer) {
    const char* chosen = std::getenv("ROVUVOZI_TEST_PLUGIN_INITHW");
    return chosen != nullptr && std::strcmp(chosen, answer) == 0;
}

}  // namespace

extern "C" {

int InitHW(char* name, char* model, int* type) {
    Record("InitHW");
    *type = 4;
    if (InitHWAnswer("full")) {
        std::memset(name, 'N', 257);
        std::memset(model, 'M', 257);
        return 1;
    }
    std::snprintf(name, 257, "%s", OwnFileName().c_str());
    std::snprintf(model, 257, "Test model");
    return InitHWAnswer("refuse") ? 0 : 1;
}

int OpenHW() {
    Record("OpenHW");
    return 1;
}

int StartHW(int freq) {
    Record("StartHW %d", freq);
    return 512;
}

void StopHW() { Record("StopHW"); }
void CloseHW() { Record("CloseHW"); }

// Tells the host of an LO change from inside, as hardware with its own controls does.
int SetHWLO(int freq) {
    Record("SetHWLO %d", freq);
    if (callback != nullptr) callback(-1, LOChangedStatus, 0, nullptr);
    return 0;
}

int GetHWLO() { return 7050000; }
int GetHWSR() { return 48000; }
int GetTune() { return -7050000; }

void GetFilters(int* loCut, int* hiCut, int* pitch) {
    *loCut = -3000;
    *hiCut = 3000;
    *pitch = 700;
}

int GetMode() { return 0x141; }
void ModeChanged(int mode) { Record("ModeChanged %d", mode); }
int GetStatus() { return 0; }
void ShowGUI() { Record("ShowGUI"); }
void HideGUI() { Record("HideGUI"); }
void IFLimitsChanged(int low, int high) { Record("IFLimitsChanged %d %d", low, high); }
void TuneChanged(int freq) { Record("TuneChanged %d", freq); }
void SetCallback(Callback function) { callback = function; }

void RawDataReady(int samprate, int* lData, int* rData, int numsamples) {
    Record("RawDataReady %d %d %d %d", samprate, lData[numsamples - 1], rData[numsamples - 1], numsamples);
}

}  // extern "C"
