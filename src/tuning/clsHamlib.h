#pragma once
// The driver of a rig tuned through Hamlib: every frequency initialises Hamlib's rig object for
// the rig, opens the rig, sets the frequency on VFO A, closes the rig and cleans up, so no Hamlib
// state survives between frequencies and a new RigNo counts from the next one. RigNo is the rig
// list's number, translated to Hamlib's at each call. Initialise and Refresh drive the handler as
// the AD9851 driver does, though no word of this driver reaches it.

#include "tuning/AD985xDriver.h"

#include <functional>
#include <memory>

class HamlibApi;

class clsHamlib : public AD985xDriver {
public:
    using Trace = std::function<void(const QString&)>;

    // Over the installed libhamlib, tracing to the trace log.
    clsHamlib();
    // Over `hamlib`; the driver's own trace lines go to `trace`.
    clsHamlib(std::unique_ptr<HamlibApi> hamlib, Trace trace);
    ~clsHamlib() override;

    int32_t RigNo() const override { return rigNo_; }
    void RigNo(int32_t value) override { rigNo_ = value; }
    QString RigDesc() const override { return rigDesc_; }
    void RigDesc(const QString& value) override { rigDesc_ = value; }
    // The rig's port, Hamlib's rig_pathname: a serial device, or host:port of a networked rig;
    // empty keeps Hamlib's default for the rig. Read from "RigPort" of the section, never saved.
    // The kernel's console is refused, whether named here or Hamlib's default: a trace line at
    // each tuning, and a message the first time.
    QString RigPort() const { return rigPort_; }
    void RigPort(const QString& value) { rigPort_ = value; }

    // The stored keys; a key that is missing gives rig 1, Hamlib's dummy rig, and "Dummy".
    void RestoreSettings() override;

private:
    std::optional<int32_t> SendFrequency(int32_t f) override;
    // Hamlib's calls for f (0.1 Hz), from the debug level to the clean-up.
    void TuneRig(int32_t f);

    Trace trace_;
    std::unique_ptr<HamlibApi> hamlib_;
    int32_t rigNo_ = 2502;
    QString rigDesc_;
    QString rigPort_;
    QString refusedPort_;  // the console port last reported, so that each tuning does not ask again
};
