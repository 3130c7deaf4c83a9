/*
 * Converts between values and the rows or texts that show them. PowersOfTwo and MultiplierRow must
 * agree: row n shows 2 to the power n, and the logarithm leads back to n.
 */
#include "config/ConfigRows.h"

#include "app/VB.h"
#include "platform/ProcessPriority.h"

#include <cmath>

namespace ConfigRows {

// The order here is the row order that PriorityRowOf returns.
const std::array<PriorityRow, 4> PriorityRows{{{"Realtime", ProcessPriority::Realtime},
                                               {"High", ProcessPriority::High},
                                               {"Normal", ProcessPriority::Normal},
                                               {"Idle", ProcessPriority::Idle}}};

// A class outside the table gives row 0.
int PriorityRowOf(int32_t priorityClass) {
    for (size_t row = 0; row < PriorityRows.size(); ++row) {
        if (PriorityRows[row].priorityClass == priorityClass) return int(row);
    }
    return 0;
}

QString RigRow(const QString& desc, int32_t rigNo) {
    // Pads to 33 and 4 characters so the numbers line up; a longer description is not cut and
    // pushes its number right.
    return desc.leftJustified(33) + QString::number(rigNo).rightJustified(4);
}

bool RigListEnabled(const QString& modelSection) {
    return modelSection.compare(QStringLiteral("RxModel.HamLib"), Qt::CaseInsensitive) == 0;
}

QStringList PowersOfTwo(int count) {
    QStringList rows;
    for (int exponent = 0; exponent < count; ++exponent) rows.append(QString::number(1 << exponent));
    return rows;
}

std::optional<int> MultiplierRow(double multiplier, int count) {
    // Written as a negation so that NaN is turned away along with zero and negatives.
    if (!(multiplier > 0)) return std::nullopt;
    // Rounds to the nearest row: 8 gives 3, and 6 (about 2.58) also gives 3.
    const int32_t row = VB::CLng(std::log(multiplier) / std::log(2.0));
    if (row < 0 || row >= count) return std::nullopt;
    return row;
}

QString FrequencyText(double hz) { return VB::Format(std::fabs(hz), QStringLiteral("#0 000 000")); }

QString PeriodText(double seconds) { return VB::Format(seconds, QStringLiteral("0.000000000")); }

QString AddressText(int32_t address) {
    // The unsigned cast shows a negative address as its 32-bit pattern, so -1 becomes &HFFFFFFFF.
    return QStringLiteral("&H") + QString::number(uint32_t(address), 16).toUpper();
}

}  // namespace ConfigRows
