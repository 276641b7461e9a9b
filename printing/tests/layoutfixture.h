// A print layout file for a test: every key of a usable layout (the values a page of 600 x 800
// points was worked out with), changed key by key.
#pragma once

#include <QMap>
#include <QString>
#include <QTemporaryDir>

class LayoutFixture {
public:
    LayoutFixture();
    QString File() const { return dir_.filePath(QStringLiteral("options_CT.ini")); }
    // Writes section/key = value (value null: the key is left out of the file).
    void Set(const QString& section, const QString& key, const QString& value);
    void Write() const;

private:
    QTemporaryDir dir_;
    QMap<QString, QMap<QString, QString>> sections_;
    QStringList order_;
};
