#pragma once
// The version block our build embeds in its executable and shared libraries: the ELF section
// ".rvz_version", holding the magic "RVZVER1", NUL-terminated "key=value" entries and an empty
// entry at the end. "Fixed" and "ProductFixed" hold the four fixed numbers as "a.b.c.d"; the
// other entries are the string table.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

struct VersionBlock {
    std::array<int32_t, 4> fileVersion{};     // major, minor, revision, build
    std::array<int32_t, 4> productVersion{};
    std::map<std::string, std::string> strings;
};

// The block of an ELF file; nothing when the file cannot be read, is no ELF file, or holds no
// well-formed block (both fixed versions present, each number 0 to 65535).
std::optional<VersionBlock> ReadVersionBlock(const std::string& path);
