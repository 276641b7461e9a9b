/*
 * Tests registration and activation against a real server library, with a new temporary registry
 * for each test and each data row. The table-driven tests write single registry entries by hand
 * and check the exact result code, while the long test goes through self-registration, creation by
 * ProgID, calls, release and unregistration. init and cleanup frame every run: the first sets up
 * the empty registry, the second unwinds leftover apartments and checks that the server holds no
 * live objects.
 */
#include "comtestserver.h"
#include "com/registration.h"
#include "regsvr/selfregister.h"
#include "registry/registry.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <dlfcn.h>

// Lets GUID values travel through QTest columns and QFETCH; CLSID and IID are aliases of the same
// type and are covered too.
Q_DECLARE_METATYPE(GUID)

namespace {
const QString kServer = QStringLiteral(COMTESTSERVER_PATH);
const QString kNoExport = QStringLiteral(COMTESTNOEXPORT_PATH);
// Serves both as a class the test server does not know and as the rival owner of a shared ProgID.
const CLSID kOtherClass{0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};

int LiveServerObjects()
{
    // RTLD_NOLOAD yields a handle only if the library is already in the process, so counting never
    // loads it.
    void* h = dlopen(COMTESTSERVER_PATH, RTLD_NOW | RTLD_NOLOAD);
    if (!h)
        return 0; // not loaded: nothing alive
    const auto live = reinterpret_cast<ComTestLiveObjectsFn>(dlsym(h, "ComTestLiveObjects"));
    // Drops just the reference taken by the dlopen above; the library was loaded before and stays
    // so, which keeps the function pointer callable.
    dlclose(h);
    // A missing export gives -1, so a comparison with 0 fails instead of passing unnoticed.
    return live ? live() : -1;
}

QString ClassKey(const CLSID& clsid)
{
    return QStringLiteral("CLSID\\") + GuidToString(clsid);
}

// The InprocServer32 entry a case of the failure table writes.
enum class Server { None, KeyOnly, Missing, NoExport, TestServer };
} // namespace

// The macro specialises a Qt template and so has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Server)

class ComActivationTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;

private slots:
    void init()
    {
        // Replacing the pointer destroys the previous QTemporaryDir, which deletes its folder, so
        // no row sees entries written by another.
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        qputenv("REPCORE_REGISTRY", dir_->path().toUtf8());
        QCOMPARE(CoApartmentDepth(), 0);
    }
    void cleanup()
    {
        // A failed QCOMPARE returns from the test at once and skips its CoUninitialize, and
        // activationFailures leaves its apartment open on purpose of this loop. Without it the
        // depth would leak into the next run and fail the check in init.
        while (CoApartmentDepth() > 0)
            CoUninitialize();
        QCOMPARE(LiveServerObjects(), 0);
    }

    void progIdResolution_data()
    {
        QTest::addColumn<QString>("stored"); // HKCR\repcore.comtest\CLSID, null = not written
        QTest::addColumn<QString>("asked");
        QTest::addColumn<HRESULT>("expected");
        const QString clsid = GuidToString(CLSID_ComTestObject);
        QTest::newRow("found") << clsid << QStringLiteral("repcore.comtest") << S_OK;
        QTest::newRow("other case") << clsid << QStringLiteral("REPCORE.ComTest") << S_OK;
        QTest::newRow("lower-case CLSID") << clsid.toLower() << QStringLiteral("repcore.comtest") << S_OK;
        // The null string tells the test to write no entry at all, unlike an empty one, which
        // would be stored.
        QTest::newRow("missing") << QString() << QStringLiteral("repcore.comtest") << CO_E_CLASSSTRING;
        QTest::newRow("other ProgID") << clsid << QStringLiteral("repcore.other") << CO_E_CLASSSTRING;
        QTest::newRow("not a CLSID") << QStringLiteral("garbage") << QStringLiteral("repcore.comtest") << CO_E_CLASSSTRING;
        QTest::newRow("empty ProgID") << clsid << QString() << CO_E_CLASSSTRING;
        // The text has to be refused as it stands and not walked down to the existing
        // repcore.comtest key.
        QTest::newRow("path as ProgID") << clsid << QStringLiteral("x\\..\\repcore.comtest") << CO_E_CLASSSTRING;
    }
    void progIdResolution()
    {
        QFETCH(QString, stored);
        QFETCH(QString, asked);
        QFETCH(HRESULT, expected);
        if (!stored.isNull())
            QVERIFY(reg::SetString(Hive::ClassesRoot, QStringLiteral("repcore.comtest\\CLSID"), QString(), stored));
        CLSID clsid{};
        // utf16() gives a terminated buffer even for an empty string, so the empty row tests an
        // empty ProgID and not a null pointer.
        QCOMPARE(CLSIDFromProgID(reinterpret_cast<const OLECHAR*>(asked.utf16()), &clsid), expected);
        if (expected == S_OK)
            QVERIFY(clsid == CLSID_ComTestObject);
    }

    void activationFailures_data()
    {
        QTest::addColumn<Server>("server");
        QTest::addColumn<bool>("apartment");
        QTest::addColumn<bool>("outer");
        QTest::addColumn<GUID>("clsid");
        QTest::addColumn<GUID>("iid");
        QTest::addColumn<HRESULT>("expected");
        const GUID c = CLSID_ComTestObject, i = IID_IComTestObject;
        // This row and the next register a working server, so the missing apartment or the outer
        // object is the one cause left for the failure.
        QTest::newRow("no apartment") << Server::TestServer << false << false << c << i << CO_E_NOTINITIALIZED;
        QTest::newRow("aggregation") << Server::TestServer << true << true << c << i << CLASS_E_NOAGGREGATION;
        QTest::newRow("class not registered") << Server::None << true << false << c << i << REGDB_E_CLASSNOTREG;
        QTest::newRow("InprocServer32 missing") << Server::KeyOnly << true << false << c << i << REGDB_E_CLASSNOTREG;
        QTest::newRow("library missing") << Server::Missing << true << false << c << i << CO_E_DLLNOTFOUND;
        QTest::newRow("no DllGetClassObject") << Server::NoExport << true << false << c << i << CO_E_ERRORINDLL;
        // The registry points kOtherClass at the test server, so lookup and loading succeed and
        // the refusal has to come from the library itself.
        QTest::newRow("class not in library") << Server::TestServer << true << false << kOtherClass << i
                                              << CLASS_E_CLASSNOTAVAILABLE;
        QTest::newRow("interface not supported") << Server::TestServer << true << false << c << IID_IClassFactory
                                                 << E_NOINTERFACE;
        // Expects an exception raised in the server to arrive as a result code and not to unwind
        // into the caller.
        QTest::newRow("server throws") << Server::TestServer << true << false << c << IID_ComTestThrows << E_FAIL;
    }
    void activationFailures()
    {
        QFETCH(Server, server);
        QFETCH(bool, apartment);
        QFETCH(bool, outer);
        QFETCH(GUID, clsid);
        QFETCH(GUID, iid);
        QFETCH(HRESULT, expected);

        const QString inproc = ClassKey(clsid) + QStringLiteral("\\InprocServer32");
        switch (server) {
        case Server::None: break;
        // Writes only the class key's default value, so the class exists but has no InprocServer32
        // below it.
        case Server::KeyOnly: QVERIFY(reg::SetString(Hive::ClassesRoot, ClassKey(clsid), QString(), QStringLiteral("x"))); break;
        case Server::Missing:
            QVERIFY(reg::SetString(Hive::ClassesRoot, inproc, QString(), dir_->path() + QStringLiteral("/missing.so")));
            break;
        case Server::NoExport: QVERIFY(reg::SetString(Hive::ClassesRoot, inproc, QString(), kNoExport)); break;
        case Server::TestServer: QVERIFY(reg::SetString(Hive::ClassesRoot, inproc, QString(), kServer)); break;
        }
        if (apartment)
            QCOMPARE(CoInitialize(nullptr), S_OK);
        // An outer object only has to be non-null here. It lives on the stack, so its counts are
        // constant and Release frees nothing.
        struct : IUnknown {
            HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
            ULONG AddRef() override { return 1; }
            ULONG Release() override { return 1; }
        } outerObject;
        // Starting from a non-null value proves that a failing call clears the pointer, rather
        // than leaving it as it was.
        void* object = reinterpret_cast<void*>(0x1);
        QCOMPARE(CoCreateInstance(clsid, outer ? &outerObject : nullptr, CLSCTX_INPROC_SERVER, iid, &object), expected);
        QCOMPARE(object, nullptr);
    }

    // Registered through the regsvr logic, created by ProgID, used and released; then unregistered.
    void registerCreateUseUnregister()
    {
        QString error;
        // false registers; the call near the end passes true to unregister.
        QCOMPARE(RunSelfRegistration(kServer, false, &error), S_OK);
        // The registered paths are compared in resolved form, so a symbolic link in the build path
        // makes no difference.
        const QString canonical = QFileInfo(kServer).canonicalFilePath();
        const QString clsidText = GuidToString(CLSID_ComTestObject);
        const auto hkcr = [](const QString& key, const QString& name = QString()) {
            // The marker keeps an absent value apart from one that is present but empty.
            return reg::GetString(Hive::ClassesRoot, key, name).value_or(QStringLiteral("<missing>"));
        };
        QCOMPARE(hkcr(QStringLiteral("repcore.comtest")), QStringLiteral("repcore COM test object"));
        QCOMPARE(hkcr(QStringLiteral("repcore.comtest\\CLSID")), clsidText);
        QCOMPARE(hkcr(ClassKey(CLSID_ComTestObject)), QStringLiteral("repcore COM test object"));
        QCOMPARE(hkcr(ClassKey(CLSID_ComTestObject) + QStringLiteral("\\InprocServer32")), canonical);
        QCOMPARE(hkcr(ClassKey(CLSID_ComTestObject) + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel")),
                 QStringLiteral("Apartment"));
        QCOMPARE(hkcr(ClassKey(CLSID_ComTestObject) + QStringLiteral("\\ProgID")), QStringLiteral("repcore.comtest"));
        const QString libKey = QStringLiteral("TypeLib\\") + GuidToString(LIBID_ComTest);
        QCOMPARE(hkcr(libKey + QStringLiteral("\\1.0")), QStringLiteral("comtest"));
        QCOMPARE(hkcr(libKey + QStringLiteral("\\1.0\\409\\linux64")), canonical);
        const QString interfaceKey = QStringLiteral("Interface\\") + GuidToString(IID_IComTestObject);
        QCOMPARE(hkcr(interfaceKey), QStringLiteral("IComTestObject"));
        QCOMPARE(hkcr(interfaceKey + QStringLiteral("\\TypeLib")), GuidToString(LIBID_ComTest));
        QCOMPARE(hkcr(interfaceKey + QStringLiteral("\\TypeLib"), QStringLiteral("Version")), QStringLiteral("1.0"));

        QCOMPARE(CoInitialize(nullptr), S_OK);
        CLSID clsid{};
        // The case differs from the registered ProgID on purpose, since lookup ignores case.
        QCOMPARE(CLSIDFromProgID(u"Repcore.ComTest", &clsid), S_OK);
        IComTestObject* first = nullptr;
        IComTestObject* second = nullptr;
        QCOMPARE(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IComTestObject, reinterpret_cast<void**>(&first)), S_OK);
        QCOMPARE(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IComTestObject, reinterpret_cast<void**>(&second)), S_OK);
        QVERIFY(first && second && first != second);
        QCOMPARE(LiveServerObjects(), 2); // the factory was released both times
        int32_t a = 0, b = 0;
        QCOMPARE(first->Serial(&a), S_OK);
        QCOMPARE(second->Serial(&b), S_OK);
        // Different serials show that the two pointers lead to separate objects and not to one
        // shared instance.
        QVERIFY(a != b);

        // The object's calls through both halves of the dual interface.
        const long live = BstrLiveCount();
        BSTR text = BstrFromQString(QStringLiteral("1.2.840.113619"));
        VARIANT result;
        VariantInit(&result);
        QCOMPARE(first->Echo(&text, &result), S_OK);
        QCOMPARE(result.vt, VT_BSTR);
        QCOMPARE(QStringFromBstr(result.bstrVal), QStringLiteral("1.2.840.113619"));
        VariantClear(&result);
        // Argument and result are freed separately, so the count returns to its starting value
        // only if Echo gave back a string of its own.
        SysFreeString(text);
        QCOMPARE(BstrLiveCount(), live);

        IDispatch* dispatch = nullptr;
        QCOMPARE(second->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
        // GetIDsOfNames takes non-const strings, so the literal is copied into an array.
        OLECHAR name[] = u"serial";
        OLECHAR* names[] = {name};
        DISPID id = 0;
        QCOMPARE(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0x409, &id), S_OK);
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        QCOMPARE(dispatch->Invoke(id, IID_NULL, 0x409, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
        QCOMPARE(result.vt, VT_I4);
        // The dispatch route must report the serial that the direct call on the same object gave.
        QCOMPARE(result.lVal, b);
        // Gives back the reference QueryInterface added; otherwise the final Release of second
        // could not return 0.
        dispatch->Release();

        ErrorInfo info;
        // 3000 is 0xBB8, which sits in the low 16 bits under 0x800A0000. The cast is there because
        // HRESULT is signed and this value is negative.
        QCOMPARE(uint(first->Fail(3000)), 0x800A0BB8u);
        QVERIFY(GetErrorInfo(&info));
        QCOMPARE(info.number, 3000);
        QCOMPARE(info.description, QStringLiteral("failed on purpose"));

        // A return of 0 shows that no call above left a reference behind.
        QCOMPARE(first->Release(), 0u);
        QCOMPARE(second->Release(), 0u);
        QCOMPARE(LiveServerObjects(), 0);
        CoUninitialize();

        QCOMPARE(RunSelfRegistration(kServer, true, &error), S_OK);
        QVERIFY(!reg::KeyExists(Hive::ClassesRoot, QStringLiteral("repcore.comtest")));
        QVERIFY(!reg::KeyExists(Hive::ClassesRoot, ClassKey(CLSID_ComTestObject)));
        QVERIFY(!reg::KeyExists(Hive::ClassesRoot, libKey));
        QVERIFY(!reg::KeyExists(Hive::ClassesRoot, interfaceKey));
        QCOMPARE(CoInitialize(nullptr), S_OK);
        void* object = nullptr;
        // The library stays loaded after its first use, so this failure shows that activation goes
        // by the registry and not by what is in memory.
        QCOMPARE(CoCreateInstance(CLSID_ComTestObject, nullptr, CLSCTX_INPROC_SERVER, IID_IComTestObject, &object),
                 REGDB_E_CLASSNOTREG);
        CoUninitialize();
    }

    // Unregistering one class leaves a ProgID that another class has taken over since.
    void unregisterKeepsProgIdOfAnotherClass()
    {
        ClassRegistration mine{CLSID_ComTestObject, QStringLiteral("shared.progid"), QStringLiteral("mine"), kServer};
        // The ProgIDs differ only in case and so name the same key; registering the second class
        // takes it over from the first.
        ClassRegistration theirs{kOtherClass, QStringLiteral("Shared.ProgID"), QStringLiteral("theirs"), QStringLiteral("/x.so")};
        QCOMPARE(RegisterClass(mine), S_OK);
        QCOMPARE(RegisterClass(theirs), S_OK);
        QCOMPARE(UnregisterClass(mine), S_OK);
        CLSID clsid{};
        QCOMPARE(CLSIDFromProgID(u"shared.progid", &clsid), S_OK);
        QVERIFY(clsid == kOtherClass);
        QVERIFY(!reg::KeyExists(Hive::ClassesRoot, ClassKey(CLSID_ComTestObject)));
        // Now the link names the class being removed, so the shared ProgID goes with it.
        QCOMPARE(UnregisterClass(theirs), S_OK);
        QVERIFY(!reg::KeyExists(Hive::ClassesRoot, QStringLiteral("shared.progid")));
    }

    void registrationFailsWhenRegistryCannotBeWritten()
    {
        // A plain file placed where a directory is needed makes the registry path impossible to
        // create, whatever rights the test runs with.
        QFile blocker(dir_->path() + QStringLiteral("/file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("REPCORE_REGISTRY", (dir_->path() + QStringLiteral("/file/registry")).toUtf8());
        ClassRegistration r{CLSID_ComTestObject, QStringLiteral("repcore.comtest"), QStringLiteral("d"), kServer};
        QCOMPARE(RegisterClass(r), SELFREG_E_CLASS);
        // The same code has to come through the whole self-registration path, not just from the
        // direct call.
        QCOMPARE(RunSelfRegistration(kServer, false), SELFREG_E_CLASS);
        ClassRegistration bad{CLSID_ComTestObject, QStringLiteral("a\\b"), QStringLiteral("d"), kServer};
        // The registry still cannot be written, so getting E_INVALIDARG shows that the name is
        // checked before any write.
        QCOMPARE(RegisterClass(bad), E_INVALIDARG);
    }

    void modulePath()
    {
        // CoCreateInstance lives in the platform library, so its address must lead to that file
        // and not to the test program.
        const QString platform = ModulePathOf(reinterpret_cast<const void*>(&CoCreateInstance));
        QVERIFY(QFileInfo(platform).isAbsolute());
        QCOMPARE(QFileInfo(platform).fileName(), QStringLiteral("libplatform.so"));
        QCOMPARE(platform, QFileInfo(platform).canonicalFilePath());
        int onStack = 0;
        // A stack address belongs to no loaded file, so the result is empty rather than a guess.
        QVERIFY(ModulePathOf(&onStack).isEmpty());
        QVERIFY(ModulePathOf(nullptr).isEmpty());
    }
};

QTEST_GUILESS_MAIN(ComActivationTest)
#include "com_activation_test.moc"
