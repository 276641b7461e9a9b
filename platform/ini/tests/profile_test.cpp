/*
 * Checks reading and writing of INI values byte for byte against real files in a temporary folder.
 * The data-driven tests put the starting bytes in pz.ini, make one call through the profile
 * functions and compare the result or the whole file afterwards. Successful writes are also read
 * back, while refused and failed writes must leave an existing file as it was and give a reason.
 * init() supplies a new folder before each row, so no row sees another's file.
 */
#include "ini/profile.h"
#include "readonlyfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include <memory>
#include <unistd.h>

namespace {

const QByteArray kHospital("\xC8\xCB\xC3\xF1\xD2\xBD\xD4\xBA"); // 人民医院
const QByteArray kYi("\xD2\xBD");                             // 医

// A file that cannot be opened gives empty bytes, so a comparison with non-empty content still
// fails.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The checks here leave only this helper when they fail: the failure is recorded, but the calling
// test goes on. The file is closed on return, so the bytes are on disk before the code under test
// opens it.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

class ProfileTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before every data row. Assigning the new folder destroys the previous
    // QTemporaryDir, which removes its files.
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }

    void read_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("bufferSize");
        QTest::addColumn<QByteArray>("expected");
        const QString sys = QStringLiteral("system"), hname = QStringLiteral("hname");
        QTest::newRow("missing file") << false << QByteArray() << sys << hname << 144 << QByteArray();
        QTest::newRow("empty value") << true << QByteArray("[system]\r\nhname=\r\n") << sys << hname << 144 << QByteArray();
        QTest::newRow("other section") << true << QByteArray("[other]\r\nhname=x\r\n") << sys << hname << 144 << QByteArray();
        // The indentation, the blank before '=' and the blanks around the value are all trimmed,
        // and both names differ in case from the ones asked for.
        QTest::newRow("case and blanks") << true << "[SYSTEM]\r\n  HName = " + kHospital + "  \r\n" << sys << hname << 144
                                         << kHospital;
        QTest::newRow("LF line ends") << true << QByteArray("[system]\nhname=x\n") << sys << hname << 144 << QByteArray("x");
        // The last line here has no line end, so this row also covers a value that runs to the end
        // of the file.
        QTest::newRow("section name blanks") << true << QByteArray("[ system ]\r\nhname=x") << sys << hname << 144 << QByteArray("x");
        // Blanks are trimmed before the quotes are taken off, so blanks inside the quotes survive.
        QTest::newRow("double quotes") << true << QByteArray("[system]\r\nhname=\"  a b \"\r\n") << sys << hname << 144
                                       << QByteArray("  a b ");
        QTest::newRow("single quotes") << true << QByteArray("[system]\r\nhname='x'\r\n") << sys << hname << 144 << QByteArray("x");
        // The first and last characters differ, so neither is removed.
        QTest::newRow("unmatched quotes") << true << QByteArray("[system]\r\nhname=\"x'\r\n") << sys << hname << 144
                                          << QByteArray("\"x'");
        // A single quote character is both first and last byte of the value; the size check in
        // Unquoted keeps it from counting as a pair.
        QTest::newRow("lone quote") << true << QByteArray("[system]\r\nhname=\"\r\n") << sys << hname << 144 << QByteArray("\"");
        // Only the first '=' separates name and value.
        QTest::newRow("equals in value") << true << QByteArray("[system]\r\nhname=a=b\r\n") << sys << hname << 144 << QByteArray("a=b");
        // A buffer of 144 leaves room for 143 bytes, so this value just fits and the next row
        // loses its last byte.
        QTest::newRow("143 a") << true << "[system]\r\nhname=" + QByteArray(143, 'a') + "\r\n" << sys << hname << 144
                               << QByteArray(143, 'a');
        QTest::newRow("144 a") << true << "[system]\r\nhname=" + QByteArray(144, 'a') + "\r\n" << sys << hname << 144
                               << QByteArray(143, 'a');
        // 72 characters are 144 bytes. A cut at 143 would split the last one, so 71 characters,
        // 142 bytes, come back.
        QTest::newRow("72 chinese") << true << "[system]\r\nhname=" + kYi.repeated(72) + "\r\n" << sys << hname << 144
                                    << kYi.repeated(71);
        // The leading letter shifts the boundary: 1 + 71 * 2 = 143 bytes fill the limit exactly.
        QTest::newRow("ascii + 72 chinese") << true << "[system]\r\nhname=a" + kYi.repeated(72) + "\r\n" << sys << hname << 144
                                            << "a" + kYi.repeated(71);
        // A buffer of 4 allows 3 bytes, which hold one two-byte character and not half of the
        // second.
        QTest::newRow("small buffer") << true << QByteArray("[system]\r\nhname=\xD5\xC5\xC8\xFD\r\n") << sys << hname << 4
                                      << QByteArray("\xD5\xC5");
        QTest::newRow("first section wins") << true << QByteArray("[system]\r\nhname=1\r\n[System]\r\nhname=2\r\n") << sys << hname
                                            << 144 << QByteArray("1");
        QTest::newRow("first key wins") << true << QByteArray("[system]\r\nhname=1\r\nHNAME=2\r\n") << sys << hname << 144
                                        << QByteArray("1");
        // The key exists, but only past the next header, where the search has already stopped.
        QTest::newRow("key of the next section") << true << QByteArray("[system]\r\nx=1\r\n[print]\r\nhname=2\r\n") << sys << hname
                                                 << 144 << QByteArray();
        // Keys ahead of the first matching header belong to no section that can be asked for.
        QTest::newRow("key before any section") << true << QByteArray("hname=1\r\n[system]\r\n") << sys << hname << 144 << QByteArray();
        QTest::newRow("comment") << true << QByteArray("[system]\r\n;hname=1\r\n") << sys << hname << 144 << QByteArray();
        // A bare key is found with an empty value, which the caller cannot tell from a missing
        // key.
        QTest::newRow("bare key") << true << QByteArray("[system]\r\nhname\r\n") << sys << hname << 144 << QByteArray();
        // 乚 is 81 5D: its second byte is ']'. 乤 (81 61) and 丄 (81 41) differ only in the case of
        // their second byte.
        QTest::newRow("bracket as trail byte") << true << QByteArray("[\x81\x5D]\r\nk=v\r\n") << u"乚"_qs << u"k"_qs << 144
                                               << QByteArray("v");
        // Folding the raw bytes would turn 61 into 41 and find the wrong key. The next row shows
        // that the same line is found under its own name.
        QTest::newRow("no byte folding") << true << QByteArray("[system]\r\n\x81\x61=v\r\n") << sys << u"丄"_qs << 144 << QByteArray();
        QTest::newRow("chinese key") << true << QByteArray("[system]\r\n\x81\x61=v\r\n") << sys << u"乤"_qs << 144 << QByteArray("v");
        // A6 A1 is the capital alpha, while the small one is asked for: case is ignored for
        // letters outside ASCII too.
        QTest::newRow("unicode case") << true << QByteArray("[system]\r\n\xA6\xA1=v\r\n") << sys << u"α"_qs << 144 << QByteArray("v");
    }
    void read()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(int, bufferSize);
        QFETCH(QByteArray, expected);
        const QString file = dir_->filePath(QStringLiteral("pz.ini"));
        // Rows with exists = false leave the path without a file, so the read has to cope with a
        // failed open.
        if (exists)
            WriteAll(file, content);
        QCOMPARE(profile::ReadString(section, key, file, bufferSize), expected);
    }

    // The text form: decoded, the default for an empty value, cut at the buffer and at a NUL.
    void readText_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        QTest::newRow("chinese path") << "[system]\r\npath=/srv/" + kHospital + "\r\n" << u"/srv/人民医院"_qs;
        QTest::newRow("empty gives the default") << QByteArray("[system]\r\npath=\r\n") << u"default"_qs;
        QTest::newRow("missing gives the default") << QByteArray("[print]\r\npath=x\r\n") << u"default"_qs;
        // The NUL is appended as a char, because a QByteArray made from a plain literal would end
        // at it.
        QTest::newRow("cut at NUL") << QByteArray("[system]\r\npath=ab") + '\0' + QByteArray("cd\r\n") << u"ab"_qs;
        // 80 characters are 160 bytes; the 143-byte limit leaves 71 whole ones, 142 bytes.
        QTest::newRow("143 bytes") << "[system]\r\npath=" + kYi.repeated(80) + "\r\n" << u"医"_qs.repeated(71);
    }
    void readText()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        const QString file = dir_->filePath(QStringLiteral("pz.ini"));
        WriteAll(file, content);
        QCOMPARE(profile::ReadText(u"system"_qs, u"path"_qs, u"default"_qs, file), expected);
    }

    void write_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QByteArray>("readBack");
        const QString sys = QStringLiteral("system"), hname = QStringLiteral("hname");
        QTest::newRow("missing file") << false << QByteArray() << sys << hname << u"人民医院"_qs
                                      << "[system]\r\nhname=" + kHospital + "\r\n" << kHospital;
        // The changed line is rebuilt from its first byte, so its indentation and trailing blanks
        // go and it ends with CR LF. The name stays HName as in the file, not HNAME as passed, and
        // the neighbouring lines keep their LF ends.
        QTest::newRow("replace keeps other lines")
            << true << QByteArray("; settings\n[system]\n  HName = old  \r\nModality=CT\n\n[print]\nhname=p")
            << sys << QStringLiteral("HNAME") << u"new"_qs
            << QByteArray("; settings\n[system]\nHName=new\r\nModality=CT\n\n[print]\nhname=p") << QByteArray("new");
        // Reading takes the first of two equal keys, so writing must change that one; otherwise
        // the new value would never be read back.
        QTest::newRow("replace first of two") << true << QByteArray("[system]\r\nhname=1\r\nhname=2\r\n") << sys << hname << u"3"_qs
                                              << QByteArray("[system]\r\nhname=3\r\nhname=2\r\n") << QByteArray("3");
        // The new line follows hname directly, ahead of the comment and the blank line that close
        // the section.
        QTest::newRow("add key after the last key")
            << true << QByteArray("[system]\r\nhname=x\r\n; end\r\n\r\n[print]\r\nm=1\r\n") << sys << u"Modality"_qs << u"CT"_qs
            << QByteArray("[system]\r\nhname=x\r\nModality=CT\r\n; end\r\n\r\n[print]\r\nm=1\r\n") << QByteArray("CT");
        // With no key in the section, the header itself is the line to insert after.
        QTest::newRow("add key to empty section") << true << QByteArray("[system]\r\n[print]\r\n") << sys << hname << u"v"_qs
                                                  << QByteArray("[system]\r\nhname=v\r\n[print]\r\n") << QByteArray("v");
        // The last line is unterminated, so a CR LF has to go in first; without it the new key
        // would become part of path's value.
        QTest::newRow("add key, no final line end") << true << QByteArray("[system]\r\npath=x") << sys << hname << u"v"_qs
                                                    << QByteArray("[system]\r\npath=x\r\nhname=v\r\n") << QByteArray("v");
        // The same holds for a new section: its header must start on a line of its own.
        QTest::newRow("add section") << true << QByteArray("[print]\r\nm=1") << sys << hname << u"v"_qs
                                     << QByteArray("[print]\r\nm=1\r\n[system]\r\nhname=v\r\n") << QByteArray("v");
        // CR and LF are replaced one by one, so a CR LF pair leaves two spaces.
        QTest::newRow("line break in value") << true << QByteArray("[system]\r\nhname=x\r\n") << sys << hname << u"a\r\nb"_qs
                                             << QByteArray("[system]\r\nhname=a  b\r\n") << QByteArray("a  b");
        // The bracketed text stays in the middle of the value's line, where the parser does not
        // take it for a header.
        QTest::newRow("no section injection")
            << true << QByteArray("[system]\r\nhname=x\r\n") << sys << hname << u"X\r\n[parameter]\r\nmachine=9"_qs
            << QByteArray("[system]\r\nhname=X  [parameter]  machine=9\r\n") << QByteArray("X  [parameter]  machine=9");
        // Writing an empty value keeps the key with nothing after '='; it does not delete the
        // line.
        QTest::newRow("empty value") << true << QByteArray("[system]\r\nhname=x\r\n") << sys << hname << QString()
                                     << QByteArray("[system]\r\nhname=\r\n") << QByteArray();
    }
    void write()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        QFETCH(QByteArray, readBack);
        const QString file = dir_->filePath(QStringLiteral("pz.ini"));
        if (exists)
            WriteAll(file, before);
        QString error;
        QVERIFY2(profile::WriteString(section, key, value, file, &error), qPrintable(error));
        // The whole file is compared, so a change to any other line shows up as well.
        QCOMPARE(ReadAll(file), after);
        QCOMPARE(profile::ReadString(section, key, file, 144), readBack);
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{QStringLiteral("pz.ini")}); // no temporary left
    }

    // Each reason is a fragment that must occur in the error text: the code point for a value that
    // cannot be encoded, or the name of the offending part.
    void writeRefused_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("reason");
        const QString sys = QStringLiteral("system"), hname = QStringLiteral("hname");
        // The emoji is a surrogate pair in the QString. The expected text shows that it is
        // reported as one code point and not as two halves.
        QTest::newRow("emoji in value") << sys << hname << u"人民😀医院"_qs << u"U+1F600"_qs;
        QTest::newRow("bullet in value") << sys << hname << u"a\u2022b"_qs << u"U+2022"_qs;
        QTest::newRow("emoji in key") << sys << u"k😀"_qs << u"v"_qs << u"key name"_qs;
        // This row and the two after it fail the name check, before anything is encoded.
        QTest::newRow("empty key") << sys << QString() << u"v"_qs << u"key name"_qs;
        QTest::newRow("equals in key") << sys << u"a=b"_qs << u"v"_qs << u"key name"_qs;
        // Unlike in a value, a line break in a name is refused and not turned into a space.
        QTest::newRow("line break in section") << u"a\nb"_qs << hname << u"v"_qs << u"section name"_qs;
    }
    void writeRefused()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, reason);
        const QString file = dir_->filePath(QStringLiteral("pz.ini"));
        const QByteArray before("[system]\r\nhname=old\r\n");
        WriteAll(file, before);
        QString error;
        QVERIFY(!profile::WriteString(section, key, value, file, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        // A refusal comes before the file is opened for writing, so the old bytes must still be
        // there.
        QCOMPARE(ReadAll(file), before);
    }

    void writeFails_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("read-only folder") << u"readonly"_qs;
        QTest::newRow("missing folder") << u"missing"_qs;
        QTest::newRow("folder is a file") << u"file"_qs;
    }
    void writeFails()
    {
        QFETCH(QString, where);
        QString file;
        // The optional creates the object for one row only and lets it be ended at a chosen point,
        // before the function returns.
        std::optional<ReadOnlyFolder> readOnly;
        const QByteArray before("[system]\r\nhname=old\r\n");
        if (where == u"readonly") {
            const QString folder = dir_->filePath(QStringLiteral("ro"));
            QVERIFY(QDir().mkpath(folder));
            file = folder + QStringLiteral("/pz.ini");
            WriteAll(file, before);
            readOnly.emplace(folder);
            // Confirms that the folder really refuses writes; otherwise a successful write would
            // say nothing about the error path.
            QVERIFY2(readOnly->Holds(), qPrintable(readOnly->Failure()));
        } else if (where == u"missing") {
            file = dir_->filePath(QStringLiteral("nothere/pz.ini"));
        } else {
            // A plain file stands where the path needs a folder, so pz.ini can be neither found
            // nor created below it.
            WriteAll(dir_->filePath(QStringLiteral("plain")), before);
            file = dir_->filePath(QStringLiteral("plain/pz.ini"));
        }
        QString error;
        const bool written = profile::WriteString(u"system"_qs, u"hname"_qs, u"new"_qs, file, &error);
        // Ended before the checks, each of which can leave the function early.
        readOnly.reset();
        // Only this row has an earlier pz.ini whose content could have been damaged.
        if (where == u"readonly")
            QCOMPARE(ReadAll(file), before);
        QVERIFY(!written);
        // Every failure message of WriteString contains the path, whichever step failed.
        QVERIFY2(error.contains(file), qPrintable(error));
    }

    // Saving replaces the file with a newly made one, so the old permissions survive only if they
    // are carried over.
    void writeKeepsFileMode()
    {
        const QString file = dir_->filePath(QStringLiteral("pz.ini"));
        WriteAll(file, "[system]\r\nhname=old\r\n");
        const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        QVERIFY(QFile::setPermissions(file, mode));
        QVERIFY(profile::WriteString(u"system"_qs, u"hname"_qs, u"new"_qs, file));
        // permissions() also reports the rights of the current user in the User flags, which are
        // not part of mode and have to be masked out before comparing.
        QCOMPARE(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), mode);
    }

private:
    std::unique_ptr<QTemporaryDir> dir_; // a fresh folder for every case
};

// The tests need no window system, so the main function creates only a QCoreApplication.
QTEST_GUILESS_MAIN(ProfileTest)
#include "profile_test.moc"
