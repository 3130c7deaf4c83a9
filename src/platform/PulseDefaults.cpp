/*
 * Asks the sound server for its default sink and source names, blocking the caller for a bounded
 * time. QueryPulseDefaults turns a private main loop on the calling thread, so OnServerInfo runs
 * inside its dispatch and fills the stack-held Query without a lock. The result stays empty unless
 * an answer came.
 */
#include "platform/PulseDefaults.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace {

struct Query {
    bool done = false;
    std::optional<PulseDefaults> result;
};

void OnServerInfo(pa_context*, const pa_server_info* info, void* userdata) {
    auto* query = static_cast<Query*>(userdata);
    if (info != nullptr) {
        query->result = PulseDefaults{info->default_sink_name ? info->default_sink_name : "",
                                      info->default_source_name ? info->default_source_name : ""};
    }
    // Set for a null info too, so that a failed request ends the wait before the deadline.
    query->done = true;
}

}  // namespace

std::optional<PulseDefaults> QueryPulseDefaults(int timeoutMs) {
    pa_mainloop* loop = pa_mainloop_new();
    if (loop == nullptr) return std::nullopt;
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "RovuvOZI");
    Query query;
    if (context != nullptr && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        pa_operation* operation = nullptr;
        while (!query.done && std::chrono::steady_clock::now() < deadline) {
            const pa_context_state_t state = pa_context_get_state(context);
            if (!PA_CONTEXT_IS_GOOD(state)) break;
            // The context stays ready over several turns; the null check sends the request only
            // once.
            if (state == PA_CONTEXT_READY && operation == nullptr) {
                operation = pa_context_get_server_info(context, OnServerInfo, &query);
                if (operation == nullptr) break;
            }
            const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
                deadline - std::chrono::steady_clock::now());
            // Clamped at 0, since a negative timeout would let the poll block without limit.
            if (pa_mainloop_prepare(loop, int(std::max<int64_t>(left.count(), 0))) < 0 ||
                pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0) {
                break;
            }
        }
        if (operation != nullptr) {
            if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) pa_operation_cancel(operation);
            pa_operation_unref(operation);
        }
        pa_context_disconnect(context);
    }
    // The context works through the loop's API, so it is released before the loop is freed.
    if (context != nullptr) pa_context_unref(context);
    pa_mainloop_free(loop);
    return query.result;
}
