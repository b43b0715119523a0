// The print loop: a view that learns its last page while printing prints each page once
// on a sheet of its own, a range starts and ends where asked, a refused job and a job the
// view ends early, pages drawn in any order for a preview, and the preview widget.
#include <ui/CPrintDriver.h>

#include <QApplication>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Prints "page n" on each page; its data ends on page `last`, which it learns only there.
class PagesView : public ui::CPrintView
{
public:
    // Leaves the number of pages open, so the loop runs until OnPrint names the last one.
    // Returning false refuses the job, and no later step is called.
    bool OnPreparePrinting(CPrintInfo* info) override
    {
        steps.push_back("prepare");
        info->SetMaxPage(CPrintInfo::UnknownPage);
        return !refuse;
    }
    void OnBeginPrinting(QPainter*, CPrintInfo*) override { steps.push_back("begin"); }
    void OnPrepareDC(QPainter*, CPrintInfo* info) override
    {
        // Recorded before the stop is made, so a job ended here shows a "dc" step with no "print"
        // after it.
        steps.push_back("dc " + std::to_string(info->m_nCurPage));
        if (info->m_nCurPage == stopAt)
            info->m_bContinuePrinting = false;
    }
    void OnPrint(QPainter* dc, CPrintInfo* info) override
    {
        steps.push_back("print " + std::to_string(info->m_nCurPage));
        drawRects.push_back(info->m_rectDraw);
        dc->setFont(QFont(QStringLiteral("DejaVu Sans"), 20));
        // At the fixture's 300 dots per inch, 20 points are about 83 pixels, so the line fits well
        // inside the rectangle.
        dc->drawText(QRect(100, 100, 2000, 400), Qt::AlignLeft,
                     QStringLiteral("page %1").arg(info->m_nCurPage));
        // The maximum is set during the last page itself, in time to keep the loop from starting
        // another.
        if (info->m_nCurPage == last)
            info->SetMaxPage(last);
    }
    void OnEndPrinting(QPainter*, CPrintInfo*) override { steps.push_back("end"); }

    unsigned last = 3;
    // No page is numbered 0, so this default never stops a job.
    unsigned stopAt = 0;
    bool refuse = false;
    std::vector<std::string> steps;
    std::vector<QRect> drawRects;
};

class PrintDriver : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body.
        ASSERT_TRUE(folder.isValid());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath(QStringLiteral("out.pdf")));
        // A fixed resolution keeps the pixel sizes in the tests the same on any machine.
        printer.setResolution(300);
    }

    // The file's pages as pdftotext reads them, the form feeds between them.
    std::vector<std::string> Pages()
    {
        QProcess pdftotext;
        // The tool must be on the path; "-" sends the text to standard output.
        pdftotext.start(QStringLiteral("pdftotext"),
                        {printer.outputFileName(), QStringLiteral("-")});
        // Waits up to 20 seconds, and fails too if the program could not be started.
        EXPECT_TRUE(pdftotext.waitForFinished(20000));
        const std::string text = pdftotext.readAllStandardOutput().toStdString();
        std::vector<std::string> pages;
        std::string page;
        for (char c : text) {
            // A form feed completes a page and newlines are dropped: "page 1\n\fpage 2\n\f" gives
            // "page 1" and "page 2". Text after the last form feed is not returned.
            if (c == '\f') {
                pages.push_back(page);
                page.clear();
            } else if (c != '\n') {
                page += c;
            }
        }
        return pages;
    }

    QTemporaryDir folder;
    QPrinter printer{QPrinter::HighResolution};
    PagesView view;
};

TEST_F(PrintDriver, LearnsTheLastPageWhilePrinting)
{
    ui::CPrintDriver driver(view);
    // The result is the number of pages printed.
    EXPECT_EQ(driver.Print(printer), 3u);
    EXPECT_EQ(view.steps, (std::vector<std::string>{"prepare", "begin", "dc 1", "print 1",
                                                    "dc 2", "print 2", "dc 3", "print 3",
                                                    "end"}));
    EXPECT_EQ(Pages(), (std::vector<std::string>{"page 1", "page 2", "page 3"}));
    // The drawing rectangle is the printer's page in its pixels.
    ASSERT_EQ(view.drawRects.size(), 3u);
    EXPECT_EQ(view.drawRects[0], QRect(0, 0, printer.width(), printer.height()));
    // A4 is about 2480 pixels wide at this resolution before margins, so a rectangle in screen
    // pixels would fail here.
    EXPECT_GT(view.drawRects[0].width(), 2000);
}

TEST_F(PrintDriver, RangesRefusalsAndEarlyEnds)
{
    struct Case
    {
        const char* what;
        unsigned from;
        unsigned to;
        unsigned stopAt;
        bool refuse;
        std::vector<std::string> pages;
    };
    // A `to` of 0 means up to the end of the data. For 2 to 9, the view names page 3 as the last
    // while printing it, so two pages come out.
    const Case cases[] = {
        {"the middle page", 2, 2, 0, false, {"page 2"}},
        {"from the second to the end", 2, 0, 0, false, {"page 2", "page 3"}},
        {"beyond the data", 2, 9, 0, false, {"page 2", "page 3"}},
        {"ended before page 2", 1, 0, 2, false, {"page 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new view for each case, so recorded steps do not carry over; the printer is shared and
        // writes the same file again.
        PagesView pages;
        pages.stopAt = c.stopAt;
        ui::CPrintDriver driver(pages);
        EXPECT_EQ(driver.Print(printer, c.from, c.to), c.pages.size());
        // A job that has begun must also be ended, even when the view stops it early.
        EXPECT_EQ(pages.steps.back(), "end");
        EXPECT_EQ(Pages(), c.pages);
    }
    PagesView refusing;
    refusing.refuse = true;
    ui::CPrintDriver driver(refusing);
    EXPECT_EQ(driver.Print(printer), 0u);
    // A refused job was never begun, so it gets no "end".
    EXPECT_EQ(refusing.steps, (std::vector<std::string>{"prepare"}));
}

TEST_F(PrintDriver, PreviewDrawsPagesInAnyOrder)
{
    ui::CPrintDriver driver(view);
    // Opening the painter starts the first sheet, so newPage() is called just twice for three
    // pages.
    QPainter painter(&printer);
    ASSERT_TRUE(driver.Begin(painter, true));
    EXPECT_TRUE(driver.Info().m_bPreview);
    EXPECT_TRUE(driver.RenderPage(painter, 2));
    printer.newPage();
    EXPECT_TRUE(driver.RenderPage(painter, 3));
    // Page 3 ended the data: there is no page 4 to show.
    EXPECT_FALSE(driver.RenderPage(painter, 4));
    // Called after the refused page 4: anything drawn for it would have landed on the sheet of
    // page 3 and shown in the text.
    printer.newPage();
    EXPECT_TRUE(driver.RenderPage(painter, 1));
    driver.End(painter);
    EXPECT_FALSE(driver.Running());
    // The PDF is finished when the painter ends, which must happen before Pages() reads it.
    painter.end();
    EXPECT_EQ(Pages(), (std::vector<std::string>{"page 2", "page 3", "page 1"}));
    EXPECT_EQ(view.steps.back(), "end");
}

TEST_F(PrintDriver, PreviewWidgetShowsEveryPageFromTheFirstAsked)
{
    ui::CPrintDriver driver(view);
    QPrinter screen(QPrinter::ScreenResolution);
    // Made without a parent, so the test owns the widget; declared after the driver and printer,
    // it is destroyed before them. The 2 is the page to open at.
    std::unique_ptr<QPrintPreviewWidget> preview(driver.CreatePreview(screen, nullptr, 2));
    preview->resize(400, 500);
    preview->show();
    preview->updatePreview();
    QApplication::processEvents();
    // All three pages are counted, although the preview opens at the second.
    EXPECT_EQ(preview->pageCount(), 3);
    EXPECT_EQ(preview->currentPage(), 2);
    EXPECT_EQ(view.steps.back(), "end");
}

}
