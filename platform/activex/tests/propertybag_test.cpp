/*
 * Checks that a property bag stores only what differs from its defaults, and that form designs
 * made of such bags survive the trip to text and back. Bags are filled through the Write calls,
 * serialized, parsed again and compared, and hand-written text goes straight to the parser.
 * Malformed text must be refused with the number of the offending line. The tests share no state
 * beyond two helper functions that build a fresh font and a fresh design on each call.
 */
#include "activex/formdesign.h"
#include "activex/propertybag.h"

#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(VbVariant)

namespace {

// The reference font of these tests, used both as a value and as a default. The style flags keep
// the defaults of StoredFont.
StoredFont Song()
{
    StoredFont font;
    font.name = QStringLiteral("宋体");
    font.size = 10.5;
    font.charset = 134;
    return font;
}

// Every kind of entry, with texts that need escaping.
FormDesign SampleDesign()
{
    // Each Write passes a default that differs from the value; an equal one would store nothing
    // and the entry would silently drop out of the round trip.
    ControlDesign bar;
    bar.progId = QStringLiteral("工程1.UCtitlebar");
    bar.name = QStringLiteral("UCtitlebar1");
    bar.extent = QRect(0, 0, 4665, 330);
    bar.bag.WriteFont(QStringLiteral("Font"), Song(), StoredFont{});
    bar.bag.Write(QStringLiteral("bMax"), false, true).Check();
    // Holds the characters that could break a quoted one-line entry: quotes, a backslash, a line
    // feed, a tab and a carriage return.
    bar.bag.Write(QStringLiteral("Caption"), QStringLiteral("报告 \"一\" \\ 二\n\t三\r"), "标题栏").Check();
    // With the top bit set, 0x80000012 is -2147483630 as a signed Long, so the text form has to
    // carry the sign.
    bar.bag.Write(QStringLiteral("BackColor"), int32_t(0x80000012), int32_t(0xFF8080)).Check();
    bar.bag.Write(QStringLiteral("Btnsize"), int16_t(-7), int16_t(16)).Check();
    // 0.1 has no exact binary form. The comparison after parsing is exact, so the text needs
    // enough digits to restore the same Double; 1.1f below asks the same of a Single.
    bar.bag.Write(QStringLiteral("Ratio"), 0.1, 0.0).Check();
    bar.bag.Write(QStringLiteral("Scale"), 1.1f, 0.0f).Check();
    // The name contains a space, and the value is Null with an Empty default, which must count as
    // different to be stored.
    bar.bag.Write(QStringLiteral("Nothing here"), VbVariant::Null(), VbVariant()).Check();
    bar.bag.WritePicture(QStringLiteral("BGpic"), StoredPicture{QStringLiteral("skin/标题 bar.bmp"), {}});
    bar.bag.WritePicture(QStringLiteral("ImageMinF"), StoredPicture{});
    // The length is given because the data contains a zero byte; without it the array would end
    // after "BM". The five bytes are B, M, 00, 01 and FF.
    bar.bag.WritePicture(QStringLiteral("ImageCloseN"), StoredPicture{QString(), QByteArray("BM\0\x01\xFF", 5)});

    ControlDesign button;
    button.progId = QStringLiteral("huebtn.qnhuebtn");
    button.name = QStringLiteral("cmdSave");
    // A negative left edge, so the extent is not limited to positive numbers.
    button.extent = QRect(-15, 480, 1215, 375);
    StoredFont bold = Song();
    bold.bold = bold.italic = bold.underline = bold.strikethrough = true;
    button.bag.WriteFont(QStringLiteral("Font"), bold, Song());
    // Path and data together in one picture, where the other pictures have one of them or neither.
    button.bag.WritePicture(QStringLiteral("Image"), StoredPicture{QStringLiteral("ico/a.ico"), QByteArray("ICO")});

    ControlDesign menu; // a control with nothing stored
    menu.progId = QStringLiteral("qnmenu.UCqnmenu");
    menu.name = QStringLiteral("UCqnmenu1");
    menu.extent = QRect(0, 0, 915, 315);
    return {{bar, button, menu}};
}

} // namespace

class PropertyBagTest : public QObject {
    Q_OBJECT

private slots:
    void namesIgnoreCase()
    {
        PropertyBag bag;
        QVERIFY(bag.Write(QStringLiteral("TipText"), "a", "0").ok());
        // The second write finds the entry under a different case and replaces its value, so one
        // entry remains.
        QVERIFY(bag.Write(QStringLiteral("tiptext"), "b", "0").ok());
        QCOMPARE(bag.Entries().size(), 1);
        QCOMPARE(bag.Entries()[0].name, QStringLiteral("TipText")); // the first spelling stays
        QVERIFY(bag.Read(QStringLiteral("TIPTEXT"), "0") == VbVariant("b"));
        QVERIFY(bag.Contains(QStringLiteral("tipTEXT")));
        // The forms keep their names in lower case; the control reads them in its own spelling.
        PropertyBag stored;
        QVERIFY(stored.Write(QStringLiteral("persent"), int32_t(70), int32_t(30)).ok());
        QVERIFY(stored.Read(QStringLiteral("Persent"), int32_t(30)) == VbVariant(int32_t(70)));
    }

    // The stored column tells whether an entry must remain after the value is written with that
    // default.
    void defaultsAreNotStored_data()
    {
        QTest::addColumn<VbVariant>("value");
        QTest::addColumn<VbVariant>("defaultValue");
        QTest::addColumn<bool>("stored");
        QTest::newRow("Long = default") << VbVariant(int32_t(30)) << VbVariant(int32_t(30)) << false;
        // The comparison goes by value, not by type: Integer 16 equals Long 16, so nothing is
        // stored.
        QTest::newRow("Integer 16, Long default 16") << VbVariant(int16_t(16)) << VbVariant(int32_t(16)) << false;
        QTest::newRow("True, default True") << VbVariant(true) << VbVariant(true) << false;
        // True is -1 as a number in Visual Basic, so it differs from 1 and has to be stored.
        QTest::newRow("True, default integer 1") << VbVariant(true) << VbVariant(int16_t(1)) << true;
        QTest::newRow("False, default True") << VbVariant(false) << VbVariant(true) << true;
        QTest::newRow("text 0, default 0") << VbVariant("0") << VbVariant("0") << false;
        QTest::newRow("empty text, default 0") << VbVariant("") << VbVariant("0") << true;
        QTest::newRow("text differs in case") << VbVariant("Abc") << VbVariant("abc") << true;
        QTest::newRow("colour") << VbVariant(int32_t(0xC0C0C0)) << VbVariant(int32_t(0xC0C0C1)) << true;
    }
    void defaultsAreNotStored()
    {
        QFETCH(VbVariant, value);
        QFETCH(VbVariant, defaultValue);
        QFETCH(bool, stored);
        PropertyBag bag;
        // Seeds an entry first. Writing a default value must then remove it; merely skipping the
        // write would leave 12345 behind and Read would return that.
        QVERIFY(bag.Write(QStringLiteral("P"), VbVariant(int32_t(12345)), defaultValue).ok()); // stored before
        QVERIFY(bag.Write(QStringLiteral("p"), value, defaultValue).ok());
        QCOMPARE(bag.Contains(QStringLiteral("P")), stored);
        QVERIFY(bag.Read(QStringLiteral("P"), defaultValue) == (stored ? value : defaultValue));
    }

    void objectsAreRefused()
    {
        PropertyBag bag;
        QVERIFY(bag.Write(QStringLiteral("Caption"), "x", "").ok());
        // A refused write must leave the earlier entry alone, so "x" is still there afterwards.
        const auto result = bag.Write(QStringLiteral("Caption"), VbVariant::Nothing(), "");
        QVERIFY(!result.ok());
        QCOMPARE(result.error().number, vb::kErrTypeMismatch);
        QVERIFY(bag.Read(QStringLiteral("Caption"), "") == VbVariant("x"));
        // SetEntry takes no default and reports refusal by returning false; no entry may appear
        // under the new name.
        QVERIFY(!bag.SetEntry(QStringLiteral("Other"), VbVariant::Missing()));
        QVERIFY(!bag.Contains(QStringLiteral("Other")));
    }

    void fontsAndPictures()
    {
        PropertyBag bag;
        bag.WriteFont(QStringLiteral("Font"), Song(), Song());
        QVERIFY(!bag.Contains(QStringLiteral("Font")));
        StoredFont other = Song();
        // The charset alone makes a font differ from its default, although name, size and style
        // are equal.
        other.charset = 1;
        bag.WriteFont(QStringLiteral("Font"), other, Song());
        QCOMPARE(bag.ReadFont(QStringLiteral("FONT"), Song()), other);
        QCOMPARE(bag.ReadFont(QStringLiteral("Missing"), Song()), Song());
        // A font entry is no plain value.
        QVERIFY(bag.Read(QStringLiteral("Font"), int32_t(5)) == VbVariant(int32_t(5)));

        bag.WritePicture(QStringLiteral("Image"), std::nullopt);
        QVERIFY(!bag.Contains(QStringLiteral("Image")));
        QVERIFY(!bag.ReadPicture(QStringLiteral("Image")));
        bag.WritePicture(QStringLiteral("Image"), StoredPicture{}); // empty picture differs from none
        QVERIFY(bag.ReadPicture(QStringLiteral("image")));
        QVERIFY(bag.ReadPicture(QStringLiteral("image"))->IsEmpty());
        // Writing no picture removes the entry that exists by now; the first such write above had
        // nothing to remove.
        bag.WritePicture(QStringLiteral("Image"), std::nullopt);
        QVERIFY(!bag.Contains(QStringLiteral("Image")));

        const QFont qfont = Song().ToQFont();
        QCOMPARE(qfont.family(), QStringLiteral("宋体"));
        QCOMPARE(qfont.pointSizeF(), 10.5);
        // A QFont has no place for the charset, so the caller has to pass 134 back in for the two
        // to be equal.
        QCOMPARE(StoredFont::FromQFont(qfont, 134), Song());
    }

    void designRoundTrip()
    {
        const FormDesign design = SampleDesign();
        const QByteArray text = SerializeFormDesign(design);
        FormDesign parsed;
        QString error;
        QVERIFY2(ParseFormDesign(text, &parsed, &error), qPrintable(error));
        QCOMPARE(parsed.controls.size(), design.controls.size());
        // Goes through the controls one at a time so that a failure names the part or the control;
        // the order of controls must survive as well.
        for (qsizetype i = 0; i < design.controls.size(); ++i) {
            QCOMPARE(parsed.controls[i].progId, design.controls[i].progId);
            QCOMPARE(parsed.controls[i].name, design.controls[i].name);
            QCOMPARE(parsed.controls[i].extent, design.controls[i].extent);
            QVERIFY2(parsed.controls[i].bag == design.controls[i].bag, qPrintable(design.controls[i].name));
        }
        // Serializing the parsed design must give the same bytes, so saving an unchanged form does
        // not alter its file.
        QCOMPARE(SerializeFormDesign(parsed), text); // stable

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("报告.frm"));
        QVERIFY2(WriteFormDesignFile(path, design, &error), qPrintable(error));
        FormDesign read;
        QVERIFY2(ReadFormDesignFile(path, &read, &error), qPrintable(error));
        QVERIFY(read == design);
        // A missing file makes the read return false.
        QVERIFY(!ReadFormDesignFile(dir.filePath(QStringLiteral("none.frm")), &read, &error));
    }

    void readsHandWrittenText()
    {
        // Covers what the serializer need not produce: a comment before the header, mixed CRLF and
        // LF line ends, a blank line and names in lower case. The escaped bytes are UTF-8 and read
        // back as the Chinese texts compared below.
        const QByteArray text = "# the save button\r\n"
                                "FormDesign 1\r\n"
                                "\n"
                                "Begin \"huebtn.qnhuebtn\" \"cmdSave\" 120 480 1215 375\n"
                                "  caption = str \"\xE4\xBF\x9D\xE5\xAD\x98\"\n"
                                "  persent = i4 0\n"
                                "  enabled = bool False\n"
                                "  Font = font \"\xE5\xAE\x8B\xE4\xBD\x93\" 10.5 134 bold\n"
                                "  Image = picture file \"ico/save.ico\"\n"
                                "  Keys = str \"^F5\"\n"
                                "End\n";
        FormDesign design;
        QString error;
        QVERIFY2(ParseFormDesign(text, &design, &error), qPrintable(error));
        QCOMPARE(design.controls.size(), 1);
        const ControlDesign& c = design.controls[0];
        QCOMPARE(c.extent, QRect(120, 480, 1215, 375));
        QVERIFY(c.bag.Read(QStringLiteral("Caption"), "") == VbVariant("保存"));
        // A stored 0 must win over the default of 30; zero does not mean absent.
        QVERIFY(c.bag.Read(QStringLiteral("Persent"), int32_t(30)) == VbVariant(int32_t(0)));
        QVERIFY(c.bag.Read(QStringLiteral("Enabled"), true) == VbVariant(false));
        StoredFont font = Song();
        font.bold = true;
        QCOMPARE(c.bag.ReadFont(QStringLiteral("font"), StoredFont{}), font);
        QCOMPARE(c.bag.ReadPicture(QStringLiteral("image"))->path, QStringLiteral("ico/save.ico"));
        // The caret has no special meaning in quoted text and comes through unchanged.
        QVERIFY(c.bag.Read(QStringLiteral("keys"), "") == VbVariant("^F5"));
    }

    void rejectsMalformedText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("line");
        const QByteArray head = "FormDesign 1\nBegin \"a.b\" \"c\" 0 0 10 10\n";
        QTest::newRow("no header") << QByteArray("Begin \"a.b\" \"c\" 0 0 1 1\nEnd\n") << 1;
        QTest::newRow("empty") << QByteArray("") << 1;
        QTest::newRow("short Begin") << QByteArray("FormDesign 1\nBegin \"a.b\" \"c\" 0 0\n") << 2;
        QTest::newRow("bad extent") << QByteArray("FormDesign 1\nBegin \"a.b\" \"c\" 0 0 x 1\n") << 2;
        QTest::newRow("unquoted ProgID") << QByteArray("FormDesign 1\nBegin a.b \"c\" 0 0 1 1\n") << 2;
        QTest::newRow("End without Begin") << QByteArray("FormDesign 1\nEnd\n") << 2;
        QTest::newRow("property outside") << QByteArray("FormDesign 1\nX = i2 1\n") << 2;
        QTest::newRow("missing End") << head + "  X = i2 1\n" << 4;
        QTest::newRow("nested Begin") << head + "Begin \"a.b\" \"d\" 0 0 1 1\n" << 3;
        QTest::newRow("unknown type") << head + "  X = date 1\nEnd\n" << 3;
        QTest::newRow("no equals") << head + "  X i2 1\nEnd\n" << 3;
        QTest::newRow("i2 out of range") << head + "  X = i2 70000\nEnd\n" << 3;
        // Only the words count for a bool; the number -1, which is True in Visual Basic, is
        // refused.
        QTest::newRow("bool not True or False") << head + "  X = bool -1\nEnd\n" << 3;
        QTest::newRow("unquoted text") << head + "  X = str abc\nEnd\n" << 3;
        QTest::newRow("unterminated text") << head + "  X = str \"abc\nEnd\n" << 3;
        // The doubled backslash is C++ escaping: the parser sees \q, which is no known escape.
        QTest::newRow("bad escape") << head + "  X = str \"a\\qb\"\nEnd\n" << 3;
        QTest::newRow("extra word") << head + "  X = i4 1 2\nEnd\n" << 3;
        QTest::newRow("bad base64") << head + "  X = picture data ***\nEnd\n" << 3;
        QTest::newRow("picture without kind") << head + "  X = picture\nEnd\n" << 3;
        QTest::newRow("font without charset") << head + "  X = font \"a\" 9\nEnd\n" << 3;
        QTest::newRow("unknown font flag") << head + "  X = font \"a\" 9 1 heavy\nEnd\n" << 3;
        QTest::newRow("property twice") << head + "  X = i2 1\n  x = i2 2\nEnd\n" << 4;
    }
    void rejectsMalformedText()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, line);
        // Starts from a filled design, so the last check can tell whether a failed parse cleared
        // it or added controls to it.
        FormDesign design = SampleDesign();
        QString error;
        QVERIFY(!ParseFormDesign(text, &design, &error));
        QVERIFY2(error.startsWith(QStringLiteral("line %1:").arg(line)), qPrintable(error));
        QCOMPARE(design.controls.size(), SampleDesign().controls.size()); // left as it was
    }
};

QTEST_MAIN(PropertyBagTest)
#include "propertybag_test.moc"
