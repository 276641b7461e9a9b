/*
 * Exercises the runtime's GUID text, BSTR, VARIANT, apartment, error-information and VB error
 * number functions without a GUI. Qt Test runs init() and cleanup() around each test function and
 * data row; they compare the count of live BSTRs, so a string that a test leaves behind fails that
 * test. A slot ending in _data fills the rows that the slot of the same name reads with QFETCH.
 * Object ownership is followed with a counting IUnknown, and per-thread state with a second thread
 * that is joined before its results are checked.
 */
#include "com/com.h"

#include <QtTest>

#include <cstring>
#include <thread>

// Lets a GUID travel in a QVariant, which addColumn<GUID>() and QFETCH need for the guid column.
Q_DECLARE_METATYPE(GUID)

namespace {
// Counts the references taken and dropped through a VARIANT.
struct CountingUnknown final : IUnknown {
    // Starts at 1 for the reference the test itself holds. Release() only counts and never
    // deletes, so an instance can live on the stack and be inspected after the count reaches 0.
    int refs = 1;
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ULONG(++refs); }
    ULONG Release() override { return ULONG(--refs); }
};

// Reads the byte count held in the four bytes before the first character. The text must be a
// non-null BSTR, since an ordinary string has no such prefix.
uint32_t PrefixOf(BSTR text)
{
    uint32_t bytes;
    std::memcpy(&bytes, reinterpret_cast<const char*>(text) - 4, 4);
    return bytes;
}
} // namespace

class ComRuntimeTest : public QObject {
    Q_OBJECT
    long liveAtStart_ = 0;

private slots:
    void init() { liveAtStart_ = BstrLiveCount(); }
    // Compares with the count at the start, not with zero, so strings that were alive before the
    // test do not count against it.
    void cleanup() { QCOMPARE(BstrLiveCount(), liveAtStart_); }

    void guidRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<GUID>("guid");
        QTest::addColumn<QString>("canonical");
        // The first three fields are numbers and print as such; the last eight bytes print in
        // array order, two before the last dash and six after it, so 0x9E, 0xA7 gives 9EA7.
        const GUID report{0x8352F3C1, 0x106A, 0x4FC4, {0x9E, 0xA7, 0x54, 0x5F, 0xDC, 0xD4, 0xB8, 0xE6}};
        QTest::newRow("upper") << QStringLiteral("{8352F3C1-106A-4FC4-9EA7-545FDCD4B8E6}") << report
                               << QStringLiteral("{8352F3C1-106A-4FC4-9EA7-545FDCD4B8E6}");
        // Parsing accepts lower case but printing gives upper case, hence the separate text and
        // canonical columns.
        QTest::newRow("lower") << QStringLiteral("{8352f3c1-106a-4fc4-9ea7-545fdcd4b8e6}") << report
                               << QStringLiteral("{8352F3C1-106A-4FC4-9EA7-545FDCD4B8E6}");
        QTest::newRow("IUnknown") << QStringLiteral("{00000000-0000-0000-C000-000000000046}") << IID_IUnknown
                                  << QStringLiteral("{00000000-0000-0000-C000-000000000046}");
        QTest::newRow("all ones") << QStringLiteral("{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}")
                                  << GUID{0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}
                                  << QStringLiteral("{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}");
    }
    void guidRoundTrip()
    {
        QFETCH(QString, text);
        QFETCH(GUID, guid);
        QFETCH(QString, canonical);
        GUID parsed{};
        QVERIFY(GuidFromString(text, &parsed));
        QVERIFY(parsed == guid);
        QCOMPARE(GuidToString(guid), canonical);
    }

    void guidRejects_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("no braces") << QStringLiteral("8352F3C1-106A-4FC4-9EA7-545FDCD4B8E6");
        QTest::newRow("one brace") << QStringLiteral("{8352F3C1-106A-4FC4-9EA7-545FDCD4B8E6");
        QTest::newRow("trailing text") << QStringLiteral("{8352F3C1-106A-4FC4-9EA7-545FDCD4B8E6}x");
        // Still 38 characters with 32 hex digits and four dashes, so the position of the first
        // dash is the only thing wrong.
        QTest::newRow("dash moved") << QStringLiteral("{8352F3C-1106A-4FC4-9EA7-545FDCD4B8E6}");
        QTest::newRow("no dashes") << QStringLiteral("{8352F3C1106A4FC49EA7545FDCD4B8E6}");
        QTest::newRow("not hex") << QStringLiteral("{8352F3G1-106A-4FC4-9EA7-545FDCD4B8E6}");
        QTest::newRow("space") << QStringLiteral("{8352F3C1-106A-4FC4-9EA7-545FDCD4B8E }");
        // A general number parser would take the sign as part of the first field, so counting
        // characters is not enough to refuse this row.
        QTest::newRow("sign") << QStringLiteral("{+352F3C1-106A-4FC4-9EA7-545FDCD4B8E6}");
        // The first digit is U+FF18, which Unicode counts as a digit; only the ASCII forms are
        // allowed.
        QTest::newRow("full-width digit") << QStringLiteral("{８352F3C1-106A-4FC4-9EA7-545FDCD4B8E6}");
        QTest::newRow("parentheses") << QStringLiteral("(8352F3C1-106A-4FC4-9EA7-545FDCD4B8E6)");
    }
    void guidRejects()
    {
        QFETCH(QString, text);
        // A non-zero start value shows that a refused text leaves the output as it was, neither
        // zeroed nor half filled.
        GUID parsed{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
        const GUID before = parsed;
        QVERIFY(!GuidFromString(text, &parsed));
        QVERIFY(parsed == before);
    }

    void bstrLayoutAndBalance()
    {
        const long live = BstrLiveCount();
        BSTR a = SysAllocString(u"报告 ok");
        QVERIFY(a);
        QCOMPARE(BstrLiveCount(), live + 1);
        // Two Chinese characters, a space and two letters are five UTF-16 units; at two bytes each
        // the prefix must read 10.
        QCOMPARE(SysStringLen(a), 5u);
        QCOMPARE(PrefixOf(a), 10u); // byte length before the characters
        QCOMPARE(a[5], u'\0');
        QCOMPARE(QStringFromBstr(a), QStringLiteral("报告 ok"));

        const char16_t withNul[] = {u'a', 0, u'b'};
        // The length is given, not searched for: the zero in the middle counts as a character, and
        // the array has no terminator to stop at.
        BSTR b = SysAllocStringLen(withNul, 3);
        QCOMPARE(SysStringLen(b), 3u);
        QCOMPARE(QStringFromBstr(b), QStringLiteral("a") + QChar(0) + QStringLiteral("b"));

        // A null source with a length gives zeroed characters. The loop runs up to index 4 so that
        // it covers the terminator as well.
        BSTR zeroed = SysAllocStringLen(nullptr, 4);
        QCOMPARE(SysStringLen(zeroed), 4u);
        for (int i = 0; i <= 4; ++i)
            QCOMPARE(zeroed[i], u'\0');

        // A null QString still gives an allocated BSTR of length 0, unlike
        // SysAllocString(nullptr). It is the fourth live string and has to be freed like the
        // others.
        BSTR empty = BstrFromQString(QString());
        QVERIFY(empty);
        QCOMPARE(SysStringLen(empty), 0u);
        QCOMPARE(BstrLiveCount(), live + 4);
        for (BSTR s : {a, b, zeroed, empty})
            SysFreeString(s);
        QCOMPARE(BstrLiveCount(), live);
    }

    void bstrNullReadsAsEmpty()
    {
        const long live = BstrLiveCount();
        QCOMPARE(SysAllocString(nullptr), nullptr);
        QCOMPARE(SysStringLen(nullptr), 0u);
        QVERIFY(QStringFromBstr(nullptr).isEmpty());
        SysFreeString(nullptr);
        QCOMPARE(BstrLiveCount(), live);
    }

    void variantClearFreesWhatItOwns()
    {
        VARIANT v;
        // Filled with garbage so that VariantInit() has to set the type itself and cannot rely on
        // memory that happens to be zero.
        std::memset(&v, 0xAB, sizeof v);
        VariantInit(&v);
        QCOMPARE(v.vt, VT_EMPTY);

        const long live = BstrLiveCount();
        v.vt = VT_BSTR;
        v.bstrVal = BstrFromQString(QStringLiteral("text"));
        QCOMPARE(VariantClear(&v), S_OK);
        QCOMPARE(v.vt, VT_EMPTY);
        QCOMPARE(BstrLiveCount(), live);

        // A by-reference BSTR belongs to whoever made it.
        BSTR owned = BstrFromQString(QStringLiteral("mine"));
        // The added flag makes the type differ from plain VT_BSTR, so VariantClear() frees
        // nothing; live + 1 below shows that the string is still there.
        v.vt = VT_BYREF | VT_BSTR;
        v.pbstrVal = &owned;
        QCOMPARE(VariantClear(&v), S_OK);
        QCOMPARE(BstrLiveCount(), live + 1);
        SysFreeString(owned);

        CountingUnknown unknown;
        v.vt = VT_UNKNOWN;
        // Assigned without AddRef(), so the variant takes over the starting reference and clearing
        // it brings the count from 1 to 0.
        v.punkVal = &unknown;
        VariantClear(&v);
        QCOMPARE(unknown.refs, 0);
        QCOMPARE(v.vt, VT_EMPTY);
    }

    void variantCopy()
    {
        VARIANT src, dest;
        VariantInit(&src);
        VariantInit(&dest);
        src.vt = VT_BSTR;
        src.bstrVal = BstrFromQString(QStringLiteral("copy me"));
        dest.vt = VT_BSTR;
        dest.bstrVal = BstrFromQString(QStringLiteral("old")); // freed by the copy
        // Taken while both strings are alive: the copy frees "old" and allocates a second "copy
        // me", so the count ends where it began.
        const long live = BstrLiveCount();
        QCOMPARE(VariantCopy(&dest, &src), S_OK);
        QCOMPARE(BstrLiveCount(), live);
        QCOMPARE(dest.vt, VT_BSTR);
        QVERIFY(dest.bstrVal != src.bstrVal);
        QCOMPARE(QStringFromBstr(dest.bstrVal), QStringLiteral("copy me"));
        // Copying onto itself must not clear the destination first, or the source string would be
        // gone before it is read.
        QCOMPARE(VariantCopy(&src, &src), S_OK);
        QCOMPARE(QStringFromBstr(src.bstrVal), QStringLiteral("copy me"));
        VariantClear(&src);
        VariantClear(&dest);

        CountingUnknown unknown;
        src.vt = VT_UNKNOWN;
        src.punkVal = &unknown;
        // dest was cleared above, so the copy only adds a reference, 1 to 2, and clearing dest
        // takes it back to 1.
        QCOMPARE(VariantCopy(&dest, &src), S_OK);
        QCOMPARE(unknown.refs, 2);
        VariantClear(&dest);
        QCOMPARE(unknown.refs, 1);

        src.vt = VT_I4;
        src.lVal = -7;
        QCOMPARE(VariantCopy(&dest, &src), S_OK);
        QCOMPARE(dest.vt, VT_I4);
        QCOMPARE(dest.lVal, -7);
    }

    void apartmentCounting()
    {
        QCOMPARE(CoApartmentDepth(), 0);
        QCOMPARE(CoInitialize(nullptr), S_OK);
        // S_FALSE is a success code: this call counts too and needs its own CoUninitialize(),
        // hence the depth of 2.
        QCOMPARE(CoInitialize(nullptr), S_FALSE);
        QCOMPARE(CoApartmentDepth(), 2);
        // The start values match neither expected result, so a thread that wrote nothing would
        // fail the checks. QCOMPARE stays outside the lambda because on failure it returns from
        // the function it stands in.
        int otherThreadDepth = -1;
        HRESULT otherThreadInit = E_FAIL;
        std::thread([&] {
            otherThreadDepth = CoApartmentDepth();
            otherThreadInit = CoInitialize(nullptr);
            CoUninitialize();
        }).join();
        QCOMPARE(otherThreadDepth, 0);
        QCOMPARE(otherThreadInit, S_OK);
        CoUninitialize();
        QCOMPARE(CoApartmentDepth(), 1);
        CoUninitialize();
        QCOMPARE(CoApartmentDepth(), 0);
        CoUninitialize(); // unbalanced: nothing happens
        QCOMPARE(CoApartmentDepth(), 0);
        // S_OK shows that the extra call did not push the depth below zero; this counts as a first
        // initialisation again.
        QCOMPARE(CoInitialize(nullptr), S_OK);
        CoUninitialize();
    }

    void errorInfoIsTakenOncePerThread()
    {
        ErrorInfo info;
        QVERIFY(!GetErrorInfo(&info));
        SetErrorInfo({3000, QStringLiteral("连接失败\r\n网络出现故障"), QStringLiteral("repcore")});
        // Starts as true so that only a real "nothing there" from the other thread passes. Its
        // attempt must not use up the error set on this thread.
        bool otherThreadSaw = true;
        std::thread([&] {
            ErrorInfo other;
            otherThreadSaw = GetErrorInfo(&other);
        }).join();
        QVERIFY(!otherThreadSaw);
        QVERIFY(GetErrorInfo(&info));
        QCOMPARE(info.number, 3000);
        QCOMPARE(info.description, QStringLiteral("连接失败\r\n网络出现故障"));
        QCOMPARE(info.source, QStringLiteral("repcore"));
        QVERIFY(!GetErrorInfo(&info)); // taken

        SetErrorInfo({5, QStringLiteral("first"), {}});
        // There is one slot and no queue: the second error replaces the first, so a single read
        // gives 6.
        SetErrorInfo({6, QStringLiteral("second"), {}});
        QVERIFY(GetErrorInfo(&info));
        QCOMPARE(info.number, 6);
        SetErrorInfo({7, QStringLiteral("cleared"), {}});
        ClearErrorInfo();
        QVERIFY(!GetErrorInfo(&info));
    }

    void vbErrorMapping_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<uint>("hr");
        // 3000 is 0x0BB8, which goes into the low 16 bits below 0x800A0000.
        QTest::newRow("3000") << 3000 << 0x800A0BB8u;
        QTest::newRow("5") << 5 << 0x800A0005u;
        QTest::newRow("65535") << 65535 << 0x800AFFFFu;
    }
    void vbErrorMapping()
    {
        QFETCH(int, number);
        QFETCH(uint, hr);
        QCOMPARE(uint(HResultFromVbError(number)), hr);
        QCOMPARE(VbErrorFromHResult(HRESULT(hr)), number);
        QVERIFY(FAILED(HResultFromVbError(number)));
    }
    void vbErrorMappingOutsideFacility()
    {
        QCOMPARE(uint(HResultFromVbError(0x12345)), 0x800A2345u); // only the low 16 bits are a VB number
        // Codes outside the VB range come back unchanged, whether they are failures or successes.
        QCOMPARE(VbErrorFromHResult(E_FAIL), E_FAIL);
        QCOMPARE(VbErrorFromHResult(S_OK), 0);
        QCOMPARE(VbErrorFromHResult(static_cast<HRESULT>(0x000A0BB8)), 0x000A0BB8); // not a failure
    }
};

// Creates a QCoreApplication only, so no display is needed. The .moc include that follows is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(ComRuntimeTest)
#include "com_runtime_test.moc"
