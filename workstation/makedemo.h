// The make-demo command: a workstation folder with its study database and DICOM store.
#pragma once

#include "output.h"

#include <QString>

namespace demo {

// Creates <home>/database/DICOMdb.mdb and <home>/DICOM/<study>/<series>/<sop>.dcm. The two folders
// are replaced as a whole; nothing else in <home> is touched. Ends with a table of the studies.
bool MakeDemo(const QString& home, const LineSink& out, QString* error);

} // namespace demo
