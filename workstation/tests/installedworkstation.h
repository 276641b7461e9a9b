// An installation of the built component (its files copied, its libraries registered in a
// registry of its own) connected to a demo workstation, with the real plug-in loaded: the
// workstation side of the end-to-end tests.
#pragma once

#include "ado/ado.h"
#include "pluginhost.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

class InstalledWorkstation {
public:
    InstalledWorkstation() = default;
    // False with *error set when a step fails. Without connect, the demo workstation is made
    // but neither connected to the installation nor its plug-in loaded.
    bool SetUp(QString* error, bool connect = true);

    QString Component() const { return component_; }
    QString Home() const { return home_; }
    QString Registry() const { return root_.path() + QStringLiteral("/registry"); }
    PluginHost& Host() { return host_; }
    // A connection of its own to the installation's report database.
    std::shared_ptr<ado::Connection> OpenReports() const;

private:
    QTemporaryDir root_;
    QString component_;
    QString home_;
    PluginHost host_{[](const QString&) {}};
};
