/*
 * Turns typed values into text and back. Floating-point values are written through ShortestText,
 * whose result PlainText reworks where it has an exponent. The typed readers go through
 * NumberFromText, so they accept the same spellings and add only their own range or rounding rule.
 */
#include "platform/ValueText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

template <typename T>
QString ShortestText(T value) {
    // The shortest form of a double takes at most 24 characters, so the buffer suffices and r.ec
    // needs no check.
    char text[64];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    return QString::fromLatin1(text, r.ptr - text);
}

}  // namespace

QString BoolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

QString LongText(int32_t value) { return QString::number(value); }

QString SingleText(float value) { return ShortestText(value); }

QString DoubleText(double value) {
    // NaN differs from its own truncation and infinity exceeds the limit, so both take this path.
    if (value != std::trunc(value) || std::fabs(value) >= 1e15) return ShortestText(value);
    return QString::number(value, 'f', 0);
}

namespace {

// The shortest digits that read back, moved out of their exponent.
template <typename T>
QString PlainText(T value) {
    const QString shortest = ShortestText(value);
    // Zero has no exponent and returns here, so log10 below never sees it.
    if (!std::isfinite(value) || !shortest.contains(u'e')) return shortest;
    const int digits = int(shortest.indexOf(u'e'));
    // For 5e-06, one digit before the "e" plus six gives 7 decimals: "0.0000050", trimmed to
    // "0.000005" below.
    const int decimals = std::max(0, digits - int(std::floor(std::log10(std::fabs(double(value))))));
    QString plain = QString::number(double(value), 'f', std::min(decimals, 40));
    // Without a point, trailing zeros belong to a whole number such as 1e+30 and must stay.
    if (plain.contains(u'.')) {
        while (plain.endsWith(u'0')) plain.chop(1);
        if (plain.endsWith(u'.')) plain.chop(1);
    }
    return plain;
}

}  // namespace

QString PlainNumberText(float value) { return PlainText(value); }
QString PlainNumberText(double value) { return PlainText(value); }

std::optional<double> NumberFromText(const QString& text) {
    const QString value = text.trimmed();
    if (value.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return -1.0;
    if (value.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return 0.0;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

std::optional<bool> BoolFromText(const QString& text) {
    const std::optional<double> n = NumberFromText(text);
    return n ? std::optional<bool>(*n != 0) : std::nullopt;
}

std::optional<int32_t> LongFromText(const QString& text) {
    const std::optional<double> n = NumberFromText(text);
    if (!n) return std::nullopt;
    // Rounding precedes the range test: 2147483647.4 fits, 2147483647.5 becomes 2147483648 and is
    // refused.
    const double r = std::nearbyint(*n);
    const bool fits = r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max();
    return fits ? std::optional<int32_t>(static_cast<int32_t>(r)) : std::nullopt;
}

std::optional<float> SingleFromText(const QString& text) {
    const std::optional<double> n = NumberFromText(text);
    // The largest Single's shortest text ("3.4028235e+38") lies above it as a Double; what rounds
    // to it (up to half a step beyond) is read as it.
    constexpr double largest = std::numeric_limits<float>::max();
    // 0x1p103 is half the gap between the largest floats; clamping keeps the cast in range.
    const bool fits = n && std::fabs(*n) < largest + 0x1p103;
    return fits ? std::optional<float>(static_cast<float>(std::clamp(*n, -largest, largest))) : std::nullopt;
}

std::optional<double> DoubleFromText(const QString& text) { return NumberFromText(text); }
