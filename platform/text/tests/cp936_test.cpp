/*
 * Checks the CP936 conversions against fixed byte strings and then checks the table-driven bulk
 * conversions against those for whole texts. Each _data function fills a table of rows, and Qt
 * Test runs the function of the same name once per row. Refusals and damaged input are tested as
 * closely as good text, since encoding refuses a whole text while decoding replaces only the bad
 * bytes.
 */
#include "text/cp936.h"

#include <QTest>

class Cp936Test : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("ascii") << u"hname=CT 1"_qs << QByteArray("hname=CT 1");
        QTest::newRow("name") << u"张三"_qs << QByteArray("\xD5\xC5\xC8\xFD");
        QTest::newRow("hospital") << u"人民医院"_qs << QByteArray("\xC8\xCB\xC3\xF1\xD2\xBD\xD4\xBA");
        QTest::newRow("euro as Windows") << u"€"_qs << QByteArray("\x80");
        // The literal is split because a b directly after \xC5 would be read as another hex digit.
        QTest::newRow("mixed") << u"a张b"_qs << QByteArray("a\xD5\xC5" "b");
        QTest::newRow("full-width space") << u"\u3000"_qs << QByteArray("\xA1\xA1");
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const std::optional<QByteArray> encoded = ansi::Encode(text);
        QVERIFY(encoded.has_value());
        QCOMPARE(*encoded, bytes);
        QCOMPARE(ansi::Decode(bytes), text);
    }

    void encodeRefuses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("emoji") << u"😀"_qs;
        // One character that cannot be held refuses the whole text, including the good characters
        // around it.
        QTest::newRow("emoji inside text") << u"人民😀医院"_qs;
        QTest::newRow("bullet") << u"a\u2022b"_qs;
        QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) + u"a"_qs;
        // Here iconv meets input that is cut short rather than invalid, which is a different error
        // and must be refused too.
        QTest::newRow("lone surrogate at end") << u"a"_qs + QChar(0xD83D);
    }
    void encodeRefuses()
    {
        QFETCH(QString, text);
        QVERIFY(!ansi::Encode(text).has_value());
    }

    void decodeInvalid_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("invalid byte") << QByteArray("\xFF") << u"\uFFFD"_qs;
        QTest::newRow("goes on after invalid") << QByteArray("\xFF\xD5\xC5") << u"\uFFFD张"_qs;
        // 0x30 cannot be a trail byte, so only 0x81 is replaced, and 0x30 is then read again as
        // the character 0.
        QTest::newRow("bad trail keeps ascii") << QByteArray("\x81\x30" "A") << u"\uFFFD0A"_qs;
        // 0xD5 opens a pair that never ends; it becomes one U+FFFD and decoding stops there.
        QTest::newRow("cut at end") << QByteArray("A\xD5") << u"A\uFFFD"_qs;
    }
    void decodeInvalid()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(ansi::Decode(bytes), text);
    }

    // The bulk conversions from and to UTF-8 give what the conversions of whole texts give, for
    // every character and every byte pair, refusals included.
    void bulkConversionsAgree()
    {
        for (char32_t c = 0; c < 0x10000; ++c) {
            // Surrogates come out empty and are skipped. The added a shows that the bulk reader
            // steps over the character by its right length.
            const QString text = c >= 0xD800 && c <= 0xDFFF ? QString() : QString(QChar(char16_t(c))) + u'a';
            if (text.isEmpty()) continue;
            const QByteArray utf8 = text.toUtf8();
            QByteArray bulk;
            const bool ok = ansi::AppendEncodedUtf8(utf8.constData(), utf8.size(), &bulk);
            const std::optional<QByteArray> whole = ansi::Encode(text);
            QVERIFY2(ok == whole.has_value(), qPrintable(QString::number(c, 16)));
            if (ok) QCOMPARE(bulk, *whole);
        }
        // Starting at 0x80 and trying every second byte also reaches single-byte characters
        // followed by another: 0x80 0x41 is the euro sign and then A.
        for (int lead = 0x80; lead <= 0xFF; ++lead)
            for (int trail = 0; trail <= 0xFF; ++trail) {
                const char pair[2] = {char(lead), char(trail)};
                const QByteArray bytes(pair, 2);
                QByteArray bulk;
                const bool ok = ansi::AppendDecodedToUtf8(bytes.constData(), bytes.size(), &bulk);
                const QString whole = ansi::Decode(bytes);
                // The whole-text Decode has no failure result, so a U+FFFD in its text stands for
                // the bulk conversion's false.
                QVERIFY2(ok == !whole.contains(QChar::ReplacementCharacter), qPrintable(bytes.toHex()));
                if (ok) QCOMPARE(bulk, whole.toUtf8());
            }
        QByteArray out;
        QVERIFY(!ansi::AppendEncodedUtf8("\xff", 1, &out));            // no UTF-8
        QVERIFY(!ansi::AppendEncodedUtf8("\xc0\x80", 2, &out));        // overlong
        // These bytes give 0x0D << 12 | 0x20 << 6 = 0xD800, the first surrogate.
        QVERIFY(!ansi::AppendEncodedUtf8("\xed\xa0\x80", 3, &out));    // a surrogate
        QVERIFY(!ansi::AppendEncodedUtf8("\xf0\x9f\x98\x80", 4, &out)); // beyond U+FFFF
        QVERIFY(!ansi::AppendDecodedToUtf8("\xd5", 1, &out));           // a lead byte cut off
    }

    void decodeNull() { QCOMPARE(ansi::Decode(static_cast<const char*>(nullptr)), QString()); }

    void wholeCharPrefix_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<int>("length");
        // 72 characters of two bytes each, 144 bytes in all, so a limit of 143 falls inside the
        // last one and leaves 71 * 2 = 142.
        const QByteArray yi72 = QByteArray("\xD2\xBD").repeated(72);
        QTest::newRow("ascii cut") << QByteArray("abc") << 2 << 2;
        QTest::newRow("fits") << QByteArray("abc") << 10 << 3;
        QTest::newRow("zero") << QByteArray("abc") << 0 << 0;
        // A negative limit ends the walk before its first step, giving 0 rather than a negative
        // length.
        QTest::newRow("negative") << QByteArray("abc") << -1 << 0;
        QTest::newRow("half a character") << QByteArray("\xD5\xC5\xC8\xFD") << 3 << 2;
        QTest::newRow("whole characters") << QByteArray("\xD5\xC5\xC8\xFD") << 4 << 4;
        // 0xC5 could be a lead byte too, so the bytes next to the cut do not show where a
        // character starts; only walking from the beginning does.
        QTest::newRow("trail byte in lead range") << QByteArray("\xD5\xC5\xD5\xC5") << 3 << 2;
        QTest::newRow("ascii then chinese") << QByteArray("a\xD5\xC5") << 2 << 1;
        QTest::newRow("72 chinese in 143") << yi72 << 143 << 142;
        // The leading a shifts the pairs by one, so 1 + 71 * 2 = 143 fills the limit exactly.
        QTest::newRow("ascii + 72 chinese in 143") << QByteArray("a") + yi72 << 143 << 143;
        // The limit leaves room, but the bytes end after the lead byte, so it is not counted as a
        // whole character.
        QTest::newRow("lead byte without trail") << QByteArray("a\xD5") << 5 << 1;
        QTest::newRow("euro is one byte") << QByteArray("\x80" "a") << 1 << 1;
    }
    void wholeCharPrefix()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, maxBytes);
        QFETCH(int, length);
        QCOMPARE(ansi::WholeCharPrefix(bytes, maxBytes), length);
    }
};

QTEST_GUILESS_MAIN(Cp936Test)
#include "cp936_test.moc"
