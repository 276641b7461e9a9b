// regsvr [-u] [-s] <library.so>...: registers (or with -u unregisters) in-process servers by
// running their DllRegisterServer / DllUnregisterServer. -s prints nothing on success.
#include "regsvr/selfregister.h"

#include <QStringList>

#include <cstdio>

namespace {
// The result 2 becomes the exit code, so a bad command line can be told from a library that
// failed, which gives 1.
int Usage()
{
    std::fputs("usage: regsvr [-u] [-s] <library.so>...\n"
               "  -u  unregister (DllUnregisterServer)\n"
               "  -s  silent on success\n",
               stderr);
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    bool unregister = false;
    bool silent = false;
    QStringList libraries;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // After -- each argument is a library, so a name that starts with a dash can be given.
        if (options && arg == QLatin1String("--")) {
            options = false;
        } else if (options && arg.size() > 1 && arg.startsWith(QLatin1Char('-'))) {
            // Letters can be combined: -us sets both flags. All arguments are parsed before the
            // first library is loaded, so options also apply to names in front of them, and an
            // unknown letter ends the run with nothing registered.
            for (QChar c : arg.mid(1)) {
                if (c == QLatin1Char('u'))
                    unregister = true;
                else if (c == QLatin1Char('s'))
                    silent = true;
                else
                    return Usage();
            }
        } else {
            libraries.append(arg);
        }
    }
    if (libraries.isEmpty())
        return Usage();

    int failures = 0;
    for (const QString& library : libraries) {
        QString error;
        const HRESULT hr = RunSelfRegistration(library, unregister, &error);
        if (FAILED(hr)) {
            // A failure is only counted, so the remaining libraries still get their turn.
            ++failures;
            std::fprintf(stderr, "%s: %s (0x%08X)\n", qPrintable(library), qPrintable(error), unsigned(hr));
        } else if (!silent) {
            std::printf("%s: %s\n", qPrintable(library), unregister ? "unregistered" : "registered");
        }
    }
    return failures ? 1 : 0;
}
