// The runtime's message box: its line breaking, the buttons of a button word pressed on the
// live box, the script's message statement, and the flash while a transaction is open.
#include "FrameApp.h"

#include <controls/sMessageBox.h>
#include <controls/sStaticText.h>
#include <interpreter/aAlias.h>
#include <interpreter/sSqlManager.h>
#include <testing/ModalDriver.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using controls::BreakMessageText;
using controls::MessageLine;

std::vector<std::string> Texts(const std::vector<MessageLine>& lines)
{
    std::vector<std::string> texts;
    for (const MessageLine& line : lines)
        texts.push_back(line.text);
    return texts;
}

TEST(MessageBoxLines, BreakingTable)
{
    // A line fits when it has at most `width` characters.
    struct Case
    {
        const char* text;
        int mostChars;
        std::size_t width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"короткий", 20, 20, {"короткий"}},
        {"первая\rвторая", 20, 20, {"первая", "вторая"}},
        {"первая\nвторая", 20, 20, {"первая", "вторая"}},
        // A return first; the line feeds after it belong to the line end.
        {"а\r\n\nб", 20, 20, {"а", "б"}},
        // A return right after a colour byte is a colour number, not a line end.
        {"\x01\rкрасный\rдальше", 20, 20, {"\x01\rкрасный", "дальше"}},
        // Broken at the last blank, which is dropped.
        {"один два три четыре", 10, 10, {"один два", "три четыре"}},
        {"один два три четыре", 7, 7, {"один", "два", "три", "четыре"}},
        // A word longer than a line is cut.
        {"абвгдежзиклмн", 6, 6, {"абвгд", "ежзик", "лмн"}},
        // One character wide: one character a line, no endless loop.
        {"абв гд", 0, 1, {"а", "б", "в", "г", "д"}},
        {"", 5, 5, {}},
    };
    for (const Case& c : cases) {
        const auto fits = [&c](std::string_view piece) { return piece.size() <= c.width; };
        EXPECT_EQ(Texts(BreakMessageText(c.text, c.mostChars, fits)), c.lines) << c.text;
    }
    // A line of its own longer than the most characters takes more line heights.
    const auto lines = BreakMessageText(std::string(25, 'x') + "\ry", 10,
                                        [](std::string_view) { return true; });
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].heightLines, 3);
    EXPECT_EQ(lines[1].heightLines, 1);
}

TEST(MessageBoxLines, ButtonWords)
{
    struct Case
    {
        std::uint32_t word;
        std::vector<int> buttons;
        int defaultButton;
    };
    const Case cases[] = {
        {0, {IDOK}, IDOK},
        {0x201, {IDOK}, IDOK},
        {0x206, {IDYES, IDNO}, IDYES},
        {0x406, {IDYES, IDNO}, IDNO},
        // Naming no shown button, the first shown one is the default.
        {0x0E, {IDYES, IDNO, IDCANCEL}, IDYES},
        {0x7F, {IDOK, IDYES, IDNO, IDCANCEL, IDABORT, IDRETRY, IDIGNORE}, IDOK},
        {0x4006, {IDYES, IDNO}, IDYES},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(controls::MessageButtons(c.word), c.buttons) << c.word;
        EXPECT_EQ(controls::MessageDefaultButton(c.word), c.defaultButton) << c.word;
    }
}

// A host whose message statement shows the runtime's box, as the program's does.
class BoxApp : public FrameApp
{
public:
    int ScriptMessageBox(const std::string& text, int kind, int style,
                         const std::string& caption, const std::string& second) override
    {
        return controls::ScriptMessageBox(text, kind, style, caption, second);
    }
};

class MessageBoxLive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The live box is shown, not answered by the hook.
        m_previous = ui::SetMessageBoxHook(
            [](const ui::MessageBoxRequest&) { return std::optional<int>(); });
    }
    void TearDown() override { ui::SetMessageBoxHook(m_previous); }

    static std::vector<int> VisibleButtons(sMessageBox& box)
    {
        std::vector<int> ids;
        for (int id : {IDOK, IDYES, IDNO, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, 57670})
            if (QWidget* button = box.GetDlgItem(id); button && button->isVisible())
                ids.push_back(id);
        return ids;
    }
    static void Click(sMessageBox& box, int id)
    {
        auto* button = qobject_cast<QPushButton*>(box.GetDlgItem(id));
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }

    BoxApp m_app;
    ui::MessageBoxHook m_previous;
};

TEST_F(MessageBoxLive, TheButtonsOfAButtonWordAnswerTheirIds)
{
    struct Case
    {
        std::uint32_t word;
        std::vector<int> shown;
        int defaultButton;
        int pressed;   // 0: Enter on the default button
        int result;
    };
    const Case cases[] = {
        {0, {IDOK}, IDOK, 0, 8},
        {0x201, {IDOK}, IDOK, 0, IDOK},
        {0x206, {IDYES, IDNO}, IDYES, 0, IDYES},
        {0x206, {IDYES, IDNO}, IDYES, IDNO, IDNO},
        {0x78, {IDCANCEL, IDABORT, IDRETRY, IDIGNORE}, IDCANCEL, IDRETRY, IDRETRY},
        {0x78, {IDCANCEL, IDABORT, IDRETRY, IDIGNORE}, IDCANCEL, 0, IDCANCEL},
    };
    for (const Case& c : cases) {
        testsupport::ModalDriver driver;
        std::vector<int> shown;
        int focused = 0;
        driver.HandleDialog<sMessageBox>([&](sMessageBox& box) {
            shown = VisibleButtons(box);
            if (auto* button = qobject_cast<QPushButton*>(box.focusWidget()))
                focused = ui::DialogItemId(*button);
            if (c.pressed)
                Click(box, c.pressed);
            else
                QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, Qt::Key_Return);
        });
        sMessageBox box("Вопрос?", 2, c.word, "Заголовок", nullptr);
        EXPECT_EQ(box.DoModal(), c.result) << c.word;
        EXPECT_EQ(shown, c.shown) << c.word;
        EXPECT_EQ(focused, c.defaultButton) << c.word;
    }
}

TEST_F(MessageBoxLive, LinesIconHelpAndArrows)
{
    testsupport::ModalDriver driver;
    m_app.MakeFrame();
    bool arrowsMove = false;
    driver.HandleDialog<sMessageBox>([&](sMessageBox& box) {
        ASSERT_EQ(VisibleButtons(box), (std::vector<int>{IDYES, IDNO, IDCANCEL, 57670}));
        // Three lines: the first in red, the long second one broken at a blank.
        ASSERT_GE(box.Lines().size(), 3u);
        EXPECT_EQ(box.Lines()[0]->BackColor(), RGB(255, 0, 0));
        EXPECT_GT(box.TextArea().left(), 11 + 11);   // right of the icon
        EXPECT_TRUE(box.CursorMoved());
        EXPECT_TRUE(sRuntimeHost::GetNoHotKey());
        EXPECT_TRUE(box.grab().save(QStringLiteral(QUOR_TEST_PICTURES "/sMessageBox.png")));
        // Help goes to the main frame (which finds no help file here) and does not close
        // the box.
        ui::SetMessageBoxHook(m_previous);
        Click(box, 57670);
        EXPECT_TRUE(box.isVisible());
        QWidget* first = box.focusWidget();
        QTest::keyClick(first, Qt::Key_Right);
        arrowsMove = box.focusWidget() != first && box.focusWidget() == box.GetDlgItem(IDNO);
        QTest::keyClick(box.focusWidget(), Qt::Key_Left);
        arrowsMove = arrowsMove && box.focusWidget() == first;
        QTest::keyClick(&box, Qt::Key_Escape);
    });
    std::size_t helpBoxes = 0;
    driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest&) { ++helpBoxes; });
    std::string longLine;
    for (int i = 0; i < 30; ++i)
        longLine += "слово ";
    sMessageBox box("\x01\\0xFF0000Красная строка\r" + longLine + "\rконец", 2, 0x10E,
                    "Внимание", "справка", m_app.frame.get());
    EXPECT_EQ(box.DoModal(), IDCANCEL);
    EXPECT_EQ(helpBoxes, 1u);
    EXPECT_TRUE(arrowsMove);
    EXPECT_FALSE(sRuntimeHost::GetNoHotKey());
}

TEST_F(MessageBoxLive, AnErrorIconLeavesThePointerAndTheHookAnswersTheBox)
{
    {
        testsupport::ModalDriver driver;
        bool moved = true;
        driver.HandleDialog<sMessageBox>([&](sMessageBox& box) {
            moved = box.CursorMoved();
            box.reject();
        });
        sMessageBox box("Ошибка", 1, 0x201, nullptr, nullptr);
        EXPECT_EQ(box.DoModal(), IDCANCEL);
        EXPECT_FALSE(moved);
    }
    // The message boxes' hook answers it without a window, as any other box.
    ui::SetMessageBoxHook(m_previous);
    testsupport::ModalDriver driver;
    ui::MessageBoxRequest seen;
    driver.AnswerMessageBox(IDNO, [&](const ui::MessageBoxRequest& box) { seen = box; });
    sMessageBox box("Удалить?", 2, 0x206, "Вопрос", nullptr);
    EXPECT_EQ(box.DoModal(), IDNO);
    EXPECT_EQ(seen.buttons, (std::vector<int>{IDYES, IDNO}));
    EXPECT_EQ(seen.defaultButton, IDYES);
    EXPECT_EQ(seen.icon, ui::MessageIcon::Question);
    EXPECT_EQ(seen.caption, "Вопрос");
    // No caption and no database text: the template's.
    driver.AnswerMessageBox(IDOK, [&](const ui::MessageBoxRequest& box) { seen = box; });
    sMessageBox plain("Готово", 4, 0, nullptr, nullptr);
    EXPECT_EQ(plain.DoModal(), 8);
    EXPECT_EQ(seen.caption, "Внимание");
    EXPECT_EQ(seen.buttons, (std::vector<int>{IDOK}));
}

TEST_F(MessageBoxLive, TheScriptsMessageStatementShowsIt)
{
    testsupport::ModalDriver driver;
    std::string caption;
    std::vector<int> shown;
    driver.HandleDialog<sMessageBox>([&](sMessageBox& box) {
        caption = ui::FromQString(box.windowTitle());
        shown = VisibleButtons(box);
        Click(box, IDNO);
    });
    std::string script = "MSG [Сохранить?], 2, 518, 'Вопрос', 'Изменения будут потеряны'";
    EXPECT_EQ(m_app.GetFirstConnect()->sqlPrepare(script.data(), true), 0);
    EXPECT_EQ(caption, "Вопрос");
    EXPECT_EQ(shown, (std::vector<int>{IDYES, IDNO, 57670}));
    const aAlias* result = m_app.GetaAlias("_RESULT", nullptr);
    ASSERT_NE(result, nullptr);
    // The statement gives No as 13.
    EXPECT_EQ(std::string(result->GetText()), "13");
}

TEST_F(MessageBoxLive, TheWindowFlashesWhileTheTransactionIsOpen)
{
    sSqlManager& main = *m_app.GetFirstConnect();
    ASSERT_TRUE(main.BeginTrans());
    ASSERT_TRUE(main.is_transaction_On());
    testsupport::ModalDriver driver;
    std::vector<std::uint32_t> states;
    bool flashingBefore = false;
    bool flashingAfter = true;
    driver.HandleDialog<sMessageBox>([&](sMessageBox& box) {
        flashingBefore = box.IsFlashing();
        // The state is read until it has toggled, for two seconds at the most: a loaded
        // machine may hold the timer back for a while.
        for (int i = 0; i < 10; ++i) {
            QTest::qWait(210);
            states.push_back(box.FlashState());
            if (states.size() >= 4 && states.back() != states.front())
                break;
        }
        main.CommitTrans();
        QTest::qWait(450);
        flashingAfter = box.IsFlashing();
        box.accept();
    });
    sMessageBox box("Транзакция открыта", 4, 0x201, nullptr, nullptr);
    EXPECT_EQ(box.DoModal(), IDOK);
    EXPECT_TRUE(flashingBefore);
    ASSERT_GE(states.size(), 4u);
    // The state toggles with the timer.
    bool toggled = false;
    for (std::size_t i = 1; i < states.size(); ++i)
        toggled = toggled || states[i] != states[i - 1];
    EXPECT_TRUE(toggled);
    EXPECT_FALSE(flashingAfter);

    // Outside a transaction there is no flash.
    testsupport::ModalDriver second;
    bool flashing = true;
    second.HandleDialog<sMessageBox>([&](sMessageBox& b) {
        flashing = b.IsFlashing();
        b.accept();
    });
    sMessageBox quiet("Без транзакции", 4, 0x201, nullptr, nullptr);
    quiet.DoModal();
    EXPECT_FALSE(flashing);
}

}
