// The bar's properties in its container's property bag: Save and Load round trips, the Load
// defaults of an empty bag and the New defaults of a placed bar.
#include "titlebarfixture.h"

#include "activex/stdfontobject.h"

namespace {

// A bar loaded from a bag on a new form.
struct LoadedBar {
    // Loads through Add with a ready-made bag, where BarOnForm uses AddNew. A failed Add leaves
    // site null and bar empty and only logs the error, so a test that could fail here checks site
    // before it reads the bar.
    explicit LoadedBar(const PropertyBag& bag)
        : controls(&form)
    {
        // The rectangle is in twips: at 15 to the pixel, 9000 x 330 is 600 x 22 pixels, the size
        // BarOnForm gives its bar.
        ControlDesign design{QString::fromUtf16(kTitlebarProgId), QStringLiteral("UCtitlebar1"), QRect(0, 0, 9000, 330), bag};
        QString error;
        site = controls.Add(design, &error);
        if (site)
            bar = TitleBarProxy::FromSite(site);
        else
            qWarning("%s", qPrintable(error));
    }
    // Saves into a fresh ControlDesign and hands back the bag alone, so comparisons leave out the
    // name, the ProgID and the rectangle.
    PropertyBag Saved() const
    {
        ControlDesign design;
        QString error;
        controls.SaveDesign(site, &design, &error);
        return design.bag;
    }
    // Declared before controls, which is built with the form's address: the form is constructed
    // first and destroyed last.
    TestForm form;
    ControlContainer controls;
    ControlSite* site = nullptr;
    TitleBarProxy bar;
};

// Keeps the order of the bag's entries, so comparing the result with a list checks the order of
// the stored names as well as their presence.
QStringList Names(const PropertyBag& bag)
{
    QStringList names;
    for (const auto& entry : bag.Entries())
        names << entry.name;
    return names;
}

} // namespace

// Each test builds its own form and container, so no property value carries over between tests;
// what they share is the registration made in initTestCase.
class TitlebarPersistenceTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before the other slots and skips them if it fails. The bar is created by
    // ProgID, so the library has to be registered first.
    void initTestCase()
    {
        QString error;
        QVERIFY2(RegisterTitlebarLibrary(&error), qPrintable(error));
    }

    void anEmptyBagLoadsTheLoadDefaults()
    {
        LoadedBar f{PropertyBag()};
        QVERIFY(f.site);
        QCOMPARE(f.bar.BackColor(), 0xFF8080u);
        QCOMPARE(f.bar.Btnsize(), 16);
        QVERIFY(f.bar.BMin() && f.bar.BMax() && f.bar.BClose());
        QCOMPARE(f.bar.Caption(), QStringLiteral("标题栏"));
        QCOMPARE(f.bar.ForeColor(), 0x80000012u);
        QVERIFY(f.bar.Frm().IsNothing());
        QVERIFY(f.bar.BGpic().IsNothing());
        // Loaded pictures default to none (a new bar has empty pictures instead).
        for (DISPID id = titlebar::kImageTitleN; id >= titlebar::kImageCloseD; --id)
            QVERIFY(f.bar.Picture(id).IsNothing());
        // The font is the container's ambient font.
        QCOMPARE(stdole::FontOf(f.bar.Font()).Name(), f.form.font().family());
        // Nothing differs from a default: nothing is stored.
        QVERIFY(f.Saved().IsEmpty());
    }

    void aNewBarStoresOnlyItsEmptyPictures()
    {
        BarOnForm f;
        ControlDesign design;
        QString error;
        QVERIFY(f.controls.SaveDesign(f.site, &design, &error));
        // Fourteen names, in descending order of dispatch id. ImageTitleN, the fifteenth picture,
        // is missing on purpose: a new bar has none there, so it is not stored.
        QStringList expected;
        for (const char* n : {"ImageTitleF", "ImageTitleD", "ImageMaxN", "ImageMaxF", "ImageMaxD", "ImageRestoreN",
                              "ImageRestoreF", "ImageRestoreD", "ImageMinN", "ImageMinF", "ImageMinD", "ImageCloseN",
                              "ImageCloseF", "ImageCloseD"})
            expected << QString::fromLatin1(n);
        QCOMPARE(Names(design.bag), expected);
        // std::get also checks the kind of value: an entry holding anything but a StoredPicture
        // throws.
        for (const auto& entry : design.bag.Entries())
            QVERIFY(std::get<StoredPicture>(entry.value).IsEmpty());
        // Loaded again, they come back as empty pictures, not as none.
        LoadedBar again(design.bag);
        // ImageTitleN had no entry and takes the load default, Nothing. ImageCloseD had an empty
        // entry and comes back as a picture object whose handle is 0.
        QVERIFY(again.bar.ImageTitleN().IsNothing());
        QVERIFY(!again.bar.ImageCloseD().IsNothing());
        QCOMPARE(vb::CLng(again.bar.ImageCloseD().Get(stdpicture::kHandle)), 0);
    }

    void changedValuesRoundTrip()
    {
        // Has to live to the end of the test: the bag holds only the path of close.bmp, and the
        // second load reads the file again.
        QTemporaryDir dir;
        const QString iconPath = dir.filePath(QStringLiteral("close.bmp"));
        SolidImage(0xFF336699, 15, 15).save(iconPath, "BMP");
        // Declared outside the block so that the first bar and its form are gone before the load;
        // the values checked later can then come only from the bag.
        PropertyBag saved;
        {
            BarOnForm f;
            f.bar.SetBackColor(0xE0E0E0);
            f.bar.SetImageCloseN(LoadPictureObject(iconPath)); // from a file: stored by its path
            // Width and height differ so that the size check after the load would notice them
            // swapped.
            f.bar.SetImageMinN(SolidPicture(0xFF00FF00, 4, 3)); // made in memory: stored as bytes
            f.bar.SetImageTitleF(DispatchRef());                // none: not stored
            f.bar.SetBtnsize(15);
            f.bar.SetBMax(false);
            f.bar.SetBClose(false);
            f.bar.SetCaption(QStringLiteral("影像图文报告系统"));
            f.bar.SetForeColor(0x0000FF);
            vb::StdFont font;
            font.SetName(QStringLiteral("宋体"));
            font.SetSize(10.5);
            f.bar.SetFont(stdole::MakeFontObject(font));
            f.bar.SetFrm(f.Window()); // never stored
            ControlDesign design;
            QString error;
            QVERIFY(f.controls.SaveDesign(f.site, &design, &error));
            saved = design.bag;
        }
        QVERIFY(!saved.Contains(QStringLiteral("frm")));
        QVERIFY(!saved.Contains(QStringLiteral("ImageTitleF")));
        QVERIFY(!saved.Contains(QStringLiteral("bMin"))); // True is the default
        QVERIFY(saved.Contains(QStringLiteral("BMAX")));   // names without regard to case
        QCOMPARE(saved.ReadPicture(QStringLiteral("ImageCloseN"))->path, iconPath);

        LoadedBar f(saved);
        QCOMPARE(f.bar.BackColor(), 0xE0E0E0u);
        QCOMPARE(f.bar.Btnsize(), 15);
        QVERIFY(!f.bar.BMax());
        QVERIFY(!f.bar.BClose());
        QVERIFY(f.bar.BMin());
        QCOMPARE(f.bar.Caption(), QStringLiteral("影像图文报告系统"));
        QCOMPARE(f.bar.ForeColor(), 0x0000FFu);
        QCOMPARE(stdole::FontOf(f.bar.Font()).Name(), QStringLiteral("宋体"));
        QCOMPARE(stdole::FontOf(f.bar.Font()).Size(), 10.5);
        QVERIFY(f.bar.Frm().IsNothing());
        // The OR sets the alpha byte on the pixel read, so only the colour is compared.
        QCOMPARE(PictureOf(f.bar.ImageCloseN()).Image().pixel(3, 3) | 0xFF000000, 0xFF336699u);
        const QImage min = PictureOf(f.bar.ImageMinN()).Image();
        QCOMPARE(min.size(), QSize(4, 3));
        QCOMPARE(min.pixel(1, 1) | 0xFF000000, 0xFF00FF00u);
        // The buttons follow their stored switches; the loaded pictures show at once.
        QWidget* widget = f.site->Control().Widget();
        // isHidden() rather than !isVisible(): a child of a window that is not shown is never
        // visible, so the latter would pass even with the switch on.
        QVERIFY(widget->findChild<QWidget*>(QStringLiteral("Image3"))->isHidden());
        QVERIFY(widget->findChild<QWidget*>(QStringLiteral("Image4"))->isHidden());
        // Image2 is the minimise button. Its 4 x 3 picture is stretched over the whole element, so
        // the centre pixel is the picture's green.
        QCOMPARE(CentreOf(widget->findChild<QWidget*>(QStringLiteral("Image2"))), 0xFF00FF00u);
        // Saved again, the same bag.
        QVERIFY(f.Saved() == saved);
    }

    void storedValuesAreReadWithoutRegardToCase()
    {
        PropertyBag bag;
        // Each value differs from the load default, so reading it back proves the name matched:
        // had "btnsize" been missed, Btnsize would give 16 and not 20.
        QVERIFY(bag.Write(QStringLiteral("bmax"), false, true).ok());
        QVERIFY(bag.Write(QStringLiteral("CAPTION"), "用户登录", "标题栏").ok());
        QVERIFY(bag.Write(QStringLiteral("btnsize"), int32_t(20), int32_t(16)).ok());
        LoadedBar f(bag);
        QVERIFY(!f.bar.BMax());
        QCOMPARE(f.bar.Caption(), QStringLiteral("用户登录"));
        QCOMPARE(f.bar.Btnsize(), 20);
    }

    // A picture path that cannot be read makes Add return null with an error text, instead of
    // giving a bar without that picture. Add is called directly because LoadedBar does not pass
    // the error on.
    void aMissingPictureFileFailsTheLoad()
    {
        PropertyBag bag;
        bag.WritePicture(QStringLiteral("ImageCloseN"), StoredPicture{QStringLiteral("/nonexistent/close.bmp"), {}});
        TestForm form;
        ControlContainer controls(&form);
        QString error;
        ControlDesign design{QString::fromUtf16(kTitlebarProgId), QStringLiteral("UCtitlebar1"), QRect(0, 0, 9000, 330), bag};
        QVERIFY(!controls.Add(design, &error));
        QVERIFY(!error.isEmpty());
    }
};

// QTEST_MAIN supplies a main with the application object that widgets need. The .moc include below
// is required because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TitlebarPersistenceTest)
#include "titlebar_persistence_test.moc"
