// A message box in a program without windows (no QApplication; a QCoreApplication counts
// as none): nobody can answer, so the box answers as Escape would, never "Yes", and says
// so on standard error, in UTF-8.
#include <ui/MessageBox.h>

#include <testing/TestEnvironment.h>
#include <text/Cp1251.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

namespace {

// What a call writes to standard error.
class StandardErrorCapture
{
public:
    // Sends descriptor 2 to a file until Restore. Text written before is flushed first, or it
    // could end up in the file, and the old target is kept as a duplicate in m_saved.
    StandardErrorCapture() : m_path(testsupport::ProcessFolder() + "stderr.txt")
    {
        std::fflush(stderr);
        m_saved = ::dup(2);
        std::FILE* file = std::fopen(m_path.c_str(), "w");
        ::dup2(::fileno(file), 2);
        // Descriptor 2 now refers to the open file by itself, so closing the stream does not end
        // the capture.
        std::fclose(file);
    }
    ~StandardErrorCapture() { Restore(); }

    std::string Text()
    {
        // Ends the capture before reading, so the file holds all that was written and later output
        // goes to the old target again.
        Restore();
        return testsupport::ReadFile(m_path);
    }

private:
    void Restore()
    {
        // A negative m_saved means already restored, so the destructor does nothing after Text.
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }

    std::string m_path;
    int m_saved = -1;
};

TEST(MessageBoxWithoutWindows, AnswersAsEscapeAndSaysSo)
{
    struct Case
    {
        std::uint32_t buttons;
        int answer;
        const char* answerText;
    };
    // MB_YESNO has no Cancel, so its answer is No; the default buttons tried below change nothing.
    const Case cases[] = {
        {MB_OK, IDOK, "OK"},
        {MB_OKCANCEL, IDCANCEL, "Отмена"},
        {MB_ABORTRETRYIGNORE, IDABORT, "Прервать"},
        {MB_YESNOCANCEL, IDCANCEL, "Отмена"},
        {MB_YESNO, IDNO, "Нет"},
        {MB_RETRYCANCEL, IDCANCEL, "Отмена"},
    };
    // QCoreApplication keeps a reference to argc and uses argv as long as it lives, so both are
    // declared outside the loop.
    int argc = 1;
    char name[] = "MessageBoxWithoutWindows_test";
    char* argv[] = {name, nullptr};
    for (const bool core : {false, true}) {
        std::unique_ptr<QCoreApplication> application;
        if (core)
            application = std::make_unique<QCoreApplication>(argc, argv);
        for (const Case& c : cases) {
            for (const std::uint32_t defaultButton :
                 {MB_DEFBUTTON1, MB_DEFBUTTON2, MB_DEFBUTTON3}) {
                SCOPED_TRACE(testing::Message() << "core application " << core << ", buttons "
                                                << c.buttons << ", default " << defaultButton);
                // The file is opened with "w" again for each case, so it holds the text of this
                // one box.
                StandardErrorCapture capture;
                const int answer = ui::MessageBox(nullptr, "Удалить «Склад»?", "Вопрос",
                                                  c.buttons | defaultButton | MB_ICONQUESTION);
                EXPECT_EQ(answer, c.answer);
                EXPECT_EQ(capture.Text(),
                          text::Cp1251ToUtf8(std::string("Вопрос: Удалить «Склад»?\n"
                                                         "(окно не показано; ответ: «")
                                             + c.answerText + "»)\n"));
            }
        }
    }
}

TEST(MessageBoxWithoutWindows, AHookStillAnswersFirst)
{
    const ui::MessageBoxHook previous = ui::SetMessageBoxHook(
        [](const ui::MessageBoxRequest&) -> std::optional<int> { return IDYES; });
    StandardErrorCapture capture;
    // Without a hook MB_YESNO would give IDNO, so IDYES can only come from the hook, and nothing
    // is written.
    EXPECT_EQ(ui::MessageBox(nullptr, "Продолжить?", nullptr, MB_YESNO), IDYES);
    EXPECT_EQ(capture.Text(), "");
    ui::SetMessageBoxHook(previous);
}

}
