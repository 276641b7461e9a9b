// The connect command: the installation step that joins the workstation, the plug-in and the
// report component.
#pragma once

#include "output.h"

#include <QString>

inline constexpr char kPluginKey[] = "SOFTWARE\\eFilm Medical\\eFilm\\eFilmStudyInterface";
inline constexpr char kPluginValue[] = "Path";
inline constexpr char kHostDataSource[] = "Lumora";

// Writes the registry value Path (the plug-in's absolute path), the ODBC user data source Lumora
// for the workstation's database and key path of section system in <component>/pz.ini (the
// workstation's folder). Reports each step on out; stops at the first step that fails.
bool ConnectWorkstation(const QString& home, const QString& plugin, const QString& component, const LineSink& out,
                        QString* error);
