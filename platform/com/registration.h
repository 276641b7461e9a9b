// Self-registration helpers for in-process servers: what DllRegisterServer writes under HKCR.
#pragma once

#include "com.h"

#include <QList>
#include <QString>

struct ClassRegistration {
    CLSID clsid;
    QString progId;      // "repcore.clsreport"
    QString description; // default value of HKCR\CLSID\{clsid}
    QString libraryPath; // InprocServer32
    QString threadingModel = QStringLiteral("Apartment");
};

struct TypeLibRegistration {
    GUID libid;
    QString name;    // "repcore"
    QString version; // "1.0"
    uint32_t lcid = 0x409;
    QString libraryPath;
    QList<QPair<IID, QString>> interfaces; // dual interfaces of the library, with their names
};

// HKCR\<ProgID> (default = description) with \CLSID (default = {clsid}); HKCR\CLSID\{clsid}
// (default = description) with \InprocServer32 (default = library, value ThreadingModel) and \ProgID.
// All of it is written in one change of the hive. An empty progId writes the class alone; a
// progId that is not a single key name gives E_INVALIDARG; a failed write SELFREG_E_CLASS.
HRESULT RegisterClass(const ClassRegistration& reg);
// Removes HKCR\CLSID\{clsid}, and HKCR\<ProgID> unless it now names another class.
HRESULT UnregisterClass(const ClassRegistration& reg);
// HKCR\TypeLib\{libid}\<version> (default = name) with \<lcid in hex>\linux64 (default = library),
// as Windows has ...\<lcid>\win32; HKCR\Interface\{iid} (default = name) with \TypeLib
// (default = {libid}, value Version) for each interface.
HRESULT RegisterTypeLib(const TypeLibRegistration& reg);
// Removes the version's key (and the library's key when no version is left) and the interfaces.
HRESULT UnregisterTypeLib(const TypeLibRegistration& reg);

// The library file that holds the given address (dladdr), absolute; empty if unknown.
QString ModulePathOf(const void* address);
