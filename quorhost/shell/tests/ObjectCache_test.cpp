// The object cache on a repository clone: look-ups by name in any case and by id, menus
// asked by id, objects that name themselves as parents and the walks up such chains, the
// reload bit with a document holding its item, retired items freed when the document
// closes, the module check, the window limit, load errors, stored procedures read through
// the cache, and the compiled code of stored Z programs.
#include "ShellApp.h"

#include <interpreter/sSqlManager.h>
#include <shell/CBRItem.h>
#include <shell/ObjectCache.h>
#include <quorcore/TData.h>
#include <stockroom/BRDialogForm.h>
#include <stockroom/BRMenuForm.h>
#include <stockroom/BRProcForm.h>
#include <stockroom/BRZScriptForm.h>
#include <stockroom/CResourceManager.h>
#include <testing/ModalDriver.h>

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Shared ground for the tests: a new application for each, and helpers that store objects in the
// repository. It shares only its name with shell::ObjectCache, which the tests reach through the
// application.
class ObjectCache : public ::testing::Test
{
protected:
    // Objects and messages from an earlier test would change what is found and which box appears,
    // so the tables are emptied first. Messages 8081 and 8082 are the texts for a missing list and
    // a missing dialog, with the name put in at %s.
    void SetUp() override
    {
        ShellApp::Outside("DELETE FROM dbo.xobjects; DELETE FROM dbo.xmodule_object; "
                          "DELETE FROM dbo.x$error; INSERT INTO dbo.x$error VALUES "
                          "(8081, 'Нет списка %s', 1), (8082, 'Нет диалога %s', 1)");
    }

    // The parent is stored by name and need not exist yet, which lets tests build rings and
    // orphans.
    void SaveDialog(const char* name, const char* parent = "")
    {
        BRDialogForm form;
        form.m_objectType = 1;
        form.m_objectName = name;
        form.m_parentObject = parent;
        form.m_title = "Окно";
        // Texts 1 and 10 are both filled, one with a comment in it, so that loading has something
        // to merge and to strip.
        form.m_windowTexts[1] = "LET a = 1 /* комментарий */";
        form.m_windowTexts[10] = "LET b = 2";
        app.Save(form);
    }
    void SaveMenu(const char* name)
    {
        BRMenuForm form;
        form.m_objectType = 5;
        form.m_objectName = name;
        RIMenuItemForm item;
        item.m_caption = "~Файл";
        form.m_items.push_back(item);
        app.Save(form);
    }
    void SaveProcedure(const char* name, const char* text)
    {
        BRProcForm form;
        form.m_objectType = 4;
        form.m_objectName = name;
        form.m_scriptText = text;
        app.Save(form);
    }
    // The compiled code is taken by value and moved into the form, so the caller's own bytes stay
    // available for comparison.
    void SaveZProgram(const char* name, std::vector<std::uint8_t> code)
    {
        BRZScriptForm form;
        form.m_objectName = name;
        form.m_zText = "{ return 0; }";
        form.m_compiledCode = std::move(code);
        app.Save(form);
    }
    // Qt carries out deleteLater only when deferred-delete events are delivered. A test runs no
    // event loop of its own, so it has to call this before checking what a closed document has
    // released.
    static void DeletePosted()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ShellApp app;
};

// Besides a null or empty name without an id, kinds 7, 9 and 11 give null even for a name that is
// stored as a dialog.
TEST_F(ObjectCache, NothingToLookForAndKindsWithoutItemsGiveNull)
{
    EXPECT_EQ(app.GetResourceItem(1, nullptr, 0), nullptr);
    EXPECT_EQ(app.GetResourceItem(1, "", 0), nullptr);
    SaveDialog("Есть");
    // Starts at -1, a value that is neither hit nor miss, so the 0 checked below must have been
    // written by the call.
    int fromCache = -1;
    EXPECT_EQ(app.GetResourceItem(7, "Есть", 0, &fromCache), nullptr);
    EXPECT_EQ(fromCache, 0);
    EXPECT_EQ(app.GetResourceItem(9, "Есть", 0), nullptr);
    EXPECT_EQ(app.GetResourceItem(11, "Есть", 0), nullptr);
}

TEST_F(ObjectCache, NamesMatchInAnyCaseAndAHitComesFromTheCache)
{
    SaveDialog("Main");
    int fromCache = -1;
    int status = -1;
    CBRItem* item = app.GetResourceItem(1, "Main", 0, &fromCache, &status);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(fromCache, 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(item->m_strName, "main") << "the cached name is lowered";
    auto* dialog = dynamic_cast<CBRDialog*>(item);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->m_strTitle, "Окно");
    // Text 10 goes in front of text 1 with nothing between them, the comment and the blank before
    // it vanish, and a semicolon closes the result. Text 10 then no longer exists on its own.
    EXPECT_EQ(dialog->m_texts.at(1), "LET b = 2LET a = 1;") << "texts 10 and 1 merged";
    EXPECT_EQ(dialog->m_texts.count(10), 0u);

    // Comparing pointers shows that the spellings share one item; equal contents would not prove
    // that.
    EXPECT_EQ(app.GetResourceItem(1, "MAIN", 0, &fromCache), item);
    EXPECT_EQ(fromCache, 1);
    EXPECT_EQ(app.GetResourceItem(1, "main", 0, &fromCache), item);
    testsupport::ModalDriver driver;
    // The answer is set up before the call that raises the box, because the box is modal and the
    // call does not return until it is closed.
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_NE(box.text.find("Нет списка main"), std::string::npos) << box.text;
    });
    EXPECT_EQ(app.GetResourceItem(2, "main", 0), nullptr) << "another kind is another object";
}

TEST_F(ObjectCache, AMenuAskedByIdIsTheCachedMenuWithThatId)
{
    SaveMenu("Главное");
    CBRItem* byName = app.GetResourceItem(5, "Главное", 0);
    ASSERT_NE(byName, nullptr);
    // Loaded by name alone, the menu has no id yet.
    EXPECT_EQ(byName->m_id, 0);
    int fromCache = -1;
    // The id is looked up first and misses, which is reported as 0, yet the name leads to the item
    // already cached. That item is given the id, so the next request can do without the name.
    EXPECT_EQ(app.GetResourceItem(5, "ГЛАВНОЕ", 33040, &fromCache), byName);
    EXPECT_EQ(fromCache, 0) << "the id was not cached yet";
    EXPECT_EQ(byName->m_id, 33040);
    EXPECT_EQ(app.GetResourceItem(5, nullptr, 33040, &fromCache), byName);
    EXPECT_EQ(fromCache, 1);
    auto* menu = dynamic_cast<CBRMenu*>(byName);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->m_items.size(), 1u);
    EXPECT_EQ(menu->m_items[0].m_caption, "~Файл");
    // An id that is not cached cannot be loaded: the loader reads by name.
    EXPECT_EQ(app.GetResourceItem(5, nullptr, 777), nullptr);
}

TEST_F(ObjectCache, AnObjectThatIsItsOwnParentGetsItsCachedItem)
{
    // The parent is spelled in another case, so the object is recognised as its own parent only if
    // case is ignored here too.
    SaveDialog("Сам", "САМ");
    SaveDialog("Первый", "Второй");
    // Closes a ring of two. Loading has to link to an item already under way instead of loading it
    // again, or it would never end.
    SaveDialog("Второй", "Первый");
    SaveDialog("Сирота", "Нет такого");
    CBRItem* self = app.GetResourceItem(1, "Сам", 0);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->m_pParent, self);
    CBRItem* first = app.GetResourceItem(1, "Первый", 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->m_pParent, nullptr);
    EXPECT_EQ(first->m_pParent->m_pParent, first);
    testsupport::ModalDriver driver;
    // The box is about the missing parent, not the object asked for, which is still loaded and
    // returned.
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_NE(box.text.find("Нет такого"), std::string::npos) << box.text;
    });
    CBRItem* orphan = app.GetResourceItem(1, "Сирота", 0);
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->m_pParent, nullptr);
    EXPECT_EQ(orphan->m_strParent, "") << "a parent that cannot be found is forgotten";
}

// Every walk up the parents takes each item once: a chain that comes round ends before the
// item met again, and the first walk from an item says so, naming both.
TEST_F(ObjectCache, AWalkUpTheParentsTakesEachItemOnceAndSaysOnceWhereItComesRound)
{
    SaveDialog("Сам", "САМ");
    SaveDialog("Первый", "Второй");
    SaveDialog("Второй", "Первый");
    SaveDialog("Корень");
    SaveDialog("Лист", "Корень");
    // The items are loaded before any answer is set up: loading a ring raises no box, only walking
    // it does.
    const CBRItem* self = app.GetResourceItem(1, "Сам", 0);
    const CBRItem* first = app.GetResourceItem(1, "Первый", 0);
    const CBRItem* second = app.GetResourceItem(1, "Второй", 0);
    const CBRItem* leaf = app.GetResourceItem(1, "Лист", 0);
    const CBRItem* root = app.GetResourceItem(1, "Корень", 0);
    ASSERT_TRUE(self && first && second && leaf && root);
    using Chain = std::vector<const CBRItem*>;
    // A starting item, the chain expected from it, and the words of the box if the chain comes
    // round.
    struct Case
    {
        const CBRItem* item;
        Chain chain;
        const char* said;   // null: the chain does not come round
    };
    // From первый the walk takes первый, then второй, and meets первый again, so the chain has two
    // items and the message names первый twice. Starting at второй is reported separately, because
    // the message is given once per starting item.
    const Case cases[] = {
        {self, {self}, "объекта сам возвращается к объекту сам"},
        {first, {first, second}, "объекта первый возвращается к объекту первый"},
        {second, {second, first}, "объекта второй возвращается к объекту второй"},
        {leaf, {leaf, root}, nullptr},
        {root, {root}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->m_strName);
        // A new driver for each case keeps boxes from being counted across cases. For the chains
        // that end at a root it gets no answer, as no box is expected.
        testsupport::ModalDriver driver;
        if (c.said)
            driver.AnswerMessageBox(IDOK, [&c](const ui::MessageBoxRequest& box) {
                EXPECT_NE(box.text.find(c.said), std::string::npos) << box.text;
            });
        EXPECT_EQ(c.item->ParentChain(), c.chain);
        // Said once: the next walk from the item is silent.
        EXPECT_EQ(c.item->ParentChain(), c.chain);
        EXPECT_TRUE(driver.AllHandled());
    }
}

TEST_F(ObjectCache, ReloadKeepsAnItemADocumentHoldsAndRetiresItUntilTheDocumentCloses)
{
    SaveDialog("Открыт");
    SaveProcedure("Проц", "LET x = 1");
    CBRItem* dialog = app.GetResourceItem(1, "Открыт", 0);
    CBRItem* procedure = app.GetResourceItem(4, "Проц", 0);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(procedure, nullptr);
    // From here the document points at the dialog item, so the cache may drop it from its index
    // but must not free it.
    CLaunchpadDoc* document = app.OpenDocument(dialog);
    EXPECT_FALSE(app.CanDeleteResource(dialog));

    // The flag is static and outlasts the application object, so it is cleared again further down,
    // before the cache is emptied.
    sRuntimeHost::m_flags |= CLaunchpadApp::ReloadFlag;
    int fromCache = -1;
    EXPECT_EQ(app.GetResourceItem(1, "открыт", 0, &fromCache), dialog) << "held by a window";
    EXPECT_EQ(fromCache, 1);
    // The stored text changes while the old item is cached, so only a real second read can give x
    // = 2.
    SaveProcedure("Проц", "LET x = 2");
    app.ResourceManager().ClearCach(4, nullptr);
    auto* reread = dynamic_cast<CBRProc*>(app.GetResourceItem(4, "Проц", 0, &fromCache));
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(fromCache, 0) << "a procedure is read again";
    EXPECT_EQ(reread->m_strText, "LET x = 2");
    sRuntimeHost::m_flags &= ~CLaunchpadApp::ReloadFlag;

    app.RemoveAllResMap();
    EXPECT_FALSE(app.IsCached(dialog));
    // One and not two: no document holds the procedure, so it does not wait among the retired.
    EXPECT_EQ(app.RetiredCount(), 1u) << "the window's item stays alive";
    EXPECT_EQ(document->GetResource(), dialog);
    EXPECT_EQ(dialog->m_strName, "открыт");
    CBRItem* fresh = app.GetResourceItem(1, "Открыт", 0);
    ASSERT_NE(fresh, nullptr);
    // Two items now exist under one name, the retired one of the open window and the fresh one in
    // the cache. Code that holds an item cannot assume it is still the cached one.
    EXPECT_NE(fresh, dialog) << "the next request loads a fresh item";
    EXPECT_EQ(app.FindDocument("открыт", 33023), nullptr)
        << "a document whose item left the cache is not found by name";

    // The order matters: the document closes, its deferred deletion is delivered, and only then
    // has the retired item lost its last holder.
    document->CloseDocument();
    DeletePosted();
    EXPECT_EQ(app.RetiredCount(), 0u) << "freed once no document holds it";
}

TEST_F(ObjectCache, DocumentsAreFoundByTheNameOfTheirCachedItem)
{
    SaveDialog("Список");
    CBRItem* item = app.GetResourceItem(1, "Список", 0);
    CLaunchpadDoc* document = app.OpenDocument(item);
    // The name matches in any case. Commands 33023 and 33033 both reach this document and 0
    // accepts it whatever its command, while 33024 does not match.
    EXPECT_EQ(app.FindDocument("СПИСОК", 33023), document);
    EXPECT_EQ(app.FindDocument("СПИСОК", 33033), document) << "the linked command maps";
    EXPECT_EQ(app.FindDocument("СПИСОК", 0), document);
    EXPECT_EQ(app.FindDocument("СПИСОК", 33024), nullptr);
    EXPECT_EQ(app.FindDocument("", 33023), nullptr);
    EXPECT_TRUE(app.IsValidDocument(document, 33023));
    EXPECT_FALSE(app.IsValidDocument(document, 33026));
    // A name set on the document itself finds it as well, again in any case.
    document->m_documentName = "Псевдоним";
    EXPECT_EQ(app.FindDocument("псевдоним", 33023), document);
    app.CloseAllLaunchpadDoc();
    DeletePosted();
    EXPECT_TRUE(app.browsers->Documents().empty());
    // Closing all documents must not be taken for leaving the program.
    EXPECT_FALSE(sRuntimeHost::GetExitInstanse());
}

TEST_F(ObjectCache, TheModuleCheckNamesAnObjectOutsideTheModule)
{
    SaveDialog("Чужой");
    SaveDialog("Свой");
    // Only Свой is listed for the module, so it is the one dialog that loads without a remark.
    ShellApp::Outside("INSERT INTO dbo.xmodule_object VALUES ('SALES', 1, 'Свой')");
    app.SetModuleCode("SALES");
    app.m_moduleCheck = 1;
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        // The text is put together from the kind's title, the lowered name and the module code.
        // The mask 0xF0 below leaves just the icon bits of the style.
        EXPECT_EQ(box.text, "Объект Диалоги чужой не включен в модуль SALES!");
        EXPECT_EQ(box.style & 0xF0u, static_cast<std::uint32_t>(MB_ICONEXCLAMATION));
    });
    EXPECT_NE(app.GetResourceItem(1, "Чужой", 0), nullptr) << "used all the same";
    EXPECT_NE(app.GetResourceItem(1, "Свой", 0), nullptr);
    // One box for two requests: the dialog that belongs to the module raised none.
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
}

TEST_F(ObjectCache, LoadErrorsAndTheWindowLimitAreReported)
{
    // SetUp stores only 8081 and 8082, so the text for the window limit has to be added here.
    ShellApp::Outside("INSERT INTO dbo.x$error VALUES (8123, 'Слишком много окон', 1)");
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_NE(box.text.find("Нет диалога"), std::string::npos) << box.text;
        EXPECT_NE(box.text.find("Пропал"), std::string::npos) << box.text;
    });
    EXPECT_EQ(app.GetResourceItem(1, "Пропал", 0), nullptr);
    // The single answer was used up by the dialog, so a box for the menu would find none waiting.
    EXPECT_EQ(app.GetResourceItem(5, "Пропало", 0), nullptr) << "a menu fails silently";

    SaveDialog("Лишний");
    // With this bit set a dialog is refused even though it is stored. The bit is cleared before
    // the procedure is saved and set again to show that kind 4 passes.
    sRuntimeHost::s_setup |= 0x1000000;
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_NE(box.text.find("Слишком много окон"), std::string::npos) << box.text;
    });
    EXPECT_EQ(app.GetResourceItem(1, "Лишний", 0), nullptr);
    sRuntimeHost::s_setup &= ~0x1000000u;
    SaveProcedure("Можно", "LET y = 1");
    sRuntimeHost::s_setup |= 0x1000000;
    EXPECT_NE(app.GetResourceItem(4, "Можно", 0), nullptr) << "procedures open no window";
    // The missing dialog and the window limit account for both boxes; the menu and the procedure
    // added none.
    EXPECT_EQ(driver.MessageBoxes().size(), 2u);
}

TEST_F(ObjectCache, StoredProceduresComeThroughTheCacheAndFreeprocDropsThem)
{
    SaveProcedure("Расчёт", "(x); LET итог := x * 5; -- комментарий\nBREAK (итог)");
    BRProcForm stored;
    // Reads the form straight from the repository, which keeps the name as it was typed. The
    // cached item carries the lowered name, hence the different spellings below.
    ASSERT_EQ(app.ResourceManager().LoadResource(4, "Расчёт", stored), RM_OK);
    std::string text;
    ASSERT_TRUE(app.LoadStoredProcedure("РАСЧЁТ", false, text));
    EXPECT_EQ(text.find("комментарий"), std::string::npos);
    // Loading the text also put the item in the cache, and its text is the stripped one the caller
    // received, not the stored one.
    CBRItem* cached = app.Cache().FindByName(4, "расчёт");
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(dynamic_cast<CBRProc*>(cached)->m_strText, text);
    EXPECT_EQ(stored.m_objectName, "Расчёт");

    sSqlManager* first = app.GetFirstConnect();
    std::string script = "Расчёт(2)";
    // x is 2, so итог becomes 2 * 5, and BREAK hands back 10 as text.
    EXPECT_EQ(first->CallFunction(script.c_str()), "10");
    // After this the item must no longer be used through the pointer taken above.
    app.ForgetStoredProcedure("расчёт");
    EXPECT_EQ(app.Cache().FindByName(4, "расчёт"), nullptr);
    EXPECT_FALSE(app.LoadStoredProcedure("нет такой", false, text));
}

// Each text depends only on the procedure's number, so any thread can tell a right answer at any
// moment, however the drops and reloads interleave.
TEST_F(ObjectCache, WorkerThreadsReadProcedureTextsWhileTheInterfaceThreadEmptiesTheCache)
{
    constexpr int Procedures = 6;
    for (int i = 0; i < Procedures; ++i)
        SaveProcedure(("Проц" + std::to_string(i)).c_str(),
                      ("LET x = " + std::to_string(i)).c_str());
    // The flag and the counters are shared by all threads and must be atomic. Failures are
    // counted, not asserted: an ASSERT that returned early would destroy running threads, and that
    // ends the program.
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::atomic<int> read{0};
    std::vector<std::thread> workers;
    // The worker's number is captured by value because the loop goes on changing it. The rest is
    // captured by reference, which holds because the threads are joined before those variables go
    // away.
    for (int w = 0; w < 3; ++w)
        workers.emplace_back([&, w] {
            for (int round = 0; !stop && round < 400; ++round) {
                // The offset spreads the workers: in round 0 they read procedures 0, 1 and 2, and
                // later they pass through all six.
                const int i = (round + w) % Procedures;
                // Workers receive a copy of the text and no item pointer, so emptying the cache
                // elsewhere cannot pull it from under them.
                std::string text;
                if (!app.LoadStoredProcedure(("ПРОЦ" + std::to_string(i)).c_str(), false, text)
                    || text != "LET x = " + std::to_string(i))
                    ++wrong;
                ++read;
                if (round % 7 == 0)
                    app.AddToIdleProc("LET y = 1", false);
                if (round % 13 == 0)
                    app.ForgetStoredProcedure(("проц" + std::to_string(i)).c_str());
            }
        });
    // Meanwhile the interface thread hands out items, drops procedures and empties it all.
    for (int round = 0; round < 200; ++round) {
        const std::string name = "проц" + std::to_string(round % Procedures);
        // The item is read at once, before this thread drops or empties anything. Keeping the
        // pointer past those calls would not be allowed.
        auto* item = dynamic_cast<CBRProc*>(app.GetResourceItem(4, name.c_str(), 0));
        if (!item || item->m_strText != "LET x = " + std::to_string(round % Procedures))
            ++wrong;
        if (round % 5 == 0)
            app.ForgetStoredProcedure(name.c_str());
        if (round % 11 == 0)
            app.RemoveAllResMap();
    }
    // Set before the joins so that workers with rounds left finish early.
    stop = true;
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(read, 0);
    // The workers queued statements and nothing here ran them, so some must still be waiting.
    EXPECT_FALSE(app.IdleQueue().empty());

    // A worker's drop takes effect at the interface thread's next look-up: the text
    // stored meanwhile is read again.
    app.GetResourceItem(4, "проц0", 0);
    // The cache still holds LET x = 0 at this point, so the old text would show if the drop were
    // ignored.
    SaveProcedure("Проц0", "LET x = 100");
    // Joined at once, so the drop is certain to come before the next worker's read.
    std::thread([this] { app.ForgetStoredProcedure("ПРОЦ0"); }).join();
    std::string text;
    // This read falls between the drop and the interface thread's next look-up, the moment when
    // the old item could still be handed out.
    std::thread([this, &text] { app.LoadStoredProcedure("проц0", false, text); }).join();
    EXPECT_EQ(text, "LET x = 100") << "the worker does not take the dropped item";
    auto* again = dynamic_cast<CBRProc*>(app.GetResourceItem(4, "проц0", 0));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->m_strText, "LET x = 100");
}

TEST_F(ObjectCache, TheDesignerOpensTheWindowOrItsMenus)
{
    // Built by hand and never stored, since choosing what the designer opens needs only the item's
    // fields.
    CBRDialog dialog;
    dialog.m_strName = "окно";
    dialog.m_strMenu = "меню";
    dialog.m_strStatusLine = "строка";
    // Settings 0 and 3 choose the window itself, 1 its menu and 2 its status line, the last two as
    // kind 5 in mode 1. A window that has a group is opened in mode 1 too, otherwise in mode 0.
    const struct
    {
        std::int32_t setting;
        const char* group;
        const char* name;
        std::int32_t kind;
        std::int32_t mode;
    } cases[] = {{0, "", "окно", 1, 0}, {0, "Группа", "окно", 1, 1}, {1, "", "меню", 5, 1},
                 {2, "", "строка", 5, 1}, {3, "", "окно", 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        CLaunchpadApp::m_eCallDesignerChildFrame = c.setting;
        dialog.m_strGroup = c.group;
        // A new record for each case, so no field can be left over from the one before.
        TEditObject record;
        CLaunchpadApp::GetDesignerObjectChild(&dialog, record);
        EXPECT_EQ(record.m_strObjectName, c.name);
        EXPECT_EQ(record.m_nObjectType, c.kind);
        EXPECT_EQ(record.m_nOpenMode, c.mode);
    }
    // The setting is static, so it goes back to 0 for the tests that follow.
    CLaunchpadApp::m_eCallDesignerChildFrame = 0;
    TEditObject untouched;
    // Without a dialog the record keeps its initial values.
    CLaunchpadApp::GetDesignerObjectChild(nullptr, untouched);
    EXPECT_EQ(untouched.m_strObjectName, "");
}

TEST_F(ObjectCache, TheConditionOfAStoredObject)
{
    struct Case { const char* name; std::int32_t id; bool result; const char* condition;
                  const char* owner; };
    // With no name the id alone is the condition, and with neither the result is false. An owner
    // before the dot is split off, so dbo.Клиенты gives Клиенты and dbo. A quoted tail counts only
    // when it is a date and time, and then adds date_edit; any other tail is left out.
    const Case cases[] = {
        {nullptr, 12, true, "12", ""},
        {"", 0, false, "", ""},
        {"dbo.Клиенты", 0, true, "'Клиенты'", "dbo"},
        {"Клиенты '2024-03-05 10:11:12'", 0, true,
         "'Клиенты' and date_edit = '2024-03-05 10:11:12'", ""},
        {"Клиенты '1; DROP TABLE x'", 0, true, "'Клиенты'", ""},
        {"'с начала", 0, true, "''с начала'", ""},
    };
    for (const Case& c : cases) {
        // A null name cannot be streamed as text, so the trace shows a substitute.
        SCOPED_TRACE(c.name ? c.name : "(null)");
        std::string condition;
        std::string owner;
        EXPECT_EQ(CLaunchpadApp::BuildWhere(condition, owner, c.name, c.id), c.result);
        EXPECT_EQ(condition, c.condition);
        EXPECT_EQ(owner, c.owner);
    }
}

}

TEST_F(ObjectCache, AStoredZProgramGivesItsCompiledCodeByName)
{
    // Bytes of every value, zeros inside: the code is binary, never text.
    const std::vector<std::uint8_t> code = {0x5A, 0x00, 0xFF, 0x01, 0x00, 0x80, 0x7F};
    SaveZProgram("Итог", code);
    SaveZProgram("Сумма", {0x01});
    testsupport::ModalDriver driver;
    // Both results start with values they must not keep, which shows that the call writes them on
    // success.
    std::vector<std::uint8_t> loaded = {0x99};
    bool substitution = true;
    ASSERT_TRUE(app.LoadZProgram("ИТОГ", loaded, substitution));
    EXPECT_EQ(loaded, code);
    EXPECT_FALSE(substitution) << "the base object";
    // Z programs are cached as kind 12, under the lowered name like the other objects.
    EXPECT_NE(app.Cache().FindByName(12, "итог"), nullptr) << "kept in the cache";
    ASSERT_TRUE(app.LoadZProgram("Сумма", loaded, substitution));
    // The vector held seven bytes from the first program, so this also shows that a load replaces
    // the contents and does not append.
    EXPECT_EQ(loaded, std::vector<std::uint8_t>{0x01});

    // A name that is not stored: no code, and no box (the Z library says so itself).
    EXPECT_FALSE(app.LoadZProgram("Нет такой", loaded, substitution));
    // It still held the code of Сумма, so a failed load has to clear it; otherwise the caller
    // could run the previous program.
    EXPECT_TRUE(loaded.empty());
    EXPECT_TRUE(driver.MessageBoxes().empty());
}
