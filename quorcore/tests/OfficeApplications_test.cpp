// Our spreadsheet and word-processor applications driven by name as scripts drive them:
// cells, ranges and fonts of a workbook saved and opened again, a document typed with a
// table, members they do not have, files that cannot be written, the hand-over to the
// desktop when they become visible, and the running table after Quit.
#include <quorcore/OfficeApplications.h>

#include <except/CException.h>
#include <folders/Folders.h>
#include <office/Workbook.h>
#include <testing/Launches.h>
#include <testing/TestEnvironment.h>

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using automation::DispatchPtr;
using automation::Variant;

// Takes the object out of a call's result. A null is recorded as a failure but still returned,
// because the ASSERT_ macros work only in functions that return void. Callers dereference what
// they get, so a failure here may be followed by a crash at the call site.
DispatchPtr Object(const Variant& value)
{
    DispatchPtr object = value.ToDispatch();
    EXPECT_NE(object, nullptr);
    return object;
}

// Reads a property and takes its value as an object, so that calls can be nested the way a script
// chains dots: Member(Member(sheet, "Range", {"A1:C1"}), "Font") stands for
// sheet.Range("A1:C1").Font. The arguments are the property's indexes and are empty for a plain
// property.
DispatchPtr Member(const DispatchPtr& object, const char* name,
                   std::vector<Variant> arguments = {})
{
    return Object(automation::Get(*object, name, std::move(arguments)));
}

// The refusal an object explains, as scripts see it.
std::string Refusal(const std::function<void()>& call)
{
    try {
        // A COleDispatchException carries the text meant for the script. Another type, such as the
        // COleException of an unknown member, is not caught here and goes on to the caller.
        call();
    } catch (const COleDispatchException& e) {
        return e.m_strDescription;
    }
    // Reached when the call returned normally. The empty text that follows also fails a comparison
    // with an expected message.
    ADD_FAILURE() << "no refusal";
    return {};
}

// Keeps the tests apart: the launch record and the launch result live outside the fixture and
// outlast a single test, so they are reset around each one.
class OfficeApplications : public ::testing::Test
{
protected:
    void SetUp() override { testsupport::ClearLaunches(); }
    // The visibility test makes launches fail. googletest runs TearDown even after a failed
    // ASSERT, so the setting does not reach the next test.
    void TearDown() override { testsupport::SetLaunchResult(true); }

    // googletest builds a new fixture for each test, so files of one test are not seen by another.
    // The tests append file names straight to Path().
    testsupport::TemporaryFolder m_folder;
};

// Follows one application through its whole life: created, edited, saved, closed, opened again,
// saved in place and quit. The steps build on each other, so a changed value early on also changes
// what is expected after reopening.
TEST_F(OfficeApplications, CellsRangesAndFontsAreSavedAndOpenedAgain)
{
    // The name is in lower case here and capitalised in the other tests: the lookup has to ignore
    // case.
    DispatchPtr excel = automation::CreateObject("excel.application");
    ASSERT_NE(excel, nullptr);
    // Creating the application also enters it in the running table, and the same object must come
    // back from there, not a second one.
    EXPECT_EQ(automation::GetActiveObject(quorcore::ExcelApplicationClassId), excel);
    // Nothing open yet: the active sheet is empty, the cells have no book.
    EXPECT_EQ(automation::Get(*excel, "ActiveSheet").Type(), automation::VarType::Empty);
    EXPECT_EQ(Refusal([&] { automation::Get(*excel, "Cells", {1, 1}); }), "Нет открытой книги.");

    DispatchPtr books = Member(excel, "Workbooks");
    DispatchPtr book = Object(automation::Call(*books, "Add"));
    EXPECT_EQ(automation::Get(*books, "Count").ToInt32(), 1);
    DispatchPtr sheet = Member(excel, "ActiveSheet");
    automation::Put(*sheet, "Name", "Отчёт");
    // Puts 10, 20 and 30 into A1 to A3. A3 is emptied again below.
    for (std::int32_t row = 1; row <= 3; ++row)
        automation::Put(*Member(sheet, "Cells", {row, 1}), "Value", row * 10);
    // Cells asked of the application itself goes to the active sheet, so this fills B1 of the same
    // sheet. The value is found there after reopening.
    automation::Put(*Member(excel, "Cells", {1, 2}), "Value", "Сумма");
    automation::Put(*Member(sheet, "Range", {"C1"}), "Value", 2.5);
    // Range with two arguments takes them as opposite corners. Putting an empty value clears the
    // 30 in A3, and the cell must still be empty after the file is read back.
    automation::Put(*Member(sheet, "Range", {"A3", "B3"}), "Value", Variant());
    // One font object stands for the whole of A1:C1. The checks below look at C1, at the far end
    // of the range, which must have become bold, and at A2, just outside it, which must keep the
    // default size 11.
    DispatchPtr font = Member(Member(sheet, "Range", {"A1:C1"}), "Font");
    automation::Put(*font, "Bold", true);
    automation::Put(*font, "Size", 14.0);
    automation::Put(*font, "Name", "Arial");
    EXPECT_TRUE(automation::Get(*Member(Member(sheet, "Cells", {1, 3}), "Font"), "Bold").ToBool());
    EXPECT_EQ(automation::Get(*Member(Member(sheet, "Cells", {2, 1}), "Font"), "Size").ToDouble(),
              11.0);

    // A range reads as its rows.
    const Variant rows = automation::Get(*Member(sheet, "Range", {"$B$2:A1"}), "Value");
    // An ASSERT, because the next lines index the rows and must not run on a shorter array.
    ASSERT_EQ(rows.ArrayItems().size(), 2u);
    EXPECT_EQ(rows.ArrayItems()[0].ArrayItems()[0].ToDouble(), 10);
    EXPECT_EQ(rows.ArrayItems()[0].ArrayItems()[1].ToText(), "Сумма");
    EXPECT_EQ(rows.ArrayItems()[1].ArrayItems()[1].Type(), automation::VarType::Empty);

    // Save has no file until SaveAs names one; a name without extension gets ".xlsx".
    EXPECT_EQ(Refusal([&] { automation::Call(*book, "Save"); }),
              "У книги ещё нет файла: сохраните её методом SaveAs.");
    // FromOsPath gives the path in the form the applications take. ToOsPath turns it back wherever
    // the test touches the file directly.
    const std::string saved = folders::FromOsPath(m_folder.Path()) + "книга";
    automation::Call(*book, "SaveAs", {saved});
    ASSERT_TRUE(testsupport::FileExists(folders::ToOsPath(saved + ".xlsx")));
    automation::Call(*book, "Close");
    EXPECT_EQ(automation::Get(*books, "Count").ToInt32(), 0);
    // The script's reference outlives the closing: the object is still there to be called, but
    // refuses.
    EXPECT_EQ(Refusal([&] { automation::Get(*book, "ActiveSheet"); }), "Книга закрыта.");

    DispatchPtr opened = Object(automation::Call(*books, "Open", {saved + ".xlsx"}));
    // The sheet is asked for as "отчёт" and found as "Отчёт", so the search ignores case in
    // Cyrillic too, while the name keeps the case it was given.
    DispatchPtr again = Member(Member(opened, "Worksheets"), "Item", {"отчёт"});
    EXPECT_EQ(automation::Get(*again, "Name").ToText(), "Отчёт");
    struct Cell
    {
        std::int32_t row;
        std::int32_t column;
        Variant value;
    };
    // What must survive the file: the numbers put as integers are compared as doubles, and A3 is
    // expected empty because it was cleared before saving.
    const Cell cells[] = {
        {1, 1, 10.0}, {2, 1, 20.0}, {3, 1, Variant()}, {1, 2, "Сумма"}, {1, 3, 2.5},
    };
    for (const Cell& c : cells) {
        // The trace is a single number: a failure in row 2, column 1 is reported as 201.
        SCOPED_TRACE(c.row * 100 + c.column);
        EXPECT_EQ(automation::Get(*Member(again, "Cells", {c.row, c.column}), "Value"), c.value);
    }
    // Saved where it was opened from.
    automation::Put(*Member(again, "Cells", {5, 5}), "Value", 55);
    // Save needs no SaveAs here, since Open has given the book its file. The result is read with
    // office::Workbook, so the check looks at the file and not at what the application holds in
    // memory.
    automation::Call(*opened, "Save");
    office::Workbook check;
    std::string error;
    ASSERT_TRUE(check.Load(folders::ToOsPath(saved + ".xlsx"), error)) << error;
    EXPECT_EQ(check.GetValue(5, 5).number, 55);

    automation::Call(*excel, "Quit");
    EXPECT_EQ(automation::GetActiveObject(quorcore::ExcelApplicationClassId), nullptr);
    // Quit closes the books still open, so a sheet taken earlier refuses just as one of a closed
    // book does.
    EXPECT_EQ(Refusal([&] { automation::Get(*again, "Name"); }), "Книга закрыта.");
}

TEST_F(OfficeApplications, WhatTheObjectsDoNotTakeIsRefused)
{
    DispatchPtr excel = automation::CreateObject("Excel.Application");
    DispatchPtr book = Object(automation::Call(*Member(excel, "Workbooks"), "Add"));
    DispatchPtr sheet = Member(book, "ActiveSheet");
    // A call to make and the exact text it must be refused with; the first field names the case in
    // failure messages.
    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* refusal;
    };
    // The lambdas run in the loop below, not while the table is built, and capture by reference,
    // so the sheet and the book must outlive it. Rows and columns count from 1. The last column is
    // 16384, or XFD; XFE is 24*676 + 6*26 + 5 = 16385, one past it. A1:Z1048576 lies within the
    // sheet but has 26 * 1048576 = 27262976 cells, too many to fill at once.
    const Case cases[] = {
        {"row 0", [&] { automation::Get(*sheet, "Cells", {0, 1}); }, "Строка 0 вне листа."},
        {"column past the sheet", [&] { automation::Get(*sheet, "Cells", {1, 16385}); },
         "Столбец 16385 вне листа."},
        {"bad reference", [&] { automation::Get(*sheet, "Range", {"A0"}); },
         "Неверная ссылка на ячейки \"A0\"."},
        {"letters past the sheet", [&] { automation::Get(*sheet, "Range", {"XFE1"}); },
         "Неверная ссылка на ячейки \"XFE1\"."},
        {"range too large", [&] { automation::Put(*Member(sheet, "Range", {"A1:Z1048576"}),
                                                  "Value", 1); },
         "Диапазон слишком велик."},
        {"sheet name", [&] { automation::Put(*sheet, "Name", "a/b"); },
         "Имя листа \"a/b\" недопустимо."},
        {"second sheet", [&] { automation::Get(*Member(book, "Sheets"), "Item", {2}); },
         "В книге нет листа \"2\"."},
        {"font size", [&] {
             automation::Put(*Member(Member(sheet, "Range", {"A1"}), "Font"), "Size", 0.5);
         }, "Размер шрифта должен быть от 1 до 409."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Refusal(c.call), c.refusal);
    }
    // Members outside the subset are unknown names; read-only members take no value.
    EXPECT_THROW(automation::Get(*excel, "Charts"), COleException);
    try {
        automation::Put(*excel, "Workbooks", 1);
        ADD_FAILURE() << "a read-only member took a value";
    } catch (const COleException& e) {
        // The code is compared as well, because the exception's type alone does not tell this
        // failure from others.
        EXPECT_EQ(e.m_sc, automation::DISP_E_MEMBERNOTFOUND);
    }
    automation::Call(*excel, "Quit");
}

TEST_F(OfficeApplications, ADocumentIsTypedWithATableAndItsCells)
{
    DispatchPtr word = automation::CreateObject("Word.Application");
    ASSERT_NE(word, nullptr);
    // Without a document Selection is refused, unlike ActiveSheet of the spreadsheet, which is
    // then empty.
    EXPECT_EQ(Refusal([&] { automation::Get(*word, "Selection"); }), "Нет открытого документа.");
    DispatchPtr document = Object(automation::Call(*Member(word, "Documents"), "Add"));
    DispatchPtr selection = Member(word, "Selection");
    automation::Put(*Member(selection, "Font"), "Bold", true);
    automation::Put(*Member(selection, "ParagraphFormat"), "Alignment", 1);
    // ParagraphFormat is fetched anew for the reading, so the alignment must have reached the
    // selection and not just the object it was put through.
    EXPECT_EQ(automation::Get(*Member(selection, "ParagraphFormat"), "Alignment").ToInt32(), 1);
    automation::Call(*selection, "TypeText", {"Заголовок"});
    automation::Call(*selection, "TypeParagraph");
    automation::Call(*word, "Insert", {"Текст"});
    // The first argument, the place for the table, is left empty; then come 2 rows and 3 columns.
    // Cell (2, 3) is therefore the last one, and (3, 1) lies one row below the table.
    DispatchPtr table = Object(automation::Call(*Member(document, "Tables"), "Add",
                                                {Variant(), 2, 3}));
    DispatchPtr text = Member(Member(table, "Cell", {2, 3}), "Range");
    automation::Put(*text, "Text", "ячейка");
    EXPECT_EQ(automation::Get(*text, "Text").ToText(), "ячейка");
    EXPECT_EQ(Refusal([&] { automation::Get(*table, "Cell", {3, 1}); }),
              "В таблице нет ячейки (3, 1).");
    EXPECT_EQ(Refusal([&] { automation::Put(*Member(selection, "ParagraphFormat"),
                                            "Alignment", 7); }),
              "Выравнивание 7 неизвестно: 0 влево, 1 по центру, 2 вправо, 3 по ширине.");
    // The refusal quotes rows before columns, "0 на 2", in the order of the arguments.
    EXPECT_EQ(Refusal([&] { automation::Call(*Member(document, "Tables"), "Add",
                                             {Variant(), 0, 2}); }),
              "Таблица 0 на 2 невозможна: строк от 1 до 32767, столбцов от 1 до 63.");

    const std::string saved = folders::FromOsPath(m_folder.Path()) + "письмо.docx";
    automation::Call(*document, "SaveAs", {saved});
    ASSERT_TRUE(testsupport::FileExists(folders::ToOsPath(saved)));
    // Opened again, the saved document is the base of what is typed next.
    automation::Call(*document, "Close");
    DispatchPtr opened = Object(automation::Call(*Member(word, "Documents"), "Open", {saved}));
    // Selection is asked for again, because the earlier object was taken while the document now
    // closed was active.
    automation::Call(*Member(word, "Selection"), "TypeText", {"Дописано"});
    automation::Call(*opened, "Save");
    const std::string package = testsupport::ReadFile(folders::ToOsPath(saved));
    EXPECT_FALSE(package.empty());

    automation::Call(*word, "Quit");
    EXPECT_EQ(automation::GetActiveObject(quorcore::WordApplicationClassId), nullptr);
    EXPECT_EQ(Refusal([&] { automation::Call(*opened, "Save"); }), "Документ закрыт.");
}

TEST_F(OfficeApplications, AFileThatCannotBeWrittenIsRefusedWithTheSystemsReason)
{
    DispatchPtr excel = automation::CreateObject("Excel.Application");
    DispatchPtr book = Object(automation::Call(*Member(excel, "Workbooks"), "Add"));
    // A file where a folder should be fails for everyone, root included.
    testsupport::WriteFile(m_folder.Path() + "file", "x");
    // "file" is a regular file, so nothing can be created beneath it, whatever rights the user
    // has.
    const std::string inFile = folders::FromOsPath(m_folder.Path()) + "file/book.xlsx";
    const std::string refusal = Refusal([&] { automation::Call(*book, "SaveAs", {inFile}); });
    // Parts of the message are checked, not the whole: that the operation failed and which file it
    // concerned. The system's wording is left open.
    EXPECT_NE(refusal.find("Не удалось"), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("file/book.xlsx"), std::string::npos) << refusal;
    // A folder without write right; root may write anywhere.
    if (::geteuid() != 0) {
        const std::string locked = m_folder.Path() + "locked/";
        // Mode 0555 allows reading and entering the folder but not creating files in it. The umask
        // can only take rights away, so it does not disturb this.
        ASSERT_EQ(::mkdir(locked.c_str(), 0555), 0);
        const std::string text = Refusal([&] {
            automation::Call(*book, "SaveAs", {folders::FromOsPath(locked) + "b.xlsx"});
        });
        // An EXPECT and not an ASSERT, so that the folder gets its write right back even when the
        // text is wrong.
        EXPECT_NE(text.find("Permission denied"), std::string::npos) << text;
        ::chmod(locked.c_str(), 0755);
    }
    automation::Call(*excel, "Quit");
}

TEST_F(OfficeApplications, BecomingVisibleHandsEachDocumentToTheDesktop)
{
    DispatchPtr excel = automation::CreateObject("Excel.Application");
    automation::Call(*Member(excel, "Workbooks"), "Add");
    automation::Put(*Member(excel, "Cells", {1, 1}), "Value", "видно");
    // The change from hidden to visible writes the open book to a file and hands that file to the
    // launcher, which records the request for the test.
    automation::Put(*excel, "Visible", true);
    EXPECT_TRUE(automation::Get(*excel, "Visible").ToBool());
    // An ASSERT, since front() on an empty list is undefined.
    ASSERT_EQ(testsupport::Launches().size(), 1u);
    const launcher::Request shown = testsupport::Launches().front();
    EXPECT_EQ(shown.target, launcher::Target::File);
    office::Workbook check;
    std::string error;
    // The file named in the request must already be complete, with the cell typed before the
    // switch.
    ASSERT_TRUE(check.Load(folders::ToOsPath(shown.what), error)) << error;
    EXPECT_EQ(check.GetValue(1, 1).text, "видно");
    // Visible already: nothing is handed again.
    automation::Put(*excel, "Visible", true);
    EXPECT_EQ(testsupport::Launches().size(), 1u);
    automation::Call(*excel, "Quit");

    // A desktop without a program for the file: the call fails and no file is left.
    testsupport::ClearLaunches();
    // Launches now report failure; TearDown sets this back.
    testsupport::SetLaunchResult(false);
    DispatchPtr word = automation::CreateObject("Word.Application");
    automation::Call(*Member(word, "Documents"), "Add");
    const std::string refusal = Refusal([&] { automation::Put(*word, "Visible", true); });
    EXPECT_NE(refusal.find("некому открыть"), std::string::npos) << refusal;
    // The property stays false when the hand-over fails, so it tells what happened and not what
    // was asked.
    EXPECT_FALSE(automation::Get(*word, "Visible").ToBool());
    // A failed launch is recorded too. That is how the test learns the name of the file that must
    // have been removed.
    ASSERT_EQ(testsupport::Launches().size(), 1u);
    EXPECT_FALSE(testsupport::FileExists(folders::ToOsPath(testsupport::Launches()[0].what)));
    automation::Call(*word, "Quit");
}

}
