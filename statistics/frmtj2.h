// The statistics window "数据统计": filters (report type, statistic, date range, department), the
// result grid, and its preview and print-out with the settings of "option/grid.ini".
//
// Its code lives in several files, one per concern:
//   frmtj2.cpp        controls, load, resize, the type box and the statistics run
//   frmtj2print.cpp   print settings, preview, paging and printing of the result
#pragma once

#include "controls/button/huebtnproxy.h"
#include "core/dialogdesign.h"
#include "gridprinter.h"
#include "gridprintsettings.h"
#include "statgrid.h"
#include "statistics.h"

#include <QImage>
#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QScrollBar;
class QTableView;
class PreviewScrolling;
class StatGridModel;

class FrmTJ2 : public SkinnedDialog {
    Q_OBJECT
public:
    explicit FrmTJ2(QWidget* parent = nullptr);
    ~FrmTJ2() override;

    // The report type; set before the show (it does not load the window).
    void SetOpenStatus(const QString& value) { openStatus_ = value; }
    QString OpenStatus() const { return openStatus_; }

    // The run of cmdTJ and the window's print commands.
    void cmdTJ_Click();
    void CmdPrintSet_Click();
    void CmdPrint_Click();
    void CmdPrintNow_Click();
    void CmdPrintView_Click();
    void Cpageup_MouseDown(int button);
    void Cpagedown_MouseDown(int button);

    // Controls and state by their design names, for tests; none of them loads the window.
    QComboBox* CboModality() const { return cboModality_; }
    QComboBox* Cboxm() const { return cboxm_; }
    QComboBox* Cbosection() const { return cbosection_; }
    QDateEdit* Txtcxdate1() const { return date1_; }
    QDateEdit* Txtcxdate2() const { return date2_; }
    QTableView* MSHFlexGrid1() const { return gridView_; }
    QWidget* Pictool() const { return pictool_; }
    QWidget* Pictj() const { return pictj_; }
    QWidget* Picprview() const { return picprview_; }
    QWidget* PicprviewTool() const { return picprviewTool_; }
    QLabel* Labelpagecount() const { return labelPageCount_; }
    QLabel* Picpaper() const { return picpaper_; }
    ControlContainer& Controls() { return controls_; }
    HueButtonProxy Button(const QString& name) const;
    const StatGrid& Grid() const { return grid_; }
    const StatHeader& Header() const { return header_; }
    bool HasResult() const { return hasResult_; }
    const GridPrintSettings& Settings() const { return settings_; }
    PageMetrics Metrics() const;
    GridPrintLook Look() const;
    int CurrentPage() const { return currentPage_; }
    int PageCount() const { return pageCount_; }
    // The preview's page as last drawn.
    const QImage& PreviewImage() const { return previewImage_; }
    // The statistic chosen from the list (its item data), 0 when none is chosen.
    int ChosenStatistic() const { return chosenStatistic_; }

protected:
    void Form_Load() override;
    void Form_Resize() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildPreview();
    void ShowGrid();
    StatisticsFilterInput FilterInput() const;
    StatHeader HeaderOfRun() const;

    // --- print settings, preview and print (frmtj2print.cpp) ---
    void LoadPrintSettings();
    void ApplyGridLook();
    void RenderPreview(); // the current page
    void PrintPages(int page); // 0: every page
    void SetPagingButtons();
    bool NoPrinter();
    void LayoutPreview();

    HueButtonProxy cmdPrintSet_, cmdPrint_, cmdPrintView_, command4_, cmdTJ_, cpageup_, cpagedown_, cmdPrintNow_;
    QWidget* pictool_ = nullptr;
    QWidget* pictj_ = nullptr;
    QWidget* picprview_ = nullptr;
    QWidget* picprviewTool_ = nullptr;
    QLabel* labelPageCount_ = nullptr;
    QLabel* picpaper_ = nullptr;
    QScrollBar* vscroll_ = nullptr;
    QScrollBar* hscroll_ = nullptr;
    QWidget* shapeJ_ = nullptr;
    QComboBox* cboModality_ = nullptr;
    QComboBox* cboxm_ = nullptr;
    QComboBox* cbosection_ = nullptr;
    QDateEdit* date1_ = nullptr;
    QDateEdit* date2_ = nullptr;
    QTableView* gridView_ = nullptr;
    StatGridModel* model_ = nullptr;
    std::unique_ptr<PreviewScrolling> scrolling_;

    QString openStatus_;
    int chosenStatistic_ = 0;
    StatGrid grid_;
    StatHeader header_;
    bool hasResult_ = false;
    GridPrintSettings settings_;
    int pageWidth_ = 0, pageHeight_ = 0; // W and H, points
    int currentPage_ = 1;
    int pageCount_ = 0;
    QImage previewImage_;
};
