// The dispatch ids are the contract: every member of _qnhuebtn and _DrawPic by name, DISPID and
// kind, through GetIDsOfNames and Invoke; and what the library registers.
#include "huebtntestsupport.h"

#include "drawpic.h"

#include "registry/registry.h"

using namespace huebtntest;

namespace {

// Checks the automation contract of the button and of DrawPic: names resolve to their ids in
// different letter cases, a property answers a get and its own kind of put, and wrong kinds,
// counts or types come back as error numbers. kButtonMembers supplies the rows for the button, and
// calls go through TryInvoke so that an error can be compared instead of thrown. registration ends
// by unregistering the library, so the other tests depend on init building a new fixture and
// checking its registered flag.
enum class Put { None, Value, Ref };

// One property as a client sees it. put tells which kind of put must work; buttonMembers expects
// the other kind to be refused.
struct Member {
    const char* name;
    DISPID id;
    Put put;
};

// _qnhuebtn in type-library order.
const Member kButtonMembers[] = {
    {"Persent", huebtn::kPersent, Put::Value},
    {"Style", huebtn::kStyle, Put::Value},
    {"Image", huebtn::kImage, Put::Ref},
    {"ImageSize", huebtn::kImageSize, Put::Value},
    {"ColorPnormal", huebtn::kColorPnormal, Put::Value},
    {"ColorPmove", huebtn::kColorPmove, Put::Value},
    {"ColorPdown", huebtn::kColorPdown, Put::Value},
    {"ColorTnormal", huebtn::kColorTnormal, Put::Value},
    {"ColorTmove", huebtn::kColorTmove, Put::Value},
    {"ColorTdown", huebtn::kColorTdown, Put::Value},
    {"bordercolor", huebtn::kBordercolor, Put::Value},
    {"ShadowColor", huebtn::kShadowColor, Put::Value},
    {"ColorFnormal", huebtn::kColorFnormal, Put::Value},
    {"ColorFmove", huebtn::kColorFmove, Put::Value},
    {"ColorFdown", huebtn::kColorFdown, Put::Value},
    {"Caption", huebtn::kCaption, Put::Value},
    {"BorderStyleOut", huebtn::kBorderStyleOut, Put::Value},
    {"BorderStyleMove", huebtn::kBorderStyleMove, Put::Value},
    {"BorderStyleDown", huebtn::kBorderStyleDown, Put::Value},
    {"Enabled", huebtn::kEnabled, Put::Value},
    {"Font", huebtn::kFont, Put::Ref},
    {"Keys", huebtn::kKeys, Put::Value},
    {"TipText", huebtn::kTipText, Put::Value},
};

// Turns success into 0, so that a data row can state "no error" as a plain number.
int ErrorNumber(const vb::Result<VbVariant>& result)
{
    return result.ok() ? 0 : result.error().number;
}

} // namespace

class HuebtnDispatchTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> fixture_;
    // Set again by init for each run and not deleted here.
    ControlSite* button_ = nullptr;

private slots:
    void init()
    {
        fixture_ = std::make_unique<Fixture>();
        QVERIFY(fixture_->registered);
        // Added without a property bag, so the properties hold their initial values;
        // putConversions relies on this for Persent, which starts at 30.
        button_ = fixture_->AddNew(QStringLiteral("cmdTest"));
        QVERIFY(button_);
    }
    void cleanup() { fixture_.reset(); }

    void registration()
    {
        const QString clsid = GuidToString(CLSID_qnhuebtn);
        QCOMPARE(clsid, QStringLiteral("{EDB6410E-0CAE-4CC9-84CC-15EF2B9CC6F2}"));
        // Followed in both directions: the ProgID leads to the class id, and the class id back to
        // the ProgID.
        QCOMPARE(reg::GetString(Hive::ClassesRoot, QStringLiteral("huebtn.qnhuebtn\\CLSID"), QString()), clsid);
        QCOMPARE(reg::GetString(Hive::ClassesRoot, QStringLiteral("CLSID\\%1\\ProgID").arg(clsid), QString()),
                 QStringLiteral("huebtn.qnhuebtn"));
        const QString lib = QStringLiteral("TypeLib\\{D7D29040-0190-41AB-8832-FB232A6B9AE8}\\1.0");
        QCOMPARE(reg::GetString(Hive::ClassesRoot, lib, QString()), QStringLiteral("huebtn"));
        const struct {
            const char* iid;
            const char* name;
        } interfaces[] = {{"{DED5E5D1-DFAD-4D3E-A457-8E2055AA6EBE}", "_qnhuebtn"},
                          {"{93AFF5B3-E15D-400B-8D65-B2352EDBB265}", "__qnhuebtn"},
                          {"{B4ACA71C-9189-4D99-A207-8C5AB9A3752B}", "_DrawPic"}};
        for (const auto& i : interfaces)
            QCOMPARE(reg::GetString(Hive::ClassesRoot, QStringLiteral("Interface\\%1").arg(QLatin1String(i.iid)),
                                    QString()),
                     QString::fromLatin1(i.name));

        // DrawPic is not creatable from outside the library.
        QCOMPARE(GuidToString(CLSID_DrawPic), QStringLiteral("{82BF1B59-27D1-4EFC-8E2E-3C82AA6A3BE4}"));
        QVERIFY(!reg::KeyExists(Hive::ClassesRoot, QStringLiteral("CLSID\\%1").arg(GuidToString(CLSID_DrawPic))));
        void* object = nullptr;
        // Creation must fail and leave the pointer null, in line with the absent CLSID key.
        QVERIFY(FAILED(CoCreateInstance(CLSID_DrawPic, nullptr, 1, IID_IDispatch, &object)));
        QVERIFY(!object);

        // The button answers its default interface.
        IDispatch* button = button_->Control().Dispatch();
        QCOMPARE(button->QueryInterface(IID__qnhuebtn, &object), S_OK);
        // A successful QueryInterface has added a reference, which is given back here; button_
        // keeps the object alive.
        static_cast<IUnknown*>(object)->Release();

        QString error;
        // Passing true unregisters the library. This has to come last, because it removes the keys
        // read above.
        QCOMPARE(RunSelfRegistration(QStringLiteral(HUEBTN_PATH), true, &error), S_OK);
        QVERIFY(!reg::KeyExists(Hive::ClassesRoot, QStringLiteral("huebtn.qnhuebtn")));
        QVERIFY(!reg::KeyExists(Hive::ClassesRoot, QStringLiteral("CLSID\\%1").arg(clsid)));
        QVERIFY(!reg::KeyExists(Hive::ClassesRoot, lib));
    }

    // The put kind travels as an int and is cast back in the test, which spares registering the
    // enum with the meta-type system.
    void buttonMembers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("put");
        for (const Member& m : kButtonMembers)
            QTest::newRow(m.name) << QString::fromLatin1(m.name) << int(m.id) << int(m.put);
    }
    void buttonMembers()
    {
        QFETCH(QString, name);
        QFETCH(int, id);
        QFETCH(int, put);
        const DispatchRef button(button_->Control().Dispatch());
        QCOMPARE(button.TryIdOfName(name).ValueOr(0), DISPID(id));
        // Names are matched without regard to case, so the lower-case spelling must give the same
        // id.
        QCOMPARE(button.TryIdOfName(name.toLower()).ValueOr(0), DISPID(id));

        const vb::Result<VbVariant> value = button.TryInvoke(id, MemberKind::PropGet, {});
        QVERIFY2(value.ok(), qPrintable(value.ok() ? QString() : value.error().description));
        // Putting the value back through the property's own kind works; the other kind is no member.
        VbVariant cell = *value;
        // Image and Font hold objects and take PropPutRef; the other rows take PropPut.
        const MemberKind own = Put(put) == Put::Ref ? MemberKind::PropPutRef : MemberKind::PropPut;
        const MemberKind other = Put(put) == Put::Ref ? MemberKind::PropPut : MemberKind::PropPutRef;
        // An Image put of Nothing fails, so the Image row passes only if a new button already
        // holds a picture object.
        const vb::Result<VbVariant> putBack = button.TryInvoke(id, own, std::span<VbVariant>(&cell, 1));
        QVERIFY2(putBack.ok(), qPrintable(putBack.ok() ? QString() : putBack.error().description));
        cell = *value;
        QCOMPARE(ErrorNumber(button.TryInvoke(id, other, std::span<VbVariant>(&cell, 1))), vb::kErrNoSuchMember);
        // A property is not a method.
        QCOMPARE(ErrorNumber(button.TryInvoke(id, MemberKind::Method, {})), vb::kErrNoSuchMember);
    }

    void drawbottonMethod()
    {
        const DispatchRef button(button_->Control().Dispatch());
        QCOMPARE(button.TryIdOfName(QStringLiteral("drawbotton")).ValueOr(0), huebtn::kDrawbotton);
        VbVariant args[] = {int32_t(1), int32_t(2)};
        QVERIFY(button.TryInvoke(huebtn::kDrawbotton, MemberKind::Method, args).ok());
        // One argument instead of two: a wrong count is its own error, distinct from the wrong
        // kind of call tested next.
        QCOMPARE(ErrorNumber(button.TryInvoke(huebtn::kDrawbotton, MemberKind::Method, std::span(args, 1))),
                 vb::kErrWrongArgumentCount);
        QCOMPARE(ErrorNumber(button.TryInvoke(huebtn::kDrawbotton, MemberKind::PropGet, {})), vb::kErrNoSuchMember);
        QVERIFY(!button.TryIdOfName(QStringLiteral("Click")).ok()); // events are not members
        QVERIFY(!button.TryIdOfName(QStringLiteral("ToolTipText")).ok());
    }

    // Values of the wrong type are refused before the button sees them.
    void putConversions_data()
    {
        // error 0 means that the put is accepted; after is what the property must read then,
        // whether the put worked or not.
        QTest::addColumn<int>("id");
        QTest::addColumn<VbVariant>("value");
        QTest::addColumn<int>("error");
        QTest::addColumn<VbVariant>("after");
        QTest::newRow("text number") << int(huebtn::kPersent) << VbVariant("70") << 0 << VbVariant(int32_t(70));
        // Halves round to the even neighbour, so 2.5 becomes 2 where ordinary rounding would give
        // 3.
        QTest::newRow("halves to even") << int(huebtn::kPersent) << VbVariant(2.5) << 0 << VbVariant(int32_t(2));
        // The refused put must leave the initial 30 untouched.
        QTest::newRow("not a number") << int(huebtn::kPersent) << VbVariant("abc") << vb::kErrTypeMismatch
                                      << VbVariant(int32_t(30));
        // The &H prefix is understood in text, so the string becomes the number 0xE0E0E0, or
        // 14737632.
        QTest::newRow("hex colour") << int(huebtn::kColorTnormal) << VbVariant("&HE0E0E0") << 0
                                    << VbVariant(int32_t(0xE0E0E0));
        QTest::newRow("number caption") << int(huebtn::kCaption) << VbVariant(int32_t(5)) << 0 << VbVariant("5");
        QTest::newRow("enabled from 0") << int(huebtn::kEnabled) << VbVariant(int32_t(0)) << 0 << VbVariant(false);
    }
    void putConversions()
    {
        QFETCH(int, id);
        QFETCH(VbVariant, value);
        QFETCH(int, error);
        QFETCH(VbVariant, after);
        const DispatchRef button(button_->Control().Dispatch());
        VbVariant cell = value;
        QCOMPARE(ErrorNumber(button.TryInvoke(id, MemberKind::PropPut, std::span<VbVariant>(&cell, 1))), error);
        QVERIFY(button.Get(id) == after);
    }

    // DrawShadowPic takes one argument more than the other two, the shadow colour at the end.
    void drawPicMembers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("arguments");
        QTest::newRow("DrawPic") << QStringLiteral("DrawPic") << int(huebtn::kDrawPic) << 8;
        QTest::newRow("DrawDisabledPic") << QStringLiteral("DrawDisabledPic") << int(huebtn::kDrawDisabledPic) << 8;
        QTest::newRow("DrawShadowPic") << QStringLiteral("DrawShadowPic") << int(huebtn::kDrawShadowPic) << 9;
    }
    void drawPicMembers()
    {
        QFETCH(QString, name);
        QFETCH(int, id);
        QFETCH(int, arguments);
        auto* object = new DrawPic;
        const DispatchRef drawPic(object);
        // Gives up the reference made by new, leaving drawPic as the owner. It must come after
        // drawPic has taken its own reference, or the object would be destroyed first.
        object->Release();
        void* iface = nullptr;
        QCOMPARE(drawPic.get()->QueryInterface(IID__DrawPic, &iface), S_OK);
        static_cast<IUnknown*>(iface)->Release();
        QCOMPARE(drawPic.TryIdOfName(name).ValueOr(0), DISPID(id));
        QCOMPARE(drawPic.TryIdOfName(name.toUpper()).ValueOr(0), DISPID(id));

        QImage target(8, 8, QImage::Format_RGB32);
        target.fill(Qt::white);
        // Releases the device context when a failed check returns early. Declared after target, it
        // is destroyed before the image it draws on.
        struct Dc {
            HDC hdc;
            ~Dc() { ReleasePainterDc(hdc); }
        } dc{CreateImageDc(&target)};
        const HDC hdc = dc.hdc;
        // Top is 1 and left is 2, chosen to differ so that swapped arguments show up in the
        // pixels.
        std::vector<VbVariant> args = {int32_t(hdc), PictureObject(Solid(4, 4, 0x0000FF)).ToVariant(),
                                       int32_t(1), int32_t(2), int32_t(4), int32_t(4), int32_t(4), int32_t(4)};
        if (arguments == 9)
            args.push_back(int32_t(0x00FF00));
        QVERIFY(drawPic.TryInvoke(id, MemberKind::Method, args).ok());
        // Drops the last argument, so 7 are passed where 8 are needed, or 8 where 9 are.
        QCOMPARE(ErrorNumber(drawPic.TryInvoke(id, MemberKind::Method, std::span(args.data(), args.size() - 1))),
                 vb::kErrWrongArgumentCount);
        // No picture: the picture's type cannot be read.
        args[1] = VbVariant::Nothing();
        QCOMPARE(ErrorNumber(drawPic.TryInvoke(id, MemberKind::Method, args)), vb::kErrObjectNotSet);
        // An object that is no picture fails with its own error.
        args[1] = drawPic.ToVariant();
        QCOMPARE(ErrorNumber(drawPic.TryInvoke(id, MemberKind::Method, args)), vb::kErrNoSuchMember);
        // Ends drawing before the pixels are read. The handle is then set to 0 so that the guard
        // does not release the same one again.
        ReleasePainterDc(hdc);
        dc.hdc = 0;
        // Left 2 and top 1: the order is top before left.
        if (id != huebtn::kDrawDisabledPic) {
            // DrawPic keeps the picture's own red, while DrawShadowPic paints the shape in the
            // green passed as the ninth argument.
            const QRgb drawn = id == huebtn::kDrawPic ? Rgb(0x0000FF) : Rgb(0x00FF00);
            // The picture covers x 2 to 5 and y 1 to 4, so (2, 1) is its corner, and the pixels to
            // the left and above stay white. With top and left swapped it would start at (1, 2)
            // and leave (2, 1) white.
            QCOMPARE(target.pixel(2, 1), drawn);
            QCOMPARE(target.pixel(1, 1), qRgb(255, 255, 255));
            QCOMPARE(target.pixel(2, 0), qRgb(255, 255, 255));
        }
    }
};

QTEST_MAIN(HuebtnDispatchTest)
#include "huebtn_dispatch_test.moc"
