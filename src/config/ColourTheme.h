#pragma once
// Colour themes: files "*.thm" whose section "SDRColours" holds "Name" (the file's own name) and
// the fifteen colours of the colours page, each under its swatch's name as an unsigned decimal
// &H00BBGGRR. Read and written through the one INI implementation, so that a save keeps every
// other section, key and comment of the file.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace ColourTheme {

constexpr int ColourCount = 15;
// The colours' keys in the order a save writes them, after "Name".
extern const std::array<const char*, ColourCount> Keys;

using Colours = std::array<int32_t, ColourCount>;  // in key order

struct Loaded {
    // A colour for each key found with a valid value; nothing for a missing or damaged one.
    std::array<std::optional<int32_t>, ColourCount> colours;
    // Empty, or what is damaged: the file and the line, for the user.
    QString problem;
};

// A file that cannot be read loads nothing; a value that is not a decimal 0..16777215 loads
// nothing for its key and is named in the problem. A missing file or section loads nothing.
Loaded Read(const QString& path);
// Writes "Name" and the colours, a new file or an existing one in place. Empty, or why nothing
// was written: a file that cannot be read is never overwritten.
QString Write(const QString& path, const Colours& colours);

}  // namespace ColourTheme
