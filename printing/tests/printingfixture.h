// The print windows on a component folder of their own: the shipped database and option files,
// the report database open as the report window finds it, a described PDF printer, message boxes
// recorded, and a report row that a test writes.
#pragma once

#include "componentfixture.h"
#include "core/openreport.h"
#include "describedprinters.h"
#include "msgboxrecorder.h"

#include <QMap>
#include <QVariant>
#include <memory>

class PrintingFixture : public OpenReport {
public:
    explicit PrintingFixture(QList<DescribedPrinter> printers = DefaultPrinters());
    ~PrintingFixture() override;

    static QList<DescribedPrinter> DefaultPrinters();
    QString PdfFile() const;

    ComponentFixture& Component() { return component_; }
    MsgBoxRecorder& Boxes() { return *boxes_; }
    // Writes a report (column -> value) and makes it the shown report; returns its key.
    qint64 ShowReport(const QMap<QString, QVariant>& columns);
    void SetShownKey(const QString& key) { key_ = key; }
    QString UpdateIdout() const override { return key_; }

private:
    ComponentFixture component_;
    std::unique_ptr<DescribedPrinters> printers_;
    std::unique_ptr<MsgBoxRecorder> boxes_;
    QString key_;
};

// A findings text of lines lines.
QString FindingsText(int lines);
