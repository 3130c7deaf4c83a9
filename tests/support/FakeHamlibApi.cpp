/*
 * Logs each call as text, then answers from its own fields or forwards to the real library when it
 * was given one. Calls that return a status go through Result, which also collects the failures;
 * Init adds its own when it gets no rig.
 */
#include "support/FakeHamlibApi.h"

void FakeHamlibApi::SetDebug(int level) {
    log.push_back("rig_set_debug " + std::to_string(level));
    if (real_) real_->SetDebug(level);
}

bool FakeHamlibApi::ModelKnown(int32_t model) {
    log.push_back("rig_get_caps " + std::to_string(model));
    return real_ ? real_->ModelKnown(model) : !unknownModels.contains(model);
}

HamlibApi::Rig FakeHamlibApi::Init(int32_t model) {
    const std::string call = "rig_init " + std::to_string(model);
    log.push_back(call);
    // Without the real library the rig is just the address of a member: a non-null token that
    // nothing here dereferences.
    const Rig rig = real_ ? real_->Init(model) : noRig ? nullptr : reinterpret_cast<Rig>(&rig_);
    if (rig == nullptr) failures.push_back(call);
    return rig;
}

int FakeHamlibApi::SetConf(Rig rig, const char* name, const QString& value) {
    // Kept only when there is no real library, for GetConf to return later.
    if (!real_) conf[name] = value;
    return Result("rig_set_conf " + std::string(name) + " " + value.toStdString(),
                  real_ ? real_->SetConf(rig, name, value) : 0);
}

QString FakeHamlibApi::GetConf(Rig rig, const char* name) {
    log.push_back("rig_get_conf " + std::string(name));
    if (real_) return real_->GetConf(rig, name);
    const auto found = conf.find(name);
    return found == conf.end() ? QString() : found->second;
}

int FakeHamlibApi::Open(Rig rig) { return Result("rig_open", real_ ? real_->Open(rig) : 0); }

int FakeHamlibApi::SetFreq(Rig rig, int vfo, double hz) {
    // One fixed decimal keeps the log text predictable: 7000000 Hz is written as 7000000.0.
    return Result("rig_set_freq " + std::to_string(vfo) + " " + QString::number(hz, 'f', 1).toStdString(),
                  real_ ? real_->SetFreq(rig, vfo, hz) : 0);
}

int FakeHamlibApi::Close(Rig rig) { return Result("rig_close", real_ ? real_->Close(rig) : 0); }

int FakeHamlibApi::Cleanup(Rig rig) { return Result("rig_cleanup", real_ ? real_->Cleanup(rig) : 0); }

// The result is an argument, so a forwarded call has already returned when its line is logged,
// unlike in Init or GetConf, which log first.
int FakeHamlibApi::Result(const std::string& call, int result) {
    log.push_back(call);
    if (result != 0) failures.push_back(call);
    return result;
}
