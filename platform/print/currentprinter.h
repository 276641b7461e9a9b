// The process's one current printer, as VB's Printer object: the report printing, the layout
// dialog and the statistics choose it and set it up; nothing restores an earlier one.
//
//   PrinterState& printer = CurrentPrinter();
//   printer.Select("PDF");          // false: no such printer, the current one stays
//   printer.SetPaperSize(9);        // each setting on its own; false when refused
//   QSizeF page = printer.PrintableSize(); // points
//   PainterSurface job(printer.Device());
//
// Until a printer is chosen, the catalogue's default printer is current.
#pragma once

#include <QSizeF>
#include <QString>
#include <cstdint>
#include <memory>

class QPrinter;

class PrinterState {
public:
    PrinterState();
    ~PrinterState();

    // Whether any printer is current (false with no printer installed).
    bool IsValid();
    QString DeviceName();
    // Makes the installed printer of that exact name current, with its own starting settings.
    bool Select(const QString& deviceName);
    uint16_t PaperSize();
    bool SetPaperSize(uint16_t code);
    int ColorMode();   // 1 monochrome, 2 colour
    bool SetColorMode(int mode);
    int Orientation(); // 1 portrait, 2 landscape
    bool SetOrientation(int orientation);
    int PrintQuality(); // -1 draft ... -4 high
    bool SetPrintQuality(int quality);
    // The printable width and height in points (0 x 0 without a printer).
    QSizeF PrintableSize();
    // The printer object with every setting applied; null without a printer.
    QPrinter* Device();
    // Forgets the choice (the catalogue's default becomes current again).
    void Reset();

private:
    bool EnsureDevice();
    std::unique_ptr<QPrinter> printer_;
    QString name_;
    uint16_t paper_ = 0;
    int color_ = 2;
    int orientation_ = 1;
    int quality_ = -4;
    bool chosen_ = false;
};

PrinterState& CurrentPrinter();
