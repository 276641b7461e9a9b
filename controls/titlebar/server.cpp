// The exports of libqntitlebar.so: the class object of UCtitlebar and its self-registration
// (class, ProgID "工程1.UCtitlebar", type library "工程1" 2.0 with its interfaces).
#include "activex/classfactory.h"
#include "com/registration.h"
#include "controls/titlebar/titlebarids.h"
#include "controls/titlebar/uctitlebar.h"

#define QNTITLEBAR_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

QString LibraryPath()
{
    return ModulePathOf(reinterpret_cast<const void*>(&LibraryPath));
}

ClassRegistration Class()
{
    return {CLSID_UCtitlebar, QString::fromUtf16(kTitlebarProgId), QStringLiteral("UCtitlebar"), LibraryPath()};
}

TypeLibRegistration TypeLib()
{
    TypeLibRegistration reg;
    reg.libid = LIBID_QnTitlebar;
    reg.name = QString::fromUtf16(kTitlebarTypeLibName);
    reg.version = QString::fromUtf16(kTitlebarTypeLibVersion);
    reg.libraryPath = LibraryPath();
    reg.interfaces = {{IID__UCtitlebar, QStringLiteral("_UCtitlebar")}, {DIID___UCtitlebar, QStringLiteral("__UCtitlebar")}};
    return reg;
}

} // namespace

QNTITLEBAR_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    return ClassFactory<UCtitlebar>::Get(clsid, CLSID_UCtitlebar, iid, object);
}

QNTITLEBAR_EXPORT HRESULT DllCanUnloadNow()
{
    return S_FALSE; // servers stay loaded for the life of the process
}

QNTITLEBAR_EXPORT HRESULT DllRegisterServer()
{
    const HRESULT hr = RegisterClass(Class());
    return FAILED(hr) ? hr : RegisterTypeLib(TypeLib());
}

QNTITLEBAR_EXPORT HRESULT DllUnregisterServer()
{
    const HRESULT typeLib = UnregisterTypeLib(TypeLib());
    const HRESULT cls = UnregisterClass(Class());
    return FAILED(cls) ? cls : typeLib;
}
