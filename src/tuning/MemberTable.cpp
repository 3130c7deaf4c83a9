/*
 * Looks a member up by its exact name; the first row found decides alone.
 */
#include "tuning/MemberTable.h"

bool Offers(const MemberTable& table, const QString& className, const QString& member) {
    for (const MemberRow& row : table) {
        if (row.member == member) return row.classes.contains(className);
    }
    return false;
}
