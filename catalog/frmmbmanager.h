// The template manager "模板管理": the templates of a report type, listed by body part and
// category in a tree, with a grid of the clicked node's templates and the fields of the selected
// one; New, Update, Save and Delete maintain them, and in the load mode the chosen template is
// handed over into the open report.
//
// Its code lives in three files:
//   frmmbmanager.cpp     the controls, the looks, the grid, load, resize, paint, unload, quit
//   templatebrowsing.cpp captions, the tree, tree clicks, row selection, the body part and category boxes
//   templateediting.cpp  New, Update, Delete, Save and the hand-over
#pragma once

#include "core/dialogdesign.h"
#include "core/templatefields.h"

#include <QString>

class BandedGrid;
class PickBox;
class TypeSelector;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class FrmMBmanager : public SkinnedDialog {
    Q_OBJECT
public:
    explicit FrmMBmanager(QWidget* parent = nullptr);
    ~FrmMBmanager() override;

    // The public values. They belong to the process, not to one window: each keeps its value from
    // one opening to the next. Setting one does not load the window.
    //   OpenStatus   "load" shows the load button; every closing empties it
    //   Savebj       the edit mode: "" browsing, "insert", "update"
    //   OpenModality the report type shown
    static void SetOpenStatus(const QString& value);
    static void SetSavebj(const QString& value);
    static void SetOpenModality(const QString& value);
    static QString OpenStatus();
    static QString Savebj();
    static QString OpenModality();

    // The report whose fields a hand-over appends to; without one the hand-over only closes.
    void SetReportFields(TemplateFields* report) { report_ = report; }

    // The template fields; the first touch loads the window.
    QLineEdit* Text1() { return Touch(text1_); }      // examination name
    QPlainTextEdit* Text2() { return Touch(text2_); } // findings
    QPlainTextEdit* Text3() { return Touch(text3_); } // diagnosis
    QLineEdit* Text4() { return Touch(text4_); }      // template name
    PickBox* Combopart() { return Touch(combopart_); }
    PickBox* Comboassort() { return Touch(comboassort_); }
    // Gives all six fields the editing look (unlocked, black) or the browsing look (locked, dark grey).
    void SetEditingLook(bool editing);

    // Looks at the window, for tests; none of them loads it.
    qint64 CurrentKey() const { return currentKey_; }
    QString PartTag() const { return partTag_; }
    QString AssortTag() const { return assortTag_; }
    QTreeWidget* TreeView1() const { return tree_; }
    BandedGrid* MSHFlexGrid1() const { return grid_; }
    QComboBox* CboModality() const;
    QLabel* Label(int number) const;
    bool LoadButtonShown() const;

    // The commands and events, as the user runs them.
    void ButtnNew_Click();
    void ButtnUpdate_Click();
    void ButtnDel_Click();
    void ButtnSave_Click();
    void ButtnLoad_Click();
    void ButtnQuit_Click();
    void CboModality_Click();
    void TreeView1_Click(QTreeWidgetItem* node);
    // Selects grid row (1-based, as the user does) and runs the row selection.
    void SelectGridRow(int row);

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_Unload() override;

private:
    void BuildControls();
    void ApplyLook(bool editing);
    template <class R>
    void Guarded(R (FrmMBmanager::*handler)());

    // --- browsing (templatebrowsing.cpp) ---
    void LoadItemCaptions();
    void LoadPartTree();
    // True when the fields show the selected row's template afterwards.
    bool RowSelected();
    void Combopart_Click();
    void Comboassort_Click();
    static void SelectListEntryByText(PickBox* box);
    void EmptyFields();

    // The grid with its header and only the blank row.
    void ResetTemplateGrid();

    // --- state ---
    TemplateFields* report_ = nullptr;
    qint64 currentKey_ = 0;
    QString partTag_, assortTag_;

    QWidget* pictool_ = nullptr;
    QWidget* picdata_ = nullptr;
    TypeSelector* types_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    BandedGrid* grid_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QPlainTextEdit* text2_ = nullptr;
    QPlainTextEdit* text3_ = nullptr;
    QLineEdit* text4_ = nullptr;
    PickBox* combopart_ = nullptr;
    PickBox* comboassort_ = nullptr;
    QList<QLabel*> labels_;
};
