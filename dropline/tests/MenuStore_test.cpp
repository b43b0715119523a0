// The canvas inside a program that exports QueryGlobalAPP, on the fixture's repository:
// menus stored with the resource manager come back record for record and byte for byte
// through the canvas, the view-as-popup list lives in the designer's settings, and the
// pictures are read by name and developer id, with nothing sent for a developer id that
// is no GUID and one message for a lost link.
#include "RepositoryFixture.h"
#include "TestDesigner.h"

#include <dropline/CMenuFormDesignerView.h>
#include <dropline/LibraryFrame.h>
#include <dropline/MenuCanvas.h>
#include <dropline/MenuPicture.h>

#include <quordata/FatalDBError.h>
#include <quordata/ProgramEnd.h>
#include <stockroom/CResourceManager.h>
#include <stockroom/IQueryGlobalAPP.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <ui/CommandRouter.h>
#include <ui/Resources.h>

#include <QFile>

#include <gtest/gtest.h>

#include <map>

namespace {

using droplinetest::Item;
using Items = std::vector<RIMenuItemForm>;

constexpr const char* Developer = "6f9619ff-8b86-d011-b42d-00c04fc964ff";

// The program as the canvas sees it: the test's database, settings kept in a map, and null for the
// rest. The database is not owned; SetUp points it at the fixture's connection. The one object
// lives through the whole run, so settings written in one test are still there in the next.
class Designer : public IQueryGlobalAPP
{
public:
    CErrorHandler* GetErrorHandler() override { return nullptr; }
    CResourceManager* GetResourceManager() override { return nullptr; }
    CGlobalOptions* GetGlobalOptions() override { return nullptr; }
    CSearchHistory* GetSearchHistory() override { return nullptr; }
    CDatabaseEx* GetDatabase() override { return database; }
    CConfigProfile* GetConfigProfile() override { return nullptr; }
    std::string GetProfileString(const char* section, const char* entry, const char* value) override
    {
        // Settings are keyed "section/entry", the form the tests use to seed and check them. An
        // entry not set gives the caller's default.
        const auto found = profile.find(std::string(section) + "/" + entry);
        return found != profile.end() ? found->second : value;
    }
    bool WriteProfileString(const char* section, const char* entry, const char* value) override
    {
        profile[std::string(section) + "/" + entry] = value;
        return true;
    }

    CDatabaseEx* database = nullptr;
    std::map<std::string, std::string> profile;
};

Designer g_designer;

}

// Defined outside the unnamed namespace, which would give the name internal linkage and hide it
// from code elsewhere that looks it up.
extern "C" IQueryGlobalAPP* QueryGlobalAPP()
{
    return &g_designer;
}

namespace {

std::string CorpusHex(const char* name)
{
    QFile file(QStringLiteral(QUOR_PICTURE_CORPUS "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll().toHex().toStdString();
}

class MenuStore : public samples::Repository
{
protected:
    void SetUp() override
    {
        ui::SetUiLanguage(ui::Language::Russian);
        // The base SetUp runs before db is handed to the designer and the manager, which both work
        // on it from then on.
        samples::Repository::SetUp();
        g_designer.database = &db;
        ASSERT_EQ(manager.Init(&db, 0, 0, 0, 0), 1);
        manager.SetExtSegmentStatus(0);
        manager.SetUserPermitionsStatus(0);
    }

    // A failed ASSERT leaves just this helper, not the test that called it, so the test runs on
    // and meets the unsaved menu later.
    void Save(const char* name, const Items& items)
    {
        BRMenuForm menu = samples::NewRecord<BRMenuForm>(BRTypeMenu, name);
        menu.m_developerId = Developer;
        menu.m_items = items;
        ASSERT_EQ(manager.SaveResource(menu), RM_OK);
    }
    // [ObjectData] of the menu, read from a second connection.
    static std::string StoredHex(const char* name)
    {
        // A second connection sees committed data, so a save left in an open transaction wouldn't
        // show. Hex text lets the bytes be compared as strings.
        return testsupport::QueryOnServer(
            testsupport::TestDatabaseName(),
            "SELECT encode(objectdata, 'hex') FROM dbo.xobjects WHERE id_objecttype = 5 AND "
            "objectname = '"
                + std::string(name) + "'");
    }
    // Loads the menu into a document, onto a canvas and back, and saves it again.
    void RoundTrip(const char* name, const std::function<void(CMenuFormDesignerView&)>& edit = {})
    {
        // Declared before the view, which is given its address and so has to be destroyed first.
        droplinetest::MenuDocument document;
        ASSERT_EQ(manager.LoadResource(BRTypeMenu, name, document.m_form), RM_OK);
        CMenuFormDesignerView view(&document);
        // SegmentLoad brings the document's form onto the canvas and SegmentStore writes the
        // canvas back to it. Without the second the save would store the form as loaded and lose
        // the edit.
        EXPECT_EQ(view.OnEditorNotify(ui::SegmentLoad, 0), 0);
        if (edit)
            edit(view);
        EXPECT_EQ(view.OnEditorNotify(ui::SegmentStore, 0), 0);
        ASSERT_EQ(manager.SaveResource(document.m_form), RM_OK);
    }

    CResourceManager manager;
    testsupport::ModalDriver driver;
};

TEST_F(MenuStore, StoredMenusComeBackThroughTheCanvasByteForByte)
{
    struct Case
    {
        const char* name;
        Items items;
    };
    const Case cases[] = {
        {"Пустое", {}},
        {"ТриУровня",
         {Item(9, 0, "Документы"), Item(9, 1, "Счета"), Item(5, 2, "Новый", 0x0300 | 'N'),
          Item(3, 2, "Сводный"), Item(4, 1, "Склад"), Item(9, 0, "Сервис"),
          Item(0, 1, "Калькулятор", 0x3F74)}},
        {"Разделители",
         {Item(1, 0, "Клиенты"), Item(8, 0, ""), Item(9, 0, "Окна"), Item(8, 1, ""),
          Item(2, 1, "Заказы"), Item(8, 1, "")}},
        {"Включения", {Item(7, 0, "Склад"), Item(9, 0, "Отчёты"), Item(7, 1, "Касса")}},
        {"ПустаяГруппа", {Item(9, 0, "Пусто"), Item(1, 0, "Клиенты"), Item(9, 0, "Конец")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Save(c.name, c.items);
        const std::string stored = StoredHex(c.name);
        // A missing value would compare equal to itself after the trip, so it is ruled out first.
        ASSERT_NE(stored, "(null)");
        RoundTrip(c.name);
        BRMenuForm back;
        ASSERT_EQ(manager.LoadResource(BRTypeMenu, c.name, back), RM_OK);
        EXPECT_EQ(back.m_items, c.items);
        // Equal records alone would let a different encoding of the same list pass; equal bytes
        // don't.
        EXPECT_EQ(StoredHex(c.name), stored);
    }
}

TEST_F(MenuStore, AMenuEditedOnTheCanvasReadsBackAsItWasSaved)
{
    Save("Главное",
         {Item(9, 0, "Документы"), Item(5, 1, "Счета"), Item(2, 1, "Клиенты"),
          Item(1, 0, "Справка")});
    RoundTrip("Главное", [](CMenuFormDesignerView& view) {
        dropline::MenuCanvas& canvas = view.Canvas();
        // The bar holds its entries by pointer, so this reference stays good when the paste and
        // the move shift Документы from index 0 to 1. Its first child is the box, and the box
        // holds Счета and Клиенты.
        CMenuFormLevel& documents = *canvas.Root().m_children[0];
        canvas.ChangeFocus(documents.m_children[0]->m_children[1].get());
        canvas.CopyItem();
        canvas.ChangeFocus(canvas.Root().m_children[1].get());
        // The paste goes before Справка, giving Документы, Клиенты, Справка, and focuses the copy;
        // Left then swaps it to the front.
        canvas.PasteItem();
        canvas.MoveItem(dropline::MenuCanvas::Key::Left);
        canvas.ChangeFocus(documents.m_children[0]->m_children[0].get());
        canvas.DeleteItem();
    });
    const std::string edited = StoredHex("Главное");
    BRMenuForm back;
    ASSERT_EQ(manager.LoadResource(BRTypeMenu, "Главное", back), RM_OK);
    std::vector<std::string> captions;
    for (const RIMenuItemForm& item : back.m_items)
        captions.push_back(std::to_string(item.m_level) + ":" + item.m_caption);
    EXPECT_EQ(captions,
              (std::vector<std::string>{"0:Клиенты", "0:Документы", "1:Клиенты", "0:Справка"}));
    // The copy went from level 1 to level 0 and still has the identifier it was given in the
    // submenu.
    EXPECT_EQ(back.m_items[0].m_identifier, "id_1_Клиенты") << "the record travels whole";
    RoundTrip("Главное");
    EXPECT_EQ(StoredHex("Главное"), edited);
}

TEST_F(MenuStore, TheViewAsPopupListKeepsTheMenusShownAsPopups)
{
    Save("Главное", {Item(1, 0, "Клиенты")});
    // The list is one string with a comma after each name. Another menu's name is there from the
    // start to show that adding and removing Главное leaves it alone.
    g_designer.profile["MenuEditor/ViewAsPopup_"] = "Склад,";
    droplinetest::MenuDocument document;
    ASSERT_EQ(manager.LoadResource(BRTypeMenu, "Главное", document.m_form), RM_OK);
    {
        // The view is gone before the setting is read, so the checks hold whether it is written on
        // the command or when the view closes.
        CMenuFormDesignerView view(&document);
        view.OnEditorNotify(ui::SegmentLoad, 0);
        EXPECT_FALSE(view.Canvas().IsViewAsPopup());
        view.Router().Route(CMenuFormDesignerView::ViewAsPopupCommand);
    }
    EXPECT_EQ(g_designer.profile["MenuEditor/ViewAsPopup_"], "Склад,Главное,");
    {
        CMenuFormDesignerView view(&document);
        view.OnEditorNotify(ui::SegmentLoad, 0);
        EXPECT_TRUE(view.Canvas().IsViewAsPopup());
        EXPECT_EQ(view.Canvas().Root().m_children[0]->m_orientation, CMenuFormLevel::Popup);
    }
    EXPECT_EQ(g_designer.profile["MenuEditor/ViewAsPopup_"], "Склад,Главное,") << "unchanged";
    {
        CMenuFormDesignerView view(&document);
        view.OnEditorNotify(ui::SegmentLoad, 0);
        // Set on the canvas directly, without the command: the name still has to leave the list.
        view.Canvas().SetViewAsPopup(false);
    }
    EXPECT_EQ(g_designer.profile["MenuEditor/ViewAsPopup_"], "Склад,");
}

TEST_F(MenuStore, PicturesAreReadByNameAndDeveloper)
{
    // The bytes go in as PostgreSQL's hex form of bytea, a prefix and then the digits. Four rows
    // cover a bitmap, an icon, NULL data and damaged data; the fifth name, absent, gets no row.
    Run("INSERT INTO dbo.ximage (devid, name, type, data) VALUES ('" + std::string(Developer)
        + "', 'red', 'BMP', '\\x" + CorpusHex("red-4x4.bmp") + "'), ('" + Developer
        + "', 'blue', 'ICO', '\\x" + CorpusHex("blue-8x8.ico") + "'), ('" + Developer
        + "', 'nothing', 'BMP', NULL), ('" + Developer + "', 'broken', 'BMP', '\\x"
        + CorpusHex("bits-offset-beyond.bmp") + "')");
    Save("Главное",
         {Item(2, 0, "Клиенты", 0, "red"), Item(9, 0, "Окна", 0, "blue"),
          Item(2, 1, "Заказы", 0, "nothing"), Item(2, 1, "Склад", 0, "broken"),
          Item(2, 1, "Касса", 0, "absent")});
    droplinetest::MenuDocument document;
    ASSERT_EQ(manager.LoadResource(BRTypeMenu, "Главное", document.m_form), RM_OK);
    CMenuFormDesignerView view(&document);
    view.OnEditorNotify(ui::SegmentLoad, 0);
    const auto& bar = view.Canvas().Root().m_children;
    ASSERT_FALSE(bar[0]->m_picture.isNull());
    EXPECT_EQ(bar[0]->m_picture.pixel(8, 8) & 0xFFFFFF, 0xFF0000u);
    ASSERT_FALSE(bar[1]->m_picture.isNull());
    EXPECT_EQ(bar[1]->m_picture.pixel(8, 8) & 0xFFFFFF, 0x0000FFu);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(
            bar[1]->m_children[0]->m_children[static_cast<std::size_t>(i)]->m_picture.isNull());
    }
    EXPECT_TRUE(driver.MessageBoxes().empty()) << "missing pictures are silent";
    EXPECT_TRUE(
        dropline::LoadMenuPicture(&db, "red", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}").isNull()
        == false)
        << "a braced GUID in capitals is the same developer";
}

TEST_F(MenuStore, ADeveloperIdThatIsNoGuidSendsNothing)
{
    Run("CREATE TABLE dbo.menu_marks (mark integer)");
    // For an idle connection pg_stat_activity keeps the last statement. Read from a second
    // connection, it shows whether db has sent anything since the first INSERT.
    const std::string pid = Value("SELECT pg_backend_pid()");
    // One id is a digit short and one lacks its closing brace. The valid id at the end is the
    // control: its query may reach the server, but this test stores no picture, so it gives null
    // as well.
    for (const char* developer : {"", "   ", "not a guid", "6f9619ff-8b86-d011-b42d-00c04fc964f",
                                  "{6f9619ff-8b86-d011-b42d-00c04fc964ff", Developer}) {
        SCOPED_TRACE(developer);
        ASSERT_TRUE(db.BeginTrans());
        db.ExecuteSQL("INSERT INTO dbo.menu_marks (mark) VALUES (1)", odbc::TextDialect::Native);
        const std::string before
            = testsupport::QueryOnServer(testsupport::TestDatabaseName(),
                                         "SELECT query FROM pg_stat_activity WHERE pid = " + pid);
        EXPECT_TRUE(dropline::LoadMenuPicture(&db, "red", developer).isNull());
        const std::string after
            = testsupport::QueryOnServer(testsupport::TestDatabaseName(),
                                         "SELECT query FROM pg_stat_activity WHERE pid = " + pid);
        if (developer != std::string(Developer)) {
            EXPECT_EQ(after, before) << "no statement reached the server";
        }
        // PostgreSQL refuses further statements in a transaction after an error, so this insert
        // shows that the load caused none. Six ids with two inserts give the 12 rows counted
        // below.
        db.ExecuteSQL("INSERT INTO dbo.menu_marks (mark) VALUES (2)", odbc::TextDialect::Native);
        ASSERT_TRUE(db.CommitTrans());
    }
    EXPECT_EQ(Value("SELECT count(*) FROM dbo.menu_marks"), "12") << "every transaction held";
}

TEST_F(MenuStore, ALostLinkGivesNoPictureAndOneMessage)
{
    Run("INSERT INTO dbo.ximage (devid, name, type, data) VALUES ('" + std::string(Developer)
        + "', 'red', 'BMP', '\\x" + CorpusHex("red-4x4.bmp") + "')");
    int ends = 0;
    // The callback counts in a local variable, so the previous function has to be put back before
    // the test returns.
    const quordata::EndProgramFunction previous
        = quordata::SetEndProgramFunction([&ends] { ++ends; });
    const std::string pid = Value("SELECT pg_backend_pid()");
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                 "SELECT pg_terminate_backend(" + pid + ")");
    // The answer is prepared before the call, because a modal message box holds the call up until
    // it is closed.
    driver.AnswerMessageBox(IDOK);
    EXPECT_TRUE(dropline::LoadMenuPicture(&db, "red", Developer).isNull());
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(ends, 1);
    quordata::SetEndProgramFunction(previous);
}

}
