// The report window's image page: key images (their files, slots, columns and deletion), the
// study tree from the workstation's image table, the viewer's tools, the thumbnails and the
// DICOM buttons of the slots, on DICOM files written here through DCMTK.
#include "editorfixture.h"

#include "core/mmain.h"
#include "core/modadoconnect.h"
#include "core/modini.h"
#include "dicomview/dicomviewer.h"
#include "forms/filedialog.h"
#include "editor/formwidgets.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

// Lets a test load another report into a window that is already open, which reloadShowsSlots
// needs.
struct DataRecordTestAccess {
    static void LoadReport(DataRecord& w, const QString& key) { w.LoadReport(key); }
};

namespace {

// Stored in the reports, in the image table's rows and as a folder name under DICOM; the three
// have to agree for the tree to find the files.
const QString kStudy = QStringLiteral("1.2.826.0.1.1");

// An 8-bit MONOCHROME2 DICOM file of some frames, each frame a grey level of its own.
void WriteDicom(const QString& path, int frames, int size = 32)
{
    QDir().mkpath(QFileInfo(path).path());
    DcmFileFormat file;
    DcmDataset* ds = file.getDataset();
    ds->putAndInsertString(DCM_SOPClassUID, UID_SecondaryCaptureImageStorage);
    ds->putAndInsertString(DCM_SOPInstanceUID, QFileInfo(path).completeBaseName().toLatin1().constData());
    ds->putAndInsertString(DCM_StudyInstanceUID, kStudy.toLatin1().constData());
    ds->putAndInsertString(DCM_Modality, "OT");
    ds->putAndInsertString(DCM_PatientName, "Test^Patient");
    ds->putAndInsertUint16(DCM_SamplesPerPixel, 1);
    ds->putAndInsertString(DCM_PhotometricInterpretation, "MONOCHROME2");
    ds->putAndInsertUint16(DCM_Rows, Uint16(size));
    ds->putAndInsertUint16(DCM_Columns, Uint16(size));
    ds->putAndInsertUint16(DCM_BitsAllocated, 8);
    ds->putAndInsertUint16(DCM_BitsStored, 8);
    ds->putAndInsertUint16(DCM_HighBit, 7);
    ds->putAndInsertUint16(DCM_PixelRepresentation, 0);
    if (frames > 1)
        ds->putAndInsertString(DCM_NumberOfFrames, QByteArray::number(frames).constData());
    // One byte per pixel, frame after frame, so pixel i of frame f is at f * size * size + i.
    QByteArray pixels(size * size * frames, 0);
    // Each frame is a ramp over its columns with a higher start: frame 2, column 5 gives 2 * 20 +
    // 5 * 4 = 60. The mask lets large values wrap, so frame 9, column 31 gives 304 and is stored
    // as 48.
    for (int f = 0; f < frames; ++f)
        for (int i = 0; i < size * size; ++i)
            pixels[f * size * size + i] = char((f * 20 + i % size * 4) & 0xFF);
    ds->putAndInsertUint8Array(DCM_PixelData, reinterpret_cast<const Uint8*>(pixels.constData()), pixels.size());
    const OFCondition written = file.saveFile(path.toLocal8Bit().constData(), EXS_LittleEndianExplicit);
    // qFatal ends the whole program: without its input file a test would blame the window for a
    // missing file.
    if (written.bad())
        qFatal("cannot write %s: %s", qPrintable(path), written.text());
}

// A picture file through Qt (the format from the extension).
void WritePicture(const QString& path, QColor colour, QSize size = QSize(40, 30))
{
    // QImage::save creates no folders, and several tests write into img before the program has
    // made it.
    QDir().mkpath(QFileInfo(path).path());
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    if (!image.save(path))
        qFatal("cannot write %s", qPrintable(path));
}

QImage Thumbnail(const QLabel* label)
{
    return label->pixmap().toImage();
}

// Builds the picture a thumbnail is expected to hold. The comparison is pixel by pixel, so the
// scaling here has to stay the same as the page's: stretched to the label without keeping the
// aspect ratio, with smoothing.
QImage Scaled(const QString& path, QSize size)
{
    return QPixmap(path).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).toImage();
}

// Comparing the texts with an empty list makes a failing test print the message that came up.
QStringList Prompts(const QList<MsgBoxRecord>& boxes)
{
    QStringList prompts;
    for (const MsgBoxRecord& box : boxes)
        prompts << box.prompt;
    return prompts;
}

} // namespace

// Each row works on a fresh component folder and database. A typical test stores a report, opens
// it, drops the boxes from opening, raises a Click and then compares three places: the window's
// fields, the pic columns and the files. A slot is numbered 0 to 3 in the window and stored in
// pic1 to pic4 as key image, DICOM file and frame, joined by bars.
class ImagePageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<EditorFixture> fixture_;

    ComponentFixture& Component() { return fixture_->Component(); }
    QString ImgFolder() { return Component().ComponentFolder() + QStringLiteral("/img"); }
    // For series 1.1 and image 1.1.1 this ends in DICOM/1.2.826.0.1.1/1.1/1.1.1.dcm, the path the
    // tree is expected to open.
    QString DicomPath(const QString& series, const QString& sop)
    {
        return Component().WorkstationFolder() + QStringLiteral("/DICOM/") + kStudy + u'/' + series + u'/' + sop +
               QStringLiteral(".dcm");
    }
    // A stored report of type CT of the study, opened as the entry opens an existing one.
    std::unique_ptr<DataRecord> OpenReport(qint64* ctid, const QMap<QString, QVariant>& extra = {})
    {
        // Defaults for a CT report of the test study; an entry of extra with the same name
        // replaces its default, so an invalid QVariant for obligate5 stores no patient number.
        QMap<QString, QVariant> columns{{"obligate5", "P1"}, {"brname", "王五"}, {"Modality", "CT"},
                                        {"StudyInstanceUID", kStudy}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            columns[it.key()] = it.value();
        *ctid = fixture_->InsertReport(columns);
        return fixture_->Open(QStringLiteral("CT"), QStringLiteral("update"), QString::number(*ctid));
    }
    static dicomview::DicomViewer* Viewer(DataRecord& window) { return window.Ui().ezDICOMX1; }
    // Raises the event by the control's name instead of moving the mouse, so a button works here
    // even when its page or the button itself is hidden.
    static bool Click(DataRecord& window, const QString& control)
    {
        return bool(window.Controls().Events().Raise(control, QStringLiteral("Click"), {}));
    }
    // Reads one column of the stored row; names and positions run in parallel. Only the five names
    // listed may be asked for, since indexOf gives -1 for another and positions has no such
    // element. An invalid result means the column is Null.
    QVariant Column(qint64 ctid, const QString& column)
    {
        static const QStringList names{"pic1", "pic2", "pic3", "pic4", "obligate5"};
        const int positions[] = {28, 29, 30, 31, 25};
        return fixture_->ReportRow(ctid).value(positions[names.indexOf(column)]);
    }
    bool DicomButtonVisible(DataRecord& window, int slot)
    {
        return window.Controls().Site(QStringLiteral("buttnDcmpic%1").arg(slot))->Visible();
    }
    // Rows of the workstation's image table for the test study: "series/sop" each.
    void AddImages(const QStringList& rows)
    {
        // The text before the first slash is the series and the whole rest the image, so
        // "1.1/../../x" gives 1.1 and ../../x.
        for (const QString& row : rows) {
            Component().ExecWorkstation(QStringLiteral("insert into image values ('%1', '%2', '%3')")
                                            .arg(kStudy, row.section(u'/', 0, 0), row.section(u'/', 1)));
        }
    }

private slots:
    // pz.ini has to name the workstation folder before a window opens, so that the page looks for
    // DICOM files where DicomPath puts them.
    void init()
    {
        fixture_ = std::make_unique<EditorFixture>();
        WriteIni(QStringLiteral("system"), QStringLiteral("path"), Component().WorkstationFolder(),
                 Component().ComponentFolder() + QStringLiteral("/pz.ini"));
    }
    void cleanup() { fixture_.reset(); }

    void fileNames_data();
    void fileNames();
    void fileNumberReusedAfterDelete();
    void addChecks_data();
    void addChecks();
    void slotRules_data();
    void slotRules();
    void failedSaveRecordsNothing();
    void failedUpdateKeepsSlotShown();
    void deleteImage_data();
    void deleteImage();
    void deleteFailureKeepsFile();
    void studyTree_data();
    void studyTree();
    void treeOpensImage_data();
    void treeOpensImage();
    void unreachableWorkstation();
    void viewerTools_data();
    void viewerTools();
    void framePaging_data();
    void framePaging();
    void thumbnail_data();
    void thumbnail();
    void dicomButton_data();
    void dicomButton();
    void reloadShowsSlots();
    void newClearsPage();
    void fileDialogs_data();
    void fileDialogs();
};

void ImagePageTest::fileNames_data()
{
    QTest::addColumn<QVariant>("patientNumber"); // obligate5 as stored
    QTest::addColumn<QStringList>("existing");    // files already in img/
    QTest::addColumn<QString>("expected");        // the key image's file name
    // obligate5 is the stem of the file name, followed by a hyphen and the smallest free number
    // from 1.
    QTest::newRow("first") << QVariant("P1") << QStringList{} << "P1-1.jpg";
    QTest::newRow("next free") << QVariant("P1") << QStringList{"P1-1.jpg", "P1-2.jpg"} << "P1-3.jpg";
    // The number is the first gap, not the highest plus one: 1 and 3 are taken, so 2 is used.
    QTest::newRow("smallest free") << QVariant("P1") << QStringList{"P1-1.jpg", "P1-3.jpg"} << "P1-2.jpg";
    QTest::newRow("other patient") << QVariant("Q7") << QStringList{"P1-1.jpg", "P1-2.jpg"} << "Q7-1.jpg";
    // A Null patient number leaves the stem empty, and the name starts with the hyphen.
    QTest::newRow("no patient number") << QVariant() << QStringList{} << "-1.jpg";
    QTest::newRow("slash and bar") << QVariant("a/b|c") << QStringList{} << "a_b_c-1.jpg";
    // Just a dot in first place is replaced, so of ../x the first dot and the slash become _ and
    // the second dot stays: _._x.
    QTest::newRow("parent folder") << QVariant("../x") << QStringList{} << "_._x-1.jpg";
    QTest::newRow("backslash colon") << QVariant("C:\\p") << QStringList{} << "C__p-1.jpg";
    QTest::newRow("wildcards quotes") << QVariant("*?\"<>") << QStringList{} << "_____-1.jpg";
    QTest::newRow("control character") << QVariant("a\tb\nc") << QStringList{} << "a_b_c-1.jpg";
    QTest::newRow("leading dot") << QVariant(".hidden") << QStringList{} << "_hidden-1.jpg";
    QTest::newRow("inner dot kept") << QVariant("P.1") << QStringList{} << "P.1-1.jpg";
}

void ImagePageTest::fileNames()
{
    QFETCH(QVariant, patientNumber);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    for (const QString& name : existing)
        WritePicture(ImgFolder() + u'/' + name, Qt::gray);
    const QString source = Component().ComponentFolder() + QStringLiteral("/source.jpg");
    WritePicture(source, Qt::red);
    qint64 ctid = 0;
    auto window = OpenReport(&ctid, {{"obligate5", patientNumber}});
    // Boxes from opening are dropped, so the list read after the click holds the click's own.
    fixture_->TakeBoxes();
    Viewer(*window)->SetFileName(source);

    QVERIFY(Click(*window, QStringLiteral("Addpic")));

    QCOMPARE(Prompts(fixture_->TakeBoxes()), QStringList{});
    const QString path = ImgFolder() + u'/' + expected;
    QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
    QCOMPARE(QImage(path).size(), QSize(40, 30));
    QCOMPARE(window->Ui().Txtpic[0]->text(), path);
    const QString stored = Column(ctid, QStringLiteral("pic1")).toString();
    QCOMPARE(stored, path + QStringLiteral("||"));
    // The two bars stay even when there is no DICOM source, so the column splits into three parts
    // whatever the source.
    QCOMPARE(stored.split(u'|').size(), 3);
    QCOMPARE(Column(ctid, QStringLiteral("obligate5")), patientNumber); // the stored number is left as it is
    QCOMPARE(QDir(ImgFolder()).entryList(QDir::Files).size(), existing.size() + 1);
}

void ImagePageTest::fileNumberReusedAfterDelete()
{
    const QString source = Component().ComponentFolder() + QStringLiteral("/source.bmp");
    WritePicture(source, Qt::blue);
    qint64 ctid = 0;
    auto window = OpenReport(&ctid);
    Viewer(*window)->SetFileName(source);
    // Three adds fill slots 0 to 2 and write P1-1.jpg to P1-3.jpg.
    for (int i = 0; i < 3; ++i)
        QVERIFY(Click(*window, QStringLiteral("Addpic")));
    const QString second = ImgFolder() + QStringLiteral("/P1-2.jpg");
    QCOMPARE(window->Ui().Txtpic[1]->text(), second);

    // The answer is queued first, because the question comes up while the click is being handled.
    fixture_->AnswerNext(vb::vbYes);
    // Button 1 belongs to the second slot and to pic2.
    QVERIFY(Click(*window, QStringLiteral("buttndelpic1")));
    QVERIFY(!QFileInfo::exists(second));
    QVERIFY(Click(*window, QStringLiteral("Addpic")));

    // The freed slot and the freed number are both the lowest, so the add after the deletion lands
    // in slot 1 as P1-2.jpg again.
    QCOMPARE(window->Ui().Txtpic[1]->text(), second);
    QVERIFY(QFileInfo(second).isFile());
    QCOMPARE(Column(ctid, QStringLiteral("pic2")).toString(), second + QStringLiteral("||"));
    // No box was taken before, so this also shows that the four adds asked and reported nothing.
    QCOMPARE(Prompts(fixture_->TakeBoxes()), QStringList{QStringLiteral("你将删除此项报告图片，请确认是否删除")});
}

void ImagePageTest::addChecks_data()
{
    QTest::addColumn<bool>("shown");   // a file in the viewer
    QTest::addColumn<bool>("saved");   // the report has a key
    QTest::addColumn<bool>("full");    // all four slots filled
    QTest::addColumn<QString>("message");
    // Each row breaks one condition fewer than the one before, which fixes the order of the
    // checks: a shown file, a saved report, a free slot. The first row breaks all three and must
    // name just the first.
    QTest::newRow("nothing shown comes first") << false << false << true << "请先选择图像，再进行对图象的操作";
    QTest::newRow("unsaved report before full slots") << true << false << true << "请先保存报告后再添加报告图象";
    QTest::newRow("full slots") << true << true << true << "图片已经加满，请删除后再进行添加操作";
}

void ImagePageTest::addChecks()
{
    QFETCH(bool, shown);
    QFETCH(bool, saved);
    QFETCH(bool, full);
    QFETCH(QString, message);
    const QString source = Component().ComponentFolder() + QStringLiteral("/source.jpg");
    WritePicture(source, Qt::red);
    QMap<QString, QVariant> stored;
    if (full)
        for (int k = 1; k <= 4; ++k)
            stored[QStringLiteral("pic%1").arg(k)] = source + QStringLiteral("||");
    qint64 ctid = 0;
    auto window = OpenReport(&ctid, stored);
    if (!saved) {
        window->ButtnNew_Click(); // a new report has no key; its stored show what the test puts there
        for (int i = 0; i < 4 && full; ++i)
            window->Ui().Txtpic[size_t(i)]->setText(source);
    }
    // The viewer is filled after ButtnNew_Click, which empties it.
    if (shown)
        Viewer(*window)->SetFileName(source);
    fixture_->TakeBoxes();

    QVERIFY(Click(*window, QStringLiteral("Addpic")));

    const QList<MsgBoxRecord> boxes = fixture_->TakeBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].prompt, message);
    QCOMPARE(boxes[0].buttons, vb::vbInformation);
    QCOMPARE(boxes[0].title, QStringLiteral("提示"));
    // The folder may be missing or empty; what counts is that a refused add wrote no file.
    QVERIFY(!QDir(ImgFolder()).exists() || QDir(ImgFolder()).isEmpty());
}

void ImagePageTest::slotRules_data()
{
    QTest::addColumn<QStringList>("filled"); // columns filled before
    QTest::addColumn<QString>("source");     // "dicom" (frame 3 of 10), "jpg" or "bmp"
    QTest::addColumn<int>("slot");           // the slot taken, 0 .. 3
    QTest::newRow("DICOM frame into an empty report") << QStringList{} << "dicom" << 0;
    QTest::newRow("picture") << QStringList{} << "jpg" << 0;
    QTest::newRow("bitmap") << QStringList{} << "bmp" << 0;
    // Slot 1 is taken although slot 2 is filled, so the search goes for the first empty slot and
    // not behind the last full one.
    QTest::newRow("gap between slots 1 and 3") << QStringList{"pic1", "pic3"} << "dicom" << 1;
    QTest::newRow("last slot") << QStringList{"pic1", "pic2", "pic3"} << "jpg" << 3;
}

void ImagePageTest::slotRules()
{
    QFETCH(QStringList, filled);
    QFETCH(QString, source);
    QFETCH(int, slot);
    const QString existing = Component().ComponentFolder() + QStringLiteral("/old.jpg");
    WritePicture(existing, Qt::green);
    QMap<QString, QVariant> columns;
    for (const QString& column : filled)
        columns[column] = existing + QStringLiteral("||");
    qint64 ctid = 0;
    auto window = OpenReport(&ctid, columns);
    // Taken before the click, so the three other columns can be compared as they were.
    const QVariantList before = fixture_->ReportRow(ctid);
    QString shown;
    if (source == QStringLiteral("dicom")) {
        shown = DicomPath(QStringLiteral("1.2.3"), QStringLiteral("1.2.3.4"));
        WriteDicom(shown, 10);
    } else {
        shown = Component().ComponentFolder() + QStringLiteral("/shown.") + source;
        WritePicture(shown, Qt::yellow);
    }
    Viewer(*window)->SetFileName(shown);
    // The frame belongs to the loaded file, so it is set after the file name. It comes back as the
    // last part of the column.
    if (source == QStringLiteral("dicom"))
        Viewer(*window)->SetFrame(3);
    fixture_->TakeBoxes();

    QVERIFY(Click(*window, QStringLiteral("Addpic")));

    QCOMPARE(Prompts(fixture_->TakeBoxes()), QStringList{});
    // The number does not follow the slot: old.jpg lies outside img, so the file is P1-1.jpg even
    // when slot 3 is the one taken.
    const QString jpeg = ImgFolder() + QStringLiteral("/P1-1.jpg");
    const bool dicom = source == QStringLiteral("dicom");
    // A DICOM source gives key image|DICOM path|3, a plain picture leaves the last two parts
    // empty.
    const QString expected = dicom ? jpeg + u'|' + shown + QStringLiteral("|3") : jpeg + QStringLiteral("||");
    const QVariantList after = fixture_->ReportRow(ctid);
    for (int k = 0; k < 4; ++k) {
        if (k == slot)
            QCOMPARE(after[28 + k].toString(), expected);
        else
            QCOMPARE(after[28 + k], before[28 + k]); // no other column touched
    }
    const DataRecordUi& ui = window->Ui();
    QCOMPARE(ui.Txtpic[size_t(slot)]->text(), jpeg);
    QCOMPARE(ui.Txtpic[size_t(slot)]->toolTip(), jpeg);
    QCOMPARE(ui.Txtdicompic[size_t(slot)]->text(), dicom ? shown : QString());
    QCOMPARE(ui.Txtdicomxh[size_t(slot)]->text(), dicom ? QStringLiteral("3") : QString());
    QCOMPARE(DicomButtonVisible(*window, slot), dicom);
    // The thumbnail is compared with the saved JPEG and not with the source, whose pixels may
    // differ after the lossy compression.
    QCOMPARE(Thumbnail(ui.Picload[size_t(slot)]), Scaled(jpeg, ui.Picload[size_t(slot)]->size()));
}

void ImagePageTest::failedSaveRecordsNothing()
{
    // A file name longer than the file system takes: the viewer cannot write it.
    const QString source = Component().ComponentFolder() + QStringLiteral("/source.jpg");
    WritePicture(source, Qt::red);
    qint64 ctid = 0;
    // The patient number is the stem of the file name, so 300 letters exceed the 255 bytes that
    // common file systems allow for a name.
    auto window = OpenReport(&ctid, {{"obligate5", QString(300, u'p')}});
    Viewer(*window)->SetFileName(source);
    fixture_->TakeBoxes();

    QVERIFY(Click(*window, QStringLiteral("Addpic")));

    const QList<MsgBoxRecord> boxes = fixture_->TakeBoxes();
    QCOMPARE(boxes.size(), 1);
    QVERIFY(!boxes[0].prompt.isEmpty());
    QCOMPARE(boxes[0].buttons, vb::vbCritical);
    QCOMPARE(boxes[0].title, QStringLiteral("错误"));
    // With no file written, neither the slot nor the column may name one.
    QVERIFY(window->Ui().Txtpic[0]->text().isEmpty());
    QVERIFY(!Column(ctid, QStringLiteral("pic1")).isValid());
}

void ImagePageTest::failedUpdateKeepsSlotShown()
{
    const QString source = Component().ComponentFolder() + QStringLiteral("/source.jpg");
    WritePicture(source, Qt::red);
    qint64 ctid = 0;
    auto window = OpenReport(&ctid);
    Viewer(*window)->SetFileName(source);
    // The trigger refuses the update of pic1 and lets the rest of the database work. It is created
    // after the report is open, so the click is the first to meet it.
    Component().ExecReport(QStringLiteral(
        "create trigger nopic before update of pic1 on reports begin select raise(abort, 'pic1 is locked'); end"));
    fixture_->TakeBoxes();

    QVERIFY(Click(*window, QStringLiteral("Addpic")));

    const QList<MsgBoxRecord> boxes = fixture_->TakeBoxes();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].prompt.contains(QStringLiteral("pic1 is locked")), qPrintable(boxes[0].prompt));
    QCOMPARE(boxes[0].buttons, vb::vbCritical);
    QCOMPARE(boxes[0].title, QStringLiteral("错误"));
    // The slot goes on showing the key image although the column stays Null: a refused update does
    // not clear the window.
    QCOMPARE(window->Ui().Txtpic[0]->text(), ImgFolder() + QStringLiteral("/P1-1.jpg"));
    QVERIFY(!Column(ctid, QStringLiteral("pic1")).isValid());
}

void ImagePageTest::deleteImage_data()
{
    QTest::addColumn<QString>("file");    // the slot's JPEG, relative to the component folder; empty: slot empty
    QTest::addColumn<bool>("dicom");      // the slot came from a DICOM file
    QTest::addColumn<int>("answer");      // to the question
    QTest::addColumn<bool>("asked");
    // cleared and fileRemoved are separate because a yes empties slot and column in all these rows
    // with a picture, but deletes the file only when it is a JPEG inside img.
    QTest::addColumn<bool>("cleared");    // slot and column emptied
    QTest::addColumn<bool>("fileRemoved");
    QTest::newRow("empty slot asks nothing") << QString() << false << int(vb::vbYes) << false << false << false;
    QTest::newRow("no keeps everything") << "img/P1-1.jpg" << true << int(vb::vbNo) << true << false << false;
    QTest::newRow("yes deletes the key image") << "img/P1-1.jpg" << true << int(vb::vbYes) << true << true << true;
    QTest::newRow("yes on a picture key image") << "img/P1-1.jpg" << false << int(vb::vbYes) << true << true << true;
    QTest::newRow("file outside img is kept") << "elsewhere/P1-1.jpg" << false << int(vb::vbYes) << true << true << false;
    // The text begins with the img folder, yet the path leads to the component folder, so a test
    // on the bare prefix would delete the file.
    QTest::newRow("climbing out of img is kept") << "img/../P1-1.jpg" << false << int(vb::vbYes) << true << true << false;
    QTest::newRow("not a jpg is kept") << "img/P1-1.bmp" << false << int(vb::vbYes) << true << true << false;
}

void ImagePageTest::deleteImage()
{
    QFETCH(QString, file);
    QFETCH(bool, dicom);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, cleared);
    QFETCH(bool, fileRemoved);
    const QString path = file.isEmpty() ? QString() : Component().ComponentFolder() + u'/' + file;
    const QString dicomPath = DicomPath(QStringLiteral("1.2.3"), QStringLiteral("1.2.3.9"));
    QMap<QString, QVariant> columns;
    if (!path.isEmpty()) {
        // img has to exist for img/../P1-1.jpg to be resolved by the file system.
        QDir().mkpath(ImgFolder());
        WritePicture(path, Qt::cyan);
        // Gives path|DICOM path|4 or path||. The DICOM file itself is not written, because the
        // deletion and the slot's texts do not need it.
        columns[QStringLiteral("pic2")] = path + u'|' + (dicom ? dicomPath + QStringLiteral("|4") : QStringLiteral("|"));
        // pic3 names the same picture, so a deletion that went by the file name instead of the
        // slot would show.
        columns[QStringLiteral("pic3")] = path + QStringLiteral("||");
    }
    qint64 ctid = 0;
    auto window = OpenReport(&ctid, columns);
    QVERIFY(!window->Ui().Text1->isEnabled()); // the report is only shown
    fixture_->TakeBoxes();
    fixture_->AnswerNext(answer);

    QVERIFY(Click(*window, QStringLiteral("buttndelpic1")));

    const QList<MsgBoxRecord> boxes = fixture_->TakeBoxes();
    QCOMPARE(boxes.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(boxes[0].prompt, QStringLiteral("你将删除此项报告图片，请确认是否删除"));
        QCOMPARE(boxes[0].buttons, vb::vbYesNo);
        QCOMPARE(boxes[0].title, QStringLiteral("提示"));
    }
    const DataRecordUi& ui = window->Ui();
    if (path.isEmpty())
        return;
    QCOMPARE(QFileInfo::exists(path), !fileRemoved);
    QCOMPARE(ui.Txtpic[1]->text().isEmpty(), cleared);
    QCOMPARE(ui.Txtpic[1]->toolTip().isEmpty(), cleared);
    // Without a DICOM source these two texts were empty from the start, so they are empty whatever
    // the answer.
    QCOMPARE(ui.Txtdicompic[1]->text().isEmpty(), cleared || !dicom);
    QCOMPARE(ui.Txtdicomxh[1]->text().isEmpty(), cleared || !dicom);
    QCOMPARE(ui.Picload[1]->pixmap().isNull(), cleared);
    QCOMPARE(DicomButtonVisible(*window, 1), !cleared && dicom);
    // A cleared column is Null, not an empty text.
    QCOMPARE(Column(ctid, QStringLiteral("pic2")).isValid(), !cleared);
    QCOMPARE(Column(ctid, QStringLiteral("pic3")).toString(), path + QStringLiteral("||")); // the other slot stays
}

void ImagePageTest::deleteFailureKeepsFile()
{
    const QString path = ImgFolder() + QStringLiteral("/P1-1.jpg");
    WritePicture(path, Qt::cyan);
    qint64 ctid = 0;
    auto window = OpenReport(&ctid, {{"pic1", path + QStringLiteral("||")}});
    // Deleting also writes pic1, so the same trigger makes it fail.
    Component().ExecReport(QStringLiteral(
        "create trigger nopic before update of pic1 on reports begin select raise(abort, 'pic1 is locked'); end"));
    fixture_->TakeBoxes();
    fixture_->AnswerNext(vb::vbYes);

    QVERIFY(Click(*window, QStringLiteral("buttndelpic0")));

    const QList<MsgBoxRecord> boxes = fixture_->TakeBoxes();
    // The question is the first box, the database error the second. File, slot and column must
    // then still agree, or the report would name a picture that is gone.
    QCOMPARE(boxes.size(), 2);
    QVERIFY(boxes[1].prompt.contains(QStringLiteral("pic1 is locked")));
    QCOMPARE(boxes[1].buttons, vb::vbCritical);
    QCOMPARE(boxes[1].title, QStringLiteral("错误"));
    QVERIFY(QFileInfo(path).isFile()); // the column still names it
    QCOMPARE(window->Ui().Txtpic[0]->text(), path);
    QCOMPARE(Column(ctid, QStringLiteral("pic1")).toString(), path + QStringLiteral("||"));
}

void ImagePageTest::studyTree_data()
{
    QTest::addColumn<QStringList>("rows");     // image rows of the study, series/sop
    QTest::addColumn<QStringList>("expected"); // series (key, text) with their images (key=text)
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("two series") << QStringList{"1.1/1.1.1", "1.1/1.1.2", "1.2/1.2.1"}
                                << QStringList{"root1.1 1.1: 1.1.1=Image1 1.1.2=Image2", "root1.2 1.2: 1.2.1=Image3"}
                                << QStringList{};
    // The image number counts the rows of the table across series, so 1.1.2 in the third row is
    // Image3 although it is the second image of its series.
    QTest::newRow("numbers run across interleaved series")
        << QStringList{"1.1/1.1.1", "1.2/1.2.1", "1.1/1.1.2"}
        << QStringList{"root1.1 1.1: 1.1.1=Image1 1.1.2=Image3", "root1.2 1.2: 1.2.1=Image2"} << QStringList{};
    QTest::newRow("empty study, no box") << QStringList{} << QStringList{} << QStringList{};
    // The second 1.1.1 creates its series but no image node, and takes no number: 1.2.1 in the
    // third row is Image2, not Image3.
    QTest::newRow("repeated SOP keeps its first node")
        << QStringList{"1.1/1.1.1", "1.2/1.1.1", "1.2/1.2.1"}
        << QStringList{"root1.1 1.1: 1.1.1=Image1", "root1.2 1.2: 1.2.1=Image2"} << QStringList{};
}

void ImagePageTest::studyTree()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, boxes);
    AddImages(rows);
    // A row of another study must not appear in the tree or in the numbering.
    Component().ExecWorkstation(
        QStringLiteral("insert into image values ('9.9', '9.9.1', '9.9.1.1')")); // another study
    qint64 ctid = 0;
    auto window = OpenReport(&ctid);

    QCOMPARE(Prompts(fixture_->TakeBoxes()), boxes);
    QStringList tree;
    const QTreeWidget* view = window->Ui().TreeView1;
    for (int s = 0; s < view->topLevelItemCount(); ++s) {
        const QTreeWidgetItem* series = view->topLevelItem(s);
        // Each node has its key under Qt::UserRole. The keys of series start with root, which
        // keeps them apart from the image keys, which are bare SOP UIDs.
        QString line = series->data(0, Qt::UserRole).toString() + u' ' + series->text(0) + u':';
        for (int i = 0; i < series->childCount(); ++i)
            line += u' ' + series->child(i)->data(0, Qt::UserRole).toString() + u'=' + series->child(i)->text(0);
        tree << line;
        QVERIFY(!series->icon(0).isNull());
        QVERIFY(series->childCount() == 0 || !series->child(0)->icon(0).isNull());
    }
    QCOMPARE(tree, expected);
}

void ImagePageTest::treeOpensImage_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("node");   // "s<i>" top-level series i, "s<i>/<j>" its image j
    QTest::addColumn<QString>("opened"); // series/sop of the file opened; empty: nothing
    const QStringList study{"1.1/1.1.1", "1.1/1.1.2", "1.2/1.2.1"};
    QTest::newRow("series opens its first image") << study << "s1" << "1.2/1.2.1";
    QTest::newRow("image node") << study << "s0/1" << "1.1/1.1.2";
    // 1.1.1 already stands under the first series, so the second has no image to open.
    QTest::newRow("series without images") << QStringList{"1.1/1.1.1", "1.2/1.1.1"} << "s1" << QString();
    QTest::newRow("SOP UID that is no UID") << QStringList{"1.1/../../x"} << "s0/0" << QString();
    QTest::newRow("series UID that is no UID") << QStringList{"x/1.1.1"} << "s0/0" << QString();
    // Two dots are made of characters a UID may contain, so a check of the characters alone would
    // let this one through to the parent folder.
    QTest::newRow("series UID of dots only") << QStringList{"../1.1.1"} << "s0/0" << QString();
}

void ImagePageTest::treeOpensImage()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, node);
    QFETCH(QString, opened);
    AddImages(rows);
    // Rows with .. get no file, as their path would leave the study's folders. The x row does get
    // one, so there the refusal comes from the UID and not from a missing file.
    for (const QString& row : rows)
        if (!row.contains(QStringLiteral("..")))
            WriteDicom(DicomPath(row.section(u'/', 0, 0), row.section(u'/', 1)), 1);
    qint64 ctid = 0;
    auto window = OpenReport(&ctid);
    fixture_->TakeBoxes();
    QTreeWidget* tree = window->Ui().TreeView1;
    // "s0/1" loses its s and splits into 0 and 1, the series and its image; "s1" gives the series
    // alone.
    const QStringList at = node.mid(1).split(u'/');
    QTreeWidgetItem* item = tree->topLevelItem(at[0].toInt());
    QVERIFY(item);
    if (at.size() > 1)
        item = item->child(at[1].toInt());
    QVERIFY(item);
    // A real click also makes the item current, which the emitted signal does not.
    tree->setCurrentItem(item);

    emit tree->itemDoubleClicked(item, 0);

    QCOMPARE(Prompts(fixture_->TakeBoxes()), QStringList{});
    const HueButtonProxy& badge = window->Ui().buttnbz;
    if (opened.isEmpty()) {
        QVERIFY(Viewer(*window)->FileName().isEmpty());
        QCOMPARE(badge.Caption(), QString());
        return;
    }
    const QString path = DicomPath(opened.section(u'/', 0, 0), opened.section(u'/', 1));
    QCOMPARE(Viewer(*window)->FileName(), path);
    QCOMPARE(badge.Caption(), QStringLiteral("DCM"));
    QCOMPARE(badge.TipText(), path);
    QCOMPARE(badge.ColorFnormal(), 0xFFFF);
    QCOMPARE(badge.ColorTnormal(), 0);
    QCOMPARE(badge.Bordercolor(), 0x80FF);

    // A single click does the same.
    Viewer(*window)->Reset();
    // Without the reset before it, the file name left by the double click would satisfy the check.
    emit tree->itemClicked(item, 0);
    QCOMPARE(Viewer(*window)->FileName(), path);
}

void ImagePageTest::unreachableWorkstation()
{
    // The workstation's data source is gone: the tree stays empty, the report still loads.
    fixture_.reset();
    // The first fixture is destroyed before this one is built. A plain assignment would build the
    // new one first, and the old one's destructor would then remove the new modal hook and close
    // the shared databases.
    fixture_ = std::make_unique<EditorFixture>(false);
    const QString key = Component().ComponentFolder() + QStringLiteral("/key.jpg");
    WritePicture(key, Qt::red);
    qint64 ctid = 0;
    auto window = OpenReport(&ctid, {{"pic2", key + QStringLiteral("||")}});

    // These boxes come from opening the report, so they are not dropped here as in the other
    // tests.
    const QList<MsgBoxRecord> boxes = fixture_->TakeBoxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].prompt, kConnectionErrorText);
    QCOMPARE(boxes[0].buttons, vb::vbCritical);
    QCOMPARE(boxes[0].title, QStringLiteral("错误"));
    QCOMPARE(window->Ui().TreeView1->topLevelItemCount(), 0);
    QCOMPARE(window->Ui().Text1->text(), QStringLiteral("P1"));
    QCOMPARE(window->Ui().Txtpic[1]->text(), key);
    QCOMPARE(window->UpdateIdout().trimmed(), QString::number(ctid));
}

void ImagePageTest::viewerTools_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("choice"); // list entry; for a button the number of clicks
    QTest::addColumn<QString>("effect");
    // From a viewer that zooms 100% without fitting, grey, mode 1, 1x1, smoothing and overlay off.
    QTest::newRow("fit") << "dcmCombo2" << 0 << "fit=1 zoom=100";
    QTest::newRow("50%") << "dcmCombo2" << 1 << "fit=0 zoom=50";
    QTest::newRow("200%") << "dcmCombo2" << 3 << "fit=0 zoom=200";
    QTest::newRow("400%") << "dcmCombo2" << 5 << "fit=0 zoom=400";
    QTest::newRow("grey") << "dcmCombo1" << 0 << "palette=1";
    QTest::newRow("enhanced") << "dcmCombo1" << 1 << "palette=2";
    QTest::newRow("grey inverted") << "dcmCombo1" << 2 << "palette=-1";
    QTest::newRow("enhanced inverted") << "dcmCombo1" << 3 << "palette=-2";
    QTest::newRow("window by drag") << "dcmCombo3" << 0 << "mode=1 list=0";
    QTest::newRow("region window") << "dcmCombo3" << 1 << "mode=2 list=1";
    QTest::newRow("magnifier") << "dcmCombo3" << 2 << "mode=3 list=2";
    QTest::newRow("pan") << "dcmCombo3" << 3 << "mode=4 list=3";
    QTest::newRow("measure entry") << "dcmCombo3" << 4 << "mode=5 list=4";
    // The button has to move the tool list to its entry as well, so list and viewer agree.
    QTest::newRow("measure button") << "dcmbutn5" << 1 << "mode=5 list=4";
    QTest::newRow("1x2") << "dcmCombo4" << 1 << "tiles=1x2";
    QTest::newRow("2x3") << "dcmCombo4" << 3 << "tiles=2x3";
    QTest::newRow("5x6") << "dcmCombo4" << 9 << "tiles=5x6";
    // Both switches are named in each row, so a button that also changed the other one would fail.
    // Two clicks lead back to off.
    QTest::newRow("smoothing on") << "dcmbutn3" << 1 << "smooth=1 info=0";
    QTest::newRow("smoothing off again") << "dcmbutn3" << 2 << "smooth=0 info=0";
    QTest::newRow("information on") << "dcmbutn4" << 1 << "smooth=0 info=1";
    QTest::newRow("information off again") << "dcmbutn4" << 2 << "smooth=0 info=0";
}

void ImagePageTest::viewerTools()
{
    QFETCH(QString, control);
    QFETCH(int, choice);
    QFETCH(QString, effect);
    auto window = fixture_->Open(QStringLiteral("CT"), QStringLiteral("insert"));
    dicomview::DicomViewer* viewer = Viewer(*window);
    const QString image = DicomPath(QStringLiteral("1.1"), QStringLiteral("1.1.1"));
    WriteDicom(image, 4);
    // The effects are absolute values, so the viewer is first put into a fixed state that does not
    // depend on its defaults or option files.
    viewer->SetFileName(image);
    viewer->SetFit(false);
    viewer->SetZoom(100);
    viewer->SetPalette(1);
    viewer->SetMouseMode(1);
    viewer->SetTiling(1, 1, 1);
    viewer->SetSmoothing(false);
    viewer->SetInformation(false);
    QComboBox* modes = window->Ui().dcmCombo3;
    // The list starts on entry 1 while the viewer is in mode 1, which is entry 0. setCurrentIndex
    // emits no activated, so the viewer's mode stays, and a move of the list can be seen.
    modes->setCurrentIndex(1);

    if (control.startsWith(QStringLiteral("dcmCombo"))) {
        auto* list = window->findChild<QComboBox*>(control);
        QVERIFY(list);
        list->setCurrentIndex(choice);
        emit list->activated(choice); // as the user's pick
    } else {
        for (int i = 0; i < choice; ++i)
            QVERIFY(Click(*window, control));
    }

    QCOMPARE(Prompts(fixture_->TakeBoxes()), QStringList{});
    QStringList seen;
    // For "mode=5 list=4" the loop reads both values from the window and rebuilds the same text,
    // so a failure prints expected and actual state side by side. A name without a branch gives an
    // empty value and fails.
    for (const QString& part : effect.split(u' ')) {
        const QString name = part.section(u'=', 0, 0);
        QString value;
        if (name == QStringLiteral("fit"))
            value = QString::number(int(viewer->Fit()));
        else if (name == QStringLiteral("zoom"))
            value = QString::number(viewer->Zoom());
        else if (name == QStringLiteral("palette"))
            value = QString::number(viewer->Palette());
        else if (name == QStringLiteral("mode"))
            value = QString::number(viewer->MouseMode());
        else if (name == QStringLiteral("list"))
            value = QString::number(modes->currentIndex());
        else if (name == QStringLiteral("tiles"))
            value = QStringLiteral("%1x%2").arg(viewer->TileColumns()).arg(viewer->TileRows());
        else if (name == QStringLiteral("smooth"))
            value = QString::number(int(viewer->Smoothing()));
        else if (name == QStringLiteral("info"))
            value = QString::number(int(viewer->Information()));
        seen << name + u'=' + value;
    }
    QCOMPARE(seen.join(u' '), effect);
}

void ImagePageTest::framePaging_data()
{
    QTest::addColumn<int>("frames"); // of the file shown; 0: nothing shown
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("expected");
    // Frames count from 1, so paging runs in a ring from 1 to 10: back from 1 is 10 and on from 10
    // is 1.
    QTest::newRow("previous from the first wraps") << 10 << 1 << "dcmbutn1" << 10;
    QTest::newRow("next from the last wraps") << 10 << 10 << "dcmbutn2" << 1;
    QTest::newRow("previous") << 10 << 5 << "dcmbutn1" << 4;
    QTest::newRow("next") << 10 << 5 << "dcmbutn2" << 6;
    QTest::newRow("single frame stays") << 1 << 1 << "dcmbutn2" << 1;
    // With no file the frame is 0, and paging must not turn it into 1 or bring up a box.
    QTest::newRow("previous with nothing shown") << 0 << 0 << "dcmbutn1" << 0;
    QTest::newRow("next with nothing shown") << 0 << 0 << "dcmbutn2" << 0;
}

void ImagePageTest::framePaging()
{
    QFETCH(int, frames);
    QFETCH(int, start);
    QFETCH(QString, button);
    QFETCH(int, expected);
    auto window = fixture_->Open(QStringLiteral("CT"), QStringLiteral("insert"));
    dicomview::DicomViewer* viewer = Viewer(*window);
    if (frames > 0) {
        const QString image = DicomPath(QStringLiteral("1.1"), QStringLiteral("1.1.1"));
        WriteDicom(image, frames);
        viewer->SetFileName(image);
        QCOMPARE(viewer->FrameCount(), frames);
        viewer->SetFrame(start);
    }

    QVERIFY(Click(*window, button));

    QCOMPARE(viewer->Frame(), expected);
    QCOMPARE(Prompts(fixture_->TakeBoxes()), QStringList{});
}

void ImagePageTest::thumbnail_data()
{
    QTest::addColumn<QString>("file"); // the slot's file, relative to the component folder
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("badge"); // after a click on the thumbnail; empty: the click opens nothing
    QTest::newRow("key image") << "img/P1-1.jpg" << true << "JPG";
    QTest::newRow("bitmap") << "pictures/scan.bmp" << true << "BMP";
    // The badge is the extension in capitals, whichever case the file name has.
    QTest::newRow("upper-case extension") << "pictures/SCAN.JPG" << true << "JPG";
    QTest::newRow("missing file shows err.jpg") << "img/P1-7.jpg" << false << QString();
}

void ImagePageTest::thumbnail()
{
    QFETCH(QString, file);
    QFETCH(bool, present);
    QFETCH(QString, badge);
    const QString path = Component().ComponentFolder() + u'/' + file;
    if (present)
        WritePicture(path, QColor(200, 60, 20), QSize(64, 48));
    qint64 ctid = 0;
    auto window = OpenReport(&ctid, {{"pic3", path + QStringLiteral("||")}});
    fixture_->TakeBoxes();
    QLabel* thumbnail = window->Ui().Picload[2];
    // A missing picture is drawn as skin/err.jpg from the component folder, so the slot is not
    // left blank.
    const QString drawn = present ? path : Component().ComponentFolder() + QStringLiteral("/skin/err.jpg");
    // If the expected picture could not be read, both sides might be empty images and compare
    // equal.
    QVERIFY(QFileInfo(drawn).isFile());
    QCOMPARE(Thumbnail(thumbnail), Scaled(drawn, thumbnail->size()));

    emit static_cast<ClickLabel*>(thumbnail)->clicked();

    QCOMPARE(Prompts(fixture_->TakeBoxes()), QStringList{});
    const HueButtonProxy& bz = window->Ui().buttnbz;
    if (badge.isEmpty()) {
        QVERIFY(Viewer(*window)->FileName().isEmpty());
        QCOMPARE(bz.Caption(), QString());
        return;
    }
    QCOMPARE(Viewer(*window)->FileName(), path);
    QCOMPARE(bz.Caption(), badge);
    QCOMPARE(bz.TipText(), path);
    QCOMPARE(bz.ColorFnormal(), 0xFFFFFF);
    QCOMPARE(bz.ColorTnormal(), 0xC0);
    QCOMPARE(bz.Bordercolor(), 0xC0C000);
}

void ImagePageTest::dicomButton_data()
{
    QTest::addColumn<QString>("dicom"); // "none", "missing" or "present"
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("shownFrame"); // after the click, when the file opens
    QTest::newRow("no DICOM source") << "none" << QString() << "没有相关的DICOM图象，创建报告时就没有使用DICOM图象" << 0;
    QTest::newRow("file gone") << "missing" << "2" << "没有相关的DICOM图象，文件丢失或移动" << 0;
    QTest::newRow("opens on the stored frame") << "present" << "4" << QString() << 4;
    // A frame that cannot be read as a number opens the file on its first frame instead of
    // failing.
    QTest::newRow("frame that is no number") << "present" << "x" << QString() << 1;
}

void ImagePageTest::dicomButton()
{
    QFETCH(QString, dicom);
    QFETCH(QString, frame);
    QFETCH(QString, message);
    QFETCH(int, shownFrame);
    const QString key = ImgFolder() + QStringLiteral("/P1-1.jpg");
    WritePicture(key, Qt::red);
    const QString source = DicomPath(QStringLiteral("1.1"), QStringLiteral("1.1.5"));
    if (dicom == QStringLiteral("present"))
        WriteDicom(source, 6);
    // For "none" this gives key||, for "missing" key|DICOM path|2, with nothing at that path.
    const QString reference =
        key + u'|' + (dicom == QStringLiteral("none") ? QString() : source) + u'|' + frame;
    qint64 ctid = 0;
    auto window = OpenReport(&ctid, {{"pic4", reference}});
    fixture_->TakeBoxes();
    // The button's visibility follows from the stored reference alone: it also shows when the
    // DICOM file is gone, and the click then reports it.
    QCOMPARE(DicomButtonVisible(*window, 3), dicom != QStringLiteral("none"));

    // Without a DICOM source the button is hidden, but the raised event still reaches its handler,
    // which answers with a message of its own.
    QVERIFY(Click(*window, QStringLiteral("buttnDcmpic3")));

    const QList<MsgBoxRecord> boxes = fixture_->TakeBoxes();
    const HueButtonProxy& bz = window->Ui().buttnbz;
    if (!message.isEmpty()) {
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].prompt, message);
        QCOMPARE(boxes[0].buttons, vb::vbInformation);
        QCOMPARE(boxes[0].title, QStringLiteral("提示"));
        QVERIFY(Viewer(*window)->FileName().isEmpty());
        QCOMPARE(bz.Caption(), QString());
        return;
    }
    QCOMPARE(Prompts(boxes), QStringList{});
    QCOMPARE(Viewer(*window)->FileName(), source);
    QCOMPARE(Viewer(*window)->Frame(), shownFrame);
    QCOMPARE(bz.Caption(), QStringLiteral("DCM"));
    QCOMPARE(bz.TipText(), source);
}

void ImagePageTest::reloadShowsSlots()
{
    const QString source = DicomPath(QStringLiteral("1.1"), QStringLiteral("1.1.1"));
    WriteDicom(source, 3);
    qint64 first = 0;
    auto window = OpenReport(&first);
    // A report without pictures, so whatever remains in slot 0 after loading it is left over from
    // the first.
    const qint64 second = fixture_->InsertReport({{"obligate5", "P2"}, {"Modality", "CT"}});
    Viewer(*window)->SetFileName(source);
    Viewer(*window)->SetFrame(2);
    QVERIFY(Click(*window, QStringLiteral("Addpic")));
    const QString key = ImgFolder() + QStringLiteral("/P1-1.jpg");

    DataRecordTestAccess::LoadReport(*window, QString::number(second));
    const DataRecordUi& ui = window->Ui();
    QVERIFY(ui.Txtpic[0]->text().isEmpty());
    QVERIFY(ui.Picload[0]->pixmap().isNull());
    QVERIFY(!DicomButtonVisible(*window, 0));
    QVERIFY(Viewer(*window)->FileName().isEmpty());

    // The add stored its reference in pic1, so going back to the first report has to rebuild the
    // slot from the database, with the file and frame 2.
    DataRecordTestAccess::LoadReport(*window, QString::number(first));
    QCOMPARE(Prompts(fixture_->TakeBoxes()), QStringList{});
    QCOMPARE(ui.Txtpic[0]->text(), key);
    QCOMPARE(ui.Txtpic[0]->toolTip(), key);
    QCOMPARE(ui.Txtdicompic[0]->text(), source);
    QCOMPARE(ui.Txtdicomxh[0]->text(), QStringLiteral("2"));
    QVERIFY(DicomButtonVisible(*window, 0));
    QCOMPARE(Thumbnail(ui.Picload[0]), Scaled(key, ui.Picload[0]->size()));
}

void ImagePageTest::newClearsPage()
{
    AddImages({"1.1/1.1.1"});
    const QString source = DicomPath(QStringLiteral("1.1"), QStringLiteral("1.1.1"));
    WriteDicom(source, 1);
    qint64 ctid = 0;
    // The DICOM file serves as the key image too, because the test looks at the slot's text and
    // button and not at the thumbnail.
    auto window = OpenReport(&ctid, {{"pic1", source + u'|' + source + QStringLiteral("|1")}});
    QTreeWidget* tree = window->Ui().TreeView1;
    QCOMPARE(tree->topLevelItemCount(), 1);
    tree->setCurrentItem(tree->topLevelItem(0));
    emit tree->itemClicked(tree->topLevelItem(0), 0);
    QCOMPARE(window->Ui().buttnbz.Caption(), QStringLiteral("DCM"));

    window->ButtnNew_Click();

    const DataRecordUi& ui = window->Ui();
    QCOMPARE(tree->topLevelItemCount(), 0);
    QVERIFY(ui.Txtpic[0]->text().isEmpty());
    QVERIFY(!DicomButtonVisible(*window, 0));
    QVERIFY(Viewer(*window)->FileName().isEmpty());
    QCOMPARE(ui.buttnbz.Caption(), QString());
    QCOMPARE(ui.buttnbz.TipText(), QString());
    // Clearing the badge also resets its colours, or those of the DICOM badge would stay behind.
    QCOMPARE(ui.buttnbz.ColorTnormal(), 0xFFFFFF);
    QCOMPARE(ui.buttnbz.Bordercolor(), 0);
    // New empties the window, not the stored report.
    QCOMPARE(Column(ctid, QStringLiteral("pic1")).toString(), source + u'|' + source + QStringLiteral("|1"));
}

void ImagePageTest::fileDialogs_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("shown");     // a file in the viewer first
    QTest::addColumn<QString>("answer"); // of the dialog, relative to the component folder; empty: Cancel
    QTest::addColumn<QString>("title");  // of the dialog; empty: no dialog
    QTest::addColumn<QString>("filter");
    QTest::newRow("save as bitmap") << "dcmbutn6" << true << "out/saved.bmp" << "图像另存为"
                                    << "*.bmp (*.bmp);;*.jpg (*.jpg);;All Files (*.*) (*)";
    QTest::newRow("save as cancelled") << "dcmbutn6" << true << QString() << "图像另存为"
                                       << "*.bmp (*.bmp);;*.jpg (*.jpg);;All Files (*.*) (*)";
    QTest::newRow("save as with nothing shown") << "dcmbutn6" << false << "out/saved.bmp" << QString() << QString();
    QTest::newRow("open") << "dcmbutn8" << false << "DICOM/other.dcm" << "打开图像文件"
                          << "*.dcm (*.dcm);;All Files (*.*) (*)";
    QTest::newRow("open cancelled") << "dcmbutn8" << true << QString() << "打开图像文件"
                                    << "*.dcm (*.dcm);;All Files (*.*) (*)";
}

void ImagePageTest::fileDialogs()
{
    QFETCH(QString, button);
    QFETCH(bool, shown);
    QFETCH(QString, answer);
    QFETCH(QString, title);
    QFETCH(QString, filter);
    const QString folder = Component().ComponentFolder();
    const QString image = DicomPath(QStringLiteral("1.1"), QStringLiteral("1.1.1"));
    // 48 pixels, not the usual 32, so the saved bitmap can be told by its size as this picture.
    WriteDicom(image, 2, 48);
    WriteDicom(folder + QStringLiteral("/DICOM/other.dcm"), 1);
    QDir().mkpath(folder + QStringLiteral("/out"));
    auto window = fixture_->Open(QStringLiteral("CT"), QStringLiteral("insert"));
    if (shown)
        Viewer(*window)->SetFileName(image);
    QList<FileDialogRequest> requests;
    // The hook answers in place of the dialog: it records the request and returns the row's
    // answer, an empty text for Cancel. It refers to local variables and must be removed before
    // they go.
    SetFileDialogHook([&](const FileDialogRequest& request) {
        requests << request;
        return answer.isEmpty() ? QString() : folder + u'/' + answer;
    });
    fixture_->TakeBoxes();

    // The result is kept and checked after the hook is removed. QVERIFY returns from the function
    // when it fails, which would leave a hook that refers to dead variables.
    const bool clicked = Click(*window, button);
    SetFileDialogHook(nullptr);
    QVERIFY(clicked);

    const QList<MsgBoxRecord> boxes = fixture_->TakeBoxes();
    if (title.isEmpty()) {
        QCOMPARE(requests.size(), 0);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].prompt, QStringLiteral("请先选择图像，再进行对图象的操作"));
        // The prompt is the one from addChecks, but here the box has no icon and the program's
        // title.
        QCOMPARE(boxes[0].buttons, vb::vbOKOnly);
        QCOMPARE(boxes[0].title, kAppTitle);
        QVERIFY(!QFileInfo::exists(folder + u'/' + answer));
        return;
    }
    QCOMPARE(Prompts(boxes), QStringList{});
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].title, title);
    QCOMPARE(requests[0].nameFilter, filter);
    QCOMPARE(requests[0].acceptMode, button == QStringLiteral("dcmbutn6") ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (button == QStringLiteral("dcmbutn6")) {
        QCOMPARE(Viewer(*window)->FileName(), image);
        if (!answer.isEmpty())
            QCOMPARE(QImage(folder + u'/' + answer).size(), QSize(48, 48));
        QCOMPARE(QDir(folder + QStringLiteral("/out")).isEmpty(), answer.isEmpty());
    } else {
        // Open replaces the shown file by the answer; Cancel keeps what was shown before, or
        // nothing.
        QCOMPARE(Viewer(*window)->FileName(), answer.isEmpty() ? (shown ? image : QString()) : folder + u'/' + answer);
        QCOMPARE(window->Ui().buttnbz.Caption(), QString()); // the badge stays as it was
    }
}

QTEST_MAIN(ImagePageTest)
#include "imagepage_test.moc"
