// The print preview "打印预览" of the report window's report: one page at a time at a chosen zoom,
// the print layout dialog, and printing every page on the current printer.
#pragma once

#include "controls/button/huebtnproxy.h"
#include "core/dialogdesign.h"
#include "pagerenderer.h"

#include <QImage>
#include <memory>

class OpenReport;
class PreviewScrolling;
class QComboBox;
class QLabel;
class QScrollBar;

class Frmreport : public SkinnedDialog {
    Q_OBJECT
public:
    // report: the window whose shown report is previewed (its key is read while loading).
    explicit Frmreport(const OpenReport* report, QWidget* parent = nullptr);
    ~Frmreport() override;

    void SetOpenStatus(const QString& value) { openStatus_ = value; }

    // For tests and the demo.
    PageRenderer& Renderer() { return renderer_; }
    QLabel* Labelpagecount() { return Touch(labelpagecount_); }
    QComboBox* Combosf() { return Touch(combosf_); }
    QWidget* Picpaper() { return Touch(picpaper_); }
    const QImage& PagePicture() const { return page_; }
    HueButtonProxy Button(const QString& name);
    void Cpagedown_MouseDown(int button);
    void Cpageup_MouseDown(int button);
    void Combosf_Click(int index);
    void CmdPrintSet_Click();
    void CmdPrint_Click();

protected:
    void Form_Load() override;
    void Form_Resize() override;

private:
    void BuildControls();
    bool LoadReport();
    void RenderPreview(int page);
    void ShowZoomText();
    void AfterPageRun();
    void BackToFirstPage();
    void ShowPageCount();
    void EnableForLayout();

    const OpenReport* report_;
    QString openStatus_;
    PageRenderer renderer_;
    QImage page_;
    QWidget* pictool_ = nullptr;
    QWidget* picprview_ = nullptr;
    QWidget* picpaper_ = nullptr;
    QLabel* labelpagecount_ = nullptr;
    QComboBox* combosf_ = nullptr;
    std::unique_ptr<PreviewScrolling> scrolling_;
    HueButtonProxy cpageup_, cpagedown_, cmdPrintSet_, cmdPrint_, command4_;
    int barHeight_ = 0; // twips
    bool reportLoaded_ = false;
};

// The zoom as the list writes it: zoom x 100 in single precision, at most seven significant
// digits, then "%".
QString ZoomText(float zoom);
