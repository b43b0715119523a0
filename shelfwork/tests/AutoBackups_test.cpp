// The automatic backup lists on the fixture: rows, images and texts, the view requests, the
// delete that keeps protected copies, protection of a mixed selection, and restores that
// write the whole selection or nothing (a design lock held elsewhere, a killed session).
#include "FakeDesigner.h"

#include <shelfwork/CListAutoBkp.h>
#include <shelfwork/CListGroups.h>

#include <odbc/CDBException.h>
#include <quordata/FatalDBError.h>
#include <quordata/ProgramEnd.h>
#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <ui/CommandRouter.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <QAction>
#include <QDir>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

namespace {

// The namespace-scope constant exists for its initialiser, which registers the reset before any
// test runs. Both killed-session tests expect one call of the end function per lost connection, so
// a report left over from an earlier loss must not linger.
const bool Resets = testsupport::AddTestReset([] { quordata::ResetLostLinkReport(); });

// Expected after the overwrite questions whenever the selection holds a copy of kind 12, even when
// its overwrite was declined. Restores of other kinds and of extra segments must not show it. The
// comparison is exact, line break included.
constexpr char Recompile[] = "Произведена загрузка Z-процедур из внешнего источника.\n"
                             "Необходимо провести перекомпиляцию!";

// Each test drives a list on the fixture's own connection and then checks three things: the
// message texts in `shown`, the calls recorded in `window.requests`, and the tables as a second
// session reads them. `shownAnswer` answers the message boxes, with 0 counting as Yes.
class AutoBackups : public fake::Repository
{
protected:
    void SetUp() override
    {
        // The base class goes first, because the statements below need its repository in place.
        fake::Repository::SetUp();
        ASSERT_TRUE(second.OpenEx(testsupport::TestConnectString().c_str()));
        // This resource manager works on the second connection, so a lock it takes belongs to
        // another session than the one the lists use.
        ASSERT_EQ(otherDesigner.Init(&second, 0, 0, 0, 0), 1);
        // Live rows and their copies differ in description and data bytes (Orders: 01 live, 11 in
        // copy 1), so either value tells which version a table holds. Gone has a copy but no live
        // object, so restoring it inserts instead of overwriting. Setting the sequences to 100
        // gives copies made during a test ids from 101 on, which lets queries pick them out with
        // `> 100`.
        Run("INSERT INTO dbo.xobjects (id_objecttype, objectname, description, objectdata, "
            "compileddata) VALUES (1, 'Orders', 'живой', '\\x01', NULL), (12, 'Calc', 'живой', "
            "'\\x02', '\\xff'), (2, 'Clients', 'живой', '\\x03', NULL);"
            "INSERT INTO dbo.xobjautobackup (id_autobackup, id_objecttype, objectname, "
            "description, editor, editdate, backupreason, backupdate, protected, objectdata) "
            "VALUES (1, 1, 'Orders', 'из копии', 'anna', '2026-03-04 05:06:07', 1, "
            "'2026-03-05 10:20:30', 0, '\\x11'), (2, 1, 'Gone', 'удалённый', 'anna', NULL, 2, "
            "'2026-03-06 10:20:30', 1, '\\x12'), (3, 12, 'Calc', 'z из копии', 'anna', NULL, 1, "
            "'2026-03-07 10:20:30', 0, '\\x13'), (4, 2, 'Clients', 'список', 'anna', NULL, 1, "
            "'2026-03-08 10:20:30', 0, '\\x14');"
            "SELECT setval(pg_get_serial_sequence('dbo.xobjautobackup', 'id_autobackup'), 100);"
            "INSERT INTO dbo.xsegmentgroups (id_group, groupname) VALUES (3, 'Склад'), "
            "(5, 'Касса');"
            "INSERT INTO dbo.xobjectssubst (id_objecttype, objectname, id_group, description, "
            "objectdata) VALUES (1, 'Orders', 5, 'в кассе', '\\x21');"
            "INSERT INTO dbo.xosautobackup (id_osautobackup, id_objecttype, objectname, "
            "groupname, description, backupreason, protected, objectdata) VALUES (1, 1, "
            "'Orders', 'Склад', 'со склада', 2, 0, '\\x31'), (2, 12, 'Calc', 'Склад', 'z', 1, 1, "
            "'\\x32');"
            "SELECT setval(pg_get_serial_sequence('dbo.xosautobackup', 'id_osautobackup'), 100);"
            "INSERT INTO dbo.xextrasegments (id_replacement, objectname, id_group, segmentcode, "
            "owner) VALUES (1, 'Orders', 5, 'живой код', 'boris');"
            "INSERT INTO dbo.xesautobackup (id_autobackup, groupname, id_replacement, "
            "objectname, editor, editdate, backupreason, protected, segmentcode) VALUES (1, "
            "'Склад', 1, 'Orders', 'anna', '2026-01-02 03:04:05', 1, 0, 'старый код'), (2, "
            "'Склад', 64, 'sal', 'anna', NULL, 2, 1, 'код модуля'), (3, 'Склад', 2, 'Orders', "
            "'anna', NULL, 2, 0, 'ещё сегмент');"
            "SELECT setval(pg_get_serial_sequence('dbo.xesautobackup', 'id_autobackup'), 100)");
    }
    // Reads through the second session, so it sees what the lists have committed and not their
    // pending writes. It also keeps working after a test has ended the lists' session.
    std::string Seen(std::string_view sql)
    {
        return testsupport::QueryValue(second, sql, odbc::TextDialect::Native);
    }
    // The rows are loaded by ResetData as the last step, so whatever a test wants to see in the
    // list must be in the tables before this call.
    template <class List>
    std::unique_ptr<List> Make()
    {
        auto list = std::make_unique<List>();
        list->Init();
        list->InitMenu();
        list->ResetData(false, 0);
        return list;
    }
    // Selects the rows of those backup ids, in the list's order.
    static void Select(CListAutoBkp& list, std::initializer_list<int> ids)
    {
        // Setting the state of a row adds it to the selection, so a previous selection has to go
        // first.
        list.ClearSelection();
        for (const int id : ids) {
            int found = -1;
            for (int row = 0; row < list.GetItemCount(); ++row)
                if (list.GetItemRecord(row)->backupId == id)
                    found = row;
            // A fatal assertion leaves just this helper: the test is marked as failed but runs on
            // with the ids selected so far.
            ASSERT_GE(found, 0) << id;
            list.SetItemState(found, LVIS_SELECTED, LVIS_SELECTED);
        }
    }
    // Gives -1 for an id that isn't listed. Rows move when the list reloads after a delete or
    // restore, so look the row up again instead of keeping its number.
    static int RowOf(const CListAutoBkp& list, int id)
    {
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (list.GetItemRecord(row)->backupId == id)
                return row;
        return -1;
    }
    static bool Enabled(CListAutoBkp& list, std::uint32_t command)
    {
        // The action holds the state of its last update. Without this call the answer could belong
        // to an earlier selection.
        list.Router().UpdateCommand(command, true);
        return list.Router().Action(command).isEnabled();
    }
    // Returns void because ASSERT_TRUE can be used only in such functions. mkpath also succeeds
    // when the directory is already there, so repeated runs pass.
    void SavePicture(QWidget& window, const char* name)
    {
        window.resize(760, 160);
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
        EXPECT_TRUE(window.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/")
                                       + QString::fromUtf8(name) + QStringLiteral(".png")));
    }

    fake::DesignerWindow window;
    // Declared before the resource manager that uses it: members are destroyed in reverse order,
    // so `otherDesigner` goes while its connection still exists.
    CDatabaseEx second;
    CResourceManager otherDesigner;
};

// The column numbers differ per list. The substitution list has the group name in column 2, which
// moves reason and protection from 8 and 9 to 9 and 10; in the segment list they are 11 and 12.
TEST_F(AutoBackups, RowsShowTheirCopiesWithReasonProtectionAndImage)
{
    const auto base = Make<CListAutoBkpBaseObjects>();
    ASSERT_EQ(base->GetItemCount(), 4);
    const int orders = RowOf(*base, 1), gone = RowOf(*base, 2);
    EXPECT_EQ(base->GetItemText(orders, 0), "Orders");
    EXPECT_EQ(base->GetItemText(orders, 1), "Диалоги");
    EXPECT_EQ(base->GetItemText(orders, 5), "04.03.2026 05:06:07");
    EXPECT_EQ(base->GetItemText(orders, 7), "05.03.2026 10:20:30");
    EXPECT_EQ(base->GetItemText(orders, 8), "Изменен");
    EXPECT_EQ(base->GetItemText(orders, 9), "Нет");
    EXPECT_EQ(base->GetItemText(orders, 10), "из копии");
    // The images checked here and below follow kind minus 1, plus 12 when protected: a dialog
    // (kind 1) gives 0 and protected 12, a Z procedure (kind 12) gives 11 and protected 23.
    EXPECT_EQ(base->GetItemImage(orders), 0);
    EXPECT_EQ(base->GetItemText(gone, 8), "Удален");
    EXPECT_EQ(base->GetItemText(gone, 9), "Да");
    EXPECT_EQ(base->GetItemImage(gone), 12) << "a protected dialog";
    EXPECT_EQ(base->GetItemImage(RowOf(*base, 3)), 11) << "a Z procedure";
    SavePicture(*base, "CListAutoBkpBaseObjects");

    const auto subst = Make<CListAutoBkpSubstObjects>();
    ASSERT_EQ(subst->GetItemCount(), 2);
    const int calc = RowOf(*subst, 2);
    EXPECT_EQ(subst->GetItemText(calc, 1), "Z процедуры") << "the library's kind name";
    EXPECT_EQ(subst->GetItemText(calc, 2), "Склад");
    EXPECT_EQ(subst->GetItemText(calc, 9), "Изменен");
    EXPECT_EQ(subst->GetItemText(calc, 10), "Да");
    EXPECT_EQ(subst->GetItemImage(calc), 23);
    SavePicture(*subst, "CListAutoBkpSubstObjects");

    const auto segments = Make<CListAutobackupExtSegments>();
    ASSERT_EQ(segments->GetItemCount(), 3);
    // The stored copy names no object kind or segment types. The texts expected in columns 1 to 3
    // follow from its replacement, 64.
    const int module = RowOf(*segments, 2);
    EXPECT_EQ(segments->GetItemText(module, 1), "Модули");
    EXPECT_EQ(segments->GetItemText(module, 2), "CONSTRUCTOR");
    EXPECT_EQ(segments->GetItemText(module, 3), "before");
    EXPECT_EQ(segments->GetItemText(module, 4), "Склад");
    EXPECT_EQ(segments->GetItemText(module, 11), "Удален");
    EXPECT_EQ(segments->GetItemText(module, 12), "Да");
    EXPECT_EQ(segments->GetItemImage(module), 10) << "a protected module's icon";
    EXPECT_EQ(segments->GetItemText(RowOf(*segments, 1), 8), "02.01.2026 03:04:05");
    SavePicture(*segments, "CListAutobackupExtSegments");
}

TEST_F(AutoBackups, TheSegmentImageRule)
{
    // Neither Init nor ResetData is called: the image must depend on the two arguments alone, not
    // on loaded rows.
    const CListAutobackupExtSegments list;
    struct Case
    {
        std::int32_t kind;
        bool isProtected;
        int image;
    };
    // Protection adds 5 to the image of kind 1 (0 to 5) and of kind 4 (3 to 8), but takes a
    // module, kind 11, from 4 to 10. One common offset would therefore fail the last case.
    const Case cases[] = {{1, false, 0}, {4, false, 3}, {11, false, 4},
                          {1, true, 5},  {4, true, 8},  {11, true, 10}};
    for (const Case& c : cases)
        EXPECT_EQ(list.GetImageIdx(c.kind, c.isProtected), c.image)
            << c.kind << " " << c.isProtected;
}

TEST_F(AutoBackups, ViewAsksTheDesignerForEachSelectedCopy)
{
    const auto base = Make<CListAutoBkpBaseObjects>();
    Select(*base, {1, 3});
    // Goes through the command router here, while the two lists below call OnItemEdit directly, so
    // both ways to the view are covered.
    base->Router().Route(42048);
    const auto subst = Make<CListAutoBkpSubstObjects>();
    Select(*subst, {1});
    subst->OnItemEdit();
    const auto segments = Make<CListAutobackupExtSegments>();
    Select(*segments, {2});
    segments->OnItemEdit();
    // Requests come in the list's order, by name, not in the order of selecting: Calc precedes
    // Orders. Each text ends with the backup id; the segment's has its replacement, 64, just
    // before that.
    EXPECT_EQ(window.requests,
              (std::vector<std::string>{"backup 12 Calc 3", "backup 1 Orders 1",
                                        "substitute backup 1 Orders -1 0 1",
                                        "segment backup 11 sal 14 1 64 2"}));
}

TEST_F(AutoBackups, DeleteKeepsProtectedCopies)
{
    const auto base = Make<CListAutoBkpBaseObjects>();
    Select(*base, {2});
    EXPECT_FALSE(Enabled(*base, 42049)) << "only protected copies";
    // One unprotected copy is enough to enable the command; the protected one in the selection is
    // then passed over by the delete.
    Select(*base, {1, 2, 3});
    EXPECT_TRUE(Enabled(*base, 42049));

    shownAnswer = IDNO;
    EXPECT_FALSE(base->OnItemDel());
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xobjautobackup"), "4");

    // Nothing is selected again after the refusal, so this second attempt also shows that
    // answering No leaves the selection as it was. Its question is the second entry of `shown`.
    shownAnswer = 0;
    EXPECT_TRUE(base->OnItemDel());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], "Выделенные объекты будут физически удалены из Базы Данных. Продолжить?");
    // Copies 1 and 3 are gone, 2 stays because it is protected and 4 because it wasn't selected.
    EXPECT_EQ(Seen("SELECT string_agg(id_autobackup::text, ',' ORDER BY id_autobackup) FROM "
                   "dbo.xobjautobackup"),
              "2,4");
    EXPECT_EQ(base->GetItemCount(), 2);

    const auto segments = Make<CListAutobackupExtSegments>();
    // The same rule for segments: 1 is deleted, 2 is protected, 3 was not selected.
    Select(*segments, {1, 2});
    EXPECT_TRUE(segments->OnItemDel());
    EXPECT_EQ(Seen("SELECT string_agg(id_autobackup::text, ',' ORDER BY id_autobackup) FROM "
                   "dbo.xesautobackup"),
              "2,3");
}

TEST_F(AutoBackups, ProtectGivesTheSelectionTheOppositeOfTheFirstRow)
{
    const auto base = Make<CListAutoBkpBaseObjects>();
    // Gives id and flag of each copy, such as `2:1` for the protected Gone, so a change to a copy
    // outside the selection would show as well.
    const char* const Flags = "SELECT string_agg(id_autobackup || ':' || protected, ',' ORDER BY "
                              "id_autobackup) FROM dbo.xobjautobackup";
    // In the list's order (by name) Gone, protected, comes first.
    Select(*base, {2, 1});
    EXPECT_TRUE(Enabled(*base, 42053));
    EXPECT_TRUE(base->Router().Action(42053).isChecked()) << "the first row is protected";
    EXPECT_TRUE(base->OnItemProtected());
    // Gone goes from 1 to 0 and sets the value for the whole selection, so Orders, already 0,
    // stays 0. Toggling each row by itself would have given `1:1`.
    EXPECT_EQ(Seen(Flags), "1:0,2:0,3:0,4:0");
    EXPECT_EQ(base->GetItemText(RowOf(*base, 2), 9), "Нет");
    EXPECT_EQ(base->GetItemImage(RowOf(*base, 2)), 0);

    // Clients, unprotected, first.
    Select(*base, {1, 4});
    EXPECT_TRUE(base->OnItemProtected());
    // The first row is now 0, so both selected copies become 1. Gone keeps the 0 it was given
    // above.
    EXPECT_EQ(Seen(Flags), "1:1,2:0,3:0,4:1");
    EXPECT_EQ(base->GetItemText(RowOf(*base, 4), 9), "Да");
    // The selection survives the command and now holds protected copies only, which leaves nothing
    // to delete.
    EXPECT_FALSE(Enabled(*base, 42049));

    const auto subst = Make<CListAutoBkpSubstObjects>();
    // Calc, protected, before Orders.
    Select(*subst, {1, 2});
    EXPECT_TRUE(subst->OnItemProtected());
    EXPECT_EQ(Seen("SELECT string_agg(protected::text, ',' ORDER BY id_osautobackup) FROM "
                   "dbo.xosautobackup"),
              "0,0");
}

// Runs each case against the same starting tables and compares the whole object table, the
// messages and the designer calls, so side effects on unselected objects are caught too.
TEST_F(AutoBackups, RestoringBaseObjects)
{
    struct Case
    {
        const char* name;
        std::vector<int> selected;
        int answer;   // to the overwrite questions; 0: Yes
        // Kind, name, description and compiled code (c) or none (-) of every object.
        const char* objects;
        std::vector<std::string> shown;
        std::vector<std::string> requests;
    };
    const char* const Overwrite = "Диалоги Orders уже существует. Переписать его?";
    const char* const ZOverwrite = "Z процедуры Calc уже существует. Переписать его?";
    // The object finally shown is the last one in the list's order: selecting {3, 2} gives Calc,
    // then Gone, hence `show 4 Gone`. Overwriting Calc drops its compiled code (c becomes -).
    // Declining a question still ends with the refresh and the show. In the last case the view
    // message comes after the write, and the restored browser stays.
    const Case cases[] = {
        {"an existing object, Yes", {1}, 0,
         "1:Orders:из копии:-, 2:Clients:живой:-, 12:Calc:живой:c",
         {Overwrite},
         {"refresh", "show 4 Orders"}},
        {"an existing object, No", {1}, IDNO,
         "1:Orders:живой:-, 2:Clients:живой:-, 12:Calc:живой:c",
         {Overwrite},
         {"refresh", "show 4 Orders"}},
        {"a deleted object comes back", {2}, 0,
         "1:Gone:удалённый:-, 1:Orders:живой:-, 2:Clients:живой:-, 12:Calc:живой:c",
         {},
         {"refresh", "show 4 Gone"}},
        {"a Z procedure", {3, 2}, 0,
         "1:Gone:удалённый:-, 1:Orders:живой:-, 2:Clients:живой:-, 12:Calc:z из копии:-",
         {ZOverwrite, Recompile},
         {"refresh", "show 4 Gone"}},
        {"a Z procedure declined still asks for compiling", {3}, IDNO,
         "1:Orders:живой:-, 2:Clients:живой:-, 12:Calc:живой:c",
         {ZOverwrite, Recompile},
         {"refresh", "show 4 Calc"}},
        {"a browser whose view cannot be made", {4}, 0,
         "1:Orders:живой:-, 2:Clients:список:-, 12:Calc:живой:c",
         {"Списки Clients уже существует. Переписать его?",
          "View 'Clients' отсутствует в БД.\nПроверьте код Директивы View!"},
         {"open Clients", "refresh", "show 4 Clients"}},
    };
    // A NULL in any joined part makes the row's text NULL, and string_agg leaves it out, so an
    // object restored without a description would be missing from the result. The kind sorts as a
    // number, which puts 2 before 12.
    const char* const Objects =
        "SELECT string_agg(id_objecttype || ':' || objectname || ':' || description || ':' || "
        "CASE WHEN compileddata IS NULL THEN '-' ELSE 'c' END, ', ' ORDER BY id_objecttype, "
        "objectname) FROM dbo.xobjects";
    // These tables hold plain rows without the originals' triggers or constraints, which is enough
    // for putting the starting state back.
    Run("CREATE TABLE dbo.saved AS SELECT * FROM dbo.xobjects;"
        "CREATE TABLE dbo.savedbackups AS SELECT * FROM dbo.xobjautobackup");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The user triggers are off so that the saved rows go in unchanged. The backups are reset
        // last, which also removes copies made by the previous case's overwrite.
        Run("ALTER TABLE dbo.xobjects DISABLE TRIGGER USER; DELETE FROM dbo.xobjects; INSERT "
            "INTO dbo.xobjects SELECT * FROM dbo.saved; ALTER TABLE dbo.xobjects ENABLE TRIGGER "
            "USER; DELETE FROM dbo.xobjautobackup; INSERT INTO dbo.xobjautobackup SELECT * FROM "
            "dbo.savedbackups");
        // Both recorders accumulate over the test, so without clearing them a case would be
        // compared with its predecessors' messages and calls as well.
        shown.clear();
        window.requests.clear();
        shownAnswer = c.answer;
        const auto list = Make<CListAutoBkpBaseObjects>();
        list->ClearSelection();
        for (const int id : c.selected)
            list->SetItemState(RowOf(*list, id), LVIS_SELECTED, LVIS_SELECTED);
        list->OnItemRestore();
        EXPECT_EQ(Seen(Objects), c.objects);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(window.requests, c.requests);
    }
}

TEST_F(AutoBackups, AnOverwrittenVersionBecomesABackupAndTheChecksumIsNew)
{
    const auto list = Make<CListAutoBkpBaseObjects>();
    Select(*list, {1});
    // Zero is set first so that the non-zero checksum found afterwards must come from the restore.
    Run("UPDATE dbo.xobjects SET crc = 0");
    ASSERT_TRUE(list->OnItemRestore());
    EXPECT_EQ(Seen("SELECT encode(objectdata, 'hex') || ' ' || (crc <> 0) FROM dbo.xobjects "
                   "WHERE objectname = 'Orders'"),
              "11 true");
    // The new copy holds byte 01, the live Orders of the fixture, with reason 1, which the list
    // shows as changed. The object itself now has byte 11 from copy 1.
    EXPECT_EQ(Seen("SELECT encode(objectdata, 'hex') || ' ' || backupreason FROM "
                   "dbo.xobjautobackup WHERE id_autobackup > 100"),
              "01 1");
    EXPECT_EQ(list->GetItemCount(), 5) << "the list shows the new copy";
    EXPECT_EQ(window.shownModules, (std::vector<std::string>{"current module item"}));

    // With 0 the designer reports that it could not show the object in the current module, and the
    // restore must then try again over all modules. The first restore above needed one attempt.
    window.showAnswer = 0;
    window.shownModules.clear();
    Select(*list, {2});
    ASSERT_TRUE(list->OnItemRestore());
    EXPECT_EQ(window.shownModules,
              (std::vector<std::string>{"current module item", "@ALL_AND_FREE"}));
}

TEST_F(AutoBackups, ARestoreOverAnObjectAnotherDesignerHoldsWritesNothing)
{
    // Taken before the list starts its restore, and on the other session. Calc is one of three
    // selected copies, yet Gone, which is free and new, must not be written either.
    ASSERT_EQ(otherDesigner.LockResource(12, "Calc", 0, 0), 1);
    const auto list = Make<CListAutoBkpBaseObjects>();
    Select(*list, {1, 2, 3});
    EXPECT_FALSE(list->OnItemRestore());
    // Searched for instead of comparing the whole list, since overwrite questions are shown in the
    // same run.
    EXPECT_NE(std::find(shown.begin(), shown.end(),
                        "Z процедуры Calc заблокирован другим пользователем. Восстановление "
                        "невозможно!"),
              shown.end());
    EXPECT_EQ(Seen("SELECT string_agg(objectname || ':' || description, ',' ORDER BY objectname) FROM "
                   "dbo.xobjects"),
              "Calc:живой,Clients:живой,Orders:живой");
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xobjautobackup"), "4");
    // The one remaining lock is the other designer's on Calc: the refused restore has given back
    // any it took.
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xlock"), "1");
}

TEST_F(AutoBackups, AKilledSessionDuringTheRestoreRestoresNothing)
{
    int endings = 0;
    // Counts the calls instead of ending the program, so that the test can go on and check for
    // exactly one.
    quordata::SetEndProgramFunction([&] { ++endings; });
    // The trigger fires when Orders receives the copy's description and ends its own session.
    // pg_terminate_backend merely sends a signal; the sleep keeps the function running until it
    // takes effect, so the update can't complete first.
    Run("CREATE FUNCTION dbo.vanish() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); RETURN NEW; END $$;"
        "CREATE TRIGGER vanish BEFORE UPDATE ON dbo.xobjects FOR EACH ROW WHEN "
        "(NEW.description = 'из копии') EXECUTE FUNCTION dbo.vanish()");
    const auto list = Make<CListAutoBkpBaseObjects>();
    // Gone is inserted first; the overwrite of Orders ends the session.
    Select(*list, {1, 2});
    bool restored = true;
    // A lost connection may surface as an exception or as a false result; the test accepts both
    // and insists only that success isn't reported.
    try {
        restored = list->OnItemRestore();
    } catch (const CDBException&) {
        restored = false;
    }
    EXPECT_FALSE(restored);
    EXPECT_EQ(endings, 1);
    // Gone had already been inserted when the session ended. Its absence shows that the selection
    // is written in one transaction.
    EXPECT_EQ(Seen("SELECT string_agg(objectname || ':' || description, ',' ORDER BY objectname) FROM "
                   "dbo.xobjects"),
              "Calc:живой,Clients:живой,Orders:живой");
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xobjautobackup"), "4");
}

TEST_F(AutoBackups, SubstitutionCopiesGoIntoTheChosenGroup)
{
    // The last part tells whether a row's checksum is set: the fixture's own row has false, rows
    // written by a restore have true.
    const char* const Subst = "SELECT string_agg(id_objecttype || ':' || objectname || ':' || "
                              "id_group || ':' || description || ':' || (crc <> 0), ', ' "
                              "ORDER BY id_group, id_objecttype) FROM dbo.xobjectssubst";
    const auto list = Make<CListAutoBkpSubstObjects>();
    Select(*list, {1, 2});
    // Into its own group: both are new there.
    ASSERT_TRUE(list->RestoreInto(3));
    EXPECT_EQ(Seen(Subst), "1:Orders:3:со склада:true, 12:Calc:3:z:true, 1:Orders:5:в кассе:false");
    EXPECT_EQ(shown, (std::vector<std::string>{Recompile}));
    EXPECT_EQ(window.requests,
              (std::vector<std::string>{"show 4 ", "refresh substitutes", "show 4 Orders"}));

    // Into another group that holds one of them: asked, No keeps it, the other is new.
    shown.clear();
    shownAnswer = IDNO;
    Select(*list, {1, 2});
    ASSERT_TRUE(list->RestoreInto(5));
    EXPECT_EQ(shown, (std::vector<std::string>{"Диалоги Orders уже существует. Переписать его?",
                                               Recompile}));
    EXPECT_EQ(Seen(Subst), "1:Orders:3:со склада:true, 12:Calc:3:z:true, "
                           "1:Orders:5:в кассе:false, 12:Calc:5:z:true");

    // Yes writes the copy over it; the version it replaces is kept as a copy.
    shownAnswer = 0;
    Select(*list, {1});
    ASSERT_TRUE(list->RestoreInto(5));
    // The copy came from group 3 but overwrites the row in group 5: the chosen group counts, not
    // the one stored in the copy.
    EXPECT_EQ(Seen("SELECT description FROM dbo.xobjectssubst WHERE id_group = 5 AND "
                   "id_objecttype = 1"),
              "со склада");
    // The version kept is filed under the name of the group it was in, Касса for group 5, not
    // under the copy's own Склад.
    EXPECT_EQ(Seen("SELECT groupname || ':' || description FROM dbo.xosautobackup WHERE "
                   "id_osautobackup > 100"),
              "Касса:в кассе");
}

TEST_F(AutoBackups, ExtraSegmentCopiesGoIntoTheChosenGroup)
{
    const char* const Segments = "SELECT string_agg(id_replacement || ':' || objectname || ':' "
                                 "|| id_group || ':' || segmentcode || ':' || owner, ', ' ORDER "
                                 "BY id_group, id_replacement) FROM dbo.xextrasegments";
    const auto list = Make<CListAutobackupExtSegments>();
    Select(*list, {1, 3});
    ASSERT_TRUE(list->RestoreInto(5));
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "Диалоги Orders \\ LET \\ before уже существует. Переписать его?"}))
        << "no recompilation message for segments";
    // The overwritten segment changes its owner from boris to anna, the editor in copy 1, whereas
    // the newly inserted one belongs to the login. Both sessions use the same connect string, so
    // session_user read here is the lists' login too.
    EXPECT_EQ(Seen(Segments), "1:Orders:5:старый код:anna, 2:Orders:5:ещё сегмент:" +
                                  Seen("SELECT session_user"));
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xextrasegments WHERE crc IS NULL"), "0");
    EXPECT_EQ(window.requests,
              (std::vector<std::string>{"show 4 ", "refresh substitutes", "show 4 Orders"}));
}

TEST_F(AutoBackups, ACancelledGroupChoiceRestoresNothing)
{
    const auto list = Make<CListAutoBkpSubstObjects>();
    Select(*list, {1});
    testsupport::ModalDriver driver;
    std::string preset;
    // Registered before the restore starts, because the dialog is modal and OnItemRestore doesn't
    // return until it is closed. The preset has to be read inside the handler, while the dialog
    // still exists.
    driver.HandleDialog<CDlgGroupSelect>([&](CDlgGroupSelect& dialog) {
        const int row = dialog.m_list.GetNextItem(-1, LVNI_SELECTED);
        preset = row >= 0 ? dialog.m_list.GetItemText(row, 0) : "";
        dialog.EndDialog(IDCANCEL);
    });
    EXPECT_FALSE(list->OnItemRestore());
    // Proves that the dialog really opened; otherwise the false above could come from a restore
    // that never got that far.
    EXPECT_TRUE(driver.AllHandled());
    EXPECT_EQ(preset, "Склад") << "the first row's group";
    EXPECT_EQ(Seen("SELECT count(*) FROM dbo.xobjectssubst"), "1");
}


TEST_F(AutoBackups, AKilledSessionDuringADeleteOrProtectChangesNoCopy)
{
    // Delete and protect share one scenario: the first row is written, the second ends the
    // session, and neither change may remain.
    struct Case
    {
        const char* event;
        std::function<bool(CListAutoBkp&)> command;
    };
    const Case cases[] = {
        {"DELETE", [](CListAutoBkp& list) { return list.OnItemDel(); }},
        {"UPDATE", [](CListAutoBkp& list) { return list.OnItemProtected(); }},
    };
    // Returns OLD and not NEW, since the same function serves the DELETE trigger, where there is
    // no new row.
    Run("CREATE FUNCTION dbo.vanish() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); RETURN OLD; END $$");
    const char* const Copies = "SELECT string_agg(id_autobackup || ':' || protected, ',' ORDER "
                               "BY id_autobackup) FROM dbo.xobjautobackup";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // Both cases run within one test, so the report of the first lost session must be cleared
        // by hand or the second loss would not be counted afresh.
        quordata::ResetLostLinkReport();
        int endings = 0;
        quordata::SetEndProgramFunction([&] { ++endings; });
        // False on the first pass; on the second the connection was closed at the end of the
        // previous case and must be opened again before Run.
        if (!db.IsOpen()) {
            ASSERT_TRUE(db.OpenEx(testsupport::TestConnectString().c_str()));
        }
        // Calc's copy is written first, Orders' ends the session.
        Run(std::string("DROP TRIGGER IF EXISTS vanish ON dbo.xobjautobackup; CREATE TRIGGER "
                        "vanish BEFORE ")
            + c.event
            + " ON dbo.xobjautobackup FOR EACH ROW WHEN (OLD.id_autobackup = 1) EXECUTE "
              "FUNCTION dbo.vanish()");
        const auto list = Make<CListAutoBkpBaseObjects>();
        Select(*list, {1, 3});
        bool done = true;
        try {
            done = c.command(*list);
        } catch (const CDBException&) {
            done = false;
        }
        EXPECT_FALSE(done);
        EXPECT_EQ(endings, 1);
        EXPECT_EQ(Seen(Copies), "1:0,2:1,3:0,4:0");
        // Calc's flag had already been written as 1 in the UPDATE case before the rollback. The
        // list must show the stored 0, and after the failed DELETE it must still have the row.
        EXPECT_EQ(list->GetItemText(RowOf(*list, 3), 9), "Нет") << "the row as stored";
        // Drops the connection whose session was ended, so that the next case opens a new one.
        db.Close();
    }
}


TEST_F(AutoBackups, AnObjectMadeWhileTheQuestionWasOpenRefusesTheRestore)
{
    std::vector<std::string> boxes;
    // The first box is the overwrite question for Orders. While it is open, the other session
    // creates Gone, which did not exist when the restore looked for objects to ask about. The size
    // check keeps the insert to that one time, and RETURNING gives QueryValue a row to read.
    ui::SetMessageBoxHook([&](const ui::MessageBoxRequest& request) -> std::optional<int> {
        boxes.push_back(request.text);
        if (boxes.size() == 1)
            testsupport::QueryValue(second,
                                    "INSERT INTO dbo.xobjects (id_objecttype, objectname, "
                                    "description) VALUES (1, 'Gone', 'чужой') RETURNING 1",
                                    odbc::TextDialect::Native);
        return IDYES;
    });
    const auto list = Make<CListAutoBkpBaseObjects>();
    Select(*list, {1, 2});
    EXPECT_FALSE(list->OnItemRestore());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "Диалоги Orders уже существует. Переписать его?");
    EXPECT_EQ(boxes[1], "Диалоги Gone уже существует. Восстановление отменено!");
    // Orders keeps its live version although its question was answered Yes, and Gone remains the
    // other session's: one refused object cancels the whole selection.
    EXPECT_EQ(Seen("SELECT string_agg(objectname || ':' || description, ',' ORDER BY "
                   "objectname) FROM dbo.xobjects"),
              "Calc:живой,Clients:живой,Gone:чужой,Orders:живой");
}

}
