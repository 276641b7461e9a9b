/*
 * Answers printer queries from a fixed list of descriptions. DescribedPrinters hands a
 * DescribedCatalog to SetInstalledPrinters for its lifetime and passes null when it goes. Lookups
 * go by name through Find, where the first match wins.
 */
#include "describedprinters.h"

#include <QDir>
#include <QPrinter>

namespace {

class DescribedCatalog : public PrinterCatalog {
public:
    explicit DescribedCatalog(QList<DescribedPrinter> printers) : printers_(std::move(printers)) {}

    QList<PrinterDevice> Printers() const override
    {
        QList<PrinterDevice> list;
        for (const DescribedPrinter& p : printers_)
            list.append({p.name, QStringLiteral("file:")});
        return list;
    }
    // No value means the paper query failed or the device is unknown; an empty list means the
    // printer answered but has no papers. Tests rely on the difference.
    std::optional<QList<PaperInfo>> Papers(const QString& device) const override
    {
        const DescribedPrinter* p = Find(device);
        if (!p || p->paperQueryFails)
            return std::nullopt;
        QList<PaperInfo> papers;
        for (const DescribedPaper& paper : p->papers)
            papers.append({paper.name, paper.code, paper.size});
        return papers;
    }
    QString DefaultPrinter() const override { return printers_.isEmpty() ? QString() : printers_.first().name; }
    uint16_t DefaultPaper(const QString& device) const override
    {
        const DescribedPrinter* p = Find(device);
        return p ? p->startPaper : 0;
    }
    QList<int> Resolutions(const QString&) const override { return {150, 300, 600, 1200}; }
    // An unknown device still gets a PDF printer. Printers without a pdfFile share one temporary
    // file, so a later job replaces an earlier one.
    std::unique_ptr<QPrinter> NewPrinter(const QString& device) const override
    {
        const DescribedPrinter* p = Find(device);
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(p && !p->pdfFile.isEmpty() ? p->pdfFile
                                                               : QDir::temp().filePath(QStringLiteral("described-printer.pdf")));
        return printer;
    }

private:
    // The pointer leads into printers_, which stays unchanged after construction; null when no
    // name matches.
    const DescribedPrinter* Find(const QString& name) const
    {
        for (const DescribedPrinter& p : printers_)
            if (p.name == name)
                return &p;
        return nullptr;
    }
    QList<DescribedPrinter> printers_;
};

} // namespace

DescribedPrinters::DescribedPrinters(QList<DescribedPrinter> printers)
{
    SetInstalledPrinters(std::make_unique<DescribedCatalog>(std::move(printers)));
}

DescribedPrinters::~DescribedPrinters()
{
    SetInstalledPrinters(nullptr);
}
