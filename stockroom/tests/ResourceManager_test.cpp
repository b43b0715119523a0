// The resource manager on the fixture's repository: every kind saved and loaded back, the
// rows it writes, refused saves, failed loads and their messages, substitution versions,
// and the caches.
#include "RecordSamples.h"
#include "RepositoryFixture.h"

#include <stockroom/CResourceManager.h>
#include <stockroom/Checksums.h>
#include <stockroom/ObjectDataSize.h>

#include <quorcore/CErrorHandler.h>
#include <stockroom/ModuleEntry.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <ui/Resources.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

using namespace stockroom;

namespace {

using samples::Bytes;

// Drives one CResourceManager through saving, loading, refusing and caching records, and checks
// the results both through the manager and directly in the rows with SQL. Several tests save a
// good record, spoil its row with an UPDATE and load again, which is how read errors, damage and
// cache hits are told apart. Message boxes are answered by a ModalDriver queued before the call
// that raises them. Tests change the manager's cache, message and text flags as they go, so the
// order of the steps within a test matters.
std::string Hex(const std::vector<std::uint8_t>& bytes)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t byte : bytes) {
        // High half first, so 0x1f becomes "1f", the order PostgreSQL's \x form of bytea reads.
        hex += Digits[byte >> 4];
        hex += Digits[byte & 15];
    }
    return hex;
}

// The designer's settings: no cache, no extra segments, no rights; Z texts read.
class ResourceManager : public samples::Repository
{
protected:
    void SetUp() override
    {
        // The expected message texts are Russian, so the language must not depend on the machine.
        ui::SetUiLanguage(ui::Language::Russian);
        samples::Repository::SetUp();
        // Only after the base SetUp has opened the connection: Init refuses a closed one and
        // returns 0.
        ASSERT_EQ(manager.Init(&db, 0, 0, 0, 0), 1);
        manager.SetExtSegmentStatus(0);
        manager.SetUserPermitionsStatus(0);
        manager.SetZLibTextStatus(1);
    }

    // A record of every part of the kind filled, that packs below the size limit.
    static std::unique_ptr<CBRItem> Sample(BRType kind, const std::string& name, unsigned seed)
    {
        // Made once, outside the loop. With a new generator in each round the same seed would draw
        // the same oversized record again and the loop would not end.
        std::mt19937 random(seed);
        for (;;) {
            std::unique_ptr<CBRItem> item = samples::MakeItem(kind);
            // Filled before the fixed values are set, since filling would overwrite them. The
            // quotes in the description show that a text reaches the row as data and not as part
            // of a statement.
            samples::FillRandom(*item, random);
            BRItemForm& form = item->GetForm();
            form.m_objectName = name;
            form.m_description = "Описание 'в кавычках'";
            if (auto* browser = dynamic_cast<CBRBrowser*>(item.get()))
                browser->GetKindForm().m_windowOptions &= ~8;   // no view to make
            // The developer id is saved to the row's devid, so random content gives way to a
            // well-formed GUID.
            if (auto* module = dynamic_cast<CBRModule*>(item.get())) {
                module->GetKindForm().m_moduleName = "Модуль";
                form.m_developerId = "{6f9619ff-8b86-d011-b42d-00c04fc964ff}";
            }
            if (auto* script = dynamic_cast<CBRZScript*>(item.get())) {
                // A zero and a 255 in the middle and at the end show that the code is kept as
                // bytes and not cut like a text.
                script->GetKindForm().m_compiledCode = {1, 2, 3, 0, 255};
                script->GetKindForm().m_referencedObjects = {TObject(4, "Процедура")};
            }
            // Trial packing: a record at or above the size limit would be refused by SaveResource,
            // so it is dropped and another is drawn.
            std::vector<std::uint8_t> data;
            if (CResourceManager::PackResourceToArray(form, data) == RM_OK
                && data.size() < stockroom::ObjectDataSizeLimit)
                return item;
        }
    }

    CResourceManager manager;
};

TEST_F(ResourceManager, EveryKindIsSavedAndLoadedBackEqual)
{
    for (BRType kind : samples::StoredKinds) {
        SCOPED_TRACE(kind);
        const std::string name = "Объект_" + std::to_string(kind);
        // A fixed seed for each kind: content differs between kinds but repeats from run to run,
        // so a failure can be reproduced.
        std::unique_ptr<CBRItem> saved = Sample(kind, name, 1000 + kind);
        // Packing gives the record the checksum its stored bytes carry.
        std::vector<std::uint8_t> packed;
        ASSERT_EQ(saved->Pack(packed), RM_OK);
        ASSERT_EQ(manager.SaveResource(saved->GetForm()), RM_OK);

        std::unique_ptr<CBRItem> loaded = samples::MakeItem(kind);
        // Asked for with a small first letter, although it was saved with a capital one.
        ASSERT_EQ(manager.LoadResource(kind, ("объект_" + std::to_string(kind)).c_str(),
                                       loaded->GetForm()),
                  RM_OK);
        samples::ExpectSameStoredFields(*saved, *loaded);
        const BRItemForm& form = loaded->GetForm();
        EXPECT_EQ(form.m_objectName, name);   // as the row spells it
        EXPECT_EQ(form.m_objectType, kind);
        EXPECT_EQ(form.m_description, "Описание 'в кавычках'");
        EXPECT_EQ(form.m_creator, testsupport::TestDatabaseLogin());
        if (kind == BRTypeModule) {
            EXPECT_EQ(static_cast<const BRModuleForm&>(form).m_moduleName, "Модуль");
        }
        if (kind == BRTypeZScript) {
            const auto& script = static_cast<const BRZScriptForm&>(form);
            EXPECT_EQ(script.m_compiledCode, (Bytes{1, 2, 3, 0, 255}));
            ASSERT_EQ(script.m_referencedObjects.size(), 1u);
            EXPECT_EQ(script.m_referencedObjects[0].m_name, "Процедура");
        }
        // The row's checksum is that of the stored bytes.
        const std::string table = kind == BRTypeModule ? "xmodules WHERE modulecode"
                                                       : "xobjects WHERE objectname";
        // Modules have a table of their own, keyed by module code, and the object name is what
        // goes into that column. The checksum is worked out anew from the bytes packed above, so
        // it does not rest on what the manager reports.
        EXPECT_EQ(Value("SELECT crc FROM dbo." + table + " = '" + name + "'"),
                  std::to_string(CalcCrc(packed.data(), packed.size())));
    }
}

TEST_F(ResourceManager, RowsGetASpaceForEmptyTextsAndKeepWhatTheyHadOfTheirOwn)
{
    BRProcForm proc = samples::NewRecord<BRProcForm>(BRTypeProc, "Proc");
    proc.m_description.clear();
    ASSERT_EQ(manager.SaveResource(proc), RM_OK);
    // In SQL, joining with a null gives null. The result " | | " therefore shows that each column
    // holds one blank and that none of them is null.
    EXPECT_EQ(Value("SELECT description || '|' || link || '|' || filename FROM dbo.xobjects"),
              " | | ");

    // Saving again keeps the row's creator, its help texts and its developer id.
    Run("UPDATE dbo.xobjects SET creator = 'someone', link = ' page.htm ', "
        "devid = '6f9619ff-8b86-d011-b42d-00c04fc964ff'");
    proc.m_description = "Новое";
    ASSERT_EQ(manager.SaveResource(proc), RM_OK);
    // Of the four columns only the description comes from the record on a second save. The
    // record's help page is empty here, yet the row's link survives.
    EXPECT_EQ(Value("SELECT creator || '|' || description || '|' || link || '|' || devid "
                    "FROM dbo.xobjects"),
              "someone|Новое| page.htm |6f9619ff-8b86-d011-b42d-00c04fc964ff");
    BRProcForm loaded;
    ASSERT_EQ(manager.LoadResource(BRTypeProc, "Proc", loaded), RM_OK);
    // The link is stored with blanks around it and handed out trimmed.
    EXPECT_EQ(loaded.m_helpPage, "page.htm");

    // A substitution version takes its help texts from the record.
    proc.m_description.clear();
    // Unlike the base object, whose link was kept above, the version is written with the record's
    // empty help page, hence the blank.
    ASSERT_EQ(manager.SaveSubsituteResource(3, proc), RM_OK);
    EXPECT_EQ(Value("SELECT id_group || '|' || description || '|' || link || '|' || filename "
                    "FROM dbo.xobjectssubst"),
              "3| | | ");

    // A module without a developer has no developer id; with one, it is written.
    BRModuleForm module = samples::NewRecord<BRModuleForm>(BRTypeModule, "APP");
    ASSERT_EQ(manager.SaveResource(module), RM_OK);
    EXPECT_EQ(Value("SELECT devid FROM dbo.xmodules"), "(null)");
    module.m_developerId = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";
    // Braces and capitals go in, the plain lower-case form comes out, so the value is stored as an
    // identifier and not as the text given.
    ASSERT_EQ(manager.SaveResource(module), RM_OK);
    EXPECT_EQ(Value("SELECT devid::text FROM dbo.xmodules"),
              "6f9619ff-8b86-d011-b42d-00c04fc964ff");
}

TEST_F(ResourceManager, AZProcedureWithoutCompiledCodeHasNone)
{
    BRZScriptForm script;
    script.m_objectName = "Calc";
    script.m_zText = "x = 1;";
    script.m_compiledCode = {7, 7};
    ASSERT_EQ(manager.SaveResource(script), RM_OK);
    EXPECT_NE(Value("SELECT compileddata FROM dbo.xobjects"), "(null)");
    // Saving over a row that has compiled code must clear the column; keeping the old bytes would
    // leave code that no longer belongs to the source.
    script.m_compiledCode.clear();
    ASSERT_EQ(manager.SaveResource(script), RM_OK);
    EXPECT_EQ(Value("SELECT compileddata FROM dbo.xobjects"), "(null)");

    // A program that runs only the compiled code reads no source.
    script.m_compiledCode = {9};
    ASSERT_EQ(manager.SaveResource(script), RM_OK);
    // The row still holds the source "x = 1;". With this flag off the load leaves m_zText empty
    // but brings the compiled code.
    manager.SetZLibTextStatus(0);
    BRZScriptForm loaded;
    ASSERT_EQ(manager.LoadResource(BRTypeZScript, "Calc", loaded), RM_OK);
    EXPECT_EQ(loaded.m_zText, "");
    EXPECT_EQ(loaded.m_compiledCode, Bytes{9});
}

TEST_F(ResourceManager, ANameWithAForbiddenCharacterIsNeverSaved)
{
    const std::string forbidden = " +-/*()%@!=<>~:'\\^,.\"|{}[];?&#`";
    // Guards the escapes in the literal: a lost character would quietly shorten the test.
    ASSERT_EQ(forbidden.size(), 31u);
    testsupport::ModalDriver driver;
    // Two refusals for each character, one by each way of saving, make 62 messages, all queued in
    // advance.
    for (std::size_t i = 0; i < 2 * forbidden.size(); ++i)
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
            EXPECT_EQ(request.text, "Имя ресурса содержит недопустимый символ. Сохранение "
                                    "приостановлено.");
            EXPECT_EQ(request.style & MB_ICONMASK, MB_ICONWARNING);
        });
    for (char c : forbidden) {
        SCOPED_TRACE(std::string(1, c));
        BRProcForm proc;
        proc.m_objectType = BRTypeProc;
        // Set between two letters, so that trimming could not remove a blank and let the name
        // through.
        proc.m_objectName = std::string("A") + c + "B";
        EXPECT_EQ(manager.SaveResource(proc), RM_FAILED);
        EXPECT_EQ(manager.SaveSubsituteResource(1, proc), RM_FAILED);
    }
    // Neither the base table nor the substitution table may have got a row.
    EXPECT_EQ(Value("SELECT (SELECT count(*) FROM dbo.xobjects) + "
                    "(SELECT count(*) FROM dbo.xobjectssubst)"),
              "0");
    // Cyrillic letters, digits, the underscore and the dollar sign are allowed.
    BRProcForm allowed = samples::NewRecord<BRProcForm>(BRTypeProc, "Имя_с_цифрами_1$");
    EXPECT_EQ(manager.SaveResource(allowed), RM_OK);
}

TEST_F(ResourceManager, PackedDataFromTheLimitOnIsRefused)
{
    // A procedure whose script makes its packed data `size` bytes long.
    auto procedureOfSize = [](std::size_t size) {
        BRProcForm proc = samples::NewRecord<BRProcForm>(BRTypeProc, "Big");
        std::vector<std::uint8_t> data;
        // The first packing only measures what the record needs beside its script.
        proc.m_scriptText.assign(100000, 'x');
        EXPECT_EQ(CResourceManager::PackResourceToArray(proc, data), RM_OK);
        // Each further character adds one byte, so the missing bytes are added as characters. If
        // the trial packs to 100,200 bytes, a size of 262,143 needs 161,943 more. Packing once
        // more then proves the size is exact.
        proc.m_scriptText.resize(proc.m_scriptText.size() + size - data.size(), 'x');
        EXPECT_EQ(CResourceManager::PackResourceToArray(proc, data), RM_OK);
        EXPECT_EQ(data.size(), size);
        return proc;
    };
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
            EXPECT_EQ(request.text, "Размер объекта превышает 260КБайт. \nЗапись в БД "
                                    "невозможна! ");
            EXPECT_EQ(request.style & MB_ICONMASK, MB_ICONERROR);
            EXPECT_EQ(request.caption, GetModuleErrorHandler().GetDefaultCaption());
        });
        // The limit itself is already too much: 262,144 bytes are refused, while one byte less is
        // saved below.
        EXPECT_EQ(manager.SaveResource(procedureOfSize(262144)), RM_FAILED);
        EXPECT_EQ(Value("SELECT count(*) FROM dbo.xobjects"), "0");
    }
    const BRProcForm largest = procedureOfSize(262143);
    EXPECT_EQ(manager.SaveResource(largest), RM_OK);
    // The stored length equals the packed length, so what is measured against the limit is what
    // goes into the row.
    EXPECT_EQ(Value("SELECT octet_length(objectdata) FROM dbo.xobjects"), "262143");
    BRProcForm loaded;
    ASSERT_EQ(manager.LoadResource(BRTypeProc, "Big", loaded), RM_OK);
    EXPECT_EQ(loaded.m_scriptText, largest.m_scriptText);
}

TEST_F(ResourceManager, FailedLoadsSayWhyOnlyWithTheMessageFlag)
{
    BRDialogForm dialog = samples::NewRecord<BRDialogForm>(BRTypeDialog, "Orders");
    dialog.m_title = "Заказы";
    ASSERT_EQ(manager.SaveResource(dialog), RM_OK);
    BRDialogForm record;
    // A mark that must outlive the failed loads below, the unreadable row included: a load that
    // fails leaves the caller's title alone.
    record.m_title = "untouched";

    // No messages without the flag.
    EXPECT_EQ(manager.LoadResource(BRTypeDialog, "Missing", record), RM_FAILED);
    manager.SetMsgStatus(1);
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
            // The message gives the name in lower case, whatever the caller wrote, after the kind
            // and two blanks.
            EXPECT_EQ(request.text, "Объект 'Диалоги  missing' отсутствует в базе данных!");
            EXPECT_EQ(request.style & MB_ICONMASK, 0u);
        });
        EXPECT_EQ(manager.LoadResource(BRTypeDialog, "Missing", record), RM_FAILED);
    }
    // Stored data that cannot be read.
    Run("UPDATE dbo.xobjects SET objectdata = '\\x0102'::bytea");
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
            EXPECT_EQ(request.text, "Ошибка при чтении объекта 'Диалоги  orders'. Загрузка "
                                    "приостановлена.");
        });
        // The row is there but its two bytes are no image, so the answer is RM_READERROR and not
        // the RM_FAILED of a missing object.
        EXPECT_EQ(manager.LoadResource(BRTypeDialog, "ORDERS", record), RM_READERROR);
    }
    EXPECT_EQ(record.m_title, "untouched");
    // Kinds without stored records are refused without a word.
    EXPECT_EQ(manager.LoadResource(BRTypeReport, "Orders", record), RM_FAILED);
}

TEST_F(ResourceManager, ADamagedObjectIsReportedByItsCheckAndAnswersFour)
{
    BRDialogForm dialog = samples::NewRecord<BRDialogForm>(BRTypeDialog, "Orders");
    dialog.m_title = "Заказы";
    ASSERT_EQ(manager.SaveResource(dialog), RM_OK);
    // One byte of the title changed: the image still reads, its checksum no longer fits.
    std::vector<std::uint8_t> data;
    // Packs the same record again to get the bytes the save stored; the changed copy then replaces
    // them in the row.
    ASSERT_EQ(CResourceManager::PackResourceToArray(dialog, data), RM_OK);
    // The title lies in the image as plain characters, which is why it can be searched for.
    const std::size_t at = std::string(data.begin(), data.end()).find("Заказы");
    ASSERT_NE(at, std::string::npos);
    // Overwritten, not inserted or removed: all lengths still fit, so only the checksum can give
    // the change away.
    data[at] = 'Z';
    Run("UPDATE dbo.xobjects SET objectdata = '\\x" + Hex(data) + "'::bytea");
    manager.SetMsgStatus(1);
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
        EXPECT_EQ(request.text, "Объект Диалоги Orders поврежден или имеет неверный формат!");
        EXPECT_EQ(request.style & MB_ICONMASK, MB_ICONERROR);
    });
    BRDialogForm record;
    EXPECT_EQ(manager.LoadResource(BRTypeDialog, "Orders", record), RM_DAMAGED);
    // The image could be read, but its content is not handed to the caller.
    EXPECT_EQ(record.m_title, "");
}

TEST_F(ResourceManager, SubstitutionVersionsAreFoundForTheirGroup)
{
    BRMenuForm menu = samples::NewRecord<BRMenuForm>(BRTypeMenu, "Main");
    menu.m_startProcedure = "base";
    ASSERT_EQ(manager.SaveResource(menu), RM_OK);
    // The same form becomes the version of group 2, so the start procedure tells which of the two
    // a load returned.
    menu.m_startProcedure = "group 2";
    menu.m_helpPage = "page.htm";
    ASSERT_EQ(manager.SaveSubsituteResource(2, menu), RM_OK);

    BRMenuForm loaded;
    ASSERT_EQ(manager.LoadSubsituteResource(2, BRTypeMenu, "MAIN", loaded), RM_OK);
    EXPECT_EQ(loaded.m_startProcedure, "group 2");
    EXPECT_EQ(loaded.m_groupId, 2);
    EXPECT_EQ(loaded.m_objectName, "Main");
    EXPECT_EQ(loaded.m_helpPage, "page.htm");
    // Group 3 has no version, and the base object is not given in its place.
    EXPECT_EQ(manager.LoadSubsituteResource(3, BRTypeMenu, "Main", loaded), RM_FAILED);

    // A Z procedure's version keeps its compiled code through a load and a save.
    BRZScriptForm script;
    script.m_objectName = "Calc";
    script.m_compiledCode = {4, 2};
    ASSERT_EQ(manager.SaveSubsituteResource(2, script), RM_OK);
    BRZScriptForm version;
    ASSERT_EQ(manager.LoadSubsituteResource(2, BRTypeZScript, "Calc", version), RM_OK);
    EXPECT_EQ(version.m_compiledCode, (Bytes{4, 2}));
    // Had the load dropped the compiled code, this save would have emptied the column, as it does
    // for a record without code.
    ASSERT_EQ(manager.SaveSubsituteResource(2, version), RM_OK);
    EXPECT_NE(Value("SELECT compileddata FROM dbo.xobjectssubst WHERE objectname = 'Calc'"),
              "(null)");
}

// A cached object is handed only to a load that would read the same: the other version
// of an object is read, never the cached one.
TEST_F(ResourceManager, TheCacheNeverGivesABaseObjectForASubstitutionOrTheReverse)
{
    // The answer is the status before the change, 0 from SetUp.
    ASSERT_EQ(manager.SetCacheStatus(1), 0);
    BRMenuForm menu = samples::NewRecord<BRMenuForm>(BRTypeMenu, "Main");
    menu.m_startProcedure = "base";
    ASSERT_EQ(manager.SaveResource(menu), RM_OK);
    menu.m_startProcedure = "group 2";
    ASSERT_EQ(manager.SaveSubsituteResource(2, menu), RM_OK);

    BRMenuForm loaded;
    ASSERT_EQ(manager.LoadResource(BRTypeMenu, "Main", loaded), RM_OK);
    EXPECT_EQ(loaded.m_startProcedure, "base");
    ASSERT_EQ(manager.LoadSubsituteResource(2, BRTypeMenu, "Main", loaded), RM_OK);
    EXPECT_EQ(loaded.m_startProcedure, "group 2");
    // Asked for right after the version of group 2, and in another case: the entry must be picked
    // by version and not by which was loaded last.
    ASSERT_EQ(manager.LoadResource(BRTypeMenu, "main", loaded), RM_OK);
    EXPECT_EQ(loaded.m_startProcedure, "base");

    // Both are cached now: neither asks the server, and a change is not seen until the
    // cache is cleared.
    Run("UPDATE dbo.xobjects SET objectdata = NULL");
    const std::uint64_t before = db.GetRequestCount();
    ASSERT_EQ(manager.LoadResource(BRTypeMenu, "MAIN", loaded), RM_OK);
    ASSERT_EQ(manager.LoadSubsituteResource(2, BRTypeMenu, "Main", loaded), RM_OK);
    // The row's data is null by now, so a read would have failed as well as raised the count. The
    // first of the two loads also finds its entry under a different case.
    EXPECT_EQ(db.GetRequestCount(), before);
    EXPECT_EQ(loaded.m_startProcedure, "group 2");
    // The name given matches no object, and "Main" is dropped from the cache all the same: the
    // next load goes to the row and meets the null data.
    manager.ClearCach(0, "ignored");
    EXPECT_EQ(manager.LoadResource(BRTypeMenu, "Main", loaded), RM_READERROR);

    // With the cache flag clear every load reads the row again.
    manager.SetCacheStatus(0);
    // The row still has null data, so it is removed and written anew to give the next load
    // something to read.
    Run("DELETE FROM dbo.xobjects");
    ASSERT_EQ(manager.SaveResource(menu), RM_OK);
    ASSERT_EQ(manager.LoadResource(BRTypeMenu, "Main", loaded), RM_OK);
    Run("UPDATE dbo.xobjects SET objectdata = NULL");
    // The load just before succeeded; with the cache on, this one would have repeated its result
    // and never seen the null.
    EXPECT_EQ(manager.LoadResource(BRTypeMenu, "Main", loaded), RM_READERROR);
}

TEST_F(ResourceManager, PackAndUnpackForACaller)
{
    BRProcForm proc = samples::NewRecord<BRProcForm>(BRTypeProc, "P");
    proc.m_scriptText = "EXEC Other();";
    std::vector<std::uint8_t> data;
    ASSERT_EQ(CResourceManager::PackResourceToArray(proc, data), RM_OK);
    BRProcForm read;
    // The name passed in goes into the record, not the "P" it was packed under.
    EXPECT_EQ(CResourceManager::UnpackResourceFormArray(BRTypeProc, "Named", data, read), RM_OK);
    EXPECT_EQ(read.m_scriptText, "EXEC Other();");
    EXPECT_EQ(read.m_objectName, "Named");

    // Kind and name are set even when unpacking fails.
    BRProcForm failed;
    EXPECT_EQ(CResourceManager::UnpackResourceFormArray(BRTypeProc, "Broken",
                                                        std::vector<std::uint8_t>{1}, failed),
              RM_READERROR);
    EXPECT_EQ(failed.m_objectName, "Broken");
    EXPECT_EQ(failed.m_objectType, BRTypeProc);
}

TEST_F(ResourceManager, InitWithAClosedConnectionChangesNothing)
{
    // Never opened, which Init must treat like no connection at all.
    CDatabaseEx closed;
    EXPECT_EQ(manager.Init(&closed, 1, 0, 1, 0), 0);
    EXPECT_EQ(manager.Init(nullptr, 1, 0, 1, 0), 0);
    // A refused Init keeps everything SetUp had set: the old connection stays, and the flags
    // passed as 1 turn on neither cache nor messages.
    EXPECT_EQ(manager.GetConnect(), &db);
    EXPECT_EQ(manager.GetCacheStatus(), 0);
    EXPECT_EQ(manager.GetMsgStatus(), 0);
    EXPECT_EQ(manager.IsInit(), 1);
    // Unlike Init, this takes the closed connection without refusing it, and IsInit then answers
    // 0.
    manager.SetNewConnect(&closed);
    EXPECT_EQ(manager.IsInit(), 0);
}

}
