#pragma once
// Where a block of sound comes from. Live sound keeps a card's place: a block late is let go, and
// the delay from capture to playback is held. A played file's block is never let go: it waits for
// the sound card however late that starts, and is played once, in its turn.

#include <cstdint>

enum class BlockSource : uint8_t { Live, File };
