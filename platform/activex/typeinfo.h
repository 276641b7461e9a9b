// The static member table of a dispatch class: what the class answers by DISPID and by name.
// It drives IDispatch (dispatchimpl.h), the property pages and the tests of the dispatch ids.
#pragma once

#include "com/com.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

enum class MemberKind { Method, PropGet, PropPut, PropPutRef };

// The declared type of an argument or value: Variant takes anything; the others are what an
// argument is converted to before the member sees it.
enum class ParamType { Variant, Integer, Long, Single, Double, Boolean, String, Object };

struct ParamInfo {
    ParamType type = ParamType::Variant;
    bool byRef = false;    // the member may change it; the change reaches a by-reference argument
    bool optional = false; // may be omitted: the member then sees Missing
};

struct MemberInfo {
    DISPID dispid = 0;
    QString name;
    MemberKind kind = MemberKind::Method;
    // Method: its arguments. PropGet: its index arguments (usually none).
    // PropPut / PropPutRef: the index arguments followed by the value.
    QList<ParamInfo> params;
    QString help; // the help string of the type library
};

class TypeTable {
public:
    // className names the class in error information ("huebtn.qnhuebtn"). A property has one
    // entry per kind (get, put, put by reference), all with the same DISPID and name.
    TypeTable(QString className, std::vector<MemberInfo> members);

    const QString& ClassName() const { return className_; }
    const std::vector<MemberInfo>& Members() const { return members_; }

    const MemberInfo* Find(DISPID dispid, MemberKind kind) const;
    bool HasDispid(DISPID dispid) const;
    // The DISPID of a member name, compared without regard to case.
    std::optional<DISPID> IdOfName(const QString& name) const;
    const MemberInfo* FindByName(const QString& name, MemberKind kind) const;

private:
    QString className_;
    std::vector<MemberInfo> members_;
    QHash<QString, DISPID> byName_; // case-folded name -> DISPID
};
