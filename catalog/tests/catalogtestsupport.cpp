/*
 * Prepares COM, fonts, the data source and an open database for a test, drives a real GridEditor
 * with synthetic key and mouse events, and reads tables back by query. The fixture has to exist
 * before a window is opened, because its constructor opens the database. Message boxes gather in
 * boxes_ until ExpectBox or a test clears them.
 */
#include "catalogtestsupport.h"

#include "com/com.h"
#include "core/mmain.h"
#include "core/modadoconnect.h"
#include "core/modcreatedns.h"
#include "forms/fonts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

CatalogFixture::CatalogFixture() : component_(false)
{
    // Runs once per process, however many fixtures the tests build; the steps after it run for
    // each fixture.
    static const bool once = [] {
        CoInitialize(nullptr);
        RegisterFontSubstitutes();
        return true;
    }();
    (void)once;
    CreateAccessDsn(QStringLiteral("qnyx"), AppFile(QStringLiteral("\\data.mdb")));
    OpenReportDatabase();
}

CatalogFixture::~CatalogFixture()
{
    CloseAllDb();
}

std::unique_ptr<GridEditor> CatalogFixture::Open(CatalogWindow window, const QString& type)
{
    auto editor = std::make_unique<GridEditor>(CatalogSpec(window));
    editor->SetOpenStatus(type);
    editor->show();
    editor->EnsureLoaded();
    return editor;
}

QStringList CatalogFixture::Rows(const QString& sql, const QVariantList& parameters)
{
    QStringList rows;
    const DbResult result = QueryReportDatabase(sql, parameters);
    // A failed query yields the same empty list as one without rows.
    if (result.number != 0)
        return rows;
    ado::Recordset& records = *result.data;
    for (records.MoveFirst(); !records.Eof(); records.MoveNext()) {
        QStringList cells;
        for (int c = 0; c < records.FieldCount(); ++c)
            cells << (records.Field(c).isNull() ? QStringLiteral("<null>") : records.Text(c));
        rows << cells.join(u'|');
    }
    return rows;
}

void CatalogFixture::ExpectBox(const QString& text, int icon, const QString& title)
{
    // On a mismatch QCOMPARE returns from this function only, leaving boxes_ uncleared while the
    // caller carries on.
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(LastBox().prompt, text);
    QCOMPARE(LastBox().icon(), icon);
    QCOMPARE(LastBox().title, title);
    boxes_.clear();
}

void TypeInto(QWidget* field, const QString& text)
{
    QWidget* target = field;
    if (auto* combo = qobject_cast<QComboBox*>(field))
        target = combo->lineEdit();
    if (auto* edit = qobject_cast<QLineEdit*>(target)) {
        edit->selectAll();
        edit->del();
        // Fires even when the field was already empty and del() had nothing to remove.
        emit edit->textEdited(edit->text());
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(target)) {
        box->selectAll();
        box->textCursor().removeSelectedText();
    }
    // The whole text travels in one key event, so characters without a key code, such as 名, arrive
    // too.
    if (!text.isEmpty())
        QTest::sendKeyEvent(QTest::KeyAction::Click, target, Qt::Key_unknown, text, Qt::NoModifier);
}

void ClickButton(GridEditor& window, const QString& name)
{
    ControlSite* site = window.Controls().Site(name);
    QVERIFY2(site && site->Control().Widget(), qPrintable(name + QStringLiteral(" is missing")));
    QTest::mouseClick(site->Control().Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
}

void ClickRow(GridEditor& window, int row)
{
    BandedGrid* grid = window.Grid();
    // Row 2 is item(1, 0); the rectangle is in viewport coordinates, hence the click on the
    // viewport.
    const QRect cell = grid->visualItemRect(grid->item(row - 1, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}
