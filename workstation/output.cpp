/*
 * Encodes each line as UTF-8, adds the newline and flushes the stream after writing it.
 */
#include "output.h"

#include <cstdio>

void PrintLine(const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void PrintErrorLine(const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stderr);
    std::fflush(stderr);
}
