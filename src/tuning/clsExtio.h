#pragma once
// An ExtIO receiver-control plug-in: one member for each ExtIO function, each calling the export
// of its own name. A plug-in here is a native shared object exporting the ExtIO C names, every
// argument a C int or a pointer and every result an int (or none):
//
//     int InitHW(char* name, char* model, int* type);   int OpenHW(void);
//     int StartHW(int freq);     void StopHW(void);      void CloseHW(void);
//     int SetHWLO(int freq);     int GetHWLO(void);      int GetHWSR(void);    int GetTune(void);
//     void GetFilters(int* loCut, int* hiCut, int* pitch);   int GetMode(void);
//     void ModeChanged(int mode);  int GetStatus(void);  void ShowGUI(void);   void HideGUI(void);
//     void IFLimitsChanged(int low, int high);  void TuneChanged(int freq);
//     void SetCallback(void* callback);
//     void RawDataReady(int samprate, int* lData, int* rData, int numsamples);
//
// Plug-in file names: a library named like a Windows DLL, "EXTIO_Pappradio.dll", is the shared
// object of the same name with ".so" in place of ".dll", "EXTIO_Pappradio.so"; plug-ins are
// loaded by absolute path only.

#include "tuning/clsDllCall.h"

#include <QString>
#include <cstdint>
#include <vector>

class clsExtio {
public:
    clsExtio();

    // The library held; empty when none is held or the last one did not load.
    QString LibraryName() const { return dllCall_.LibraryName(); }
    // Releases the library held and loads the named one, its name mapped by PlugInFileName.
    void LibraryName(const QString& value);
    // The name with a final ".dll", in any letter case, replaced by ".so".
    static QString PlugInFileName(const QString& name);
    // Whether load and call failures are shown in message boxes (at creation) or traced.
    void OnScreenErrors(bool value) { dllCall_.OnScreenErrors(value); }

    // True when the export returned non-zero; then Name and Model are its two 257-byte buffers
    // read as text, one character per byte up to the first zero. Else both are empty and
    // Capability is 0, whatever the plug-in wrote.
    bool InitHW(QString& Name, QString& Model, int32_t& Capability);
    bool OpenHW();
    int32_t StartHW(int32_t frequency);
    void StopHW();
    void CloseHW();
    // The frequency in Hz, with the program folder as the current folder. A call made while one
    // is running (the plug-in calling back) returns its frequency and reaches nothing.
    int32_t SetHWLO(int32_t frequency);
    int32_t GetHWLO();
    int32_t GetHWSR();
    int32_t GetTune();
    void GetFilters(int32_t& loCut, int32_t& hiCut, int32_t& pitch);
    // The character whose code is the low byte of the export's result.
    QChar GetMode();
    // Passes the code of mode's first character; InvalidCallError for an empty mode.
    void ModeChanged(const QString& mode);
    int32_t GetStatus();
    void ShowGUI();
    void HideGUI();
    void IFLimitsChanged(int32_t low, int32_t high);
    void TuneChanged(int32_t frequency);
    void SetCallback(void* AddrOfCallback);
    void RawDataReady(int32_t samprate, int32_t* lData, int32_t* Rdata, int32_t numsamples);

private:
    int32_t Call(const QString& name, const std::vector<clsDllCall::Argument>& arguments = {});

    clsDllCall dllCall_;
    bool setHWLOBusy_ = false;
};
