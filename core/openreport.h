// The report that the report window shows, as the windows it opens read it: the print preview
// finds its record by this key.
#pragma once

#include <QString>

class OpenReport {
public:
    virtual ~OpenReport() = default;
    // The key of the shown report as the window keeps it (with its leading blank); empty when no
    // saved report is shown.
    virtual QString UpdateIdout() const = 0;
};
