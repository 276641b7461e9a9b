#include "regsvr/selfregister.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace {
HRESULT Fail(QString* error, HRESULT hr, const QString& reason)
{
    if (error)
        *error = reason;
    return hr;
}
} // namespace

HRESULT RunSelfRegistration(const QString& libraryPath, bool unregister, QString* error)
{
    try {
        // A bare file name means the file in the current folder, not a search of the library path.
        const QFileInfo file(libraryPath);
        const QString path = file.exists() ? file.absoluteFilePath() : libraryPath;
        void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NODELETE);
        if (!handle)
            return Fail(error, CO_E_DLLNOTFOUND, QStringLiteral("cannot load: ") + QString::fromLocal8Bit(dlerror()));
        const char* name = unregister ? "DllUnregisterServer" : "DllRegisterServer";
        const auto entry = reinterpret_cast<DllRegisterServerFn>(dlsym(handle, name));
        if (!entry) // the handle stays open: the library may already have started threads
            return Fail(error, CO_E_ERRORINDLL, QStringLiteral("no %1 export").arg(QLatin1String(name)));

        CoInitialize(nullptr);
        HRESULT hr;
        try {
            hr = entry();
        } catch (...) {
            hr = E_FAIL;
        }
        CoUninitialize();
        if (FAILED(hr))
            return Fail(error, hr, QStringLiteral("%1 failed").arg(QLatin1String(name)));
        return hr;
    } catch (...) {
        return Fail(error, E_FAIL, QStringLiteral("unexpected failure"));
    }
}
