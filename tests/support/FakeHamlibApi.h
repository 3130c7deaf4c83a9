#pragma once
// A Hamlib that writes each call it gets into a log: "rig_init 1", "rig_set_conf timeout 500",
// "rig_set_freq 1 7000000.0". On its own it answers 0 and knows every model; given the real
// Hamlib it passes each call on and keeps the calls that failed.

#include "platform/HamlibApi.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class FakeHamlibApi final : public HamlibApi {
public:
    FakeHamlibApi() = default;
    explicit FakeHamlibApi(std::unique_ptr<HamlibApi> real) : real_(std::move(real)) {}

    void SetDebug(int level) override;
    bool ModelKnown(int32_t model) override;
    Rig Init(int32_t model) override;
    int SetConf(Rig rig, const char* name, const QString& value) override;
    QString GetConf(Rig rig, const char* name) override;
    int Open(Rig rig) override;
    int SetFreq(Rig rig, int vfo, double hz) override;
    int Close(Rig rig) override;
    int Cleanup(Rig rig) override;

    std::vector<std::string> log;
    std::vector<std::string> failures;  // the calls that gave no rig or a result other than 0
    std::set<int32_t> unknownModels;    // on its own: the models Hamlib lacks
    bool noRig = false;                 // on its own: rig_init gives none
    std::map<std::string, QString> conf;  // on its own: the parameters' values; rig_set_conf sets them

private:
    int Result(const std::string& call, int result);

    std::unique_ptr<HamlibApi> real_;
    char rig_ = 0;  // the address stands for the rig on its own
};
