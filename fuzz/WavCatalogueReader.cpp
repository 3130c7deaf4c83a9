// Any bytes as a recording file, read as the player reads it: the header checked, then the
// catalogue behind the data when the header leaves room for one.

#include "recorder/WavFormat.h"

#include <QByteArrayView>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView file(data, qsizetype(size));
    const auto length = int64_t(size);
    const auto playable = WavFormat::ReadHeader(file.first(std::min<qsizetype>(file.size(), WavFormat::HeaderSize)),
                                                length, 48000, nullptr);
    if (playable) {
        if (playable->DataEnd < WavFormat::HeaderSize || playable->DataEnd > length) std::abort();
        if (playable->TrailerOffset > 0) {
            const int64_t at = playable->TrailerOffset;
            const QByteArrayView trailer = file.sliced(at, std::min(length - at, WavFormat::MaxCatalogueBytes));
            for (const LogRecord& record : WavFormat::RecordsWithin(WavFormat::ReadCatalogue(trailer), playable->DataEnd)) {
                if (record.StartOffset < WavFormat::HeaderSize || record.EndOffset > playable->DataEnd + 1) std::abort();
            }
        }
    }
    // The catalogue reader on its own, with the tag in front of any text.
    WavFormat::ReadCatalogue(file);
    return 0;
}
