#pragma once
// The main window's load writes one trace line per step.

#include "app/ErrorPolicy.h"

#include <QString>

inline void LoadTrace(const QString& text) { ErrorPolicy::TraceLine(QStringLiteral("frmMain:frmMain:Form_Load") + text); }
