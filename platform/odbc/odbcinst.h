// ODBC user data sources, kept where Windows keeps them: HKCU\Software\ODBC\ODBC.INI\<name>.
#pragma once

#include <QString>
#include <optional>

constexpr int ODBC_ADD_DSN = 1;
constexpr int ODBC_CONFIG_DSN = 2;
constexpr int ODBC_REMOVE_DSN = 3;

// attributes: the installer's list form, "KEY=value\0KEY=value\0\0" (a missing final NUL is
// accepted). ODBC_ADD_DSN adds the data source or replaces one of the same name entirely (Driver,
// DBQ, Description from DESCRIPTION, any other attribute under its own name) and lists it under
// "ODBC Data Sources"; ODBC_CONFIG_DSN changes the given attributes of an existing one;
// ODBC_REMOVE_DSN removes one. False when DSN= is missing, empty or holds a character the ODBC
// installer refuses ([]{}(),;?*=!@\), when ODBC_ADD_DSN has no driver, when the data source to
// change or remove does not exist, or when the registry cannot be written.
bool SQLConfigDataSource(void* parentWindow, int request, const QString& driver, const QString& attributes);

struct DataSource {
    QString name;
    QString driver;
    QString dbq;
    QString description;
};
// The data source of that name, matched without regard to case (name as stored); nullopt if none.
std::optional<DataSource> FindDataSource(const QString& name);
