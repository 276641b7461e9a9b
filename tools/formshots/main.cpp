// Writes a picture of each window of the component, on a temporary installation of its own, for a
// look at what the user sees:  formshots OUTDIR [NAME ...]  (no names: every window).
#include "catalog/catalogwindows.h"
#include "catalog/frmmbmanager.h"
#include "catalog/grideditor.h"
#include "core/openreport.h"
#include "describedprinters.h"
#include "printing/frmprintset.h"
#include "printing/frmreport.h"
#include "statistics/frmtj2.h"
#include "statistics/frmtjpset.h"
#include "core/frmabout.h"
#include "core/modadoconnect.h"
#include "core/frmjcpz.h"
#include "core/frmpassword.h"
#include "entry/login.h"
#include "editorfixture.h"
#include "forms/fonts.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QTest>

#include <cstdio>
#include <functional>
#include <map>

namespace {

bool Save(QWidget* window, const QString& file)
{
    // Runs the event loop for 50 ms, so that pending show, layout and paint events are handled
    // before the window is grabbed.
    QTest::qWait(50);
    // The file's suffix selects the image format, .png for the callers here. A failed write is
    // printed and returned, not thrown, so the remaining pictures are still taken.
    const bool saved = window->grab().save(file);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(file));
    return saved;
}

// The report window's designed width (15240 twips, 15 twips a pixel) with the height it takes
// itself, as far as the screen allows.
void ShowWholeWidth(QWidget* window)
{
    // 15240 / 15 gives 1016 pixels.
    window->resize(15240 / 15, window->height());
}

// Takes three pictures: a new report, the same window with Picpic shown, and a stored report
// opened for update. The results are joined with &=, which unlike && still calls Save after an
// earlier failure.
bool ReportWindows(EditorFixture& fixture, const QString& out)
{
    auto window = fixture.Open(QStringLiteral("CR"), QStringLiteral("insert"));
    ShowWholeWidth(window.get());
    bool saved = Save(window.get(), out + QStringLiteral("/report-window-cr.png"));
    window->Ui().Picpic->show();
    saved &= Save(window.get(), out + QStringLiteral("/report-window-image.png"));
    // Another type with a stored report of today opened: the inputs locked, the list in use.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The returned id is what the second window is opened with below.
    const qint64 ctid = fixture.InsertReport({
        {QStringLiteral("obligate5"), QStringLiteral("MR0007")}, {QStringLiteral("brname"), QStringLiteral("王晓明")},
        {QStringLiteral("sex"), QStringLiteral("男")}, {QStringLiteral("age"), QStringLiteral("岁")},
        {QStringLiteral("ageunit"), QStringLiteral("46")}, {QStringLiteral("sectionoffice"), QStringLiteral("神经内科")},
        {QStringLiteral("utpatientid"), QStringLiteral("刘医师")}, {QStringLiteral("pgdate"), today},
        {QStringLiteral("pgtime"), QStringLiteral("09:12:40")}, {QStringLiteral("rpdate"), today},
        {QStringLiteral("rpdr"), QStringLiteral("张医生")}, {QStringLiteral("times"), 380},
        {QStringLiteral("obligate1"), 1}, {QStringLiteral("obligate4"), QStringLiteral("否")},
        {QStringLiteral("part"), QStringLiteral("头颅")}, {QStringLiteral("checktechnique"), QStringLiteral("平扫+增强")},
        {QStringLiteral("checksymptom"), QStringLiteral("双侧大脑半球对称，灰白质分界清楚。\r\n脑室系统未见扩大，中线结构居中。")},
        {QStringLiteral("checkconclusion"), QStringLiteral("颅脑MR平扫及增强未见明显异常。")},
        {QStringLiteral("checkname"), QStringLiteral("建议随访复查。")}, {QStringLiteral("Modality"), QStringLiteral("MR")},
        {QStringLiteral("yx"), QStringLiteral("否")}});
    window.reset(); // one report window at a time: the thread's menu engine belongs to the last one loaded
    // The key is the id with a blank in front, so 7 becomes " 7". PrintPreview builds its key in
    // the same way.
    window = fixture.Open(QStringLiteral("MR"), QStringLiteral("update"), QStringLiteral(" %1").arg(ctid));
    ShowWholeWidth(window.get());
    saved &= Save(window.get(), out + QStringLiteral("/report-window-mr-loaded.png"));
    return saved;
}

// Takes the picture of a window that needs no more than a default constructor and perhaps an open
// status. The window lives only for this call.
template <class Form>
bool Dialog(const QString& file, const QString& openStatus = {})
{
    Form form;
    // Tested at compile time, so window classes without SetOpenStatus can use this template too.
    // The default argument is a null string and means that no status is given; an empty string
    // that is not null would be passed on.
    if constexpr (requires { form.SetOpenStatus(openStatus); })
        if (!openStatus.isNull())
            form.SetOpenStatus(openStatus);
    form.show();
    form.EnsureLoaded();
    return Save(&form, file);
}

// A few rows of reference data, so the reference-data windows show what they hold.
void AddReferenceData(EditorFixture& fixture)
{
    // The partid column ties the last two tables together: 正位 and 侧位 belong to part 1 (胸部), 立位 to
    // part 2 (腹部). A changed partid has to be changed in both. The statements hold Chinese text,
    // hence fromUtf8 below.
    for (const char* sql :
         {"insert into section values ('1', '放射科'), ('2', '心内科')",
          "insert into doctor values ('d1', '刘医师', '2'), ('d2', '陈医师', '1')",
          "insert into checkjs values ('1', '平扫'), ('2', '平扫+增强')", "insert into checkxl values ('1', 'T1加权')",
          "insert into zymc (name, fl) values ('肺纹理增多', '肺'), ('心影增大', '心')",
          "insert into bodypart (partid, partname, Modality) values (1, '胸部', 'CR'), (2, '腹部', 'CR')",
          "insert into assortpart (assortname, partid) values ('正位', 1), ('侧位', 1), ('立位', 2)"})
        fixture.Component().ExecReport(QString::fromUtf8(sql));
}

bool ReferenceWindow(CatalogWindow which, const QString& out)
{
    // This window can be asked for alone, so it cannot count on an earlier one having opened the
    // report connection. A connection that is already open is used again.
    if (!gReportConn || !gReportConn->IsOpen())
        OpenReportDatabase();
    GridEditor window(CatalogSpec(which));
    window.SetOpenStatus(QStringLiteral("CR"));
    window.show();
    window.EnsureLoaded();
    // The file is named after the window's object name, while the command line selects the window
    // by its formName.
    return Save(&window, out + u'/' + window.objectName() + QStringLiteral(".png"));
}

// The saved report that the print preview is opened for.
class ShownReport : public OpenReport {
public:
    // Has to be filled in before the preview loads; PrintPreview does so before it constructs
    // Frmreport.
    QString key;
    QString UpdateIdout() const override { return key; }
};

// Stores a report first and opens the preview on its key, so the preview has a record to show
// whichever windows were run before.
bool PrintPreview(EditorFixture& fixture, const QString& out)
{
    ShownReport report;
    report.key = QStringLiteral(" %1").arg(fixture.InsertReport({
        {QStringLiteral("obligate5"), QStringLiteral("CR0012")}, {QStringLiteral("brname"), QStringLiteral("李建国")},
        {QStringLiteral("sex"), QStringLiteral("男")}, {QStringLiteral("age"), QStringLiteral("岁")},
        {QStringLiteral("ageunit"), QStringLiteral("63")}, {QStringLiteral("sectionoffice"), QStringLiteral("呼吸内科")},
        {QStringLiteral("rpdate"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))},
        {QStringLiteral("rpdr"), QStringLiteral("张医生")}, {QStringLiteral("pgdr"), QStringLiteral("王医生")},
        {QStringLiteral("part"), QStringLiteral("胸部")}, {QStringLiteral("checktechnique"), QStringLiteral("正位")},
        {QStringLiteral("checksymptom"), QStringLiteral("两肺纹理增多，未见明确实变影。\r\n心影大小形态正常。")},
        {QStringLiteral("checkconclusion"), QStringLiteral("两肺纹理增多。")}, {QStringLiteral("Modality"), QStringLiteral("CR")}}));
    // The preview is given a pointer, so report has to outlive it. Locals are destroyed in reverse
    // order, which takes care of that as long as report is declared first.
    Frmreport preview(&report);
    preview.SetOpenStatus(QStringLiteral("CR"));
    preview.show();
    preview.EnsureLoaded();
    return Save(&preview, out + QStringLiteral("/print-preview.png"));
}

// The statistics window after a run over this year, then its preview.
bool Statistics(const QString& out)
{
    FrmTJ2 form;
    form.SetOpenStatus(QStringLiteral("CR"));
    form.EnsureLoaded(); // maximised by its load, as a modal show does it: laid out when shown
    form.show();
    bool saved = Save(&form, out + QStringLiteral("/statistics.png"));
    // Changing the index in code does not emit activated, which Qt sends only for a choice by the
    // user. It is therefore emitted by hand, so that the form reacts as it would to a click.
    form.Cboxm()->setCurrentIndex(0);
    emit form.Cboxm()->activated(0);
    // The range runs from 1 January to today. Reports stored by PrintPreview and ReportWindows
    // carry today's date and so lie within it, if those ran earlier in the same call.
    form.Txtcxdate1()->setDate(QDate(QDate::currentDate().year(), 1, 1));
    form.Txtcxdate2()->setDate(QDate::currentDate());
    form.cmdTJ_Click();
    saved &= Save(&form, out + QStringLiteral("/statistics-result.png"));
    form.CmdPrintView_Click();
    saved &= Save(&form, out + QStringLiteral("/statistics-preview.png"));
    return saved;
}

bool TemplateManager(const QString& out)
{
    // Set on the class, not on an object, so it can be in place before the form is constructed.
    FrmMBmanager::SetOpenModality(QStringLiteral("CR"));
    FrmMBmanager form;
    form.show();
    form.EnsureLoaded();
    return Save(&form, out + QStringLiteral("/template-manager.png"));
}

} // namespace

int main(int argc, char** argv)
{
    // QApplication chooses its platform plugin when constructed, so this has to come first. With
    // neither a plugin nor an X display named, the offscreen plugin lets the tool run on a machine
    // without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The temporary installation takes its files from this build.
    if (qEnvironmentVariableIsEmpty("SOURCE_DIR"))
        qputenv("SOURCE_DIR", SOURCE_DIR_DEFAULT);
    // Both directories are only defaults; a value already in the environment wins. They are set
    // ahead of EditorFixture.
    if (qEnvironmentVariableIsEmpty("BUILD_DIR"))
        qputenv("BUILD_DIR", BUILD_DIR_DEFAULT);
    QApplication app(argc, argv);
    // Drops the program's name. Options that Qt takes for itself, such as -platform, are already
    // gone from arguments().
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: formshots OUTDIR [NAME ...]\n");
        return 2;
    }
    // Made absolute at the start, so a later change of the current directory does not move the
    // output.
    const QString out = QDir(args[0]).absolutePath();
    QDir().mkpath(out);
    RegisterFontSubstitutes();
    EditorFixture fixture;
    // Not used by name again, but it has to stay a named local: a temporary would be destroyed at
    // the end of this statement, before the first window opens.
    const DescribedPrinters printers({{QStringLiteral("Laser"), {{QStringLiteral("A4"), 9}}, 9}});

    AddReferenceData(fixture);
    // Maps each name to a function that builds its window only when called, so a run with names
    // opens just those. The functions hold fixture and out by reference; both are declared earlier
    // and outlive the map. The map is sorted, so a run without names goes in the order of the
    // names, not of this list.
    std::map<QString, std::function<bool()>> windows{
        {QStringLiteral("report"), [&] { return ReportWindows(fixture, out); }},
        {QStringLiteral("about"), [&] { return Dialog<FrmAbout>(out + QStringLiteral("/about.png")); }},
        {QStringLiteral("parameters"),
         [&] { return Dialog<FrmJCpz>(out + QStringLiteral("/parameters.png"), QStringLiteral("CR")); }},
        {QStringLiteral("login"), [&] { return Dialog<login>(out + QStringLiteral("/login.png")); }},
        {QStringLiteral("password"), [&] { return Dialog<FrmPassword>(out + QStringLiteral("/password.png")); }},
        {QStringLiteral("printpreview"), [&] { return PrintPreview(fixture, out); }},
        {QStringLiteral("printlayout"),
         [&] { return Dialog<Frmprintset>(out + QStringLiteral("/print-layout.png"), QStringLiteral("CR")); }},
        {QStringLiteral("statistics"), [&] { return Statistics(out); }},
        {QStringLiteral("statisticsprint"), [&] { return Dialog<FrmTJpset>(out + QStringLiteral("/statistics-print.png")); }},
        {QStringLiteral("templates"), [&] { return TemplateManager(out); }},
    };
    // Relies on the enumerators from Departments to Categories being consecutive; one added
    // between them is picked up here. The function takes w by value, because the loop variable is
    // gone by the time it is called.
    for (int w = int(CatalogWindow::Departments); w <= int(CatalogWindow::Categories); ++w)
        windows[CatalogSpec(CatalogWindow(w)).formName] = [w, &out] { return ReferenceWindow(CatalogWindow(w), out); };
    QStringList names = args.mid(1);
    if (names.isEmpty())
        for (const auto& [name, shoot] : windows)
            names << name;
    bool ok = true;
    // Runs in the order given; a name given twice is shot twice, into the same files.
    for (const QString& name : names) {
        const auto found = windows.find(name);
        // An unknown name makes the exit code 1 but does not stop the names after it.
        if (found == windows.end()) {
            std::fprintf(stderr, "no window named %s\n", qPrintable(name));
            ok = false;
            continue;
        }
        // The function is called whatever ok holds, so one failed window does not keep the others
        // from being taken.
        ok &= found->second();
    }
    return ok ? 0 : 1;
}
