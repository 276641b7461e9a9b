// Process-wide state of the component and the facts every module asks of it.
#pragma once

#include <QString>

extern QString gHospitalName; // key hname of section system in "pz.ini"
extern QString gUserId;       // userid of the current user
extern QString gUserName;     // username of the current user

// The component's default message-box title.
inline const QString kAppTitle = QStringLiteral("repcore");

// The folder of the component's own library ($REPCORE_COMPONENT_DIR when set), without a
// trailing slash.
QString AppFolder();
// A path the system writes as "\pz.ini" or "\option\x.ini", inside the component folder.
QString AppFile(const QString& relative);

// gHospitalName = key hname of section system of "\pz.ini", empty when missing.
void LoadHospitalName();

// The component runs inside its host's event loop; a host without one gets an application object
// on its first call, kept for the life of the process.
void EnsureGuiReady();
