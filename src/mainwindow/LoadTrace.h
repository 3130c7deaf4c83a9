#pragma once
// The main window's load writes one trace line per step; its failing statements are skipped
// under one name.

#include "app/ErrorPolicy.h"

#include <QRadioButton>
#include <QString>
#include <array>

inline constexpr const char* LoadWhere = "frmMain.Form_Load";

inline void LoadTrace(const QString& text) { ErrorPolicy::TraceLine(QStringLiteral("frmMain:frmMain:Form_Load") + text); }

// Selects the option button of a stored index, which runs its click when the selection changes.
// An index the array does not have selects nothing and is traced.
template <size_t Count>
void SelectStored(const std::array<QRadioButton*, Count>& buttons, int32_t index) {
    if (index >= 0 && size_t(index) < Count) {
        buttons[size_t(index)]->setChecked(true);
        return;
    }
    const QString name = buttons[0]->objectName().section(QLatin1Char('_'), 0, 0);
    LoadTrace(QStringLiteral(":no button %1(%2), none selected").arg(name).arg(index));
}
