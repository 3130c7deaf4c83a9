/*
 * Scales packed colours channel by channel, pads text to a width and strips access-key marks from
 * captions.
 */
#include "app/PublicFuncs.h"

#include "app/VB.h"
#include "platform/VBError.h"

#include <cmath>

namespace PublicFuncs {

int32_t ScaleColour(int32_t colour, int16_t percent) {
    const int32_t red = colour & 0xFF;
    const int32_t green = (colour / 256) & 0xFF;
    const int32_t blue = colour / 65536;
    // The mask keeps a channel from spilling into its neighbour: 200 at 150 percent is 300, which
    // becomes 44.
    const auto scale = [percent](int32_t channel) { return VB::CLng(percent / 100.0 * channel) & 0xFF; };
    return (scale(blue) * 65536 + scale(green) * 256 + scale(red)) & 0xFFFFFF;
}

QString PadLeft(const QString& text, int32_t width, const QString& fill) {
    QString trimmed = text;
    while (trimmed.startsWith(u' ')) trimmed.remove(0, 1);
    while (trimmed.endsWith(u' ')) trimmed.chop(1);
    if (fill.isEmpty() || width < trimmed.size()) throw InvalidCallError("PadLeft");
    return QString(width - trimmed.size(), fill[0]) + trimmed;
}

QString PadNumberLeft(double number, int32_t width, const QString& fill) {
    return PadLeft(QString::number(std::fabs(number), 'g', 15), width, fill);
}

QString PlainCaption(const QString& caption) {
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // Steps past the mark so that the next character is copied whatever it is, "&" included; a
        // single mark at the end is dropped.
        if (caption[i] == u'&' && ++i == caption.size()) break;
        text += caption[i];
    }
    return text;
}

}  // namespace PublicFuncs
