#pragma once
// The recording file, byte by byte: a 44-byte PCM header, the mono samples, then the tag "Dorur"
// and the catalogue of tuned frequencies. Standard WAV readers stop at the header's data size, so
// the trailer stays invisible to them. Everything here works on bytes in memory; the recorder
// does the file access.

#include "app/PublicTypes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace WavFormat {

constexpr int64_t HeaderSize = 44;
inline constexpr char Tag[] = "Dorur";
constexpr int64_t TagSize = 5;
// The longest catalogue read from a file (about 34000 records); the rest is ignored.
constexpr int64_t MaxCatalogueBytes = 4 * 1024 * 1024;

// The header of a mono PCM file holding dataSize bytes of samples (RIFF size 36 + dataSize).
QByteArray Header(int32_t sampleRate, int32_t bitsPerSample, int32_t numChannels, uint32_t dataSize);
// The header is one the recorder writes (mono PCM, 8 or 16 bits, every field as Header makes
// it), whatever its two size fields say.
bool IsRecordingHeader(QByteArrayView header);
// The RIFF and data size fields of a header (offsets 4 and 40) for dataSize bytes of samples.
QByteArray RiffSizeField(uint32_t dataSize);
QByteArray DataSizeField(uint32_t dataSize);
constexpr int64_t RiffSizeOffset = 4;
constexpr int64_t DataSizeOffset = 40;

// The catalogue text of the records whose frequency is above 0, two bytes a character, without
// the tag.
QByteArray CatalogueBytes(const std::vector<LogRecord>& records);

// The records of a trailer (the bytes from the tag on): none when it does not start with the tag.
// Only records ended by their terminator count; a value that does not convert reads as 0.
std::vector<LogRecord> ReadCatalogue(QByteArrayView trailer);

// What the player needs of a file's header.
struct PlayableFile {
    int32_t SampleRate = 0;
    int32_t BytesPerSample = 2;      // 2: 16-bit signed; 1: 8-bit unsigned
    int32_t UpsampleFactor = 1;      // capture rate / file rate
    int64_t DataStart = HeaderSize;  // offset of the first sample
    int64_t DataEnd = 0;             // offset behind the last whole sample of the data
    int64_t TrailerOffset = 0;       // offset of the trailer, 0 when the data size leaves no room for one
};

// Reads up to `size` bytes of a file from `offset`: fewer where the file ends.
using Reader = std::function<QByteArray(int64_t offset, int64_t size)>;

// Walks a RIFF WAVE file's chunks to its format and its samples, passing over the chunks it does
// not need (LIST, fact, ...), and checks the format against what the player plays: PCM (also in
// the extensible form), one channel, 8 or 16 bits, a rate that divides captureRate by 1, 2, 4, 8
// or 16. A data size of 0 (a recording interrupted before its first write) runs to the end of the
// file; one past the end is cut at the end. nullopt with the reason in `refusal` otherwise.
std::optional<PlayableFile> ReadHeader(const Reader& read, int64_t fileLength, int32_t captureRate, QString* refusal);

// Keeps only the records whose offsets lie inside the data (dataStart .. dataEnd + 1).
std::vector<LogRecord> RecordsWithin(std::vector<LogRecord> records, int64_t dataStart, int64_t dataEnd);

}  // namespace WavFormat
