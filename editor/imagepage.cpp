// The image page: the study's series and images in a tree, the DICOM viewer with its tools, and the
// report's four key images. A key image is a JPEG that the viewer writes into "img/" of the
// component folder; the report's column pic<k> of slot k holds "<jpeg>|<dicom>|<frame>" (the last
// two empty for an image that did not come from a DICOM file). Adding and deleting a key image
// write that one column at once, apart from the report's own Save.
#include "datarecord.h"
#include "forms/filedialog.h"
#include "formwidgets.h"
#include "reportstatements.h"

#include "core/mmain.h"
#include "core/modadoconnect.h"
#include "core/modini.h"
#include "com/vberror.h"
#include "dicomview/dicomviewer.h"
#include "forms/msgbox.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRegularExpression>
#include <QSet>
#include <QTreeWidget>

namespace {

const QString kHintTitle = QStringLiteral("提示");
const QString kErrorTitle = QStringLiteral("错误");
const QString kNoImage = QStringLiteral("请先选择图像，再进行对图象的操作");

// The slot's column; chosen by index only, so no input ever names a column.
const char* const kImageColumns[] = {"pic1", "pic2", "pic3", "pic4"};

// Item data of the tree's nodes: the node's key.
constexpr int kKeyRole = Qt::UserRole;
// Sets series keys apart from image keys, which are bare SOP Instance UIDs; TreeView1_Click tells
// the two by it and cuts it off again.
const QString kSeriesKeyPrefix = QStringLiteral("root");

// Badge states (colours 0x00BBGGRR).
constexpr int32_t kWhite = 0xFFFFFF;

QString KeyImageFolder()
{
    return AppFolder() + QStringLiteral("/img");
}

// The patient number as part of a file name: every character that could leave the folder, split
// the stored reference ("|") or is not allowed in a name becomes "_", and so does a leading ".".
QString FileNamePrefix(const QString& patientNumber)
{
    // "a/b|1" becomes "a_b_1" and ".x" becomes "_x". An empty number stays empty, which gives
    // names such as "-1.jpg".
    QString prefix = patientNumber;
    static const QString forbidden = QStringLiteral("/\\|:*?\"<>");
    for (QChar& c : prefix)
        if (forbidden.contains(c) || c.category() == QChar::Other_Control)
            c = u'_';
    if (prefix.startsWith(u'.'))
        prefix[0] = u'_';
    return prefix;
}

// The first "<prefix>-<n>.jpg" in folder, n from 1, that no file has taken.
QString FreeKeyImagePath(const QString& folder, const QString& prefix)
{
    // The lowest gap wins: with 1 and 3 taken the result ends in "-2.jpg", so the number of a
    // deleted image is used again.
    for (int n = 1;; ++n) {
        const QString path = folder + u'/' + prefix + u'-' + QString::number(n) + QStringLiteral(".jpg");
        if (!QFileInfo::exists(path))
            return path;
    }
}

// True for a file the viewer shows from the study's DICOM store (its name ends in "DCM").
bool IsDicomName(const QString& path)
{
    return path.right(3).toUpper() == QStringLiteral("DCM");
}

bool IsUid(const QString& uid)
{
    // Digits in components parted by single dots, so no UID can name "." or "..".
    static const QRegularExpression digitsAndDots(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    // "1.2.840" matches; an empty text, ".1", "1." and "1..2" do not.
    return digitsAndDots.match(uid).hasMatch();
}

// A key image's file may be deleted only when it is one of ours: a .jpg inside "img/".
bool IsOwnKeyImage(const QString& path)
{
    const QFileInfo file(path);
    if (!file.isFile() || !path.endsWith(QStringLiteral(".jpg")))
        return false;
    // Canonical paths have links and ".." resolved, so the comparison is between real places on
    // disk. The added "/" keeps a sibling such as "img2" from passing as "img", and a folder that
    // does not exist gives an empty path, which must not serve as a prefix.
    const QString folder = QDir(KeyImageFolder()).canonicalPath();
    const QString canonical = file.canonicalFilePath();
    return !folder.isEmpty() && canonical.startsWith(folder + u'/');
}

} // namespace

// Ties the page's controls to their handlers, each run through Guarded. Skinned buttons are bound
// by name in the control container, Qt widgets through their signals, so both kinds must have been
// made before this runs.
void DataRecord::ConnectImagePage()
{
    using Click = void (DataRecord::*)();
    const struct {
        const char* name;
        Click click;
    } buttons[] = {{"Addpic", &DataRecord::Addpic_Click},     {"dcmbutn1", &DataRecord::dcmbutn1_Click},
                   {"dcmbutn2", &DataRecord::dcmbutn2_Click}, {"dcmbutn3", &DataRecord::dcmbutn3_Click},
                   {"dcmbutn4", &DataRecord::dcmbutn4_Click}, {"dcmbutn5", &DataRecord::dcmbutn5_Click},
                   {"dcmbutn6", &DataRecord::dcmbutn6_Click}, {"dcmbutn8", &DataRecord::dcmbutn8_Click}};
    // The handler pointer is copied into the lambda because the table is local and gone by the
    // time a button is clicked.
    for (const auto& button : buttons)
        controls_.Bind(QString::fromLatin1(button.name), QStringLiteral("Click"),
                       [this, click = button.click] { Guarded([this, click] { (this->*click)(); }); });

    // Slots count from 0 here, in the control names and in the handlers; only the database columns
    // count from 1, so slot 0 is pic1.
    for (int i = 0; i < 4; ++i) {
        const auto k = size_t(i);
        controls_.Bind(QStringLiteral("buttndelpic%1").arg(i), QStringLiteral("Click"),
                       [this, i] { Guarded([this, i] { buttndelpic_Click(i); }); });
        controls_.Bind(QStringLiteral("buttnDcmpic%1").arg(i), QStringLiteral("Click"),
                       [this, i] { Guarded([this, i] { buttnDcmpic_Click(i); }); });
        connect(ui.Txtpic[k], &QLineEdit::textChanged, this, [this, i] { Guarded([this, i] { Txtpic_Change(i); }); });
        connect(ui.Txtdicompic[k], &QLineEdit::textChanged, this,
                [this, i] { Guarded([this, i] { Txtdicompic_Change(i); }); });
        // Picload holds plain QLabel pointers, and only a ClickLabel has the signal; any other
        // label still shows its thumbnail but takes no clicks.
        if (auto* thumbnail = qobject_cast<ClickLabel*>(ui.Picload[k]))
            connect(thumbnail, &ClickLabel::clicked, this, [this, i] { Guarded([this, i] { Picload_Click(i); }); });
    }

    const auto treeClick = [this] { Guarded([this] { TreeView1_Click(); }); };
    connect(ui.TreeView1, &QTreeWidget::itemClicked, this, treeClick);
    connect(ui.TreeView1, &QTreeWidget::itemDoubleClicked, this, treeClick);

    const struct {
        QComboBox* list;
        Click click;
    } lists[] = {{ui.dcmCombo1, &DataRecord::dcmCombo1_Click},
                 {ui.dcmCombo2, &DataRecord::dcmCombo2_Click},
                 {ui.dcmCombo3, &DataRecord::dcmCombo3_Click},
                 {ui.dcmCombo4, &DataRecord::dcmCombo4_Click}};
    // The activated signal comes from a user's choice and not from setCurrentIndex, so code that
    // changes a list must call the handler itself, as dcmbutn5_Click does.
    for (const auto& list : lists)
        connect(list.list, &QComboBox::activated, this,
                [this, click = list.click] { Guarded([this, click] { (this->*click)(); }); });
}

// ---- the slots ----

void DataRecord::ClearImageSlots()
{
    for (int i = 0; i < 4; ++i)
        SetImageSlot(i, QString(), QString(), QString());
}

// Changes the boxes on the page and not the report's column, which Addpic_Click and
// buttndelpic_Click write themselves. Thumbnail and DICOM button follow through the boxes'
// textChanged signals, which stay silent when a text is set to what it already was. An index
// outside 0 to 3 is ignored.
void DataRecord::SetImageSlot(int index, const QString& jpeg, const QString& dicom, const QString& frame)
{
    if (index < 0 || index > 3)
        return;
    const auto slot = size_t(index);
    ui.Txtpic[slot]->setText(jpeg); // its change draws the thumbnail
    ui.Txtpic[slot]->setToolTip(jpeg);
    ui.Txtdicompic[slot]->setText(dicom); // its change shows or hides the DICOM button
    ui.Txtdicomxh[slot]->setText(frame);
}

void DataRecord::Txtpic_Change(int index)
{
    const auto slot = size_t(index);
    QLabel* thumbnail = ui.Picload[slot];
    const QString path = ui.Txtpic[slot]->text();
    if (path.isEmpty()) {
        thumbnail->setPixmap(QPixmap());
        return;
    }
    QPixmap picture;
    // A missing file and one that cannot be read as a picture both end in the error picture; if
    // that fails to load too, the thumbnail is left empty.
    if (!QFileInfo(path).isFile() || !picture.load(path))
        picture.load(AppFolder() + QStringLiteral("/skin/err.jpg"));
    // The picture is stretched to the label's size without regard to its proportions.
    thumbnail->setPixmap(picture.isNull() ? QPixmap()
                                          : picture.scaled(thumbnail->size(), Qt::IgnoreAspectRatio,
                                                           Qt::SmoothTransformation));
}

void DataRecord::Txtdicompic_Change(int index)
{
    const auto slot = size_t(index);
    // A slot without a DICOM path hides its button, so the button stands only where there is a
    // source to open.
    if (ControlSite* site = controls_.Site(QStringLiteral("buttnDcmpic%1").arg(index)))
        site->SetVisible(!ui.Txtdicompic[slot]->text().isEmpty());
}

// Takes the viewer's picture into the first free slot. All checks come before the JPEG is written,
// so a refusal leaves no file behind; then the slot is filled, and last the column is written from
// the slot's boxes.
void DataRecord::Addpic_Click()
{
    dicomview::DicomViewer* viewer = ui.ezDICOMX1;
    if (viewer->FileName().isEmpty()) {
        MsgBox(kNoImage, vb::vbInformation, kHintTitle);
        return;
    }
    // The reference goes into an existing row found by updateId_, so a report that has no key yet
    // cannot take an image.
    if (updateId_.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("请先保存报告后再添加报告图象"), vb::vbInformation, kHintTitle);
        return;
    }
    // The loop ends at the first empty path, so a slot freed by a deletion is filled before later
    // ones: with slots 0 and 2 in use the image goes to slot 1.
    int slot = -1;
    for (int i = 0; i < 4 && slot < 0; ++i)
        if (ui.Txtpic[size_t(i)]->text().isEmpty())
            slot = i;
    if (slot < 0) {
        MsgBox(QStringLiteral("图片已经加满，请删除后再进行添加操作"), vb::vbInformation, kHintTitle);
        return;
    }

    // The patient number comes from the stored row and not from the input box, so an edit that has
    // not been saved does not get into the file name. A missing row is no error here and gives an
    // empty number.
    const DbResult stored =
        QueryReportDatabase(QStringLiteral("select obligate5 from reports where ctid = ?"), {KeyValue(updateId_)});
    if (stored.number != 0 && stored.number != kNoRows) {
        MsgBox(stored.text, vb::vbCritical, kErrorTitle);
        return;
    }
    const QString patientNumber = stored.number == 0 ? stored.data->Text(0) : QString();

    const QString folder = KeyImageFolder();
    if (!QDir().mkpath(folder)) {
        MsgBox(QStringLiteral("无法创建图像文件夹 %1").arg(folder), vb::vbCritical, kErrorTitle);
        return;
    }
    // For patient number 1024 with "1024-1.jpg" already there, the new file is "1024-2.jpg".
    const QString path = FreeKeyImagePath(folder, FileNamePrefix(patientNumber));
    QString error;
    if (!viewer->Save(path, &error)) {
        MsgBox(error, vb::vbCritical, kErrorTitle);
        return;
    }

    const auto k = size_t(slot);
    const QString source = viewer->FileName();
    // Only a DICOM source is remembered with its frame, which lets buttnDcmpic_Click return to the
    // same frame later. For any other source the two boxes are emptied.
    if (IsDicomName(source))
        SetImageSlot(slot, path, source, QString::number(viewer->Frame()));
    else
        SetImageSlot(slot, path, QString(), QString());

    // Both separators are written even when the last two parts are empty: a DICOM source gives
    // "<jpeg>|<dicom>|3", another picture "<jpeg>||".
    const QString reference = ui.Txtpic[k]->text() + u'|' + ui.Txtdicompic[k]->text() + u'|' + ui.Txtdicomxh[k]->text();
    // A bound parameter can stand for a value but not for a column name, so the name is put into
    // the text from the fixed table.
    const DbResult written =
        ExecReportDatabase(QStringLiteral("update reports set %1 = ? where ctid = ?").arg(QLatin1String(kImageColumns[k])),
                           {reference, KeyValue(updateId_)});
    if (written.number != 0)
        MsgBox(written.text, vb::vbCritical, kErrorTitle);
    else if (written.rowsAffected == 0) // the report is gone: the image is recorded nowhere
        MsgBox(kNoRowsText, vb::vbCritical, kErrorTitle);
}

// Deletes a key image after a confirmation. If the column cannot be cleared, file and slot both
// stay as they were, so the page goes on showing what the report holds.
void DataRecord::buttndelpic_Click(int index)
{
    const auto k = size_t(index);
    const QString path = ui.Txtpic[k]->text();
    if (path.isEmpty())
        return;
    if (MsgBox(QStringLiteral("你将删除此项报告图片，请确认是否删除"), vb::vbYesNo, kHintTitle) != vb::vbYes)
        return;
    // The column first: a file goes only once no report refers to it any more.
    const DbResult written = ExecReportDatabase(
        QStringLiteral("update reports set %1 = null where ctid = ?").arg(QLatin1String(kImageColumns[k])),
        {KeyValue(updateId_)});
    if (written.number != 0) {
        MsgBox(written.text, vb::vbCritical, kErrorTitle);
        return;
    }
    // A picture from elsewhere stays on disk; the report merely stops referring to it.
    if (IsOwnKeyImage(path))
        QFile::remove(path);
    SetImageSlot(index, QString(), QString(), QString());
}

// Opens the slot's JPEG in the viewer, not its DICOM source. A slot whose file is missing shows
// the error picture and opens nothing.
void DataRecord::Picload_Click(int index)
{
    const QString path = ui.Txtpic[size_t(index)]->text();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    ui.ezDICOMX1->SetFileName(path);
    const QString extension = path.right(3).toUpper();
    // White on dark red with a teal border marks an ordinary picture. Other extensions leave the
    // badge as it was.
    if (extension == QStringLiteral("JPG") || extension == QStringLiteral("BMP"))
        SetBadge(kWhite, 0xC0, 0xC0C000, extension, path);
}

// Opens the DICOM file from which the slot's key image was taken. No recorded source and a source
// that is no longer on disk get different messages.
void DataRecord::buttnDcmpic_Click(int index)
{
    const auto k = size_t(index);
    const QString path = ui.Txtdicompic[k]->text();
    if (path.isEmpty()) {
        MsgBox(QStringLiteral("没有相关的DICOM图象，创建报告时就没有使用DICOM图象"), vb::vbInformation, kHintTitle);
        return;
    }
    if (!QFileInfo(path).isFile()) {
        MsgBox(QStringLiteral("没有相关的DICOM图象，文件丢失或移动"), vb::vbInformation, kHintTitle);
        return;
    }
    ui.ezDICOMX1->SetFileName(path);
    // Yellow on black with an orange border marks a DICOM file; TreeView1_Click uses the same
    // colours.
    SetBadge(0xFFFF, 0, 0x80FF, QStringLiteral("DCM"), path);
    // The frame is set after the file, since it belongs to the file just opened. An empty or
    // non-numeric frame text leaves the viewer on the frame it has.
    bool ok = false;
    const int frame = ui.Txtdicomxh[k]->text().trimmed().toInt(&ok);
    if (ok)
        ui.ezDICOMX1->SetFrame(frame);
}

// ---- badge and viewer ----

void DataRecord::SetBadge(int32_t fore, int32_t back, int32_t border, const QString& caption, const QString& tip)
{
    // Without the badge control there is nothing to colour, and callers need not check for it.
    if (!ui.buttnbz)
        return;
    ui.buttnbz.SetColorFnormal(fore);
    ui.buttnbz.SetColorTnormal(back);
    ui.buttnbz.SetBordercolor(border);
    ui.buttnbz.SetCaption(caption);
    ui.buttnbz.SetTipText(tip);
}

void DataRecord::ClearBadge()
{
    SetBadge(kWhite, kWhite, 0, QString(), QString());
}

void DataRecord::ResetViewer()
{
    // Goes through ViewerPut so that the reset is noted in viewerSettings_ as well; the -1 is
    // recorded there but not passed to Reset.
    ViewerPut(dicomview::kDispidReset, -1);
}

// Keeps the last value given for each dispid and then hands it to the viewer's matching setter.
// The tool handlers below call the viewer directly and leave no entry in viewerSettings_.
void DataRecord::ViewerPut(int dispid, const QVariant& value)
{
    viewerSettings_[dispid] = value;
    dicomview::DicomViewer* viewer = ui.ezDICOMX1;
    // A value that does not convert arrives as 0, false or an empty text; the default branch
    // passes it on unconverted.
    switch (dispid) {
    case dicomview::kDispidReset: viewer->Reset(); break;
    case dicomview::kDispidFileName: viewer->SetFileName(value.toString()); break;
    case dicomview::kDispidFrame: viewer->SetFrame(value.toInt()); break;
    case dicomview::kDispidZoom: viewer->SetZoom(value.toInt()); break;
    case dicomview::kDispidSmoothing: viewer->SetSmoothing(value.toBool()); break;
    case dicomview::kDispidInformation: viewer->SetInformation(value.toBool()); break;
    case dicomview::kDispidPalette: viewer->SetPalette(value.toInt()); break;
    case dicomview::kDispidMouseMode: viewer->SetMouseMode(value.toInt()); break;
    case dicomview::kDispidFit: viewer->SetFit(value.toBool()); break;
    default: viewer->SetSetting(dispid, value); break; // 204, 242, 246
    }
}

void DataRecord::dcmCombo1_Click()
{
    // The position in the list picks the value, so the list's entries must keep this order: the
    // third entry, index 2, gives -1. No selection, index -1, changes nothing.
    static const int32_t palettes[] = {1, 2, -1, -2};
    const int entry = ui.dcmCombo1->currentIndex();
    if (entry >= 0 && entry < int(std::size(palettes)))
        ui.ezDICOMX1->SetPalette(palettes[entry]);
}

// Takes either the fit entry or a percentage: "150%" turns fitting off and sets the zoom to 150.
// Other texts, and a text with no list entry selected, change nothing.
void DataRecord::dcmCombo2_Click()
{
    const QString entry = ui.dcmCombo2->currentText();
    if (entry == QStringLiteral("合适")) {
        ui.ezDICOMX1->SetFit(true);
        return;
    }
    static const QRegularExpression percentage(QStringLiteral("^([0-9]+)%$"));
    const QRegularExpressionMatch match = percentage.match(entry);
    if (!match.hasMatch() || ui.dcmCombo2->currentIndex() < 0)
        return;
    ui.ezDICOMX1->SetFit(false);
    ui.ezDICOMX1->SetZoom(match.captured(1).toInt());
}

void DataRecord::dcmCombo3_Click()
{
    const int entry = ui.dcmCombo3->currentIndex();
    // Mouse modes count from 1 and list entries from 0, so the first entry is mode 1 and the fifth
    // is mode 5.
    if (entry >= 0 && entry < 5)
        ui.ezDICOMX1->SetMouseMode(entry + 1);
}

void DataRecord::dcmCombo4_Click()
{
    // "2x3" calls SetTiling with 2, 3 and 1; the separator must be a small "x".
    static const QRegularExpression layout(QStringLiteral("^([0-9]+)x([0-9]+)$"));
    const QRegularExpressionMatch match = layout.match(ui.dcmCombo4->currentText());
    if (!match.hasMatch() || ui.dcmCombo4->currentIndex() < 0)
        return;
    ui.ezDICOMX1->SetTiling(match.captured(1).toInt(), match.captured(2).toInt(), 1);
}

void DataRecord::dcmbutn1_Click()
{
    dicomview::DicomViewer* viewer = ui.ezDICOMX1;
    const int32_t frames = viewer->FrameCount();
    if (frames < 1)
        return;
    const int32_t frame = viewer->Frame();
    // Goes round at the start: from frame 1 of 10 to frame 10, from 5 to 4.
    viewer->SetFrame(frame > 1 ? frame - 1 : frames);
}

void DataRecord::dcmbutn2_Click()
{
    dicomview::DicomViewer* viewer = ui.ezDICOMX1;
    const int32_t frames = viewer->FrameCount();
    if (frames < 1)
        return;
    const int32_t frame = viewer->Frame();
    // Goes round at the end: from frame 10 of 10 to frame 1, from 3 to 4.
    viewer->SetFrame(frame < frames ? frame + 1 : 1);
}

void DataRecord::dcmbutn3_Click()
{
    // The present state is read from the viewer, so the button needs no flag of its own that could
    // fall out of step.
    ui.ezDICOMX1->SetSmoothing(!ui.ezDICOMX1->Smoothing());
}

void DataRecord::dcmbutn4_Click()
{
    ui.ezDICOMX1->SetInformation(!ui.ezDICOMX1->Information());
}

void DataRecord::dcmbutn5_Click()
{
    // Mode 5 is entry 4 of dcmCombo3. Setting it directly does not depend on what the list holds;
    // the list is then moved along to show the same mode.
    ui.ezDICOMX1->SetMouseMode(5);
    ui.dcmCombo3->setCurrentIndex(4);
    dcmCombo3_Click(); // a choice made in code is a click as well
}

void DataRecord::dcmbutn6_Click()
{
    // The save and open handlers share commonDialog_, so each must set its own filter and title
    // before showing it.
    commonDialog_.filter = QStringLiteral("*.bmp|*.bmp|*.jpg|*.jpg|All Files (*.*)|*.*");
    if (ui.ezDICOMX1->FileName().isEmpty()) {
        MsgBox(kNoImage, vb::vbOKOnly, kAppTitle);
        return;
    }
    commonDialog_.dialogTitle = QStringLiteral("图像另存为");
    const QString path = ShowSaveDialog(commonDialog_);
    if (path.isEmpty())
        return; // cancelled
    QString error;
    if (!ui.ezDICOMX1->Save(path, &error))
        MsgBox(error, vb::vbCritical, kErrorTitle);
}

void DataRecord::dcmbutn8_Click()
{
    commonDialog_.filter = QStringLiteral("*.dcm|*.dcm|All Files (*.*)|*.*");
    commonDialog_.dialogTitle = QStringLiteral("打开图像文件");
    const QString path = ShowOpenDialog(commonDialog_);
    if (!path.isEmpty())
        ui.ezDICOMX1->SetFileName(path); // the badge stays as it was
}

// ---- the study tree ----

void DataRecord::ClearStudyTree()
{
    ui.TreeView1->clear();
}

// Builds the tree in two passes: one query makes a top-level node for each series, a second hangs
// the images below them by series UID. The tree is emptied first, so a load that fails does not
// leave another study's nodes on show.
void DataRecord::LoadStudyTree()
{
    ClearStudyTree();
    if (efilmId_.isEmpty())
        return; // a report begun with New has no study
    // OpenHostDatabase reports failure by throwing, unlike the queries, which return an error
    // number; here it ends in the same kind of message.
    try {
        OpenHostDatabase();
    } catch (const vb::Error& error) {
        MsgBox(error.description, vb::vbCritical, kErrorTitle);
        return;
    }

    const DbResult series = QueryHostDatabase(
        QStringLiteral("select distinct SeriesInstanceUID from image where StudyInstanceUID = ?"), {efilmId_});
    if (series.number != 0 && series.number != kNoRows) {
        MsgBox(series.text, vb::vbCritical, kErrorTitle);
        return;
    }
    // ListImages counts from 1: item 1 is the series icon, item 2 the image icon.
    const QIcon seriesIcon(QPixmap::fromImage(ui.ImageList1->ListImages().Item(1)->Image()));
    const QIcon imageIcon(QPixmap::fromImage(ui.ImageList1->ListImages().Item(2)->Image()));
    QHash<QString, QTreeWidgetItem*> seriesNodes;
    QList<QTreeWidgetItem*> topLevel;
    if (series.number == 0) {
        ado::Recordset& rows = *series.data;
        for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
            const QString uid = rows.Text(0);
            if (seriesNodes.contains(uid))
                continue;
            auto* node = new QTreeWidgetItem(QStringList{uid});
            node->setData(0, kKeyRole, kSeriesKeyPrefix + uid);
            node->setIcon(0, seriesIcon);
            seriesNodes.insert(uid, node);
            topLevel << node;
        }
    }
    // The tree takes ownership of the nodes here, before the second query, so its early returns
    // neither lose them nor hide the series already found.
    ui.TreeView1->addTopLevelItems(topLevel);

    const DbResult images = QueryHostDatabase(
        QStringLiteral("select SeriesInstanceUID, SOPInstanceUID from image where StudyInstanceUID = ?"), {efilmId_});
    if (images.number == kNoRows)
        return;
    if (images.number != 0) {
        MsgBox(images.text, vb::vbCritical, kErrorTitle);
        return;
    }
    // Node keys are unique: a SOP Instance UID that repeats keeps its first node.
    QSet<QString> imageKeys;
    // Images are gathered per series and added in one call each after the loop. The hash has no
    // order of its own, but that does not matter: every list goes to its own parent and keeps the
    // order of the rows.
    QHash<QTreeWidgetItem*, QList<QTreeWidgetItem*>> children;
    // Counts through the whole study, not per series: if the first series takes Image1 to Image3,
    // the next image found is Image4 whatever its series. Skipped rows use up no number.
    int number = 0;
    ado::Recordset& rows = *images.data;
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
        // A series UID without a node gives a null parent, and the row is skipped.
        QTreeWidgetItem* parent = seriesNodes.value(rows.Text(0));
        const QString sop = rows.Text(1);
        if (!parent || imageKeys.contains(sop))
            continue;
        imageKeys.insert(sop);
        auto* node = new QTreeWidgetItem(QStringList{QStringLiteral("Image%1").arg(++number)});
        node->setData(0, kKeyRole, sop);
        node->setIcon(0, imageIcon);
        children[parent] << node;
    }
    for (auto it = children.begin(); it != children.end(); ++it)
        it.key()->addChildren(it.value());
}

// Puts together "<root>/DICOM/<study>/<series>/<image>.dcm" from the folder set in pz.ini and
// three UIDs. The result is empty when one of them is not a UID, so callers must test for that.
QString DataRecord::DicomFilePath(const QString& seriesUid, const QString& sopUid) const
{
    const QString study = ui.Label41->text();
    // The UIDs become parts of a path, so anything but digits parted by single dots is turned away
    // before the path is built.
    if (!IsUid(study) || !IsUid(seriesUid) || !IsUid(sopUid))
        return QString();
    const QString root = ReadIni(QStringLiteral("system"), QStringLiteral("path"), QString(), AppFile(QStringLiteral("\\pz.ini")));
    return root + QStringLiteral("/DICOM/") + study + u'/' + seriesUid + u'/' + sopUid + QStringLiteral(".dcm");
}

// Opens the image behind the current node; a click on a series opens its first image.
void DataRecord::TreeView1_Click()
{
    QTreeWidgetItem* node = ui.TreeView1->currentItem();
    // An item can be current without being selected, and such an item does not count as a choice.
    if (ui.TreeView1->topLevelItemCount() == 0 || !node || !node->isSelected())
        return;
    QTreeWidgetItem* seriesNode = node;
    QTreeWidgetItem* imageNode = nullptr;
    // UIDs accepted for a path start with a digit, so the prefix marks a series beyond doubt.
    if (node->data(0, kKeyRole).toString().startsWith(kSeriesKeyPrefix)) {
        if (node->childCount() == 0)
            return; // a series without images opens nothing
        imageNode = node->child(0);
    } else {
        imageNode = node;
        seriesNode = node->parent();
        if (!seriesNode)
            return;
    }
    // The prefix comes off again: "root1.2.3" gives the series UID "1.2.3".
    const QString seriesUid = seriesNode->data(0, kKeyRole).toString().mid(kSeriesKeyPrefix.size());
    const QString path = DicomFilePath(seriesUid, imageNode->data(0, kKeyRole).toString());
    if (path.isEmpty())
        return;
    ui.ezDICOMX1->SetFileName(path);
    SetBadge(0xFFFF, 0, 0x80FF, QStringLiteral("DCM"), path);
}
