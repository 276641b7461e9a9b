// The statements on table reports that the report window runs, and the values it binds.
#pragma once

#include "core/modadoconnect.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

// One column that a save writes, with the value to bind.
struct ColumnValue {
    QString column;
    QVariant value;
};
// The 33 columns of an insert, in the table's order (brname .. Modality, then jcmc .. yx).
using SavedColumns = QList<ColumnValue>;

extern const QString kSelectReport; // one whole row by key
extern const QString kDeleteReport; // one row by key

// A text column's value: Null for an empty text, else the text as it stands.
QVariant TextValue(const QString& text);
// A number column's value: emptyValue for an empty text, else its number. A text that is no
// number raises a type mismatch (the input checks rule that out before a save).
QVariant NumberValue(const QString& text, const QVariant& emptyValue);
// The key of a report held as text (it may carry blanks): its number, or the text itself when it
// is none (which matches no row).
QVariant KeyValue(const QString& key);

// Inserts the row and takes the key the database gave it on the same connection in the same
// step, so a committed row always comes back with its key. On failure the result says why.
DbResult InsertReportRow(const SavedColumns& columns, qint64* key);
// Rewrites the row of key with every column but rpdate and StudyInstanceUID; the result's
// rowsAffected tells whether the row still exists.
DbResult UpdateReportRow(const SavedColumns& columns, const QString& key);
