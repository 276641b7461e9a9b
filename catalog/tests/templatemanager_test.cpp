/*
 * Gives TemplateManagerTest its own test program with an application object.
 */
#include <QtTest>
class TemplateManagerTest : public QObject { Q_OBJECT };
QTEST_MAIN(TemplateManagerTest)
#include "templatemanager_test.moc"
