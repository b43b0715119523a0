// The runtime's about box on the fixture: its rows, the copyright and logo of the
// application's rows, the saved list's bytes, and the command that opens it.
#include "FrameApp.h"

#include <frame/CDlgAboutRuntime.h>
#include <testing/DibImageWriter.h>
#include <testing/ModalDriver.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

namespace {

// The same id as in the SQL texts below, which spell it in lower case without braces; all the
// spellings have to change together.
constexpr const char* Developer = "{2A7E4B10-3C5D-4E6F-8A9B-0C1D2E3F4A5B}";

// Two lower-case digits for each byte, so the bytes 0x0A 0xFF give "0aff"; no bytes give an empty
// string.
std::string Hex(const std::vector<std::uint8_t>& bytes)
{
    std::string hex;
    // Two digits and the terminating zero that snprintf writes.
    char pair[3];
    for (const std::uint8_t c : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", c);
        hex += pair;
    }
    return hex;
}

class AboutBox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A run that stopped before its TearDown may have left rows behind, and they would mix
        // with the ones Application inserts.
        Clear();
        app.SetModuleCode("ABOUTMOD");
        app.m_strDeveloperId = Developer;
    }
    void TearDown() override
    {
        Clear();
        // A static member outlives this fixture's app, so its value would carry over into the next
        // test.
        CLaunchpadApp::s_ver_app.clear();
    }
    // Deletes by the same module code, application name and developer id that Application inserts;
    // a row added there under another key needs its own DELETE here.
    static void Clear()
    {
        FrameApp::Outside("DELETE FROM dbo.xmodules WHERE modulecode = 'ABOUTMOD'; DELETE FROM "
                          "dbo.xapp WHERE appname = 'StockApp'; DELETE FROM dbo.xdevelopers "
                          "WHERE devid = '2a7e4b10-3c5d-4e6f-8a9b-0c1d2e3f4a5b'");
    }
    // The application's rows, then the system variables read from them.
    void Application(bool copyright, bool logo)
    {
        // The logo test expects this size, 24 by 16, from the label's pixmap.
        QImage picture(24, 16, QImage::Format_RGB32);
        picture.fill(QColor(30, 120, 200));
        const auto bitmap = testsupport::dib::MakeBitmapFile(picture, {});
        // The picture travels as a bytea literal in hex form, a backslash and x before the digits.
        // A false flag puts NULL in the column while the row itself is still inserted.
        FrameApp::Outside(
            std::string("INSERT INTO dbo.xmodules (modulecode, appname) VALUES ('ABOUTMOD', "
                        "'StockApp'); INSERT INTO dbo.xapp (appname, appver, copyrightinfo, devid) "
                        "VALUES ('StockApp', '3.2', ")
            + (copyright ? "'(c) Stock makers, 2026'" : "NULL")
            + ", '2a7e4b10-3c5d-4e6f-8a9b-0c1d2e3f4a5b'); INSERT INTO dbo.xdevelopers (devid, "
              "logotype) VALUES ('2a7e4b10-3c5d-4e6f-8a9b-0c1d2e3f4a5b', "
            + (logo ? "'\\x" + Hex(bitmap) + "'::bytea" : std::string("NULL")) + ")");
        // Has to follow the inserts, since the variables are read from those rows.
        app.DoInit_SysVariables();
    }
    // Keyed by the first column, so the order of the rows is lost and a repeated name keeps its
    // last value. A check on order has to go to List() itself.
    static std::map<std::string, std::string> Rows(const CDlgAboutRuntime& box)
    {
        std::map<std::string, std::string> rows;
        for (int i = 0; i < box.List()->topLevelItemCount(); ++i)
            rows[ui::FromQString(box.List()->topLevelItem(i)->text(0))] =
                ui::FromQString(box.List()->topLevelItem(i)->text(1));
        return rows;
    }

    FrameApp app;
    // Initialized from app, so it must stay declared after it.
    CMainFrame& frame = app.MakeFrame();
};

TEST_F(AboutBox, ListsTheSystemItsLibrariesTheCopyrightAndTheLogo)
{
    Application(true, true);
    CDlgAboutRuntime box(&frame);
    ASSERT_TRUE(box.OnInitDialog());
    const auto rows = Rows(box);
    EXPECT_EQ(box.List()->topLevelItem(0)->text(0), QStringLiteral("StockApp"));
    EXPECT_EQ(rows.at("StockApp"), "3.2");
    EXPECT_EQ(rows.at("Режим работы"), "Эксплуатация");
    EXPECT_FALSE(rows.at("Версия платформы Quor").empty());
    EXPECT_FALSE(rows.at("БД").empty());
    EXPECT_FALSE(rows.at("Версия ОС").empty());
    EXPECT_EQ(rows.at("Qt"), qVersion());
    bool server = false;
    // The server row's name is not known beforehand, so it is recognized by a parenthesis in the
    // name together with PostgreSQL in the value.
    for (const auto& [name, value] : rows)
        server = server || (name.find("(") != std::string::npos
                            && value.find("PostgreSQL") != std::string::npos);
    EXPECT_TRUE(server) << "no server row with the server's version";
    // The system's libraries this program loaded, each with its version.
    for (const char* library : {"QuorData", "QuorKit", "QuorCore"}) {
        bool found = false;
        for (const auto& [name, value] : rows)
            if (name.find(library) != std::string::npos) {
                found = true;
                EXPECT_FALSE(value.empty()) << name << ": " << value;
            }
        EXPECT_TRUE(found) << library;
    }
    EXPECT_EQ(box.Copyright()->toPlainText(), QStringLiteral("(c) Stock makers, 2026"));
    // The box is not shown yet, so isVisible() would be false for any control in it; isHidden()
    // tells only whether the label itself was hidden.
    EXPECT_FALSE(box.Logo()->isHidden());
    EXPECT_EQ(box.Logo()->pixmap().size(), QSize(24, 16));
    box.show();
    EXPECT_TRUE(box.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/about-box.png")));

    // The saved list: its header, then each row, code page 1251 with CR LF.
    QTemporaryDir folder;
    const std::string path = ui::FromQString(folder.path()) + "/about.txt";
    ASSERT_TRUE(box.SaveList(path));
    std::string expected = "Параметр\t\tЗначение\r\n____________\t\t______\r\n";
    for (int i = 0; i < box.List()->topLevelItemCount(); ++i)
        expected += ui::FromQString(box.List()->topLevelItem(i)->text(0)) + "\t\t"
                    + ui::FromQString(box.List()->topLevelItem(i)->text(1)) + "\r\n";
    QFile saved(ui::ToQString(path));
    // Opened without QIODevice::Text, which could turn CR LF into LF before the comparison.
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_EQ(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())), expected);
    // The header's first word in code page 1251. Both sides of the comparison above come from this
    // program's strings, so this pins the encoding of the expected text itself.
    EXPECT_NE(expected.find("\xCF\xE0\xF0\xE0\xEC\xE5\xF2\xF0"), std::string::npos);

    // A path that cannot be written (its folder is a file) says so.
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& request) {
        EXPECT_EQ(request.text, "Ошибка сохранения файла!");
    });
    EXPECT_FALSE(box.SaveList(path + "/other.txt"));
}

TEST_F(AboutBox, WithoutCopyrightAndLogoTheirControlsStayEmptyAndHidden)
{
    Application(false, false);
    CDlgAboutRuntime box(&frame);
    box.OnInitDialog();
    EXPECT_TRUE(box.Copyright()->toPlainText().isEmpty());
    EXPECT_TRUE(box.Logo()->isHidden());
    // The application's row was found, so the empty controls come from its NULL columns and not
    // from a missing row.
    EXPECT_EQ(Rows(box).at("StockApp"), "3.2");
}

TEST_F(AboutBox, TheAboutCommandShowsTheBoxAndItsListIsSavedWhereTheUserChooses)
{
    Application(true, false);
    QTemporaryDir folder;
    const std::string path = ui::FromQString(folder.path()) + "/versions.txt";
    testsupport::ModalDriver driver;
    // Both handlers are set before the command is routed, because the dialogs run inside that
    // call. They nest: OnSave opens the file dialog while this handler is still running, and
    // accept() then closes the box.
    driver.HandleDialog<CDlgAboutRuntime>([](CDlgAboutRuntime& box) {
        EXPECT_GT(box.List()->topLevelItemCount(), 5);
        box.OnSave();
        box.accept();
    });
    driver.HandleDialog<QFileDialog>(
        [&](QFileDialog& dialog) { testsupport::ChooseInFileDialog(dialog, path); });
    frame.Router().Route(CLaunchpadFrameApp::ID_APP_ABOUT);
    QFile saved(ui::ToQString(path));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("\xCF\xE0\xF0\xE0\xEC\xE5\xF2\xF0\t\t"));
}

}
