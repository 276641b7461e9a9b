// A printer catalogue of printers that a test describes, in place of the CUPS queues, so every
// case of the print settings is reachable (no printer, a printer without papers, one whose paper
// query fails, driver sizes from 256 up). Each described printer prints to a PDF file.
//
//   DescribedPrinters printers({{"Laser", {{"Letter", 1}, {"A4", 9}}, 9}, {"Empty", {}, 0}});
//   // while it lives, InstalledPrinters() is this catalogue
#pragma once

#include "print/printercatalog.h"

#include <QStringList>

struct DescribedPaper {
    DescribedPaper(QString name, uint16_t code, QPageSize size = QPageSize(QPageSize::A4))
        : name(std::move(name)), code(code), size(std::move(size)) {}
    QString name;
    uint16_t code;
    QPageSize size;
};

struct DescribedPrinter {
    DescribedPrinter(QString name, QList<DescribedPaper> papers, uint16_t startPaper, bool paperQueryFails = false,
                     QString pdfFile = {})
        : name(std::move(name)), papers(std::move(papers)), startPaper(startPaper), paperQueryFails(paperQueryFails),
          pdfFile(std::move(pdfFile)) {}
    QString name;
    QList<DescribedPaper> papers;
    uint16_t startPaper = 0;
    bool paperQueryFails = false;
    QString pdfFile; // where its jobs go; a temporary name when empty
};

class DescribedPrinters {
public:
    explicit DescribedPrinters(QList<DescribedPrinter> printers);
    ~DescribedPrinters();
    DescribedPrinters(const DescribedPrinters&) = delete;
    DescribedPrinters& operator=(const DescribedPrinters&) = delete;
};
