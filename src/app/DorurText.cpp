/*
 * Cuts, searches and replaces text by 1-based positions on top of Qt's 0-based calls, and adds a
 * logarithm and a clock text. The private InStr does the searching for the token, replace and
 * backward-search functions, and its 0 for "not found" must be tested before the position is used.
 */
#include "app/DorurText.h"

#include "platform/VBError.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace Dorur {

namespace {

Qt::CaseSensitivity Sensitivity(int32_t compareMode) {
    return compareMode == BinaryCompare ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

// VB's InStr: the 1-based position of find at or after start, 0 when not found.
int32_t InStr(int32_t start, const QString& text, const QString& find, int32_t compareMode) {
    if (start < 1) throw InvalidCallError("InStr");
    if (start - 1 > text.size()) return 0;
    // indexOf gives -1 for no match, so adding 1 yields 0 then, and 1 for a match at the very
    // start.
    return static_cast<int32_t>(text.indexOf(find, start - 1, Sensitivity(compareMode)) + 1);
}

}  // namespace

double Log10(double value) {
    if (value == 0 || !std::isfinite(value)) return 0;
    return std::log(std::fabs(value)) / 2.30258509299405;
}

QString UTCTimeString() { return QDateTime::currentDateTimeUtc().toString(QStringLiteral("HH:mm:ss")); }

QString NextToken(QString& text, const QString& delimiter, int32_t compareMode) {
    const int32_t p = InStr(1, text, delimiter, compareMode);
    if (p == 0) return {};
    const QString token = text.left(p - 1);
    text.remove(0, p - 1 + delimiter.size());
    return token;
}

QStringList Split(QString text, const QString& delimiter, int32_t limit, int32_t compareMode) {
    QStringList parts{NextToken(text, delimiter, compareMode)};
    while (limit == -1 || parts.size() < limit) {
        // An empty field also ends the loop, with its delimiter already removed: "a||b" leaves
        // "|b" after the first token, then "b".
        QString token = NextToken(text, delimiter, BinaryCompare);
        if (token.isEmpty()) break;
        parts.append(std::move(token));
    }
    parts.append(text);
    return parts;
}

QString StrReverse(const QString& text) {
    QString reversed = text;
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

int32_t InStrRev(const QString& text, const QString& find, int32_t start, int32_t compareMode) {
    const int32_t p = InStr(start, StrReverse(text), StrReverse(find), compareMode);
    // Turns the mirrored position back: "bc" in "abcabc" is found at 1 in the reversed text, so 6
    // - 1 - 2 + 2 = 5.
    return p == 0 ? 0 : static_cast<int32_t>(text.size() - p - find.size() + 2);
}

QString Replace(QString text, const QString& find, const QString& replacement, int32_t start, int32_t count,
                int32_t compareMode) {
    // An empty find would match at every position and the loop below would not end.
    if (find.isEmpty()) return text;
    int32_t p = InStr(start, text, find, compareMode);
    for (int32_t replaced = 1; p != 0; ++replaced) {
        text.replace(p - 1, find.size(), replacement);
        if (count != -1 && replaced >= count) break;
        p = InStr(p + static_cast<int32_t>(replacement.size()), text, find, compareMode);
    }
    return text;
}

}  // namespace Dorur
