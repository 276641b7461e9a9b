// The index of the patient names by their runs of three characters (table report_names), which
// narrows a name search.
#pragma once

#include <QString>

// The full-text query that narrows a search for names LIKE '%name%' to the reports whose names
// hold every run of three or more characters of name between its wildcards `%` and `_`; empty
// when name has no such run (or a character LIKE stops at), so the index cannot narrow it. The
// query finds every name the LIKE matches and more (it folds case beyond ASCII), so the LIKE
// stays beside it.
QString NameRunsQuery(const QString& name);

// Whether the report database has the names' index; a database made before it searches without.
bool ReportNamesIndexed();
