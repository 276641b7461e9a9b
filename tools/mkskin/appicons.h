#pragma once
// Title icons: the report component's and the setup tool's, drawn at each icon size.
#include <QImage>

// The report windows' icon: a report sheet with a scan ring and two lines of text.
QImage reportIcon(int size);

// The setup tool's icon: a steel-blue gear with a green connection mark.
QImage setupIcon(int size);
