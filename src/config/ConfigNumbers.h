#pragma once
// The strict conversions of the configuration dialog's boxes, in the C locale: the whole text
// must be the number, with blanks only before and after it, and a text that is not one raises
// TypeMismatchError (OverflowError outside the signed 32-bit range), so that the statement
// reading it is skipped and its target keeps its value. The lenient reading is VB::Val.

#include <QString>
#include <cstdint>

namespace ConfigNumbers {

// Where blanks may stand: around the number only, or anywhere, as the dialog's own "#0 000 000"
// groups put them.
enum class Blanks { Around, Anywhere };

// A decimal number (fraction and exponent allowed), rounded halves to even, or "&H" and
// hexadecimal digits (&H378 is 888).
int32_t WholeNumber(const QString& text, Blanks blanks = Blanks::Around);
// A decimal number with an optional fraction and exponent; finite.
double RealNumber(const QString& text);

}  // namespace ConfigNumbers
