// The workstation's report lines on stdout: one line each, flushed at once, so that a script
// reading the output sees every line as it happens.
#pragma once

#include <QString>
#include <functional>

using LineSink = std::function<void(const QString&)>;

void PrintLine(const QString& line);      // stdout
void PrintErrorLine(const QString& line); // stderr
