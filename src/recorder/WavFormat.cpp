/*
 * Builds the recorder's header, size fields and catalogue as bytes, and reads them back from bytes
 * or through a reader callback, keeping no state between calls. Header is the one place that lays
 * out the recorder's own header, and IsRecordingHeader checks a header by building it anew and
 * comparing. CatalogueBytes and ReadCatalogue mirror each other except for the tag: the caller
 * writes it, but ReadCatalogue expects it in front. ReadHeader is more lenient, since it also
 * takes WAV files made elsewhere.
 */
#include "recorder/WavFormat.h"

#include <QDateTime>
#include <QList>
#include <algorithm>
#include <bit>
#include <limits>

namespace WavFormat {

namespace {

// Ends every field, the last one included, as RecordTerminator ends every record; the parsers rely
// on this to tell a whole item from a cut one.
const QChar FieldSeparator(4);
const QChar RecordTerminator(0);
const QString DateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

void Put16(QByteArray& bytes, uint32_t value) {
    bytes.append(char(value & 0xFF));
    bytes.append(char((value >> 8) & 0xFF));
}

// Low half first, so 0x01020304 becomes the bytes 04 03 02 01.
void Put32(QByteArray& bytes, uint32_t value) {
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

// The step through uint8_t keeps bytes above 0x7F from being sign-extended. Nothing is checked
// here: the caller makes sure that at + 1 lies inside the bytes.
uint32_t Get16(QByteArrayView bytes, qsizetype at) {
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8;
}

uint32_t Get32(QByteArrayView bytes, qsizetype at) { return Get16(bytes, at) | Get16(bytes, at + 2) << 16; }

// Pads with zeros to ten digits, the width of the largest int32_t: 7100000 becomes 0007100000.
QString Digits(int64_t value) { return QStringLiteral("%1").arg(value, 10, 10, QChar('0')); }

// A value as a 32-bit number; 0 when it is none.
int32_t Number(const QString& text) {
    bool ok = false;
    const int32_t value = text.toInt(&ok);
    return ok ? value : 0;
}

// Fields may come in any order; an unknown key is passed over, and a missing one leaves the
// record's default.
LogRecord ParseRecord(const QString& piece) {
    LogRecord record;
    QStringList fields = piece.split(FieldSeparator);
    // split returns at least one item, so this holds for an empty piece too; a field without its
    // separator is dropped here.
    fields.removeLast();  // the text behind the final separator
    for (const QString& field : fields) {
        const QStringList parts = field.split(QChar('='));
        if (parts.size() < 2) continue;
        const QString& key = parts[0];
        const QString& value = parts[1];
        if (key == QStringLiteral("F")) record.Frequency = Number(value);
        else if (key == QStringLiteral("T")) record.LogDate = QDateTime::fromString(value, DateFormat);
        else if (key == QStringLiteral("S")) record.StartOffset = Number(value);
        else if (key == QStringLiteral("E")) record.EndOffset = Number(value);
    }
    return record;
}

}  // namespace

QByteArray Header(int32_t sampleRate, int32_t bitsPerSample, int32_t numChannels, uint32_t dataSize) {
    const uint32_t blockAlign = uint32_t(numChannels * bitsPerSample / 8);
    QByteArray bytes;
    bytes.reserve(HeaderSize);
    bytes.append("RIFF");
    // 36 is the 44-byte header less the 8 bytes of the RIFF id and this size field. The catalogue
    // behind the samples is not counted.
    Put32(bytes, 36 + dataSize);
    bytes.append("WAVEfmt ");
    Put32(bytes, 16);
    Put16(bytes, 1);
    Put16(bytes, uint32_t(numChannels));
    Put32(bytes, uint32_t(sampleRate));
    Put32(bytes, uint32_t(sampleRate) * blockAlign);
    Put16(bytes, blockAlign);
    Put16(bytes, uint32_t(bitsPerSample));
    bytes.append("data");
    Put32(bytes, dataSize);
    return bytes;
}

bool IsRecordingHeader(QByteArrayView header) {
    if (header.size() < HeaderSize) return false;
    const uint32_t rate = Get32(header, 24);
    const uint32_t bits = Get16(header, 34);
    // The upper limit keeps the rate within int32_t, and also the bytes per second at two bytes a
    // sample.
    if ((bits != 8 && bits != 16) || rate == 0 || rate > uint32_t(std::numeric_limits<int32_t>::max() / 2)) return false;
    const QByteArray own = Header(int32_t(rate), int32_t(bits), 1, 0);
    // Compares bytes 0 to 3 and 8 to 39, leaving out the two size fields, which differ from
    // recording to recording.
    return header.first(RiffSizeOffset) == QByteArrayView(own).first(RiffSizeOffset) &&
           header.sliced(8, DataSizeOffset - 8) == QByteArrayView(own).sliced(8, DataSizeOffset - 8);
}

// Goes with DataSizeField: RecoverRecording writes both into an existing header, so that the two
// sizes agree.
QByteArray RiffSizeField(uint32_t dataSize) {
    QByteArray bytes;
    Put32(bytes, 36 + dataSize);
    return bytes;
}

QByteArray DataSizeField(uint32_t dataSize) {
    QByteArray bytes;
    Put32(bytes, dataSize);
    return bytes;
}

QByteArray CatalogueBytes(const std::vector<LogRecord>& records) {
    QString text;
    for (const LogRecord& record : records) {
        // Drops the empty record that NewLogRecord keeps at the end of the log.
        if (record.Frequency <= 0) continue;
        text += QStringLiteral("F=") + Digits(record.Frequency) + FieldSeparator;
        text += QStringLiteral("T=") + record.LogDate.toString(DateFormat) + FieldSeparator;
        text += QStringLiteral("S=") + Digits(record.StartOffset) + FieldSeparator;
        // An EndOffset of 0 is written like any other number; RecoverRecording recognises a record
        // that was still running by it.
        text += QStringLiteral("E=") + Digits(record.EndOffset) + FieldSeparator;
        text += RecordTerminator;
    }
    QByteArray bytes;
    bytes.reserve(2 * text.size());
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append('\0');
    }
    return bytes;
}

std::vector<LogRecord> ReadCatalogue(QByteArrayView trailer) {
    if (!trailer.startsWith(QByteArrayView(Tag, TagSize))) return {};
    QString text;
    // Takes the low byte of each pair and skips the high one, which CatalogueBytes writes as 0.
    for (qsizetype i = TagSize; i < trailer.size(); i += 2) text += QChar(uint8_t(trailer[i]));
    QStringList pieces = text.split(RecordTerminator);
    pieces.removeLast();  // unterminated: the empty text behind the last record, or a cut one
    std::vector<LogRecord> records;
    records.reserve(size_t(pieces.size()));
    for (const QString& piece : pieces) records.push_back(ParseRecord(piece));
    return records;
}

namespace {

// The sub-format of extensible PCM: KSDATAFORMAT_SUBTYPE_PCM.
const QByteArray PcmSubFormat = QByteArray::fromHex("0100000000001000800000aa00389b71");
constexpr uint32_t FormatPcm = 1;
constexpr uint32_t FormatExtensible = 0xFFFE;
// A file whose samples lie behind more chunks than this is taken for no WAV file.
constexpr int MaxChunks = 1000;

}  // namespace

std::optional<PlayableFile> ReadHeader(const Reader& read, int64_t fileLength, int32_t captureRate, QString* refusal) {
    const auto refuse = [refusal](const char* reason) {
        if (refusal != nullptr) *refusal = QString::fromLatin1(reason);
        return std::nullopt;
    };
    const QByteArray riff = read(0, 12);
    if (riff.size() < 12) return refuse("The file is too short for a WAV file.");
    if (riff.first(4) != "RIFF" || riff.sliced(8, 4) != "WAVE") return refuse("It is not a WAV file (no RIFF WAVE header).");

    // The chunks, each an id, a size and its bytes, padded to an even length.
    QByteArray format;
    int64_t dataStart = 0;
    int64_t dataSize = 0;
    for (int64_t at = 12, chunks = 0;; ++chunks) {
        const QByteArray chunk = read(at, 8);
        // A short read means the end of the file. The limit on chunks ends the walk through a long
        // run of tiny or empty chunks.
        if (chunk.size() < 8 || chunks == MaxChunks) {
            return refuse(format.isEmpty() ? "It has no format chunk." : "It has no data chunk.");
        }
        const int64_t size = Get32(chunk, 4);
        if (chunk.first(4) == "fmt ") {
            // 40 bytes reach to the end of the extensible form's sub-format, so a huge stated size
            // does not lead to a huge read.
            format = read(at + 8, std::min<int64_t>(size, 40));
            // Both sizes count: the chunk may state enough bytes while the file ends inside it.
            // The reads up to offset 15 below depend on this.
            if (size < 16 || format.size() < 16) return refuse("Its format chunk is too short.");
        } else if (chunk.first(4) == "data") {
            if (format.isEmpty()) return refuse("Its samples come before their format chunk.");
            dataStart = at + 8;
            dataSize = size;
            break;
        }
        // An odd chunk has a pad byte that its size leaves out: 5 bytes at offset 12 put the next
        // chunk at 12 + 8 + 5 + 1 = 26. The 64-bit sum cannot wrap round.
        at += 8 + size + (size & 1);
    }

    const uint32_t tag = Get16(format, 0);
    // The length test must come first, as the reads behind it go up to byte 39.
    const bool extensiblePcm = tag == FormatExtensible && format.size() >= 40 && Get16(format, 16) >= 22 &&
                               format.sliced(24, 16) == PcmSubFormat;
    if (tag != FormatPcm && !extensiblePcm) return refuse("Its samples are not PCM.");
    if (Get16(format, 2) != 1) return refuse("It is not mono.");
    const uint32_t bits = Get16(format, 14);
    if (bits != 8 && bits != 16) return refuse("Its samples are neither 8 nor 16 bits.");
    const uint32_t rate = Get32(format, 4);
    // The rate is tested before the remainder is taken, so nothing is divided by 0. With a capture
    // rate of 48000, a file at 12000 gives 4, while 44100 leaves a remainder and gives 0.
    const uint32_t factor = rate > 0 && captureRate > 0 && uint32_t(captureRate) % rate == 0 ? uint32_t(captureRate) / rate : 0;
    // 48000 over 16000 divides evenly but gives 3, which is no power of two and is refused.
    if (factor == 0 || factor > 16 || !std::has_single_bit(factor)) {
        return refuse("Its sample rate is not the capture rate divided by 1, 2, 4, 8 or 16.");
    }

    PlayableFile file;
    file.SampleRate = int32_t(rate);
    file.BytesPerSample = int32_t(bits / 8);
    file.UpsampleFactor = int32_t(factor);
    file.DataStart = dataStart;
    const int64_t dataEnd = dataSize == 0 ? fileLength : std::min(dataStart + dataSize, fileLength);
    // Rounds down to whole samples: 101 bytes of 16-bit data count as 100. The max keeps the
    // length from going negative when fileLength lies before the data.
    file.DataEnd = dataStart + std::max<int64_t>(dataEnd - dataStart, 0) / file.BytesPerSample * file.BytesPerSample;
    // No pad byte is added for odd data, because UpdateWavHeader writes the tag directly behind
    // the last sample.
    if (dataSize > 0 && dataStart + dataSize < fileLength) file.TrailerOffset = dataStart + dataSize;
    return file;
}

std::vector<LogRecord> RecordsWithin(std::vector<LogRecord> records, int64_t dataStart, int64_t dataEnd) {
    const auto outside = [dataStart, dataEnd](const LogRecord& record) {
        // One past dataEnd is allowed because UpdateWavHeader closes the last record there: with
        // data from 44 to 1044, its EndOffset is 1045.
        const auto within = [dataStart, dataEnd](int64_t offset) { return offset >= dataStart && offset <= dataEnd + 1; };
        return !within(record.StartOffset) || !within(record.EndOffset);
    };
    std::erase_if(records, outside);
    return records;
}

}  // namespace WavFormat
