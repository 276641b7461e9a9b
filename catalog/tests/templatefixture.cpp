/*
 * Builds a small report database for tests of the template manager and opens manager windows on
 * it. The constructor fills the tables through component_, Open hands a test its window, and Count
 * and Template read the tables so that a test can check what was stored. The values set through
 * FrmMBmanager's static setters outlive any one window, so the destructor empties them for the
 * next fixture. The free functions look into the manager's tree and grid or work its boxes in
 * place of a user.
 */
#include "templatefixture.h"

#include "com/com.h"
#include "core/modadoconnect.h"
#include "core/modcreatedns.h"
#include "forms/fonts.h"

#include <QApplication>
#include <QComboBox>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

TemplateFixture::TemplateFixture() : component_(false)
{
    // Paired with CoUninitialize in the destructor, so a fixture has to be destroyed on the thread
    // that built it. component_ and boxes_ are already constructed at this point.
    CoInitialize(nullptr);
    RegisterFontSubstitutes();
    CreateAccessDsn(QStringLiteral("qnyx"), component_.ReportDatabase());
    component_.ExecReport(QStringLiteral("insert into bodypart (partid, partname, Modality) values "
                                         "(1, '胸部', 'CR'), (2, '腹部', 'CR'), (3, '头部', 'CT')"));
    component_.ExecReport(QStringLiteral("insert into assortpart (assortid, assortname, partid) values "
                                         "(10, '胸片', 1), (11, '肋骨', 1), (12, '头颅', 3)"));
    component_.ExecReport(
        QStringLiteral("insert into templet (mbid, assortid, checkname, checksymptom, checkconclusion, obligate1) "
                       "values (100, 10, '胸部正位', ?, '胸部未见异常', '正常胸片'), "
                       "(101, 11, '肋骨斜位', '肋骨骨质连续', '未见骨折', '肋骨正常')"),
        {QStringLiteral("两肺纹理清晰。\r\n心影不大。")});
    component_.ExecReport(QStringLiteral("update bgxm set xmmc = '项' || xmid where bglx = 'CR'"));
}

TemplateFixture::~TemplateFixture()
{
    // Runs before component_ is destroyed, as members go after the destructor's body.
    CloseAllDb();
    FrmMBmanager::SetOpenStatus(QString());
    FrmMBmanager::SetSavebj(QString());
    FrmMBmanager::SetOpenModality(QString());
    CoUninitialize();
}

std::unique_ptr<FrmMBmanager> TemplateFixture::Open(const QString& modality, const QString& status)
{
    auto manager = std::make_unique<FrmMBmanager>();
    // Both values are set ahead of EnsureLoaded, so they are in place when the window loads.
    FrmMBmanager::SetOpenModality(modality);
    FrmMBmanager::SetOpenStatus(status);
    manager->EnsureLoaded();
    manager->show();
    manager->activateWindow();
    QApplication::setActiveWindow(manager.get());
    // Handles the pending show and activation events, so the test starts on a settled window.
    QApplication::processEvents();
    return manager;
}

qint64 TemplateFixture::Count(const QString& sql, const QVariantList& parameters)
{
    return component_.ScalarReport(sql, parameters);
}

QVariantList TemplateFixture::Template(qint64 mbid)
{
    return component_.RowReport(QStringLiteral("select checkname, checksymptom, checkconclusion, obligate1, assortid "
                                               "from templet where mbid = ?"),
                                {mbid});
}

QTreeWidgetItem* Node(FrmMBmanager& manager, const QString& text)
{
    const auto found = manager.TreeView1()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

QStringList GridKeys(FrmMBmanager& manager)
{
    QStringList keys;
    for (int row = 0; row < manager.MSHFlexGrid1()->rowCount(); ++row)
        keys << manager.MSHFlexGrid1()->item(row, 0)->text();
    return keys;
}

void ChooseText(PickBox* box, const QString& text)
{
    // A failed QVERIFY2 marks the test as failed but returns from this helper only; the calling
    // test runs on.
    QVERIFY2(box->ChooseText(text), qPrintable(text));
}

void ChooseType(FrmMBmanager& manager, const QString& type)
{
    QComboBox* box = manager.CboModality();
    const int index = box->findText(type);
    QVERIFY2(index >= 0, qPrintable(type));
    box->setCurrentIndex(index);
    // QComboBox sends activated for a user's choice but not for setCurrentIndex, so the signal is
    // sent by hand.
    emit box->activated(index);
}
