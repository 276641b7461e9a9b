// createrpt against a report database of hospital shape (100,000 reports; $REPCORE_BENCH_REPORTS
// for other sizes), on both roads, up to the report window shown and painted; beside it the
// anchor: a bare Qt window with the same widgets (same classes, places and sizes) shown and
// painted.
#include "benchdata.h"
#include "benchmain.h"
#include "componentfixture.h"
#include "com/com.h"
#include "entry/clsreport.h"
#include "forms/formbase.h"
#include "forms/msgbox.h"

#include <QAbstractItemView>
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <vector>

namespace {
std::unique_ptr<ComponentFixture> gFixture;
int gReports = 0;
bool gShown = false;

// One widget of the report window as the bare window rebuilds it: its class, place, size, font
// and visibility (and a label's text, a combo box's editability).
struct WidgetShape {
    int parent = -1; // index of the parent shape; -1: the window
    QRect geometry;
    QFont font;
    bool visible = true;
    std::function<QWidget*(QWidget*)> make;
};
std::vector<WidgetShape> gShapes;
QSize gWindowSize;

// The plain Qt widget that stands for w: the nearest standard class it derives from.
std::function<QWidget*(QWidget*)> PlainMaker(const QWidget* w)
{
    if (qobject_cast<const QTableWidget*>(w)) return [](QWidget* p) { return new QTableWidget(1, 5, p); };
    if (qobject_cast<const QTreeWidget*>(w)) return [](QWidget* p) { return new QTreeWidget(p); };
    if (qobject_cast<const QPlainTextEdit*>(w)) return [](QWidget* p) { return new QPlainTextEdit(p); };
    if (qobject_cast<const QTextEdit*>(w)) return [](QWidget* p) { return new QTextEdit(p); };
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
        const bool editable = combo->isEditable();
        return [editable](QWidget* p) {
            auto* made = new QComboBox(p);
            made->setEditable(editable);
            return made;
        };
    }
    if (qobject_cast<const QDateEdit*>(w)) return [](QWidget* p) { return new QDateEdit(p); };
    if (qobject_cast<const QLineEdit*>(w)) return [](QWidget* p) { return new QLineEdit(p); };
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        const QString text = label->text();
        return [text](QWidget* p) { return new QLabel(text, p); };
    }
    if (qobject_cast<const QAbstractButton*>(w)) return [](QWidget* p) { return new QPushButton(p); };
    return [](QWidget* p) { return new QWidget(p); };
}

// The report window's own widgets (not the inner parts of composite Qt widgets).
void NoteShapes(QWidget* widget, int parent)
{
    for (QObject* child : widget->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow() || w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        gShapes.push_back({parent, w->geometry(), w->font(), !w->isHidden(), PlainMaker(w)});
        const bool composite = qobject_cast<QAbstractItemView*>(w) || qobject_cast<QComboBox*>(w) ||
                               qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                               qobject_cast<QTextEdit*>(w);
        if (!composite) NoteShapes(w, int(gShapes.size()) - 1);
    }
}

// Shows the window and paints it completely, as the first expose does.
void ShowAndPaint(QWidget* window)
{
    window->show();
    QApplication::processEvents();
    window->repaint();
}

void Fill()
{
    CoInitialize(nullptr);
    gReports = BenchReportCount(100000);
    gFixture = std::make_unique<ComponentFixture>();
    InsertBenchReports(gFixture->ReportDatabase(), gReports);
    gFixture->AddStudy(QStringLiteral("P-new"), QStringLiteral("张三"), QStringLiteral("M"), QStringLiteral("9.9.9"),
                       QStringLiteral("20240131"), QStringLiteral("093015"), QStringLiteral("CT"));
    SetMsgBoxHook([](const MsgBoxRecord&) { return vb::vbOK; });
    FormBase::SetModalHook([](FormBase* form) {
        ShowAndPaint(form);
        gShown = form->isVisible();
        if (gShapes.empty()) {
            gWindowSize = form->size();
            NoteShapes(form, -1);
        }
        form->Unload();
        return 0;
    });
}

void Call(benchmark::State& state, const QString& study)
{
    gShown = false;
    auto* object = new Clsreport;
    BSTR user = BstrFromQString(QStringLiteral("1"));
    BSTR uid = BstrFromQString(study);
    VARIANT result;
    VariantInit(&result);
    const HRESULT outcome = object->createrpt(&user, &uid, &result);
    SysFreeString(user);
    SysFreeString(uid);
    object->Release();
    if (FAILED(outcome) || !gShown) state.SkipWithError("createrpt did not show the report window");
}

void BM_CreaterptUpdatePath(benchmark::State& state)
{
    const QString study = QStringLiteral("1.2.840.%1").arg(gReports / 2);
    for (auto _ : state) Call(state, study);
    state.counters["reports"] = gReports;
}
BENCHMARK(BM_CreaterptUpdatePath)->Unit(benchmark::kMillisecond);

void BM_CreaterptInsertPath(benchmark::State& state)
{
    for (auto _ : state) Call(state, QStringLiteral("9.9.9"));
    state.counters["reports"] = gReports;
}
BENCHMARK(BM_CreaterptInsertPath)->Unit(benchmark::kMillisecond);

// The anchor: the same widgets in a bare window, built, shown and painted (after a createrpt
// above has noted the report window's widgets).
void BM_BareWindowSameWidgets(benchmark::State& state)
{
    if (gShapes.empty()) {
        state.SkipWithError("no report window was shown to copy");
        return;
    }
    for (auto _ : state) {
        auto window = std::make_unique<QWidget>();
        window->resize(gWindowSize);
        std::vector<QWidget*> made;
        made.reserve(gShapes.size());
        for (const WidgetShape& shape : gShapes) {
            QWidget* w = shape.make(shape.parent < 0 ? window.get() : made[size_t(shape.parent)]);
            w->setGeometry(shape.geometry);
            w->setFont(shape.font);
            w->setVisible(shape.visible);
            made.push_back(w);
        }
        ShowAndPaint(window.get());
    }
    state.counters["widgets"] = double(gShapes.size());
}
BENCHMARK(BM_BareWindowSameWidgets)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, Fill, [] {
        FormBase::SetModalHook(nullptr);
        gFixture.reset();
        CoUninitialize();
    });
}
