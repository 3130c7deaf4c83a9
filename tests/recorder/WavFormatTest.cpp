// The file format on its own: header bytes, catalogue bytes, and what the reader makes of
// catalogues and headers it cannot trust.

#include "WavLayouts.h"
#include "recorder/WavFormat.h"

#include <QDateTime>
#include <string>
#include <gtest/gtest.h>

namespace {

using namespace WavFormat;
using WavLayouts::Chunk;
using WavLayouts::Riff;

// One catalogue entry as it stands in a file: 7123.456 kHz, 12 May 2007 14:03:09, from the first
// data byte to byte 262188.
const char ExampleEntry[] =
    "F\0" "=\0" "0\0" "0\0" "7\0" "1\0" "2\0" "3\0" "4\0" "5\0" "6\0" "0\0" "\4\0"
    "T\0" "=\0" "2\0" "0\0" "0\0" "7\0" "-\0" "0\0" "5\0" "-\0" "1\0" "2\0" " \0" "1\0" "4\0" ":\0" "0\0" "3\0" ":\0" "0\0" "9\0" "\4\0"
    "S\0" "=\0" "0\0" "0\0" "0\0" "0\0" "0\0" "0\0" "0\0" "0\0" "4\0" "4\0" "\4\0"
    "E\0" "=\0" "0\0" "0\0" "0\0" "0\0" "2\0" "6\0" "2\0" "1\0" "8\0" "8\0" "\4\0"
    "\0\0";
// The length is given because every second byte is zero, and a plain C string would end after the
// F. 124 bytes are 62 two-byte units: 13 for F, 22 for T, 13 each for S and E, and one zero unit
// to close. The literal's own final NUL stays out.
const QByteArray Example(ExampleEntry, 124);

// The same entry as Example in record form, so the two must change together. Frequency counts
// tenths of a hertz: 7123.456 kHz is 71234560. StartOffset 44 is the first byte after the
// recorder's own 44-byte header.
LogRecord ExampleRecord() {
    LogRecord record;
    record.Frequency = 71234560;
    record.LogDate = QDateTime(QDate(2007, 5, 12), QTime(14, 3, 9));
    record.StartOffset = 44;
    record.EndOffset = 262188;
    return record;
}

// An empty catalogue gives the bare tag, which one of the cases below relies on.
QByteArray Trailer(const QByteArray& catalogue) { return QByteArray(Tag, TagSize) + catalogue; }

// The beginning of a file, read as the player reads the file.
Reader FileStart(const QByteArray& bytes) {
    // The bytes are captured by value, so the reader outlives the temporary it was built from.
    // mid() cuts a request at the end of the bytes and gives nothing beyond it, as a read at the
    // end of a file does.
    return [bytes](int64_t offset, int64_t size) { return bytes.mid(qsizetype(offset), qsizetype(size)); };
}

const QByteArray MonoPcm = WavLayouts::MonoPcm(12000, 16);

// Compared with bytes typed by hand, because a round trip alone would still pass if writer and
// reader shared the same mistake.
TEST(WavFormat, CatalogueEntryIsTheHandWrittenBytes) {
    EXPECT_EQ(CatalogueBytes({ExampleRecord()}), Example);
}

// The expected bytes are exactly one entry, so a skipped record may leave nothing behind, not even
// an empty field or an extra terminator.
TEST(WavFormat, CatalogueLeavesOutRecordsWithoutFrequency) {
    LogRecord blank;
    LogRecord below = ExampleRecord();
    below.Frequency = -5;
    EXPECT_EQ(CatalogueBytes({ExampleRecord(), below, blank}), Example);
}

TEST(WavFormat, CatalogueReadsBackItsRecords) {
    LogRecord second = ExampleRecord();
    second.Frequency = 71244560;
    // Starts where the first record ends, since offsets are bytes from the start of the file and
    // neighbouring records share their boundary.
    second.StartOffset = 262188;
    second.EndOffset = 300001;
    const std::vector<LogRecord> records = ReadCatalogue(Trailer(CatalogueBytes({ExampleRecord(), second})));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Frequency, 71234560);
    EXPECT_EQ(records[0].LogDate, ExampleRecord().LogDate);
    EXPECT_EQ(records[0].StartOffset, 44);
    EXPECT_EQ(records[0].EndOffset, 262188);
    EXPECT_EQ(records[1].Frequency, 71244560);
    EXPECT_EQ(records[1].EndOffset, 300001);
}

TEST(WavFormat, TrailersThatHoldNoRecords) {
    const struct {
        const char* what;
        QByteArray trailer;
    } cases[] = {
        {"the tag alone", Trailer({})},
        {"nothing", {}},
        {"another tag", QByteArray("Dorux") + Example},
        {"a cut tag", QByteArray("Dor")},
        {"an entry without its terminator", Trailer(Example.left(120))},
    };
    // The last case keeps 120 of 124 bytes, which cuts off the \4 closing the E field as well as
    // the zero unit after it; a record cut there is dropped whole.
    for (const auto& c : cases) EXPECT_TRUE(ReadCatalogue(c.trailer).empty()) << c.what;
}

TEST(WavFormat, FieldsThatDoNotConvertReadAsZero) {
    QByteArray text;
    // Widens each character to the two-byte unit of the catalogue, low byte first; the appended
    // '\0' becomes the closing zero unit. F=12x must give 0 and not 12, and the unknown field Q
    // must not keep E from being read.
    for (const char c : QByteArray("F=12x\4T=yesterday\4S=\4Q=7\4E=99\4") + '\0') text.append(c).append('\0');
    const std::vector<LogRecord> records = ReadCatalogue(Trailer(text));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Frequency, 0);
    EXPECT_FALSE(records[0].LogDate.isValid());
    EXPECT_EQ(records[0].StartOffset, 0);
    EXPECT_EQ(records[0].EndOffset, 99);
}

// Both limits are inclusive: a start of 44 and an end of 262188 stay, while 43 and 262190 drop the
// whole record instead of trimming it.
TEST(WavFormat, RecordsOutsideTheDataAreLeftOut) {
    LogRecord inside = ExampleRecord();
    LogRecord beyond = ExampleRecord();
    beyond.EndOffset = 262190;
    LogRecord before = ExampleRecord();
    before.StartOffset = 43;
    const std::vector<LogRecord> kept = RecordsWithin({inside, beyond, before}, 44, 262188);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].EndOffset, 262188);
}

TEST(WavFormat, HeaderOfA16BitRecording) {
    const QByteArray header = Header(24000, 16, 1, 1000);
    ASSERT_EQ(header.size(), HeaderSize);
    // Numbers are little-endian: 0c040000 is 1036, the 1000 data bytes plus the 36 header bytes
    // after the RIFF size field; c05d0000 is 24000 samples a second and 80bb0000 is 48000 bytes a
    // second, at 2 bytes each.
    const QByteArray expected = QByteArray::fromHex(
        "52494646" "0c040000" "57415645" "666d7420" "10000000" "0100" "0100"
        "c05d0000" "80bb0000" "0200" "1000" "64617461" "e8030000");
    EXPECT_EQ(header.toHex(), expected.toHex());
}

TEST(WavFormat, HeaderOfAn8BitRecording) {
    const QByteArray header = Header(3000, 8, 1, 0);
    EXPECT_EQ(header.mid(28, 8).toHex(), QByteArray("b80b000001000800"));  // byte rate, block align 1, 8 bits
    EXPECT_EQ(header.mid(4, 4).toHex(), QByteArray("24000000"));           // RIFF size 36 for no data
}

TEST(WavFormat, HeadersThePlayerRefuses) {
    // Overwrites bytes in place without changing the length, so the rest of the header stays valid
    // and the refusal can only come from the changed field: 0 is the RIFF tag, 8 the WAVE tag, 20
    // the format code, 36 the data chunk's tag.
    const auto with = [](qsizetype at, QByteArray bytes) {
        QByteArray header = Header(48000, 16, 1, 100);
        header.replace(at, bytes.size(), bytes);
        return header;
    };
    const QByteArray samples(100, '\0');
    const struct {
        const char* what;
        QByteArray header;
    } cases[] = {
        {"short", Header(48000, 16, 1, 100).left(10)},
        {"not RIFF", with(0, "RIFX")},
        {"not WAVE", with(8, "AVI ")},
        {"no data chunk", with(36, "LIST")},
        {"no format chunk", Riff(Chunk("data", samples))},
        {"samples before their format", Riff(Chunk("data", samples) + Chunk("fmt ", MonoPcm))},
        {"format chunk too short", Riff(Chunk("fmt ", MonoPcm.left(14)) + Chunk("data", samples))},
        {"not PCM", with(20, QByteArray("\3\0", 2))},
        {"extensible floating point",
         Riff(Chunk("fmt ", WavLayouts::Extensible(12000, 16, WavLayouts::FloatSubFormat)) + Chunk("data", samples))},
        {"extensible without its sub-format",
         Riff(Chunk("fmt ", WavLayouts::Extensible(12000, 16, WavLayouts::PcmSubFormat).left(24)) + Chunk("data", samples))},
        {"stereo", Header(48000, 16, 2, 100)},
        {"24 bits", Header(48000, 24, 1, 100)},
        {"44100 Hz", Header(44100, 16, 1, 100)},
        {"16000 Hz", Header(16000, 16, 1, 100)},
        {"1500 Hz", Header(1500, 16, 1, 100)},
        {"0 Hz", Header(0, 16, 1, 100)},
    };
    // Dividing 48000 evenly is not enough for a rate to be accepted: 16000 Hz would give a factor
    // of 3 and 1500 Hz a factor of 32, and both are refused.
    for (const auto& c : cases) {
        QString refusal;
        // 144 is the 44-byte header plus the 100 data bytes it announces, so a row made by Header
        // is not refused for its length, although its samples are not there to read.
        EXPECT_FALSE(ReadHeader(FileStart(c.header), 144, 48000, &refusal)) << c.what;
        EXPECT_FALSE(refusal.isEmpty()) << c.what;
    }
}

// The layouts other programs write (an 18-byte format chunk, a LIST chunk before the data, the
// extensible format), an odd-sized chunk padded, and the recorder's own.
TEST(WavFormat, ChunksAreWalkedToTheFormatAndTheSamples) {
    const QByteArray samples(200, '\1');
    const struct {
        std::string what;
        QByteArray file;
        int64_t dataStart;
    } cases[] = {
        {"the recorder's own", Header(12000, 16, 1, 200) + samples, 44},
        {Name(WavLayouts::Layout::EighteenByteFormat), File(WavLayouts::Layout::EighteenByteFormat, 12000, 16, samples), 46},
        {Name(WavLayouts::Layout::ListBeforeTheData), File(WavLayouts::Layout::ListBeforeTheData, 12000, 16, samples),
         44 + WavLayouts::ConverterList().size()},
        {Name(WavLayouts::Layout::Extensible), File(WavLayouts::Layout::Extensible, 12000, 16, samples), 80},
        {"an odd-sized chunk before the format", Riff(Chunk("odd ", "abc") + Chunk("fmt ", MonoPcm) + Chunk("data", samples)),
         56},
    };
    for (const auto& c : cases) {
        QString refusal;
        const auto file = ReadHeader(FileStart(c.file), c.file.size(), 48000, &refusal);
        ASSERT_TRUE(file) << c.what << ": " << refusal.toStdString();
        // The start is the sum of what precedes the samples. For the odd-sized chunk: 12 for RIFF,
        // 8 + 3 + 1 padding byte, 8 + 16 for the format and 8 for the data chunk's head make 56.
        // Without the padding every later chunk would be looked for one byte early.
        EXPECT_EQ(file->DataStart, c.dataStart) << c.what;
        EXPECT_EQ(file->DataEnd, c.dataStart + 200) << c.what;
        // 0 stands for no trailer: the data runs to the end of the file here.
        EXPECT_EQ(file->TrailerOffset, 0) << c.what;
        EXPECT_EQ(file->SampleRate, 12000) << c.what;
        EXPECT_EQ(file->BytesPerSample, 2) << c.what;
        EXPECT_EQ(file->UpsampleFactor, 4) << c.what;
    }
}

TEST(WavFormat, DataSizeAndTrailerAsTheHeaderTellsThem) {
    const struct {
        const char* what;
        uint32_t dataSize;
        int64_t length;
        int64_t dataEnd;
        int64_t trailer;
    } cases[] = {
        {"trailer behind the data", 100, 200, 144, 144},
        {"no trailer", 100, 144, 144, 0},
        {"data size past the end", 1000, 200, 200, 0},
        {"data size 0: to the end", 0, 200, 200, 0},
        {"an odd byte at the end", 0, 201, 200, 0},
    };
    for (const auto& c : cases) {
        // Only the 44 header bytes exist; the file length is merely stated, so the limits must
        // come from arithmetic. 44 + 100 leaves a trailer at 144 in a file of 200, 44 + 1000 is
        // cut to 200, and of 201 the last byte is half a sample and is left out. The refusal text
        // is optional, hence the null pointer.
        const auto file = ReadHeader(FileStart(Header(12000, 16, 1, c.dataSize)), c.length, 48000, nullptr);
        ASSERT_TRUE(file) << c.what;
        EXPECT_EQ(file->DataEnd, c.dataEnd) << c.what;
        EXPECT_EQ(file->TrailerOffset, c.trailer) << c.what;
        EXPECT_EQ(file->UpsampleFactor, 4) << c.what;
    }
}

}  // namespace
