#pragma once
// WAV files laid out as other programs write them, byte by byte: chunks before the data, format
// chunks of 16, 18 and 40 bytes (the extensible form).

#include "recorder/WavFormat.h"

#include <QByteArray>
#include <cstdint>

namespace WavLayouts {

inline void Put32(QByteArray& bytes, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.append(char((value >> shift) & 0xFF));
}

// A chunk: its id, its size and its bytes, padded to an even length.
inline QByteArray Chunk(const char* id, const QByteArray& body) {
    QByteArray chunk(id, 4);
    Put32(chunk, uint32_t(body.size()));
    chunk.append(body);
    if (body.size() % 2 != 0) chunk.append('\0');
    return chunk;
}

// A RIFF WAVE file of these chunks.
inline QByteArray Riff(const QByteArray& chunks) {
    QByteArray bytes("RIFF");
    Put32(bytes, uint32_t(4 + chunks.size()));
    return bytes + "WAVE" + chunks;
}

// The 16 bytes of a mono PCM format chunk.
inline QByteArray MonoPcm(int32_t rate, int32_t bits) { return WavFormat::Header(rate, bits, 1, 0).mid(20, 16); }

inline const char* PcmSubFormat = "0100000000001000800000aa00389b71";
inline const char* FloatSubFormat = "0300000000001000800000aa00389b71";

// A WAVE_FORMAT_EXTENSIBLE format chunk (40 bytes) of mono samples of `subFormat`.
inline QByteArray Extensible(int32_t rate, int32_t bits, const char* subFormat) {
    QByteArray body = MonoPcm(rate, bits);
    body[0] = char(0xFE);
    body[1] = char(0xFF);
    body += QByteArray::fromHex("1600");                                // 22 bytes of extension
    body += char(bits) + QByteArray(1, '\0') + QByteArray::fromHex("04000000");  // valid bits, front centre
    return body + QByteArray::fromHex(subFormat);
}

// A LIST chunk as ffmpeg writes one before the data.
inline QByteArray ConverterList() {
    QByteArray info("INFOISFT");
    Put32(info, 14);
    return Chunk("LIST", info + QByteArray("Lavf58.76.100", 14));
}

// The layouts of mono PCM files other programs write, the samples in their data chunk.
enum class Layout { EighteenByteFormat, ListBeforeTheData, Extensible };
inline constexpr Layout Layouts[] = {Layout::EighteenByteFormat, Layout::ListBeforeTheData, Layout::Extensible};

inline const char* Name(Layout layout) {
    switch (layout) {
    case Layout::EighteenByteFormat: return "an 18-byte format chunk";
    case Layout::ListBeforeTheData: return "a LIST chunk before the data";
    case Layout::Extensible: return "WAVE_FORMAT_EXTENSIBLE";
    }
    return "";
}

inline QByteArray File(Layout layout, int32_t rate, int32_t bits, const QByteArray& samples) {
    switch (layout) {
    case Layout::EighteenByteFormat:
        return Riff(Chunk("fmt ", MonoPcm(rate, bits) + QByteArray(2, '\0')) + Chunk("data", samples));
    case Layout::ListBeforeTheData:
        return Riff(Chunk("fmt ", MonoPcm(rate, bits)) + ConverterList() + Chunk("data", samples));
    case Layout::Extensible:
        return Riff(Chunk("fmt ", Extensible(rate, bits, PcmSubFormat)) + Chunk("fact", QByteArray(4, '\0')) +
                    Chunk("data", samples));
    }
    return {};
}

}  // namespace WavLayouts
