#pragma once
// The calls the rig driver makes of Hamlib, the rig-control library (Debian's libhamlib 4),
// each named after the Hamlib function it makes. A rig is Hamlib's RIG object, opaque here.
// Results are Hamlib's: 0, or a negative error code (HamlibErrorText names it).

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

struct s_rig;

class HamlibApi {
public:
    using Rig = s_rig*;
    virtual ~HamlibApi() = default;

    // rig_set_debug: Hamlib's trace level, for every rig of the process.
    virtual void SetDebug(int level) = 0;
    // Whether Hamlib has the rig model (rig_get_caps, once the model's backend is loaded).
    virtual bool ModelKnown(int32_t model) = 0;
    // rig_init: a new rig object of the model; null when Hamlib gives none.
    virtual Rig Init(int32_t model) = 0;
    // rig_set_conf of the parameter Hamlib names `name` (rig_token_lookup), before rig_open.
    virtual int SetConf(Rig rig, const char* name, const QString& value) = 0;
    // rig_get_conf of the parameter: its value as the rig will use it (Hamlib's default when
    // none was set); empty when Hamlib has no such parameter.
    virtual QString GetConf(Rig rig, const char* name) = 0;
    virtual int Open(Rig rig) = 0;
    // rig_set_freq: vfo is Hamlib's VFO bit (1 VFO A), hz the frequency.
    virtual int SetFreq(Rig rig, int vfo, double hz) = 0;
    virtual int Close(Rig rig) = 0;
    virtual int Cleanup(Rig rig) = 0;
};

// Hamlib's text of a result (rigerror2).
QString HamlibErrorText(int result);

// The installed libhamlib. From its first SetDebug on, Hamlib's debug text goes to trace, a line
// at a time, until another HamlibApi sets the level or this one is destroyed; text that Hamlib
// writes on a thread of its own is dropped, as trace runs on the creating thread only.
std::unique_ptr<HamlibApi> CreateHamlibApi(std::function<void(const QString&)> trace);
