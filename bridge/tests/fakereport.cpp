/*
 * Serves a scripted report object to a caller that asks COM for the report class, and keeps what
 * happened in one state struct. DllGetClassObject passes the request to a class factory for
 * FakeReport, and createrpt records its arguments before the mode in that struct decides the
 * outcome. A test reaches the same struct through FakeReport_State, sets the mode before the call
 * and reads the counters after it.
 */
#include "fakereport.h"

#include "activex/classfactory.h"
#include "entry/clsreportinterface.h"

namespace {
FakeReportState gState;

class FakeReport final : public _Clsreport {
public:
    FakeReport() { ++gState.created; }
    ~FakeReport() { ++gState.destroyed; }
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID__Clsreport) {
            *object = static_cast<_Clsreport*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override
    {
        // The count is kept in a local because references_ is gone once the object has deleted
        // itself.
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT GetTypeInfoCount(uint32_t* count) override { *count = 0; return S_OK; }
    HRESULT GetTypeInfo(uint32_t, LCID, void**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, OLECHAR**, uint32_t, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, uint32_t*) override { return E_NOTIMPL; }
    HRESULT createrpt(BSTR* strUser, BSTR* strStudyid, VARIANT* result) override
    {
        ++gState.calls;
        // Sampled during the call, because the caller may have left its apartment by the time a
        // test looks.
        gState.apartmentDepthInCall = CoApartmentDepth();
        gState.lastUser = QStringFromBstr(*strUser);
        gState.lastStudy = QStringFromBstr(*strStudyid);
        VariantInit(result);
        if (gState.mode == FakeReportState::FailWithErrorInfo) {
            // The error text has to be in place before the failing code is returned, since the
            // caller fetches it afterwards.
            SetErrorInfo(ErrorInfo{3000, QStringLiteral("因网络故障或ODBC配置错误，与数据库连接失败\r\n网络出现故障"),
                                   QStringLiteral("repcore")});
            return HResultFromVbError(3000);
        }
        if (gState.mode == FakeReportState::FailSilently) return E_FAIL;
        return S_OK;
    }
    HRESULT exelogin(VARIANT* result) override
    {
        VariantInit(result);
        return S_OK;
    }

private:
    // The creator owns the first reference, so the matching number of Release calls deletes the
    // object and raises destroyed.
    ULONG references_ = 1;
};

} // namespace

extern "C" __attribute__((visibility("default"))) FakeReportState* FakeReport_State()
{
    return &gState;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    return ClassFactory<FakeReport>::Get(clsid, CLSID_Clsreport, iid, object);
}
