#pragma once
// The text forms of typed values in settings and profile files: Booleans "True" and "False",
// numbers in the C locale, written as the shortest text that reads back to the same value.

#include <QString>
#include <cstdint>
#include <optional>

QString BoolText(bool value);
QString LongText(int32_t value);
QString SingleText(float value);
// A whole number below 10^15 in plain digits ("100000000", never "1e+08"); other values as the
// shortest text that reads back the same.
QString DoubleText(double value);
// A number as people write it, without an exponent: 0.000005, 340282346638528859811704183484516925440.
QString PlainNumberText(float value);
QString PlainNumberText(double value);

// A number from its text, blanks around it ignored; "True" and "False" (any case) are -1 and 0.
// Nothing for a text that is no finite number (also "nan" and "inf").
std::optional<double> NumberFromText(const QString& text);
// Nothing also for a number outside the type's range; a Long rounds halves to even, a Boolean
// is true for any number but 0.
std::optional<bool> BoolFromText(const QString& text);
std::optional<int32_t> LongFromText(const QString& text);
std::optional<float> SingleFromText(const QString& text);
std::optional<double> DoubleFromText(const QString& text);
