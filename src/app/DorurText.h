#pragma once
// Small text and number helpers: a logarithm that never fails, the UTC clock text, and VB-style
// split, reverse, search from the end and replace. Positions are 1-based.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace Dorur {

// Compare modes.
constexpr int32_t BinaryCompare = 0;  // exact
constexpr int32_t TextCompare = 1;    // without regard to case

// ln|value| / 2.30258509299405, so 1000 gives a hair under 3; 0 (and any non-finite value) gives 0.
double Log10(double value);

// The current UTC time as "HH:mm:ss".
QString UTCTimeString();

// The text before the first delimiter, the text then holding what follows the delimiter; the
// empty text, and the text unchanged, when there is no delimiter.
QString NextToken(QString& text, const QString& delimiter, int32_t compareMode = BinaryCompare);

// Tokens up to the first empty one (or up to limit tokens, unless limit is -1), then the rest
// of the text: "a|b|" gives a, b, ""; "abc" gives "", abc; "a||b" gives a, b.
QStringList Split(QString text, const QString& delimiter, int32_t limit = -1, int32_t compareMode = BinaryCompare);

QString StrReverse(const QString& text);

// The position of the last occurrence of find, ignoring the last start - 1 characters; 0 when
// there is none.
int32_t InStrRev(const QString& text, const QString& find, int32_t start = 1, int32_t compareMode = BinaryCompare);

// Replaces occurrences of find from position start on: all when count is -1, else at most count
// (at least one). Each search resumes after the text just inserted.
QString Replace(QString text, const QString& find, const QString& replacement, int32_t start = 1,
                int32_t count = -1, int32_t compareMode = BinaryCompare);

}  // namespace Dorur
