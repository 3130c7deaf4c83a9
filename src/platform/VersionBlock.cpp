/*
 * Reads a version record from an ELF file on disk. ReadVersionBlock checks the identification
 * bytes and picks the header types, then FindSection searches the section table for the record's
 * bytes. After the magic these hold NUL-ended key=value texts: two become numeric versions, the
 * others stay strings. A failed read or check yields an empty optional.
 */
#include "platform/VersionBlock.h"

#include <elf.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

constexpr char Magic[] = "RVZVER1";             // with its NUL, the block's first 8 bytes
constexpr uint64_t MaxSectionSize = 1 << 20;    // far above any real block or name table

bool ReadAt(std::ifstream& in, uint64_t offset, void* to, uint64_t size) {
    // An earlier short read leaves the stream failed, and seekg would then do nothing. Reading
    // exactly to the last byte still counts as good.
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(static_cast<char*>(to), static_cast<std::streamsize>(size));
    return in.good();
}

bool ReadSection(std::ifstream& in, uint64_t offset, uint64_t size, std::vector<char>& out) {
    // The size comes from the file, so it is checked before memory is reserved for it.
    if (size > MaxSectionSize) return false;
    out.resize(size);
    return size == 0 || ReadAt(in, offset, out.data(), size);
}

// The bytes of the section named ".rvz_version", for either ELF class.
template <typename Ehdr, typename Shdr>
std::optional<std::vector<char>> FindSection(std::ifstream& in) {
    Ehdr header;
    if (!ReadAt(in, 0, &header, sizeof header)) return std::nullopt;
    // Equal entry sizes let the table be read straight into an array of Shdr. The index test also
    // refuses a file with no sections.
    if (header.e_shentsize != sizeof(Shdr) || header.e_shstrndx >= header.e_shnum) return std::nullopt;
    std::vector<Shdr> sections(header.e_shnum);
    if (!ReadAt(in, header.e_shoff, sections.data(), sizeof(Shdr) * sections.size())) return std::nullopt;
    const Shdr& namesHeader = sections[header.e_shstrndx];
    std::vector<char> names;
    if (!ReadSection(in, namesHeader.sh_offset, namesHeader.sh_size, names)) return std::nullopt;
    static constexpr char wanted[] = ".rvz_version";
    for (const Shdr& section : sections) {
        if (section.sh_type != SHT_PROGBITS || section.sh_name >= names.size()) continue;
        // The test above keeps this unsigned subtraction from wrapping. Comparing all 13 bytes,
        // NUL included, stops a longer name such as ".rvz_version2" from matching.
        if (names.size() - section.sh_name < sizeof wanted) continue;
        if (std::memcmp(names.data() + section.sh_name, wanted, sizeof wanted) != 0) continue;
        std::vector<char> bytes;
        if (!ReadSection(in, section.sh_offset, section.sh_size, bytes)) return std::nullopt;
        return bytes;
    }
    return std::nullopt;
}

// "a.b.c.d", each a whole number from 0 to 65535.
std::optional<std::array<int32_t, 4>> ParseFixed(const std::string& text) {
    std::array<int32_t, 4> numbers{};
    size_t at = 0;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0 && (at >= text.size() || text[at++] != '.')) return std::nullopt;
        const size_t first = at;
        int32_t n = 0;
        // Stopping once n passes 65535 prevents overflow: 70000 ends the loop after its fifth
        // digit and is refused below, as is an empty part.
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && n <= 65535) {
            n = n * 10 + (text[at++] - '0');
        }
        if (at == first || n > 65535) return std::nullopt;
        numbers[i] = n;
    }
    if (at != text.size()) return std::nullopt;
    return numbers;
}

}  // namespace

std::optional<VersionBlock> ReadVersionBlock(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char ident[EI_NIDENT];
    if (!in || !ReadAt(in, 0, ident, sizeof ident)) return std::nullopt;
    if (std::memcmp(ident, ELFMAG, SELFMAG) != 0) return std::nullopt;
    const bool littleEndian = std::endian::native == std::endian::little;
    // The headers are read as native structs without swapping bytes, so a file of the other byte
    // order is refused.
    if (ident[EI_DATA] != (littleEndian ? ELFDATA2LSB : ELFDATA2MSB)) return std::nullopt;
    const std::optional<std::vector<char>> bytes =
        ident[EI_CLASS] == ELFCLASS64   ? FindSection<Elf64_Ehdr, Elf64_Shdr>(in)
        : ident[EI_CLASS] == ELFCLASS32 ? FindSection<Elf32_Ehdr, Elf32_Shdr>(in)
                                        : std::nullopt;
    if (!bytes || bytes->size() < sizeof Magic || std::memcmp(bytes->data(), Magic, sizeof Magic) != 0) {
        return std::nullopt;
    }

    std::map<std::string, std::string> entries;
    size_t at = sizeof Magic;
    while (at < bytes->size()) {
        const char* entry = bytes->data() + at;
        // The search for the NUL is bounded by the bytes left in the section.
        const size_t length = strnlen(entry, bytes->size() - at);
        if (length == 0 || at + length == bytes->size()) break;  // the end entry, or no NUL
        const std::string text(entry, length);
        const size_t equals = text.find('=');
        // The first "=" splits, so "A=b=c" gives "b=c" for A. A text without one is skipped, and
        // the first of duplicate keys wins.
        if (equals != std::string::npos) entries.emplace(text.substr(0, equals), text.substr(equals + 1));
        at += length + 1;
    }

    VersionBlock block;
    // A missing key reads as empty text, which ParseFixed refuses, so both versions must be
    // present.
    const auto file = ParseFixed(entries["Fixed"]);
    const auto product = ParseFixed(entries["ProductFixed"]);
    if (!file || !product) return std::nullopt;
    block.fileVersion = *file;
    block.productVersion = *product;
    // Erased before the move, so strings holds only the other entries.
    entries.erase("Fixed");
    entries.erase("ProductFixed");
    block.strings = std::move(entries);
    return block;
}
