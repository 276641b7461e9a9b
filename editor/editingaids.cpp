// Aids of the report window that make writing a report quicker: phrase hints for the three
// free-text fields, Enter moving on to the next field, the requesting physicians of the chosen
// department, the side tabs between the text page and the image page, and the separator lines
// at the bottom of the menu and tool strips.
#include "datarecord.h"
#include "formwidgets.h"
#include "core/vbcontrols.h"

#include "core/modadoconnect.h"
#include "forms/msgbox.h"
#include "forms/vbcolor.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <initializer_list>

namespace {

const QString kErrorTitle = QStringLiteral("错误");

// The fields in which Enter moves on to the next field (not the multi-line texts, the time or
// the search boxes, where Enter keeps its ordinary meaning).
QList<QWidget*> EnterFields(const DataRecordUi& ui)
{
    return {ui.Text1,  ui.Text2,  ui.Text3,    ui.Text4,     ui.Text5,   ui.Text6,  ui.Text7,  ui.Text8,  ui.Text9,
            ui.Text10, ui.Text11, ui.Text12,   ui.Text13,    ui.Text17,  ui.Text18, ui.Text19, ui.Text21, ui.Text22,
            ui.ComboAge, ui.Combopart, ui.Combojs, ui.Combo4, ui.Combo5, ui.Combo6, ui.Combo7};
}

// The last character of a text, whole (a character outside the basic plane is two UTF-16 units).
QString LastCharacter(const QString& text)
{
    const qsizetype n = text.size();
    if (n >= 2 && text.at(n - 1).isLowSurrogate() && text.at(n - 2).isHighSurrogate())
        return text.right(2);
    return text.right(1);
}

void SetVisible(std::initializer_list<QWidget*> controls, bool visible)
{
    for (QWidget* control : controls)
        if (control)
            control->setVisible(visible);
}

// A line across a strip, drawn in twips from its bottom as a picture box draws it.
void DrawBottomLine(QPainter& painter, const QWidget* strip, int twipsAboveBottom, uint32_t vbColour)
{
    const int y = (vb::PixelsToTwips(strip->height()) - twipsAboveBottom) / vb::kTwipsPerPixel;
    painter.setPen(QPen(vb::ToQColor(vbColour), 0));
    painter.drawLine(0, y, strip->width(), y);
}

} // namespace

void DataRecord::ConnectEditingAids()
{
    for (QWidget* field : EnterFields(ui))
        if (field)
            field->installEventFilter(this);
    for (QWidget* strip : {ui.Picmenu, ui.Pictool})
        if (strip)
            strip->installEventFilter(this);

    for (QPlainTextEdit* field : {ui.Text14, ui.Text15, ui.Text16})
        connect(field, &QPlainTextEdit::textChanged, this, [this, field] { Guarded([this, field] { PhraseHint(field); }); });

    connect(ui.Text6, &QComboBox::editTextChanged, this, [this] { Guarded([this] { DepartmentChanged(); }); });
    // A choice from the list also changes the text first, so the list ends filtered.
    connect(ui.Text6, &QComboBox::activated, this, [this](int index) { Guarded([this, index] { DepartmentChosen(index); }); });

    if (ui.Labelshape1)
        connect(ui.Labelshape1, &ClickLabel::clicked, this, [this] { Guarded([this] { ShowPage(1); }); });
    if (ui.Labelshape2)
        connect(ui.Labelshape2, &ClickLabel::clicked, this, [this] { Guarded([this] { ShowPage(2); }); });
}

void DataRecord::ShowPage(int16_t page)
{
    if (page == 1) {
        SetVisible({ui.Picpic}, false);
        SetVisible({ui.Shapea1, ui.Shapea2, ui.Linea1, ui.Linea2}, false);
        SetVisible({ui.Shapeb1, ui.Shapeb2, ui.Lineb1, ui.Lineb2}, true);
    } else if (page == 2) {
        SetVisible({ui.Shapea1, ui.Shapea2, ui.Linea1, ui.Linea2}, true);
        SetVisible({ui.Shapeb1, ui.Shapeb2, ui.Lineb1, ui.Lineb2}, false);
        SetVisible({ui.Picpic}, true);
    }
}

void DataRecord::PhraseHint(QPlainTextEdit* field)
{
    ui.Textmc->clear();
    const QString text = TextOf(field);
    // Hints only while the report is being written.
    if (text.isEmpty() || !field->isEnabled())
        return;
    const QString search =
        field == ui.Text14 && text == QStringLiteral(" ") ? QStringLiteral("建议") : LastCharacter(text);
    // The search text goes in as a value: quotes are plain characters, % and _ stay wildcards.
    const QString pattern = QStringLiteral("%") + search + QStringLiteral("%");
    const DbResult result =
        QueryReportDatabase(QStringLiteral("select * from zymc where name like ? or fl like ?"), {pattern, pattern});
    if (result.number == kNoRows)
        return;
    if (result.number != 0) {
        MsgBox(result.text, vb::vbCritical, kErrorTitle);
        return;
    }
    QString hints;
    ado::Recordset& rows = *result.data;
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext())
        hints += QStringLiteral(" ") + rows.Text(1);
    ui.Textmc->setPlainText(hints);
}

void DataRecord::DepartmentChanged()
{
    FillPhysicians(QStringLiteral("select * from doctor"), {});
}

void DataRecord::DepartmentChosen(int index)
{
    // A department whose code is no whole number has no item data and filters nothing.
    const QVariant code = ui.Text6->itemData(index);
    if (index < 0 || !code.isValid())
        return;
    // Physicians name their department by the code written without leading zeros.
    FillPhysicians(QStringLiteral("select * from doctor where ksid = ?"), {QString::number(code.toInt())});
}

void DataRecord::FillPhysicians(const QString& statement, const QVariantList& parameters)
{
    const DbResult result = QueryReportDatabase(statement, parameters);
    if (result.number != 0 && result.number != kNoRows) {
        MsgBox(result.text, vb::vbCritical, kErrorTitle);
        return;
    }
    // The physician typed or shown stays; only the list changes.
    const QSignalBlocker quiet(ui.Text7);
    const QString text = ui.Text7->currentText();
    ui.Text7->clear();
    if (result.number == 0) {
        ado::Recordset& rows = *result.data;
        for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext())
            ui.Text7->addItem(rows.Text(1));
    }
    ui.Text7->setEditText(text);
}

bool DataRecord::EnterNavigation(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (!EnterFields(ui).contains(qobject_cast<QWidget*>(watched)))
        return false;
    // As a Tab sent to the window: the focus moves once the field has handled its Enter.
    QTimer::singleShot(0, this, [this] { focusNextChild(); });
    return false;
}

bool DataRecord::PaintSeparators(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Paint || (watched != ui.Picmenu && watched != ui.Pictool))
        return false;
    auto* strip = static_cast<QWidget*>(watched);
    // The strip paints itself first; the lines go over it.
    static_cast<QObject*>(strip)->event(event);
    QPainter painter(strip);
    DrawBottomLine(painter, strip, 10, 0xFFFFFF);
    if (strip == ui.Picmenu)
        DrawBottomLine(painter, strip, 30, 0x808080);
    return true;
}

bool DataRecord::eventFilter(QObject* watched, QEvent* event)
{
    return EnterNavigation(watched, event) || PaintSeparators(watched, event) || FormBase::eventFilter(watched, event);
}
