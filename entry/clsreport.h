// The component's public class: the workstation's entry (createrpt) and the stand-alone entry
// (exelogin). One object serves one call; it holds nothing of its own.
#pragma once

#include "activex/dispatchimpl.h"
#include "entry/clsreportinterface.h"

#include <QString>

class Clsreport final : public DispatchImpl<_Clsreport> {
public:
    Clsreport();

    // _Clsreport
    HRESULT createrpt(BSTR* strUser, BSTR* strStudyid, VARIANT* result) override;
    HRESULT exelogin(VARIANT* result) override;

    // Objects alive in this process (the server may unload when none are).
    static long ObjectCount();

private:
    ~Clsreport() override;
    // Late-bound calls: createrpt(strUser, strStudyid) and exelogin().
    void Dispatch(DISPID id, MemberKind kind, std::span<VbVariant> args, VbVariant* result) override;

    void CreateReportFor(const QString& strUser, const QString& strStudyid);
    void LoginAndReport();
    void InitSystem();
    void LockMouse();
    void UnlockMouse();
};
