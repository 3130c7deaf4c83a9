/*
 * Reads numbers from text by checking the whole form with a pattern before converting, so a partly
 * numeric text throws instead of giving its leading digits. WholeNumber tries the hexadecimal form
 * first and hands anything else to RealNumber, then rounds.
 */
#include "config/ConfigNumbers.h"

#include "app/VB.h"
#include "platform/VBError.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace ConfigNumbers {

namespace {

QString Trimmed(const QString& text, Blanks blanks) {
    if (blanks == Blanks::Around) return text.trimmed();
    QString kept;
    for (const QChar c : text) {
        if (!c.isSpace()) kept += c;
    }
    return kept;
}

[[noreturn]] void NotANumber(const QString& text) { throw TypeMismatchError("\"" + text.toStdString() + "\""); }

}  // namespace

double RealNumber(const QString& text) {
    // Takes "5." and ".5", but not a lone point, "inf" or "nan".
    static const QRegularExpression decimal(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    const QString number = text.trimmed();
    if (!decimal.match(number).hasMatch()) NotANumber(text);
    bool fits = false;
    const double value = number.toDouble(&fits);
    // A well-formed text can still be too large for a double, such as "1e999".
    if (!fits || !std::isfinite(value)) throw OverflowError("\"" + text.toStdString() + "\"");
    return value;
}

int32_t WholeNumber(const QString& text, Blanks blanks) {
    static const QRegularExpression hexadecimal(QStringLiteral("^&[Hh]([0-9A-Fa-f]+)$"));
    const QString number = Trimmed(text, blanks);
    const QRegularExpressionMatch hex = hexadecimal.match(number);
    if (!hex.hasMatch()) return VB::CLng(RealNumber(number));
    bool fits = false;
    const qulonglong value = hex.captured(1).toULongLong(&fits, 16);
    // Hexadecimal never wraps to a negative: &H7FFFFFFF is the largest accepted, and &HFFFFFFFF
    // overflows.
    if (!fits || value > qulonglong(std::numeric_limits<int32_t>::max())) {
        throw OverflowError("\"" + text.toStdString() + "\"");
    }
    return int32_t(value);
}

}  // namespace ConfigNumbers
