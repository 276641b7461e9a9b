// --answer-boxes: each box becomes one line and gets the answer of its first button.
#include "boxanswerer.h"

#include <QTest>

#include "forms/msgbox.h"

class BoxAnswererTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after each data row. The answerer's sink refers to a list that is local to the test
    // function, so the hook must not outlive the row.
    void cleanup() { SetMsgBoxHook(nullptr); }
    void answersAndPrints_data();
    void answersAndPrints();
};

// The buttons argument is a sum that the printed line takes apart: yes/no (4), question (32) and
// second default (256) make 292, of which the line shows icon=32 and buttons=4 and drops the 256.
void BoxAnswererTest::answersAndPrints_data()
{
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("answer");
    QTest::newRow("ok, exclamation, LF") << "HISRISInterface - SetProperties\nWindow Handle: 5\n"
                                         << (vb::vbOKOnly | vb::vbExclamation) << "hostbridge"
                                         << "box: title=hostbridge icon=48 buttons=0 text=HISRISInterface - "
                                            "SetProperties\\nWindow Handle: 5\\n"
                                         << vb::vbOK;
    QTest::newRow("CR LF is one break") << "因网络故障\r\n网络出现故障" << (vb::vbOKOnly | vb::vbCritical) << "错误"
                                        << "box: title=错误 icon=16 buttons=0 text=因网络故障\\n网络出现故障"
                                        << vb::vbOK;
    // The answer is still Yes: the first button counts, not the one marked as default.
    QTest::newRow("yes/no, second default") << "删除吗？" << (vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2)
                                            << "提示" << "box: title=提示 icon=32 buttons=4 text=删除吗？" << vb::vbYes;
    QTest::newRow("yes/no/cancel") << "a" << vb::vbYesNoCancel << "t" << "box: title=t icon=0 buttons=3 text=a"
                                   << vb::vbYes;
    QTest::newRow("ok/cancel") << "a" << vb::vbOKCancel << "t" << "box: title=t icon=0 buttons=1 text=a" << vb::vbOK;
    QTest::newRow("abort/retry/ignore") << "a" << vb::vbAbortRetryIgnore << "t"
                                        << "box: title=t icon=0 buttons=2 text=a" << vb::vbAbort;
    // A lone CR is a break too, and an empty title leaves nothing between "title=" and the next
    // blank.
    QTest::newRow("retry/cancel") << "a\rb" << (vb::vbRetryCancel | vb::vbInformation) << ""
                                  << "box: title= icon=64 buttons=5 text=a\\nb" << vb::vbRetry;
}

void BoxAnswererTest::answersAndPrints()
{
    QFETCH(QString, prompt);
    QFETCH(int, buttons);
    QFETCH(QString, title);
    QFETCH(QString, line);
    QFETCH(int, answer);
    QStringList lines;
    InstallBoxAnswerer([&](const QString& l) { lines << l; });
    QCOMPARE(MsgBox(prompt, buttons, title), answer);
    // Compares the whole list, so a second line for the same box fails as well. Breaks in the text
    // arrive as a backslash and an n, which keeps a box on one line.
    QCOMPARE(lines, QStringList{line});
}

QTEST_MAIN(BoxAnswererTest)
#include "boxanswerer_test.moc"
