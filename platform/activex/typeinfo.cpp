/*
 * Finds members by DISPID and kind with a linear scan, and by name through a hash of case-folded
 * names that gives the DISPID first.
 */
#include "activex/typeinfo.h"

TypeTable::TypeTable(QString className, std::vector<MemberInfo> members)
    : className_(std::move(className))
    , members_(std::move(members))
{
    // A property's get and put entries insert the same key and DISPID, so one hash entry serves
    // both.
    for (const MemberInfo& member : members_)
        byName_.insert(member.name.toCaseFolded(), member.dispid);
}

const MemberInfo* TypeTable::Find(DISPID dispid, MemberKind kind) const
{
    for (const MemberInfo& member : members_)
        if (member.dispid == dispid && member.kind == kind)
            return &member;
    return nullptr;
}

bool TypeTable::HasDispid(DISPID dispid) const
{
    for (const MemberInfo& member : members_)
        if (member.dispid == dispid)
            return true;
    return false;
}

std::optional<DISPID> TypeTable::IdOfName(const QString& name) const
{
    const auto it = byName_.constFind(name.toCaseFolded());
    if (it == byName_.constEnd())
        return std::nullopt;
    return *it;
}

const MemberInfo* TypeTable::FindByName(const QString& name, MemberKind kind) const
{
    const auto id = IdOfName(name);
    return id ? Find(*id, kind) : nullptr;
}
