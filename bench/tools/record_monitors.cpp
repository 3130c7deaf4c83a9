// Records sources of the sound server (the monitors of the bench's sinks) into raw files, 16-bit
// stereo at 48000 Hz, and tells when each recording's first frame reached its sink's output, so
// that recordings of different sinks can be laid on one time line. Each stream asks for a
// one-second fragment: a monitor read that way never sets its sink to a lower latency than the
// sink's own streams ask for, as a fast reader would.
//
//   record_monitors <seconds> <source> <file> [<source> <file> ...]
//
// Prints one line per recording: the source, the bytes recorded, the monotonic time in µs at which
// its first frame was at the sink's output (the stream's own clock, the sink's latency taken off),
// the sink's latency in µs then (medians of readings every 100 ms after the first second), and
// the sink's frames a second against the monotonic clock (a line through the frames recorded by
// each moment they came: a null sink's clock is not quite the machine's; it holds on an idle
// machine, where the pieces come about equally late all along, not on a busy one). Holes in a
// stream are reported on stderr and recorded as silence.

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t Rate = 48000;
constexpr uint32_t FrameBytes = 4;

struct Recording {
    std::string source;
    FILE* file = nullptr;
    pa_stream* stream = nullptr;
    uint64_t bytes = 0;
    uint64_t holes = 0;
    std::vector<std::pair<int64_t, uint64_t>> arrivals;  // µs, bytes recorded by then
    std::vector<int64_t> firstFrameUs;
    std::vector<int64_t> sinkLatencyUs;
};

int64_t MonotonicUs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1'000'000 + t.tv_nsec / 1000;
}

int64_t Median(std::vector<int64_t> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The sink's frames a second, from when its pieces came (the stream's own clock is smoothed).
double SinkRate(const Recording& rec) {
    const size_t n = rec.arrivals.size();
    if (n < 2) return Rate;
    double t = 0, f = 0, tt = 0, tf = 0;
    for (const auto& [us, bytes] : rec.arrivals) {
        const double at = double(us - rec.arrivals[0].first) / 1e6;
        const double frames = double(bytes - rec.arrivals[0].second) / FrameBytes;
        t += at;
        f += frames;
        tt += at * at;
        tf += at * frames;
    }
    const double spread = double(n) * tt - t * t;
    return spread > 0 ? (double(n) * tf - t * f) / spread : Rate;
}

void Fail(const char* what, pa_context* context) {
    const char* why = context != nullptr ? pa_strerror(pa_context_errno(context)) : "";
    std::fprintf(stderr, "record_monitors: %s: %s\n", what, why);
    std::exit(1);
}

// State changes wake the main thread's waits.
void Wake(void* loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0); }
void OnContextState(pa_context*, void* loop) { Wake(loop); }
void OnStreamState(pa_stream*, void* loop) { Wake(loop); }

void OnRead(pa_stream* stream, size_t, void* userdata) {
    auto& rec = *static_cast<Recording*>(userdata);
    const void* data = nullptr;
    size_t n = 0;
    while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &n) == 0 && n > 0) {
        if (data == nullptr) {
            ++rec.holes;
            const std::vector<char> silence(n, 0);
            std::fwrite(silence.data(), 1, n, rec.file);
        } else {
            std::fwrite(data, 1, n, rec.file);
        }
        rec.bytes += n;
        pa_stream_drop(stream);
    }
    rec.arrivals.emplace_back(MonotonicUs(), rec.bytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: record_monitors <seconds> <source> <file> [<source> <file> ...]\n");
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    std::vector<std::unique_ptr<Recording>> recordings;
    for (int i = 2; i + 1 < argc; i += 2) {
        auto rec = std::make_unique<Recording>();
        rec->source = argv[i];
        rec->file = std::fopen(argv[i + 1], "wb");
        if (rec->file == nullptr) {
            std::perror(argv[i + 1]);
            return 1;
        }
        recordings.push_back(std::move(rec));
    }

    pa_threaded_mainloop* loop = pa_threaded_mainloop_new();
    pa_context* context = pa_context_new(pa_threaded_mainloop_get_api(loop), "rovuvozi bench recorder");
    pa_context_set_state_callback(context, OnContextState, loop);
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0) Fail("connect", context);
    pa_threaded_mainloop_lock(loop);
    pa_threaded_mainloop_start(loop);
    for (pa_context_state_t s; (s = pa_context_get_state(context)) != PA_CONTEXT_READY;) {
        if (!PA_CONTEXT_IS_GOOD(s)) Fail("connect", context);
        pa_threaded_mainloop_wait(loop);
    }

    const pa_sample_spec sample{PA_SAMPLE_S16LE, Rate, 2};
    pa_buffer_attr attr{};
    attr.maxlength = uint32_t(-1);
    attr.tlength = attr.prebuf = attr.minreq = uint32_t(-1);
    attr.fragsize = Rate * FrameBytes;  // one second
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                         PA_STREAM_AUTO_TIMING_UPDATE);
    for (auto& rec : recordings) {
        rec->stream = pa_stream_new(context, "monitor recording", &sample, nullptr);
        if (rec->stream == nullptr) Fail("stream", context);
        pa_stream_set_state_callback(rec->stream, OnStreamState, loop);
        pa_stream_set_read_callback(rec->stream, OnRead, rec.get());
        if (pa_stream_connect_record(rec->stream, rec->source.c_str(), &attr, flags) < 0) {
            Fail(rec->source.c_str(), context);
        }
    }
    for (auto& rec : recordings) {
        for (pa_stream_state_t s; (s = pa_stream_get_state(rec->stream)) != PA_STREAM_READY;) {
            if (!PA_STREAM_IS_GOOD(s)) Fail(rec->source.c_str(), context);
            pa_threaded_mainloop_wait(loop);
        }
    }

    // A stream's clock settles within its first second: the readings start after it.
    const int64_t start = MonotonicUs();
    const int64_t end = start + int64_t(seconds * 1e6);
    const int64_t firstReading = start + (seconds > 2 ? 1'000'000 : 0);
    while (MonotonicUs() < end) {
        for (auto& rec : recordings) {
            if (MonotonicUs() < firstReading) break;
            pa_usec_t streamUs = 0;
            const pa_timing_info* timing = pa_stream_get_timing_info(rec->stream);
            // The stream's clock: the frame at the sink's output now, counted from the first.
            if (timing != nullptr && pa_stream_get_time(rec->stream, &streamUs) == 0 && streamUs > 0) {
                rec->firstFrameUs.push_back(MonotonicUs() - int64_t(streamUs));
                rec->sinkLatencyUs.push_back(int64_t(timing->sink_usec));
            }
        }
        pa_threaded_mainloop_unlock(loop);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        pa_threaded_mainloop_lock(loop);
    }
    for (auto& rec : recordings) {
        pa_stream_disconnect(rec->stream);
        pa_stream_unref(rec->stream);
    }
    pa_threaded_mainloop_unlock(loop);
    pa_threaded_mainloop_stop(loop);
    pa_context_disconnect(context);
    pa_context_unref(context);
    pa_threaded_mainloop_free(loop);

    for (auto& rec : recordings) {
        std::fclose(rec->file);
        if (rec->holes > 0) {
            std::fprintf(stderr, "record_monitors: %s: %llu holes\n", rec->source.c_str(),
                         static_cast<unsigned long long>(rec->holes));
        }
        std::printf("%s %llu %lld %lld %.2f\n", rec->source.c_str(), static_cast<unsigned long long>(rec->bytes),
                    static_cast<long long>(Median(rec->firstFrameUs)),
                    static_cast<long long>(Median(rec->sinkLatencyUs)), SinkRate(*rec));
    }
    return 0;
}
