// The base of a test of windows with ActiveX controls: for the whole run COM is started on the
// test's thread (the controls are COM objects of it) and the Chinese faces have their
// substitutes. A test built on it declares no initTestCase or cleanupTestCase of its own.
#pragma once

#include <QObject>

class WindowTestCase : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
};
