// The statistics' print settings in "option/grid.ini": printer, paper, colour mode, orientation,
// quality, margins, line colour and the one font. A missing or malformed key gives its default.
#pragma once

#include "print/printfont.h"

#include <QString>
#include <optional>

// The number form of the settings file: optional blanks, an optional sign, digits with an
// optional fraction after ".", optional blanks. nullopt for anything else (an empty text too).
std::optional<double> ParseSettingsNumber(const QString& text);
// A whole number of the settings file (a 32-bit integer, optional blanks and sign).
std::optional<qint64> ParseSettingsInteger(const QString& text);
// "True" or "False" in any case.
std::optional<bool> ParseSettingsFlag(const QString& text);
// Halves to the even neighbour, as the printer rounds margins and page sizes.
int RoundHalfEven(double value);

struct GridPrintSettings {
    QString printer;             // [printer] mPrinter
    int paper = 9;               // mPaper (A4)
    QString color = QStringLiteral("1"), direction = QStringLiteral("1"), quality = QStringLiteral("-4");
    double top = 30, bottom = 30, left = 30, right = 30; // [parameter] bTop bBotton bLeft bRight
    uint32_t lineColor = 0;      // LineColor, 0x00BBGGRR
    PrintFont font{QStringLiteral("宋体"), 10.5f, 0, false, false, false, false}; // [font]
};

// The file's path in the component folder.
QString GridIniFile();
GridPrintSettings ReadGridPrintSettings(const QString& file);
