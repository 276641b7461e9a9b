// The dispatch ids are the contract between the bar and the windows: every member by name and
// id, its kinds and help string, and the values a new bar answers through Invoke.
#include "titlebarfixture.h"

#include "activex/stdfontobject.h"
#include "controls/titlebar/titlebartable.h"
#include "registry/registry.h"

// Lets QtTest store a VbVariant in a data column and QFETCH it. It must stand at global scope,
// before the first such use.
Q_DECLARE_METATYPE(VbVariant)

namespace {
// Bit flags in the order of the array all in members(): bit k stands for all[k]. A change of order
// here has to be made there too.
enum Kinds { Get = 1, Put = 2, PutRef = 4, Method = 8 };
}

// The names, ids and kinds are written out in full here, not taken from the bar's table, so that a
// change in the table fails a test.
class TitlebarDispatchTest : public QObject {
    Q_OBJECT
private slots:
    // The registry entries read by the first test, and the bars created by the others, depend on
    // this registration.
    void initTestCase()
    {
        QString error;
        QVERIFY2(RegisterTitlebarLibrary(&error), qPrintable(error));
    }

    void theLibraryRegistersItsIdentity()
    {
        CLSID clsid{};
        // The lookup goes through the system's own function, as a container's would. The cast
        // changes just the character type, so the ProgID must be zero-ended 16-bit text, which is
        // what OLECHAR is on Windows.
        QCOMPARE(CLSIDFromProgID(reinterpret_cast<const OLECHAR*>(kTitlebarProgId), &clsid), S_OK);
        QVERIFY(clsid == CLSID_UCtitlebar);
        const QString libid = GuidToString(LIBID_QnTitlebar);
        // Compared with the written-out id: if the constant changed, registration and lookup would
        // still agree with each other, and only this line would notice.
        QCOMPARE(libid, QStringLiteral("{FD0DEECA-1D3C-11D6-920D-0050BA225D92}"));
        // The library is looked up under its id and version, so a change of the version number
        // fails here as well.
        QCOMPARE(reg::GetString(Hive::ClassesRoot, QStringLiteral("TypeLib\\%1\\2.0").arg(libid), QString()),
                 std::optional<QString>(QStringLiteral("工程1")));
        // Both interfaces of the library must point back to its type library id, since that entry
        // is how a client gets from an interface to the type information.
        for (const char* iid : {"{FEBB6409-E7A6-11D7-9212-0050BAA46D60}", "{FEBB640A-E7A6-11D7-9212-0050BAA46D60}"})
            QCOMPARE(reg::GetString(Hive::ClassesRoot, QStringLiteral("Interface\\%1\\TypeLib").arg(QLatin1String(iid)),
                                    QString()),
                     std::optional<QString>(libid));
        QCOMPARE(GuidToString(CLSID_UCtitlebar), QStringLiteral("{FD0DEECC-1D3C-11D6-920D-0050BA225D92}"));
    }

    // A row's kinds are or-ed flags: plain values such as colours, sizes, texts and Booleans take
    // Put, objects such as pictures, the font and the window take PutRef.
    void members_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("dispid");
        QTest::addColumn<int>("kinds");
        QTest::addColumn<QString>("help");
        struct Row { const char* name; int dispid; int kinds; const char* help; };
        // The property ids run down without a gap from 0x68030017 (BackColor) to 0x68030000
        // (bClose). Font stands outside that run with -512, the standard id for a font property.
        // The methods run up from 0x60030032.
        const Row rows[] = {
            {"BackColor", 0x68030017, Get | Put, "返回/设置对象中文本和图形的背景色。"},
            {"ImageTitleN", 0x68030016, Get | PutRef, "标题图标"},
            {"ImageTitleF", 0x68030015, Get | PutRef, "鼠标移动到标题图标上时的图片"},
            {"ImageTitleD", 0x68030014, Get | PutRef, "鼠标按下标题图标时的图片"},
            {"ImageMaxN", 0x68030013, Get | PutRef, "最大化按扭图片"},
            {"ImageMaxF", 0x68030012, Get | PutRef, "鼠标移动到最大化按扭时的图片"},
            {"ImageMaxD", 0x68030011, Get | PutRef, "鼠标按下最大化按扭时的图片"},
            {"ImageRestoreN", 0x68030010, Get | PutRef, "还原按扭图片"},
            {"ImageRestoreF", 0x6803000F, Get | PutRef, "鼠标移动到还原按扭时的图片"},
            {"ImageRestoreD", 0x6803000E, Get | PutRef, "鼠标按下还原按扭时的图片"},
            {"ImageMinN", 0x6803000D, Get | PutRef, "最小化按扭图片"},
            {"ImageMinF", 0x6803000C, Get | PutRef, "鼠标移动到最小化按扭时的图片"},
            {"ImageMinD", 0x6803000B, Get | PutRef, "鼠标按下最小化按扭时的图片"},
            {"ImageCloseN", 0x6803000A, Get | PutRef, "关闭按扭图片"},
            {"ImageCloseF", 0x68030009, Get | PutRef, "鼠标移动到关闭按扭时的图片"},
            {"ImageCloseD", 0x68030008, Get | PutRef, "鼠标按下关闭按扭时的图片"},
            {"Btnsize", 0x68030007, Get | Put, "标题栏图标的大小"},
            {"bMin", 0x68030006, Get | Put, "是否存在最小化按扭"},
            {"bMax", 0x68030005, Get | Put, "是否存在最大化按扭"},
            {"Caption", 0x68030004, Get | Put, "标题栏的文字"},
            {"BGpic", 0x68030003, Get | PutRef, "标题栏的背景图片"},
            {"Font", -512, Get | PutRef, "返回一个 Font 对象。"},
            {"ForeColor", 0x68030002, Get | Put, "返回/设置对象中文本和图形的前景色。"},
            {"frm", 0x68030001, Get | PutRef, ""},
            {"bClose", 0x68030000, Get | Put, "是否存在关闭按扭"},
            {"Convert", 0x60030032, Method, ""},
            {"DrawFrmBorder", 0x60030033, Method, ""},
            {"FreeFrmBorder", 0x60030034, Method, ""},
            {"MaxMin", 0x60030035, Method, ""},
            {"FreeMaxMin", 0x60030036, Method, ""},
            {"DrawBG", 0x60030037, Method, ""},
        };
        // The member names are plain ASCII, but the help strings are Chinese and must be read as
        // UTF-8, or the comparison would fail.
        for (const Row& r : rows)
            QTest::newRow(r.name) << QString::fromLatin1(r.name) << r.dispid << r.kinds << QString::fromUtf8(r.help);
    }
    void members()
    {
        QFETCH(QString, name);
        QFETCH(int, dispid);
        QFETCH(int, kinds);
        QFETCH(QString, help);
        BarOnForm f;
        // Stops the row here if the control was not created, before its dispatch object is used.
        QVERIFY(f.site);
        const DispatchRef& bar = f.bar.Object();

        // By name, without regard to case.
        QCOMPARE(bar.TryIdOfName(name).Value(), DISPID(dispid));
        QCOMPARE(bar.TryIdOfName(name.toUpper()).Value(), DISPID(dispid));

        // The table is asked directly for names, help strings and parameters; the bar itself is
        // asked through Invoke further down.
        const TypeTable& table = TitleBarTable();
        const MemberKind all[] = {MemberKind::PropGet, MemberKind::PropPut, MemberKind::PropPutRef, MemberKind::Method};
        for (int k = 0; k < 4; ++k) {
            const MemberInfo* member = table.Find(dispid, all[k]);
            // Checks presence and absence alike. For Get | PutRef, which is 5, k = 0 and 2 must be
            // found and k = 1 and 3 must not, so a kind added by mistake fails too.
            QCOMPARE(member != nullptr, bool(kinds & (1 << k)));
            if (member) {
                QCOMPARE(member->name, name);
                QCOMPARE(member->help, help);
                // Every method argument is declared by reference.
                if (all[k] == MemberKind::Method)
                    for (const ParamInfo& p : member->params)
                        QVERIFY(p.byRef);
            }
        }
        // Kinds the member lacks are not found through Invoke.
        if (!(kinds & Put)) {
            // A property put carries its new value as its one argument. Members with PutRef and
            // methods come here as well: a plain put must be refused for both.
            VbVariant cell = int32_t(1);
            const auto put = bar.TryInvoke(dispid, MemberKind::PropPut, std::span<VbVariant>(&cell, 1));
            QVERIFY(!put.ok());
        }
        // A new bar must answer a get of each readable member without arguments, also where the
        // value is Nothing.
        if (kinds & Get)
            QVERIFY(bar.TryInvoke(dispid, MemberKind::PropGet, {}).ok());
    }

    // These are the values of a bar on which nothing has been put yet. A form that stores only
    // what differs from them depends on their staying the same.
    void aNewBarAnswersItsNewValues_data()
    {
        QTest::addColumn<int>("dispid");
        QTest::addColumn<VbVariant>("expected");
        QTest::newRow("BackColor") << int(titlebar::kBackColor) << VbVariant(int32_t(0xFF8080));
        QTest::newRow("Btnsize") << int(titlebar::kBtnsize) << VbVariant(int32_t(16));
        QTest::newRow("bMin") << int(titlebar::kBMin) << VbVariant(true);
        QTest::newRow("bMax") << int(titlebar::kBMax) << VbVariant(true);
        QTest::newRow("bClose") << int(titlebar::kBClose) << VbVariant(true);
        QTest::newRow("Caption") << int(titlebar::kCaption) << VbVariant("标题栏");
        // Above 0x7FFFFFFF, so as a Long it is a negative number with the same 32 bits.
        QTest::newRow("ForeColor") << int(titlebar::kForeColor) << VbVariant(int32_t(0x80000012));
        QTest::newRow("ImageTitleN is Nothing") << int(titlebar::kImageTitleN) << VbVariant::Nothing();
        QTest::newRow("BGpic is Nothing") << int(titlebar::kBGpic) << VbVariant::Nothing();
        QTest::newRow("frm is Nothing") << int(titlebar::kFrm) << VbVariant::Nothing();
    }
    void aNewBarAnswersItsNewValues()
    {
        QFETCH(int, dispid);
        QFETCH(VbVariant, expected);
        BarOnForm f;
        const VbVariant value = f.bar.Object().Get(dispid);
        // Nothing is no value to compare with ==, so it gets its own check. A mismatch of other
        // values prints what the bar answered.
        if (expected.IsNothing())
            QVERIFY(value.IsNothing());
        else
            QVERIFY2(value == expected, qPrintable(vb::CStr(value)));
    }

    void theOtherPicturesOfANewBarAreEmptyPictures()
    {
        BarOnForm f;
        // Counts down through neighbouring ids, from 0x68030015 to 0x68030008, which makes 14
        // pictures. ImageTitleN, one above the start, is left out because a new bar answers
        // Nothing for it.
        for (DISPID id = titlebar::kImageTitleF; id >= titlebar::kImageCloseD; --id) {
            const DispatchRef picture = f.bar.Picture(id);
            // Not Nothing, but an object without a picture: its handle is 0 and its type is none.
            // A caller can read its members without testing for Nothing first.
            QVERIFY2(!picture.IsNothing(), qPrintable(QString::number(id, 16)));
            QCOMPARE(vb::CLng(picture.Get(stdpicture::kHandle)), 0);
            QCOMPARE(vb::CInt(picture.Get(stdpicture::kType)), vb::vbPicTypeNone);
        }
    }

    void putsKeepTheCallersObjectsAndNotify()
    {
        BarOnForm f;
        // Drops what was noted while the bar was created, so that the list checked below holds
        // just the puts of this test.
        f.site->ClearDirty();
        const DispatchRef picture = SolidPicture(0xFF00FF00);
        f.bar.SetImageCloseF(picture);
        QCOMPARE(f.bar.Picture(titlebar::kImageCloseF).get(), picture.get()); // shared, not copied
        f.bar.SetCaption(QStringLiteral("影像"));
        f.bar.SetBtnsize(20);
        f.bar.SetBMin(false);
        f.bar.SetBClose(false);
        f.bar.SetBackColor(0x123456);
        f.bar.SetForeColor(0x654321);
        // Kept in a variable so that the object answered by Frm() can be compared with the one
        // put, pointer by pointer.
        const DispatchRef window = f.Window();
        f.bar.SetFrm(window);
        QCOMPARE(f.bar.Frm().get(), window.get());
        // One notice per put, in the order of the calls and under the property's own name. A
        // container learns from these that there is something to save.
        QCOMPARE(f.site->PropertyChanges(), (QStringList{"ImageCloseF", "Caption", "Btnsize", "bMin", "bClose",
                                                          "BackColor", "ForeColor", "frm"}));
        QCOMPARE(f.bar.Caption(), QStringLiteral("影像"));
        QCOMPARE(f.bar.Btnsize(), 20);
        QCOMPARE(f.bar.BackColor(), 0x123456u);
        QCOMPARE(f.bar.ForeColor(), 0x654321u);
        QVERIFY(!f.bar.BMin());
        QVERIFY(!f.bar.BClose());
    }

    // One font serves both sides: the put changes the font the widget draws with, and the get
    // answers the same name and size.
    void theFontIsTheSurfaceFont()
    {
        BarOnForm f;
        vb::StdFont font;
        font.SetName(QStringLiteral("宋体"));
        font.SetSize(10.5);
        // Font is an object property, so the values are wrapped in a font object for the put and
        // unpacked again by FontOf.
        f.bar.SetFont(stdole::MakeFontObject(font));
        const vb::StdFont back = stdole::FontOf(f.bar.Font());
        QCOMPARE(back.Name(), QStringLiteral("宋体"));
        QCOMPARE(back.Size(), 10.5);
        QCOMPARE(f.Widget()->font().pointSizeF(), 10.5);
    }

    // False is the normal answer of these methods and no sign of failure. A failure comes back as
    // an error of the call, as the last check shows.
    void methodsAnswerFalseAndTakeValuesOrReferences()
    {
        BarOnForm f;
        const DispatchRef window = f.Window();
        // Colours by reference, the window by value.
        VbVariant args[] = {window.ToVariant(), int32_t(0xB08000), int32_t(0xFFFFFF)};
        // Hands over the array's own cells, the way a caller passes variables. The next call gives
        // its window as a temporary value, and the bar must take both although its parameters are
        // declared by reference.
        QVERIFY(f.bar.Object().CallByRef(titlebar::kDrawFrmBorder, args) == VbVariant(false));
        QVERIFY(f.bar.Object().Call(titlebar::kFreeFrmBorder, {window.ToVariant()}) == VbVariant(false));
        QVERIFY(f.bar.Object().Call(titlebar::kFreeMaxMin) == VbVariant(false));
        // A window argument that is no object.
        const auto wrong = f.bar.Object().TryInvoke(titlebar::kConvert, MemberKind::Method,
                                                    std::span<VbVariant>(args + 1, 1));
        QVERIFY(!wrong.ok());
    }
};

// Bars are widgets, even where just their dispatch side is tested, so this needs the full
// QApplication that QTEST_MAIN creates.
QTEST_MAIN(TitlebarDispatchTest)
#include "titlebar_dispatch_test.moc"
