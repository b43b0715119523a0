// The column lists of the drop-down list page, from a designer that describes statements on
// the fixture's database: tables named alone, statements cut before WHERE and ";", a
// keyword inside a longer word, and a killed connection.
#include "DesignerFixture_p.h"
#include "RepositoryFixture.h"

#include <quorwidgets/CRookFormEditorModel.h>
#include <quorwidgets/DesignControls.h>
#include <quorwidgets/FieldPropertyPages.h>
#include <quorwidgets/IDesignerWindow.h>

#include <quillset/CFormItemWnd.h>
#include <stockroom/RIDlgFieldForm.h>

#include <odbc/CDBException.h>
#include <odbc/Statement.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <ui/DialogTemplate.h>
#include <ui/MainWindow.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

// Describes each statement on the test's connection, as the designer does on its own.
class DescribingDesigner : public QWidget, public quorwidgets::IDesignerWindow
{
public:
    // Keeps a reference only, so the database has to outlive the designer.
    explicit DescribingDesigner(CDatabase& database) : m_database(database) {}

    int ChooseObjects(QWidget*, TObjectBrowser&) override { return 2; }
    bool ObjectExists(const TObject&) override { return true; }
    int AskRuntime(int, const std::string&, std::string&, std::vector<std::string>*) override
    {
        return 0;
    }
    int DescribeDatabaseObject(const std::string& text, std::vector<std::string>* columns,
                               std::string*, bool) override
    {
        // Noted before anything can fail, so the tests can count and compare the requests even
        // when the description fails.
        described.push_back(text);
        if (!columns)
            return 0;
        try {
            odbc::Statement statement(m_database);
            // The statement is prepared and its result columns are read, with no execute call.
            // ODBC numbers columns from 1, so the loop runs up to and including count.
            statement.Prepare(text, odbc::TextDialect::Native);
            const SQLSMALLINT count = statement.ResultColumns();
            for (SQLSMALLINT column = 1; column <= count; ++column)
                columns->push_back(statement.ColumnName(static_cast<SQLUSMALLINT>(column)));
            return 1;
        } catch (const CDBException&) {
            // A database error becomes the plain answer 0, which the page turns into its warning.
            return 0;
        }
    }
    void EditObject(const TObject&) override {}

    std::vector<std::string> described;

private:
    CDatabase& m_database;
};

// Takes the entries as shown, number included, so a comparison covers both the numbering and the
// names.
std::vector<std::string> Entries(const QComboBox& box)
{
    std::vector<std::string> entries;
    for (int index = 0; index < box.count(); ++index)
        entries.push_back(ui::FromQString(box.itemText(index)));
    return entries;
}

class LookUpColumns : public samples::Repository
{
protected:
    void SetUp() override
    {
        // The expected warning texts are Russian, so the language has to be set before a page is
        // opened.
        ui::SetUiLanguage(ui::Language::Russian);
        samples::Repository::SetUp();
        Run("CREATE TABLE dbo.t_goods (id integer, name varchar(40), price numeric(10, 2))");
        // The page reaches the designer through the main window. The designer is a member of the
        // fixture, so TearDown takes the pointer back before the members are destroyed.
        ui::SetMainWindow(&designer);
        dialog = designertest::EveryKindDialog();
        canvas.Model().SetResFormDlg(dialog.get(), 1);
        // The cast relies on KindOfRecord giving KindLookUp to input records. The pointer is
        // borrowed from the dialog, which keeps the record for the whole test.
        for (const auto& field : dialog->m_fields)
            if (KindOfRecord(*field) == KindLookUp)
                lookUp = static_cast<RIDInputLineForm*>(field.get());
        ASSERT_NE(lookUp, nullptr);
        // Substitution from the third column, image from the first.
        lookUp->m_data = 3;
        lookUp->m_drawOrMemoOptions = 1;
    }
    void TearDown() override { ui::SetMainWindow(nullptr); }

    // Stores the query in the record, finds the record's control and lets it add its pages to a
    // new sheet, whose first page is returned. The former sheet is destroyed on the way, so a page
    // from an earlier call must not be used. Null means that no control or no such page was found.
    CLookUpOptPropPage* Open(const char* query)
    {
        lookUp->m_properties[2] = query;
        CFieldItemWnd* item = nullptr;
        // The label has the same record as the control, so it is ruled out by its class.
        for (CFieldItemWnd* candidate : canvas.FieldItems())
            if (candidate->GetRecord() == lookUp && !dynamic_cast<CLabelCtrl*>(candidate))
                item = candidate;
        if (!item)
            return nullptr;
        sheet = std::make_unique<CPropertySheet>("Настройки элемента", &canvas.Window());
        CPropertySheetInfo info{sheet.get(), &canvas.Model()};
        item->OnFormProperties(info);
        return dynamic_cast<CLookUpOptPropPage*>(sheet->GetPage(0));
    }
    QComboBox& Combo(CFieldPropPage& page, int id)
    {
        return *qobject_cast<QComboBox*>(ui::DialogItem(page, id));
    }

    DescribingDesigner designer{db};
    designertest::Canvas canvas;
    std::unique_ptr<BRDialogForm> dialog;
    // Declared after the canvas and the dialog, so it is destroyed before both; its pages work on
    // the dialog's record and its parent is the canvas window.
    std::unique_ptr<CPropertySheet> sheet;
    RIDInputLineForm* lookUp = nullptr;
};

TEST_F(LookUpColumns, QueriesGiveTheirColumns)
{
    struct Case
    {
        const char* query;
        const char* described;
        std::vector<std::string> columns;
    };
    // The spaces are part of the expectation. A cut before WHERE leaves the blank in front of it,
    // and a cut at ";" leaves none. A leading FROM is replaced by "SELECT * FROM " while its own
    // blank stays, hence the two blanks in the last row.
    const Case cases[] = {
        {"dbo.t_goods WHERE id > 0", "SELECT * FROM dbo.t_goods ",
         {"01 id", "02 name", "03 price"}},
        {"SELECT name, price FROM dbo.t_goods WHERE id = 1", "SELECT name, price FROM dbo.t_goods ",
         {"01 name", "02 price"}},
        {"select price, id, name from dbo.t_goods; delete from dbo.t_goods",
         "select price, id, name from dbo.t_goods", {"01 price", "02 id", "03 name"}},
        {"FROM dbo.t_goods;", "SELECT * FROM  dbo.t_goods", {"01 id", "02 name", "03 price"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        designer.described.clear();
        CLookUpOptPropPage* page = Open(c.query);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(designer.described, std::vector<std::string>{c.described});
        QComboBox& substitution = Combo(*page, 1035);
        QComboBox& image = Combo(*page, 1036);
        EXPECT_EQ(Entries(substitution), c.columns);
        EXPECT_EQ(Entries(image), c.columns);
        EXPECT_TRUE(substitution.isEnabled());
        // The stored number counts from 1 and the combo from 0, so column 3 is entry 2. The second
        // row has two columns, so there is no such entry and nothing is chosen.
        EXPECT_EQ(substitution.currentIndex(), c.columns.size() >= 3 ? 2 : -1);
        EXPECT_EQ(image.currentIndex(), 0);
        // A choice of columns lands as the words, from 1.
        image.setCurrentIndex(1);
        ASSERT_TRUE(page->OnApply());
        EXPECT_EQ(lookUp->m_drawOrMemoOptions, 2);
        lookUp->m_drawOrMemoOptions = 1;
        lookUp->m_data = 3;
    }
}

// Columns that cannot be had: the warning, and the stored columns as single disabled
// entries, which an apply leaves as they are.
TEST_F(LookUpColumns, ColumnsThatCannotBeHadAreWarnedAbout)
{
    struct Case
    {
        const char* query;
        bool asked;
    };
    // A table whose name begins with the keyword is read as a statement, which fails.
    const Case cases[] = {
        {"SELECTED_GOODS WHERE id > 0", true},
        {"dbo.no_such_table", true},
        {"@list", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        designer.described.clear();
        // The answer has to be ready before Open, since the box appears while the page is being
        // filled. "@list" is not described at all, so no answer is prepared for it.
        testsupport::ModalDriver driver;
        if (c.asked)
            driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
                EXPECT_EQ(box.text, "Не удалось получить список полей.\nПроверьте SQL выражение!");
                EXPECT_EQ(box.caption, "Предупреждение");
            });
        CLookUpOptPropPage* page = Open(c.query);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(designer.described.size(), c.asked ? 1u : 0u);
        QComboBox& substitution = Combo(*page, 1035);
        QComboBox& image = Combo(*page, 1036);
        // The name is unknown, so the entry is the stored number with two digits, a blank and
        // nothing after it.
        EXPECT_EQ(Entries(substitution), std::vector<std::string>{"03 "});
        EXPECT_EQ(Entries(image), std::vector<std::string>{"01 "});
        EXPECT_FALSE(substitution.isEnabled());
        EXPECT_FALSE(image.isEnabled());
        ASSERT_TRUE(page->OnApply());
        EXPECT_EQ(lookUp->m_data, 3);
        EXPECT_EQ(lookUp->m_drawOrMemoOptions, 1);
    }
}

TEST_F(LookUpColumns, AKilledConnectionGivesTheWarning)
{
    CLookUpOptPropPage* page = Open("dbo.t_goods");
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(Combo(*page, 1035).count(), 3);

    // The process id has to be asked while the session still lives; the kill then comes from
    // outside it. The page was filled before that, so the refill also has to replace the three
    // good entries.
    const std::string pid = Value("SELECT pg_backend_pid()");
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                 "SELECT pg_terminate_backend(" + pid + ")");
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.text, "Не удалось получить список полей.\nПроверьте SQL выражение!");
    });
    page->FillColumnLists();
    EXPECT_EQ(Entries(Combo(*page, 1035)), std::vector<std::string>{"03 "});
    EXPECT_EQ(Entries(Combo(*page, 1036)), std::vector<std::string>{"01 "});
    EXPECT_FALSE(Combo(*page, 1035).isEnabled());
    EXPECT_FALSE(Combo(*page, 1036).isEnabled());
    // The refill failed, yet an apply must keep the stored columns and the query text, so a lost
    // connection costs the user no settings.
    const std::string before = lookUp->m_properties[2];
    ASSERT_TRUE(page->OnApply());
    EXPECT_EQ(lookUp->m_data, 3);
    EXPECT_EQ(lookUp->m_properties[2], before);
}

}
