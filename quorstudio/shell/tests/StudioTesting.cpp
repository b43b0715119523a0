/*
 * Prepares and drives a complete designer start inside a test process and records what it printed
 * and which message boxes it showed. A test first calls PrepareRepository, then StartDesigner,
 * which turns the arguments into a writable argv, queues the answers to modal windows and runs
 * InitInstance. The order matters, since dialogs block inside InitInstance and the profile and
 * data sources are read there. The remaining helpers run SQL on the test database, manage extra
 * logins and save pictures of windows.
 */
#include "StudioTesting.h"

#include "TestDataSources.h"

#include <shell/COutputWnd.h>
#include <quordata/FatalDBError.h>
#include <shelfwork/LibraryFrame.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/Resources.h>
#include <waypoint/ProfilePaths.h>

#include <QApplication>
#include <QAction>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

namespace {

// A case that kills its session reports the lost link, once per process; every handler
// raises after that. Each later case of a whole run starts before any.
const bool LostLinkReset = testsupport::AddTestReset(quordata::ResetLostLinkReport);

}

namespace studiotest {

Arguments::Arguments(const std::vector<std::string>& arguments)
{
    const auto copy = [](const std::string& text) {
        // The bytes are copied because the command line parser overwrites passwords in place,
        // which string literals or the caller's strings must not suffer.
        std::vector<char> bytes(text.begin(), text.end());
        bytes.push_back('\0');
        return bytes;
    };
    m_storage.push_back(copy("QuorStudio"));
    for (const std::string& argument : arguments)
        m_storage.push_back(copy(argument));
    // The pointers are taken only after all the copies are stored, and they end with a null as the
    // argv of main does.
    for (auto& storage : m_storage)
        m_pointers.push_back(storage.data());
    m_pointers.push_back(nullptr);
}

std::string Arguments::Raw(int index) const
{
    const auto& bytes = m_storage[static_cast<std::size_t>(index)];
    // Only the terminator added by the constructor is cut off. Zeros written over a password stay
    // in the result, so a test can count them.
    return std::string(bytes.data(), bytes.size() - 1);
}

void HandPasswordOnDescriptor(const std::string& text)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // Nobody reads yet, so the text has to fit into the pipe's buffer or this call would block.
    ASSERT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    // Closing the write end lets the reader meet the end of the data instead of waiting for more.
    // The read end stays open for whoever parses the command line.
    close(ends[1]);
    setenv("QUOR_PASSWORD_FD", std::to_string(ends[0]).c_str(), 1);
}

void PrepareRepository()
{
    // State kept from an earlier test goes first; InitWaypoint at the end then sets up the profile
    // afresh.
    waypoint::ResetProcessState();
    ui::SetUiLanguage(ui::Language::Russian);
    unsetenv("QUOR_PASSWORD_FD");
    testdata::WriteTestDataSources();
    testdata::GrantSystemFunction(testsupport::TestDatabaseLogin(), 11);
    ASSERT_EQ(InitWaypoint(nullptr, "QuorStudio.ini"), 1);
}

void RunSql(const std::string& sql)
{
    testsupport::ExecuteOnServer(testsupport::TestDatabaseName(), sql);
}

std::string Query(const std::string& sql)
{
    return testsupport::QueryOnServer(testsupport::TestDatabaseName(), sql);
}

std::vector<std::string> LoginArguments()
{
    return {"-D:QuorTest", "-U:" + testsupport::TestDatabaseLogin(),
            "-P:" + testsupport::TestDatabasePassword()};
}

std::vector<std::string> CreateDesignerLogin(const std::string& login)
{
    // The name goes into the SQL unquoted, so it has to be a plain lower-case identifier. Dropping
    // a leftover role first works only if it owns nothing and holds no rights; DropDesignerLogin
    // clears both.
    RunSql("DROP ROLE IF EXISTS " + login + "; CREATE ROLE " + login + " LOGIN PASSWORD 'pw';"
           "GRANT USAGE ON SCHEMA dbo, tsql, sys TO " + login + ";"
           "GRANT ALL ON ALL TABLES IN SCHEMA dbo TO " + login + ";"
           "GRANT ALL ON ALL SEQUENCES IN SCHEMA dbo TO " + login);
    testdata::GrantSystemFunction(login, 11);
    return {"-D:QuorTest", "-U:" + login, "-P:pw"};
}

void DropDesignerLogin(const std::string& login)
{
    // The permissions go first, because the subquery needs the user's row to find their id.
    RunSql("DELETE FROM dbo.xuser_permissions WHERE id_objectuser IN (SELECT id_objectuser FROM "
           "dbo.xobjectuser WHERE objectusername = '" + login + "');"
           "DELETE FROM dbo.xobjectuser WHERE objectusername = '" + login + "';"
           "DROP OWNED BY " + login + "; DROP ROLE " + login);
}

Start StartDesigner(CRookDesignerApp& app, const std::vector<std::string>& arguments,
                    const std::function<void(testsupport::ModalDriver&)>& steps)
{
    Arguments given(arguments);
    testsupport::ModalDriver driver;
    if (steps)
        steps(driver);
    // The libraries keep the interface they found for the process: a test's later
    // application is another one.
    shelfwork::ForgetHostInterface();
    Start start;
    testing::internal::CaptureStderr();
    start.started = app.InitInstance(given.Count(), given.Vector());
    start.errors = testing::internal::GetCapturedStderr();
    start.boxes = driver.MessageBoxes();
    return start;
}

void AnswerBoxesInOrder(std::vector<int>& answers, std::vector<std::string>* texts)
{
    // The hook keeps a reference to answers and the pointer to texts, so both must outlive it.
    // Answers are used up from the front; once none are left, the box's first button is returned,
    // or IDOK if it lists no buttons.
    ui::SetMessageBoxHook([&answers, texts](const ui::MessageBoxRequest& box) -> std::optional<int> {
        if (texts)
            texts->push_back(box.text);
        if (!answers.empty()) {
            const int answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        }
        return box.buttons.empty() ? IDOK : box.buttons.front();
    });
}

void SaveMenuPicture(QMainWindow& window, const QString& title, const char* name)
{
    QMenu* popup = nullptr;
    for (QAction* action : window.menuBar()->actions())
        if (QString(action->text()).remove(QLatin1Char('&')) == title)
            popup = action->menu();
    ASSERT_NE(popup, nullptr) << title.toStdString();
    // The menu is never really opened, so the signal is sent by hand to let its handlers update
    // the entries before it is drawn.
    emit popup->aboutToShow();
    popup->adjustSize();
    QImage picture = window.grab().toImage();
    QPainter painter(&picture);
    const QRect place = window.menuBar()->actionGeometry(popup->menuAction());
    // The popup is a window of its own and missing from the grab of the main window, so it is
    // painted in below its title.
    painter.drawPixmap(window.menuBar()->mapTo(&window, place.bottomLeft()), popup->grab());
    painter.end();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(picture.save(QStringLiteral(QUOR_TEST_PICTURES "/") + QString::fromLatin1(name)));
}

void SavePicture(QWidget& window, const char* name)
{
    // The output window shows the lines of the last moments a little later.
    QTest::qWait(COutputWnd::ShownEvery + 10);
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES)));
    EXPECT_TRUE(window.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/") + QString::fromLatin1(name)));
}

}
