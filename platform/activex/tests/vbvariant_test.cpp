/*
 * Checks VbVariant from three sides: conversion between VB types with their error numbers, the two
 * kinds of comparison, and the passage to and from a COM VARIANT. The table-driven tests take
 * their rows from the slot of the same name ending in _data, and conversions pass through Convert
 * and Outcome, which reduce a result to a text and an error number. Around each test and data row
 * the count of live BSTRs is compared, so a leaked string fails the row that leaked it. Object
 * references are checked with a counting IDispatch on the stack.
 */
#include "activex/vbvariant.h"

#include <QtTest>

// Lets Qt Test keep a VbVariant in a data column and QFETCH take it out again.
Q_DECLARE_METATYPE(VbVariant)

namespace {

// Counts the references taken and dropped through variants.
struct CountingDispatch final : IDispatch {
    // Starts at 1 for the test's own reference. The object is on the stack and Release deletes
    // nothing, so the count can be read after the last variant is gone.
    int refs = 1;
    HRESULT QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ULONG(++refs); }
    ULONG Release() override { return ULONG(--refs); }
    HRESULT GetTypeInfoCount(uint32_t*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(uint32_t, LCID, void**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, OLECHAR**, uint32_t, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, uint32_t*) override { return E_NOTIMPL; }
};

// The outcome of one conversion as text, or the error number.
template <class T>
QPair<QString, int> Outcome(const vb::Result<T>& result)
{
    // An error gives an empty text with its number, a success gives number 0, so one pair of
    // comparisons covers both outcomes.
    if (!result)
        return {QString(), result.error().number};
    // Text and Boolean need their own branches before the numeric one, where a bool would print as
    // 1 or 0. Seventeen significant digits tell any two doubles apart, so a slightly wrong result
    // does not round to the expected text.
    if constexpr (std::is_same_v<T, QString>)
        return {*result, 0};
    else if constexpr (std::is_same_v<T, bool>)
        return {*result ? QStringLiteral("True") : QStringLiteral("False"), 0};
    else
        return {QString::number(*result, 'g', 17), 0};
}

QPair<QString, int> Convert(const QString& function, const VbVariant& v)
{
    if (function == QLatin1String("CInt"))
        return Outcome(v.ToInteger());
    if (function == QLatin1String("CLng"))
        return Outcome(v.ToLong());
    if (function == QLatin1String("CSng"))
        return Outcome(v.ToSingle());
    if (function == QLatin1String("CDbl"))
        return Outcome(v.ToDouble());
    if (function == QLatin1String("CBool"))
        return Outcome(v.ToBoolean());
    // Any other function name lands here, so a misspelt name in a row would test the conversion to
    // text.
    return Outcome(v.ToText());
}

} // namespace

class VbVariantTest : public QObject {
    Q_OBJECT
    long bstrsAtStart_ = 0;

private slots:
    void init() { bstrsAtStart_ = BstrLiveCount(); }
    void cleanup() { QCOMPARE(BstrLiveCount(), bstrsAtStart_); }

    void coercions_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<VbVariant>("input");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("error");
        // The C++ type of the input picks the variant's type: 2.5 is a Double, 2.5f a Single,
        // "2.5" a String, int16_t an Integer and int32_t a Long.
        auto row = [](const char* name, const char* function, const VbVariant& input, const char* expected, int error = 0) {
            QTest::newRow(name) << QString::fromLatin1(function) << input << QString::fromUtf8(expected) << error;
        };
        // Banker's rounding, from numbers and from text.
        row("CInt 2.5", "CInt", 2.5, "2");
        row("CInt 3.5", "CInt", 3.5, "4");
        row("CInt -2.5", "CInt", -2.5, "-2");
        row("CInt -3.5", "CInt", -3.5, "-4");
        row("CInt 0.5", "CInt", 0.5, "0");
        row("CInt 1.5", "CInt", 1.5, "2");
        row("CInt text 2.5", "CInt", "2.5", "2");
        row("CInt text 3.5 blanks", "CInt", " 3.5 ", "4");
        row("CLng single 2.5", "CLng", 2.5f, "2");
        row("CLng text 1E3", "CLng", "1E3", "1000");
        // VB also writes an exponent with D, so 1D2 is 1 times 10 to the power 2.
        row("CLng text 1D2", "CLng", "1D2", "100");
        // -0.5 rounds to negative zero; the cast to an integer drops the sign, so the text is "0"
        // and not "-0".
        row("CLng text -.5", "CLng", "-.5", "0");
        row("CLng text +7", "CLng", "+7", "7");
        // Range: overflow is error 6, also after rounding.
        row("CInt 32767.4", "CInt", 32767.4, "32767");
        // The half goes to the even 32768, one above the largest Integer, so the overflow arises
        // from the rounding.
        row("CInt 32767.5", "CInt", 32767.5, "", 6);
        row("CInt -32768.5 rounds to even", "CInt", -32768.5, "-32768");
        // Rounds to -32769, just outside the range, while -32768.5 above still rounds into it.
        row("CInt -32768.6", "CInt", -32768.6, "", 6);
        row("CInt text 40000", "CInt", "40000", "", 6);
        row("CInt Long 40000", "CInt", int32_t(40000), "", 6);
        // Rounds to the even 2147483648, one too many for a Long. The row below rounds to
        // -2147483648, which is the lowest Long and fits.
        row("CLng 2147483647.5", "CLng", 2147483647.5, "", 6);
        row("CLng -2147483648.5", "CLng", -2147483648.5, "-2147483648");
        row("CLng text 12345678901", "CLng", "12345678901", "", 6);
        // The text is well formed but exceeds a Double, so the error is overflow and not type
        // mismatch.
        row("CDbl text 1E400", "CDbl", "1E400", "", 6);
        // The largest Single is about 3.4E38.
        row("CSng 1E39", "CSng", 1e39, "", 6);
        // Hexadecimal and octal text: 32 bits, two's complement.
        row("CInt &HFF", "CInt", "&HFF", "255");
        // The digits are read as 32 bits, so this is 65535 and overflows an Integer; it does not
        // wrap to -1.
        row("CInt &HFFFF", "CInt", "&HFFFF", "", 6);
        row("CLng &HFFFFFFFF", "CLng", "&hFFFFFFFF", "-1");
        row("CLng &O17", "CLng", "&O17", "15");
        // Needs 33 bits, hence overflow; the next row has no valid digits, hence type mismatch.
        row("CLng &H1FFFFFFFF", "CLng", "&H1FFFFFFFF", "", 6);
        row("CLng &HXYZ", "CLng", "&HXYZ", "", 13);
        // Text that is not a number: type mismatch.
        row("CInt abc", "CInt", "abc", "", 13);
        // A text without characters is not a number, unlike the Empty variant further down, which
        // converts to 0.
        row("CInt empty text", "CInt", "", "", 13);
        row("CLng 1.2.3", "CLng", "1.2.3", "", 13);
        // The number parser of Qt would accept "inf", so this row guards the pattern that is
        // tested before it.
        row("CLng inf", "CLng", "inf", "", 13);
        row("CLng 1,000", "CLng", "1,000", "", 13);
        row("CDbl x", "CDbl", "x", "", 13);
        // Booleans: True is -1.
        row("CInt True", "CInt", true, "-1");
        row("CInt False", "CInt", false, "0");
        row("CLng True", "CLng", true, "-1");
        row("CDbl True", "CDbl", true, "-1");
        row("CBool text True", "CBool", "true", "True");
        row("CBool text False", "CBool", " FALSE ", "False");
        row("CBool text 0", "CBool", "0", "False");
        // The text is neither True nor False, so it is read as a number, and a non-zero number is
        // True.
        row("CBool text -2", "CBool", "-2", "True");
        // Fails if the value were rounded to an integer first, since 0.4 would become 0 and so
        // False.
        row("CBool 0.4", "CBool", 0.4, "True");
        row("CBool Integer 1", "CBool", int16_t(1), "True");
        row("CBool yes", "CBool", "yes", "", 13);
        row("CBool Empty", "CBool", VbVariant(), "False");
        // Texts of numbers, as VB writes them.
        row("CStr True", "CStr", true, "True");
        row("CStr False", "CStr", false, "False");
        row("CStr Integer -1", "CStr", int16_t(-1), "-1");
        row("CStr 0.1", "CStr", 0.1, "0.1");
        row("CStr 2.5", "CStr", 2.5, "2.5");
        row("CStr 1E20", "CStr", 1e20, "1E+20");
        row("CStr 1.5E-05", "CStr", 1.5e-5, "1.5E-05");
        row("CStr 15 digits", "CStr", 123456789012345.0, "123456789012345");
        // A Double is written with 15 significant digits: the sixteenth is rounded away, and the
        // exponent form appears because the number has more integer digits than that.
        row("CStr 16 digits", "CStr", 1234567890123456.0, "1.23456789012346E+15");
        // As a Double this value is about 0.100000001490116; the 7 digits used for a Single hide
        // the tail.
        row("CStr single 0.1", "CStr", 0.1f, "0.1");
        row("CStr text", "CStr", "标题", "标题");
        // Empty, Null, Nothing, Missing.
        row("CInt Empty", "CInt", VbVariant(), "0");
        row("CStr Empty", "CStr", VbVariant(), "");
        // The kinds without a value fail differently: Null with 94, Nothing with 91 and Missing
        // with 13.
        row("CInt Null", "CInt", VbVariant::Null(), "", 94);
        row("CStr Null", "CStr", VbVariant::Null(), "", 94);
        row("CInt Nothing", "CInt", VbVariant::Nothing(), "", 91);
        row("CStr Nothing", "CStr", VbVariant::Nothing(), "", 91);
        row("CInt Missing", "CInt", VbVariant::Missing(), "", 13);
    }
    void coercions()
    {
        QFETCH(QString, function);
        QFETCH(VbVariant, input);
        QFETCH(QString, expected);
        QFETCH(int, error);
        const auto [text, number] = Convert(function, input);
        // The error number is compared first, so an unexpected failure shows its number rather
        // than an empty text.
        QCOMPARE(number, error);
        if (error == 0)
            QCOMPARE(text, expected);
    }

    void conversionFunctionsThrowTheError()
    {
        try {
            // ToInteger returns its error in a Result; vb::CInt has to throw it, with the standard
            // text filled in.
            vb::CInt(VbVariant("abc"));
            QFAIL("no error");
        } catch (const vb::Error& e) {
            QCOMPARE(e.number, vb::kErrTypeMismatch);
            QCOMPARE(e.description, vb::ErrorText(vb::kErrTypeMismatch));
            QVERIFY(!e.description.isEmpty());
        }
        // True converts to -1, which has all bits set, so the mask leaves 1.
        QCOMPARE(vb::CLng(VbVariant(true)) & 1, 1); // True And 1 = 1
    }

    void equality_data()
    {
        QTest::addColumn<VbVariant>("a");
        QTest::addColumn<VbVariant>("b");
        QTest::addColumn<bool>("same");   // operator==: type and value
        QTest::addColumn<bool>("equals"); // Equals: VB's "=" against a default
        QTest::newRow("Integer 16 / Long 16") << VbVariant(int16_t(16)) << VbVariant(int32_t(16)) << false << true;
        // True counts as -1 in a comparison with a number, which is why the next row, with 1, is
        // unequal.
        QTest::newRow("True / Integer -1") << VbVariant(true) << VbVariant(int16_t(-1)) << false << true;
        QTest::newRow("True / Integer 1") << VbVariant(true) << VbVariant(int16_t(1)) << false << false;
        // A text and a number are not converted to each other, even if the text reads as the same
        // number.
        QTest::newRow("text 16 / Long 16") << VbVariant("16") << VbVariant(int32_t(16)) << false << false;
        QTest::newRow("texts differ in case") << VbVariant("abc") << VbVariant("ABC") << false << false;
        QTest::newRow("same text") << VbVariant("abc") << VbVariant("abc") << true << true;
        // Empty equals both 0 and the empty text, depending on what it is compared with, but has
        // the type of neither.
        QTest::newRow("Empty / 0") << VbVariant() << VbVariant(int32_t(0)) << false << true;
        QTest::newRow("Empty / empty text") << VbVariant() << VbVariant("") << false << true;
        QTest::newRow("Empty / 1") << VbVariant() << VbVariant(int32_t(1)) << false << false;
        // Null equals Null here, so a stored Null can be recognised as unchanged.
        QTest::newRow("Null / Null") << VbVariant::Null() << VbVariant::Null() << true << true;
        QTest::newRow("Nothing / Empty") << VbVariant::Nothing() << VbVariant() << false << false;
    }
    void equality()
    {
        QFETCH(VbVariant, a);
        QFETCH(VbVariant, b);
        QFETCH(bool, same);
        QFETCH(bool, equals);
        QCOMPARE(a == b, same);
        QCOMPARE(a.Equals(b), equals);
        // The result must not depend on which side is the default, so both directions are checked.
        QCOMPARE(b.Equals(a), equals);
    }

    void variantRoundTrip_data()
    {
        QTest::addColumn<VbVariant>("value");
        QTest::addColumn<int>("vt");
        QTest::newRow("Empty") << VbVariant() << int(VT_EMPTY);
        QTest::newRow("Null") << VbVariant::Null() << int(VT_NULL);
        QTest::newRow("Integer") << VbVariant(int16_t(-32768)) << int(VT_I2);
        // The cast gives -2147483630; the row shows that a Long with its top bit set comes back
        // with the same sign and bits.
        QTest::newRow("Long") << VbVariant(int32_t(0x80000012)) << int(VT_I4);
        QTest::newRow("Single") << VbVariant(1.25f) << int(VT_R4);
        QTest::newRow("Double") << VbVariant(52.5) << int(VT_R8);
        QTest::newRow("True") << VbVariant(true) << int(VT_BOOL);
        QTest::newRow("False") << VbVariant(false) << int(VT_BOOL);
        QTest::newRow("String") << VbVariant("工程1.UCtitlebar") << int(VT_BSTR);
        // An empty text must stay a String and not come back as Empty.
        QTest::newRow("empty String") << VbVariant(QString()) << int(VT_BSTR);
        QTest::newRow("Nothing") << VbVariant::Nothing() << int(VT_DISPATCH);
        QTest::newRow("Missing") << VbVariant::Missing() << int(VT_ERROR);
    }
    void variantRoundTrip()
    {
        QFETCH(VbVariant, value);
        QFETCH(int, vt);
        VARIANT v;
        // ToVariant clears its target before filling it, so the VARIANT has to be initialised
        // first.
        VariantInit(&v);
        QCOMPARE(value.ToVariant(&v), S_OK);
        QCOMPARE(int(v.vt), vt);
        // COM's true is -1, so a plain 1 in boolVal would fail here.
        if (vt == VT_BOOL)
            QCOMPARE(v.boolVal, value == VbVariant(true) ? VARIANT_TRUE : VARIANT_FALSE);
        const auto back = VbVariant::FromVariant(v);
        QVERIFY(back.ok());
        QVERIFY(*back == value);
        // The VARIANT still owns its BSTR after FromVariant; without this call cleanup would count
        // a leaked string.
        VariantClear(&v);
    }

    void objectReferencesBalance()
    {
        CountingDispatch object;
        {
            // The count is 1 for the test, 2 with held and 3 with copy. The move below hands over
            // copy's reference, so it stays 3.
            VbVariant held(&object);
            QCOMPARE(object.refs, 2);
            VbVariant copy = held;
            QCOMPARE(object.refs, 3);
            VbVariant moved = std::move(copy);
            QCOMPARE(object.refs, 3);
            QVERIFY(copy.IsEmpty());
            QCOMPARE(moved.Dispatch(), static_cast<IDispatch*>(&object));
            QVERIFY(!moved.IsNothing());

            VARIANT v;
            VariantInit(&v);
            // The VARIANT takes its own reference, the fourth, and reading it back into a variant
            // takes a fifth, which is dropped at the end of the inner block.
            QCOMPARE(moved.ToVariant(&v), S_OK);
            QCOMPARE(int(v.vt), int(VT_DISPATCH));
            QCOMPARE(object.refs, 4);
            {
                const auto back = VbVariant::FromVariant(v);
                QCOMPARE(object.refs, 5);
                QVERIFY(*back == moved);
            }
            // Takes the count from 4 to 3; the assignment below then leaves 2, the test's own and
            // the one in held.
            VariantClear(&v);
            moved = VbVariant(int32_t(1)); // assigning over an object releases it
            QCOMPARE(object.refs, 2);
        }
        QCOMPARE(object.refs, 1);
    }

    void readsThroughReferences()
    {
        int32_t number = 42;
        VARIANT byRefLong;
        VariantInit(&byRefLong);
        byRefLong.vt = VT_BYREF | VT_I4;
        byRefLong.plVal = &number;
        QVERIFY(*VbVariant::FromVariant(byRefLong) == VbVariant(int32_t(42)));

        VARIANT inner;
        VariantInit(&inner);
        // inner owns the BSTR and is cleared below. byRefVariant just points at it and must not be
        // cleared as an owner.
        QCOMPARE(VbVariant("内").ToVariant(&inner), S_OK);
        VARIANT byRefVariant;
        VariantInit(&byRefVariant);
        byRefVariant.vt = VT_BYREF | VT_VARIANT;
        byRefVariant.pvarVal = &inner;
        QVERIFY(*VbVariant::FromVariant(byRefVariant) == VbVariant("内"));
        VariantClear(&inner);

        VARIANT boolOne;
        VariantInit(&boolOne);
        boolOne.vt = VT_BOOL;
        boolOne.boolVal = 1; // any non-zero is True
        QVERIFY(*VbVariant::FromVariant(boolOne) == VbVariant(true));

        VARIANT currency;
        VariantInit(&currency);
        currency.vt = VT_CY;
        // Currency is an integer scaled by 10000, so 25000 is 2.5. The strict comparison also
        // shows that it arrives as a Double.
        currency.llVal = 25000;
        QVERIFY(*VbVariant::FromVariant(currency) == VbVariant(2.5));

        VARIANT otherError;
        VariantInit(&otherError);
        otherError.vt = VT_ERROR;
        // Of the error codes just DISP_E_PARAMNOTFOUND stands for a missing argument; another one
        // is a type mismatch.
        otherError.scode = E_FAIL;
        QCOMPARE(VbVariant::FromVariant(otherError).error().number, vb::kErrTypeMismatch);

        VARIANT array;
        VariantInit(&array);
        array.vt = 0x2000 | VT_I4; // safe arrays are not supported
        QCOMPARE(VbVariant::FromVariant(array).error().number, vb::kErrTypeMismatch);
    }
};

// Runs with a core application, so the test needs no display.
QTEST_GUILESS_MAIN(VbVariantTest)
#include "vbvariant_test.moc"
