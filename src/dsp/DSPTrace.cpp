/*
 * Hands each trace line to a single replaceable sink and drops it while that sink is empty.
 */
#include "dsp/DSPTrace.h"

#include <utility>

namespace DSPTrace {

namespace {

Sink& Current()
{
    static Sink sink;
    return sink;
}

}  // namespace

Sink SetSink(Sink sink)
{
    return std::exchange(Current(), std::move(sink));
}

void Line(const std::string& line)
{
    if (Current()) Current()(line);
}

}  // namespace DSPTrace
