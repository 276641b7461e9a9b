// The installed printers and their papers, as the print settings list them. The product's
// catalogue is the CUPS queues seen through Qt Print Support; a test may put a catalogue of
// printers it describes in its place (see platform/testing/describedprinters.h).
//
//   for (const PrinterDevice& p : InstalledPrinters().Printers()) ...
//   auto papers = InstalledPrinters().Papers(name); // nullopt: the platform failed
//
// Paper codes are the 16-bit Win32 paper values the settings files store (1 Letter, 9 A4, ...):
// a size that has such a value keeps it; the printer's other sizes are numbered from 256 up in the
// printer's own order, so the same queue gives the same codes every time.
#pragma once

#include <QList>
#include <QPageSize>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class QPrinter;

struct PrinterDevice {
    QString deviceName;
    QString port; // the device's address, or empty
};

struct PaperInfo {
    QString name;
    uint16_t code = 0;
    QPageSize size;
};

class PrinterCatalog {
public:
    virtual ~PrinterCatalog();
    // In the platform's order.
    virtual QList<PrinterDevice> Printers() const = 0;
    // The papers of the printer; nullopt when the platform reports a failure.
    virtual std::optional<QList<PaperInfo>> Papers(const QString& device) const = 0;
    // The printer the platform starts with; empty when there is none.
    virtual QString DefaultPrinter() const = 0;
    // The paper the printer starts with (its paper code), 0 when unknown.
    virtual uint16_t DefaultPaper(const QString& device) const = 0;
    // Resolutions the printer offers, in dpi.
    virtual QList<int> Resolutions(const QString& device) const = 0;
    // A printer object for the device, not yet set up.
    virtual std::unique_ptr<QPrinter> NewPrinter(const QString& device) const = 0;
};

// Numbers the sizes as the catalogue's papers: a Win32 value (other than 0 and 256) is kept,
// the others get 256, 257, ... in order.
QList<PaperInfo> AssignPaperCodes(const QList<QPageSize>& sizes);

// The catalogue of this process: the CUPS queues, or the one a test installed.
PrinterCatalog& InstalledPrinters();
// Installs a catalogue (null restores the CUPS one); the current printer starts again.
void SetInstalledPrinters(std::unique_ptr<PrinterCatalog> catalog);
