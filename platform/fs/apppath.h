// Paths relative to a program's folder, written as the system writes them ("\option\x.ini").
#pragma once

#include <QString>

// folder + relative, with "\" turned into "/" (a leading separator is optional). When that path
// does not exist, each part is looked up without regard to case and the first entry (in name
// order) that matches is taken; from the first part without a match on, the rest is kept as
// written, so with no match at all this is the plain joined path.
QString AppPath(const QString& folder, const QString& relative);
