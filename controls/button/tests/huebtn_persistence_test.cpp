// The button's stored properties: the New values, the stored defaults, round trips through the
// property store and the form design file, pictures by file, by bytes and empty, and the errors
// of a load that reach the container.
#include "huebtntestsupport.h"

#include "activex/stdfontobject.h"

#include "activex/formdesign.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

using namespace huebtntest;

// Makes VbVariant usable as a QTest column type, so the data tables can hand values of differing
// types to one test body through QFETCH.
Q_DECLARE_METATYPE(VbVariant)

namespace {

// Every property that holds a plain value, with its New value and a value other than it.
struct Plain {
    // Serves as the row label and, in roundTrip, as the exact stored name. Its letter case
    // therefore has to match what the button writes, as with BorderColor, whose id constant is
    // spelled kBordercolor.
    const char* name;
    DISPID id;
    // Expected both from a newly placed button and from one loaded out of an empty bag. roundTrip
    // also puts it back to see the entry disappear.
    VbVariant fresh;
    // Must differ from fresh: a value equal to the default is not stored, and roundTrip would then
    // fail at its Contains check.
    VbVariant other;
};

// Feeds the rows of newAndStoredDefaults and of roundTrip, so a property added here is covered by
// both.
const QList<Plain>& PlainProperties()
{
    // One static list returned by reference: roundTrip takes begin() and end() from separate
    // calls, and the iterators are comparable only because both calls give the same list.
    static const QList<Plain> list = {
        {"Persent", huebtn::kPersent, int32_t(30), int32_t(70)},
        {"Style", huebtn::kStyle, int32_t(0), int32_t(1)},
        {"ImageSize", huebtn::kImageSize, int32_t(0), int32_t(32)},
        {"ColorPnormal", huebtn::kColorPnormal, int32_t(0xC0C0C0), int32_t(0xE0E0E0)},
        {"ColorPmove", huebtn::kColorPmove, int32_t(0xC0C0C0), int32_t(0xEEEEEE)},
        {"ColorPdown", huebtn::kColorPdown, int32_t(0xC0C0C0), int32_t(0xDFDFDF)},
        {"ColorTnormal", huebtn::kColorTnormal, int32_t(0xC0C0C0), int32_t(0xE0E0E1)},
        {"ColorTmove", huebtn::kColorTmove, int32_t(0xC0C0C0), int32_t(0xEEEEEF)},
        {"ColorTdown", huebtn::kColorTdown, int32_t(0xC0C0C0), int32_t(0xDFDFD0)},
        {"BorderColor", huebtn::kBordercolor, int32_t(0), int32_t(0x808000)},
        {"ShadowColor", huebtn::kShadowColor, int32_t(0), int32_t(0x808080)},
        {"ColorFnormal", huebtn::kColorFnormal, int32_t(0), int32_t(0x000080)},
        {"ColorFmove", huebtn::kColorFmove, int32_t(0), int32_t(0x000081)},
        {"ColorFdown", huebtn::kColorFdown, int32_t(0), int32_t(0x000082)},
        {"Caption", huebtn::kCaption, QString(), "保存(F5)"},
        {"BorderStyleOut", huebtn::kBorderStyleOut, int32_t(0), int32_t(1)},
        {"BorderStyleMove", huebtn::kBorderStyleMove, int32_t(2), int32_t(4)},
        {"BorderStyleDown", huebtn::kBorderStyleDown, int32_t(3), int32_t(5)},
        {"Enabled", huebtn::kEnabled, true, false},
        {"Keys", huebtn::kKeys, QString(), "^F5"},
        {"TipText", huebtn::kTipText, "0", "保存数据"},
    };
    return list;
}

// Reaches properties by DISPID instead of by a named accessor, which lets one test body run over
// the whole property table.
DispatchRef Button(const ControlSite* site)
{
    return DispatchRef(site->Control().Dispatch());
}

QByteArray IconBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix from which QImage could derive it.
    image.save(&buffer, "ICO");
    return bytes;
}

} // namespace

class HuebtnPersistenceTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> fixture_;
    // Runs on through all rows, since the test object outlives each fixture: a row that places two
    // buttons uses btn1 and btn2, and the next row starts at btn3.
    int made_ = 0;

    QString NextName() { return QStringLiteral("btn%1").arg(++made_); }
    // Saves the control as the container would and hands back its stored properties. A failed save
    // only logs a warning and returns the bag as it stands, so the caller's own checks have to
    // reveal it.
    PropertyBag Saved(const ControlSite* site)
    {
        ControlDesign design;
        QString error;
        if (!fixture_->controls->SaveDesign(site, &design, &error))
            qWarning("%s", qPrintable(error));
        return design.bag;
    }

private slots:
    // QTest calls this before every data row, so each row starts with its own registry, form and
    // container and sees no control of an earlier row.
    void init()
    {
        fixture_ = std::make_unique<Fixture>();
        QVERIFY(fixture_->registered);
    }
    void cleanup() { fixture_.reset(); }

    void newAndStoredDefaults_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<VbVariant>("value");
        // The cast gives the value the column's exact type; QTest checks each streamed value
        // against the type declared for its column.
        for (const Plain& p : PlainProperties())
            QTest::newRow(p.name) << int(p.id) << p.fresh;
    }
    // Compares the two ways a button comes into being: AddNew gives the New values, Add with no
    // bag gives the load defaults. They have to agree, because a value equal to its default is
    // left out when saving and comes back only through the load default.
    void newAndStoredDefaults()
    {
        QFETCH(int, id);
        QFETCH(VbVariant, value);
        ControlSite* placed = fixture_->AddNew(NextName());
        ControlSite* loaded = fixture_->Add(NextName());
        QVERIFY(placed && loaded);
        QVERIFY(Button(placed).Get(id) == value);
        QVERIFY(Button(loaded).Get(id) == value);
    }

    // New: an empty picture and the ambient font; loaded from nothing: no picture.
    void newPictureAndFont()
    {
        ControlSite* placed = fixture_->AddNew(NextName());
        ControlSite* loaded = fixture_->Add(NextName());
        QVERIFY(placed && loaded);
        const DispatchRef image = Proxy(placed).Image();
        // An empty picture is still an object, of type none; that differs from holding no object
        // at all, which is what the loaded button reports below.
        QVERIFY(!image.IsNothing());
        QCOMPARE(stdole::PictureType(image), vb::vbPicTypeNone);
        QVERIFY(Proxy(loaded).Image().IsNothing());
        // Neither button was given a font, so both must take the ambient one that the fixture set
        // on the container.
        for (const ControlSite* site : {placed, loaded}) {
            const vb::StdFont font = stdole::ReadFontObject(Proxy(site).Font());
            QCOMPARE(font.Name(), QStringLiteral("宋体"));
            QCOMPARE(font.Size(), 9.0);
        }
        // What a new button stores: only its empty picture (every other value is its default).
        const PropertyBag bag = Saved(placed);
        QCOMPARE(bag.Entries().size(), 1);
        // The optional tells a stored empty picture from a missing entry: the first compares equal
        // to StoredPicture{}, the second would be nullopt.
        QCOMPARE(bag.ReadPicture(QStringLiteral("image")), std::optional<StoredPicture>(StoredPicture{}));
        QVERIFY(Saved(loaded).IsEmpty());
    }

    void roundTrip_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<VbVariant>("value");
        for (const Plain& p : PlainProperties())
            QTest::newRow(p.name) << int(p.id) << QString::fromLatin1(p.name) << p.other;
    }
    // Follows one changed property through its whole life: put, saved, written to form text,
    // parsed, loaded into a second button, saved again and finally reset. For Persent that is 30
    // to 70, 70 again in the copy, then back to 30 with no entry left.
    void roundTrip()
    {
        QFETCH(int, id);
        QFETCH(QString, storedName);
        QFETCH(VbVariant, value);
        ControlSite* site = fixture_->AddNew(NextName());
        QVERIFY(site);
        Button(site).Put(id, value);
        const PropertyBag bag = Saved(site);
        QVERIFY(bag.Contains(storedName));
        QCOMPARE(bag.Entries().size(), 2); // the value and the empty picture
        // Compares with ==, which minds the letter case, so this finds a misspelled name that a
        // lookup ignoring case would let pass.
        const auto entry = std::find_if(bag.Entries().begin(), bag.Entries().end(),
                                        [&](const PropertyBag::Entry& e) { return e.name == storedName; });
        QVERIFY(entry != bag.Entries().end()); // spelled as the stored name
        QVERIFY(bag.Read(storedName, VbVariant()) == value);

        // Through the form design file and back into a button.
        FormDesign design{{ControlDesign{ProgId(), QStringLiteral("copy"), QRect(0, 0, 900, 735), bag}}};
        FormDesign parsed;
        QString error;
        QVERIFY2(ParseFormDesign(SerializeFormDesign(design), &parsed, &error), qPrintable(error));
        // Uses Add, not AddNew, so that everything the copy holds comes from the parsed bag or
        // from the load defaults.
        ControlSite* copy = fixture_->Add(NextName(), parsed.controls.front().bag);
        QVERIFY(copy);
        QVERIFY(Button(copy).Get(id) == value);
        // Whole bags are compared, so the empty picture has to survive the trip along with the
        // value.
        QCOMPARE(Saved(copy), bag);

        // Put back to the default: no longer stored.
        const auto plain = std::find_if(PlainProperties().begin(), PlainProperties().end(),
                                        [&](const Plain& p) { return p.id == id; });
        Button(copy).Put(id, plain->fresh);
        QVERIFY(!Saved(copy).Contains(storedName));
    }

    // The forms hold the stored names in lower case.
    void lowerCaseNames()
    {
        PropertyBag bag;
        bag.SetEntry(QStringLiteral("persent"), VbVariant(int32_t(70)));
        bag.SetEntry(QStringLiteral("colorpnormal"), VbVariant(int32_t(0xE0E0E0)));
        bag.SetEntry(QStringLiteral("bordercolor"), VbVariant(int32_t(0x808000)));
        bag.SetEntry(QStringLiteral("borderstylemove"), VbVariant(int16_t(4))); // an Integer reads as well
        bag.SetEntry(QStringLiteral("tiptext"), VbVariant("退出"));
        bag.SetEntry(QStringLiteral("keys"), VbVariant("F5"));
        bag.SetEntry(QStringLiteral("enabled"), VbVariant(false));
        ControlSite* site = fixture_->Add(NextName(), bag);
        QVERIFY(site);
        const HueButtonProxy b = Proxy(site);
        QCOMPARE(b.Persent(), 70);
        QCOMPARE(b.ColorPnormal(), 0xE0E0E0);
        QCOMPARE(b.Bordercolor(), 0x808000);
        QCOMPARE(b.BorderStyleMove(), 4);
        QCOMPARE(b.TipText(), QStringLiteral("退出"));
        QCOMPARE(b.Keys(), QStringLiteral("F5"));
        QCOMPARE(site->AccessKeys(), QStringLiteral("F5")); // handed to the container
        QVERIFY(!b.Enabled());
        // The loaded value has to reach the Qt widget too, not just the property.
        QVERIFY(!WidgetOf(site)->isEnabled());
        // Loading goes through the same properties as a later change, yet must not leave the
        // control marked as modified.
        QVERIFY(!site->IsDirty());
    }

    void storedFont()
    {
        PropertyBag bag;
        // Bold and underline are on and italic is off, so the checks below notice a style flag
        // that is lost or read from its neighbour.
        const StoredFont font{QStringLiteral("黑体"), 10.5, true, false, true, false, 134};
        bag.WriteFont(QStringLiteral("font"), font, StoredFont{});
        ControlSite* site = fixture_->Add(NextName(), bag);
        QVERIFY(site);
        const vb::StdFont read = stdole::ReadFontObject(Proxy(site).Font());
        QCOMPARE(read.Name(), QStringLiteral("黑体"));
        QCOMPARE(read.Size(), 10.5);
        QVERIFY(read.Bold() && read.Underline() && !read.Italic());
        QCOMPARE(WidgetOf(site)->font().bold(), true);
        // Read with an empty font as the default, so a font that was not saved cannot pass as the
        // expected one.
        QCOMPARE(Saved(site).ReadFont(QStringLiteral("Font"), StoredFont{}), font);
    }

    // Each source has its own width, 20, 15, 16 or 0 pixels, so a picture taken from the wrong
    // source shows up in the width check.
    void pictures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("width"); // pixels
        QTest::newRow("absolute file") << QStringLiteral("file") << int(vb::vbPicTypeBitmap) << 20;
        QTest::newRow("component folder, any case") << QStringLiteral("relative") << int(vb::vbPicTypeBitmap) << 15;
        QTest::newRow("icon bytes") << QStringLiteral("data") << int(vb::vbPicTypeIcon) << 16;
        QTest::newRow("empty picture") << QStringLiteral("empty") << int(vb::vbPicTypeNone) << 0;
    }
    void pictures()
    {
        QFETCH(QString, kind);
        QFETCH(int, type);
        QFETCH(int, width);
        // Declared at the top so that the folder outlives the load and the first save; it is
        // deleted with its file when the test returns.
        QTemporaryDir folder;
        // Stays untouched for the "empty" row: no path and no bytes is the stored form of an empty
        // picture.
        StoredPicture stored;
        if (kind == QLatin1String("file")) {
            stored.path = folder.filePath(QStringLiteral("save.bmp"));
            QVERIFY(Solid(20, 12, 0x0000FF).save(stored.path, "BMP"));
        } else if (kind == QLatin1String("relative")) {
            stored.path = QStringLiteral("SKIN\\Close.BMP"); // made by the build in the component folder
        } else if (kind == QLatin1String("data")) {
            stored.data = IconBytes(Solid(16, 16, 0x00FF00));
        }
        PropertyBag bag;
        bag.WritePicture(QStringLiteral("Image"), stored);
        // 32 differs from the default 0 and from every picture width in the table, so a size taken
        // over from the picture would be noticed.
        bag.Write(QStringLiteral("ImageSize"), int32_t(32), int32_t(0)).Check();
        ControlSite* site = fixture_->Add(NextName(), bag);
        QVERIFY(site);
        const DispatchRef image = Proxy(site).Image();
        QCOMPARE(stdole::PictureType(image), type);
        // Picture objects give their width in HIMETRIC, 2540 to the inch: at 96 dpi, 20 pixels are
        // about 529 units, which must convert back to 20.
        QCOMPARE(vb::HimetricToPixels(vb::CLng(image.Get(stdole::kPictureWidth))), width);
        QCOMPARE(Proxy(site).ImageSize(), 32); // loading sets no ImageSize of its own
        // The source is kept as it was given: a picture loaded by path is saved as that same path,
        // not as the bytes of the file.
        QCOMPARE(Saved(site).ReadPicture(QStringLiteral("Image")), std::optional<StoredPicture>(stored));

        // A picture assigned at run time is stored as its bytes and loads back alike.
        Proxy(site).SetImage(PictureObject(Solid(10, 10, 0x00FFFF), vb::vbPicTypeBitmap));
        const std::optional<StoredPicture> bytes = Saved(site).ReadPicture(QStringLiteral("Image"));
        QVERIFY(bytes && bytes->path.isEmpty() && !bytes->data.isEmpty());
        PropertyBag again;
        again.WritePicture(QStringLiteral("Image"), bytes);
        ControlSite* copy = fixture_->Add(NextName(), again);
        QVERIFY(copy);
        QCOMPARE(stdole::PictureType(Proxy(copy).Image()), vb::vbPicTypeBitmap);
        const QImage pixels = vb::PictureImageOfHandle(stdole::PictureHandle(Proxy(copy).Image()));
        QCOMPARE(pixels.size(), QSize(10, 10));
        // A COLORREF keeps red in its lowest byte, so 0x00FFFF is yellow; Rgb turns it into the
        // opaque QRgb 0xFFFFFF00 that pixel() returns.
        QCOMPARE(pixels.pixel(5, 5), Rgb(0x00FFFF));
    }

    // Errors of a load are not caught by the button: the container refuses the control.
    void loadErrors_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<VbVariant>("value");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<int>("error");
        QTest::newRow("not a number") << QStringLiteral("Persent") << VbVariant("abc") << QString() << vb::kErrTypeMismatch;
        // 1e12 is a valid number but lies beyond the 32-bit limit of 2147483647, hence overflow
        // and not a type mismatch.
        QTest::newRow("too large") << QStringLiteral("Style") << VbVariant(1e12) << QString() << vb::kErrOverflow;
        QTest::newRow("not a Boolean") << QStringLiteral("Enabled") << VbVariant("maybe") << QString()
                                       << vb::kErrTypeMismatch;
        QTest::newRow("missing picture file") << QString() << VbVariant() << QStringLiteral("/nonexistent/x.bmp")
                                              << vb::kErrFileNotFound;
    }
    void loadErrors()
    {
        QFETCH(QString, name);
        QFETCH(VbVariant, value);
        QFETCH(QString, picture);
        QFETCH(int, error);
        PropertyBag bag;
        // Empty strings act as switches: a row fills either name or picture, and only that one
        // entry goes into the bag, so the error can have no other cause.
        if (!name.isEmpty())
            bag.SetEntry(name, value);
        if (!picture.isEmpty())
            bag.WritePicture(QStringLiteral("Image"), StoredPicture{picture, {}});
        QString why;
        QVERIFY(!fixture_->controls->Add(ControlDesign{ProgId(), NextName(), QRect(0, 0, 900, 735), bag}, &why));
        // A null result alone would also fit an unrelated failure, so the message must carry the
        // expected number; a type mismatch, for instance, has to read "error 13".
        QVERIFY2(why.contains(QStringLiteral("error %1").arg(error)), qPrintable(why));
    }
};

// Supplies a main with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(HuebtnPersistenceTest)
#include "huebtn_persistence_test.moc"
