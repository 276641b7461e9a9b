// What one reference-data window is made of: its design (caption, size, tool bar, grid columns,
// fields), its table and statements, its messages, and the few ways a member departs from the
// family (a pick list of another table, a report type, its own connection, no New or Delete).
// GridEditor builds and runs a window from one of these.
#pragma once

#include "bandedgrid.h"
#include "catalogtoolbar.h"
#include "typeselector.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace ado {
class Recordset;
}

enum class FieldKind {
    Line,      // one-line text
    MultiLine, // several lines, handed out with CR LF line breaks
    Pick,      // a PickBox over the pick source's entries
    Display,   // shows a cell, never enabled
};

struct GridField {
    QString name; // Text1, Text2, Comboks
    FieldKind kind = FieldKind::Line;
    QRect twips; // on Picdata
    QString labelName;
    QString labelText;
    QPoint labelTwips;
    int column = 0; // the grid column it shows
    // Save refuses an empty field with this text; an empty text lets it be empty (stored as Null).
    QString emptyMessage;
    bool emptyIsHint = false; // information icon, title "提示", instead of critical, "错误"
    // Pick fields: Save refuses a text that is no chosen entry, and may empty it.
    QString notChosenMessage;
    bool clearWhenNotChosen = false;
};

inline GridField MakeField(const QString& name, FieldKind kind, const QRect& twips, const QString& labelName,
                           const QString& labelText, const QPoint& labelTwips, int column, const QString& emptyMessage)
{
    GridField f;
    f.name = name;
    f.kind = kind;
    f.twips = twips;
    f.labelName = labelName;
    f.labelText = labelText;
    f.labelTwips = labelTwips;
    f.column = column;
    f.emptyMessage = emptyMessage;
    return f;
}

// The list of a Pick field: another table's rows, each entry's text and id.
struct PickSource {
    QString statement;  // "select * from section"; a report type is bound to its one ? placeholder
    int textColumn = 1; // entry text
    int idColumn = 0;   // entry id; a row whose id does not convert gets no entry
    std::function<std::optional<qint64>(const QVariant&)> toId;
    bool inGrid = false;         // reloaded with the grid (else once, after the grid's first load)
    bool lastEqualText = false;  // a row without a known id chooses the last entry of its text, else the first
};

enum class KeyKind {
    Typed,  // a text code in column 0, edited in the first field
    Number, // the database's number in column 0, shown by no field
};

struct GridEditorSpec {
    QString formName;
    QString caption;
    QSize formTwips;
    bool centreOnOwner = false;

    QRect toolTwips;
    std::vector<ToolButton> buttons; // ButtnNew, ButtnUpdate, ButtnDel, ButtnSave, ButtnQuit as present
    QRect gridTwips;
    QRect dataTwips;
    std::vector<GridColumn> columns;
    std::vector<GridField> fields;
    std::optional<PickSource> pick;         // for the one Pick field
    std::optional<TypeSelectorDesign> types; // a window of one report type at a time
    bool typesBeforeGrid = false;            // the type list loads first; either way its failure ends the load
    bool ownConnection = false;              // opens a new report database connection when it loads

    KeyKind key = KeyKind::Typed;
    QString table;     // for the duplicate check of a typed key
    QString keyColumn; // its column
    // A typed key Save refuses (checked after the empty fields) and the message it shows.
    std::function<bool(const QString&)> keyRule;
    QString keyRuleMessage;
    QString selectStatement; // rows by position: the grid's columns, then the hidden row id (if any)
    int rowIdColumn = -1;    // column of the select that holds the row's pick id
    QString insertStatement; // values: the fields' (non-display, in order), then the type if typeInInsert
    QString updateStatement; // values: the same, the type if typeInUpdate, then the key
    QString deleteStatement; // the key
    bool typeInInsert = false;
    bool typeInUpdate = false;

    QString selectFirstMessage;                  // Delete without a key
    std::function<QString(const QString&)> confirmDelete; // the question, naming the key
    std::vector<int> clearOnTypeChange;          // fields emptied when another type is chosen
};
