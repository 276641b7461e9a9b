// The image page as far as the report record uses it: the four key-image slots, the badge, the
// study tree and the viewer's reset. Browsing the study and taking key images build on these.
#include "datarecord.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTreeWidget>

void DataRecord::ClearImageSlots()
{
    for (int i = 0; i < 4; ++i)
        SetImageSlot(i, QString(), QString(), QString());
}

void DataRecord::SetImageSlot(int index, const QString& jpeg, const QString& dicom, const QString& frame)
{
    if (index < 0 || index > 3)
        return;
    const auto slot = size_t(index);
    if (QLineEdit* path = ui.Txtpic[slot]) {
        path->setText(jpeg);
        path->setToolTip(jpeg);
    }
    if (ui.Txtdicompic[slot])
        ui.Txtdicompic[slot]->setText(dicom);
    if (ui.Txtdicomxh[slot])
        ui.Txtdicomxh[slot]->setText(frame);
    if (QLabel* thumbnail = ui.Picload[slot]) {
        QPixmap picture;
        if (!jpeg.isEmpty() && picture.load(jpeg))
            thumbnail->setPixmap(picture.scaled(thumbnail->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        else
            thumbnail->setPixmap(QPixmap());
    }
}

void DataRecord::ResetViewer()
{
    ViewerPut(255, -1);
}

void DataRecord::ClearBadge()
{
    if (!ui.buttnbz)
        return;
    ui.buttnbz.SetColorFnormal(0xFFFFFF);
    ui.buttnbz.SetColorTnormal(0xFFFFFF);
    ui.buttnbz.SetBordercolor(0);
    ui.buttnbz.SetCaption(QString());
    ui.buttnbz.SetTipText(QString());
}

void DataRecord::ClearStudyTree()
{
    if (ui.TreeView1)
        ui.TreeView1->clear();
}

void DataRecord::LoadStudyTree()
{
    ClearStudyTree();
}

void DataRecord::ViewerPut(int dispid, const QVariant& value)
{
    viewerSettings_[dispid] = value;
}
