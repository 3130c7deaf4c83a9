#pragma once
// Labels that would render markup in the text they are given (a file name holding "<h1>", say):
// the objectNames of every label under `window` whose text format is not plain, comma-separated.

#include <QLabel>
#include <QStringList>
#include <QWidget>
#include <string>

inline std::string LabelsRenderingMarkup(const QWidget& window) {
    QStringList found;
    QList<QLabel*> labels = window.findChildren<QLabel*>();
    if (auto* self = qobject_cast<QLabel*>(const_cast<QWidget*>(&window))) labels.append(self);
    for (const QLabel* label : labels) {
        // A label inside another widget's machinery (a group box's title, a tab bar) is not ours.
        if (label->objectName().startsWith(QLatin1String("qt_"))) continue;
        if (label->textFormat() != Qt::PlainText) found.append(label->objectName());
    }
    return found.join(QStringLiteral(", ")).toStdString();
}
