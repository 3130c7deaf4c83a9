#pragma once
// A tool tip renders markup whenever its text looks like markup: an <img> there loads a local
// file (a FIFO never answers and freezes the program), a <font> tag takes over the tip. Text
// that comes from a file (a band plan's descriptions) is shown through this, as the words it
// holds.

#include <QString>

// The text itself when Qt would show it as plain text anyway; otherwise the same words as markup
// that shows them literally.
QString PlainToolTip(const QString& text);
