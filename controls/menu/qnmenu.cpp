// The exports of libqnmenu.so: the class object of UCqnmenu and the self-registration of the
// class, its ProgID and the type library with its two interfaces.
#include "com/registration.h"
#include "qnmenuids.h"
#include "registry/registry.h"
#include "ucqnmenu.h"

#define QNMENU_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

QString LibraryPath()
{
    return ModulePathOf(reinterpret_cast<const void*>(&LibraryPath));
}

ClassRegistration Class()
{
    return {qnmenu::CLSID_UCqnmenu, QString::fromUtf16(qnmenu::kProgId), QStringLiteral("qnmenu.UCqnmenu"),
            LibraryPath()};
}

TypeLibRegistration TypeLib()
{
    TypeLibRegistration reg{qnmenu::LIBID_qnmenu, QString::fromLatin1(qnmenu::kTypeLibName),
                            QString::fromLatin1(qnmenu::kTypeLibVersion), 0, LibraryPath(), {}};
    reg.interfaces = {{qnmenu::IID__UCqnmenu, QStringLiteral("_UCqnmenu")},
                      {qnmenu::DIID___UCqnmenu, QStringLiteral("__UCqnmenu")}};
    return reg;
}

// What a container reads of a control class besides its server: that it is a control, its
// miscellaneous status, its type library and version.
bool RegisterControlKeys()
{
    const QString key = QStringLiteral("CLSID\\") + GuidToString(qnmenu::CLSID_UCqnmenu);
    return reg::SetString(Hive::ClassesRoot, key + QStringLiteral("\\Control"), QString(), QString())
           && reg::SetString(Hive::ClassesRoot, key + QStringLiteral("\\MiscStatus"), QString(), QStringLiteral("0"))
           && reg::SetString(Hive::ClassesRoot, key + QStringLiteral("\\MiscStatus\\1"), QString(),
                             QString::number(qnmenu::kMiscStatus))
           && reg::SetString(Hive::ClassesRoot, key + QStringLiteral("\\TypeLib"), QString(),
                             GuidToString(qnmenu::LIBID_qnmenu))
           && reg::SetString(Hive::ClassesRoot, key + QStringLiteral("\\Version"), QString(),
                             QString::fromLatin1(qnmenu::kTypeLibVersion));
}

} // namespace

QNMENU_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    return qnmenu::CreateClassObject(clsid, iid, object);
}

QNMENU_EXPORT HRESULT DllCanUnloadNow()
{
    return S_FALSE; // loaded for good, as every server here
}

QNMENU_EXPORT HRESULT DllRegisterServer()
{
    try {
        if (const HRESULT hr = RegisterClass(Class()); FAILED(hr))
            return hr;
        if (!RegisterControlKeys())
            return SELFREG_E_CLASS;
        return RegisterTypeLib(TypeLib());
    } catch (...) {
        return E_UNEXPECTED;
    }
}

QNMENU_EXPORT HRESULT DllUnregisterServer()
{
    try {
        const HRESULT typeLib = UnregisterTypeLib(TypeLib());
        const HRESULT cls = UnregisterClass(Class());
        return FAILED(cls) ? cls : typeLib;
    } catch (...) {
        return E_UNEXPECTED;
    }
}
