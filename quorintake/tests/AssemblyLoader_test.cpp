// The assembly loader's dialog offscreen on the fixture's repository: logging in through the
// login dialog, choosing files through the file dialog, storing and replacing assemblies,
// the size limit when choosing and when loading, the right to the utilities, the developer
// id, and a connection killed from a second one while the row is written.
#include "quorintakeui/CRookAsmLoaderDlg.h"

#include <quordata/CDatabaseEx.h>
#include <quordata/CLoginDlg.h>
#include <quordata/FatalDBError.h>
#include <quordata/ProgramEnd.h>
#include <stockroom/Checksums.h>
#include <waypoint/ProfilePaths.h>

#include "TestDataSources.h"

#include <testing/DatabaseQuery.h>
#include <testing/ModalDriver.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <chrono>
#include <fstream>
#include <thread>

namespace {

constexpr const char* Developer = "{6F9619FF-8B86-D011-B42D-00C04FC964FF}";
constexpr const char* TooLarge = "Нельзя загружать в БД сборку, размер которой превышает 1 Mб!";

const bool Resets = testsupport::AddTestReset([] { quordata::ResetLostLinkReport(); });

std::string Query(const std::string& sql)
{
    return testsupport::QueryOnServer(testsupport::TestDatabaseName(), sql);
}

std::vector<std::uint8_t> Bytes(std::size_t size, std::uint8_t seed)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 31 + seed) ^ (i >> 8));
    return bytes;
}

class AssemblyLoader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        (void)Resets;
        waypoint::ResetProcessState();
        ui::SetUiLanguage(ui::Language::Russian);
        ASSERT_EQ(InitWaypoint(nullptr, nullptr), 1);
        WritePrivateProfileStringPP("DEVELOPER", "DevID", Developer);
        testdata::WriteTestDataSources();
        // The login may use the repository utilities (function 11 on the system).
        testdata::GrantSystemFunction(testsupport::TestDatabaseLogin(), 11);
    }

    // The dialog, made as DoModal makes it and shown beside the test.
    std::unique_ptr<CRookAsmLoaderDlg> MakeDialog()
    {
        auto dialog = std::make_unique<CRookAsmLoaderDlg>();
        EXPECT_TRUE(dialog->Create());
        return dialog;
    }
    QLineEdit* Field(CRookAsmLoaderDlg& dialog, int id)
    {
        return qobject_cast<QLineEdit*>(dialog.GetDlgItem(id));
    }
    bool LoadEnabled(CRookAsmLoaderDlg& dialog)
    {
        return dialog.GetDlgItem(IDOK)->isEnabled();
    }
    // Logs in through the browse action of the data-source field; `next` adds the driver's
    // steps for the windows that follow the login dialog.
    void Login(CRookAsmLoaderDlg& dialog, testsupport::ModalDriver& driver,
               const std::function<void()>& next = {})
    {
        Login(dialog, driver, testsupport::TestDatabaseLogin(),
              testsupport::TestDatabasePassword(), next);
    }
    void Login(CRookAsmLoaderDlg& dialog, testsupport::ModalDriver& driver,
               const std::string& user, const std::string& password,
               const std::function<void()>& next = {})
    {
        driver.HandleDialog<CLoginDlg>([&](CLoginDlg& login) {
            EXPECT_EQ(login.m_strSection, "Соединение");
            login.m_editUser->setText(ui::ToQString(user));
            login.m_editPassword->setText(ui::ToQString(password));
            login.SendCommand(IDOK);
        });
        if (next)
            next();
        dynamic_cast<CDSNEdit*>(Field(dialog, 1001))->BrowseAction()->trigger();
    }
    // Chooses the file in the file dialog of the file field's browse action.
    void Choose(CRookAsmLoaderDlg& dialog, testsupport::ModalDriver& driver,
                const std::string& path, const std::function<void()>& next = {})
    {
        driver.HandleDialog<QFileDialog>(
            [&](QFileDialog& files) { testsupport::ChooseInFileDialog(files, path); });
        if (next)
            next();
        dynamic_cast<CFileEdit*>(Field(dialog, 1002))->BrowseAction()->trigger();
    }
    std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        const std::string path = m_folder.Path() + name;
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    void SetDescription(CRookAsmLoaderDlg& dialog, const QString& text)
    {
        qobject_cast<QPlainTextEdit*>(dialog.GetDlgItem(1003))->setPlainText(text);
    }
    // Presses "Загрузить" and expects the saved message.
    void LoadAndExpectSaved(CRookAsmLoaderDlg& dialog)
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, "Сборка сохранена в БД");
            EXPECT_EQ(box.caption, "Сообщение");
            EXPECT_EQ(box.style & MB_ICONMASK, MB_ICONINFORMATION);
        });
        dialog.SendCommand(IDOK);
    }
    static std::string Crc(const std::vector<std::uint8_t>& bytes)
    {
        return std::to_string(CalcCrc(bytes.data(), bytes.size()));
    }

    testsupport::TemporaryFolder m_folder;
};

TEST_F(AssemblyLoader, StoresANewAssemblyAndReplacesOneOfTheSameName)
{
    struct Case
    {
        const char* stored;        // rows there before
        const char* file;
        QString description;
        const char* name;          // the row's name afterwards
        const char* descriptionStored;
    };
    const Case cases[] = {
        {"", "Orders.dll", QStringLiteral("Заказы"), "Orders", "Заказы"},
        // The name differs in case only: the stored row is replaced and keeps its name.
        {"INSERT INTO dbo.xassembly (assemblyname, description, assemblydata, crc) "
         "VALUES ('lib', 'old', '\\x0102', 7)",
         "Lib.dll", QStringLiteral("Новая"), "lib", "Новая"},
        // An empty description is stored as one space.
        {"", "Empty.v2.dll", QString(), "Empty.v2", " "},
    };
    std::uint8_t seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                     std::string("DELETE FROM dbo.xassembly;") + c.stored);
        const std::vector<std::uint8_t> bytes = Bytes(5000, seed++);
        const std::string path = WriteFile(c.file, bytes);
        auto dialog = MakeDialog();
        {
            testsupport::ModalDriver driver;
            EXPECT_FALSE(LoadEnabled(*dialog));
            Login(*dialog, driver);
            EXPECT_EQ(Field(*dialog, 1001)->text(), QStringLiteral("QuorTest"));
            EXPECT_FALSE(LoadEnabled(*dialog)) << "no file yet";
            Choose(*dialog, driver, path);
            EXPECT_TRUE(LoadEnabled(*dialog));
        }
        SetDescription(*dialog, c.description);
        LoadAndExpectSaved(*dialog);

        // A second connection reads what was stored.
        EXPECT_EQ(Query("SELECT count(*) FROM dbo.xassembly"), "1");
        EXPECT_EQ(Query("SELECT assemblyname FROM dbo.xassembly"), c.name);
        EXPECT_EQ(Query("SELECT description FROM dbo.xassembly"), c.descriptionStored);
        EXPECT_EQ(Query("SELECT length(assemblydata) FROM dbo.xassembly"), "5000");
        EXPECT_EQ(Query("SELECT crc FROM dbo.xassembly"), Crc(bytes));
        EXPECT_EQ(Query("SELECT lower(devid::text) FROM dbo.xassembly"),
                  "6f9619ff-8b86-d011-b42d-00c04fc964ff");
        EXPECT_EQ(Query("SELECT application_name FROM pg_stat_activity WHERE "
                        "application_name = 'Rook_Assembly_Loader' LIMIT 1"),
                  "Rook_Assembly_Loader");
        // The bytes are the file's, every one of them.
        EXPECT_EQ(Query("SELECT md5(assemblydata) = md5(decode('"
                        + QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                     static_cast<int>(bytes.size()))
                              .toHex()
                              .toStdString()
                        + "', 'hex')) FROM dbo.xassembly"),
                  "1");
    }
}

TEST_F(AssemblyLoader, TheSizeLimitHoldsWhenChoosingAndWhenLoading)
{
    const std::vector<std::uint8_t> largest = Bytes(1048575, 3);
    const std::string fits = WriteFile("Fits.dll", largest);
    const std::string over = WriteFile("Over.dll", Bytes(1048576, 4));
    auto dialog = MakeDialog();
    {
        testsupport::ModalDriver driver;
        Login(*dialog, driver);
        Choose(*dialog, driver, over, [&] {
            driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
                EXPECT_EQ(box.text, TooLarge);
                EXPECT_EQ(box.style & MB_ICONMASK, MB_ICONWARNING);
            });
        });
        EXPECT_EQ(Field(*dialog, 1002)->text(), QString()) << "refused at selection";
        EXPECT_FALSE(LoadEnabled(*dialog));
        Choose(*dialog, driver, fits);
    }
    LoadAndExpectSaved(*dialog);
    EXPECT_EQ(Query("SELECT length(assemblydata) FROM dbo.xassembly WHERE assemblyname = 'Fits'"),
              "1048575");
    EXPECT_EQ(Query("SELECT crc FROM dbo.xassembly WHERE assemblyname = 'Fits'"), Crc(largest));

    // A file that grew after it was chosen is refused when loading.
    const std::string grows = WriteFile("Grows.dll", Bytes(10, 5));
    {
        testsupport::ModalDriver driver;
        Choose(*dialog, driver, grows);
    }
    WriteFile("Grows.dll", Bytes(1048576, 6));
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, TooLarge);
        });
        dialog->SendCommand(IDOK);
    }
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xassembly WHERE assemblyname = 'Grows'"), "0");

    // A typed path that names no file is refused with its reason.
    {
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            EXPECT_NE(box.text.find("не открывается"), std::string::npos) << box.text;
        });
        Field(*dialog, 1002)->setText(ui::ToQString(m_folder.Path() + "none.dll"));
        dialog->OnFileChanged();
        EXPECT_EQ(Field(*dialog, 1002)->text(), QString());
    }
}

TEST_F(AssemblyLoader, WithoutTheRightToTheUtilitiesNothingIsStored)
{
    const std::string login = "plain_" + testsupport::TestDatabaseName();
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                 "CREATE ROLE " + login + " LOGIN PASSWORD 'pw';"
                                 "GRANT USAGE ON SCHEMA dbo TO " + login + ";"
                                 "GRANT SELECT, INSERT, UPDATE ON ALL TABLES IN SCHEMA dbo TO "
                                     + login);
    const std::string path = WriteFile("Denied.dll", Bytes(100, 7));
    {
        auto dialog = MakeDialog();
        testsupport::ModalDriver driver;
        Login(*dialog, driver, login, "pw");
        ASSERT_EQ(Field(*dialog, 1001)->text(), QStringLiteral("QuorTest"));
        Choose(*dialog, driver, path);
        ASSERT_TRUE(LoadEnabled(*dialog));
        driver.AnswerMessageBox(IDOK);   // the refusal, shown by the permissions
        dialog->SendCommand(IDOK);
        EXPECT_TRUE(driver.AllHandled());
        ASSERT_EQ(driver.MessageBoxes().size(), 1u);
        EXPECT_NE(driver.MessageBoxes()[0].text, "Сборка сохранена в БД");
    }
    EXPECT_EQ(Query("SELECT count(*) FROM dbo.xassembly"), "0");
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                 "DROP OWNED BY " + login + "; DROP ROLE " + login);
}

TEST_F(AssemblyLoader, ADeveloperIdThatIsNoGuidKeepsLoadingDisabled)
{
    for (const char* setting : {"", "developer", "{6F9619FF-8B86-D011-B42D-00C04FC964F}"}) {
        SCOPED_TRACE(setting);
        WritePrivateProfileStringPP("DEVELOPER", "DevID", setting);
        testsupport::ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) {
            EXPECT_NE(box.text.find("DevID"), std::string::npos) << box.text;
        });
        auto dialog = MakeDialog();
        Login(*dialog, driver);
        Choose(*dialog, driver, WriteFile("Any.dll", Bytes(10, 8)));
        EXPECT_FALSE(LoadEnabled(*dialog));
        dialog->SendCommand(IDOK);
        EXPECT_EQ(Query("SELECT count(*) FROM dbo.xassembly"), "0");
    }
    // A GUID without braces is taken as it is.
    WritePrivateProfileStringPP("DEVELOPER", "DevID", "A0EEBC99-9C0B-4EF8-BB6D-6BB9BD380A11");
    auto dialog = MakeDialog();
    EXPECT_EQ(dialog->DeveloperId(), "a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11");
}

TEST_F(AssemblyLoader, ChoosingADataSourceAgainClosesTheFirstConnection)
{
    auto dialog = MakeDialog();
    testsupport::ModalDriver driver;
    Login(*dialog, driver);
    const std::string first = testsupport::QueryValue(dialog->Database(), "SELECT pg_backend_pid()",
                                                      odbc::TextDialect::Native);
    EXPECT_EQ(dialog->Database().GetQueryTimeout(), 600u);

    // Cancel changes nothing.
    driver.HandleDialog<CLoginDlg>([](CLoginDlg& login) { login.SendCommand(IDCANCEL); });
    dynamic_cast<CDSNEdit*>(Field(*dialog, 1001))->BrowseAction()->trigger();
    EXPECT_EQ(Field(*dialog, 1001)->text(), QStringLiteral("QuorTest"));
    EXPECT_EQ(testsupport::QueryValue(dialog->Database(), "SELECT pg_backend_pid()",
                                      odbc::TextDialect::Native),
              first);

    Login(*dialog, driver);
    const std::string second = testsupport::QueryValue(
        dialog->Database(), "SELECT pg_backend_pid()", odbc::TextDialect::Native);
    EXPECT_NE(second, first);
    EXPECT_EQ(Query("SELECT count(*) FROM pg_stat_activity WHERE pid = " + first), "0");

    // A repository of another version empties the field and keeps loading disabled.
    Choose(*dialog, driver, WriteFile("Any.dll", Bytes(10, 9)));
    EXPECT_TRUE(LoadEnabled(*dialog));
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(),
                                 "UPDATE dbo.xrepositoryver SET modelver = 9");
    Login(*dialog, driver, [&] { driver.AnswerMessageBox(IDOK); });   // the version misfit
    EXPECT_EQ(Field(*dialog, 1001)->text(), QString());
    EXPECT_FALSE(LoadEnabled(*dialog));
}

TEST_F(AssemblyLoader, AConnectionKilledWhileLoadingLeavesTheRowAsItWas)
{
    int endings = 0;
    quordata::SetEndProgramFunction([&] { ++endings; });
    testsupport::ExecuteOnServer(
        testsupport::TestDatabaseName(),
        "INSERT INTO dbo.xassembly (assemblyname, description, assemblydata, crc) "
        "VALUES ('Kept', 'before', '\\x0a0b0c', 11);"
        "CREATE FUNCTION dbo.linger() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "PERFORM pg_sleep(30); RETURN NEW; END $$;"
        "CREATE TRIGGER linger BEFORE UPDATE ON dbo.xassembly FOR EACH ROW EXECUTE FUNCTION "
        "dbo.linger()");
    auto dialog = MakeDialog();
    testsupport::ModalDriver driver;
    Login(*dialog, driver);
    Choose(*dialog, driver, WriteFile("kept.dll", Bytes(2000, 10)));
    SetDescription(*dialog, QStringLiteral("after"));

    // A second connection ends the loader's session while its update waits in the trigger.
    std::atomic<bool> killed{false};
    std::thread killer([&] {
        for (int i = 0; i < 300 && !killed; ++i) {
            const std::string done = Query(
                "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE "
                "application_name = 'Rook_Assembly_Loader' AND wait_event = 'PgSleep'");
            if (done == "1")
                killed = true;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    driver.AnswerMessageBox(IDOK);   // the lost link, said once
    dialog->SendCommand(IDOK);
    killer.join();
    EXPECT_TRUE(killed);
    EXPECT_EQ(endings, 1);
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(Query("SELECT description || ':' || encode(assemblydata, 'hex') || ':' || crc "
                    "FROM dbo.xassembly"),
              "before:0a0b0c:11");
}

TEST_F(AssemblyLoader, Pictures)
{
    const std::string path = WriteFile("Orders.dll", Bytes(100, 11));
    auto dialog = MakeDialog();
    {
        testsupport::ModalDriver driver;
        Login(*dialog, driver);
        Choose(*dialog, driver, path);
    }
    SetDescription(*dialog, QStringLiteral("Сборка расчёта заказов"));
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(dialog->grab().save(QStringLiteral(QUOR_TEST_PICTURES "/QuorIntake-dialog.png")));
    ASSERT_EQ(dialog->actions().size(), 1);
    EXPECT_EQ(dialog->actions()[0]->text(), QStringLiteral("&О проекте RookAsmLoader..."));
    testsupport::ModalDriver driver;
    driver.HandleDialog<CAboutDlg>([](CAboutDlg& about) {
        EXPECT_EQ(about.windowTitle(), QStringLiteral("О проекте RookAsmLoader"));
        EXPECT_TRUE(about.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/QuorIntake-about.png")));
        about.SendCommand(IDOK);
    });
    dialog->actions()[0]->trigger();
}

}
