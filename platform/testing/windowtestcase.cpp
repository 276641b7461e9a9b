/*
 * Starts COM before the first test function and ends it after the last.
 */
#include "windowtestcase.h"

#include "com/com.h"
#include "forms/fonts.h"

#include <QTest>

void WindowTestCase::initTestCase()
{
    QCOMPARE(CoInitialize(nullptr), S_OK);
    RegisterFontSubstitutes();
}

void WindowTestCase::cleanupTestCase()
{
    CoUninitialize();
}
