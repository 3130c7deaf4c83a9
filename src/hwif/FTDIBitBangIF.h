#pragma once
// An FTDI adapter in asynchronous bit-bang mode driving a three-wire bus: data, clock and
// strobe lines, and the word operations and frames over them.
//
// Settings, in the section RxName: the parallel handler's keys are read, but only "PortAddress"
// and "ParallelWaitTime" are written, since the bit numbers and polarity are forced here and
// would otherwise overwrite the parallel port's. "FTDIDevice" ("vid:pid", read only) names an
// adapter with its own USB IDs.

#include "hwif/BitLineIF.h"
#include "hwif/FTDIAdapterIF.h"

class FTDIBitBangIF : public BitLineIF<FTDIAdapterIF> {
public:
    // Every state the buffer holds between two transfers.
    static constexpr int32_t StateCapacity = 65537;

    // Restores the settings, then forces the bit numbers and polarity. Opens nothing.
    int32_t Initialise() override;
    // Opens nothing.
    int32_t OpenPort(bool* EventMode = nullptr) override;
    // Closes the adapter if it is open; the next transfer opens it again.
    int32_t ClosePort() override;
    void SaveSettings() override;
    void RestoreSettings();

    // Termination at shutdown: the settings saved, the adapter closed.
    void Release();

protected:
    struct Adapter {
        const char* description;  // USB product description
        uint8_t pinMask;          // a 1 for each output pin
        int32_t sdata, sclck, ioupd;
    };
    FTDIBitBangIF(const QString& name, const Adapter& adapter, std::shared_ptr<FtdiBackend> backend);

private:
    void SetLine(uint8_t mask, bool level) override;
    void ForceLines();

    Adapter adapter_;
};
