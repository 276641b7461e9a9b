// MsgBox over QMessageBox: VB's button sets, icons, default button and Escape rules.
#include "forms/msgbox.h"
#include "forms/translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThread>

#include <array>
#include <mutex>

namespace {

struct ButtonSet {
    std::array<int, 3> answers; // in the order the buttons stand, left to right
    int count;
    int escapeAnswer;  // what Escape and the close button give; 0: they do nothing
    int dismissAnswer; // the answer when the box cannot be shown or goes away without a choice
};

// As Windows treats them: Escape answers only where a Cancel button exists, or on the single OK box.
const ButtonSet& ButtonSetOf(int buttons)
{
    static const ButtonSet kSets[] = {
        {{vb::vbOK}, 1, vb::vbOK, vb::vbOK},
        {{vb::vbOK, vb::vbCancel}, 2, vb::vbCancel, vb::vbCancel},
        {{vb::vbAbort, vb::vbRetry, vb::vbIgnore}, 3, 0, vb::vbAbort},
        {{vb::vbYes, vb::vbNo, vb::vbCancel}, 3, vb::vbCancel, vb::vbCancel},
        {{vb::vbYes, vb::vbNo}, 2, 0, vb::vbNo},
        {{vb::vbRetry, vb::vbCancel}, 2, vb::vbCancel, vb::vbCancel},
    };
    const int set = buttons & 0x0F;
    return set < int(std::size(kSets)) ? kSets[set] : kSets[vb::vbOKOnly];
}

QMessageBox::StandardButton StandardButtonOf(int answer)
{
    switch (answer) {
    case vb::vbOK: return QMessageBox::Ok;
    case vb::vbCancel: return QMessageBox::Cancel;
    case vb::vbAbort: return QMessageBox::Abort;
    case vb::vbRetry: return QMessageBox::Retry;
    case vb::vbIgnore: return QMessageBox::Ignore;
    case vb::vbYes: return QMessageBox::Yes;
    case vb::vbNo: return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

QMessageBox::Icon IconOf(int buttons)
{
    switch (buttons & 0x70) {
    case vb::vbCritical: return QMessageBox::Critical;
    case vb::vbQuestion: return QMessageBox::Question;
    case vb::vbExclamation: return QMessageBox::Warning;
    case vb::vbInformation: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// QMessageBox would make No or Abort the Escape button by itself; on a box without a Cancel
// button this filter keeps Escape and the window's close button without effect.
class NoEscapeFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Cancel))
                return true;
        } else if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

std::mutex& HookMutex()
{
    static std::mutex mutex;
    return mutex;
}

MsgBoxHook& Hook()
{
    static MsgBoxHook hook;
    return hook;
}

int ShowBox(const QString& prompt, int buttons, const QString& title, const ButtonSet& set)
{
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();

    // On the heap and watched: the parent may be destroyed while the box runs its loop.
    QPointer<QMessageBox> box = new QMessageBox(parent);
    box->setLocale(ComponentLocale());
    box->setWindowTitle(title);
    box->setTextFormat(Qt::PlainText); // a prompt is text, never markup
    box->setText(prompt);
    box->setIcon(IconOf(buttons));

    QList<QPushButton*> made;
    for (int i = 0; i < set.count; ++i)
        made.append(box->addButton(StandardButtonOf(set.answers[i])));

    int defaultIndex = (buttons >> 8) & 3;
    if (defaultIndex >= set.count)
        defaultIndex = 0;
    box->setDefaultButton(made[defaultIndex]);

    if (set.escapeAnswer != 0) {
        box->setEscapeButton(box->button(StandardButtonOf(set.escapeAnswer)));
    } else {
        box->installEventFilter(new NoEscapeFilter(box));
        box->setWindowFlag(Qt::WindowCloseButtonHint, false);
    }

    box->exec();
    if (!box)
        return set.dismissAnswer;

    int answer = set.dismissAnswer;
    QAbstractButton* clicked = box->clickedButton();
    for (int i = 0; i < set.count; ++i) {
        if (made[i] == clicked)
            answer = set.answers[i];
    }
    delete box;
    return answer;
}

} // namespace

int MsgBox(const QString& prompt, int buttons, const QString& title)
{
    MsgBoxHook hook;
    {
        std::lock_guard lock(HookMutex());
        hook = Hook();
    }
    if (hook)
        return hook(MsgBoxRecord{prompt, buttons, title});

    const ButtonSet& set = ButtonSetOf(buttons);
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) {
        qWarning("MsgBox without a widget application, not shown: %s", qUtf8Printable(prompt));
        return set.dismissAnswer;
    }
    if (QThread::currentThread() != app->thread()) {
        qWarning("MsgBox outside the GUI thread, not shown: %s", qUtf8Printable(prompt));
        return set.dismissAnswer;
    }
    return ShowBox(prompt, buttons, title, set);
}

void SetMsgBoxHook(MsgBoxHook hook)
{
    std::lock_guard lock(HookMutex());
    Hook() = std::move(hook);
}
