// linkset: connects an installation of the report component to the workstation.
#include "frmpz.h"
#include "setupfolder.h"

#include "com/vberror.h"
#include "com/com.h"
#include "forms/fonts.h"
#include "forms/msgbox.h"

#include <QApplication>
#include <memory>

// Keeps the window's whole life between CoInitialize and CoUninitialize: the inner block destroys
// the form before COM is shut down. An error from construction or EnsureLoaded appears in a box
// and skips the event loop, so the exit code stays 1.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    RegisterFontSubstitutes();
    if (FAILED(CoInitialize(nullptr)))
        return 1;
    int result = 1;
    {
        std::unique_ptr<Frmpz> form;
        try {
            form = std::make_unique<Frmpz>(SetupFolder());
            form->EnsureLoaded();
        } catch (const vb::Error& error) {
            MsgBox(error.description, vb::vbCritical, QStringLiteral("错误"));
            form.reset();
        }
        if (form) {
            form->show();
            result = app.exec();
        }
    }
    CoUninitialize();
    return result;
}
