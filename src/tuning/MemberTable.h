#pragma once
// Which class of a family offers which member: the family's callers reach an object by member
// name, and a member its class lacks raises MissingMemberError (438). Kept as data, so that the
// classes can be checked against it.

#include <QString>
#include <QStringList>
#include <vector>

struct MemberRow {
    QString member;
    QStringList classes;  // the classes that offer it
};

using MemberTable = std::vector<MemberRow>;

bool Offers(const MemberTable& table, const QString& className, const QString& member);
