// The library's four exports: the class object of qnhuebtn and its self-registration (the class
// under its ProgID and the type library with its interfaces). DrawPic is not creatable from
// outside, so it has no class object and no class key.
#include "huebtnids.h"
#include "qnhuebtn.h"

#include "activex/classfactory.h"
#include "com/registration.h"

#define HUEBTN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

QString LibraryPath()
{
    return ModulePathOf(reinterpret_cast<const void*>(&LibraryPath));
}

ClassRegistration ButtonClass()
{
    return {CLSID_qnhuebtn, QString::fromUtf16(kHuebtnProgId), QStringLiteral("qnhuebtn"), LibraryPath()};
}

TypeLibRegistration TypeLib()
{
    TypeLibRegistration reg;
    reg.libid = LIBID_Huebtn;
    reg.name = QString::fromUtf16(kHuebtnTypeLibName);
    reg.version = QString::fromUtf16(kHuebtnTypeLibVersion);
    reg.libraryPath = LibraryPath();
    reg.interfaces = {{IID__qnhuebtn, QStringLiteral("_qnhuebtn")},
                      {DIID___qnhuebtn, QStringLiteral("__qnhuebtn")},
                      {IID__DrawPic, QStringLiteral("_DrawPic")}};
    return reg;
}

} // namespace

HUEBTN_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    return ClassFactory<Qnhuebtn>::Get(clsid, CLSID_qnhuebtn, iid, object);
}

HUEBTN_EXPORT HRESULT DllCanUnloadNow()
{
    return S_FALSE; // loaded for good, as every server here
}

HUEBTN_EXPORT HRESULT DllRegisterServer()
{
    const HRESULT hr = RegisterClass(ButtonClass());
    if (FAILED(hr))
        return hr;
    return RegisterTypeLib(TypeLib());
}

HUEBTN_EXPORT HRESULT DllUnregisterServer()
{
    const HRESULT classResult = UnregisterClass(ButtonClass());
    const HRESULT libResult = UnregisterTypeLib(TypeLib());
    return FAILED(classResult) ? classResult : libResult;
}
