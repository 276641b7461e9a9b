/*
 * Answers questions about printers through QPrinterInfo and holds the catalogue that the process
 * uses. The CUPS catalogue stores nothing between calls; the paper codes come out alike because
 * they depend just on the sizes and their order. InstalledPrinters creates it on first need, and
 * SetInstalledPrinters swaps it and resets the current printer.
 */
#include "print/printercatalog.h"

#include "print/currentprinter.h"

#include <QPrinter>
#include <QPrinterInfo>

PrinterCatalog::~PrinterCatalog() = default;

QList<PaperInfo> AssignPaperCodes(const QList<QPageSize>& sizes)
{
    QList<PaperInfo> papers;
    int next = 256;
    for (const QPageSize& size : sizes) {
        const int win = size.windowsId();
        uint16_t code;
        // 256 is where the catalogue's own numbers begin, so a size reporting it is numbered like
        // the rest. A kept value does not advance next; past 65535 the remaining sizes share that
        // code.
        if (win > 0 && win != 256 && win <= 0xFFFF)
            code = uint16_t(win);
        else
            code = uint16_t(std::min(next++, 0xFFFF));
        papers.append({size.name(), code, size});
    }
    return papers;
}

namespace {

// The CUPS queues, through Qt Print Support.
class CupsCatalog : public PrinterCatalog {
public:
    QList<PrinterDevice> Printers() const override
    {
        QList<PrinterDevice> list;
        for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
            list.append({info.printerName(), QString()});
        return list;
    }
    std::optional<QList<PaperInfo>> Papers(const QString& device) const override
    {
        const QPrinterInfo info = QPrinterInfo::printerInfo(device);
        // An unknown printer is a failure, distinct from a known one with an empty list.
        if (info.isNull())
            return std::nullopt;
        return AssignPaperCodes(info.supportedPageSizes());
    }
    QString DefaultPrinter() const override
    {
        QString name = QPrinterInfo::defaultPrinterName();
        // Without a default set in the system, the first queue listed stands in; with no queues
        // the name stays empty.
        if (name.isEmpty()) {
            const QStringList names = QPrinterInfo::availablePrinterNames();
            if (!names.isEmpty())
                name = names.first();
        }
        return name;
    }
    uint16_t DefaultPaper(const QString& device) const override
    {
        const QPrinterInfo info = QPrinterInfo::printerInfo(device);
        if (info.isNull())
            return 0;
        const QPageSize standard = info.defaultPageSize();
        // Numbered in the same way as in Papers, so that SetPaperSize finds the returned code.
        // isEquivalentTo compares dimensions, so a different name does not prevent a match.
        const auto papers = AssignPaperCodes(info.supportedPageSizes());
        for (const PaperInfo& paper : papers)
            if (paper.size.isEquivalentTo(standard))
                return paper.code;
        return 0;
    }
    QList<int> Resolutions(const QString& device) const override
    {
        return QPrinterInfo::printerInfo(device).supportedResolutions();
    }
    std::unique_ptr<QPrinter> NewPrinter(const QString& device) const override
    {
        auto printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(device), QPrinter::HighResolution);
        return printer;
    }
};

std::unique_ptr<PrinterCatalog>& Installed()
{
    static std::unique_ptr<PrinterCatalog> catalog;
    return catalog;
}

} // namespace

PrinterCatalog& InstalledPrinters()
{
    auto& catalog = Installed();
    if (!catalog)
        catalog = std::make_unique<CupsCatalog>();
    return *catalog;
}

void SetInstalledPrinters(std::unique_ptr<PrinterCatalog> catalog)
{
    // This destroys the old catalogue, so references obtained from InstalledPrinters earlier end
    // here. A null pointer makes the next call there create the CUPS one.
    Installed() = std::move(catalog);
    CurrentPrinter().Reset();
}
