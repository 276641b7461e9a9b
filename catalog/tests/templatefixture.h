// A template manager on an installation of its own: report type CR with the body parts 胸部 (1)
// and 腹部 (2), the categories 胸片 (10) and 肋骨 (11) under 胸部, and the templates 100 (in 10)
// and 101 (in 11); type CT with 头部 (3), its category 头颅 (12) and no templates. The CR item
// captions are "项" + the item code, so the manager's four captions show where they come from.
// Message boxes are recorded and answered.
#pragma once

#include "catalog/bandedgrid.h"
#include "catalog/frmmbmanager.h"
#include "catalog/pickbox.h"
#include "componentfixture.h"
#include "msgboxrecorder.h"

#include <QStringList>
#include <QVariantList>
#include <memory>

class QTreeWidgetItem;

class TemplateFixture {
public:
    TemplateFixture();
    ~TemplateFixture();

    ComponentFixture& Component() { return component_; }
    MsgBoxRecorder& Boxes() { return boxes_; }

    // A manager with the public values set, loaded, shown and active.
    std::unique_ptr<FrmMBmanager> Open(const QString& modality, const QString& status = {});

    qint64 Count(const QString& sql, const QVariantList& parameters = {});
    // One template's columns checkname, checksymptom, checkconclusion, obligate1, assortid (Null invalid).
    QVariantList Template(qint64 mbid);

private:
    ComponentFixture component_;
    MsgBoxRecorder boxes_;
};

// The tree node of that text (the first one, at any level).
QTreeWidgetItem* Node(FrmMBmanager& manager, const QString& text);
// The template ids the grid lists, in order ("" for the blank row).
QStringList GridKeys(FrmMBmanager& manager);
// Chooses the list entry of that text, as the user picks it.
void ChooseText(PickBox* box, const QString& text);
// Picks the report type from the manager's type list.
void ChooseType(FrmMBmanager& manager, const QString& type);
