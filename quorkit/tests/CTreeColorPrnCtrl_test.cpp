// The colour tree: colour and font records, the background, and printing of 100 expanded
// items on pages of 50 lines through the print loop to a PDF whose text has both footers;
// an empty tree prints one page; the picture goes to the clipboard and the tree comes back
// to its place.
#include <quorkit/CTreeColorPrnCtrl.h>

#include <testing/TestEnvironment.h>
#include <text/Cp1251.h>
#include <ui/CPrintDriver.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Ten parents of nine children each, all expanded: 100 lines.
void Fill(CTreeColorPrnCtrl& tree)
{
    // Each parent gives 1 + 9 lines, 100 in all. Passing the tree or the parent item to the
    // constructor both inserts the new item and hands over its ownership.
    for (int parent = 0; parent < 10; ++parent) {
        auto* top = new QTreeWidgetItem(&tree, {QStringLiteral("Раздел %1").arg(parent)});
        for (int child = 0; child < 9; ++child)
            new QTreeWidgetItem(top, {QStringLiteral("Статья %1.%2").arg(parent).arg(child)});
        // A collapsed parent would hide its nine children, leaving ten visible lines in the whole
        // tree.
        top->setExpanded(true);
    }
}

// Prints every page into a PDF through the print loop, as the tree's window does; the
// page count printed.
unsigned Print(CTreeColorPrnCtrl& tree, QPrinter& printer)
{
    ui::CPrintViewOf<CTreeColorPrnCtrl> view(tree);
    ui::CPrintDriver driver(view);
    return driver.Print(printer);
}

// A PDF printer whose page holds `lines` lines of the tree at the screen's resolution.
void Prepare(QPrinter& printer, const std::string& path, int lineHeight, int lines, int dpi)
{
    // The page is made 8 lines taller than the wanted count, the part that does not go to tree
    // lines, plus half a line so that rounding between pixels and points cannot cost one. With a
    // line height of 16, 50 lines and 96 dpi this is 58 * 16 + 8 = 936 pixels, or 702 points.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    // At the screen's resolution a tree line is as many pixels high on paper as in the window,
    // which the sum below depends on.
    printer.setResolution(dpi);
    const double pixels = (lines + 8) * lineHeight + lineHeight / 2.0;
    printer.setPageSize(QPageSize(QSizeF(400, pixels * 72.0 / dpi), QPageSize::Point));
    // Any margin would take height from the page and change the number of lines.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

std::string PdfText(const std::string& path)
{
    QProcess pdftotext;
    // Needs the pdftotext program on the path; "-" sends the text to standard output. If it cannot
    // be started, the wait reports a failure and the text is empty.
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QString::fromStdString(path), QStringLiteral("-")});
    EXPECT_TRUE(pdftotext.waitForFinished(20000));
    return pdftotext.readAllStandardOutput().toStdString();
}

TEST(CTreeColorPrnCtrl, RecordsKeepColoursAndFontsApart)
{
    // The three items stand for three states: only a font, only a colour, and neither.
    CTreeColorPrnCtrl tree;
    auto* first = new QTreeWidgetItem(&tree, {QStringLiteral("a")});
    auto* second = new QTreeWidgetItem(&tree, {QStringLiteral("b")});
    auto* third = new QTreeWidgetItem(&tree, {QStringLiteral("c")});
    EXPECT_EQ(tree.getItemColor(first), CTreeColorPrnCtrl::NoColor);
    tree.setItemFont(first, QFont(QStringLiteral("DejaVu Serif"), 12));
    // The item now has a record because of its font, and that record must still report no colour.
    EXPECT_EQ(tree.getItemColor(first), CTreeColorPrnCtrl::NoColor);
    QFont font;
    // With a pointer the same name reads the font instead of setting it, and the return value
    // tells whether there was one.
    ASSERT_TRUE(tree.setItemFont(first, &font));
    EXPECT_EQ(font.family(), QStringLiteral("DejaVu Serif"));
    tree.setItemColor(second, RGB(200, 0, 0));
    EXPECT_EQ(tree.getItemColor(second), RGB(200, 0, 0));
    // A made-up family shows that a failed read leaves the caller's font alone.
    QFont untouched(QStringLiteral("Marker"));
    EXPECT_FALSE(tree.setItemFont(second, &untouched));
    EXPECT_EQ(untouched.family(), QStringLiteral("Marker"));
    EXPECT_FALSE(tree.setItemFont(third, &untouched));
    tree.setItemBold(third, 1);
    EXPECT_TRUE(tree.isItemBold(third));
    tree.setItemBold(third, 0);
    EXPECT_FALSE(tree.isItemBold(third));
}

TEST(CTreeColorPrnCtrl, ItemsShowTheirColoursUnlessSelected)
{
    CTreeColorPrnCtrl tree;
    tree.resize(200, 120);
    // Block characters fill their cells, so a pixel inside the text has the pure text colour and
    // no smoothed edge.
    auto* red = new QTreeWidgetItem(&tree, {QStringLiteral("██████")});
    auto* selected = new QTreeWidgetItem(&tree, {QStringLiteral("██████")});
    tree.setItemColor(red, RGB(255, 0, 0));
    tree.setItemColor(selected, RGB(255, 0, 0));
    // Making the item current also selects it; both items have the same colour, so the selection
    // is the only difference.
    tree.setCurrentItem(selected);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    // Item rectangles are in viewport coordinates, hence the grab of the viewport and not of the
    // tree. Twelve pixels from the left lies within the first characters.
    auto colourIn = [&](QTreeWidgetItem* item) {
        const QImage image = tree.viewport()->grab().toImage();
        const QRect rect = tree.visualItemRect(item);
        return QColor(image.pixel(rect.left() + 12, rect.center().y()));
    };
    EXPECT_EQ(colourIn(red), QColor(255, 0, 0));
    EXPECT_NE(colourIn(selected), QColor(255, 0, 0));

    tree.setBkColor(RGB(255, 255, 200));
    tree.viewport()->update();
    QApplication::processEvents();
    const QImage image = tree.viewport()->grab().toImage();
    // The lower right corner lies below both items, where only the background is painted.
    EXPECT_EQ(QColor(image.pixel(tree.viewport()->width() - 3, tree.viewport()->height() - 3)),
              QColor(255, 255, 200));
}

TEST(CTreeColorPrnCtrl, AHundredLinesPrintOnTwoPagesOfFifty)
{
    // The tree is placed inside a parent, away from the corner, so that a lost position as well as
    // a lost size would show after printing.
    QWidget parent;
    parent.resize(500, 300);
    CTreeColorPrnCtrl tree(&parent);
    tree.setGeometry(20, 30, 220, 160);
    Fill(tree);
    tree.setItemColor(tree.topLevelItem(1), RGB(0, 0, 200));
    tree.setItemBold(tree.topLevelItem(2), 1);
    tree.m_strHeader = "Дерево статей";
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(tree.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/CTreeColorPrnCtrl.png")));

    // Measured once the window is exposed and laid out; both the page size and the clipboard check
    // depend on it.
    const int lineHeight = tree.visualItemRect(tree.topLevelItem(0)).height();
    const std::string path = QUOR_TEST_PICTURES "/CTreeColorPrnCtrl.pdf";
    QPrinter printer;
    Prepare(printer, path, lineHeight, 50, tree.logicalDpiY());
    const QRect before = tree.geometry();
    // Emptied first, so that the picture found later can only come from this printing.
    QApplication::clipboard()->clear();
    EXPECT_EQ(Print(tree, printer), 2u);
    EXPECT_EQ(tree.LinesPerPage(), 50);
    EXPECT_EQ(tree.geometry(), before);
    // The page picture is kept only while printing.
    EXPECT_TRUE(tree.PageImage().isNull());

    // The clipboard holds the whole expanded tree on the window's ground.
    const QImage copied = QApplication::clipboard()->image();
    // The tree window is just 160 pixels high, so the full height shows that the copy is not
    // limited to the visible part.
    EXPECT_EQ(copied.height(), 100 * lineHeight);
    EXPECT_EQ(QColor(copied.pixel(copied.width() - 1, copied.height() - 1)),
              ui::ToQColor(GetSysColor(COLOR_WINDOW)));

    const std::string text = PdfText(path);
    EXPECT_NE(text.find("Page 1/2"), std::string::npos) << text;
    EXPECT_NE(text.find("Page 2/2"), std::string::npos) << text;
    // The header is held in code page 1251 while the extracted text is UTF-8, so the wanted words
    // are converted before the search.
    EXPECT_NE(text.find(text::Cp1251ToUtf8("Дерево статей")), std::string::npos);   // the header
}

TEST(CTreeColorPrnCtrl, AnEmptyTreeOrATinyPagePrintsWhole)
{
    testsupport::TemporaryFolder folder;
    CTreeColorPrnCtrl empty;
    QPrinter printer;
    // An empty tree has no item to measure, so a line height of 16 is assumed.
    Prepare(printer, folder.Path() + "empty.pdf", 16, 50, 96);
    EXPECT_EQ(Print(empty, printer), 1u);
    EXPECT_NE(PdfText(folder.Path() + "empty.pdf").find("Page 1/1"), std::string::npos);

    // A page of fewer than nine lines still takes one line.
    CTreeColorPrnCtrl tree;
    tree.resize(200, 200);
    Fill(tree);
    QPrinter tiny;
    // Minus five gives (-5 + 8) lines and a half, a page 3.5 lines high, which is less than the 8
    // lines set aside. The count is held at 1 instead of falling to zero or below, so 100 lines
    // take 100 pages.
    Prepare(tiny, folder.Path() + "tiny.pdf", tree.visualItemRect(tree.topLevelItem(0)).height(),
            -5, tree.logicalDpiY());
    EXPECT_EQ(Print(tree, tiny), 100u);
    EXPECT_EQ(tree.LinesPerPage(), 1);
}

}
