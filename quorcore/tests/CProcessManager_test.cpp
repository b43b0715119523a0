// The process link between two programs: this test is the starting side, the small
// program QuorCoreExchangeChild the started one. Start, link, commands both ways, requests
// with replies and nested requests, strangers refused, the other side's end noticed.
#include <quorcore/CErrorHandler.h>
#include <quorcore/CProcessManager.h>
#include <quorcore/TData.h>

#include "../ExchangeFrame_p.h"

#include <testing/ModalDriver.h>
#include <testing/TestEnvironment.h>

#include <QLocalSocket>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using quorcore::ColumnNamesCommand;
using quorcore::CurrentUserCommand;
using quorcore::EditObjectCommand;
using quorcore::OpenBrowserCommand;
using quorcore::QueryFirstRowCommand;
using quorcore::RunScriptCommand;
using quorcore::SubstituteCommand;

using testsupport::ModalDriver;

// The test-only commands of the child program.
constexpr std::uint32_t EnvironmentRequest = 9001;
constexpr std::uint32_t NoReplyRequest = 9002;
constexpr std::uint32_t StopRequest = 9003;
constexpr std::uint32_t WindowStateRequest = 9004;
constexpr std::uint32_t SecretRequest = 9005;

// A file of /proc of the process, its NULs kept.
std::string ProcessFile(const std::string& pid, const char* name)
{
    std::ifstream file("/proc/" + pid + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class ParentWindow : public QWidget, public CExchangeTarget
{
public:
    std::vector<std::string> opened;

    std::intptr_t OnExchangeCommand(const COPYDATASTRUCT& data) override
    {
        TEditObject object;
        if (data.dwData != EditObjectCommand || !object.UnPuck(ImageOf(data)))
            return 0;
        opened.push_back(object.m_strObjectName);
        return 7;
    }

    std::unique_ptr<TData> OnExchangeRequest(const COPYDATASTRUCT& data) override
    {
        if (data.dwData == CurrentUserCommand)
            return std::make_unique<TScript>("родитель");
        return nullptr;
    }
};

class ProcessLink : public ::testing::Test
{
protected:
    int Start(const char* mode)
    {
        const std::string line = std::string("QuorCoreExchangeChild ") + mode;
        return link->StartProcess(QUORCORE_EXCHANGE_CHILD, line.c_str());
    }

    std::string Ask(std::uint32_t command, const char* text)
    {
        TScript question(text ? text : "");
        TScript answer("(nothing)");
        EXPECT_EQ(link->SendCommand(command, text ? &question : nullptr, &answer), 0);
        return answer.m_strScript;
    }

    static ModalDriver::BoxCheck Box(const char* text)
    {
        return [text](const ui::MessageBoxRequest& box) {
            EXPECT_EQ(box.text, text);
            EXPECT_EQ(box.caption, "Связь");
            EXPECT_EQ(box.style, MB_ICONERROR);
        };
    }

    ParentWindow window;
    CErrorHandler errors{std::string("Связь")};
    std::unique_ptr<CProcessManager> link = std::make_unique<CProcessManager>(&window, &errors);
};

TEST_F(ProcessLink, LinksAndCarriesCommandsBothWays)
{
    ASSERT_EQ(Start("serve"), CProcessManager::StartOk);
    EXPECT_TRUE(link->CheckProcessLink());
    EXPECT_TRUE(link->CanStopProcess());
    EXPECT_EQ(std::getenv("HWND_EXCHANGE"), nullptr);

    // The socket sits in a folder nobody else may enter.
    const std::string socket = link->ExchangeName();
    struct stat status;
    ASSERT_EQ(::stat(socket.substr(0, socket.rfind('/')).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_EQ(status.st_uid, ::geteuid());
    ASSERT_EQ(::stat(socket.c_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));

    // A one-way command, during which the other side sends one of its own.
    const TScript script("SELECT 1");
    EXPECT_EQ(link->SendCommand(RunScriptCommand, &script, nullptr), 1008);
    EXPECT_EQ(window.opened, std::vector<std::string>{"SELECT 1"});
    EXPECT_EQ(link->SendCommand(OpenBrowserCommand, &script, nullptr), -1);

    EXPECT_EQ(Ask(SubstituteCommand, "abc"), "подставлено: abc");
    // No record: nothing but the code.
    EXPECT_EQ(Ask(CurrentUserCommand, nullptr), "пользователь");
    TScript query("id name ДатаСоздания");
    TArrayString columns;
    EXPECT_EQ(link->SendCommand(ColumnNamesCommand, &query, &columns), 0);
    EXPECT_EQ(columns.m_array, (std::vector<std::string>{"id", "name", "ДатаСоздания"}));
    // The other side asks this one while it answers.
    EXPECT_EQ(Ask(QueryFirstRowCommand, "текст"), "текст|родитель");
    // No reply leaves the record as it was.
    EXPECT_EQ(Ask(NoReplyRequest, "x"), "(nothing)");

    // The started program does not pass the link on, and cannot stop its starter.
    EXPECT_EQ(Ask(EnvironmentRequest, nullptr), "absent");
    EXPECT_EQ(Ask(StopRequest, nullptr), "refused");

    EXPECT_EQ(link->MaximizeOpponentWindow(), 1);
    EXPECT_EQ(Ask(WindowStateRequest, nullptr), "maximized");
    EXPECT_EQ(link->ActivateOpponentWindow(), 1);

    {
        ModalDriver driver;
        driver.AnswerMessageBox(IDOK, Box("Связанный процесс уже существует!"));
        EXPECT_EQ(Start("serve"), CProcessManager::StartAlreadyLinked);
    }
    EXPECT_TRUE(link->CheckProcessLink());
    EXPECT_EQ(Ask(SubstituteCommand, "ещё"), "подставлено: ещё");

    EXPECT_TRUE(link->StopProcess());
    EXPECT_FALSE(link->CheckProcessLink());
    EXPECT_FALSE(link->CanStopProcess());
    EXPECT_EQ(link->SendCommand(RunScriptCommand, &script, nullptr), 0);
    EXPECT_EQ(link->ExchangeName(), "");
    EXPECT_NE(::stat(socket.c_str(), &status), 0);
}

TEST_F(ProcessLink, ASecretGoesOnlyDownTheInheritedDescriptor)
{
    std::string secret = "pa ss;пароль=1";
    ASSERT_EQ(link->StartProcess(QUORCORE_EXCHANGE_CHILD, "QuorCoreExchangeChild serve", secret),
              CProcessManager::StartOk);
    EXPECT_EQ(secret, "");
    const std::string answer = Ask(SecretRequest, nullptr);
    const std::size_t bar = answer.rfind('|');
    ASSERT_NE(bar, std::string::npos);
    EXPECT_EQ(answer.substr(0, bar), "pa ss;пароль=1");
    const std::string pid = answer.substr(bar + 1);
    const std::string commandLine = ProcessFile(pid, "cmdline");
    const std::string environment = ProcessFile(pid, "environ");
    ASSERT_FALSE(commandLine.empty());
    EXPECT_EQ(commandLine.find("ss;w"), std::string::npos);
    EXPECT_EQ(environment.find("ss;w"), std::string::npos);
    EXPECT_TRUE(link->StopProcess());

    // Started without a secret, the program is told of no descriptor.
    ASSERT_EQ(Start("serve"), CProcessManager::StartOk);
    EXPECT_EQ(Ask(SecretRequest, nullptr).substr(0, 7), "(none)|");
}

TEST_F(ProcessLink, TheOtherSidesEndIsNoticed)
{
    ASSERT_EQ(Start("serve"), CProcessManager::StartOk);
    const TScript quit("quit");
    EXPECT_EQ(link->SendCommand(RunScriptCommand, &quit, nullptr), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !link->CheckProcessLink(); }, 5000));
    EXPECT_FALSE(link->CanStopProcess());
    EXPECT_FALSE(link->StopProcess());
    EXPECT_EQ(link->SendCommand(RunScriptCommand, &quit, nullptr), 0);
    EXPECT_EQ(link->ActivateOpponentWindow(), 0);
    // A new program can be started and linked afterwards.
    EXPECT_EQ(Start("serve"), CProcessManager::StartOk);
    EXPECT_EQ(Ask(SubstituteCommand, "снова"), "подставлено: снова");
}

TEST_F(ProcessLink, StrangersAreRefused)
{
    {
        // A program of the same user that presents a wrong token never links.
        ModalDriver driver;
        driver.AnswerMessageBox(IDOK, Box("Вызываемый процесс завершен!"));
        EXPECT_EQ(Start("stranger"), CProcessManager::StartProcessEnded);
    }
    ASSERT_EQ(Start("serve"), CProcessManager::StartOk);
    // While a link is alive every further connection is closed at once.
    QLocalSocket stranger;
    stranger.connectToServer(QString::fromUtf8(link->ExchangeName().c_str()));
    ASSERT_TRUE(stranger.waitForConnected(3000));
    const std::vector<std::uint8_t> hello =
        quorcore::EncodeFrame(quorcore::HelloMessage, 0, 0, 0, std::vector<std::uint8_t>(32, '0'));
    stranger.write(reinterpret_cast<const char*>(hello.data()), static_cast<qint64>(hello.size()));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return stranger.state() == QLocalSocket::UnconnectedState; }, 3000));
    EXPECT_TRUE(link->CheckProcessLink());
    EXPECT_EQ(Ask(SubstituteCommand, "abc"), "подставлено: abc");
}

TEST_F(ProcessLink, AnotherUserIsRefusedEvenWithTheToken)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can connect as another user";
    // The started program connects as another user, with every folder on the way opened
    // and the right token in hand: the starter still refuses it.
    const std::string outcome = testsupport::ProcessFolder() + "foreign.txt";
    {
        ModalDriver driver;
        driver.AnswerMessageBox(IDOK, Box("Вызываемый процесс завершен!"));
        EXPECT_EQ(Start(("foreign " + outcome).c_str()), CProcessManager::StartProcessEnded);
    }
    EXPECT_EQ(testsupport::ReadFile(outcome), "refused");
    EXPECT_FALSE(link->CheckProcessLink());
    ASSERT_EQ(Start("serve"), CProcessManager::StartOk);
    EXPECT_EQ(Ask(SubstituteCommand, "свой"), "подставлено: свой");
}

TEST_F(ProcessLink, FailedStartsSayWhy)
{
    {
        ModalDriver driver;
        driver.AnswerMessageBox(IDOK, Box("Вызываемый процесс завершен!"));
        EXPECT_EQ(Start("exit"), CProcessManager::StartProcessEnded);
    }
    EXPECT_FALSE(link->CheckProcessLink());
    EXPECT_EQ(link->ExchangeName(), "");
    {
        ModalDriver driver;
        driver.AnswerMessageBox(IDOK, Box("No such file or directory"))
            .AnswerMessageBox(IDOK, Box("Не удается создать процесс!"));
        EXPECT_EQ(link->StartProcess("/nonexistent/QuorHost", "QuorHost -q:333"),
                  CProcessManager::StartNotCreated);
    }
    {
        // A program that never links is given up after the time limit.
        link->SetStartTimeLimit(std::chrono::milliseconds(300));
        ModalDriver driver;
        driver.AnswerMessageBox(
            IDOK, Box("Не удается установить связь с вызываемым процессом. Перезагрузите "
                      "приложение!"));
        EXPECT_EQ(Start("silent"), CProcessManager::StartNoLink);
    }
    EXPECT_FALSE(link->CheckProcessLink());
}

TEST_F(ProcessLink, WithoutALinkNothingIsSent)
{
    const TScript script("x");
    TScript reply("kept");
    EXPECT_FALSE(link->CheckProcessLink());
    EXPECT_FALSE(link->CanStopProcess());
    EXPECT_FALSE(link->StopProcess());
    EXPECT_EQ(link->SendCommand(RunScriptCommand, &script, nullptr), 0);
    EXPECT_EQ(link->SendCommand(SubstituteCommand, &script, &reply), 0);
    EXPECT_EQ(reply.m_strScript, "kept");
    EXPECT_EQ(link->MaximizeOpponentWindow(), 0);
}

TEST(ProcessLinkVariable, ABadValueLinksNothingAndIsRemoved)
{
    for (const char* value : {"12345", "0123456789abcdef0123456789abcdef:/nonexistent/link"}) {
        SCOPED_TRACE(value);
        ::setenv("HWND_EXCHANGE", value, 1);
        CProcessManager link(nullptr, nullptr);
        EXPECT_EQ(std::getenv("HWND_EXCHANGE"), nullptr);
        EXPECT_FALSE(link.CheckProcessLink());
    }
}

}
