#pragma once
// Colour scaling, left padding and captions as plain text.

#include <QString>
#include <cstdint>

namespace PublicFuncs {

// Each channel of an &H00BBGGRR colour times percent / 100, rounded halves to even and cut to
// its low 8 bits (no clamping: above 100 a channel wraps).
int32_t ScaleColour(int32_t colour, int16_t percent);

// The text, trimmed of blanks, right-aligned in width with the first character of fill.
// InvalidCallError when the text is wider than width or fill is empty.
QString PadLeft(const QString& text, int32_t width, const QString& fill);
// PadLeft of the absolute value of the number.
QString PadNumberLeft(double number, int32_t width, const QString& fill);

// A control's caption as text to show elsewhere: its access-key marks go ("&USB" reads "USB"),
// a doubled "&&" stands for one "&".
QString PlainCaption(const QString& caption);

}  // namespace PublicFuncs
