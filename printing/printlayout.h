// The print layout file of a report type ("\option\options_" + type + ".ini"): its keys as
// stored, one validation that the page renderer and the layout dialog share, and the values the
// renderer draws with. Numbers are written with "." as the decimal point whatever the locale, as
// the files are shared between machines.
#pragma once

#include "print/printfont.h"

#include <QHash>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// A number as the layout files hold it: optional blanks, an optional sign, digits with at most
// one "." (no exponent, no thousands separator); nullopt for anything else, the empty text too.
std::optional<double> ParseLayoutNumber(const QString& text);
// A flag: "True"/"False" in any case, or a number (non-zero is true).
std::optional<bool> ParseLayoutFlag(const QString& text);

inline constexpr int kPageSlots = 28;
inline constexpr int kFontSlots = 9;

struct PrintLayout {
    // [printer], as texts: an empty or unusable value leaves that printer setting alone.
    QString mPrinter, mPaper, mColor, mDirection, mQuality;
    // [parameter]
    float bTop = 0, bBotton = 0, bLeft = 0, bRight = 0, hjj = 0, hjj2 = 0;
    std::array<float, 4> djj{};
    float PicWidth = 0, PicHeight = 0; // empty or a word counts as 0
    float Zoom = 1;
    bool bpic = false, bjy = false;
    uint32_t LineColor = 0;
    QString rpthead, rptfoot;
    std::array<PrintFont, kFontSlots + 1> fonts{}; // slots 1 to 9
    std::array<QString, kPageSlots + 1> xm{}, id{}; // [rptxm], slots 1 to 28 as stored
};

// The keys of one file as stored (through ReadIni: trimmed, at most 143 bytes).
class PrintLayoutFile {
public:
    static PrintLayoutFile Read(const QString& file);

    const QString& File() const { return file_; }
    QString Text(const QString& section, const QString& key) const;
    // The first key whose value a page cannot be drawn with, as "bTop" or "font3.mFontsize";
    // empty when every key is usable.
    QString FirstInvalidKey() const;
    // The message for that key.
    QString InvalidMessage() const;
    // The values; only meaningful when FirstInvalidKey() is empty.
    PrintLayout Values() const;

private:
    QString file_;
    QHash<QString, QString> texts_; // "section/key" in lower case
};

// The message naming the file and the key.
QString InvalidLayoutMessage(const QString& file, const QString& key);
