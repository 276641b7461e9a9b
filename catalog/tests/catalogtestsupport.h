// What the reference-data tests share: an installation with the report database opened, a
// window of a member loaded and shown (not modal), typing into its fields, clicking its buttons,
// and the rows of a table.
#pragma once

#include "catalog/catalogwindows.h"
#include "catalog/grideditor.h"
#include "componentfixture.h"
#include "msgboxrecorder.h"

#include <QString>
#include <QStringList>
#include <memory>

class CatalogFixture {
public:
    CatalogFixture();
    ~CatalogFixture();

    ComponentFixture& Component() { return component_; }
    MsgBoxRecorder& Boxes() { return boxes_; }
    // The last box; an empty record when there was none.
    MsgBoxRecord LastBox() const { return boxes_.value(boxes_.size() - 1); }

    // The member's window over the report type, loaded and shown.
    std::unique_ptr<GridEditor> Open(CatalogWindow window, const QString& type = {});
    // The rows of a query, each row's columns joined by "|" (Null as "<null>").
    QStringList Rows(const QString& sql, const QVariantList& parameters = {});
    void Exec(const QString& sql, const QVariantList& parameters = {}) { component_.ExecReport(sql, parameters); }
    // Checks that exactly one box was shown, with this text, icon and title, and forgets it.
    void ExpectBox(const QString& text, int icon, const QString& title);

private:
    ComponentFixture component_;
    MsgBoxRecorder boxes_;
};

// Replaces the text of a field as typed keys would (line edits, multi-line boxes, pick boxes).
void TypeInto(QWidget* field, const QString& text);
// Clicks the colour button of that name on the window.
void ClickButton(GridEditor& window, const QString& name);
// Clicks the grid row (1-based) as the user would.
void ClickRow(GridEditor& window, int row);
