// The help window and the viewer's requests over the test help file, offscreen.
#include <help/HelpViewer.h>

#include <testing/Launches.h>
#include <testing/TestEnvironment.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

const std::string HelpFile = QUOR_TEST_HELP_FILE;
const std::string Damaged = QUOR_TEST_HELP_CORPUS "/";

// Display gives back an open window of the same file and type, so a window left by one test would
// turn up in the next with its page and panes; each test therefore ends by closing them all. The
// recorded launches are cleared before each test because they too outlive it.
class HelpWindowTest : public testing::Test
{
protected:
    void SetUp() override { testsupport::ClearLaunches(); }
    void TearDown() override { help::CloseAll(); }

    // Gives the page as rendered, without markup, so the tests look for what a reader would see.
    static std::string PageText(help::HelpWindow& window)
    {
        return ui::FromQString(window.Browser()->toPlainText());
    }

    // The assertion on the folder leaves only this function when it fails; the calling test goes
    // on and is marked as failed.
    static void SavePicture(QWidget& window, const char* name)
    {
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
        EXPECT_TRUE(window.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/")
                                       + QString::fromLatin1(name)));
    }
};

// Lists the item's descendants depth first, without the item itself. Each return from a deeper
// level puts two more spaces before its lines, so a child of a top-level entry is indented by two
// and its own child by four.
QStringList Tree(const QTreeWidgetItem& item)
{
    QStringList lines;
    for (int i = 0; i < item.childCount(); ++i) {
        const QTreeWidgetItem& child = *item.child(i);
        // The tree keeps an entry's page as user data of column 0. An entry without a page gives a
        // line ending in the arrow and a space.
        lines << child.text(0) + QStringLiteral(" -> ") + child.data(0, Qt::UserRole).toString();
        for (const QString& line : Tree(child))
            lines << QStringLiteral("  ") + line;
    }
    return lines;
}

QStringList Items(const QListWidget& list)
{
    QStringList items;
    for (int row = 0; row < list.count(); ++row)
        items << list.item(row)->text();
    return items;
}

// A page whose stated length reaches beyond the file is refused with a message; contents
// nested far deeper than the pane can show stop at its deepest level.
TEST_F(HelpWindowTest, DamagedPagesAndDeepContentsAreShownSafely)
{
    // An address is the help file, then "::/" with the page, then optionally ">" with the window
    // type.
    help::HelpWindow* window = help::Display(Damaged + "page-length.chm::/start.htm",
                                             help::Pane::Contents);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(PageText(*window).find("Страница повреждена"), std::string::npos)
        << PageText(*window);
    EXPECT_NE(PageText(*window).find("start.htm"), std::string::npos);
    SavePicture(*window, "HelpWindowDamagedPage.png");
    // The refused page still becomes the browser's source, although a message stands in its place.
    ASSERT_TRUE(window->Browser()->source().isValid());
    window = help::Display(Damaged + "page-length.chm::/pages/cp1251.htm", help::Pane::Contents);
    ASSERT_NE(window, nullptr);
    // Both the message for a damaged page and the one for a missing page begin with this word, so
    // its absence rules out either.
    EXPECT_EQ(PageText(*window).find("Страница"), std::string::npos) << "the rest is shown";

    window = help::Display(Damaged + "deep-contents.chm::/start.htm", help::Pane::Contents);
    ASSERT_NE(window, nullptr);
    int depth = 0;
    int count = 0;
    // Follows the last child down from the invisible root and adds up the children of each item on
    // the way. Children of earlier siblings would not be counted. With one entry on each of the
    // first 31 levels, for example, the last level would have to hold the other 269 of the 300.
    for (QTreeWidgetItem* item = window->ContentsTree()->invisibleRootItem();
         item->childCount() > 0; item = item->child(item->childCount() - 1)) {
        ++depth;
        count += item->childCount();
    }
    // The limit stands here as a plain number, while the sitemap test compares with
    // help::MaxSitemapDepth; a new limit has to be entered here by hand.
    EXPECT_EQ(depth, 32);
    EXPECT_EQ(count, 300) << "no entry is lost";
    SavePicture(*window, "HelpWindowDeepContents.png");
}

TEST_F(HelpWindowTest, ShowsContentsAndIndexAsCompiled)
{
    help::HelpWindow* window = help::Display(HelpFile + "::/start.htm>mainwin",
                                             help::Pane::Contents);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Test guide"));
    // The parentheses around the expected list keep the macro from taking the commas inside the
    // braces for its own argument separators.
    EXPECT_EQ(Tree(*window->ContentsTree()->invisibleRootItem()),
              (QStringList {QStringLiteral("Start -> start.htm"), QStringLiteral("Главы -> "),
                            QStringLiteral("  Первая глава -> pages/cp1251.htm"),
                            QStringLiteral("  Вторая глава -> pages/deep/utf8.htm"),
                            QStringLiteral("Script -> pages/script.htm")}));
    EXPECT_EQ(Items(*window->IndexList()),
              (QStringList {QStringLiteral("Start"), QStringLiteral("Ёлки"),
                            QStringLiteral("Перечень")}));
    // isVisibleTo tells whether the panes would show along with the window, so the answer does not
    // hang on the window itself being on screen.
    EXPECT_TRUE(window->Panes()->isVisibleTo(window));
    EXPECT_EQ(window->Panes()->currentIndex(), 0);
    EXPECT_NE(PageText(*window).find("Start page"), std::string::npos);
    SavePicture(*window, "HelpWindowContents.png");

    // Selecting the item stands for the highlight; the activation signal, sent by hand, stands for
    // the double click or Enter that opens the page. The item is the second chapter,
    // pages/deep/utf8.htm.
    window->ContentsTree()->topLevelItem(1)->child(1)->setSelected(true);
    emit window->ContentsTree()->itemActivated(window->ContentsTree()->topLevelItem(1)->child(1), 0);
    EXPECT_NE(PageText(*window).find("Ёлки и перечень"), std::string::npos);
}

TEST_F(HelpWindowTest, DecodesPagesByTheirCharsetAndRunsNoScript)
{
    struct Case { const char* page; const char* text; };
    // The first page is written with a backslash and must be found like the others. The script
    // page has to stay last, as the check after the loop reads the page shown then.
    const Case cases[] = {
        {"pages\\cp1251.htm", "Справочник объектов: ПЕРЕЧЕНЬ счетов."},
        {"pages/deep/utf8.htm", "Ёлки и перечень документов."},
        {"pages/script.htm", "Static text only."},
    };
    help::HelpWindow* window = help::Display(HelpFile);
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_TRUE(window->ShowPage(c.page));
        EXPECT_NE(PageText(*window).find(c.text), std::string::npos) << PageText(*window);
    }
    EXPECT_EQ(PageText(*window).find("SCRIPT"), std::string::npos);
    // Display without a pane argument opens the window with its panes hidden.
    EXPECT_FALSE(window->Panes()->isVisibleTo(window));

    // Asks the browser for the picture the way a page's image would; the bytes must come out of
    // the help file and decode to an image of 12 by 12.
    const QVariant picture = window->Browser()->loadResource(QTextDocument::ImageResource,
                                                             QUrl(QStringLiteral("help:/images/dot.png")));
    EXPECT_EQ(QImage::fromData(picture.toByteArray()).size(), QSize(12, 12));
}

TEST_F(HelpWindowTest, IndexKeywordOpensItsPage)
{
    // The keyword is in lower case and the index entry is capitalised: the match ignores case, yet
    // the box keeps the text as it was given.
    help::HelpWindow* window = help::DisplayIndex(HelpFile + "::/start.htm", "перечень");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Panes()->currentIndex(), 1);
    EXPECT_EQ(window->KeywordBox()->text(), QStringLiteral("перечень"));
    EXPECT_EQ(window->IndexList()->currentItem()->text(), QStringLiteral("Перечень"));
    EXPECT_NE(PageText(*window).find("Первая глава"), std::string::npos);
    SavePicture(*window, "HelpWindowIndex.png");

    // A keyword's start chooses it without opening its page before it is asked for.
    window->ShowIndex("ёл");
    // Two letters are enough to choose the entry, but the page stays the one opened by the full
    // keyword until Return is pressed.
    EXPECT_EQ(window->IndexList()->currentItem()->text(), QStringLiteral("Ёлки"));
    EXPECT_NE(PageText(*window).find("Первая глава"), std::string::npos);
    emit window->KeywordBox()->returnPressed();
    EXPECT_NE(PageText(*window).find("Вторая глава"), std::string::npos);
}

TEST_F(HelpWindowTest, SearchFindsAWordInEitherEncodingIgnoringCase)
{
    struct Case { const char* query; QStringList titles; };
    // Several words must all occur on a page: both chapters have the second word of the third
    // query, but only the first chapter has both.
    const Case cases[] = {
        {"перечень", {QStringLiteral("Первая глава"), QStringLiteral("Вторая глава")}},
        {"ЁЛКИ", {QStringLiteral("Вторая глава")}},
        {"справочник перечень", {QStringLiteral("Первая глава")}},
        {"document", {}},
        {"нигде", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        help::HelpWindow* window = help::DisplaySearch(HelpFile, c.query, true);
        ASSERT_NE(window, nullptr);
        // Both lists are sorted before the comparison, so the order of the results is not part of
        // what is checked.
        QStringList found = Items(*window->SearchResults());
        found.sort();
        QStringList expected = c.titles;
        expected.sort();
        EXPECT_EQ(found, expected);
    }
    // With false as the last argument the query is only put into the box; Return in the box runs
    // it.
    help::HelpWindow* window = help::DisplaySearch(HelpFile, "глава", false);
    EXPECT_EQ(window->SearchBox()->text(), QStringLiteral("глава"));
    EXPECT_EQ(window->SearchResults()->count(), 0) << "a search not run lists nothing";
    emit window->SearchBox()->returnPressed();
    // An assertion and not an expectation, because the code below takes item 0 and would get a
    // null pointer from an empty list.
    ASSERT_EQ(window->SearchResults()->count(), 2);
    SavePicture(*window, "HelpWindowSearch.png");
    // The first result may be either chapter, so the check looks for the word that both contain.
    emit window->SearchResults()->itemActivated(window->SearchResults()->item(0));
    EXPECT_NE(PageText(*window).find("глава"), std::string::npos);
}

TEST_F(HelpWindowTest, MissingFileGivesNoWindowAndALastError)
{
    testsupport::TemporaryFolder folder;
    testsupport::WriteFile(folder.Path() + "plain.chm", "not a help file");
    struct Case { std::string address; help::ErrorCode code; };
    // The three failures are told apart by code: no such file, a file of another format, and an
    // address with nothing before its "::".
    const Case cases[] = {
        {folder.Path() + "missing.chm::/start.htm>mainwin", help::FileNotFound},
        {folder.Path() + "plain.chm", help::NotHelpFile},
        {"::/start.htm", help::NoFileName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(help::Display(c.address, help::Pane::Contents), nullptr);
        EXPECT_EQ(help::GetLastError().code, c.code);
        EXPECT_FALSE(help::GetLastError().description.empty());
    }
    // The last error is that of the latest request, so this reads the message of the final case,
    // the address without a file name.
    EXPECT_NE(help::GetLastError().description.find("Не указан"), std::string::npos);
    // A null result alone would not show that a window was made and left behind; the cast gives
    // null for widgets of other classes.
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<help::HelpWindow*>(widget), nullptr);
    ASSERT_NE(help::Display(HelpFile), nullptr);
    EXPECT_EQ(help::GetLastError().code, help::NoError) << "a request that works clears it";
}

TEST_F(HelpWindowTest, MissingPageOpensAWindowSayingSo)
{
    // A missing page differs from a missing file: the window opens and names the page that was
    // asked for, while ShowPage tells the caller by returning false.
    help::HelpWindow* window = help::Display(HelpFile + "::/pages/none.htm");
    ASSERT_NE(window, nullptr);
    EXPECT_NE(PageText(*window).find("Страница не найдена"), std::string::npos);
    EXPECT_NE(PageText(*window).find("pages/none.htm"), std::string::npos);
    EXPECT_FALSE(window->ShowPage("none.htm"));
}

TEST_F(HelpWindowTest, ReportsNavigationAndGoesBackAndForward)
{
    help::HelpWindow* window = help::Display(HelpFile + "::/start.htm>main");
    ASSERT_NE(window, nullptr);
    // Without a type the call looks for a window of the default type, and the only one open here
    // has the type "main".
    EXPECT_FALSE(help::TrackNavigation(HelpFile, [](const std::string&) {}))
        << "no window of the default type";
    std::vector<std::string> reports;
    ASSERT_TRUE(help::TrackNavigation(HelpFile, [&reports](const std::string& address) {
        reports.push_back(address);
    }, "main"));

    // Links resolve against the page shown: from pages/deep/, "../cp1251.htm" leads to
    // pages/cp1251.htm. The reported addresses drop the "#part" and have backslashes between
    // folders.
    window->Browser()->setSource(QUrl(QStringLiteral("pages/deep/utf8.htm#part")));
    window->Browser()->setSource(QUrl(QStringLiteral("../cp1251.htm")));
    EXPECT_EQ(reports, (std::vector<std::string> {HelpFile + "::/pages\\deep\\utf8.htm",
                                                  HelpFile + "::/pages\\cp1251.htm"}));
    window->Browser()->backward();
    EXPECT_EQ(window->CurrentAddress(), HelpFile + "::/pages\\deep\\utf8.htm");
    window->Browser()->forward();
    EXPECT_EQ(window->CurrentAddress(), HelpFile + "::/pages\\cp1251.htm");
    // Going back and going forward are reported like followed links: two links and two steps make
    // four.
    EXPECT_EQ(reports.size(), 4u);

    // An empty callback ends the reports. The callback holds a reference to a local vector, and
    // the window lives on until TearDown, after that vector is gone.
    ASSERT_TRUE(help::TrackNavigation(HelpFile, nullptr, "main"));
    window->ShowPage("start.htm");
    EXPECT_EQ(reports.size(), 4u) << "reports ended";
}

TEST_F(HelpWindowTest, SendsWebLinksToTheDesktopAndRefusesOtherSchemes)
{
    help::HelpWindow* window = help::Display(HelpFile + "::/start.htm");
    ASSERT_NE(window, nullptr);
    const std::string before = window->CurrentAddress();
    // Of the three addresses only the web one may reach the launcher; the other two must neither
    // be launched nor loaded.
    window->Browser()->setSource(QUrl(QStringLiteral("https://example.org/help")));
    window->Browser()->setSource(QUrl(QStringLiteral("ftp://example.org/file")));
    window->Browser()->setSource(QUrl(QStringLiteral("file:///etc/passwd")));
    const std::vector<launcher::Request> launches = testsupport::Launches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].target, launcher::Target::Address);
    EXPECT_EQ(launches[0].what, "https://example.org/help");
    EXPECT_EQ(window->CurrentAddress(), before);
    // A password file on this platform has a line for root, so this text would appear if the local
    // file had been shown.
    EXPECT_EQ(PageText(*window).find("root:"), std::string::npos);
}

TEST_F(HelpWindowTest, OneWindowPerFileAndTypeUntilAllClose)
{
    // The window is found by file and type together: the second request reuses the first window
    // and changes its page, while the type "main" gets a window of its own.
    help::HelpWindow* first = help::Display(HelpFile + "::/start.htm>mainwin");
    help::HelpWindow* again = help::Display(HelpFile + "::/pages/cp1251.htm>mainwin");
    help::HelpWindow* other = help::Display(HelpFile + ">main");
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    EXPECT_EQ(help::FindWindow(HelpFile, "mainwin"), first);
    EXPECT_NE(PageText(*first).find("Первая глава"), std::string::npos);
    help::CloseAll();
    EXPECT_EQ(help::FindWindow(HelpFile, "mainwin"), nullptr);
    // The list of top-level widgets includes hidden ones, so the windows have to be destroyed, not
    // just closed from view.
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<help::HelpWindow*>(widget), nullptr);
}

}
