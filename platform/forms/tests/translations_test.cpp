// Qt's own dialogs in Chinese: the translations are loaded once where the host has none, a host's
// own are kept, and a message box shows Chinese buttons in the component's locale.
#include "forms/msgbox.h"
#include "forms/translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

namespace {

// A host that translates Qt's texts itself.
class HostTranslator : public QTranslator {
public:
    // A translator with no file loaded counts as empty, and installTranslator returns false for an
    // empty one; the override makes the installation succeed.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // A null string means "not translated here", so the lookup goes on to the other
        // translators and ends at the source text.
        return qstrcmp(context, "QPlatformTheme") == 0 && qstrcmp(source, "OK") == 0 ? QStringLiteral("Host-OK") : QString();
    }
};

// The box's button texts without their access keys, as shown left to right.
QStringList ButtonTexts(const QMessageBox* box)
{
    QList<QAbstractButton*> buttons = box->buttons();
    // buttons() promises no screen order, and the platform's style decides the layout, so the
    // position is what counts.
    std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    QStringList texts;
    // The pattern tries a bracketed access key before a lone ampersand: "是(&Y)" becomes "是" and
    // "&OK" becomes "OK".
    for (const QAbstractButton* button : buttons)
        texts << button->text().remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
    return texts;
}

} // namespace

// Qt Test runs the slots in the order of declaration, and that order matters: once
// loadedWhereTheHostHasNone has installed the translations, they stay in the application for the
// slots after it.
class TranslationsTest : public QObject {
    Q_OBJECT
private slots:
    // Runs first: nothing is loaded yet.
    void hostTranslationsAreKept()
    {
        HostTranslator host;
        QVERIFY(QCoreApplication::installTranslator(&host));
        QVERIFY(InstallChineseTranslations());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("Host-OK"));
        QCoreApplication::removeTranslator(&host);
        // With the host's translator gone, the English text shows that the call above loaded
        // nothing beneath it.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("OK"));
    }

    void loadedWhereTheHostHasNone()
    {
        QVERIFY(InstallChineseTranslations());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("确定"));
        QVERIFY(InstallChineseTranslations()); // a second call loads nothing more
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    }

    void messageBoxButtons_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("OK") << int(vb::vbOKOnly) << QStringList{"确定"};
        QTest::newRow("OK/Cancel") << int(vb::vbOKCancel) << QStringList{"确定", "取消"};
        QTest::newRow("Yes/No") << int(vb::vbYesNo) << QStringList{"是", "否"};
        QTest::newRow("Yes/No/Cancel") << int(vb::vbYesNoCancel) << QStringList{"是", "否", "取消"};
        QTest::newRow("Retry/Cancel") << int(vb::vbRetryCancel) << QStringList{"重试", "取消"};
    }
    void messageBoxButtons()
    {
        QFETCH(int, buttons);
        QFETCH(QStringList, texts);
        // Changes nothing after the earlier slots, but lets this one be run on its own.
        QVERIFY(InstallChineseTranslations());
        QStringList shown;
        QLocale locale;
        QTimer poll;
        // Runs inside the loop of the blocking MsgBox call below, so the locals captured by
        // reference are still alive.
        connect(&poll, &QTimer::timeout, this, [&] {
            QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            poll.stop();
            shown = ButtonTexts(box);
            locale = box->locale();
            // Screenshots go under BUILD_DIR, or the temporary folder if that is unset. The file
            // name carries the row's buttons value, so the rows do not overwrite each other.
            const QString folder = qEnvironmentVariable("BUILD_DIR", QDir::tempPath()) + QStringLiteral("/screenshots");
            QDir().mkpath(folder);
            box->grab().save(folder + QStringLiteral("/msgbox-%1.png").arg(buttons));
            // Any button will do, since the answer is ignored; the click only ends the loop so
            // that MsgBox returns.
            box->buttons().constFirst()->click();
        });
        poll.start(10);
        MsgBox(QStringLiteral("你将删除本报告,删除后将不能恢复,请确认是否删除?"), buttons | vb::vbQuestion, QStringLiteral("提示"));
        QCOMPARE(shown, texts);
        QCOMPARE(locale, QLocale(QLocale::Chinese, QLocale::China));
    }
};

QTEST_MAIN(TranslationsTest)
#include "translations_test.moc"
