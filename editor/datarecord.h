// The report window: one window on one report type, in which the user writes, checks, saves,
// lists, searches and deletes the reports of that type.
//
// The window is made for each opening. Its public values are set first (they do not load it);
// the first field written or the show loads it; the entry then fills the study's fields and shows
// it modal. Its code lives in several files, one per concern:
//   datarecord.cpp        construction, public values, field accessors, guarded handlers
//   datarecordlayout.cpp  the controls and their design (BuildControls)
//   datarecordload.cpp    load, pick lists, item captions, machine name, resize, paint, unload
//   editingaids.cpp       phrase hints, Enter navigation, physicians by department, pages
//   reportrecord.cpp      new, modify, save, delete, input checks, loading a report
//   reportlist.cpp        the report list and the search
//   imagepage.cpp         the image page's slots, tree and viewer
//   commands.cpp          menus, tool strip, commands and hot keys
#pragma once

#include "datarecordui.h"
#include "forms/filedialog.h"
#include "forms/formbase.h"
#include "menu/hmenu.h"

#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <array>
#include <cstdint>
#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

class DataRecord : public FormBase {
    Q_OBJECT
    // Read-only looks for hosts that know the window only as a QObject.
    Q_PROPERTY(QString OpenStatus READ OpenStatus)
    Q_PROPERTY(QString Savebj READ Savebj)
    Q_PROPERTY(QString UpdateIdout READ UpdateIdout)
    Q_PROPERTY(QString EfilmID READ EfilmID)
public:
    explicit DataRecord(QWidget* parent = nullptr);
    ~DataRecord() override;

    // Record commands.
    void ButtnNew_Click();
    void ButtnEnable_Click();
    void ButtnSave_Click();
    void ButtnDel_Click();
    // Public values (setting one does not load the window).
    void SetSavebj(const QString& value);
    void SetUpdateId(const QString& value);
    QString UpdateIdout() const { return updateId_; }
    void ButtnPrint_Click();
    void Buttnmbzr_Click();
    void SetOpenStatus(const QString& value);
    void SetEfilmID(const QString& value);
    void LoadHotkey();
    void UnloadHotkey();
    void menubutton1_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y);
    void menubutton2_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y);
    void menubutton3_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y);
    void menubutton4_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y);
    void menubutton5_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y);
    // Menu items (not slots: moc does not take these names).
    void 保存报告_Click();
    void 报告打印设置_Click();
    void 打印报告_Click();
    void 删除报告_Click();
    void 新建报告_Click();
    void 修改报告_Click();
    void 检查序列设置_Click();
    void 用户设置_Click();
    void 科室设置_Click();
    void 申请医师设置_Click();
    void 检查方法设置_Click();
    void 医院名称设置_Click();
    void 机器名称设置_Click();
    void 修改密码_Click();
    void 载入模板_Click();
    void 设为模板_Click();
    void 检查部位设置_Click();
    void 部位分类设置_Click();
    void 模板设置_Click();
    void 词库维护_Click();
    void 统计查询_Click();
    void 备份数据_Click();
    void 还原数据_Click();
    void 关于本软件_Click();
    void 主题帮助_Click();
    void 退出_Click();

    // Fields that other windows write; the first touch loads the window.
    QLineEdit* Text1() { return Touch(ui.Text1); }
    QLineEdit* Text2() { return Touch(ui.Text2); }
    QComboBox* Text3() { return Touch(ui.Text3); }
    QComboBox* Text4() { return Touch(ui.Text4); }
    QLineEdit* Text9() { return Touch(ui.Text9); }
    QLineEdit* Text20() { return Touch(ui.Text20); }
    QComboBox* Combopart() { return Touch(ui.Combopart); }
    QLineEdit* Text21() { return Touch(ui.Text21); }
    QPlainTextEdit* Text15() { return Touch(ui.Text15); }
    QPlainTextEdit* Text16() { return Touch(ui.Text16); }

    // Looks at the window's state, for its own procedures and for tests; none of them loads it.
    QString OpenStatus() const { return openStatus_; }
    QString Savebj() const { return savebj_; }
    QString EfilmID() const { return efilmId_; }
    QString MachineName() const { return machineName_; }
    const DataRecordUi& Ui() const { return ui; }
    ControlContainer& Controls() { return controls_; }
    HMENU PopupMenu(int index) const { return index >= 0 && index < 5 ? popups_[size_t(index)] : 0; }
    const QMap<int, QVariant>& ViewerSettings() const { return viewerSettings_; }
    const CommonDialogSettings& CommonDialog1() const { return commonDialog_; }

    // The action of hot key id (1 .. 26) on this window.
    void RunHotkey(int id);

protected:
    void Form_Load() override;
    void Form_Paint() override;
    void Form_Resize() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs an event handler of the window: an error it raises is shown in a box (critical,
    // "错误") instead of leaving through Qt's event dispatch.
    void Guarded(const std::function<void()>& handler);

    // --- controls (datarecordlayout.cpp) ---
    void BuildControls();

    // --- set-up (datarecordload.cpp) ---
    void LoadPickLists(int32_t selector);
    void LoadItemCaptions();
    void LoadMachineName();
    friend struct DataRecordTestAccess; // the tests' way to the private steps of the set-up and aids
    bool skinLoaded_ = false;
    bool frameDrawn_ = false;
    bool menuConverted_ = false;
    bool hotkeysLoaded_ = false;

    // --- editing aids (editingaids.cpp) ---
    void ConnectEditingAids();
    void ShowPage(int16_t page);
    void PhraseHint(QPlainTextEdit* field);
    void DepartmentChanged();
    void DepartmentChosen(int index);
    void FillPhysicians(const QString& statement, const QVariantList& parameters);
    bool EnterNavigation(QObject* watched, QEvent* event); // true when the event is handled
    bool PaintSeparators(QObject* watched, QEvent* event);

    // --- report record (reportrecord.cpp) ---
    bool CheckInput();
    void LoadReport(const QString& key);
    bool InputsEnabled() const;
    void SetInputsEnabled(bool enabled);
    void ResetInputs(); // every input to its default

    // --- report list and search (reportlist.cpp) ---
    void ConnectReportList();
    void FillReportGrid(const QString& query, const QVariantList& parameters);
    void FillTodaysList();
    void MSHFlexGrid1_SelChange();
    void MSHFlexGrid1_MouseUp();
    void ButtnFind_Click();
    bool gridFilling_ = false; // changes made by the window's own code are no selection
    bool listEmpty_ = true;    // the list's one data row stands for an empty list
    int ListRowOfKey(const QString& key) const; // the selected row first, then from the top; -1
    void PutNewReportInList(qint64 key);       // after the insert of a new report
    void RefreshListRow(const QString& key);   // after the update of a report
    void TakeReportOutOfList(const QString& key); // after a delete

    // --- image page (imagepage.cpp) ---
    void ClearImageSlots();
    void SetImageSlot(int index, const QString& jpeg, const QString& dicom, const QString& frame);
    void ResetViewer();
    void ClearBadge();
    void ClearStudyTree();
    void LoadStudyTree();
    void ViewerPut(int dispid, const QVariant& value);
    QMap<int, QVariant> viewerSettings_;
    void ConnectImagePage();
    void Addpic_Click();
    void buttndelpic_Click(int index);
    void buttnDcmpic_Click(int index);
    void Picload_Click(int index);
    void Txtpic_Change(int index);
    void Txtdicompic_Change(int index);
    void TreeView1_Click();
    void dcmCombo1_Click();
    void dcmCombo2_Click();
    void dcmCombo3_Click();
    void dcmCombo4_Click();
    void dcmbutn1_Click();
    void dcmbutn2_Click();
    void dcmbutn3_Click();
    void dcmbutn4_Click();
    void dcmbutn5_Click();
    void dcmbutn6_Click();
    void dcmbutn8_Click();
    void SetBadge(int32_t fore, int32_t back, int32_t border, const QString& caption, const QString& tip);
    QString DicomFilePath(const QString& seriesUid, const QString& sopUid) const; // empty for a bad UID

    // --- commands, menus and hot keys (commands.cpp) ---
    void ConnectCommands();
    void BuildMenus();
    void DestroyMenus();
    void MenuCommand(int id);
    void PopupMenuBelow(int index); // index 0 .. 4: menubutton1 .. menubutton5
    // Where the menu of that button pops up, in twips of the window: 10 left of the button's
    // left edge, directly below it. (0, 0) while the button does not exist.
    QPoint MenuPopupPoint(int index) const;
    void 项目设置_Click();
    void OpenParameters(); // the hospital and machine name dialog, then the machine name again
    void ButtnSwmb_Click();
    void ButtnTJ_Click();
    HMENU menuBar_ = 0;
    std::array<HMENU, 5> popups_{};
    // Destroys the menus of a window that is destroyed without its unload having run.
    struct MenuOwner {
        HMENU& bar;
        ~MenuOwner()
        {
            if (bar)
                DestroyMenu(bar);
        }
    } menuOwner_{menuBar_};

    // --- state ---
    ControlContainer controls_{this};
    DataRecordUi ui;
    QString openStatus_;
    QString savebj_;
    QString updateId_;
    QString efilmId_;
    QString machineName_;
    CommonDialogSettings commonDialog_;
};
