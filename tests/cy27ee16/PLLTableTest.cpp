// The PLL table that Initialise builds: its worked entries, its hash, what its settings give, the
// closing zeros, and the generator's exact-error search for comparison.

#include "CY27EE16Fixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdlib>

namespace {

// Checks the table of packed PLL settings that Initialise builds, whose entry i aims at 448000 +
// 4000 i Hz. Entry unpacks a value and measures its distance from that target in integers, so an
// exact setting is recognised without rounding. The table is compared with fixed values and a
// hash, then judged by its errors, and finally set against the output of the generator program,
// run as a separate process.
constexpr int Settings = 29901;
constexpr int64_t RefClk = 10000000;

// An entry's fields and how far its output lies from its target, exactly: |R P / (Q D) - t|
// as numerator over denominator.
struct Entry {
    // Bits 24 to 30 hold D, 18 to 20 the code, 7 to 17 P and 0 to 6 Q less 2. Entry 0, 0x7D0D5A7B,
    // gives D 125, code 3, P 2 x (346 + 4) + 0 = 700 and Q 125: 10000000 x 700 / (125 x 125) =
    // 448000 Hz.
    int64_t d, code, p, q;
    int64_t target;
    // Must stay declared after the fields above, because members are initialised in declaration
    // order and these are computed from them. The products need 64 bits: 10000000 x 700 is already
    // 7e9.
    int64_t errorNumerator, errorDenominator;

    explicit Entry(int i, int32_t value)
        : d(value >> 24 & 0x7F), code(value >> 18 & 7), p(2 * ((value >> 8 & 0x3FF) + 4) + (value >> 7 & 1)),
          q((value & 0x7F) + 2), target(448000 + 4000 * int64_t(i)),
          errorNumerator(std::llabs(RefClk * p - target * q * d)), errorDenominator(q * d) {}
    bool Exact() const { return errorNumerator == 0; }
    // In hertz. Entry 86 has D 127, P 1207 and Q 120 for 792000 Hz: 80000 / 15240, about 5.25 Hz
    // off.
    double Error() const { return double(errorNumerator) / double(errorDenominator); }
};

// The upper bounds are inclusive, so P 44 still gives 0 and P 45 gives 1; entry 0 with P 700 gives
// 3.
int64_t ChargePump(int64_t p) { return p <= 44 ? 0 : p <= 479 ? 1 : p <= 639 ? 2 : p <= 799 ? 3 : 4; }

// Runs the generator that lies beside the running test program and reads the table back from the
// source it writes. A failed run or an unreadable file gives an empty vector, which the caller has
// to check.
std::vector<int32_t> Generated(const QStringList& arguments) {
    const QString generator = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2) +
                              QStringLiteral("/" PLL_TABLE_GENERATOR);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("table.cpp"));
    if (QProcess::execute(generator, arguments + QStringList{file}) != 0) return {};
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly)) return {};
    std::vector<int32_t> values;
    // Keeps what follows the second opening brace, so hexadecimal numbers ahead of it are not
    // taken for entries.
    const QString text = QString::fromLatin1(source.readAll()).section(u'{', 2);
    for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("0x([0-9A-F]{8})")).globalMatch(text))
        values.push_back(int32_t(m.captured(1).toUInt(nullptr, 16)));
    return values;
}

class PLLTable : public CY27EE16Test {
protected:
    PLLTable() { Initialised(); }
    // A reference rather than a copy, so it shows the table as rebuilt by a later Initialise.
    const std::array<int32_t, clsCY27EE16::LUTSize>& lut = driver.LUT();
};

}  // namespace

TEST_F(PLLTable, WorkedEntriesHoldTheirSettings) {
    const std::pair<int, int32_t> worked[] = {
        {0, 0x7D0D5A7B},     {8, 0x7F0D797B},     {74, 0x7D122A76},    {75, 0x500D727B},    {76, 0x3C09167B},
        {77, 0x500D767B},    {78, 0x3704CD62},    {79, 0x500D7A7B},    {80, 0x3709047B},    {81, 0x500D7E7B},
        {82, 0x3C091F7B},    {83, 0x38090D7B},    {84, 0x3C09227B},    {85, 0x500D867B},    {86, 0x7F1257F6},
        {98, 0x78047A17},    {2047, 0x15121339},  {3637, 0x0F13A1D1},  {3638, 0x07000680},  {4889, 0x06100800},
        {6950, 0x07120833},  {8228, 0x03126DFB},  {12389, 0x03100B00}, {12398, 0x02126DFB}, {24801, 0x05123915},
        {24887, 0x02101000}, {24888, 0x02001000}, {29626, 0x0212DDBC}, {29899, 0x0213F8D3}, {29900, 0x0213F8D3},
        {29901, 0},
    };
    for (const auto& [index, value] : worked) EXPECT_EQ(lut[size_t(index)], value) << "entry " << index;

    QByteArray bytes;
    // The closing zero is hashed too, 29902 values in all, as little-endian bytes so that the hash
    // does not depend on the host's byte order.
    for (int i = 0; i <= Settings; ++i) {
        char le[4];
        qToLittleEndian<uint32_t>(uint32_t(lut[size_t(i)]), le);
        bytes.append(le, 4);
    }
    EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(),
              "8cace0bb520b5b6c8ae07789a9571b983363abebdcd736b5695ab2d8306abc57");
}

// Exact settings carry the charge-pump code of their P, the others code 4; below 15 MHz no
// setting is far off, above it the worst is near the top, where P runs out.
TEST_F(PLLTable, SettingsComeCloseToTheirTargetsWithTheirChargePumpCodes) {
    int exact = 0;
    double worstBelow15MHz = 0, worstAbove = 0;
    int worstAboveAt = -1;
    for (int i = 0; i < Settings; ++i) {
        const Entry e(i, lut[size_t(i)]);
        exact += e.Exact();
        EXPECT_EQ(e.code, e.Exact() ? ChargePump(e.p) : 4) << "entry " << i;
        // Entry 3638 is 448000 + 4000 x 3638 = 15000000 Hz, the first of the upper range.
        if (i < 3638) {
            // The strict comparison in the other branch keeps the first entry that reaches the
            // worst error.
            worstBelow15MHz = std::max(worstBelow15MHz, e.Error());
        } else if (e.Error() > worstAbove) {
            worstAbove = e.Error();
            worstAboveAt = i;
        }
    }
    EXPECT_EQ(exact, 6643);
    EXPECT_LE(worstBelow15MHz, 888);
    EXPECT_GT(worstBelow15MHz, 887);
    EXPECT_EQ(worstAbove, 28000);
    EXPECT_EQ(worstAboveAt, 29881);
}

TEST_F(PLLTable, EntriesPastTheClosingZeroStayZeroAcrossInitialise) {
    const clsCY27EE16 unbuilt;
    EXPECT_EQ(unbuilt.LUT(), (std::array<int32_t, clsCY27EE16::LUTSize>{}));
    // Step 112 is entry 0 (112 x 4000 = 448000 Hz), which has a setting once the table is built.
    EXPECT_EQ(unbuilt.Plan(112), std::nullopt);
    std::array<int32_t, clsCY27EE16::LUTSize> first = lut;
    driver.Initialise();
    EXPECT_EQ(lut, first);
    for (size_t i = Settings; i < lut.size(); ++i) EXPECT_EQ(lut[i], 0) << "entry " << i;
}

// Single-precision errors decide between near-equal candidates: exact errors choose otherwise
// for 1951 entries.
TEST_F(PLLTable, TheGeneratorsExactErrorSearchChoosesOtherSettingsFor1951Entries) {
    const std::vector<int32_t> built = Generated({});
    const std::vector<int32_t> exact = Generated({QStringLiteral("--exact")});
    // Stops here if the generator failed: the comparisons below index both vectors and the table
    // by this size.
    ASSERT_EQ(built.size(), size_t(Settings + 1));
    ASSERT_EQ(exact.size(), built.size());
    EXPECT_TRUE(std::equal(built.begin(), built.end(), lut.begin()));
    int differ = 0;
    for (size_t i = 0; i < built.size(); ++i) differ += built[i] != exact[i];
    EXPECT_EQ(differ, 1951);
}
