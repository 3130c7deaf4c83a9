#pragma once
// Where the DSP objects' trace lines go: a filter design that was refused, an LMS filter whose
// weights had to start again. Nowhere until the program sets a sink.

#include <functional>
#include <string>

namespace DSPTrace {

using Sink = std::function<void(const std::string& line)>;
// Sets the sink; returns the previous one.
Sink SetSink(Sink sink);
void Line(const std::string& line);

}  // namespace DSPTrace
