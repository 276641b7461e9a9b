// UCqnmenu through the built library: registration, every member by DISPID through Invoke,
// the "New" and loaded values, property-bag round trips, the design-time face and the errors
// of UnloadMenu.
#include "activex/controlcontainer.h"
#include "activex/dispatchref.h"
#include "gdi/picture.h"
#include "menuproxy.h"
#include "reportwindowbag.h"
#include "qnmenuids.h"
#include "registry/registry.h"
#include "regsvr/selfregister.h"
#include "ucqnmenu.h"
#include "win/wndproc.h"

#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

// Lets these types travel through the data columns of the tests, which hold their values as
// QVariant.
Q_DECLARE_METATYPE(VbVariant)
Q_DECLARE_METATYPE(MemberKind)

using namespace qnmenu;

namespace {

const QString kProgIdText = QString::fromUtf16(kProgId);

// Calls IDispatch::Invoke directly, so a test sees the bare HRESULT instead of a converted error.
// The vector is a copy, so reversing it leaves the caller's order alone, but the VARIANTs in it
// still belong to the caller, who clears them.
HRESULT Invoke(IDispatch* object, DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result)
{
    DISPPARAMS params{};
    std::reverse(args.begin(), args.end()); // last argument first
    params.rgvarg = args.empty() ? nullptr : args.data();
    params.cArgs = uint32_t(args.size());
    // A property write has to pass its new value as an argument named DISPID_PROPERTYPUT. The
    // variable is declared outside the if because params keeps its address until the call.
    DISPID named = DISPID_PROPERTYPUT;
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        params.rgdispidNamedArgs = &named;
        params.cNamedArgs = 1;
    }
    EXCEPINFO excep{};
    uint32_t argErr = 0;
    const HRESULT hr = object->Invoke(id, IID_NULL, 0, flags, &params, result, &excep, &argErr);
    // The caller owns the strings of an EXCEPINFO. SysFreeString accepts null, so this also holds
    // when the call succeeded and filled in none.
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrHelpFile);
    return hr;
}

// One readable and writable property: def is the value of a new instance and also the default that
// is left out when saving, other is a different value to write and store.
struct Row {
    const char* name;
    DISPID id;
    VbVariant def;
    VbVariant other;
};

// The order is that of the interface, and memberTable depends on it: row n must match members 2n
// (read) and 2n + 1 (write). A property added here therefore has to be inserted at its place in
// the interface. The value 0x80000005 has its top bit set, so it becomes negative as int32_t and
// shows that such colours pass through unchanged.
const Row kRows[] = {
    {"BitmapWidth", DISPID_BitmapWidth, int16_t(16), int16_t(20)},
    {"ItemHeight", DISPID_ItemHeight, int16_t(24), int16_t(26)},
    {"ColorLeft", DISPID_ColorLeft, int32_t(0xFF8080), int32_t(0xD28E00)},
    {"ColorLeftSel", DISPID_ColorLeftSel, int32_t(0xE0E0E0), int32_t(0xDBDBDB)},
    {"ColorRight", DISPID_ColorRight, int32_t(0xE0E0E0), int32_t(0xF0F0F0)},
    {"ColorRightSel", DISPID_ColorRightSel, int32_t(0x8080FF), int32_t(0xFFE8D0)},
    {"ColorFore", DISPID_ColorFore, int32_t(0), int32_t(0x123456)},
    {"ColorForeSel", DISPID_ColorForeSel, int32_t(0xC00000), int32_t(0x0000FF)},
    {"BorderColor", DISPID_BorderColor, int32_t(0x800000), int32_t(0x804000)},
    {"BorderSytleSel", DISPID_BorderSytleSel, int32_t(1), int32_t(4)},
    {"ColSytleSel", DISPID_ColSytleSel, int32_t(0), int32_t(-1)},
    {"ColorShadow", DISPID_ColorShadow, int32_t(0x808080), int32_t(0x404040)},
    {"Colorjb", DISPID_Colorjb, int32_t(0xFFFFFF), int32_t(0x80000005)},
    {"SetFont", DISPID_SetFont, false, true},
};


} // namespace

// Runs the control inside a ControlContainer on a form. Init gives each test its own registry
// directory, registration and form, so tests do not see each other's keys or controls.
class ControlTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> registry_;
    std::unique_ptr<QWidget> form_;
    ControlContainer* controls_ = nullptr;

    // Creates the control the way a designer adds a new one, so its properties start at their
    // "New" values. Returns null after logging the container's message; callers check this with
    // QVERIFY.
    ControlSite* AddNew(const QString& name = QStringLiteral("UCqnmenu1"))
    {
        QString error;
        ControlSite* site = controls_->AddNew(kProgIdText, name, QRect(0, 0, 915, 315), &error);
        if (!site)
            qWarning("%s", qPrintable(error));
        return site;
    }
    // Creates the control from saved properties. This differs from AddNew even with an empty bag:
    // SelIcon is then Nothing, while a new instance has an empty picture object.
    ControlSite* AddLoaded(const PropertyBag& bag)
    {
        ControlDesign design;
        design.progId = kProgIdText;
        design.name = QStringLiteral("UCqnmenu1");
        design.extent = QRect(0, 0, 915, 315);
        design.bag = bag;
        QString error;
        ControlSite* site = controls_->Add(design, &error);
        if (!site)
            qWarning("%s", qPrintable(error));
        return site;
    }

private slots:
    void init()
    {
        registry_ = std::make_unique<QTemporaryDir>();
        // Has to come before the registration, which would otherwise write its keys outside the
        // temporary directory. The container later finds the class through these keys by its
        // ProgID.
        qputenv("REPCORE_REGISTRY", registry_->path().toUtf8());
        QString error;
        QCOMPARE(RunSelfRegistration(QStringLiteral(QNMENU_PATH), false, &error), S_OK);
        CoInitialize(nullptr);
        form_ = std::make_unique<QWidget>();
        form_->resize(300, 200);
        controls_ = new ControlContainer(form_.get());
    }
    void cleanup()
    {
        // The form goes first, while COM is still initialised. The loop then unwinds whatever
        // initialisation depth is left, so the next init starts again from zero.
        form_.reset();
        while (CoApartmentDepth() > 0)
            CoUninitialize();
        ClearErrorInfo();
    }

    void registration()
    {
        const QString clsid = GuidToString(CLSID_UCqnmenu);
        QCOMPARE(reg::GetString(Hive::ClassesRoot, kProgIdText + QStringLiteral("\\CLSID"), QString()), clsid);
        // kMiscStatus is 0x20591, and the registry holds it as decimal text: 131072 + 1425 =
        // 132497.
        QCOMPARE(reg::GetString(Hive::ClassesRoot, QStringLiteral("CLSID\\%1\\MiscStatus\\1").arg(clsid), QString()),
                 QStringLiteral("132497"));
        QVERIFY(reg::KeyExists(Hive::ClassesRoot, QStringLiteral("CLSID\\%1\\Control").arg(clsid)));
        QVERIFY(reg::KeyExists(Hive::ClassesRoot, QStringLiteral("TypeLib\\%1\\50.0").arg(GuidToString(LIBID_qnmenu))));
        QCOMPARE(reg::GetString(Hive::ClassesRoot, QStringLiteral("Interface\\%1").arg(GuidToString(IID__UCqnmenu)), QString()),
                 QStringLiteral("_UCqnmenu"));
        QVERIFY(reg::KeyExists(Hive::ClassesRoot, QStringLiteral("Interface\\%1").arg(GuidToString(DIID___UCqnmenu))));
        QCOMPARE(RunSelfRegistration(QStringLiteral(QNMENU_PATH), true), S_OK);
        QVERIFY(!reg::KeyExists(Hive::ClassesRoot, QStringLiteral("CLSID\\") + clsid));
        QVERIFY(!reg::KeyExists(Hive::ClassesRoot, kProgIdText));
    }

    // Every property: its DISPID by name, its "New" value by a get, a put that the get returns
    // and that notifies the container under the property's name.
    void properties_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("dispid");
        QTest::addColumn<VbVariant>("def");
        QTest::addColumn<VbVariant>("other");
        for (const Row& row : kRows)
            QTest::newRow(row.name) << QString::fromLatin1(row.name) << int(row.id) << row.def << row.other;
    }
    void properties()
    {
        QFETCH(QString, name);
        QFETCH(int, dispid);
        QFETCH(VbVariant, def);
        QFETCH(VbVariant, other);
        ControlSite* site = AddNew();
        QVERIFY(site);
        const DispatchRef control(site->Control().Dispatch());
        // The upper-case name must find the same id, since dispatch names are looked up without
        // regard to case.
        QCOMPARE(control.TryIdOfName(name.toUpper()).Value(), DISPID(dispid));
        QVERIFY(control.Get(DISPID(dispid)) == def);
        control.Put(DISPID(dispid), other);
        QVERIFY(control.Get(DISPID(dispid)) == other);
        // A list of exactly one name means that creating the control and reading the property
        // notified nothing, and that the write notified once.
        QCOMPARE(site->PropertyChanges(), QStringList{name});
        // Through the raw interface: a get with an argument is refused, a put by reference too.
        VARIANT value;
        VariantInit(&value);
        QCOMPARE(Invoke(control.get(), dispid, DISPATCH_PROPERTYGET, {}, &value), S_OK);
        VariantClear(&value);
        VARIANT arg;
        VariantInit(&arg);
        other.ToVariant(&arg);
        // These properties have a plain write in the member table but no write by reference, so
        // the flags match no member. The argument is still ours afterwards and is cleared below.
        QCOMPARE(Invoke(control.get(), dispid, DISPATCH_PROPERTYPUTREF, {arg}, nullptr), DISP_E_MEMBERNOTFOUND);
        VariantClear(&arg);
    }

    // The member table: interface order (each read before its write), names, kinds and help texts.
    void memberTable()
    {
        const std::vector<MemberInfo>& members = UCqnmenuTable().Members();
        // 14 rows with a read and a write each make 28, the SelIcon pair makes 30, and Convert and
        // UnloadMenu make 32.
        QCOMPARE(members.size(), size_t(32));
        int i = 0;
        for (const Row& row : kRows) {
            QCOMPARE(members[i].dispid, row.id);
            QCOMPARE(members[i].name, QString::fromLatin1(row.name));
            QCOMPARE(members[i].kind, MemberKind::PropGet);
            QCOMPARE(members[i + 1].kind, MemberKind::PropPut);
            QCOMPARE(members[i + 1].help, members[i].help);
            i += 2;
        }
        // After 14 steps of two, i is 28: SelIcon takes 28 and 29, which leaves 30 and 31 for the
        // methods.
        QCOMPARE(members[i].name, QStringLiteral("SelIcon"));
        QCOMPARE(members[i].dispid, DISPID_SelIcon);
        // SelIcon is an object property, so its write is by reference, unlike those in kRows.
        QCOMPARE(members[i + 1].kind, MemberKind::PropPutRef);
        QCOMPARE(members[i].help, QStringLiteral("复选菜单的图标"));
        QCOMPARE(members[30].name, QStringLiteral("Convert"));
        QCOMPARE(members[30].dispid, DISPID_Convert);
        QCOMPARE(members[30].params.size(), 3);
        QVERIFY(members[30].params[0].byRef && members[30].params[1].byRef && members[30].params[2].byRef);
        QCOMPARE(members[31].name, QStringLiteral("UnloadMenu"));
        QCOMPARE(members[31].dispid, DISPID_UnloadMenu);
        QCOMPARE(members[31].params.size(), 0);
        QCOMPARE(members[0].help, QStringLiteral("图标大小"));
        QCOMPARE(members[2].help, QStringLiteral("菜单项高度，大于BitmapWidth"));
        // Fixed positions follow from the row order: 24 is the read of row 12, Colorjb, and 26
        // that of row 13, SetFont.
        QCOMPARE(members[24].help, QStringLiteral("使用渐变色填充时的结束颜色(开始颜色为ColorLeftSel)"));
        QCOMPARE(members[26].help, QStringLiteral("菜单文字是否应用窗体的字体"));
    }

    void selIconSharesThePicture()
    {
        ControlSite* site = AddNew();
        const MenuProxy menu(site->Control().Dispatch());
        const DispatchRef empty = menu.SelIcon();
        QVERIFY(!empty.IsNothing()); // New: an empty picture object
        QCOMPARE(vb::CInt(empty.Get(DISPID_PictureType)), int16_t(0));
        // There is no plain write for SelIcon, so this must fail; SetSelIcon below goes through
        // the write by reference.
        QVERIFY(!DispatchRef(site->Control().Dispatch()).TryInvoke(DISPID_SelIcon, MemberKind::PropPut, {}).ok());
        site->ClearDirty();
        menu.SetSelIcon(DispatchRef());
        // Nothing is a valid value of its own. It comes back as Nothing and is not replaced by an
        // empty picture object.
        QVERIFY(menu.SelIcon().IsNothing());
        QCOMPARE(site->PropertyChanges(), QStringList{QStringLiteral("SelIcon")});
        menu.SetSelIcon(empty);
        QCOMPARE(menu.SelIcon().get(), empty.get()); // the same object, shared
    }

    void loadedValues()
    {
        // The bag overrides some values and leaves others at their defaults: ItemHeight 26 instead
        // of 24 and BorderSytleSel 4 instead of 1, but BitmapWidth still 16.
        ControlSite* site = AddLoaded(ReportWindowBag(QStringLiteral("itemheight")));
        QVERIFY(site);
        const MenuProxy menu(site->Control().Dispatch());
        QCOMPARE(menu.BitmapWidth(), int16_t(16));
        QCOMPARE(menu.ItemHeight(), int16_t(26));
        QCOMPARE(menu.BorderSytleSel(), 4);
        QCOMPARE(menu.ColSytleSel(), 0);
        QCOMPARE(menu.SetFont(), false);
        QCOMPARE(menu.Colorjb(), 0xFFFFFFu);
        QCOMPARE(menu.ColorLeft(), 0xD28E00u);
        QVERIFY(menu.SelIcon().IsNothing()); // loaded without one: no picture
        // Loading and then reading the properties must not mark the control as changed.
        QVERIFY(!site->IsDirty());
    }

    void bagRoundTrips_data()
    {
        QTest::addColumn<PropertyBag>("bag");
        QTest::newRow("report window") << ReportWindowBag(QStringLiteral("itemheight"));
        QTest::newRow("empty") << PropertyBag();
        // Each row stores its other value, which differs from the default, so no entry is dropped
        // and every property makes the trip.
        PropertyBag all;
        for (const Row& row : kRows)
            all.Write(QString::fromLatin1(row.name), row.other, row.def).Check();
        QTest::newRow("every value") << all;
    }
    void bagRoundTrips()
    {
        QFETCH(PropertyBag, bag);
        ControlSite* site = AddLoaded(bag);
        ControlDesign saved;
        QString error;
        QVERIFY(controls_->SaveDesign(site, &saved, &error));
        PropertyBag expected;
        // The expected bag is the input read and written again with the same defaults. A missing
        // ItemHeight reads as 24, equals its default and is not written; 26 is written.
        for (const Row& row : kRows) // the saved names are the property names; defaults are not stored
            expected.Write(QString::fromLatin1(row.name), bag.Read(QString::fromLatin1(row.name), row.def), row.def).Check();
        // The expected bag has no SelIcon entry, so this also checks that a picture that is
        // Nothing saves no entry.
        QCOMPARE(saved.bag, expected);
    }

    void newInstanceSavesOnlyTheEmptyPicture()
    {
        ControlSite* site = AddNew();
        ControlDesign saved;
        QString error;
        QVERIFY(controls_->SaveDesign(site, &saved, &error));
        // The 14 other properties are at their defaults and leave no entry. The empty picture
        // object does leave one, because StoredFormOf returns an empty entry for it rather than
        // nullopt.
        QCOMPARE(saved.bag.Entries().size(), 1);
        QCOMPARE(saved.bag.ReadPicture(QStringLiteral("SelIcon")), std::optional<StoredPicture>(StoredPicture{}));
        // Loaded back: an empty picture again, not Nothing.
        ControlDesign again = saved;
        // The first control is still in the container, so the second gets a name of its own.
        again.name = QStringLiteral("UCqnmenu2");
        ControlSite* loaded = controls_->Add(again, &error);
        QVERIFY(loaded);
        QVERIFY(!MenuProxy(loaded->Control().Dispatch()).SelIcon().IsNothing());
    }

    void pictureFromFileRoundTrips()
    {
        // The image lies in the temporary directory of the registry and disappears with it.
        const QString path = registry_->filePath(QStringLiteral("check.bmp"));
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::green);
        QVERIFY(image.save(path, "BMP"));
        PropertyBag bag;
        bag.WritePicture(QStringLiteral("SelIcon"), StoredPicture{path, {}});
        ControlSite* site = AddLoaded(bag);
        QVERIFY(site);
        const DispatchRef picture = MenuProxy(site->Control().Dispatch()).SelIcon();
        QCOMPARE(vb::CInt(picture.Get(DISPID_PictureType)), int16_t(vb::vbPicTypeBitmap));
        // Width is in HIMETRIC units, not pixels: at 96 dpi, 16 pixels are about 423.
        QCOMPARE(vb::CLng(picture.Get(DISPID_PictureWidth)), vb::PixelsToHimetric(16));
        QCOMPARE(vb::PictureImageOfHandle(vb::CLng(picture.Get(DISPID_PictureHandle))).pixel(3, 3), QColor(Qt::green).rgb());
        ControlDesign saved;
        QString error;
        QVERIFY(controls_->SaveDesign(site, &saved, &error));
        // The path is saved rather than the pixels, because the picture object carries its
        // original entry with it.
        QCOMPARE(saved.bag.ReadPicture(QStringLiteral("SelIcon"))->path, path);
    }

    // UnloadMenu needs an engine, which Convert creates, and it gives that engine up. So it fails
    // before Convert, works once after it and fails again on the next call. 91 is the Visual Basic
    // error for an object variable that is not set.
    void unloadMenuWithoutEngineIsError91()
    {
        ControlSite* site = AddNew();
        const DispatchRef control(site->Control().Dispatch());
        auto first = control.TryInvoke(DISPID_UnloadMenu, MemberKind::Method, {});
        QVERIFY(!first.ok());
        QCOMPARE(first.error().number, 91);
        // The window to convert, no image list, and true.
        VbVariant args[] = {int32_t(HwndOf(form_.get())), int32_t(0), true};
        const auto converted = control.TryInvoke(DISPID_Convert, MemberKind::Method, args);
        QVERIFY(converted.ok());
        QVERIFY(*converted == VbVariant(true)); // a window without a bar converts nothing and succeeds
        const auto unloaded = control.TryInvoke(DISPID_UnloadMenu, MemberKind::Method, {});
        QVERIFY(unloaded.ok());
        // UnloadMenu has no return value, so the result stays Empty.
        QVERIFY(unloaded->IsEmpty());
        const auto second = control.TryInvoke(DISPID_UnloadMenu, MemberKind::Method, {});
        QVERIFY(!second.ok());
        QCOMPARE(second.error().number, 91);
    }

    void designTimeFaceKeepsItsSize()
    {
        // Must be set before the control is added: the face exists only at design time, and
        // runTimeShowsNothing finds no widget without this call.
        controls_->SetUserMode(false);
        form_->show(); // a shown form resizes its controls at once
        ControlSite* site = AddNew();
        QVERIFY(site);
        QWidget* face = site->Control().Widget();
        QVERIFY(face);
        // At 15 twips to the pixel, 915 x 315 twips are 61 x 21 pixels.
        QCOMPARE(face->size(), QSize(61, 21));
        // Both writes succeed, yet the control returns to its design size: resizing is not an
        // error, it just has no lasting effect.
        QVERIFY(site->ExtenderPut(QStringLiteral("Width"), int32_t(3000)).ok());
        QVERIFY(site->ExtenderPut(QStringLiteral("Height"), int32_t(900)).ok());
        QCOMPARE(site->Width(), kDesignWidthTwips);
        QCOMPARE(site->Height(), kDesignHeightTwips);
        const QImage shot = face->grab().toImage();
        QCOMPARE(QColor(shot.pixel(1, 1)).red(), 0xC0); // the shaded bar under its top edge
        // The face is 21 pixels high, so row 20 is its last one.
        QCOMPARE(QColor(shot.pixel(1, 20)).rgb(), QColor(Qt::white).rgb());
    }

    void runTimeShowsNothing()
    {
        ControlSite* site = AddNew();
        QVERIFY(!site->Control().Widget());
    }
};

// The tests build widgets, so they need the application object that this macro creates.
QTEST_MAIN(ControlTest)
#include "control_test.moc"
