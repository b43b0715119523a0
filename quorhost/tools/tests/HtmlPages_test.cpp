// HTML pages with their attachments on a repository clone: references found in the page's
// own text, a page with pictures and a style sheet stored, loaded into an empty cache and
// shown, and failed stores that keep the old page, outside and inside a script's
// transaction.
#include "ToolsHost.h"

#include <tools/HtmlAttachments.h>

#include <quillset/CHtmlCtrlWnd.h>
#include <quillset/CMaxHTMLDlg.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends as they are, so results can be compared byte for byte. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

TEST(PageReferences, AreFoundInThePagesOwnText)
{
    struct Case
    {
        const char* page;
        std::vector<std::string> values;
    };
    // The cases cover double, single and no quotes and tag names in either case. An anchor's href
    // is not a reference, nor is a tag inside a comment or a script's string. The a<b in the
    // script must not upset the scan, which has to find after.png behind the closing tag.
    const Case cases[] = {
        {"<img src=\"a.png\"><IMG SRC='b c.png'>", {"a.png", "b c.png"}},
        {"<link rel=stylesheet href=s.css><a href=\"x.html\">x</a>", {"s.css"}},
        {"<!-- <img src=\"no.png\"> --><img src=yes.png>", {"yes.png"}},
        {"<script src=\"s.js\">if (a<b) x = '<img src=\"no.png\">';</script><img src=after.png>",
         {"s.js", "after.png"}},
        {"<style>p{}</style><p title=src>src=text</p>", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        std::vector<std::string> found;
        for (const tools::PageReference& reference : tools::FindPageReferences(c.page)) {
            // Offset and length must cut out the bare value without its quotes: in the first case
            // a.png starts at offset 10 and is 5 long.
            EXPECT_EQ(std::string(c.page).substr(reference.offset, reference.length),
                      reference.value);
            found.push_back(reference.value);
        }
        // Comparing whole vectors checks the order and number of the references too; the last case
        // expects none.
        EXPECT_EQ(found, c.values);
    }
}

class HtmlPages : public testing::Test
{
protected:
    void SetUp() override
    {
        ScriptHost::PrepareTables();
        // Both tables start empty, so the exact row counts and the list of attachment names depend
        // on the test alone.
        ScriptHost::Outside("DELETE FROM dbo.x_docs; DELETE FROM dbo.xhtmlattach");
        // The tests append names straight to this path, so it has to end in a separator; source
        // does not, and gets a slash each time.
        htmlFolder = tools::HtmlFolder();
        fs::remove_all(htmlFolder);
        source = folder.path().toStdString();
        fs::create_directories(source + "/pics");
        for (const char* name : {"red.png", "blue.png"}) {
            QImage picture(48, 32, QImage::Format_RGB32);
            // The pictures have the same size but different colours, so their bytes differ and one
            // stored under the other's name would be noticed.
            picture.fill(name[0] == 'r' ? Qt::red : Qt::blue);
            picture.save(QString::fromStdString(source + "/pics/" + name));
        }
        std::ofstream(source + "/look.css") << "h1 { color: navy; }";
        // Five places here look like references, but three are to be stored: the style sheet and
        // the two pictures. The tag inside the script's string and the http address must stay as
        // written.
        page = "<html><head><meta charset=\"windows-1251\"><link rel=\"stylesheet\" href=\"look.css\">"
               "<script>var s = '<img src=\"none.png\">';</script></head><body>"
               "<h1>Прайс</h1><img src=\"pics/red.png\"> <img src='pics/blue.png'>"
               "<img src=\"http://example.invalid/x.png\"></body></html>";
        // The temporary stream closes at the end of the statement, so the page is complete on disk
        // before a test stores it.
        std::ofstream(source + "/price.htm", std::ios::binary) << page;
    }

    std::string Count(const std::string& table)
    {
        return ScriptHost::OutsideValue("SELECT count(*) FROM dbo." + table);
    }

    ToolsHost host;
    QTemporaryDir folder;
    std::string source;
    std::string htmlFolder;
    std::string page;
};

TEST_F(HtmlPages, APageWithPicturesAndAStyleSheetIsStoredLoadedAndShown)
{
    std::int32_t row = 0;
    bool inserted = false;
    // Row 0 asks for a new row; the call writes the new id back into row, which the later steps
    // use to find the page.
    tools::StoreHtmlPage(host.main, row, inserted, "x_docs", source + "/price.htm");
    ASSERT_GT(row, 0);
    EXPECT_TRUE(inserted);
    // Attachments keep the bare file name, so pics/red.png becomes red.png, and their ids follow
    // the order of the references in the page.
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT string_agg(filename, ',' ORDER BY id) FROM "
                                       "dbo.xhtmlattach WHERE tbl_name = 'x_docs' AND "
                                       "html_name = 'price.htm'"),
              "look.css,red.png,blue.png");
    // The page keeps every other byte; its references point into its own folder.
    std::string expected = page;
    // The searched texts include the quotes and must match the page built in SetUp; if one is not
    // found, replace throws std::out_of_range.
    for (const auto& [from, to] : {std::pair{"\"look.css\"", "\"price.files/look.css\""},
                                   std::pair{"\"pics/red.png\"", "\"price.files/red.png\""},
                                   std::pair{"'pics/blue.png'", "'price.files/blue.png'"}})
        expected.replace(expected.find(from), std::string(from).size(), to);
    // Hex on both sides turns the comparison of bytes into one of plain text, whatever encoding
    // the page is in.
    EXPECT_EQ(ScriptHost::OutsideValue("SELECT encode(data, 'hex') FROM dbo.x_docs WHERE "
                                       "id_doc = "
                                       + std::to_string(row)),
              QByteArray::fromStdString(expected).toHex().toStdString());
    // Storing it again replaces its row and its attachments.
    bool again = true;
    // The flag goes in as true, so the false expected below must have been written by the call.
    // With row now set, the counts stay at three attachments and one page instead of doubling.
    tools::StoreHtmlPage(host.main, row, again, "x_docs", source + "/price.htm");
    EXPECT_FALSE(again);
    EXPECT_EQ(Count("xhtmlattach"), "3");
    EXPECT_EQ(Count("x_docs"), "1");

    // Into an empty cache, with a stale file in the page's folder.
    fs::remove_all(htmlFolder);
    fs::create_directories(htmlFolder + "price.files");
    std::ofstream(htmlFolder + "price.files/stale.png") << "old";
    QWidget window;
    window.resize(540, 320);
    CMaximizeHtmlCtrl field(true);
    ASSERT_TRUE(field.Create(0x10000000, QRect(10, 10, 520, 300), &window, 1100));
    ASSERT_EQ(LoadHtmlWithAttachments(row, "x_docs", *field.GetEditControl()), 1);
    EXPECT_EQ(ReadFile(htmlFolder + "price.htm"), expected);
    EXPECT_EQ(ReadFile(htmlFolder + "price.files/look.css"), "h1 { color: navy; }");
    EXPECT_EQ(ReadFile(htmlFolder + "price.files/red.png"), ReadFile(source + "/pics/red.png"));
    // No attachment is called stale.png, so overwriting files would not remove it; loading has to
    // clear the page's folder.
    EXPECT_FALSE(fs::exists(htmlFolder + "price.files/stale.png"));
    window.show();
    // Pending show and paint events are handled here, before the text is read and the window is
    // grabbed.
    QApplication::processEvents();
    EXPECT_TRUE(field.GetEditControl()->TextWidget().toPlainText().contains(QStringLiteral(u"Прайс")));
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    EXPECT_TRUE(window.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/html-attachments.png")));
    // A row that is not there shows nothing.
    EXPECT_EQ(LoadHtmlWithAttachments(row + 1000, "x_docs", *field.GetEditControl()), 0);
}

TEST_F(HtmlPages, AFailedStoreKeepsTheOldPageOutsideAndInsideATransaction)
{
    std::int32_t row = 0;
    bool inserted = false;
    tools::StoreHtmlPage(host.main, row, inserted, "x_docs", source + "/price.htm");
    // The digest covers names and contents in id order, so a lost, altered or reordered attachment
    // changes it.
    const std::string before = ScriptHost::OutsideValue(
        "SELECT md5(string_agg(filename || encode(data, 'hex'), ',' ORDER BY id)) FROM "
        "dbo.xhtmlattach");
    const std::string pageBefore = ScriptHost::OutsideValue(
        "SELECT md5(data) FROM dbo.x_docs WHERE id_doc = " + std::to_string(row));
    // The trigger refuses blue.png, the last of the page's three attachments, so the store fails
    // when part of its work may already be done.
    ScriptHost::Outside(
        "CREATE FUNCTION dbo.refuse_attachment() RETURNS trigger LANGUAGE plpgsql AS "
        "$$ BEGIN IF NEW.filename = 'blue.png' THEN RAISE EXCEPTION 'refused'; END IF; "
        "RETURN NEW; END $$; CREATE TRIGGER refuse_attachment BEFORE INSERT ON "
        "dbo.xhtmlattach FOR EACH ROW EXECUTE FUNCTION dbo.refuse_attachment()");
    // The page must differ from the stored one; with the same text, a page row left overwritten by
    // the failed store would give the same digest and go unnoticed.
    std::ofstream(source + "/price.htm", std::ios::binary) << "<p>changed</p>" << page;

    struct Case
    {
        const char* name;
        bool inTransaction;
    };
    // Both rounds compare with the same digests, so the first failure must leave everything intact
    // for the second.
    for (const Case& c : {Case{"outside a transaction", false}, Case{"inside a script's", true}}) {
        SCOPED_TRACE(c.name);
        if (c.inTransaction) {
            // Item 7 is the script's own uncommitted work, which the failed store must not take
            // with it.
            ASSERT_EQ(host.Run("BEGIN TRANSACTION t; INSERT INTO dbo.script_items (id, name) "
                               "VALUES (7, 'kept')"),
                      0);
        }
        // A fresh copy lets the test see whether the failed call changes the id, and leaves row
        // intact for the next round.
        std::int32_t same = row;
        bool added = false;
        EXPECT_THROW(tools::StoreHtmlPage(host.main, same, added, "x_docs", source + "/price.htm"),
                     std::exception);
        EXPECT_EQ(same, row);
        if (c.inTransaction) {
            // PostgreSQL refuses further work in a transaction after an error until it returns to
            // a savepoint. The store must therefore undo its own part and leave the transaction
            // usable, or the commit could not keep item 7.
            EXPECT_TRUE(host.main.IsTransactionPending());
            EXPECT_EQ(host.Run("COMMIT t"), -113);
            EXPECT_EQ(ScriptHost::Item(7), "kept");
        }
        EXPECT_EQ(ScriptHost::OutsideValue(
                      "SELECT md5(string_agg(filename || encode(data, 'hex'), ',' ORDER BY id)) "
                      "FROM dbo.xhtmlattach"),
                  before);
        EXPECT_EQ(ScriptHost::OutsideValue("SELECT md5(data) FROM dbo.x_docs WHERE id_doc = "
                                           + std::to_string(row)),
                  pageBefore);
    }
    // The trigger goes first because PostgreSQL will not drop a function that a trigger still
    // depends on. The script's transaction has ended by now, so its locks do not hold up the drop.
    ScriptHost::Outside("DROP TRIGGER refuse_attachment ON dbo.xhtmlattach; "
                        "DROP FUNCTION dbo.refuse_attachment()");
}

}
