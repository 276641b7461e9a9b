// ctlpages <ProgID> [<design file> <control name>]
//
// Design time for one control: creates it on a small form with UserMode False (loaded from the
// design file when the file has the control, else as a new instance), shows its property pages,
// and on OK writes the control's properties back into the design file (without a file: prints
// the control's design entry).
#include "button/pages/buttonpage.h"
#include "menu/pages/menupage.h"
#include "titlebar/pages/titlebarpage.h"
#include "classpages.h"

#include "activex/controlcontainer.h"
#include "activex/formdesign.h"
#include "com/com.h"
#include "pages/pageframe.h"

#include <QApplication>
#include <QTextStream>
#include <cstdio>

namespace {

// Returns the exit code, so that a caller can report and leave in one statement. Wrong usage gives
// 2 instead, in main.
int Fail(const QString& message)
{
    QTextStream(stderr) << "ctlpages: " << message << Qt::endl;
    return 1;
}

int Run(const QString& progId, const QString& path, const QString& name)
{
    FormDesign design;
    QString error;
    // Without a path the design stays empty, so the search below finds nothing and a new control
    // is made.
    if (!path.isEmpty() && !ReadFormDesignFile(path, &design, &error))
        return Fail(error);
    qsizetype index = -1;
    // The search does not stop at a match, so of several controls with the same name the last one
    // counts. An index of -1 stands for a new control.
    for (qsizetype i = 0; i < design.controls.size(); ++i)
        if (design.controls[i].name.compare(name, Qt::CaseInsensitive) == 0) index = i;
    // Without this check the pages of one class would be shown for a control of another.
    if (index >= 0 && design.controls[index].progId.compare(progId, Qt::CaseInsensitive) != 0)
        return Fail(QStringLiteral("%1 is a %2, not a %3").arg(name, design.controls[index].progId, progId));

    // Made before the control, so an unknown class fails without creating anything.
    const QList<PropertyPage*> pages = MakePages(progId);
    if (pages.isEmpty())
        return Fail(QStringLiteral("no property pages known for %1").arg(progId));

    QWidget form;
    form.setWindowTitle(QStringLiteral("ctlpages - %1").arg(progId));
    form.resize(480, 240);
    ControlContainer controls(&form);
    // Set before the control is added, so that it is created in design mode already.
    controls.SetUserMode(false);
    const QString controlName = name.isEmpty() ? QStringLiteral("Control1") : name;
    ControlSite* site = index >= 0 ? controls.Add(design.controls[index], &error)
                                   : controls.AddNew(progId, controlName, QRect(240, 240, 2400, 600), &error);
    if (!site) {
        // The pages have no parent and no frame yet, so nothing else would delete them.
        qDeleteAll(pages);
        return Fail(error);
    }
    form.show();

    PropertyPageFrame frame(&form);
    frame.setWindowTitle(QStringLiteral("%1 属性页").arg(site->Name()));
    for (PropertyPage* page : pages)
        frame.AddPage(page);
    // The pages work on the live control; the file stays as it was until the write at the end.
    frame.SetSelection({site->Control().Dispatch()});
    // Leaving the frame without OK is no error: exit code 0, nothing written.
    if (frame.exec() != QDialog::Accepted) return 0;

    ControlDesign saved;
    if (!controls.SaveDesign(site, &saved, &error)) return Fail(error);
    if (path.isEmpty()) {
        FormDesign single;
        single.controls.append(saved);
        fputs(SerializeFormDesign(single).constData(), stdout);
        return 0;
    }
    // The list has not changed since the search, so index still fits. A known control keeps its
    // place in the file; a new one goes to the end.
    if (index >= 0)
        design.controls[index] = saved;
    else
        design.controls.append(saved);
    if (!WriteFormDesignFile(path, design, &error)) return Fail(error);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program's name counts too: 2 is a ProgID alone, 4 adds file and control name. A file
    // without a control name is refused.
    if (args.size() != 2 && args.size() != 4) {
        QTextStream(stderr) << "usage: ctlpages <ProgID> [<design file> <control name>]" << Qt::endl;
        return 2;
    }
    // COM must be running on this thread before Run creates the control, and the pages must be
    // registered before Run calls MakePages.
    if (FAILED(CoInitialize(nullptr))) return Fail(QStringLiteral("CoInitialize failed"));
    RegisterControlPage(QStringLiteral("工程1.UCtitlebar"), [] { return new TitleBarPage; });
    RegisterControlPage(QStringLiteral("huebtn.qnhuebtn"), [] { return new ButtonPage; });
    RegisterControlPage(QStringLiteral("qnmenu.UCqnmenu"), [] { return new MenuPage; });
    // value() gives an empty string past the end of the list, so the short form reaches Run with
    // no path and no name.
    const int rc = Run(args[1], args.value(2), args.value(3));
    // The form and its control container are locals of Run, so they are gone before COM is shut
    // down.
    CoUninitialize();
    return rc;
}
