#pragma once
// Colours as the settings and the colour scheme store them, &H00BBGGRR, to and from Qt's.

#include <QColor>
#include <cstdint>

// The colours a setting may hold: black to white.
inline constexpr int32_t MaxVBColour = 0xFFFFFF;

inline QColor FromVB(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

inline uint32_t ToVB(const QColor& c) {
    return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
           (static_cast<uint32_t>(c.blue()) << 16);
}
