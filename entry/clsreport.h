// The component's public class: the workstation's entry (createrpt) and the stand-alone entry
// (exelogin). One object serves one call; it holds nothing of its own.
#pragma once

#include "entry/clsreportinterface.h"

#include <QString>
#include <atomic>

class Clsreport final : public _Clsreport {
public:
    Clsreport();
    ~Clsreport();

    // IUnknown
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // IDispatch
    HRESULT GetTypeInfoCount(uint32_t* count) override;
    HRESULT GetTypeInfo(uint32_t index, LCID lcid, void** typeInfo) override;
    HRESULT GetIDsOfNames(REFIID iid, OLECHAR** names, uint32_t count, LCID lcid, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excepInfo, uint32_t* argErr) override;
    // _Clsreport
    HRESULT createrpt(BSTR* strUser, BSTR* strStudyid, VARIANT* result) override;
    HRESULT exelogin(VARIANT* result) override;

    // Objects alive in this process (the server may unload when none are).
    static long ObjectCount();

private:
    void CreateReportFor(const QString& strUser, const QString& strStudyid);
    void LoginAndReport();
    void InitSystem();
    void LockMouse();
    void UnlockMouse();

    std::atomic<ULONG> references_{1};
};
