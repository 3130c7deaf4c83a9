#pragma once
// The arithmetic and text conventions the receiver's numbers follow: conversions that round
// halves to even and raise Overflow, floor, truncating integer division, Val-style parsing and
// the display formats. Always in the C locale.

#include <QString>
#include <cstdint>

namespace VB {

// Nearest whole number, halves to even; OverflowError outside int32 / int16 (and for NaN).
int32_t CLng(double value);
int16_t CInt(double value);

// Largest whole number not above the value (VB's Int).
double Int(double value);

// Whole-number division dropping the remainder (towards zero); DivisionByZeroError for 0.
int64_t IntDiv(int64_t dividend, int64_t divisor);

// The leading number of a text: blanks anywhere are ignored, an optional sign, digits, one
// decimal point, an exponent, or &H / &O; stops at the first other character. 0 when none.
double Val(const QString& text);

// Formats a number with a digit pattern: "0" a digit always shown, "#" a digit shown when
// significant, "," (between digit placeholders) thousands grouping, "." the decimal point,
// "%" multiplies by 100; other characters are literals, those inside the digits stay in place
// ("#0 000 000" gives "7 055 000"). Rounds halves away from zero, as the display always has.
QString Format(double value, const QString& pattern);

}  // namespace VB
