// The setup tool's own folder, where it keeps "pz.ini" and finds its icon and skin pictures.
#pragma once

#include <QString>

// $REPCORE_COMPONENT_DIR when set; else the installation's component folder beside the program's
// bin/ folder, where the report component keeps the same files; else the program's folder.
QString SetupFolder();
