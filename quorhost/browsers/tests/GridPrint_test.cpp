// A browser grid printed through the print loop on a repository clone: three pages of
// known rows read back from the PDF (page numbers, the title and top text on page 1, the
// bottom text on the last page only, every row once and in order, columns stretched to
// the page, hidden and unprinted columns left out); a grid holding all its rows gives the
// bottom text on every page; a preview that asks for page 5 first learns the same page
// starts and draws nothing of the pages before it; rows with air between their texts; rows
// that wrap.
#include "ShellApp.h"

#include <browsers/sGridPrint.h>
#include <grid/sShowTable.h>
#include <interpreter/sTable.h>
#include <ui/CPrintDriver.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t GridOptions =
    CRecordset::readOnly | CRecordset::useMultiRowFetch | CRecordset::lazyStart;

// Keeps the page starts the job learnt, which its end forgets.
class RecordingPrint : public sGridPrint
{
public:
    using sGridPrint::sGridPrint;
    void OnEndPrinting(QPainter* dc, CPrintInfo* info) override
    {
        starts = PageStarts();
        sGridPrint::OnEndPrinting(dc, info);
    }
    std::vector<unsigned> starts;
};

class GridPrint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ShellApp::Outside(
            "DROP TABLE IF EXISTS dbo.gp_rows; "
            "CREATE TABLE dbo.gp_rows (id integer, name varchar(40), amount numeric(12,2), "
            "note varchar(20)); "
            "INSERT INTO dbo.gp_rows SELECT g, 'Строка ' || g, g * 1.5, 'скрыто' "
            "FROM generate_series(1, 400) g");
    }

    void Open(int rows)
    {
        table = std::make_unique<sTable>(app.GetFirstConnect(), nullptr);
        const std::string sql = "SELECT id, name, amount, note FROM dbo.gp_rows WHERE id <= "
                                + std::to_string(rows) + " ORDER BY id";
        ASSERT_EQ(table->Open(CRecordset::dynaset, sql.c_str(), GridOptions, false), 1);
        grid = std::make_unique<sShowTable>();
        grid->setFont(QFont(QStringLiteral("DejaVu Serif"), 10));
        grid->resize(500, 300);
        grid->SetsTable(table.get());
        ASSERT_EQ(grid->BuildByFieldsManager(table->GetFields()), 1);
        ASSERT_EQ(grid->OnFirst(), 1);
        grid->SetHeadingText(0, "Код");
        grid->SetHeadingText(1, "Наименование");
        grid->setColumnWidth(0, 60);
        grid->setColumnWidth(1, 180);
        grid->setColumnWidth(2, 90);
        // The note is hidden and the amount is marked not to be printed.
        grid->setColumnWidth(3, 1);
        grid->GetColumnInfo(2)->flags |= sGridPrint::NotPrinted;
        print = std::make_unique<RecordingPrint>(*grid);
        print->m_title = "Список строк";
        print->m_topText = "Отбор: все строки";
        print->m_bottomText = "Конец списка";
    }

    void Prepare(QPrinter& printer, const char* name)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath(QString::fromLatin1(name)));
        printer.setResolution(300);
        printer.setPageSize(QPageSize(QPageSize::A6));
        printer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    }

    // The PDF's pages as pdftotext reads them.
    static std::vector<std::string> Pages(const QPrinter& printer)
    {
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"),
                        {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                         printer.outputFileName(), QStringLiteral("-")});
        EXPECT_TRUE(pdftotext.waitForFinished(20000));
        // The system's texts (and this file's literals) are in code page 1251.
        const std::string text =
            ui::FromQString(QString::fromUtf8(pdftotext.readAllStandardOutput()));
        std::vector<std::string> pages(1);
        for (char c : text) {
            if (c == '\f')
                pages.emplace_back();
            else
                pages.back() += c;
        }
        if (pages.back().find_first_not_of(" \n") == std::string::npos)
            pages.pop_back();
        return pages;
    }

    static bool Has(const std::string& page, const char* text)
    {
        return page.find(text) != std::string::npos;
    }

    // The page without its blanks (the text reader drops some between narrow glyphs).
    static std::string Squeezed(std::string page)
    {
        std::erase(page, ' ');
        return page;
    }

    // The row ids found on a page, in their order.
    static std::vector<int> Ids(const std::string& page)
    {
        std::vector<int> ids;
        const std::string mark = "Строка ";
        for (std::size_t at = page.find(mark); at != std::string::npos;
             at = page.find(mark, at + 1))
            ids.push_back(std::atoi(page.c_str() + at + mark.size()));
        return ids;
    }

    QTemporaryDir folder;
    ShellApp app;
    std::unique_ptr<sTable> table;
    std::unique_ptr<sShowTable> grid;
    std::unique_ptr<RecordingPrint> print;
};

TEST_F(GridPrint, ThreePagesOfKnownRows)
{
    Open(60);
    ASSERT_FALSE(grid->m_fetchState & sShowTable::AllFetched);
    QPrinter printer(QPrinter::HighResolution);
    Prepare(printer, "three.pdf");
    ui::CPrintDriver driver(*print);
    ASSERT_EQ(driver.Print(printer), 3u);
    const std::vector<std::string> pages = Pages(printer);
    ASSERT_EQ(pages.size(), 3u);
    ASSERT_EQ(print->starts.size(), 3u);
    std::vector<int> all;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const std::string& page = pages[p];
        SCOPED_TRACE(page);
        EXPECT_TRUE(Has(Squeezed(page), ("-" + std::to_string(p + 1) + "-").c_str()));
        EXPECT_EQ(Has(page, "Список строк"), p == 0);
        EXPECT_EQ(Has(page, "Отбор: все строки"), p == 0);
        EXPECT_EQ(Has(page, "Конец списка"), p == 2);
        // The header on every page; the hidden and the unprinted columns nowhere.
        EXPECT_TRUE(Has(page, "Код") && Has(page, "Наименование"));
        EXPECT_FALSE(Has(page, "скрыто"));
        EXPECT_FALSE(Has(page, "1,50") || Has(page, "1.50"));
        const std::vector<int> ids = Ids(page);
        ASSERT_FALSE(ids.empty());
        EXPECT_EQ(ids.front(), static_cast<int>(print->starts[p]) + 1);
        all.insert(all.end(), ids.begin(), ids.end());
    }
    std::vector<int> expected(60);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(all, expected);

    // Two printed columns, 60 and 180 pixels on the screen, share the page's width.
    const std::vector<int>& widths = print->PrintedWidths();
    ASSERT_EQ(widths.size(), 2u);
    const int page = printer.width();
    EXPECT_GE(widths[0] + widths[1], page);
    EXPECT_LE(widths[0] + widths[1], page + 2);
    EXPECT_NEAR(widths[1], 3 * widths[0], 3);
    // The job's end forgets its page starts and its font.
    EXPECT_TRUE(print->PageStarts().empty());
    EXPECT_FALSE(print->HasPrinterFont());
}

TEST_F(GridPrint, AllRowsHeldGiveTheBottomTextOnEveryPage)
{
    Open(60);
    grid->OnRecordAll();
    ASSERT_TRUE(grid->m_fetchState & sShowTable::AllFetched);
    QPrinter printer(QPrinter::HighResolution);
    Prepare(printer, "all.pdf");
    ui::CPrintDriver driver(*print);
    ASSERT_EQ(driver.Print(printer), 3u);
    for (const std::string& page : Pages(printer))
        EXPECT_TRUE(Has(page, "Конец списка"));
}

TEST_F(GridPrint, PreviewOfPageFiveFirstLearnsTheSameStarts)
{
    Open(220);
    std::vector<unsigned> printed;
    {
        QPrinter printer(QPrinter::HighResolution);
        Prepare(printer, "whole.pdf");
        ui::CPrintDriver driver(*print);
        ASSERT_GE(driver.Print(printer), 6u);
        printed = print->starts;
    }
    grid->OnFirst();
    QPrinter printer(QPrinter::HighResolution);
    Prepare(printer, "preview.pdf");
    ui::CPrintDriver driver(*print);
    {
        QPainter painter(&printer);
        ASSERT_TRUE(driver.Begin(painter, true));
        ASSERT_TRUE(driver.RenderPage(painter, 5));
        const std::vector<unsigned> learnt = print->PageStarts();
        ASSERT_GE(learnt.size(), 5u);
        EXPECT_EQ(std::vector<unsigned>(learnt.begin(), learnt.begin() + 5),
                  std::vector<unsigned>(printed.begin(), printed.begin() + 5));
        driver.End(painter);
    }
    // The pages printed to learn the start drew nothing.
    const std::vector<std::string> pages = Pages(printer);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(Has(Squeezed(pages[0]), "-5-"));
    EXPECT_FALSE(Has(Squeezed(pages[0]), "-1-"));
    EXPECT_FALSE(Has(pages[0], "Список строк"));
    const std::vector<int> ids = Ids(pages[0]);
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), static_cast<int>(printed[4]) + 1);
    EXPECT_EQ(ids.back(), static_cast<int>(printed[5]));
}

// Each row's text has air above and below it, so the frame between two rows crosses
// neither: the boxes the PDF gives the rows' words do not meet.
TEST_F(GridPrint, RowsKeepAirBetweenTheirTexts)
{
    Open(8);
    for (const bool framed : {false, true}) {
        SCOPED_TRACE(framed ? "framed rows" : "spaced rows");
        if (framed)
            grid->m_BitOptions |= sColumn::GridLines;
        QPrinter printer(QPrinter::HighResolution);
        Prepare(printer, framed ? "framed.pdf" : "spaced.pdf");
        ui::CPrintDriver driver(*print);
        ASSERT_EQ(driver.Print(printer), 1u);
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"),
                        {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                         printer.outputFileName(), QStringLiteral("-")});
        ASSERT_TRUE(pdftotext.waitForFinished(20000));
        const QString boxes = QString::fromUtf8(pdftotext.readAllStandardOutput());
        // The tops and bottoms of the rows' first words, in the page's order.
        static const QRegularExpression word(
            QStringLiteral("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">Строка<"));
        std::vector<std::pair<double, double>> rows;
        for (auto match = word.globalMatch(boxes); match.hasNext();) {
            const auto found = match.next();
            rows.emplace_back(found.captured(1).toDouble(), found.captured(2).toDouble());
        }
        ASSERT_EQ(rows.size(), 8u) << boxes.toStdString();
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const double height = rows[i - 1].second - rows[i - 1].first;
            EXPECT_GT(rows[i].first - rows[i - 1].second, 0.15 * height) << "row " << i + 1;
        }
    }
}

TEST_F(GridPrint, PreviewWidget)
{
    Open(75);
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setPageSize(QPageSize(QPageSize::A6));
    ui::CPrintDriver driver(*print);
    std::unique_ptr<QPrintPreviewWidget> preview(driver.CreatePreview(printer, nullptr, 1));
    preview->resize(520, 640);
    preview->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview.get()));
    preview->updatePreview();
    QApplication::processEvents();
    EXPECT_GE(preview->pageCount(), 2);
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    EXPECT_TRUE(preview->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/print-preview.png")));
}

TEST(GridPrintRows, WrappedRowsAndRowsThatDoNotFit)
{
    QImage image(1000, 1000, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    const int line = sGridPrint::CalcStringLineRect("one", &painter, QRect(0, 0, 1000, 1));
    const std::string three = "one two three";
    const int narrow = QFontMetrics(painter.font(), &image).horizontalAdvance(QStringLiteral("three")) + 2;
    ASSERT_EQ(sGridPrint::CalcStringLineRect(three, &painter, QRect(0, 0, narrow, 1)), 3 * line);
    struct Case
    {
        const char* what;
        bool spaced;
        int advance;
    };
    for (const Case& c : {Case{"spaced: a separator follows", true, 3 * line + 4},
                          Case{"framed", false, 3 * line}}) {
        SCOPED_TRACE(c.what);
        QRect rect(0, 100, 1000, 800);
        ASSERT_EQ(sGridPrint::OutArrayString(&painter, rect, {three, "x"}, {narrow, 200},
                                             {Qt::AlignLeft, Qt::AlignRight}, line, c.spaced,
                                             nullptr),
                  1);
        EXPECT_EQ(rect.top(), 100 + c.advance);
    }
    QRect small(0, 0, 1000, 3 * line - 1);
    EXPECT_EQ(sGridPrint::OutArrayString(&painter, small, {three}, {narrow}, {Qt::AlignLeft},
                                         line, true, nullptr),
              0);
    EXPECT_EQ(small.top(), 0);
}

TEST(GridPrintFont, CharsetByLanguage)
{
    for (const auto& [language, charset] : {std::pair{1, 204}, std::pair{2, 204}, std::pair{3, 1}}) {
        SCOPED_TRACE(language);
        sColumn grid;
        grid.setFont(QFont(QStringLiteral("DejaVu Serif"), 10));
        sGridPrint print(grid);
        print.m_language = language;
        QImage image(100, 100, QImage::Format_RGB32);
        QPainter painter(&image);
        CPrintInfo info;
        print.OnBeginPrinting(&painter, &info);
        EXPECT_TRUE(print.HasPrinterFont());
        EXPECT_EQ(print.PrinterCharset(), charset);
        print.OnEndPrinting(&painter, &info);
        EXPECT_FALSE(print.HasPrinterFont());
    }
}

}
