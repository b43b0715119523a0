// Scripts' objects and libraries through the built-ins and the statements of object
// syntax: call arguments by their kinds, the spreadsheet driven by statements, the codes of
// failing statements, statements run again after their object was replaced, a library
// that brings a class and goes while an object of it is registered, and a control placed
// in a window and released.
#include "ShellApp.h"

#include <shell/AutomationObjects.h>
#include <shell/CqrnActiveXProperty.h>
#include <shell/CqrnExcel.h>
#include <shell/CqrnOcx.h>
#include <shell/CqrnWord.h>

#include <automation/Automation.h>
#include <except/CException.h>
#include <folders/Folders.h>
#include <interpreter/aAlias.h>
#include <interpreter/sException.h>
#include <interpreter/sSqlManager.h>
#include <office/Workbook.h>
#include <quorstores/CExternDLL.h>
#include <quorcore/OfficeApplications.h>
#include <testing/Launches.h>
#include <testing/ModalDriver.h>
#include <testing/TestEnvironment.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using automation::Variant;
using automation::VarType;
using testsupport::ModalDriver;

// The three test class ids differ only in the last digit of their first field, 10, 11 and 12, so
// each class has a table entry of its own.
const automation::Guid RecorderId = {0x7E3A9B10, 0x44C2, 0x4D1F,
                                     {0x8A, 0x61, 0x0C, 0x95, 0x2B, 0xE7, 0x13, 0x5D}};
const automation::Guid LabelId = {0x7E3A9B11, 0x44C2, 0x4D1F,
                                  {0x8A, 0x61, 0x0C, 0x95, 0x2B, 0xE7, 0x13, 0x5D}};

// A server that keeps the arguments of its last call.
class Recorder : public automation::DispatchObject
{
public:
    // The callbacks that record capture this, so a copied Recorder would write into the object it
    // was copied from. The objects are therefore made with make_shared and passed by pointer.
    Recorder()
    {
        // The three names let a call leave arguments out: Take(5) fills A and leaves B and C
        // absent.
        AddMethod("Take", {"A", "B", "C"}, [this](const automation::Arguments& arguments) {
            // Cleared first, so that the size of m_taken counts the arguments of one call and not
            // of all calls so far.
            m_taken.clear();
            // Absent arguments are skipped instead of stored as empty values, so the size of
            // m_taken equals the number of arguments that really arrived.
            for (std::size_t i = 0; i < arguments.Count(); ++i)
                if (arguments.Has(i))
                    m_taken.push_back(arguments[i]);
            return Variant("взято");
        });
        // An array is a result that a statement cannot put into a variable; EachFailureHasItsCode
        // expects 8067 for it.
        AddMethod("Rows", {}, [](const automation::Arguments&) {
            return Variant::Array({Variant(1), Variant(2)});
        });
        // The number counts days from 30 December 1899, the automation date form, and has no time
        // part.
        AddMethod("When", {}, [](const automation::Arguments&) {
            return Variant::Date(45280.0);   // 2023-12-20
        });
        // Each read makes a new Recorder without going through the registered factory, so
        // LastRecorder() still gives the parent afterwards.
        AddProperty("Child", [] {
            return Variant(automation::DispatchPtr(std::make_shared<Recorder>()));
        });
    }
    // A stored Variant can hold a reference to an object. A recorder that was passed itself must
    // have this list cleared, or the cycle keeps it alive.
    std::vector<Variant> m_taken;
};

const automation::Guid PersistedId = {0x7E3A9B12, 0x44C2, 0x4D1F,
                                      {0x8A, 0x61, 0x0C, 0x95, 0x2B, 0xE7, 0x13, 0x5D}};

// A control that keeps its caption as bytes "caption=<text>" and shows it on a page.
class Persisted : public automation::DispatchObject, public automation::IPersistStorage
{
public:
    Persisted()
    {
        // The value written is turned into text first, so the caption stays a string whatever kind
        // the caller puts.
        AddProperty("Caption", [this] { return Variant(m_caption); },
                    [this](const Variant& value) { m_caption = value.ToText(); });
    }
    // Gives a new control its starting caption. The properties test recognises a freshly created
    // storage by this text.
    bool InitNew() override
    {
        m_caption = "новый";
        return true;
    }
    // Replaces the caller's bytes instead of appending, so saving twice into one string leaves a
    // single caption.
    bool Save(std::string& bytes) override
    {
        bytes = "caption=" + m_caption;
        return true;
    }
    // The prefix is checked before the caption is touched, so refused bytes leave the old caption
    // in place. For "garbage", which is shorter than the prefix, substr gives the whole text and
    // the comparison fails without an exception.
    bool Load(std::string_view bytes) override
    {
        if (bytes.substr(0, 8) != "caption=")
            return false;
        // The prefix "caption=" is 8 bytes long and the rest is the text; with nothing after it
        // the caption becomes empty.
        m_caption = std::string(bytes.substr(8));
        return true;
    }
    std::string m_caption;
};

// Shares the recorder that the factory made last with the tests. The strong reference keeps the
// object readable after the shell released it, until the factory makes another one.
std::shared_ptr<Recorder>& LastRecorder()
{
    static std::shared_ptr<Recorder> last;
    return last;
}

// SetUp calls this before each test of the fixture, so the same three ids are registered
// repeatedly in one process.
void RegisterTestClasses()
{
    // No window function is given, which is why "QuorTest.Recorder AS Control" ends with 8052.
    automation::RegisterClass({RecorderId, "QuorTest.Recorder", "Recorder", false, true,
                               [] {
                                   // Stored before it is returned, so that the test and the shell
                                   // hold the same object and the test sees what a statement
                                   // passed to it.
                                   LastRecorder() = std::make_shared<Recorder>();
                                   return automation::DispatchPtr(LastRecorder());
                               },
                               {}, {}, {}});
    // A control made of a plain Recorder and a window function. It has no property pages and no
    // library path, so the list of controls with a stored library leaves it out without asking the
    // store.
    automation::RegisterClass(
        {LabelId, "QuorTest.Label", "Надпись", true, true,
         [] { return automation::DispatchPtr(std::make_shared<Recorder>()); }, {},
         [](QWidget& parent, const automation::DispatchPtr&) -> QWidget* {
             // The parent widget owns the label, so deleting the parent deletes the label too; the
             // last part of the office wrappers test depends on that.
             auto* label = new QLabel(QStringLiteral(u"Элемент управления"), &parent);
             label->setAlignment(Qt::AlignCenter);
             return label;
         },
         {}});
    // The one test class with a property page and a library path. The store is asked for the bare
    // file name QTPERSIST.OCX, without the directory.
    automation::RegisterClass(
        {PersistedId, "QuorTest.Persisted", "Хранимый", true, true,
         [] { return automation::DispatchPtr(std::make_shared<Persisted>()); },
         {{"Общие",
           [](QWidget& parent, const automation::DispatchPtr& object) -> QWidget* {
               // The parent owns the page, and the page owns its layout and edit line, so nothing
               // here has to be deleted by hand.
               auto* page = new QWidget(&parent);
               auto* layout = new QFormLayout(page);
               auto* caption = new QLineEdit(page);
               // The caption is read through the automation interface, not through Persisted
               // itself, so the page would work with any object that has a Caption property.
               caption->setText(ui::ToQString(automation::Get(*object, "Caption").ToText()));
               caption->setMinimumWidth(220);
               layout->addRow(QStringLiteral(u"Заголовок:"), caption);
               return page;
           }}},
         {}, "/opt/controls/QTPERSIST.OCX"});
}

// The application whose report store holds the library files a test names.
class StoreApp : public ShellApp
{
public:
    // Answers 0 and a path when the kind is 2 and the name is in stored, otherwise -109 with path
    // left unchanged. The path is just put together; no file is created for it.
    int FetchStoredFile(const std::string& name, int kind, int, std::string& path) override
    {
        // Noted before the search, so that a request for a file that is not held is visible to the
        // test as well.
        asked.push_back(name);
        for (const std::string& held : stored)
            if (kind == 2 && name == held) {
                path = "/tmp/" + name;
                return 0;
            }
        return -109;
    }
    std::vector<std::string> stored;
    std::vector<std::string> asked;
};

// Gives each test a started application with its connection, and empties the process-wide object
// tables afterwards, so the tests do not depend on their order.
class Objects : public ::testing::Test
{
protected:
    // The classes are registered before the application starts, and the connection is asked for
    // after it, because it comes from the application. The launches are cleared last, so a test
    // counts from zero.
    void SetUp() override
    {
        RegisterTestClasses();
        app.DoInit_xFunction();
        connection = app.GetFirstConnect();
        testsupport::ClearLaunches();
    }
    // Runs also when an ASSERT has left a test early. Objects are released while app still exists,
    // and then the running Excel and Word entries are withdrawn, so the next test does not find an
    // instance it did not start.
    void TearDown() override
    {
        CLaunchpadApp::FreeAllOcx();
        for (const automation::Guid& id :
             {quorcore::ExcelApplicationClassId, quorcore::WordApplicationClassId})
            automation::RevokeActiveObject(id);
    }

    // The code a script text ends with: 0, or the interpreter's error.
    int Code(const std::string& text)
    {
        // A failure may be returned or thrown as sException; both come out as a number that a
        // table of cases can compare. Other exceptions pass through and fail the test.
        try {
            return CLaunchpadApp::xOcxMethodProperty(connection, text.c_str());
        } catch (const sException& error) {
            return error.m_code;
        }
    }
    // Runs a script as the interpreter does.
    int Script(const std::string& text)
    {
        // sqlPrepare takes a writable buffer, so it gets a copy and the caller's text can be run
        // again unchanged.
        std::string copy = text;
        return connection->sqlPrepare(copy.data(), true);
    }
    std::string Variable(const char* name)
    {
        // A null from GetText becomes "(none)", which tells a variable without a value from one
        // that holds an empty text.
        const char* value = app.GetText(name, nullptr);
        return value ? value : "(none)";
    }

    StoreApp app;
    // Obtained from app and not deleted by the fixture.
    sSqlManager* connection = nullptr;
};

TEST(AutomationKindOf, TheNamesBeginningGivesTheWrapper)
{
    struct Case
    {
        const char* name;
        int kind;
    };
    // Just the beginning of the name counts, in either case: "excel.application" and "EXCEL" both
    // give 2. A name with no known beginning, and the empty name, give 0, the kind for which
    // CqrnOcx is made.
    const Case cases[] = {{"excel.application", 2}, {"EXCEL", 2}, {"WordApp", 1}, {"IExplorer", 5},
                          {"Automation", 3}, {"Label1", 0}, {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AutomationKindOf(c.name), c.kind);
    }
    EXPECT_NE(dynamic_cast<CqrnExcel*>(CreateAutomationObject(2, nullptr).get()), nullptr);
    EXPECT_NE(dynamic_cast<CqrnOcx*>(CreateAutomationObject(0, nullptr).get()), nullptr);
    CqrnWord word;
    // Kind 4 is created with an existing Word wrapper and gives a CqrnWord as well. Kind 6 has no
    // wrapper and gives null, so a caller has to check the result.
    EXPECT_NE(dynamic_cast<CqrnWord*>(CreateAutomationObject(4, &word).get()), nullptr);
    EXPECT_EQ(CreateAutomationObject(6, nullptr), nullptr);
}

TEST_F(Objects, ArgumentsGoAsTheirKinds)
{
    // The first statement succeeds and the second names an unregistered class. The text ends with
    // 8051, yet the first object stays registered, and the next line finds it by a name in lower
    // case.
    ASSERT_EQ(Code("QuorTest.Recorder AS AutoRecorder; Automation.Other AS AutoSecond"), 8051);
    ASSERT_NE(CLaunchpadApp::FindOcx("autorecorder"), nullptr);
    // The three variables are given as text with a declared type. The type decides what arrives:
    // "2.5" becomes a real number, and "0x10" becomes the long 16.
    connection->putAlias("s", "текст", nullptr, 0, AliasString, 0);
    connection->putAlias("r", "2.5", nullptr, 0, AliasReal, 0);
    connection->putAlias("l", "0x10", nullptr, 0, AliasLong, 0);
    struct Case
    {
        const char* argument;
        Variant expected;
    };
    // A bare integer goes as 16 bits, the suffixes L and U make it 32 bits, and 4294967295U, above
    // the signed limit 2147483647, goes as a double. In quoted text \65 is a decimal character
    // code, so 'a\65' is "aA". A bare word is text, and a colon reads a variable.
    const Case cases[] = {
        {"5", Variant::Int16(5)},
        {"-5", Variant::Int16(-5)},
        {"5L", Variant(std::int32_t{5})},
        {"5U", Variant(std::int32_t{5})},
        {"4294967295U", Variant(4294967295.0)},
        {"5.0", Variant(5.0)},
        {"true", Variant(true)},
        {"FALSE", Variant(false)},
        {"'a\\65'", Variant("aA")},
        {"\"в кавычках\"", Variant("в кавычках")},
        {"слово", Variant("слово")},
        {":s", Variant("текст")},
        {":r", Variant(2.5)},
        {":l", Variant(std::int32_t{16})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        ASSERT_EQ(Code(std::string("AutoRecorder.Take(") + c.argument + ")"), 0);
        // ASSERT, not EXPECT, because the next line reads the first element and must not run on an
        // empty list.
        ASSERT_EQ(LastRecorder()->m_taken.size(), 1u);
        EXPECT_EQ(LastRecorder()->m_taken[0], c.expected);
    }
    // An object name stands for the object; "&name" receives the result and ends the list.
    ASSERT_EQ(Code("AutoRecorder.Take(:AutoRecorder, 1, &ret, 2)"), 0);
    // The recorder and the 1 arrived. The 2 stands after the receiver &ret and was not passed on.
    ASSERT_EQ(LastRecorder()->m_taken.size(), 2u);
    EXPECT_EQ(LastRecorder()->m_taken[0].ToDispatch(), LastRecorder());
    EXPECT_EQ(Variable("ret"), "взято");
    // The recorder let go of itself, so that releasing it frees it.
    LastRecorder()->m_taken.clear();
    // What cannot be added: a reference to nothing, a sixteenth argument.
    EXPECT_EQ(Code("AutoRecorder.Take(:nothing)"), 8066);
    EXPECT_EQ(Code("AutoRecorder.Take(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16)"), 8066);
}

TEST_F(Objects, TheSpreadsheetDrivenByStatements)
{
    // Statements get the path in the folders form, while the file helpers and the workbook reader
    // use the system's form; ToOsPath converts it back below.
    const std::string folder = folders::FromOsPath(testsupport::ProcessFolder());
    // The repeated AS must leave one registration, which the name list below confirms. Script goes
    // through sqlPrepare, so the object statements are recognised among ordinary script text; the
    // later calls to Code go to the object parser directly.
    ASSERT_EQ(Script("Excel.Application AS ExcelApp; Excel.Application AS ExcelApp; "
                     "ExcelApp.Workbooks.Add(); "
                     "ExcelApp.ActiveSheet.Cells(1, 1).Value = 42; "
                     "ExcelApp.ActiveSheet.Range('B1').Value = 'Итого'; "
                     "ExcelApp.Visible = false"),
              0);
    EXPECT_EQ(CLaunchpadApp::OcxNames(), std::vector<std::string>{"ExcelApp"});
    // The table of running objects and the wrapper must give the same instance; otherwise other
    // code that asks for the running Excel would drive another one.
    automation::DispatchPtr running =
        automation::GetActiveObject(quorcore::ExcelApplicationClassId);
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(CLaunchpadApp::FindOcx("ExcelApp")->GetDispatch(), running);

    // Reads into variables, a sub-object under a name of its own, "$" script text.
    ASSERT_EQ(Code("v = ExcelApp.Visible; n = ExcelApp.ActiveSheet.Cells(1, 1).Value; "
                   "ExcelApp.ActiveSheet AS Sheet; Sheet.Cells(2, 1) = 7.5; "
                   "t = Sheet.Range('A2').Value; $EXECUTE xOCX(Sheet.Name = 'Склад')"),
              0);
    EXPECT_EQ(Variable("v"), "false");
    EXPECT_EQ(Variable("n"), "42");
    EXPECT_EQ(Variable("t"), "7.5");
    // Read in a separate run, which shows that the text after "$" was carried out and that the
    // name Sheet outlives the run that registered it.
    EXPECT_EQ(Code("w = Sheet.Name"), 0);
    EXPECT_EQ(Variable("w"), "Склад");

    // Saved, opened again, shown.
    const std::string path = folder + "итог.xlsx";
    ASSERT_EQ(Code("ExcelApp.ActiveWorkbook.SaveAs('" + path + "')"), 0);
    // The file is read with the workbook reader and not through the automation objects, so the
    // values checked are those on disk. Row comes before column: B1 is (1, 2) and A2 is (2, 1).
    office::Workbook saved;
    std::string error;
    ASSERT_TRUE(saved.Load(folders::ToOsPath(path), error)) << error;
    EXPECT_EQ(saved.GetValue(1, 1).number, 42);
    EXPECT_EQ(saved.GetValue(1, 2).text, "Итого");
    EXPECT_EQ(saved.GetValue(2, 1).number, 7.5);
    // The receiver &Opened registers the returned book as an object, so the following statement
    // can use it by name.
    ASSERT_EQ(Code("ExcelApp.Workbooks.Open('" + path + "', &Opened); o = Opened.Sheets.Count; "
                   "ExcelApp.Visible = true"),
              0);
    EXPECT_EQ(Variable("o"), "1");
    EXPECT_EQ(testsupport::Launches().size(), 2u);   // both books

    // A file that cannot be written: the call fails with the system's reason.
    testsupport::WriteFile(testsupport::ProcessFolder() + "blocker", "x");
    {
        // The answer has to be set up before the call, because the message box is modal and the
        // statement does not return until it is closed.
        ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_NE(box.text.find("Не удалось"), std::string::npos) << box.text;
        });
        EXPECT_EQ(Code("ExcelApp.ActiveWorkbook.SaveAs('" + folder + "blocker/a.xlsx')"), 8059);
    }

    // Released, the name is gone; Quit leaves nothing running.
    ASSERT_EQ(Code("ExcelApp.Quit(); ExcelApp = NULL"), 0);
    EXPECT_EQ(automation::GetActiveObject(quorcore::ExcelApplicationClassId), nullptr);
    EXPECT_EQ(CLaunchpadApp::FindOcx("ExcelApp"), nullptr);
    // The registration is gone, so the text fails on the name with 8057 and does not reach the
    // server.
    EXPECT_EQ(Code("ExcelApp.Quit()"), 8057);
    // Sheet and Opened are registrations of their own and outlive ExcelApp. One comma-separated
    // list releases both, and -104 is the result of a successful release.
    EXPECT_EQ(CLaunchpadApp::xFreeOcx(connection, const_cast<char*>("Sheet, Opened"), nullptr,
                                      nullptr, nullptr),
              -104);
    EXPECT_TRUE(CLaunchpadApp::OcxNames().empty());
}

TEST_F(Objects, EachFailureHasItsCode)
{
    ASSERT_EQ(Code("QuorTest.Recorder AS AutoRecorder"), 0);
    struct Case
    {
        const char* statement;
        int code;
        int boxes;   // the wrapper shows the call's failure first
    };
    // The codes tell the stages apart: 8050 to 8052 come from AS, 8057 from a name with no object,
    // 8059 from the call itself, and 8066 and 8067 from an argument and a result. Inside $EXECUTE
    // the unknown name no longer shows as 8057 but as 8009, after one message box.
    const Case cases[] = {
        {"QuorTest.Recorder AS Auto.Dotted", 8050, 0},
        {"QuorTest.Missing AS AutoMissing", 8051, 0},
        // A class without a window cannot start as a control.
        {"QuorTest.Recorder AS Control", 8052, 0},
        {"AutoRecorder = 5", 8056, 0},
        {"Nobody.Quit()", 8057, 0},
        {".Take()", 8057, 0},
        {"AutoRecorder.Nope()", 8059, 2},
        {"AutoRecorder.Take(:nothing)", 8066, 0},
        {"r = AutoRecorder.Rows()", 8067, 0},
        {"AutoRecorder.Rows(&r)", 8067, 0},
        {"= 5", 8068, 0},
        {"$EXECUTE xOCX(Nobody.Quit())", 8009, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        // A new driver for each case, so that an answer left over from one statement cannot close
        // a box of the next.
        ModalDriver driver;
        // The answers are queued before the statement runs; the unknown method needs two of them.
        for (int i = 0; i < c.boxes; ++i)
            driver.AnswerMessageBox(IDOK);
        EXPECT_EQ(Code(c.statement), c.code);
    }
    // A date comes back in the user's short date.
    CLaunchpadApp::s_strShortDate = "dd.MM.yyyy";
    ASSERT_EQ(Code("AutoRecorder.When(&d); c = AutoRecorder.Child"), 0);
    EXPECT_EQ(Variable("d"), "20.12.2023");
    // An object result is registered under the receiving name.
    EXPECT_NE(CLaunchpadApp::FindOcx("c"), nullptr);
    // The format is static and would otherwise stay set for the tests that follow.
    CLaunchpadApp::s_strShortDate.clear();

    // OCXFREE of a name not registered; the built-in and the "*" form.
    char unknown[] = "Nobody";
    // A single unknown name throws, whereas "*" below returns -104 and leaves no object
    // registered.
    EXPECT_THROW(CLaunchpadApp::xFreeOcx(connection, unknown, nullptr, nullptr, nullptr),
                 sException);
    char all[] = "*";
    EXPECT_EQ(CLaunchpadApp::xFreeOcx(connection, all, nullptr, nullptr, nullptr), -104);
    EXPECT_TRUE(CLaunchpadApp::OcxNames().empty());
}

// A statement is read once and kept with its text: run again, it reaches the object its
// name has now, after a release, a new AS and a call's result under the name.
TEST_F(Objects, AStatementRunAgainFollowsTheObjectItsNameHasNow)
{
    // One text is used throughout, so each later run meets the statement that was kept from the
    // first.
    const std::string put = "AutoRec.Take(7)";
    ASSERT_EQ(Code("QuorTest.Recorder AS AutoRec"), 0);
    // Holding the first recorder keeps its address in use, so the second cannot get the same one,
    // and a call that still went to the old object would be seen in m_taken.
    const std::shared_ptr<Recorder> first = LastRecorder();
    ASSERT_EQ(Code(put), 0);
    ASSERT_EQ(first->m_taken.size(), 1u);

    ASSERT_EQ(Code("AutoRec = NULL"), 0);
    // Between the release and the new AS the kept statement has no object to reach and must fail,
    // although it ran before.
    EXPECT_EQ(Code(put), 8057);
    ASSERT_EQ(Code("QuorTest.Recorder AS AutoRec"), 0);
    const std::shared_ptr<Recorder> second = LastRecorder();
    ASSERT_NE(second, first);
    // Emptied before the run, so that the 7 from the earlier call cannot be mistaken for a new
    // one.
    first->m_taken.clear();
    ASSERT_EQ(Code(put), 0);
    EXPECT_TRUE(first->m_taken.empty());
    EXPECT_EQ(second->m_taken.size(), 1u);

    // The receiver is the name of the object being called, so the result replaces the object in
    // the middle of its own statement.
    ASSERT_EQ(Code("AutoRec.Child(&AutoRec)"), 0);
    // Child does not go through the factory, so the new recorder is found by its name and not by
    // LastRecorder(). The plain pointer stays valid as long as the name AutoRec holds the object.
    auto* third = dynamic_cast<Recorder*>(CLaunchpadApp::FindOcx("AutoRec")->GetDispatch().get());
    ASSERT_NE(third, nullptr);
    ASSERT_NE(third, second.get());
    second->m_taken.clear();
    ASSERT_EQ(Code(put), 0);
    EXPECT_TRUE(second->m_taken.empty());
    EXPECT_EQ(third->m_taken.size(), 1u);

    // Through sub-objects in a loop's body: the second spreadsheet gets the cells; the
    // first, quit but still held here, would refuse them.
    const std::string loop = "ALIAS k = 1; WHILE k <= 2 THEN { "
                             "ExcelApp.ActiveSheet.Cells(:k, 1).Value = :k; LET k += 1 }";
    // Cells gives an object for one cell, and its Value is read in a second step. The column is
    // fixed at 1, where the loop writes.
    const auto cell = [](const automation::DispatchPtr& sheet, int row) {
        return automation::Get(*automation::Get(*sheet, "Cells", {row, 1}).ToDispatch(), "Value");
    };
    ASSERT_EQ(Script("Excel.Application AS ExcelApp; ExcelApp.Workbooks.Add()"), 0);
    ASSERT_EQ(Script(loop), -202);   // the loop ran
    // Holding the sheet keeps the first spreadsheet's objects alive past Quit, so a statement that
    // kept the old sub-objects would meet them and not the new ones.
    const automation::DispatchPtr firstSheet =
        automation::Get(*CLaunchpadApp::FindOcx("ExcelApp")->GetDispatch(), "ActiveSheet")
            .ToDispatch();
    EXPECT_EQ(cell(firstSheet, 2).ToDouble(), 2);
    ASSERT_EQ(Script("ExcelApp.Quit(); EXECUTE xOCX(ExcelApp = NULL)"), 0);
    ASSERT_EQ(Script("Excel.Application AS ExcelApp; ExcelApp.Workbooks.Add()"), 0);
    ASSERT_EQ(Script(loop), -202);   // the loop ran
    const automation::DispatchPtr secondSheet =
        automation::Get(*CLaunchpadApp::FindOcx("ExcelApp")->GetDispatch(), "ActiveSheet")
            .ToDispatch();
    // Both sheets are alive here, so different pointers really mean different sheets.
    ASSERT_NE(secondSheet, firstSheet);
    EXPECT_EQ(cell(secondSheet, 1).ToDouble(), 1);
    EXPECT_EQ(cell(secondSheet, 2).ToDouble(), 2);
    ASSERT_EQ(Code("ExcelApp.Quit()"), 0);
}

// A failed call's arguments do not go with the object's next call.
TEST_F(Objects, AFailedStatementLeavesNoArgumentsPending)
{
    ASSERT_EQ(Code("QuorTest.Recorder AS AutoRec"), 0);
    // 1 and 2 are already added when the third argument fails. If they stayed with the wrapper,
    // the next call would deliver 1, 2 and 3 where one value is expected.
    EXPECT_EQ(Code("AutoRec.Take(1, 2, :nothing)"), 8066);
    ASSERT_EQ(Code("AutoRec.Take(3)"), 0);
    ASSERT_EQ(LastRecorder()->m_taken.size(), 1u);
    EXPECT_EQ(LastRecorder()->m_taken[0], Variant::Int16(3));
}

TEST_F(Objects, ALibraryThatBringsAClassGoesAfterItsObjects)
{
    const std::string library = QUORHOST_TEST_PLUGINS "/libQhCounter.so";
    // Passes the text in a writable copy and turns a thrown error into its code, as Code does for
    // object statements.
    auto dll = [this](const std::string& text) {
        try {
            std::string copy = text;
            return CLaunchpadApp::xDoDLL(connection, copy.data(), nullptr, nullptr, nullptr);
        } catch (const sException& error) {
            return error.m_code;
        }
    };
    // A text without IMPORT asks for the library to be unloaded, which fails while it is not
    // loaded.
    EXPECT_EQ(dll(library), 8050);   // not loaded
    // One missing name is enough for 8055, even though counter_version exists, as the next line
    // shows by importing it in another case.
    EXPECT_EQ(dll(library + " IMPORT counter_version, missing_one"), 8055);
    EXPECT_EQ(dll(library + " IMPORT Counter_Version"), 0);
    EXPECT_EQ(dll(library + " IMPORT 5"), 8055);   // ordinals find nothing here
    EXPECT_EQ(dll(QUORHOST_TEST_PLUGINS "/absent.so IMPORT x"), 8054);
    // Several imports from one library make one entry, and the file that could not be opened left
    // none.
    EXPECT_EQ(app.LoadedLibraries().GetSize(), 1);
    // Called without the lambda because the message is checked too, and the lambda keeps just the
    // code. A return without an exception is reported by ADD_FAILURE.
    try {
        std::string text = "QuorAssembly.dll IMPORT Bridge";
        CLaunchpadApp::xDoDLL(connection, text.data(), nullptr, nullptr, nullptr);
        ADD_FAILURE() << "the assembly bridge loaded";
    } catch (const sException& error) {
        EXPECT_EQ(error.m_code, 8100);
        EXPECT_NE(error.m_strError.find("недоступен"), std::string::npos) << error.m_strError;
    }

    ASSERT_EQ(Code("QuorTest.Counter AS AutoCounter; AutoCounter.Add(2); "
                   "AutoCounter.Add(&c)"),
              0);
    // Add(2) and then Add with nothing but a receiver give 3, so the object keeps its count from
    // one statement to the next.
    EXPECT_EQ(Variable("c"), "3");
    // Unloading takes the object of its class, and the class, along.
    EXPECT_EQ(dll(library), 0);
    EXPECT_EQ(app.LoadedLibraries().GetSize(), 0);
    EXPECT_EQ(CLaunchpadApp::FindOcx("AutoCounter"), nullptr);
    EXPECT_FALSE(automation::FindClass("QuorTest.Counter").has_value());
    EXPECT_EQ(Code("AutoCounter.Add()"), 8057);
}

TEST_F(Objects, AControlIsPlacedInItsWindowAndReleased)
{
    QWidget window;
    window.resize(320, 160);
    const QRect placed(20, 30, 240, 60);
    // Receives a pointer to the registered wrapper. The registry keeps the object, so the pointer
    // must not be used after xFreeOcx.
    CqrnDispatch* object = nullptr;
    std::string names = "First";
    // A newly placed control gives -1, and the same statement for an existing one gives 0 below.
    // The new name is appended to names after a comma.
    EXPECT_EQ(CLaunchpadApp::xDoOcx(connection, "QuorTest.Label AS Label1", object,
                                    CqrnOcx::WS_VISIBLE | CqrnOcx::WS_BORDER, &placed, &window,
                                    &names),
              -1);
    auto* control = dynamic_cast<CqrnOcx*>(object);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(names, "First,Label1");
    // A QPointer becomes null when its widget is deleted, which lets the last line check that the
    // release destroyed the control's window.
    QPointer<QWidget> site = control->GetWindow();
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->parentWidget(), &window);
    EXPECT_EQ(site->geometry(), placed);
    EXPECT_EQ(control->IsRunning(), 1);
    // WS_VISIBLE alone does not put the control on the screen: in Qt a child becomes visible once
    // its parent is shown.
    window.show();
    EXPECT_TRUE(site->isVisible());
    // Saving a picture does not create missing folders, so the folder is made first.
    std::filesystem::create_directories(QUOR_TEST_PICTURES);
    EXPECT_TRUE(window.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/ocx-control.png")));

    // Addressed again with a window: placed there, the same object.
    const QRect moved(10, 10, 100, 40);
    CqrnDispatch* again = nullptr;
    EXPECT_EQ(CLaunchpadApp::xDoOcx(connection, "QuorTest.Label AS Label1", again,
                                    CqrnOcx::WS_VISIBLE, &moved, &window, nullptr),
              0);
    EXPECT_EQ(again, object);
    EXPECT_EQ(site->geometry(), moved);

    char name[] = "Label1";
    EXPECT_EQ(CLaunchpadApp::xFreeOcx(connection, name, nullptr, nullptr, nullptr), -104);
    EXPECT_EQ(site, nullptr);
}

TEST_F(Objects, TheOfficeWrappersStartDriveAndQuit)
{
    // A wrapper that was not started accepts both calls: Close reports 1 and SetVisible 0, with no
    // exception.
    CqrnExcel never;
    EXPECT_EQ(never.Close(), 1);          // nothing to quit
    EXPECT_EQ(never.SetVisible(true), 0);   // not running

    CqrnExcel excel;
    ASSERT_TRUE(excel.Create("Excel.Application"));
    ASSERT_EQ(excel.StartApp(), 1);
    // PropertyGet has two forms here: one attaches the result to another wrapper, on which methods
    // can then be called, the other puts it into a Variant.
    CqrnDispatch books;
    excel.PropertyGet("Workbooks", books);
    Variant book;
    books.Method("Add", &book);
    Variant sheet;
    excel.PropertyGet("ActiveSheet", &sheet);
    EXPECT_EQ(excel.SetRangeValue(sheet.ToDispatch(), "B2", 3.5), 1);
    // The cell is read through the automation interface, past the wrapper, so an error in
    // SetRangeValue cannot hide behind a matching error in a read.
    EXPECT_EQ(automation::Get(*automation::Get(*sheet.ToDispatch(), "Range", {"B2"}).ToDispatch(),
                              "Value"),
              Variant(3.5));
    EXPECT_EQ(excel.SetVisible(true), 1);
    EXPECT_EQ(testsupport::Launches().size(), 1u);
    EXPECT_EQ(excel.Close(), 1);
    // Close quits the application and also lets go of the object, although book and sheet still
    // hold references to parts of it.
    EXPECT_EQ(excel.GetDispatch(), nullptr);
    EXPECT_EQ(automation::GetActiveObject(quorcore::ExcelApplicationClassId), nullptr);

    CqrnWord word;
    ASSERT_TRUE(word.Create("Word.Application"));
    ASSERT_EQ(word.StartApp(), 1);
    CqrnDispatch documents;
    word.PropertyGet("Documents", documents);
    documents.Method("Add");
    // Arguments are collected in the wrapper first, and the following Insert sends them; a
    // document has to be open by then.
    word.AddArgumentCString("вставлено");
    EXPECT_NE(word.Insert(), 0);
    word.Close();
    EXPECT_EQ(automation::GetActiveObject(quorcore::WordApplicationClassId), nullptr);

    // A control whose window went with its parent has nothing to close.
    auto window = std::make_unique<QWidget>();
    CqrnOcx control;
    ASSERT_TRUE(control.Create("QuorTest.Label"));
    // The window parameters have to be set before StartApp, which creates the control's window
    // inside the given parent.
    control.SetWindowParams(CqrnOcx::WS_VISIBLE, nullptr, window.get());
    ASSERT_EQ(control.StartApp(), 1);
    // Deleting the parent deletes the control's window with it, so the wrapper must notice the
    // loss by itself: IsRunning and Close then both give 0.
    window.reset();
    EXPECT_EQ(control.IsRunning(), 0);
    EXPECT_EQ(control.Close(), 0);
}

TEST_F(Objects, PropertiesAreKeptAsBytesAndShownOnPages)
{
    // Saved from one control into the caller's bytes, loaded into a new one.
    std::string bytes = "left over";
    {
        // The first control lives in an inner scope, so the bytes compared after it are shown to
        // belong to the caller and to outlast the control.
        CqrnActiveXProperty first(PersistedId);
        EXPECT_FALSE(first.saveProperty());   // no control yet
        ASSERT_TRUE(first.createInstance());
        // Creating a storage empties the caller's string and gives the control its starting state,
        // hence the caption set by InitNew two lines below.
        ASSERT_TRUE(first.createStorage(&bytes));
        EXPECT_TRUE(bytes.empty());
        EXPECT_EQ(automation::Get(*first.GetDispatch(), "Caption").ToText(), "новый");
        automation::Put(*first.GetDispatch(), "Caption", "Сохранённый");
        ASSERT_TRUE(first.saveProperty());
    }
    EXPECT_EQ(bytes, "caption=Сохранённый");
    // This constructor takes the class id as text, where the first control was given the id
    // itself.
    CqrnActiveXProperty second(automation::GuidText(PersistedId).c_str());
    ASSERT_TRUE(second.createInstance());
    // Opening keeps the caller's bytes, where creating empties them. The caption changes with
    // loadProperty, not with the opening.
    ASSERT_TRUE(second.openStorage(&bytes));
    ASSERT_TRUE(second.loadProperty());
    EXPECT_EQ(automation::Get(*second.GetDispatch(), "Caption").ToText(), "Сохранённый");
    // Bytes the control does not read: the load says so and changes nothing.
    std::string damaged = "garbage";
    ASSERT_TRUE(second.openStorage(&damaged));
    EXPECT_FALSE(second.loadProperty());
    EXPECT_EQ(automation::Get(*second.GetDispatch(), "Caption").ToText(), "Сохранённый");
    // Without the caller's bytes the object's own serve; no file is involved.
    ASSERT_TRUE(second.createStorage(nullptr));
    ASSERT_TRUE(second.saveProperty());
    // The caption is "новый" again because createStorage started the control anew; the text loaded
    // before is gone.
    EXPECT_EQ(*second.GetStorage(), "caption=новый");

    // A control without persistence or pages.
    auto plain = std::make_shared<Recorder>();
    // The constructor gets a plain pointer, while the shared pointer plain keeps the recorder
    // alive to the end of the test.
    CqrnActiveXProperty recorder(plain.get());
    EXPECT_FALSE(recorder.createStorage(nullptr));
    EXPECT_FALSE(recorder.saveProperty());
    {
        ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Объект не имеет свойств.");
        });
        EXPECT_FALSE(recorder.showProperty(nullptr));
    }
    // The pages of a control in their dialog.
    {
        QWidget owner;
        owner.resize(400, 300);
        ModalDriver driver;
        // The handler has to be in place before showProperty, which runs the dialog and returns
        // after it closes. Accepting the dialog ends it.
        driver.HandleDialog<QDialog>([](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral(u"Свойства обьекта"));
            std::filesystem::create_directories(QUOR_TEST_PICTURES);
            EXPECT_TRUE(
                dialog.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/ocx-properties.png")));
            dialog.accept();
        });
        EXPECT_TRUE(second.showProperty(&owner));
    }
}

TEST_F(Objects, TheControlsAUserMayPick)
{
    // All: every programmable control of the table, the item's data its class id's index.
    QListWidget list;
    std::vector<std::string> classIds;
    ASSERT_TRUE(CqrnActiveXProperty::loadListActiveX(list, classIds, true));
    ASSERT_EQ(static_cast<std::size_t>(list.count()), classIds.size());
    std::vector<std::string> names;
    for (int i = 0; i < list.count(); ++i) {
        names.push_back(ui::FromQString(list.item(i)->text()));
        // The item's data is the link from the chosen row to its entry in classIds, so the two
        // must be filled in the same order.
        EXPECT_EQ(list.item(i)->data(Qt::UserRole).toInt(), i);
    }
    EXPECT_NE(std::find(names.begin(), names.end(), "Надпись"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Хранимый"), names.end());

    // Only those whose library file is stored: nothing stored, then the one.
    QListWidget stored;
    std::vector<std::string> storedIds;
    ASSERT_TRUE(CqrnActiveXProperty::loadListActiveX(stored, storedIds, false));
    EXPECT_EQ(stored.count(), 0);
    // One request shows that controls without a library path are passed over, and that Recorder,
    // which is no control, is not considered.
    EXPECT_EQ(app.asked, std::vector<std::string>{"QTPERSIST.OCX"});
    app.stored = {"QTPERSIST.OCX"};
    ASSERT_TRUE(CqrnActiveXProperty::loadListActiveX(stored, storedIds, false));
    ASSERT_EQ(stored.count(), 1);
    // The id comes back as text, the form that the second constructor of CqrnActiveXProperty
    // takes.
    EXPECT_EQ(storedIds, std::vector<std::string>{automation::GuidText(PersistedId)});
}

}
