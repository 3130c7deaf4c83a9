/*
 * Escapes only the text that Qt would take for markup.
 */
#include "app/PlainToolTip.h"

#include <QTextDocument>

QString PlainToolTip(const QString& text) {
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}
