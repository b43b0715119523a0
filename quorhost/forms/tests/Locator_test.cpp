// The locator offscreen: the keys that end it, its tool bar of search and match kinds, its
// title and tips, the values it reads back by kind, its history completion, and a browser
// grid and a tree browser that open it when the user types and then search or restrict by
// what was typed.
#include "FrameApp.h"
#include "KeyInput.h"

#include <browsers/BrowserTemplate.h>
#include <browsers/sTreeView.h>
#include <browsers/sTreeWindow.h>
#include <browsers/sWindow.h>
#include <forms/sHistory.h>
#include <forms/sInputLine.h>
#include <forms/sLocator.h>
#include <grid/Locator.h>
#include <grid/sColumn.h>
#include <interpreter/sField.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sString.h>
#include <quorkit/CToolBarTrueColor.h>
#include <testing/ModalDriver.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Field hands these codes to sField; 4 and 12 are the values ODBC gives to integer and varchar.
constexpr int SqlInteger = 4;
constexpr int SqlVarchar = 12;

// Builds a column description the caller owns until it moves it into sFieldsManager::AddField. The
// name goes both to the constructor and to SetNameHeadingMask, which also sets the heading that
// grid tests expect in the locator's caption; the mask is left null.
std::unique_ptr<sField> Field(const char* name, int sqlType, const char* heading, int width)
{
    auto field = std::make_unique<sField>(name, sqlType, width, 0, 1);
    field->SetNameHeadingMask(name, heading, nullptr);
    return field;
}

// Sends one named key, such as Return, Escape or Backspace, as a press and a release. Letters go
// through TypeKeys instead, because QTest's clicks by character are limited to ASCII.
void Press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(widget, key, modifiers);
}

// Shows the locator modally; `drive` acts on it as the user does and must end it.
int RunLocator(sLocator& locator, std::function<void(sLocator&)> drive)
{
    // The handler has to be registered before DoModal, which does not return until the dialog
    // ends; nothing after that call could drive the locator.
    testsupport::ModalDriver driver;
    driver.HandleDialog<sLocator>([&](sLocator& shown) {
        drive(shown);
        // A drive that leaves the locator open, for instance because an ASSERT returned early from
        // the lambda, would otherwise block the run. The result -5 is neither IDOK nor IDCANCEL,
        // so a test comparing results fails visibly.
        if (shown.isVisible())
            shown.EndDialog(-5);
    });
    return locator.DoModal();
}

std::string LineText(const sLocator& locator)
{
    return locator.Line() ? ui::FromQString(locator.Line()->text()) : std::string("(no line)");
}

// The window under the locator with the locator over it, as the user sees them; offscreen
// windows have no frame, so the locator's caption is drawn above its client area.
void SavePicture(sLocator& shown, QWidget& under, const QString& name)
{
    // The layout from the top is a caption from 6 to 28, the locator at 28, a gap of 16, then the
    // window below at the locator's height plus 44. The extra 64 leaves 20 pixels under it, and
    // the extra 40 gives 20 on either side.
    QPixmap picture(under.width() + 40, under.height() + shown.height() + 64);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.fillRect(20, 6, shown.width(), 22, QColor(0xD8, 0xE0, 0xEC));
    painter.drawText(QRect(26, 6, shown.width() - 6, 22), Qt::AlignVCenter, shown.windowTitle());
    painter.drawPixmap(20, 28, shown.grab());
    painter.drawPixmap(20, shown.height() + 44, under.grab());
    // Painting must be finished before the pixmap is saved.
    painter.end();
    // QPixmap::save does not create directories, so the path has to exist first.
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    EXPECT_TRUE(picture.save(QStringLiteral(QUOR_TEST_PICTURES "/") + name));
}

// Each case opens a locator on an initial text, types more and presses one ending key, then checks
// the modal result, the match kind and the string the locator was given by address.
TEST(Locator, EnterAndCtrlBackspaceEndItWithTheTextAndTheMatch)
{
    ui::SetUiLanguage(ui::Language::Russian);
    struct Case
    {
        // Names the case in a failure through SCOPED_TRACE.
        const char* name;
        const char* initial;
        const char* typed;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // The value DoModal returns, which shows whether the input was accepted.
        int result;
        std::uint32_t type;
        const char* text;
    };
    // Typed characters land after the initial text: "к" with "от" typed gives "кот". Ctrl+Enter
    // turns the match into TypeContains even on an empty line, where the result is still IDCANCEL.
    // Ctrl+Backspace is the key here that accepts an empty line with IDOK.
    const Case cases[] = {
        {"Enter on an empty line", "", "", Qt::Key_Return, Qt::NoModifier, IDCANCEL,
         sLocator::TypeStarts, ""},
        {"Enter with a text", "к", "от", Qt::Key_Return, Qt::NoModifier, IDOK,
         sLocator::TypeStarts, "кот"},
        {"the keypad's Enter", "Д", "'Ар", Qt::Key_Enter, Qt::NoModifier, IDOK,
         sLocator::TypeStarts, "Д'Ар"},
        {"Ctrl+Enter", "ё", "ж", Qt::Key_Return, Qt::ControlModifier, IDOK,
         sLocator::TypeContains, "ёж"},
        {"Ctrl+Enter on an empty line", "", "", Qt::Key_Return, Qt::ControlModifier, IDCANCEL,
         sLocator::TypeContains, ""},
        {"Ctrl+Backspace on an empty line", "", "", Qt::Key_Backspace, Qt::ControlModifier,
         IDOK, sLocator::TypeStarts, ""},
        {"the initial text kept", "О'Кон", "", Qt::Key_Return, Qt::NoModifier, IDOK,
         sLocator::TypeStarts, "О'Кон"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the locator, which receives its address, so the string outlives it.
        std::string text = c.initial;
        sLocator locator(nullptr, 40, 40, &text, sLocator::TitleRestrict, sLocator::TypeStarts,
                         "Имя", sLocator::ValueText);
        const int result = RunLocator(locator, [&](sLocator& shown) {
            // While the dialog is up, Current() points at the very object under test; after the
            // loop it must be null again.
            EXPECT_EQ(sLocator::Current(), &shown);
            EXPECT_EQ(LineText(shown), c.initial);
            TypeKeys(shown.Line(), ui::ToQString(c.typed));
            Press(shown.Line(), c.key, c.modifiers);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(locator.GetType(), c.type);
        EXPECT_EQ(text, c.text);
        // The ending keys may alter the match but leave the kind of search alone.
        EXPECT_EQ(locator.GetIdTitle(), sLocator::TitleRestrict);
        // Closed, it no longer keeps the hot keys off.
        EXPECT_EQ(sRuntimeHost::GetNoHotKey(), 0u);
    }
    EXPECT_EQ(sLocator::Current(), nullptr);
}

// Opens the locator with a title and a match, triggers tool bar commands in order and compares the
// resulting state twice: while it is shown and after Escape has closed it.
TEST(Locator, TheToolBarChoosesTheKindOfSearchAndOfMatch)
{
    ui::SetUiLanguage(ui::Language::Russian);
    // What is expected once the commands have run: the effective title and match, the buttons
    // checked, the buttons disabled, and the window caption.
    struct State
    {
        std::uint32_t title;
        std::uint32_t type;
        std::vector<std::uint32_t> checked;
        std::vector<std::uint32_t> disabled;
        const char* caption;
    };
    // The title and type here are what the constructor receives; they can differ from the state
    // the locator opens in.
    struct Case
    {
        const char* name;
        std::uint32_t title;
        std::uint32_t type;
        std::vector<std::uint32_t> commands;
        State after;
    };
    using L = sLocator;
    // A search forces TypeContains and disables the other two matches, whatever was asked for. The
    // forced match sticks: opened as TitleSearch with TypeStarts, then switched by CmdRestrict,
    // the locator stays at TypeContains. TitleFindOnly is turned into TitleSearch.
    const Case cases[] = {
        {"restrict as it starts", L::TitleRestrict, L::TypeStarts, {},
         {L::TitleRestrict, L::TypeStarts, {L::CmdRestrict, L::CmdStarts}, {},
          "Ограничить : Имя :Начинается"}},
        {"a search looks for the text anywhere", L::TitleSearch, L::TypeEqual, {},
         {L::TitleSearch, L::TypeContains, {L::CmdSearch, L::CmdContains},
          {L::CmdStarts, L::CmdEqual}, "Поиск : Имя :Содержит"}},
        {"search chosen", L::TitleRestrict, L::TypeEqual, {L::CmdSearch},
         {L::TitleSearch, L::TypeContains, {L::CmdSearch, L::CmdContains},
          {L::CmdStarts, L::CmdEqual}, "Поиск : Имя :Содержит"}},
        {"restrict again keeps the match", L::TitleSearch, L::TypeStarts, {L::CmdRestrict},
         {L::TitleRestrict, L::TypeContains, {L::CmdRestrict, L::CmdContains}, {},
          "Ограничить : Имя :Содержит"}},
        {"equal chosen", L::TitleRestrict, L::TypeStarts, {L::CmdEqual},
         {L::TitleRestrict, L::TypeEqual, {L::CmdRestrict, L::CmdEqual}, {},
          "Ограничить : Имя :Эквивалентно"}},
        {"starts after contains", L::TitleRestrict, L::TypeEqual, {L::CmdContains, L::CmdStarts},
         {L::TitleRestrict, L::TypeStarts, {L::CmdRestrict, L::CmdStarts}, {},
          "Ограничить : Имя :Начинается"}},
        {"the find-only title is a search", L::TitleFindOnly, L::TypeStarts, {},
         {L::TitleSearch, L::TypeContains, {L::CmdContains}, {L::CmdStarts, L::CmdEqual},
          "Поиск : Имя :Содержит"}},
    };
    // The five buttons are all examined in each case, so one wrongly checked is caught as well as
    // one that should be checked and is not.
    const std::uint32_t all[] = {L::CmdSearch, L::CmdRestrict, L::CmdStarts, L::CmdContains,
                                 L::CmdEqual};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "и";
        sLocator locator(nullptr, 40, 40, &text, c.title, c.type, "Имя", sLocator::ValueText);
        RunLocator(locator, [&](sLocator& shown) {
            // A failed ASSERT leaves just this lambda; RunLocator then closes the dialog itself
            // and the checks after it still run.
            ASSERT_NE(shown.ToolBar(), nullptr);
            // trigger() runs the action's handlers before it returns, so the checks below see the
            // state after the last command.
            for (std::uint32_t command : c.commands)
                shown.ToolAction(command)->trigger();
            EXPECT_EQ(shown.GetIdTitle(), c.after.title);
            EXPECT_EQ(shown.GetType(), c.after.type);
            for (std::uint32_t command : all) {
                QAction* action = shown.ToolAction(command);
                ASSERT_NE(action, nullptr) << command;
                const bool checked = std::find(c.after.checked.begin(), c.after.checked.end(),
                                               command) != c.after.checked.end();
                const bool disabled = std::find(c.after.disabled.begin(), c.after.disabled.end(),
                                                command) != c.after.disabled.end();
                // Compared for hidden buttons too: under the find-only title CmdSearch is expected
                // unchecked although the title is a search.
                EXPECT_EQ(action->isChecked(), checked) << command;
                // A hidden button counts as disabled.
                if (action->isVisible()) {
                    EXPECT_EQ(action->isEnabled(), !disabled) << command;
                }
            }
            // Only the find-only title takes the search and restrict buttons away.
            EXPECT_EQ(shown.ToolAction(L::CmdSearch)->isVisible(), c.title != L::TitleFindOnly);
            EXPECT_EQ(shown.ToolAction(L::CmdRestrict)->isVisible(), c.title != L::TitleFindOnly);
            EXPECT_EQ(ui::FromQString(shown.windowTitle()), c.after.caption);
            Press(shown.Line(), Qt::Key_Escape);
        });
        // Escape keeps the title and match chosen in the dialog, while the text stays the initial
        // one.
        EXPECT_EQ(locator.GetIdTitle(), c.after.title);
        EXPECT_EQ(locator.GetType(), c.after.type);
        EXPECT_EQ(text, "и");
    }
}

// Covers three variations of the bar: one without the equal button, and none at all for an edit
// and for a plain input.
TEST(Locator, HiddenEquivalenceEditingAndPlainInputHaveTheirOwnBars)
{
    ui::SetUiLanguage(ui::Language::Russian);
    std::string text = "т";
    sLocator hidden(nullptr, 10, 10, &text, sLocator::TitleRestrict, sLocator::TypeStarts,
                    "Узел", sLocator::ValueText);
    // Set after construction and before the dialog is shown, so it is in place when the buttons
    // are examined.
    hidden.m_hideEquivalent = 1;
    RunLocator(hidden, [](sLocator& shown) {
        ASSERT_NE(shown.ToolAction(sLocator::CmdEqual), nullptr);
        EXPECT_FALSE(shown.ToolAction(sLocator::CmdEqual)->isVisible());
        EXPECT_TRUE(shown.ToolAction(sLocator::CmdStarts)->isVisible());
        // Ends the dialog directly, without sending a key through the line.
        shown.reject();
    });
    // An edit and a plain input have no tool bar; the title of an edit names no match.
    for (std::uint32_t type : {std::uint32_t{sLocator::TypeEdit}, std::uint32_t{sLocator::TypePlain}}) {
        sLocator bare(nullptr, 10, 10, &text, sLocator::TitleEdit, type, "Цена",
                      sLocator::ValueText);
        RunLocator(bare, [&](sLocator& shown) {
            EXPECT_EQ(shown.ToolBar(), nullptr);
            EXPECT_EQ(ui::FromQString(shown.windowTitle()), "Редактировать : Цена");
            shown.reject();
        });
    }
    // Without a history key the title is the title's string alone.
    EXPECT_EQ(sLocator::TitleText(sLocator::TitleSearch, "", sLocator::TypeContains),
              "Поиск  :Содержит");
    // Title id 0 yields an empty string even though a name and a match are supplied.
    EXPECT_EQ(sLocator::TitleText(0, "Имя", sLocator::TypeContains), "");
}

// Checks the tip text by command id first, then that the button of a shown locator carries the
// same text.
TEST(Locator, ToolTipsAreTheCommandsTextsUpToTheirFirstLineBreak)
{
    ui::SetUiLanguage(ui::Language::Russian);
    // The restrict tip ends in a space because the text is cut at the line break and not trimmed.
    // The last two ids have no tip and give an empty string.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {sLocator::CmdSearch, "Поиск без фильтрации"},
        {sLocator::CmdRestrict, "Ограничить только подобными записями или поиск "},
        {sLocator::CmdStarts, "Данные начинаются"},
        {sLocator::CmdContains, "Данные содержат"},
        {sLocator::CmdEqual, "Данные эквивалентны"},
        {3839, ""},
        {sLocator::TitleSearch, ""},
    };
    for (const auto& [command, tip] : cases)
        EXPECT_EQ(sLocator::ToolTipText(command), tip) << command;
    std::string text;
    sLocator locator(nullptr, 10, 10, &text, sLocator::TitleSearch, sLocator::TypeContains, "",
                     sLocator::ValueText);
    RunLocator(locator, [](sLocator& shown) {
        EXPECT_EQ(ui::FromQString(shown.ToolAction(sLocator::CmdSearch)->toolTip()),
                  "Поиск без фильтрации");
        shown.reject();
    });
}

// The locator changes the width of the caller's own sField while it is in use, so the test checks
// both the widening and the return to the old value.
TEST(Locator, AFieldNarrowerThanThirtyFiveCharactersTakesThirtyFiveAndGetsItsWidthBack)
{
    ui::SetUiLanguage(ui::Language::Russian);
    sFieldsManager fields(nullptr, nullptr);
    fields.AddField(Field("name", SqlVarchar, "Имя", 10));
    sField* field = fields.GetsField(0);
    ASSERT_EQ(field->GetWidth(), 10);
    const QString typed = QStringLiteral("Д'Артаньян Шарль де Бац де Кастельм");
    // Guards the sample itself: the test is meaningful only if the text fills the limit exactly.
    ASSERT_EQ(typed.size(), 35);
    for (std::uint32_t type : {std::uint32_t{sLocator::TypeContains}, std::uint32_t{sLocator::TypeEdit}}) {
        SCOPED_TRACE(type);
        std::string text;
        {
            // The constructor already widens the field, before anything is shown. The inner scope
            // destroys the locator, so the width can be checked afterwards.
            sLocator locator(nullptr, 10, 10, &text, sLocator::TitleRestrict, type, "Имя", field);
            EXPECT_EQ(field->GetWidth(), sLocator::MinimumFieldWidth);
            const int result = RunLocator(locator, [&](sLocator& shown) {
                // Types 35 characters and three more. The last three are dropped, which is why the
                // text read back equals the first 35.
                TypeKeys(shown.Line(), typed + QStringLiteral("ище"));
                Press(shown.Line(), Qt::Key_Return);
            });
            EXPECT_EQ(result, IDOK);
        }
        EXPECT_EQ(text, ui::FromQString(typed));
        // The column is back at 10, so the second round of the loop starts from the same width as
        // the first.
        EXPECT_EQ(field->GetWidth(), 10);
    }
    // A wider field keeps its width.
    fields.AddField(Field("note", SqlVarchar, "Заметка", 60));
    {
        // This locator is constructed but never shown; 60 is above the minimum of 35, so the width
        // must be untouched both during its life and after it.
        std::string text;
        sLocator locator(nullptr, 10, 10, &text, sLocator::TitleRestrict, 0, "", fields.GetsField(1));
        EXPECT_EQ(fields.GetsField(1)->GetWidth(), 60);
    }
    EXPECT_EQ(fields.GetsField(1)->GetWidth(), 60);
}

// The flags choose how a value is turned into line text and back. Initial values and results are
// in the stored form, while the line may hold the user's form.
TEST(Locator, ValuesOfEachKindAreShownAndReadBack)
{
    ui::SetUiLanguage(ui::Language::Russian);
    struct Case
    {
        const char* name;
        std::uint32_t flags;
        const char* initial;
        const char* shown;      // null: not compared
        std::string typed;      // typed over the whole line when not empty
        // Null means the value read back is not compared, as for the unfinished date "5".
        const char* result;
    };
    // A date loses its time on the way back: 13:45:00 becomes 00:00:00. A decimal is typed with
    // the user's separator and returned with a point, so "2,25" under a comma setting gives
    // "2.25". The shown text of these two is not compared.
    const Case cases[] = {
        {"an empty date", sLocator::ValueDate, "", "", "", ""},
        {"one character of a date", sLocator::ValueDate, "5", "5", "", nullptr},
        // The line holds the day: a search by a date is a search by its day.
        {"a whole date", sLocator::ValueDate, "2024-05-01 13:45:00", nullptr, "",
         "2024-05-01 00:00:00"},
        {"a decimal with the user's separator", sLocator::ValueNumeric, "1.5", nullptr,
         std::string("2") + sString::DecimalSep + "25", "2.25"},
        {"a text with an apostrophe", sLocator::ValueText, "", "", "О'Коннор", "О'Коннор"},
        {"an integer as typed", sLocator::ValueNumeric | sLocator::ValueInteger, "7", "7", "42",
         "42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.initial;
        sLocator locator(nullptr, 10, 10, &text, sLocator::TitleSearch, sLocator::TypeContains,
                         "", c.flags);
        RunLocator(locator, [&](sLocator& shown) {
            if (c.shown) {
                EXPECT_EQ(LineText(shown), c.shown);
            }
            if (!c.typed.empty()) {
                // The initial value is cleared first; otherwise "42" would be typed next to the
                // "7" already in the line.
                shown.Line()->selectAll();
                Press(shown.Line(), Qt::Key_Delete);
                TypeKeys(shown.Line(), ui::ToQString(c.typed));
            }
            Press(shown.Line(), Qt::Key_Return, Qt::ControlModifier);
        });
        if (c.result) {
            EXPECT_EQ(text, c.result);
        }
    }
}

// Shows the completion working, then suppressed after Backspace, and finally the history list
// after the value has been accepted.
TEST(Locator, TheHistoryCompletesTheTypedTextUntilBackspaceIsPressed)
{
    ui::SetUiLanguage(ui::Language::Russian);
    // The history is kept outside any one locator, so an earlier list under this key would alter
    // the completion and the order of values checked at the end.
    RemoveHistoryList("Город");
    // The key is the same string the locator is given as its name. Both values begin with "М", so
    // it takes the second letter, "о", to tell them apart.
    AddToHistoryList("Город", "Москва");
    AddToHistoryList("Город", "Минск");
    std::string text;
    sLocator locator(nullptr, 10, 10, &text, sLocator::TitleRestrict, sLocator::TypeStarts,
                     "Город", sLocator::ValueText);
    RunLocator(locator, [&](sLocator& shown) {
        // The history's button is at the line's right end.
        ASSERT_NE(shown.Line()->Button(), nullptr);
        EXPECT_EQ(shown.Line()->ButtonIcon(), sInputLine::IconHistory);
        TypeKeys(shown.Line(), QStringLiteral("Мо"));
        // The completion runs on the dialog's one-second timer.
        EXPECT_TRUE(QTest::qWaitFor([&] { return LineText(shown) == "Москва"; }, 20000))
            << LineText(shown);
        // The completed remainder is selected, so the next key replaces it. Backspace here removes
        // "сква" and leaves "Мо"; typing "с" then gives "Мос", which still fits "Москва" and would
        // be completed again if Backspace had not stopped it.
        EXPECT_EQ(ui::FromQString(shown.Line()->selectedText()), "сква");
        Press(shown.Line(), Qt::Key_Backspace);
        TypeKeys(shown.Line(), QStringLiteral("с"));
        // Two periods of the timer pass without a completion.
        QTest::qWait(2200);
        EXPECT_EQ(LineText(shown), "Мос");
        Press(shown.Line(), Qt::Key_Return);
    });
    EXPECT_EQ(text, "Мос");
    // The value taken is recorded in the history.
    const sFieldsManager* list = FindHistoryList("Город");
    ASSERT_NE(list, nullptr);
    std::vector<std::string> values;
    // Records are read in list order: the two seeded values first, the newly accepted one last.
    for (int i = 0; i < list->GetRecordsCount(); ++i)
        values.push_back(list->GetRecord(i)->GetFldText(0));
    EXPECT_EQ(values, (std::vector<std::string>{"Москва", "Минск", "Мос"}));
    // Leaves no list behind for later tests.
    RemoveHistoryList("Город");
}

// A browser grid over names, with the locator the program installs.
class LocatorOnAGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ui::SetUiLanguage(ui::Language::Russian);
        fields = std::make_unique<sFieldsManager>(nullptr, nullptr);
        fields->AddField(Field("id", SqlInteger, "Код", 6));
        fields->AddField(Field("name", SqlVarchar, "Имя", 20));
        // The columns are built from the fields before any record is added. A fatal failure in
        // SetUp keeps the test body from running.
        ASSERT_EQ(grid.BuildByFieldsManager(fields.get()), 1);
        const char* names[] = {"Петров Иван", "О'Коннор Мэри", "Соловьёва Алёна",
                               "Д'Артаньян Шарль", "Воробьёв Пётр", "Д'Артаньян Анна"};
        for (int i = 0; i < 6; ++i) {
            auto record = std::make_unique<sOneRecord>(2);
            record->SetFldText(0, std::to_string(i + 1));
            record->SetFldText(1, names[i]);
            // The fields manager takes over the record, and the grid is given what its AddRecord
            // returns.
            grid.AddRecord(fields->AddRecord(std::move(record)), 0, -1);
        }
        grid.resize(420, 220);
        grid.show();
        // The grid is made the active window and focused so that it is in the state of one being
        // typed into.
        QApplication::setActiveWindow(&grid);
        grid.setFocus();
    }
    // Joins the first field of each row in display order: rows 4 and 6 give "46". One-digit ids
    // keep the string unambiguous.
    std::string Ids()
    {
        std::string ids;
        for (int row = 0; row < grid.GetItemCount(); ++row)
            if (const sOneRecord* record = grid.GetRecord(row))
                ids += record->GetFldText(0);
        return ids;
    }

    // Declared before the grid, so it is destroyed after it; the grid was built on this manager
    // and its records.
    std::unique_ptr<sFieldsManager> fields;
    sColumn grid;
    // The tests never call it; its presence in the fixture is what installs the locator for
    // typing.
    forms::LocatorInstall install;
};

// The character typed in the grid becomes the locator's first text, the rest is typed in the
// locator, and the grid then either moves to a row or filters its rows.
TEST_F(LocatorOnAGrid, TypingOpensTheLocatorWhichSearchesOrRestrictsByTheColumn)
{
    struct Case
    {
        const char* name;
        std::uint32_t gridState;      // the grid's search and match modes
        const char* typedInGrid;
        std::uint32_t command;        // a tool bar command chosen, 0 none
        const char* typedInLocator;
        Qt::Key key;
        const char* caption;
        const char* ids;              // the rows left
        int focused;                  // the row focused after a search, -1 not compared
    };
    // Matching ignores case: "а" with "лёна" finds "Соловьёва Алёна" at row 2. Searches keep all
    // six rows and move the focus; "ёв" as a part leaves ids 3 and 5, "д'арт" as a beginning
    // leaves 4 and 6, and the full name under CmdEqual leaves 4.
    const Case cases[] = {
        {"a search with an apostrophe", sColumn::SearchMode, "О", 0, "'Кон", Qt::Key_Return,
         "Поиск : Имя :Содержит", "123456", 1},
        {"a search for a Cyrillic middle", sColumn::SearchMode, "а", 0, "лёна", Qt::Key_Return,
         "Поиск : Имя :Содержит", "123456", 2},
        {"a restriction by a part", 0, "ё", 0, "в", Qt::Key_Return,
         "Ограничить : Имя :Содержит", "35", -1},
        {"a restriction by the beginning", sColumn::MatchStarts, "д", 0, "'арт", Qt::Key_Return,
         "Ограничить : Имя :Начинается", "46", -1},
        {"equal chosen in the locator", 0, "Д", sLocator::CmdEqual, "'Артаньян Шарль",
         Qt::Key_Return, "Ограничить : Имя :Эквивалентно", "4", -1},
        {"cancelled", 0, "П", 0, "ет", Qt::Key_Escape, "Ограничить : Имя :Содержит", "123456", 0},
    };
    bool grabbed = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the restriction of the previous case, which would otherwise hide rows from this
        // one.
        grid.DelFiltr();
        // Replaces just the three mode bits and keeps the rest of the grid's state. A gridState of
        // 0 therefore means a restriction by a part of the text.
        grid.m_State = (grid.m_State & ~(sColumn::SearchMode | sColumn::MatchStarts
                                         | sColumn::MatchEqual))
                       | c.gridState;
        // Column 1 is the name, the one the captions mention; starting at row 0 makes the row
        // found by a search distinguishable from the starting row.
        grid.m_CurColumn = 1;
        grid.SetCurrentRow(0);
        grid.setFocus();
        testsupport::ModalDriver driver;
        // Registered before the grid receives its key, since that key brings up the modal locator.
        driver.HandleDialog<sLocator>([&](sLocator& shown) {
            EXPECT_EQ(LineText(shown), c.typedInGrid);
            // Shown above the current column, at the grid's left edge for the first one.
            EXPECT_LT(shown.y(), grid.mapToGlobal(QPoint(0, 0)).y());
            if (c.command)
                shown.ToolAction(c.command)->trigger();
            EXPECT_EQ(ui::FromQString(shown.windowTitle()), c.caption);
            TypeKeys(shown.Line(), ui::ToQString(c.typedInLocator));
            // One picture is enough; the condition picks the case that presses a tool bar button.
            if (!grabbed && c.command) {
                SavePicture(shown, grid, QStringLiteral("sLocator.png"));
                grabbed = true;
            }
            Press(shown.Line(), c.key);
        });
        TypeKeys(&grid, ui::ToQString(c.typedInGrid));
        QCoreApplication::processEvents();
        // Without this check a locator that never opened would skip the expectations inside the
        // handler unnoticed.
        EXPECT_TRUE(driver.AllHandled());
        EXPECT_EQ(Ids(), c.ids);
        if (c.focused >= 0) {
            EXPECT_EQ(grid.GetCurrentRow(), c.focused);
        }
    }
    EXPECT_TRUE(grabbed);
    // Lifting the filter must bring back all six rows, which shows that restricting hid them and
    // did not delete them.
    grid.DelFiltr();
    EXPECT_EQ(Ids(), "123456");
}

}

// A tree browser of the runtime over three levels, with the locator the program installs.
class LocatorOnATree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ui::SetUiLanguage(ui::Language::Russian);
        app.MakeFrame();
        app.GetMainFrame()->resize(960, 640);
        app.GetMainFrame()->show();
        // Drops leftovers of an interrupted run before creating the tables. The name with id 4
        // passes through two escapes, C++ and SQL, and is stored as O'Brien\Sons.
        FrameApp::Outside(
            "DROP TABLE IF EXISTS dbo.lt_group, dbo.lt_item, dbo.lt_part; "
            "CREATE TABLE dbo.lt_group (id integer PRIMARY KEY, name varchar(60)); "
            "INSERT INTO dbo.lt_group VALUES (1, 'Крепёж'), (2, 'Инструмент'), "
            "(4, 'O''Brien\\Sons'); "
            "CREATE TABLE dbo.lt_item (id integer PRIMARY KEY, group_id integer, name varchar(60)); "
            "INSERT INTO dbo.lt_item VALUES (10, 1, 'Болт'), (11, 1, 'Гайка'), "
            "(12, 1, 'Шуруп самонарезающий'), (20, 2, 'Молоток'); "
            "CREATE TABLE dbo.lt_part (id integer PRIMARY KEY, item_id integer, name varchar(60)); "
            "INSERT INTO dbo.lt_part VALUES (100, 10, 'Головка'), (101, 10, 'Резьба')");
        // Each @id takes the id of the item one level up. The SEEK query follows the first level,
        // whose table and column appear in the locator's caption.
        CChildFrame* frame = app.OpenBrowserFrame(
            "СКЛАД_ДЕРЕВО",
            "TREE 0x1009 SELECT id, name FROM dbo.lt_group ORDER BY id "
            "SEEK SELECT id FROM dbo.lt_group "
            "TREE 0x109 SELECT id, name FROM dbo.lt_item WHERE group_id = @id ORDER BY id "
            "TREE 0x1 SELECT id, name FROM dbo.lt_part WHERE item_id = @id ORDER BY id");
        ASSERT_NE(frame, nullptr);
        frame->resize(640, 400);
        // The cast gives null when the active view is of another class, and the assertion then
        // stops before TreePane is called.
        auto* view = dynamic_cast<sWindow*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
        tree = view->TreePane();
        ASSERT_NE(tree, nullptr);
        QApplication::setActiveWindow(frame->window());
    }
    void TearDown() override
    {
        app.CloseAllLaunchpadDoc();
        // Windows scheduled with deleteLater are destroyed here explicitly, so they are gone
        // before the tables they read are dropped.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FrameApp::Outside("DROP TABLE IF EXISTS dbo.lt_group, dbo.lt_item, dbo.lt_part");
    }

    FrameApp app;
    // Holds on to app, so it must be declared after it and be destroyed first.
    browsers::BrowserTemplate browserWindows{app};
    forms::LocatorInstall install;
    // Does not own the tree; it turns null by itself once the tree window is deleted.
    QPointer<sTreeWindow> tree;
};

// Checks both directions between tree and locator: the tree's mode bits decide how the locator
// opens, and the choices made in the locator come back as mode bits and steer the search.
TEST_F(LocatorOnATree, TypingInTheTreeOpensTheLocatorWhoseTextAndModesTheSearchTakes)
{
    sTreeView& view = tree->Tree();
    const std::uint32_t seek = sTreeView::SeekMode;
    const std::uint32_t contains = sTreeView::ContainsMode;
    struct Case
    {
        const char* what;
        std::uint32_t modes;          // the tree's seek and contains modes before
        const char* typedInTree;
        std::uint32_t command;        // a tool bar command chosen, 0 none
        const char* typedInLocator;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* caption;          // as the locator came up
        const char* selected;         // the item selected afterwards
        std::uint32_t modesAfter;
        int boxes;
    };
    // With seek and contains set, "'brien\s" finds O'Brien\Sons. CmdRestrict clears the seek bit
    // but leaves contains, and "Резь" is found on the third level. Ctrl+Enter sets contains, so
    // "лоток" is found inside "Молоток"; without it "айк" is not found in "Гайка" and a message
    // box appears.
    const Case cases[] = {
        {"a seek by a middle of a name, with an apostrophe and a backslash", seek | contains,
         "'", 0, "brien\\s", Qt::Key_Return, Qt::NoModifier,
         "Поиск : dbo.lt_group.name :Содержит", "O'Brien\\Sons", seek | contains, 0},
        {"cancelled: nothing moves", seek | contains, "г", 0, "айка", Qt::Key_Escape,
         Qt::NoModifier, "Поиск : dbo.lt_group.name :Содержит", "Крепёж", seek | contains, 0},
        {"the restriction chosen in the locator searches the items' texts by their beginning",
         seek | contains, "Р", sLocator::CmdRestrict, "езь", Qt::Key_Return, Qt::NoModifier,
         "Поиск : dbo.lt_group.name :Содержит", "Резьба", contains, 0},
        {"Ctrl+Enter makes a beginning a part", 0, "л", 0, "оток", Qt::Key_Return,
         Qt::ControlModifier, "Ограничить : dbo.lt_group.name :Начинается", "Молоток", contains,
         0},
        {"a beginning that is only a middle is not found", 0, "а", 0, "йк", Qt::Key_Return,
         Qt::NoModifier, "Ограничить : dbo.lt_group.name :Начинается", "Крепёж", 0, 1},
    };
    bool grabbed = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SearchActive is cleared along with the modes so that a search from the previous case
        // does not carry over.
        view.ClearState(seek | contains | sTreeView::SearchActive);
        view.SetState(c.modes);
        // Puts the selection on "Крепёж", which is therefore the expected item when the locator is
        // cancelled or nothing is found.
        view.SelectFirst();
        view.setFocus();
        testsupport::ModalDriver driver;
        std::string caption;
        driver.HandleDialog<sLocator>([&](sLocator& shown) {
            // Taken before the command is triggered, because choosing restrict would change the
            // caption; it is compared after the dialog has closed.
            caption = ui::FromQString(shown.windowTitle());
            EXPECT_EQ(LineText(shown), c.typedInTree);
            // The search has no "equivalent".
            EXPECT_FALSE(shown.ToolAction(sLocator::CmdEqual)->isVisible());
            if (c.command)
                shown.ToolAction(c.command)->trigger();
            TypeKeys(shown.Line(), ui::ToQString(c.typedInLocator));
            if (!grabbed) {
                SavePicture(shown, *tree->window(), QStringLiteral("sLocator-tree.png"));
                grabbed = true;
            }
            Press(shown.Line(), c.key, c.modifiers);
        });
        // An answer is registered just for the case that expects a box, since AllHandled below
        // requires each registered handler to have been used.
        if (c.boxes)
            driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
                EXPECT_EQ(box.text, "Значение не найдено!");
            });
        // A character of either layout, as the keyboard gives it.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                        ui::ToQString(c.typedInTree));
        QApplication::sendEvent(&view, &press);
        QCoreApplication::processEvents();
        EXPECT_TRUE(driver.AllHandled());
        EXPECT_EQ(caption, c.caption);
        ASSERT_NE(view.currentItem(), nullptr);
        EXPECT_EQ(ui::FromQString(view.currentItem()->text(0)), c.selected);
        // Masked to the two mode bits, so other state the tree keeps does not affect the
        // comparison.
        EXPECT_EQ(view.GetState() & (seek | contains), c.modesAfter);
        // A count of 0 also catches a "not found" box in the cases that should succeed or be
        // cancelled.
        EXPECT_EQ(driver.MessageBoxes().size(), static_cast<std::size_t>(c.boxes));
        // The locator is gone, and the hot keys with it came back.
        EXPECT_EQ(sLocator::Current(), nullptr);
    }
    EXPECT_TRUE(grabbed);
}
