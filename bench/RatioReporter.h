#pragma once
// The console reporter of every comparison benchmark: it keeps each benchmark's time per
// iteration (real or CPU time, in the benchmark's own unit) and prints the RATIO lines,
//   RATIO <name> <ours / reference, 3 decimals> (<ours> vs <reference>, <unit>)

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    enum class Clock { Real, Cpu };
    explicit RatioReporter(Clock clock = Clock::Real) : ConsoleReporter(OO_None), clock_(clock) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (!run.aggregate_name.empty() && run.aggregate_name != "mean") continue;
            times_[run.run_name.function_name] =
                clock_ == Clock::Real ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Times are divided by `per` before printing (e.g. seconds of signal per iteration).
    void PrintRatio(const char* name, const char* ours, const char* reference, const char* unit,
                    double per = 1.0, int decimals = 2) const {
        const auto o = times_.find(ours), r = times_.find(reference);
        if (o == times_.end() || r == times_.end() || r->second <= 0) return;
        std::printf("RATIO %s %.3f (%.*f vs %.*f, %s)\n", name, o->second / r->second, decimals,
                    o->second / per, decimals, r->second / per, unit);
    }

private:
    Clock clock_;
    std::map<std::string, double> times_;
};
