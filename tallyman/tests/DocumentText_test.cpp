// The text buffer of the template fillers, the texts they splice in, and the template
// lookup, output names and packages they share.
#include "DocumentTemplates.h"
#include "LongColumns.h"
#include "TStrBuf.h"
#include "ZLibrary.h"

#include <quorstores/RookUserPath.h>
#include <waypoint/FolderPaths.h>
#include <waypoint/ProfilePaths.h>

#include <folders/Folders.h>
#include <office/Package.h>
#include <testing/ModalDriver.h>
#include <testing/TestEnvironment.h>
#include <testing/XmlCheck.h>
#include <text/Cp1251.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The constant exists for its initializer, which registers the reset before main runs the tests.
const bool WaypointReset = testsupport::AddTestReset(waypoint::ResetProcessState);

// Positions count from 0 and both ends of a range belong to it. In "abcdef", replace(2, 1, "XY")
// puts the text before index 2, and replace(2, 3, "") then takes out indexes 2 and 3, which are
// the two inserted characters.
TEST(TStrBuf, ReplaceInsertsDeletesAndGrows)
{
    TStrBuf buffer;
    buffer.set("abcdef");
    buffer.replace(2, 1, "XY");
    EXPECT_EQ(buffer.str(), "abXYcdef") << "last = first - 1 inserts";
    buffer.replace(2, 3, "");
    EXPECT_EQ(buffer.str(), "abcdef") << "an empty text deletes";
    // Here last is below first - 1. That is neither a range nor the insert form, so even a text
    // that is not empty has no effect.
    buffer.replace(4, 2, "?");
    EXPECT_EQ(buffer.str(), "abcdef") << "a negative range changes nothing";
    buffer.insertAfter(5, "!");
    EXPECT_EQ(buffer.str(), "abcdef!");
    std::string big(100000, 'x');
    // Fifty inserts at index 3 add 5,000,000 characters to the 7 already there, so the buffer has
    // to grow many times without losing its length.
    for (int i = 0; i < 50; ++i)
        buffer.replace(3, 2, big);
    EXPECT_EQ(buffer.length(), 7 + 50 * 100000);
}

TEST(TStrBuf, SearchesFollowTheirRanges)
{
    TStrBuf buffer;
    // Offsets used below: w:tbl starts at 0, w:tc at 7, w:tcPr at 13, the three w:t tags at 22, 34
    // and 60, and the final "ab" at 66. The text is 68 characters long. A change to this string
    // moves the expected numbers.
    buffer.set("<w:tbl><w:tc><w:tcPr/><w:t>a</w:t><w:t xml:space=\"p\">b</w:t><w:t/>ab");
    struct Case { const char* what; int expected; };
    EXPECT_EQ(buffer.find("", buffer.length()), -1) << "the start must lie inside the text";
    EXPECT_EQ(buffer.find("<w:t", -1), -1);
    // A tag matches by its full name, so w:tbl, w:tc and w:tcPr are passed over although they
    // begin with the same letters. The name may be given with or without the opening bracket, as
    // the next call shows.
    EXPECT_EQ(buffer.findTag("w:t", 0), 22);
    EXPECT_EQ(buffer.findTag("<w:t", 23), 34);
    EXPECT_EQ(buffer.findTag("w:t", 35), 60);
    EXPECT_EQ(buffer.findTag("w:tc", 0), 7);
    // An end of 0 means the end of the text. With the end at 59 the tag at 60 is out of range, and
    // the one at 34 is the last.
    EXPECT_EQ(buffer.findLastTag("w:t", 0, 0), 60);
    EXPECT_EQ(buffer.findLastTag("w:t", 0, 59), 34);
    EXPECT_EQ(buffer.findLast("ab", 0, 0), buffer.length() - 2);
    EXPECT_EQ(buffer.findLast("ab", 0, buffer.length() - 2), -1)
        << "an occurrence crossing the end does not count";
    // The closing tags stand at 28 and 54. An end of 40 rules out the second, and the start of 30
    // in the next call rules out the first as well, which gives -1.
    EXPECT_EQ(buffer.findLast("</w:t>", 0, 40), 28);
    EXPECT_EQ(buffer.findLast("</w:t>", 30, 40), -1);
}

TEST(TStrBuf, NumbersInTheShortForm)
{
    struct Case { double value; const char* text; };
    // Trailing zeros and a bare decimal point are dropped, and values very near zero become a
    // plain "0" with no minus sign. The last case has 18 significant digits: 1e24 has no exact
    // double, and the nearest one lies slightly below it.
    const Case cases[] = {{2.5, "2.5"}, {3.0, "3"}, {-0.0000001, "0"}, {1e-24, "0"},
                          {-12.125, "-12.125"}, {0.5, "0.5"}, {1e24, "9.99999999999999983e+23"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TStrBuf buffer;
        buffer.appendNum(c.value);
        EXPECT_EQ(buffer.str(), c.text);
    }
    TStrBuf chain;
    chain.append("n = ").appendInt(-7).appendChar(';').append("");
    EXPECT_EQ(chain.str(), "n = -7;");
    // truncate returns the length the buffer has afterwards. A limit above that length, such as 10
    // for three characters, does not extend it.
    EXPECT_EQ(chain.truncate(3), 3);
    EXPECT_EQ(chain.truncate(10), 3);
}

TEST(XmlText, EscapesFoldsAndGrows)
{
    struct Case { const char* in; bool keep; const char* out; };
    // With keep false, a run of spaces and line breaks becomes one space; with keep true it stays
    // as it is. The Cyrillic case expects UTF-8 bytes. A form feed passes through while the
    // character 0x01 is dropped. The literal with 0x01 is split in two because the hex escape
    // would otherwise take the following b as another digit.
    const Case cases[] = {
        {"a & b", false, "a &amp; b"},
        {"x\r\n\r\n  y", false, "x y"},
        {"x\r\n\r\n  y", true, "x\r\n\r\n  y"},
        {"<\"'>", false, "&lt;&quot;&apos;&gt;"},
        {"стр\fстр", true, "\xd1\x81\xd1\x82\xd1\x80\f\xd1\x81\xd1\x82\xd1\x80"},
        {"a\x01" "b", true, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(zdoc::xmlText(c.in, c.keep), c.out);
    }
    // A long value is escaped whole, however long.
    const std::string quotes(3000, '"');
    // A quote becomes the six characters of its entity, so 3000 of them make 18000.
    const std::string escaped = zdoc::xmlText(quotes, false);
    EXPECT_EQ(escaped.size(), 18000u);
}

TEST(SplitArgs, CutsAtSeparatorsAndKeepsQuotedArguments)
{
    using Args = std::vector<std::string>;
    // Spaces, commas and parentheses separate arguments, and a run of them counts as one
    // separator. Backquotes keep a separator inside an argument, and they are the way to pass an
    // empty one.
    EXPECT_EQ(zdoc::splitArgs("a, `b c`,d"), (Args{"a", "b c", "d"}));
    EXPECT_EQ(zdoc::splitArgs("``,`Лист 2`"), (Args{"", "Лист 2"}));
    EXPECT_EQ(zdoc::splitArgs("  f(1, 2)"), (Args{"f", "1", "2"}));
    // At most 11 arguments come back. The twelfth is dropped without an error.
    EXPECT_EQ(zdoc::splitArgs("1 2 3 4 5 6 7 8 9 10 11 12").size(), 11u);
    EXPECT_TRUE(zdoc::splitArgs("   ").empty());
}

TEST(SplitElement, AttributesOrChildren)
{
    std::vector<zdoc::ElementPiece> pieces;
    // An element with attributes yields these as name and value pairs, and the return value is the
    // number of pieces.
    ASSERT_EQ(zdoc::splitElement("<col min=\"2\" max=\"5\" width=\"12\"/>", pieces), 3);
    EXPECT_EQ(pieces[0].name, "min");
    EXPECT_EQ(pieces[1].value, "5");
    EXPECT_EQ(pieces[2].name, "width");
    EXPECT_EQ(pieces[2].value, "12");
    // An element without attributes yields its direct children. A piece holds the child's whole
    // source text, nested elements included, and the space between two children is no piece.
    ASSERT_EQ(zdoc::splitElement("<cols><col min=\"1\"/> <col min=\"2\"><x/></col></cols>",
                                 pieces), 2);
    EXPECT_EQ(pieces[0].value, "<col min=\"1\"/>");
    EXPECT_EQ(pieces[1].value, "<col min=\"2\"><x/></col>");
    struct Case { const char* text; int result; };
    // A negative result tells what was malformed: for example -5 for an attribute without a value,
    // -7 for a value without quotes, -8 for a quote that is not closed and -12 for a child that is
    // not closed.
    const Case failures[] = {{"<a", -1}, {"abcd", -2}, {"< a>", -3}, {"<a b>", -5},
                             {"<a b=c>", -7}, {"<a b=\"c>", -8}, {"<a b=\"c\"x", -10},
                             {"<a><b>", -12}};
    for (const Case& c : failures) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(zdoc::splitElement(c.text, pieces), c.result);
    }
}

class Templates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on
        // Waypoint being initialized.
        ASSERT_EQ(InitWaypoint(nullptr, nullptr), 1);
        m_folder = folders::FromOsPath(m_temporary.Path());
        // The session id and the project come back in the expected paths: 57 in output names such
        // as invoice_57_3.docx, MAIN as the project's subfolder of a template folder.
        ZLibrary::Instance().m_sessionId = "57";
        ZLibrary::Instance().m_project = "MAIN";
        // The state is process-wide and is replaced as a whole, so this has to come before the
        // folders are set; afterwards it would wipe the output folder again.
        zdoc::Templates() = zdoc::TemplateState{};
        zdoc::setDocumentFolders(m_folder);
        zdoc::Templates().outputFolder = m_folder;
    }
    // Creates a placeholder file with its parent folders. The content is no real document, which
    // is enough for tests that ask whether a name exists.
    void Touch(const std::string& relative)
    {
        const std::string path = m_temporary.Path() + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        testsupport::WriteFile(path, "x");
    }

    testsupport::TemporaryFolder m_temporary;
    // The temporary folder in the form the document functions take. Calls to std::filesystem and
    // to the package reader need it turned back with ToOsPath.
    std::string m_folder;
};

TEST_F(Templates, SetTemplateTakesTheBaseName)
{
    // The full path loses its directory and its extension, while the bare file name further down
    // keeps its extension.
    zdoc::setTemplate("r", "C:\\Out\\Report.xlsx");
    EXPECT_EQ(zdoc::Templates().folder, "r");
    EXPECT_EQ(zdoc::Templates().name, "Report");
    zdoc::setTemplate("r", "Letter.docx");
    EXPECT_EQ(zdoc::Templates().name, "Letter.docx");
}

TEST_F(Templates, LookupTriesTheProjectFolderFirst)
{
    Touch("rpt/MAIN/order.docx");
    Touch("rpt/order.doc");
    // The wanted kind, docx, goes before the extension in the name: order.docx in the project
    // folder is found although rpt/order.doc exists under the very name asked for.
    EXPECT_EQ(zdoc::findTemplate("rpt", "order.doc", "docx"), m_folder + "rpt/MAIN/order.docx");
    // A folder inside the name replaces the folder argument, so "x" plays no part here.
    EXPECT_EQ(zdoc::findTemplate("x", "rpt/order.doc", "docx"), m_folder + "rpt/MAIN/order.docx");
    Touch("rpt/MAIN/order.docm");
    // Both order.docx and order.docm now exist in the project folder, and the macro variant wins.
    EXPECT_EQ(zdoc::findTemplate("rpt", "order.doc", "docx"), m_folder + "rpt/MAIN/order.docm");
    EXPECT_EQ(zdoc::findTemplate("rpt", "plain", "docx"), m_folder + "rpt/plain.docx")
        << "the last path tried when nothing is found";
    Touch("other/plain.docx");
    // An absolute folder is used as given, not joined to the document folder.
    EXPECT_EQ(zdoc::findTemplate(m_folder + "other", "plain", "docx"),
              m_folder + "other/plain.docx");
    // The default template is the project's own, made when the folder has none.
    const std::string empty = zdoc::findTemplate("rpt", "", "docx");
    EXPECT_EQ(empty, m_folder + "rpt/empty.docx");
    office::Package package;
    std::string error;
    // Reading it as a package shows that the file made for an empty name is a real document,
    // unlike the placeholders above.
    ASSERT_TRUE(office::ReadPackage(folders::ToOsPath(empty), package, error)) << error;
    ASSERT_NE(package.Find("word/document.xml"), nullptr);
    EXPECT_TRUE(testsupport::IsWellFormedXml(*package.Find("word/document.xml"), error)) << error;
}

TEST_F(Templates, OutputNamesSkipTakenNames)
{
    // Names consist of the template's base name, the session id and the counter. Starting at 1,
    // invoice_57_1 and invoice_57_2 are taken, so 3 is the first free number.
    zdoc::Templates().counter = 1;
    Touch("invoice_57_1.docx");
    Touch("invoice_57_2.docx");
    EXPECT_EQ(zdoc::makeTemplateOutputName("rpt\\invoice.dotx", "docx"),
              m_folder + "invoice_57_3.docx");
    EXPECT_EQ(zdoc::Templates().counter, 3);
    // The counter moves past taken names but not after a successful one, so this name also gets 3.
    // An empty template name becomes "empty".
    EXPECT_EQ(zdoc::makeTemplateOutputName("", "xlsx"), m_folder + "empty_57_3.xlsx");
    // The template extension turns into the document extension and keeps its case: XLTX gives
    // XLSX.
    EXPECT_EQ(zdoc::makeTemplateOutputName("book.XLTX", "xlsx"), m_folder + "book_57_3.XLSX");
}

TEST_F(Templates, PackagesRoundTripAndRefuseEscapingNames)
{
    // The picture bytes contain a zero, so their string is built with an explicit length of 6; a
    // plain literal would end after PNG.
    office::Package package;
    package.Set("[Content_Types].xml", "<Types/>");
    package.Set("word/document.xml", "<w:document/>");
    package.Set(text::Cp1251ToUtf8("word/media/Картинка.png"), std::string("\x89PNG\0\1", 6));
    std::string error;
    const std::string source = m_folder + "source.docx";
    ASSERT_TRUE(office::WritePackage(folders::ToOsPath(source), package, error)) << error;
    const std::string output = m_folder + "out.docx";
    const std::string folder = zdoc::makePackageFolder(output);
    EXPECT_EQ(folder, output + "_$$$0");
    // The first call has already created its folder, so the second moves on to the next free
    // number. It is removed at once because the rest of the test works with folder 0.
    EXPECT_EQ(zdoc::makePackageFolder(output), output + "_$$$1");
    zdoc::RemoveFolder(output + "_$$$1");
    ASSERT_TRUE(zdoc::unpackPackage(source, folder));
    std::string part;
    ASSERT_TRUE(zdoc::readWholeFile(folder + "/word/document.xml", part));
    EXPECT_EQ(part, "<w:document/>");
    ASSERT_TRUE(zdoc::packPackage(folder, output));
    // Packing uses up the working folder: after a success the output file is what remains.
    EXPECT_FALSE(std::filesystem::exists(folders::ToOsPath(folder)));
    office::Package back;
    ASSERT_TRUE(office::ReadPackage(folders::ToOsPath(output), back, error)) << error;
    // The content types part is expected first, and the Cyrillic part name has to survive the way
    // through the disk and back.
    ASSERT_EQ(back.parts.size(), 3u);
    EXPECT_EQ(back.parts[0].first, "[Content_Types].xml");
    EXPECT_EQ(*back.Find(text::Cp1251ToUtf8("word/media/Картинка.png")), std::string("\x89PNG\0\1", 6));

    // A part name that leads out of the target folder makes the unpack fail, and nothing may
    // appear beside the folder.
    office::Package hostile;
    hostile.Set("../escaped.xml", "<x/>");
    const std::string bad = m_folder + "bad.docx";
    ASSERT_TRUE(office::WritePackage(folders::ToOsPath(bad), hostile, error)) << error;
    const std::string badFolder = zdoc::makePackageFolder(bad);
    std::vector<std::string> shown;
    testsupport::ModalDriver driver;
    // One answer is queued for each of the three failing calls below, before the first of them
    // runs. The texts are collected in call order, which the indexes at the end depend on.
    for (int i = 0; i < 3; ++i)
        driver.AnswerMessageBox(1, [&](const ui::MessageBoxRequest& box) {
            shown.push_back(box.text);
        });
    EXPECT_FALSE(zdoc::unpackPackage(bad, badFolder));
    EXPECT_FALSE(std::filesystem::exists(m_temporary.Path() + "escaped.xml"));
    EXPECT_FALSE(zdoc::unpackPackage(m_folder + "missing.docx", badFolder));
    // A pack that cannot be written leaves no output and no folder.
    EXPECT_FALSE(zdoc::packPackage(badFolder, m_folder + "no/such/folder/out.docx"));
    EXPECT_FALSE(std::filesystem::exists(folders::ToOsPath(badFolder)));
    // The third text says the folder is empty: neither failed unpack left a part in it for the
    // pack to take.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NE(shown[0].find("../escaped.xml"), std::string::npos) << shown[0];
    EXPECT_NE(shown[1].find("missing.docx"), std::string::npos) << shown[1];
    EXPECT_NE(shown[2].find("пуста"), std::string::npos) << shown[2];
}

TEST_F(Templates, TraceAppendsOnlyWhenOn)
{
    // Level 0 must not even create the file. Once tracing is on, calls append with no separator or
    // line break, hence "a1b2".
    const std::string path = m_folder + "trace.txt";
    zdoc::Trace().level = 0;
    zdoc::Trace().path = path;
    zdoc::rptTrace("off %d", 1);
    EXPECT_FALSE(std::filesystem::exists(folders::ToOsPath(path)));
    zdoc::Trace().level = 3;
    zdoc::rptTrace("a%d", 1);
    zdoc::rptTrace("b%s", "2");
    EXPECT_EQ(testsupport::ReadFile(folders::ToOsPath(path)), "a1b2");
    // The trace settings are global. Left on, later tests would go on writing to a path in this
    // test's folder.
    zdoc::Trace() = zdoc::TraceSettings{};
}

}

namespace {

TEST(KeyCondition, OnlyNameEqualsValueIsBound)
{
    struct Case { const char* condition; int keyed; const char* name; const char* value; };
    // A result of 1 needs one name, an equals sign and one literal. A second condition, a reversed
    // comparison or another operator gives 0. Quotes around the value are removed and doubled ones
    // are halved, so 'A''1' becomes A'1, and a number stays text, as 1.5 shows.
    const Case cases[] = {
        {"id = 15", 1, "id", "15"},
        {"code = 'A''1'", 1, "code", "A'1"},
        {"Имя = 'Ё'", 1, "Имя", "Ё"},
        {"id = 15 and x = 2", 0, "", ""},
        {"15 = id", 0, "", ""},
        {"id = 1.5", 1, "id", "1.5"},
        {"id > 3", 0, "", ""},
        {"", 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        std::string name, value;
        EXPECT_EQ(zlong::parseKeyCondition(c.condition, name, value), c.keyed);
        // Name and value are compared just for bound conditions; for the others the test sets no
        // expectation on what they hold.
        if (c.keyed == 1) {
            EXPECT_EQ(name, c.name);
            EXPECT_EQ(value, c.value);
        }
    }
    std::string name, value;
    ASSERT_EQ(zlong::parseKeyCondition("k = '" + std::string(150, 'z') + "'", name, value), 1);
    EXPECT_EQ(value.size(), 99u) << "a value is cut to 99 characters";
}

}
