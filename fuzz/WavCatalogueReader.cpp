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
    const WavFormat::Reader read = [&](int64_t offset, int64_t count) {
        if (offset < 0 || offset >= length || count <= 0) return QByteArray();
        return file.sliced(offset, std::min(length - offset, count)).toByteArray();
    };
    const auto playable = WavFormat::ReadHeader(read, length, 48000, nullptr);
    if (playable) {
        // The samples lie inside the file, behind the RIFF header.
        if (playable->DataStart < 12 || playable->DataEnd < playable->DataStart || playable->DataEnd > length) std::abort();
        if (playable->TrailerOffset > 0) {
            const int64_t at = playable->TrailerOffset;
            if (at < playable->DataStart || at > length) std::abort();
            const QByteArrayView trailer = file.sliced(at, std::min(length - at, WavFormat::MaxCatalogueBytes));
            const auto records = WavFormat::RecordsWithin(WavFormat::ReadCatalogue(trailer), playable->DataStart,
                                                          playable->DataEnd);
            for (const LogRecord& record : records) {
                if (record.StartOffset < playable->DataStart || record.EndOffset > playable->DataEnd + 1) std::abort();
            }
        }
    }
    // The catalogue reader on its own, with the tag in front of any text.
    WavFormat::ReadCatalogue(file);
    return 0;
}
