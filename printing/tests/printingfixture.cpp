/*
 * Sets up what the print windows need before a test body runs: COM, a data source on the fixture's
 * own report database, described printers and recorded message boxes. ShowReport then adds a row
 * and makes its key the one that UpdateIdout returns.
 */
#include "printingfixture.h"

#include "com/com.h"
#include "core/mmain.h"
#include "core/modadoconnect.h"
#include "core/modcreatedns.h"
#include "print/currentprinter.h"

#include <QDir>
#include <QStringList>

PrintingFixture::PrintingFixture(QList<DescribedPrinter> printers)
{
    CoInitialize(nullptr);
    CreateAccessDsn(QStringLiteral("qnyx"), component_.ReportDatabase());
    gHospitalName = QStringLiteral("测试医院");
    // A printer that names its own output file keeps it; the others share PdfFile().
    for (DescribedPrinter& p : printers)
        if (p.pdfFile.isEmpty())
            p.pdfFile = PdfFile();
    printers_ = std::make_unique<DescribedPrinters>(std::move(printers));
    boxes_ = std::make_unique<MsgBoxRecorder>();
    OpenReportDatabase();
}

PrintingFixture::~PrintingFixture()
{
    // The databases close while COM is still up, and CoUninitialize comes last to balance the
    // constructor's CoInitialize.
    boxes_.reset();
    CloseAllDb();
    printers_.reset();
    CoUninitialize();
}

QList<DescribedPrinter> PrintingFixture::DefaultPrinters()
{
    return {{QStringLiteral("PDF"),
             {{QStringLiteral("Letter"), 1, QPageSize(QPageSize::Letter)},
              {QStringLiteral("A4"), 9},
              {QStringLiteral("A5"), 11, QPageSize(QPageSize::A5)}},
             9}};
}

QString PrintingFixture::PdfFile() const
{
    return component_.ComponentFolder() + QStringLiteral("/../printed.pdf");
}

qint64 PrintingFixture::ShowReport(const QMap<QString, QVariant>& columns)
{
    const qint64 ctid = component_.InsertReport(columns);
    // The shown key has a leading blank, so 12 becomes " 12", while the caller gets the plain
    // number.
    key_ = QStringLiteral(" %1").arg(ctid);
    return ctid;
}

QString FindingsText(int lines)
{
    QStringList text;
    for (int i = 1; i <= lines; ++i)
        text << QStringLiteral("第%1行：双肺纹理清晰，未见明显实质性病变。").arg(i);
    return text.join(QStringLiteral("\r\n"));
}
