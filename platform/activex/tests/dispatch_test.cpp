/*
 * Exercises an in-process COM control through two routes: raw IDispatch::Invoke calls that check
 * HRESULTs and output slots, and the DispatchRef wrapper, which reports the same failures as
 * vb::Error values or throws them. QtTest runs init and cleanup around each test and each data
 * row, so every case gets a newly registered and newly created control. A table-driven test keeps
 * its rows in the matching _data function. Cleanup compares the number of live BSTRs with the
 * count taken in init, so a test must free its strings before it returns.
 */
#include "activex/dispatchref.h"
#include "testcontrol.h"
#include "com/registration.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <vector>

// QTest columns and QFETCH carry values through the meta-type system, so VbVariant has to be
// declared to it, at global scope and before its first use as a column.
Q_DECLARE_METATYPE(VbVariant)

using namespace testctl;

namespace {

// Arguments of a raw Invoke, owned: natural order in, reversed into rgvarg.
struct RawArgs {
    std::vector<VARIANT> items;
    // IDispatch expects the last argument first. For {a, b, c} the index runs size - 1 - i, so a
    // lands in items[2], b in items[1] and c in items[0].
    explicit RawArgs(const QList<VbVariant>& args)
        : items(size_t(args.size()))
    {
        for (qsizetype i = 0; i < args.size(); ++i) {
            VARIANT& v = items[size_t(args.size() - 1 - i)];
            VariantInit(&v);
            args[i].ToVariant(&v);
        }
    }
    // The cells own what ToVariant put in them. Clearing them frees their strings, which would
    // otherwise show up in the BSTR count in cleanup.
    ~RawArgs()
    {
        for (VARIANT& v : items)
            VariantClear(&v);
    }
};

// The strings in an EXCEPINFO belong to the caller of Invoke. Zeroing the structure first lets the
// destructor run after a successful call too, because SysFreeString accepts null.
struct ExcepInfo {
    EXCEPINFO info;
    ExcepInfo() { std::memset(&info, 0, sizeof info); }
    ~ExcepInfo()
    {
        SysFreeString(info.bstrDescription);
        SysFreeString(info.bstrSource);
        SysFreeString(info.bstrHelpFile);
    }
};

} // namespace

class DispatchTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> registry_;
    // Holds the test's reference to the control. It must be dropped before CoUninitialize, so
    // cleanup resets it rather than leaving it to the destructor.
    DispatchRef control_;
    long bstrsAtStart_ = 0;

    // Takes the arguments in natural order and returns the HRESULT untouched. The output pointers
    // go through as given, so a test can pass null for those it doesn't care about. RawArgs lives
    // until the call has returned, which keeps rgvarg valid.
    HRESULT RawInvoke(DISPID id, WORD flags, const QList<VbVariant>& args, bool namedPut, VARIANT* result,
                      EXCEPINFO* excep, uint32_t* argErr, REFIID iid = IID_NULL)
    {
        RawArgs raw(args);
        // A property put marks its value with this DISPID as a named argument, passed by address,
        // so the variable has to outlive the call. Named arguments come first in rgvarg, so one
        // name covers items[0], the last argument in natural order.
        DISPID put = DISPID_PROPERTYPUT;
        DISPPARAMS params{raw.items.data(), namedPut ? &put : nullptr, uint32_t(raw.items.size()), namedPut ? 1u : 0u};
        return control_.get()->Invoke(id, iid, 0, flags, &params, result, excep, argErr);
    }

private slots:
    // The order matters: the registry path goes into the environment before the class is
    // registered, and registration comes before CoCreateInstance looks the class up. A new
    // temporary directory per run keeps registrations from leaking between tests.
    void init()
    {
        registry_ = std::make_unique<QTemporaryDir>();
        qputenv("REPCORE_REGISTRY", registry_->path().toUtf8());
        QCOMPARE(RegisterClass({CLSID_ActiveXTestControl, QString::fromUtf16(kTestControlProgId),
                                QStringLiteral("test control"), QStringLiteral(TESTCONTROL_PATH)}),
                 S_OK);
        CoInitialize(nullptr);
        IDispatch* object = nullptr;
        QCOMPARE(CoCreateInstance(CLSID_ActiveXTestControl, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                  reinterpret_cast<void**>(&object)),
                 S_OK);
        control_ = DispatchRef(object);
        // Gives back the reference that CoCreateInstance returned; control_ keeps its own.
        object->Release();
        // Counted once the control exists, so strings allocated while creating it are not taken
        // for leaks.
        bstrsAtStart_ = BstrLiveCount();
    }
    void cleanup()
    {
        // A pending error may still hold strings, so it is dropped before the count. The control
        // is still alive at the comparison, so a BSTR it kept from a put would also make the test
        // fail.
        ClearErrorInfo();
        QCOMPARE(BstrLiveCount(), bstrsAtStart_);
        control_ = DispatchRef();
        CoUninitialize();
    }

    void tableLookup()
    {
        // Get and put of one property share DISPID 7 and are separate rows, so an id alone does
        // not pick a member: Find needs the kind as well.
        const TypeTable table(QStringLiteral("x.y"), {
            {7, QStringLiteral("BorderColor"), MemberKind::PropGet, {}, QStringLiteral("边框颜色")},
            {7, QStringLiteral("BorderColor"), MemberKind::PropPut, {{ParamType::Long}}, {}},
            {9, QStringLiteral("drawbotton"), MemberKind::Method, {{ParamType::Long, true}, {ParamType::Long, true}}, {}},
        });
        QCOMPARE(table.IdOfName(QStringLiteral("bordercolor")), std::optional<DISPID>(7));
        QCOMPARE(table.IdOfName(QStringLiteral("DRAWBOTTON")), std::optional<DISPID>(9));
        // A leading part of a declared name must not match: "Border" is not "BorderColor".
        QVERIFY(!table.IdOfName(QStringLiteral("Border")));
        QCOMPARE(table.Find(7, MemberKind::PropGet)->help, QStringLiteral("边框颜色"));
        QVERIFY(table.Find(7, MemberKind::PropPut));
        QVERIFY(!table.Find(7, MemberKind::PropPutRef));
        QVERIFY(!table.Find(9, MemberKind::PropGet));
        QCOMPARE(table.FindByName(QStringLiteral("DrawBotton"), MemberKind::Method)->params.size(), 2);
    }

    void namesIgnoreCase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("as declared") << QStringLiteral("Caption");
        QTest::newRow("lower") << QStringLiteral("caption");
        QTest::newRow("upper") << QStringLiteral("CAPTION");
        QTest::newRow("mixed") << QStringLiteral("cApTiOn");
    }
    void namesIgnoreCase()
    {
        QFETCH(QString, name);
        QCOMPARE(*control_.TryIdOfName(name), kCaption);
        // Writes by name and reads back by DISPID, which shows that each spelling reaches the same
        // member and not merely some member that accepts text.
        control_.Put(name, QStringLiteral("按名") + name);
        QVERIFY(control_.Get(kCaption) == VbVariant(QStringLiteral("按名") + name));
        QVERIFY(control_.Get(name) == control_.Get(kCaption));
    }

    void unknownNames()
    {
        std::u16string name = u"NoSuchThing";
        std::u16string arg = u"x";
        // The array points into the strings' own buffers, so they have to stay alive and unchanged
        // in length while it is in use.
        OLECHAR* names[] = {name.data(), arg.data()};
        DISPID ids[2] = {0, 0};
        QCOMPARE(control_.get()->GetIDsOfNames(IID_NULL, names, 1, 0, ids), DISP_E_UNKNOWNNAME);
        QCOMPARE(ids[0], DISPID_UNKNOWN);
        std::u16string known = u"twice";
        names[0] = known.data();
        // The first name is the member, the rest are its arguments. One unknown argument name
        // fails the whole call, yet the member's id is still filled in and only the unknown slot
        // gets DISPID_UNKNOWN.
        QCOMPARE(control_.get()->GetIDsOfNames(IID_NULL, names, 2, 0, ids), DISP_E_UNKNOWNNAME); // argument names unknown
        QCOMPARE(ids[0], kTwice);
        QCOMPARE(ids[1], DISPID_UNKNOWN);
        QCOMPARE(control_.TryIdOfName(QStringLiteral("NoSuchThing")).error().number, vb::kErrNoSuchMember);
    }

    // Flags and DISPIDs travel as int and are cast back in the test. Where argErr is given, it is
    // an index into the reversed rgvarg, not a position in the list written here.
    void invokeChecks_data()
    {
        QTest::addColumn<int>("dispid");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QList<VbVariant>>("args");
        QTest::addColumn<bool>("namedPut");
        QTest::addColumn<HRESULT>("expected");
        QTest::addColumn<int>("argErr"); // -1: not checked
        using L = QList<VbVariant>;
        const int get = DISPATCH_PROPERTYGET, put = DISPATCH_PROPERTYPUT, method = DISPATCH_METHOD;
        QTest::newRow("get") << int(kCaption) << get << L{} << false << S_OK << -1;
        // Visual Basic sends both flags when its syntax can't tell a property read from a function
        // call. The control has to pick the kind that the member really has.
        QTest::newRow("method or get resolves the get") << int(kCaption) << (method | get) << L{} << false << S_OK << -1;
        QTest::newRow("put with named value") << int(kCaption) << put << L{"x"} << true << S_OK << -1;
        QTest::newRow("put without the name") << int(kCaption) << put << L{"x"} << false << S_OK << -1;
        // One argument is the full count for this method; callerErrors passes two and gets 450.
        QTest::newRow("optional argument omitted") << int(kTwice) << method << L{int32_t(1)} << false << S_OK << -1;
        QTest::newRow("unknown DISPID") << 0x12345 << get << L{} << false << DISP_E_MEMBERNOTFOUND << -1;
        QTest::newRow("put of a get-only property") << int(kUserMode) << put << L{true} << true << DISP_E_MEMBERNOTFOUND << -1;
        QTest::newRow("put by reference of a value property") << int(kCaption) << int(DISPATCH_PROPERTYPUTREF) << L{"x"} << true
                                                              << DISP_E_MEMBERNOTFOUND << -1;
        QTest::newRow("property called as method") << int(kCaption) << method << L{} << false << DISP_E_MEMBERNOTFOUND << -1;
        QTest::newRow("method read as property") << int(kTwice) << get << L{} << false << DISP_E_MEMBERNOTFOUND << -1;
        QTest::newRow("too few arguments") << int(kFail) << method << L{} << false << DISP_E_BADPARAMCOUNT << -1;
        // Between this row and the one above, the limits are one and two arguments: none is too
        // few, three are too many.
        QTest::newRow("too many arguments") << int(kFail) << method << L{1, "a", "b"} << false << DISP_E_BADPARAMCOUNT << -1;
        QTest::newRow("index argument to a plain get") << int(kCaption) << get << L{1} << false << DISP_E_BADPARAMCOUNT << -1;
        QTest::newRow("put without a value") << int(kCaption) << put << L{} << false << DISP_E_BADPARAMCOUNT << -1;
        // The flag makes RawInvoke send DISPID_PROPERTYPUT as a name, which is only meaningful for
        // a put.
        QTest::newRow("named argument to a method") << int(kTwice) << method << L{1} << true << DISP_E_NONAMEDARGS << -1;
        QTest::newRow("text to an Integer") << int(kSize) << put << L{"abc"} << true << DISP_E_TYPEMISMATCH << 0;
        // An Integer ends at 32767, so 40000 has the right kind of value but does not fit:
        // overflow, not type mismatch.
        QTest::newRow("Integer overflow") << int(kSize) << put << L{int32_t(40000)} << true << DISP_E_OVERFLOW << 0;
        // Reversed, {"x", "y"} becomes rgvarg[0] = "y" and rgvarg[1] = "x". The expected 1
        // therefore points at "x", which can't be turned into the error number; "y" is acceptable
        // as the text.
        QTest::newRow("second argument mismatched") << int(kFail) << method << L{"x", "y"} << false << DISP_E_TYPEMISMATCH << 1;
        // The argument count is right here, so the count check passes and the failure comes from
        // the cell marked as missing.
        QTest::newRow("required argument missing") << int(kFail) << method << L{VbVariant::Missing()} << false
                                                   << DISP_E_PARAMNOTOPTIONAL << 0;
    }
    void invokeChecks()
    {
        QFETCH(int, dispid);
        QFETCH(int, flags);
        QFETCH(QList<VbVariant>, args);
        QFETCH(bool, namedPut);
        QFETCH(HRESULT, expected);
        QFETCH(int, argErr);
        VARIANT result;
        VariantInit(&result);
        ExcepInfo excep;
        // A start value that no row expects, so an index the control never wrote can't pass for 0
        // or 1.
        uint32_t badArg = 99;
        QCOMPARE(RawInvoke(dispid, WORD(flags), args, namedPut, &result, &excep.info, &badArg), expected);
        if (argErr >= 0)
            QCOMPARE(int(badArg), argErr);
        // A successful get of Caption leaves a string in result that the caller owns.
        VariantClear(&result);
    }

    void wrongInterfaceIsRefused()
    {
        uint32_t argErr = 0;
        // The member and flags are valid, so only the interface id can cause the refusal. Invoke
        // reserves that parameter and requires IID_NULL.
        QCOMPARE(RawInvoke(kCaption, DISPATCH_PROPERTYGET, {}, false, nullptr, nullptr, &argErr, IID_IDispatch),
                 DISP_E_UNKNOWNINTERFACE);
    }

    void memberErrorArrivesAsException_data()
    {
        QTest::addColumn<QList<VbVariant>>("args");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        // With no second argument the description falls back to the run-time's text for the
        // number; the next row supplies its own text and that one wins.
        QTest::newRow("380 with the run-time's text") << QList<VbVariant>{int32_t(380)} << 380 << vb::ErrorText(380);
        QTest::newRow("own text") << QList<VbVariant>{int32_t(481), "图片不对"} << 481 << QStringLiteral("图片不对");
        QTest::newRow("number from text") << QList<VbVariant>{"53"} << 53 << vb::ErrorText(53);
    }
    void memberErrorArrivesAsException()
    {
        QFETCH(QList<VbVariant>, args);
        QFETCH(int, number);
        QFETCH(QString, text);
        VARIANT result;
        VariantInit(&result);
        {
            ExcepInfo excep;
            uint32_t argErr = 0;
            // The failure is reported twice, in the EXCEPINFO and in the error info object, and
            // both must give the same number and text.
            QCOMPARE(RawInvoke(kFail, DISPATCH_METHOD, args, false, &result, &excep.info, &argErr), DISP_E_EXCEPTION);
            QCOMPARE(excep.info.scode, HResultFromVbError(number));
            QCOMPARE(QStringFromBstr(excep.info.bstrDescription), text);
            QCOMPARE(QStringFromBstr(excep.info.bstrSource), QString::fromUtf16(kTestControlProgId));
            ErrorInfo info;
            QVERIFY(GetErrorInfo(&info));
            QCOMPARE(info.number, number);
            QCOMPARE(info.description, text);
        }
        // A failing member leaves the result cell empty, so there is nothing to clear.
        QCOMPARE(int(result.vt), int(VT_EMPTY));

        // The caller's side: the same error as a value, and thrown by the short form.
        std::vector<VbVariant> cells(args.begin(), args.end());
        const auto outcome = control_.TryInvoke(kFail, MemberKind::Method, cells);
        QVERIFY(!outcome.ok());
        QCOMPARE(outcome.error(), (vb::Error{number, text}));
        QVERIFY(!GetErrorInfo(nullptr)); // taken over, not left behind
        try {
            // The name form throws what TryInvoke returns as a value. QFAIL guards against a call
            // that returns normally, which would otherwise skip the checks in the handler.
            control_.CallByRef(QStringLiteral("fail"), cells);
            QFAIL("no error");
        } catch (const vb::Error& e) {
            QCOMPARE(e.number, number);
            QCOMPARE(e.description, text);
        }
    }

    // Shows how the wrapper turns dispatch failures into run-time error numbers: the type
    // mismatch, overflow and member-not-found results of invokeChecks become 13, 6 and 438, and a
    // wrong count becomes 450.
    void callerErrors_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<VbVariant>>("args");
        QTest::addColumn<int>("number");
        using L = QList<VbVariant>;
        // -1 fits an Integer, so it passes conversion and the control itself rejects it with 380.
        // The 40000 two rows down fails in conversion.
        QTest::newRow("control's own 380") << QStringLiteral("Size") << int(MemberKind::PropPut) << L{int16_t(-1)} << 380;
        QTest::newRow("type mismatch") << QStringLiteral("Size") << int(MemberKind::PropPut) << L{"abc"} << 13;
        QTest::newRow("overflow") << QStringLiteral("Size") << int(MemberKind::PropPut) << L{int32_t(40000)} << 6;
        QTest::newRow("no such member") << QStringLiteral("Sise") << int(MemberKind::PropGet) << L{} << 438;
        // UserMode exists but has no put, and this gives the same 438 as the misspelt name above,
        // which has no DISPID at all.
        QTest::newRow("no such kind") << QStringLiteral("UserMode") << int(MemberKind::PropPut) << L{true} << 438;
        QTest::newRow("wrong argument count") << QStringLiteral("Twice") << int(MemberKind::Method) << L{1, 2} << 450;
        QTest::newRow("argument not optional") << QStringLiteral("Twice") << int(MemberKind::Method) << L{VbVariant::Missing()} << 449;
        // Nothing in init gives the control a site, so raising an event finds no object to work
        // with and reports 91.
        QTest::newRow("an event without a site") << QStringLiteral("Fire") << int(MemberKind::Method)
                                                                   << L{int16_t(1)} << 91;
    }
    void callerErrors()
    {
        QFETCH(QString, member);
        QFETCH(int, kind);
        QFETCH(QList<VbVariant>, args);
        QFETCH(int, number);
        std::vector<VbVariant> cells(args.begin(), args.end());
        const auto outcome = control_.TryInvoke(member, MemberKind(kind), cells);
        QVERIFY(!outcome.ok());
        QCOMPARE(outcome.error().number, number);
        QCOMPARE(outcome.error().description, vb::ErrorText(number));
    }

    void nothingIsError91()
    {
        const DispatchRef nothing;
        QCOMPARE(nothing.TryInvoke(kCaption, MemberKind::PropGet, {}).error().number, vb::kErrObjectNotSet);
        QVERIFY_THROWS_EXCEPTION(vb::Error, nothing.Get(QStringLiteral("Caption")));
        // Text holds no object, and the conversion yields an empty reference instead of an error.
        QVERIFY(DispatchRef::FromVariant(VbVariant("not an object")).IsNothing());
    }

    void byRefArgumentsAreWrittenBack_data()
    {
        QTest::addColumn<int>("vt");
        QTest::addColumn<VbVariant>("in");
        QTest::addColumn<VbVariant>("out");
        QTest::addColumn<HRESULT>("hr");
        QTest::newRow("Long") << int(VT_I4) << VbVariant(int32_t(21)) << VbVariant(int32_t(42)) << S_OK;
        QTest::newRow("Integer") << int(VT_I2) << VbVariant(int16_t(21)) << VbVariant(int16_t(42)) << S_OK;
        // 2.5 becomes the Long 2, because halves round to the even number. Doubled that is 4,
        // written back as the Double 4.0. Rounding up would give 6.0.
        QTest::newRow("Double, converted to Long on the way in") << int(VT_R8) << VbVariant(2.5) << VbVariant(4.0) << S_OK;
        QTest::newRow("String") << int(VT_BSTR) << VbVariant("21") << VbVariant("42") << S_OK;
        // A Variant variable takes the result's own type, so an Integer goes in and a Long comes
        // out; the typed variables above keep their type.
        QTest::newRow("Variant") << int(VT_VARIANT) << VbVariant(int16_t(21)) << VbVariant(int32_t(42)) << S_OK;
        // 20000 doubled is 40000, beyond 32767. The call fails at the write-back and the caller's
        // variable must still hold 20000.
        QTest::newRow("Integer overflow on the way back") << int(VT_I2) << VbVariant(int16_t(20000)) << VbVariant(int16_t(20000))
                                                          << DISP_E_OVERFLOW;
    }
    void byRefArgumentsAreWrittenBack()
    {
        QFETCH(int, vt);
        QFETCH(VbVariant, in);
        QFETCH(VbVariant, out);
        QFETCH(HRESULT, hr);
        VARIANT storage; // the caller's variable
        VariantInit(&storage);
        QCOMPARE(in.ToVariant(&storage), S_OK);
        VARIANT arg;
        VariantInit(&arg);
        arg.vt = VARTYPE(VT_BYREF | vt);
        // A by-reference Variant points at the whole VARIANT, other types at the value inside it.
        // The value members share one union and thus one address, so &iVal serves for Long, Double
        // and BSTR too.
        arg.byref = vt == VT_VARIANT ? static_cast<void*>(&storage) : static_cast<void*>(&storage.iVal);
        DISPPARAMS params{&arg, nullptr, 1, 0};
        uint32_t argErr = 99;
        QCOMPARE(control_.get()->Invoke(kTwice, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, &argErr), hr);
        if (FAILED(hr))
            QCOMPARE(argErr, 0u);
        QVERIFY(*VbVariant::FromVariant(storage) == out);
        // Only storage owns anything; arg merely points at it. For the String row this frees the
        // new "42", and the BSTR count in cleanup shows whether the old "21" was freed on
        // replacement.
        VariantClear(&storage);
    }

    void byRefThroughTheCaller()
    {
        VbVariant cells[] = {int32_t(21)};
        // Twice hands its result back through the argument, so the return value is empty and
        // cells[0] changes from 21 to 42.
        QVERIFY(control_.CallByRef(kTwice, cells).IsEmpty());
        QVERIFY(cells[0] == VbVariant(int32_t(42)));
        // A temporary is accepted; what the method wrote goes nowhere.
        QVERIFY(control_.Call(QStringLiteral("Twice"), {int32_t(5)}).IsEmpty());
        // By value the caller's variable stays.
        VARIANT byValue;
        VariantInit(&byValue);
        byValue.vt = VT_I4;
        byValue.lVal = 21;
        DISPPARAMS params{&byValue, nullptr, 1, 0};
        // Without VT_BYREF the control gets no address to write to, so the call succeeds and 21
        // stays.
        QCOMPARE(control_.get()->Invoke(kTwice, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
        QCOMPARE(byValue.lVal, 21);
    }
};

QTEST_MAIN(DispatchTest)
#include "dispatch_test.moc"
