/*
 * Converts, divides, parses and prints numbers by Visual Basic's rules, with no state kept between
 * calls. The rounding conversions and the integer division throw when no result fits, while Val
 * answers 0 for text without a number. Rounding differs between them: CLng and CInt take halves to
 * even, Format takes them away from zero.
 */
#include "app/VB.h"

#include "platform/VBError.h"

#include <cmath>
#include <limits>

namespace VB {

namespace {
template <typename T>
T RoundChecked(double value) {
    const double r = std::nearbyint(value);  // default rounding mode: halves to even
    // Written as a negation so that NaN, which fails every comparison, throws too. The test
    // follows the rounding: for int16_t, 32767.4 passes and 32767.5 becomes 32768 and throws.
    if (!(r >= std::numeric_limits<T>::min() && r <= std::numeric_limits<T>::max())) {
        throw OverflowError();
    }
    return static_cast<T>(r);
}
}  // namespace

int32_t CLng(double value) { return RoundChecked<int32_t>(value); }
int16_t CInt(double value) { return RoundChecked<int16_t>(value); }

// Goes down for negatives as well: -1.5 gives -2, where a cast would give -1.
double Int(double value) { return std::floor(value); }

// The quotient is cut toward zero: -7 by 2 gives -3.
int64_t IntDiv(int64_t dividend, int64_t divisor) {
    if (divisor == 0) throw DivisionByZeroError();
    return dividend / divisor;
}

// Reads the longest number at the front and ignores the rest, so "12.5kHz" gives 12.5.
double Val(const QString& text) {
    QString s;
    for (QChar c : text) {
        // Blanks go even between digits: "1 234" reads as 1234.
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') s += c;
    }
    if (s.startsWith(u'&') && s.size() > 1) {
        const QChar kind = s[1].toUpper();
        const int base = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
        if (base == 0) return 0;
        // The first `base` characters are the valid digits, so "&O178" stops at the 8 and gives
        // 15.
        const QString allowed = QStringLiteral("0123456789ABCDEF").left(base);
        int n = 2;
        while (n < s.size() && allowed.contains(s[n].toUpper())) ++n;
        return static_cast<double>(s.mid(2, n - 2).toLongLong(nullptr, base));
    }
    int n = 0;
    if (n < s.size() && (s[n] == u'+' || s[n] == u'-')) ++n;
    const int digitsStart = n;
    while (n < s.size() && s[n].isDigit()) ++n;
    if (n < s.size() && s[n] == u'.') {
        ++n;
        while (n < s.size() && s[n].isDigit()) ++n;
    }
    // A sign, a point or both without a digit is no number.
    if (n == digitsStart || (n == digitsStart + 1 && s[digitsStart] == u'.')) return 0;
    int mantissaEnd = n;
    if (n < s.size() && (s[n].toUpper() == u'E' || s[n].toUpper() == u'D')) {
        int e = n + 1;
        if (e < s.size() && (s[e] == u'+' || s[e] == u'-')) ++e;
        const int expDigits = e;
        while (e < s.size() && s[e].isDigit()) ++e;
        // An exponent counts only when it has a digit: "12E+" reads as 12.
        if (e > expDigits) mantissaEnd = e;
    }
    QString number = s.left(mantissaEnd);
    number.replace(u'D', u'E').replace(u'd', u'E');
    return number.toDouble();
}

QString Format(double value, const QString& pattern) {
    auto isDigit = [](QChar c) { return c == u'0' || c == u'#'; };
    int first = -1, last = -1;
    for (int i = 0; i < pattern.size(); ++i) {
        if (isDigit(pattern[i])) {
            if (first < 0) first = i;
            last = i;
        }
    }
    if (first < 0) return pattern;
    const QString prefix = pattern.left(first);
    const QString suffix = pattern.mid(last + 1);
    const QString body = pattern.mid(first, last - first + 1);
    if (pattern.contains(u'%')) value *= 100.0;

    const int point = body.indexOf(u'.');
    const QString intPattern = point < 0 ? body : body.left(point);
    const QString fracPattern = point < 0 ? QString() : body.mid(point + 1);
    int decimals = 0;
    int fracZeros = 0;
    for (QChar c : fracPattern) {
        if (isDigit(c)) ++decimals;
        // Ends as the place of the last "0", the fewest decimals shown: "0.0#" gives 1 of 2.
        if (c == u'0') fracZeros = decimals;
    }

    // Round half away from zero at the shown number of decimals.
    const double scale = std::pow(10.0, decimals);
    const double scaled = std::round(std::fabs(value) * scale);
    // A negative that rounds to zero loses its sign: -0.004 in "0.00" prints 0.00.
    const bool negative = value < 0 && scaled != 0;
    QString digits = QString::number(scaled, 'f', 0);
    QString intDigits = digits.size() > decimals ? digits.left(digits.size() - decimals) : QString();
    // Zeros lost from the front are restored: 0.05 in "0.00" scales to 5, giving "05".
    QString fracDigits = digits.right(decimals).rightJustified(decimals, u'0');
    // A zero integer part is left to the "0" placeholders, so 0.5 in "#.0" prints .5.
    if (intDigits == u"0") intDigits.clear();

    // Integer part: digits fill the placeholders from the right; the leftmost takes the rest.
    const bool grouping = intPattern.contains(u',');
    QString intOut;
    if (grouping) {
        int zeros = 0;
        for (QChar c : intPattern) if (c == u'0') ++zeros;
        if (intDigits.size() < zeros) intDigits = intDigits.rightJustified(zeros, u'0');
        for (int i = 0; i < intDigits.size(); ++i) {
            // A comma goes in wherever a multiple of three digits remains: 1234567 becomes
            // 1,234,567.
            if (i > 0 && (intDigits.size() - i) % 3 == 0) intOut += u',';
            intOut += intDigits[i];
        }
    } else {
        int next = intDigits.size() - 1;
        int leftmost = 0;
        while (leftmost < intPattern.size() && !isDigit(intPattern[leftmost])) ++leftmost;
        for (int i = intPattern.size() - 1; i >= 0; --i) {
            const QChar c = intPattern[i];
            if (!isDigit(c)) {
                // Literals keep their place among the digits: 1234 in "00:00" prints 12:34.
                intOut.prepend(c);
                continue;
            }
            if (next >= 0) {
                // No digit is lost when placeholders run short: for 12345 in "00" the right one
                // takes 5, the leftmost 1234.
                intOut.prepend(i == leftmost ? intDigits.left(next + 1) : QString(intDigits[next]));
                next = i == leftmost ? -1 : next - 1;
            } else if (c == u'0') {
                intOut.prepend(u'0');
            }
        }
    }

    // Fraction: trailing digits beyond the last "0" placeholder are dropped when zero.
    while (fracDigits.size() > fracZeros && fracDigits.endsWith(u'0')) fracDigits.chop(1);
    QString out = prefix + (negative ? QStringLiteral("-") : QString()) + intOut;
    // The point goes when no decimals are left and none are required: 5 in "0.##" prints 5.
    if (point >= 0 && (!fracDigits.isEmpty() || fracPattern.contains(u'0'))) out += u'.' + fracDigits;
    else if (point >= 0 && decimals == 0) out += u'.';
    return out + suffix;
}

}  // namespace VB
