// The grid printer on a surface of fixed metrics (every character 5 points wide, lines 10 high):
// pagination, the header lines, rules, text placement and cutting, page numbers, whole print-outs.
#include "recordingsurface.h"
#include "statistics/gridprinter.h"

#include <QTest>

namespace {

using Call = RecordingSurface::Call;

// Statistic 1's columns over rows of 400 twips (20 points): row 0 the headers.
StatGrid PatientGrid(int rows)
{
    // Reset takes the columns first, then the rows. A data cell holds its own position, such as
    // "r16c0", so one printed text tells which part of the grid a page starts with.
    StatGrid grid;
    grid.Reset(9, rows);
    const QStringList headers{"ID", "病人姓名", "性别", "出生日期", "住院号", "门诊号", "开单科室", "开单医师", "收费金额"};
    // The widths are twips, 20 to a point: 60, 55, 45, 65, 55, 55, 60, 60 and 55 points. The first
    // eight come to 455 and the ninth would make 510, which fixes where the columns break in the
    // tests below.
    const int widths[] = {1200, 1100, 900, 1300, 1100, 1100, 1200, 1200, 1100};
    for (int c = 0; c < 9; ++c)
        grid.SetColumn(c, headers[c], widths[c]);
    for (int r = 1; r < rows; ++r)
        for (int c = 0; c < 9; ++c)
            grid.SetText(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
    grid.rowHeight = 400;
    return grid;
}

GridPrintLook Look()
{
    GridPrintLook look;
    // The positions expected below rest on this page: 500 by 400 points less margins of 20 leaves
    // 460 by 360. A change here moves the page breaks.
    look.page = {500, 400, 20, 20, 20, 20};
    look.font = PrintFont{QStringLiteral("宋体"), 10, 0x00FF00, false, false, false, false};
    look.lineColor = 255; // red
    return look;
}

const StatHeader kHeader{QStringLiteral("CR 病人基本信息统计"),
                         QStringLiteral("统计时间： 2024-03-01 至 2024-03-31   科室：内科")};

QList<Call> Lines(const RecordingSurface& surface, bool horizontal)
{
    QList<Call> lines;
    // A line is horizontal when both its ends have the same y, and vertical otherwise, so the two
    // kinds share no line. The order of the calls is kept, because the tests read first(), last()
    // and fixed indexes.
    for (const Call& c : surface.Of(Call::Line))
        if ((c.y == c.y2) == horizontal)
            lines << c;
    return lines;
}

} // namespace

class GridPrinterTest : public QObject {
    Q_OBJECT
private slots:
    void pagination()
    {
        const StatGrid grid = PatientGrid(40);
        GridPrinter printer(grid, kHeader, Look());
        RecordingSurface surface;
        const GridPagination pages = printer.Paginate(surface);
        // An end is the index of the last column or row on a page. Across, columns 0 to 7 take 455
        // of the 460 points. Down, the two header lines leave 330 points on the first page, enough
        // for 16 rows of 20 (0 to 15); later pages hold 360 / 20 = 18 (16 to 33), and rows 34 to
        // 39 remain. Two runs of columns by three runs of rows make six pages.
        QCOMPARE(pages.columnEnds, (QVector<int>{7, 8}));
        QCOMPARE(pages.rowEnds, (QVector<int>{15, 33, 39}));
        QCOMPARE(pages.PageCount(), 6);
    }

    // A page ends only once it holds one column or row: too large a first one gets a page of
    // its own, never an empty page before it.
    void cutPages_data()
    {
        // The extents are twips but the limits are points; "first" holds for the first page and
        // "limit" for those after it. Two extents of 1000 are 50 + 50 = 100 points, which still
        // fit a limit of 100.
        QTest::addColumn<QVector<double>>("extents");
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("limit");
        QTest::addColumn<QVector<int>>("ends");
        QTest::newRow("fits") << QVector<double>{200, 200} << 100.0 << 100.0 << QVector<int>{1};
        QTest::newRow("fills the limit exactly") << QVector<double>{1000, 1000} << 100.0 << 100.0 << QVector<int>{1};
        QTest::newRow("one over") << QVector<double>{1000, 1000, 20} << 100.0 << 100.0 << QVector<int>{1, 2};
        QTest::newRow("first too large") << QVector<double>{12000, 1000, 1000} << 460.0 << 460.0 << QVector<int>{0, 2};
        QTest::newRow("middle too large") << QVector<double>{1000, 12000, 1000} << 460.0 << 460.0 << QVector<int>{0, 1, 2};
        QTest::newRow("only one, too large") << QVector<double>{12000} << 460.0 << 460.0 << QVector<int>{0};
        QTest::newRow("no room at all") << QVector<double>{400, 400, 400} << 0.0 << 0.0 << QVector<int>{0, 1, 2};
        // These are rows of 20 points: a second one would make 40, over the first limit of 30, so
        // the first page ends at index 0. The next three fill 60 exactly and end at index 3.
        QTest::newRow("first limit smaller") << QVector<double>{400, 400, 400, 400} << 30.0 << 60.0 << QVector<int>{0, 3};
        QTest::newRow("nothing") << QVector<double>{} << 100.0 << 100.0 << QVector<int>{};
    }
    void cutPages()
    {
        QFETCH(QVector<double>, extents);
        QFETCH(double, first);
        QFETCH(double, limit);
        QFETCH(QVector<int>, ends);
        QCOMPARE(CutPages(extents, first, limit), ends);
    }

    void defaultWidth()
    {
        StatGrid grid = PatientGrid(2);
        grid.columnWidths = QVector<int>(9, StatGrid::kDefaultWidth); // 10.8 x 5 = 54 points each
        GridPrinter printer(grid, kHeader, Look());
        RecordingSurface surface;
        const GridPagination pages = printer.Paginate(surface);
        QCOMPARE(pages.columnEnds, (QVector<int>{7, 8})); // 8 x 54 = 432 <= 460 < 486
        printer.DrawPage(surface, pages, 1);
        const QList<Call> verticals = Lines(surface, false);
        QCOMPARE(verticals.size(), 9);
        QCOMPARE(verticals[1].x, 20 + 54.0f);
    }

    void titledPage()
    {
        const StatGrid grid = PatientGrid(40);
        GridPrinter printer(grid, kHeader, Look());
        RecordingSurface surface;
        printer.DrawPage(surface, printer.Paginate(surface), 1);
        const Call* title = surface.FindText(kHeader.title);
        QVERIFY(title);
        QCOMPARE(title->y, 20.0f);
        // The title is centred on the page, not on the 455-point table: 11 characters of 5 points
        // are 55 wide, so it starts at (500 - 55) / 2 = 222.5.
        QCOMPARE(title->x, float((500 - kHeader.title.size() * 5) / 2.0));
        const Call* period = surface.FindText(kHeader.period);
        QVERIFY(period);
        QCOMPARE(QPointF(period->x, period->y), QPointF(20, 35));
        const QList<Call> rules = Lines(surface, true);
        // Sixteen rows of 20 points run from 50 to 370. A seventeenth would end at 390, past the
        // bottom margin at 380. The page number stands below that, in the margin, and takes no
        // height from the table.
        QCOMPARE(rules.size(), 17); // rows 0 to 15 and the bottom
        QCOMPARE(rules.first().y, 50.0f);
        QCOMPARE(rules.last().y, 50.0f + 16 * 20);
        QCOMPARE(rules.first().x2, 20.0f + 455);
        const Call* number = surface.FindText(QStringLiteral("第 1 页"));
        QVERIFY(number);
        QCOMPARE(QPointF(number->x, number->y), QPointF(20, 385));
        // "病人姓名" (20 points) centred in its 55-point cell; its line 5 below the cell's top.
        const Call* name = surface.FindText(QStringLiteral("病人姓名"));
        QVERIFY(name);
        // The x adds the left margin, the 60-point first column and (55 - 20) / 2 = 17.5. The y
        // adds (20 - 10) / 2 = 5 for a 10-point line in a 20-point row.
        QCOMPARE(QPointF(name->x, name->y), QPointF(20 + 60 + 17.5, 50 + 5));
    }

    // Later pages: no title, the table at the top margin, the right rows and columns.
    void laterPages_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("firstCell");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        // Pages go across the columns first, then down the rows: page 2 has the 16 rows of page 1
        // with the ninth column, and page 3 goes on at row 16 with the first eight. The header row
        // is not repeated, so page 3 starts with a data cell.
        QTest::newRow("2") << 2 << "收费金额" << 16 << 1;
        QTest::newRow("3") << 3 << "r16c0" << 18 << 8;
        QTest::newRow("4") << 4 << "r16c8" << 18 << 1;
        QTest::newRow("5") << 5 << "r34c0" << 6 << 8;
        QTest::newRow("6") << 6 << "r34c8" << 6 << 1;
    }
    void laterPages()
    {
        QFETCH(int, page);
        QFETCH(QString, firstCell);
        QFETCH(int, rows);
        QFETCH(int, columns);
        const StatGrid grid = PatientGrid(40);
        GridPrinter printer(grid, kHeader, Look());
        RecordingSurface surface;
        printer.DrawPage(surface, printer.Paginate(surface), page);
        QVERIFY(!surface.FindText(kHeader.title));
        QVERIFY(!surface.FindText(kHeader.period));
        const QList<Call> texts = surface.Of(Call::Text);
        QCOMPARE(texts.first().text, firstCell);
        // No cell of this grid is blank, so a page has one text per cell and then its number: 18 x
        // 8 + 1 = 145 on page 3.
        QCOMPARE(texts.size(), rows * columns + 1);
        QCOMPARE(texts.last().text, QStringLiteral("第 %1 页").arg(page));
        QCOMPARE(Lines(surface, true).size(), rows + 1);
        // This holds for page 2 as well, although its rows were cut for the shorter space under
        // the header lines.
        QCOMPARE(Lines(surface, true).first().y, 20.0f);
        QCOMPARE(Lines(surface, false).size(), columns + 1);
    }

    void colours()
    {
        const StatGrid grid = PatientGrid(3);
        GridPrinter printer(grid, kHeader, Look());
        RecordingSurface surface;
        printer.DrawPage(surface, printer.Paginate(surface), 1);
        for (const Call& line : surface.Of(Call::Line))
            QCOMPARE(line.color, 255u);
        for (const Call& text : surface.Of(Call::Text))
            QCOMPARE(text.color, 0x00FF00u);
    }

    // Texts trimmed and centred; a text too wide cut to whole characters at the cell's left.
    void cellTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<double>("offset"); // from the cell's left, in a 45-point cell
        QTest::newRow("fits exactly") << "123456789" << "123456789" << 0.0;
        QTest::newRow("one too many") << "1234567890" << "123456789" << 0.0;
        QTest::newRow("blanks around") << "  ab  " << "ab" << 17.5;
        // Each of these characters is two UTF-16 units but one character of 5 points, so nine fit
        // into 45. A cut by units could leave half a pair at the end.
        QTest::newRow("surrogate pairs") << QString::fromUcs4(U"𠀀𠀁𠀂𠀃𠀄𠀅𠀆𠀇𠀈𠀉") << QString::fromUcs4(U"𠀀𠀁𠀂𠀃𠀄𠀅𠀆𠀇𠀈") << 0.0;
        QTest::newRow("empty") << "" << "" << 0.0;
    }
    void cellTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, printed);
        QFETCH(double, offset);
        StatGrid grid;
        grid.Reset(1, 1);
        grid.SetColumn(0, text, 900); // 45 points
        grid.rowHeight = 400;
        GridPrinter printer(grid, kHeader, Look());
        RecordingSurface surface;
        printer.DrawPage(surface, printer.Paginate(surface), 1);
        const QList<Call> texts = surface.Of(Call::Text);
        // Title, period, the cell (when anything is printed), the page number.
        QCOMPARE(texts.size(), printed.isEmpty() ? 3 : 4);
        if (!printed.isEmpty()) {
            QCOMPARE(texts[2].text, printed);
            QCOMPARE(texts[2].x, float(20 + offset));
        }
    }
    void firstCharacterTooWide()
    {
        StatGrid grid;
        grid.Reset(1, 1);
        grid.SetColumn(0, QStringLiteral("abc"), 60); // 3 points: narrower than one character
        RecordingSurface surface;
        surface.SetFontSize(10);
        // When not even the first character fits, the result is empty, and the cell is then
        // printed without a text. The font size is set above because FitText is called here on its
        // own.
        QCOMPARE(GridPrinter::FitText(surface, QStringLiteral("abc"), 3), QString());
        GridPrinter printer(grid, kHeader, Look());
        printer.DrawPage(surface, printer.Paginate(surface), 1);
        QVERIFY(!surface.FindText(QStringLiteral("abc")));
    }

    void emptyDepartment()
    {
        const StatGrid grid = PatientGrid(2);
        const StatHeader header{kHeader.title, QStringLiteral("统计时间： 2024-03-01 至 2024-03-31")};
        GridPrinter printer(grid, header, Look());
        RecordingSurface surface;
        printer.DrawPage(surface, printer.Paginate(surface), 1);
        QVERIFY(surface.FindText(header.period));
    }

    // A whole print-out: one document, a new sheet before every page after the first, the title
    // on the first sheet only.
    void wholePrintOut()
    {
        const StatGrid grid = PatientGrid(40);
        GridPrinter printer(grid, kHeader, Look());
        RecordingSurface surface;
        printer.DrawAll(surface);
        // Six pages need five sheet changes, as the first sheet is there from the start. EndDoc
        // has to come last, after the sixth page is drawn.
        QCOMPARE(surface.Count(Call::NewPage), 5);
        QCOMPARE(surface.Count(Call::EndDoc), 1);
        QCOMPARE(surface.Calls().last().kind, Call::EndDoc);
        int titles = 0;
        QStringList numbers;
        for (const Call& c : surface.Of(Call::Text)) {
            titles += c.text == kHeader.title;
            if (c.text.startsWith(QStringLiteral("第 ")))
                numbers << c.text;
        }
        QCOMPARE(titles, 1);
        QCOMPARE(numbers.size(), 6);
        QCOMPARE(numbers.last(), QStringLiteral("第 6 页"));
    }

    void pageOutOfRangeDrawsNothing()
    {
        const StatGrid grid = PatientGrid(3);
        GridPrinter printer(grid, kHeader, Look());
        RecordingSurface surface;
        const GridPagination pages = printer.Paginate(surface);
        // Page numbers start at 1. Three rows still take two pages because of the nine columns, so
        // 0 and 3 lie just outside the range. The empty list of calls also shows that Paginate
        // measures without drawing.
        QCOMPARE(pages.PageCount(), 2);
        printer.DrawPage(surface, pages, 3);
        printer.DrawPage(surface, pages, 0);
        QVERIFY(surface.Calls().isEmpty());
    }
};

QTEST_MAIN(GridPrinterTest)
#include "gridprinter_test.moc"
