#pragma once
// Apply: what the configuration dialog's pages show, taken in one pass and a fixed order into the
// running receiver (VFO, oscillator driver, interface handlers, sound card, display) and the
// shared state. Only the objects' own saves at its start write to the settings store. A
// statement that fails is skipped, in development mode too; a negative IF offset or a clock of
// 1 Hz or less stops it with a message.

class frmConfig;

namespace ConfigApply {

void Apply(frmConfig& dialog);

}  // namespace ConfigApply
