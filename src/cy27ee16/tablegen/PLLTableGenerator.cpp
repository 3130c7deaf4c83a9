// Writes the CY27EE16's PLL settings as a C++ source: for each 4 kHz step of the chip's output
// from 448 kHz to 120.048 MHz, the output divider, reference divisor and feedback multiplier that
// come closest to the step with a 10 MHz reference, packed as the chip's register bytes.
//
//     PLLTableGenerator <output.cpp>            the table the driver builds in
//     PLLTableGenerator --exact <output.cpp>    the same search with exact errors, for comparison
//
// The search compares errors as single-precision numbers, so ties and near-ties between
// candidates fall as the chip's settings were chosen. This file must be compiled without fast
// maths and without contracted multiply-adds, with SSE floats, or the choices change.

#include "cy27ee16/PLLTable.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

namespace {

constexpr int64_t RefClk = 10000000;
constexpr int64_t FStart = 448000;
constexpr int64_t FStep = 4000;
constexpr int Entries = 29901;  // the closing 0 follows them

// Settings the search does not give; every one of them is exact.
const std::map<int, uint32_t> Listed = {
    {75, 0x500D727B}, {76, 0x3C09167B}, {77, 0x500D767B}, {78, 0x3704CD62},
    {79, 0x500D7A7B}, {80, 0x3709047B}, {81, 0x500D7E7B}, {82, 0x3C091F7B},
    {83, 0x38090D7B}, {84, 0x3C09227B}, {85, 0x500D867B}, {98, 0x78047A17},
};

// A candidate's distance from the target, ordered: single-precision |F - t|, or the exact
// rational |R P / (Q D) - t| as numerator over denominator.
struct Error {
    double single = 0;
    int64_t numerator = 0;
    int64_t denominator = 1;
};

bool Smaller(const Error& a, const Error& b, bool exact) {
    if (!exact) return a.single < b.single;
    return a.numerator * b.denominator < b.numerator * a.denominator;
}

bool IsZero(const Error& e, bool exact) { return exact ? e.numerator == 0 : e.single == 0; }

struct Candidate {
    int64_t d = 0, q = 0, p = 0;
    Error error;
};

// The first candidate in search order with the smallest error; none when no candidate counts.
std::optional<Candidate> Best(int64_t t, bool exact) {
    const bool descending = t < 15000000;
    const bool lowerLimit = 127 * t > 100000000;
    const int64_t upper = t < 99600000 ? 400000000 : 500000000;
    std::optional<Candidate> best;
    for (int di = 0; di < 126; ++di) {
        const int64_t d = descending ? 127 - di : 2 + di;
        for (int qi = 0; qi < 128; ++qi) {
            const int64_t q = descending ? 129 - qi : 2 + qi;
            const int64_t p = (2 * t * d * q + RefClk) / (2 * RefClk);  // halves upwards
            if (p < 8 || p > 2047) continue;
            if (lowerLimit && !(100000000 * q < RefClk * p)) continue;
            if (!(RefClk * p < upper * q)) continue;
            Candidate c{d, q, p, {}};
            if (exact) {
                const int64_t difference = RefClk * p - t * q * d;
                c.error.numerator = difference < 0 ? -difference : difference;
                c.error.denominator = q * d;
            } else {
                // R P is exact in a double, and the quotient rounded to 53 bits and then to 24
                // equals the exact quotient rounded once to 24 (53 >= 2 x 24 + 2).
                const float vco = static_cast<float>(static_cast<double>(RefClk * p) / static_cast<double>(q));
                const float output = vco / static_cast<float>(d);
                c.error.single = std::fabs(static_cast<double>(output) - static_cast<double>(t));
            }
            if (!best || Smaller(c.error, best->error, exact)) {
                best = c;
                if (IsZero(c.error, exact)) return best;
            }
        }
    }
    return best;
}

// The entry: divider, charge-pump code, PB, odd bit and Q - 2 in the chip's register layout.
uint32_t Packed(const Candidate& c, bool exact) {
    const int64_t odd = c.p % 2;
    const int64_t pb = (c.p - odd) / 2 - 4;
    const int64_t code = IsZero(c.error, exact) ? PLLTable::ChargePump(int32_t(c.p)) : 4;
    return static_cast<uint32_t>((c.d << 24) + ((code * 4 + pb / 256) << 16) + ((pb % 256) << 8) + odd * 128 +
                                 (c.q - 2));
}

}  // namespace

int main(int argc, char** argv) {
    const bool exact = argc == 3 && std::strcmp(argv[1], "--exact") == 0;
    if (argc != 2 && !exact) {
        std::fprintf(stderr, "usage: %s [--exact] <output.cpp>\n", argv[0]);
        return 2;
    }
    std::vector<uint32_t> table;
    for (int i = 0; i < Entries; ++i) {
        if (const auto listed = Listed.find(i); listed != Listed.end()) {
            table.push_back(listed->second);
        } else if (const std::optional<Candidate> best = Best(FStart + FStep * i, exact)) {
            table.push_back(Packed(*best, exact));
        } else {
            std::fprintf(stderr, "no PLL setting for entry %d\n", i);
            return 1;
        }
    }
    table.push_back(0);

    FILE* out = std::fopen(argv[argc - 1], "w");
    if (!out) {
        std::perror(argv[argc - 1]);
        return 1;
    }
    std::fprintf(out, "// Generated by PLLTableGenerator%s; do not edit.\n#include \"cy27ee16/PLLTable.h\"\n\n",
                 exact ? " --exact" : "");
    std::fprintf(out, "const std::array<int32_t, PLLTable::Count> PLLTable::Settings = {{\n");
    for (size_t i = 0; i < table.size(); ++i)
        std::fprintf(out, "0x%08X,%s", table[i], i % 8 == 7 || i + 1 == table.size() ? "\n" : " ");
    std::fprintf(out, "}};\n");
    const bool written = !std::ferror(out);
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[argc - 1]);
        return 1;
    }
    return 0;
}
