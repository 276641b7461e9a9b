// Connection strings in the ODBC form "KEY=value;KEY={value};": keys match without regard to case,
// a value in braces may hold ";" (a "}" inside is written "}}"), the last of repeated keys wins.
#pragma once

#include <QHash>
#include <QString>

namespace ado::detail {

class ConnectionString {
public:
    explicit ConnectionString(const QString& text);
    // The value of key (any case), or an empty text.
    QString value(const QString& key) const { return values_.value(key.toUpper()); }
    bool contains(const QString& key) const { return values_.contains(key.toUpper()); }

private:
    QHash<QString, QString> values_;
};

} // namespace ado::detail
