// --answer-boxes: every message box of the process (the workstation's, the plug-in's and the
// report component's) is printed as one line and answered with its first button, so that an
// unattended run never waits on a box.
#pragma once

#include "output.h"

#include "forms/msgbox.h"

// "box: title=<title> icon=<icon> buttons=<buttons> text=<prompt>", line breaks shown as \n.
QString BoxLine(const MsgBoxRecord& box);
// The answer of the first button: OK, Abort, Yes or Retry.
int FirstButtonAnswer(int buttons);
void InstallBoxAnswerer(LineSink out = PrintLine);
