#include "platform/HamlibApi.h"

#include <hamlib/rig.h>

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <thread>

QString HamlibErrorText(int result) { return QString::fromUtf8(rigerror2(result)).trimmed(); }

namespace {

// Hamlib 4.5 keeps the name setlocale() gives for LC_NUMERIC across its own switch to "C", and
// glibc frees that name at the switch: under any other numeric locale (a Qt program takes the
// user's) it then reads freed memory when it switches back. With LC_NUMERIC at "C" for the call
// its switch changes nothing, and ours restores the locale from a copy.
class NumericLocaleC {
public:
    NumericLocaleC()
    {
        const char* current = std::setlocale(LC_NUMERIC, nullptr);
        saved_ = current != nullptr ? current : "C";
        std::setlocale(LC_NUMERIC, "C");
    }
    ~NumericLocaleC() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
    NumericLocaleC(const NumericLocaleC&) = delete;
    NumericLocaleC& operator=(const NumericLocaleC&) = delete;

private:
    std::string saved_;
};

class LibHamlibApi final : public HamlibApi {
public:
    explicit LibHamlibApi(std::function<void(const QString&)> trace) : trace_(std::move(trace)) {}
    // Hamlib keeps the callback for the process: without it, its debug text would go to stderr.
    ~LibHamlibApi() override { rig_set_debug_callback(Discard, nullptr); }
    LibHamlibApi(const LibHamlibApi&) = delete;
    LibHamlibApi& operator=(const LibHamlibApi&) = delete;

    void SetDebug(int level) override {
        rig_set_debug_callback(Forward, this);
        rig_set_debug(static_cast<rig_debug_level_e>(level));
    }
    bool ModelKnown(int32_t model) override {
        rig_check_backend(model);
        return rig_get_caps(model) != nullptr;
    }
    Rig Init(int32_t model) override {
        const NumericLocaleC c;
        return rig_init(model);
    }
    int SetConf(Rig rig, const char* name, const QString& value) override {
        const NumericLocaleC c;
        const token_t token = rig_token_lookup(rig, name);
        if (token == RIG_CONF_END) return -RIG_EINVAL;
        return rig_set_conf(rig, token, value.toUtf8().constData());
    }
    QString GetConf(Rig rig, const char* name) override {
        const NumericLocaleC c;
        const token_t token = rig_token_lookup(rig, name);
        if (token == RIG_CONF_END) return {};
        char value[1024] = {};  // Hamlib's paths hold at most HAMLIB_FILPATHLEN (512) bytes
        if (rig_get_conf2(rig, token, value, int(sizeof value - 1)) != RIG_OK) return {};
        return QString::fromUtf8(value);
    }
    int Open(Rig rig) override {
        const NumericLocaleC c;
        return rig_open(rig);
    }
    int SetFreq(Rig rig, int vfo, double hz) override {
        const NumericLocaleC c;
        return rig_set_freq(rig, vfo_t(vfo), hz);
    }
    int Close(Rig rig) override {
        const NumericLocaleC c;
        return rig_close(rig);
    }
    int Cleanup(Rig rig) override {
        const NumericLocaleC c;
        return rig_cleanup(rig);
    }

private:
    static int Forward(rig_debug_level_e, rig_ptr_t self, const char* format, va_list args) {
        auto* api = static_cast<LibHamlibApi*>(self);
        if (std::this_thread::get_id() != api->thread_) return 0;
        va_list measure;
        va_copy(measure, args);
        const int length = std::vsnprintf(nullptr, 0, format, measure);
        va_end(measure);
        if (length <= 0) return 0;
        std::string text(size_t(length) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(size_t(length));
        const QString line = QString::fromUtf8(text).trimmed();
        if (!line.isEmpty()) api->trace_(line);
        return 0;
    }
    static int Discard(rig_debug_level_e, rig_ptr_t, const char*, va_list) { return 0; }

    std::function<void(const QString&)> trace_;
    std::thread::id thread_ = std::this_thread::get_id();
};

}  // namespace

std::unique_ptr<HamlibApi> CreateHamlibApi(std::function<void(const QString&)> trace) {
    return std::make_unique<LibHamlibApi>(std::move(trace));
}
