// The masked edit's rules without a window: mask language and escapes, case letters,
// SetData, push and pull, the end of the entered data, the caret and the one-level undo.
#include <quorkit/CEditExModel.h>

#include <ui/WindowStyles.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The model with its primitives and its window state in reach of the tests.
class Probe : public CEditExModel
{
public:
    using CEditExModel::FindLastFilledDataPos;
    using CEditExModel::GetNextDataPos;
    using CEditExModel::GetPrevDataPos;
    using CEditExModel::IsCharValid;
    using CEditExModel::PullChar;
    using CEditExModel::PushChar;
    using CEditExModel::SetCursorPos;
    using CEditExModel::SetSel;
    using CEditExModel::UpdateDisplay;

    // The mask with the prompt, showing `raw`, the undo texts as SetMask leaves them.
    Probe(const char* mask, char prompt, const char* raw = nullptr)
    {
        // With the prompt set first, SetMask lays out its blank text with it, so "##.##" starts as
        // "__.__".
        SetPromptChar(prompt);
        SetMask(mask);
        // The text is written straight through the returned reference. It skips the mask's filter
        // and leaves the window text and the undo texts alone, so `raw` has to fit the mask
        // position by position, and a test that looks at the display calls UpdateDisplay first.
        if (raw)
            GetRawData() = raw;
    }
    // Reads the window text, which is kept apart from the raw data; comparing both shows whether
    // the display followed a change.
    std::string Shown() const { return GetWindowText(); }
    std::string Mask() const { return m_strMask; }
    std::pair<int, int> Selection() const
    {
        // GetSel hands back its two ends through these variables. Equal ends mean a bare caret, so
        // {1, 1} is a caret at 1 with nothing selected.
        int start = 0;
        int end = 0;
        GetSel(start, end);
        return {start, end};
    }
};

struct Case
{
    const char* what;
    const char* mask;
    const char* raw;       // before the operation; null: as SetMask leaves it
    // Returns int so that bool results, a prompt character and operations without a result share
    // one column. The latter return 0, and for them only the text says something.
    std::function<int(Probe&)> operation;
    const char* expected;  // the raw text after it
    int result;
};

TEST(CEditExModel, PrimitivesGiveTheirTexts)
{
    // SetData takes the text, the start position, whether to push existing data right, and whether
    // the prompt is an ordinary character. With false for the last, the "_" of "1_34" leaves
    // position 1 empty: "1_.34". With true it is refused like a letter and the digits close up:
    // "13.4_". PushChar needs a free last position: 9 at 0 turns "12.3_" into "91.23".
    // PullChar(from, to) moves the data from `from` on to `to` and blanks the rest: PullChar(4, 1)
    // makes "12.34" into "14.__".
    const Case cases[] = {
        {"SetData in order", "##.##", nullptr,
         [](Probe& p) { return int(p.SetData("1234", 0, false, true)); }, "12.34", 1},
        {"a prompt skips a position", "##.##", nullptr,
         [](Probe& p) { return int(p.SetData("1_34", 0, false, false)); }, "1_.34", 1},
        {"an ordinary prompt is dropped", "##.##", nullptr,
         [](Probe& p) { return int(p.SetData("1_34", 0, false, true)); }, "13.4_", 1},
        {"refused characters are dropped", "##.##", nullptr,
         [](Probe& p) { return int(p.SetData("a1b2.c3", 0, false, true)); }, "12.3_", 1},
        {"SetData from 3 keeps the start", "##.##", "12.34",
         [](Probe& p) { return int(p.SetData("9", 3, false, true)); }, "12.94", 1},
        {"SetData from a literal goes on to data", "##.##", "12.34",
         [](Probe& p) { return int(p.SetData("9", 2, false, true)); }, "12.94", 1},
        {"SetData outside the mask", "##.##", "12.34",
         [](Probe& p) { return int(p.SetData("9", 5, false, true)); }, "12.34", 0},
        {"SetData pushing from 3 of a full text", "##.##", "12.3_",
         [](Probe& p) { return int(p.SetData("56", 3, true, true)); }, "12.53", 1},
        {"SetData pushing from 0 replaces all", "##.##", "12.3_",
         [](Probe& p) { return int(p.SetData("56", 0, true, true)); }, "56.__", 1},
        {"PushChar shifts right", "##.##", "12.3_",
         [](Probe& p) { return int(p.PushChar(0, '9', false)); }, "91.23", 1},
        {"PushChar into full data", "##.##", "12.34",
         [](Probe& p) { return int(p.PushChar(0, '9', false)); }, "12.34", 0},
        {"PushChar behind the data", "##.##", "1_.__",
         [](Probe& p) { return int(p.PushChar(3, '7', false)); }, "1_.7_", 1},
        {"PushChar on a literal", "##.##", "1_.__",
         [](Probe& p) { return int(p.PushChar(2, '7', false)); }, "1_.__", 0},
        {"PushChar past the end", "##.##", "1_.__",
         [](Probe& p) { return int(p.PushChar(5, '7', false)); }, "1_.__", 0},
        {"PullChar over the literal", "##.##", "12.34",
         [](Probe& p) { p.PullChar(2, 0); return 0; }, "34.__", 0},
        {"PullChar from the second digit", "##.##", "12.34",
         [](Probe& p) { p.PullChar(4, 1); return 0; }, "14.__", 0},
        {"PullChar of the last position", "##.##", "12.34",
         [](Probe& p) { p.PullChar(5, 4); return 0; }, "12.3_", 0},
        {"PullChar of nothing but a literal", "##.", "12.",
         [](Probe& p) { p.PullChar(3, 2); return 0; }, "12.", 0},
        {"PullChar beyond the mask", "##.##", "12.34",
         [](Probe& p) { p.PullChar(6, 0); return 0; }, "12.34", 0},
        {"a new prompt on empty positions only", "##.##", "1_.3_",
         [](Probe& p) { p.SetPromptChar('*'); return int(p.GetPromptChar()); }, "1*.3*", '*'},
        {"a zero prompt changes nothing", "##.##", "1_.3_",
         [](Probe& p) { p.SetPromptChar(0); return int(p.GetPromptChar()); }, "1_.3_", '_'},
        {"ClearData", "##.##", "12.34",
         [](Probe& p) { p.ClearData(); return 0; }, "__.__", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new Probe for each row keeps the rows independent of their order.
        Probe probe(c.mask, '_', c.raw);
        EXPECT_EQ(c.operation(probe), c.result);
        // The raw text is compared, not the window text, because the row's starting text was never
        // sent to the display.
        EXPECT_EQ(probe.GetRawData(), c.expected);
    }
}

TEST(CEditExModel, SetMaskStartsBlankWithTheCaretOnTheFirstDataPosition)
{
    // The mask opens with a literal, so the first data position is 1 and a caret simply left at 0
    // would fail the test.
    Probe probe("(###) ##", '_');
    EXPECT_EQ(probe.Mask(), "(###) ##");
    EXPECT_EQ(probe.GetRawData(), "(___) __");
    EXPECT_EQ(probe.Shown(), "(___) __");
    EXPECT_EQ(probe.Selection(), std::make_pair(1, 1));
    // The old content shows that GetData replaces the string and does not append to it.
    std::string data = "x";
    probe.GetData(data, false);
    // The five empty data positions come out as five spaces, while the brackets and the blank
    // between them add nothing. With true as the second argument the same blank mask gives an
    // empty string.
    EXPECT_EQ(data, "     ");
    probe.GetData(data, true);
    EXPECT_EQ(data, "");
    // Setting a mask leaves nothing to undo: the blank text is the starting point of the undo.
    EXPECT_EQ(probe.CanUndo(), 0);

    struct Escape
    {
        const char* mask;
        const char* parsed;
        const char* raw;
    };
    // In the C++ literals a doubled backslash is one character, so "\\#" is a mask of two
    // characters that is parsed into one. The raw text has the length of the parsed mask, not of
    // the mask as passed, and positions count in the parsed one.
    const Escape escapes[] = {
        {"\\#", "#", "_"},        // an escaped mask character is still a data position
        {"\\\\", "\\", "\\"},     // two backslashes: one literal backslash
        {"\\a#", "a#", "a_"},
        {"#\\", "#", "_"},        // a trailing backslash escapes nothing
    };
    for (const Escape& e : escapes) {
        SCOPED_TRACE(e.mask);
        Probe escaped(e.mask, '_');
        EXPECT_EQ(escaped.Mask(), e.parsed);
        EXPECT_EQ(escaped.GetRawData(), e.raw);
    }

    // Without a mask the control is a plain edit: what it shows is its data.
    Probe plain("", '_');
    // False does not mean that the text was lost: without a mask SetData still shows it whole, as
    // the next check proves.
    EXPECT_FALSE(plain.SetData("свободный текст", 0, false, true));
    EXPECT_EQ(plain.Shown(), "свободный текст");
    // With no mask there are no empty positions, so a new prompt has nothing to replace.
    plain.SetPromptChar('*');
    EXPECT_EQ(plain.Shown(), "свободный текст");
    plain.GetData(data, true);
    EXPECT_EQ(data, "свободный текст");
}

TEST(CEditExModel, MaskCharactersAcceptByTheirTestAndCase)
{
    struct Check
    {
        const char* mask;
        std::uint32_t style;
        char typed;
        bool valid;
        char stored;
    };
    // The style is applied after the mask letter and so wins over it: 'a' under "L" with
    // ES_UPPERCASE is stored as 'A'. The characters above 0x7F check that the class and case tests
    // also work for chars that are negative where char is signed.
    const Check checks[] = {
        {"#", 0, '7', true, '7'},
        {"#", 0, 'a', false, 'a'},
        {"#", 0, '\xB9', false, '\xB9'},   // № of the upper half is no digit
        {"?", 0, 'q', true, 'q'},
        {"?", 0, '\xB8', true, '\xB8'},  // ё
        {"?", 0, '5', false, '5'},
        {"A", 0, '5', true, '5'},
        {"A", 0, '\xC6', true, '\xC6'},  // Ж
        {"A", 0, '-', false, '-'},
        {"L", 0, 'A', true, 'a'},
        {"L", 0, '\xA8', true, '\xB8'},  // Ё ё
        {"U", 0, 'a', true, 'A'},
        {"U", 0, '\xE6', true, '\xC6'},  // ж Ж
        {"L", ES_UPPERCASE, 'a', true, 'A'},
        {"U", ES_LOWERCASE, 'a', true, 'a'},
        {"&", 0, ' ', true, ' '},
        {"&", ES_UPPERCASE, '\xFF', true, '\xDF'},  // я Я
        {"#", ES_UPPERCASE, 'b', false, 'B'},   // the conversion stays though refused
        {"-", 0, '-', false, '-'},              // a literal takes nothing
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(std::string(c.mask) + " " + c.typed);
        Probe probe(c.mask, '_');
        probe.ModifyStyle(0, c.style);
        // IsCharValid converts the character in place, so it gets a copy and the table's value
        // stays as typed.
        char ch = c.typed;
        EXPECT_EQ(probe.IsCharValid(0, ch), c.valid);
        EXPECT_EQ(ch, c.stored);
        // The masks here are one character long, so 1 and -1 lie just outside at either end. A
        // digit is tried there and refused whatever the mask is.
        char outside = '1';
        EXPECT_FALSE(probe.IsCharValid(1, outside));
        EXPECT_FALSE(probe.IsCharValid(-1, outside));
    }
}

TEST(CEditExModel, EndOfTheEnteredDataAndDataPositions)
{
    struct End
    {
        const char* mask;
        const char* raw;
        int from;
        int expected;
    };
    // The result is the position behind the last entered character. For "12.__" that is 2: the
    // literal at 2 does not count as data, or the result would be 3. Full data gives 4 and not 5,
    // as the caret stays on the last data position. Behind a closing literal the start position 5
    // comes back even if the mask is blank, and a start beyond the mask, such as 9, is brought
    // back into it.
    const End ends[] = {
        {"##.##", "12.__", 5, 2}, {"##.##", "1_.__", 5, 1}, {"##.##", "__.__", 5, 0},
        {"##.##", "12.34", 5, 4}, {"(###)", "(___)", 5, 5}, {"(###)", "(12_)", 5, 5},
        {"##.##", "12.__", 3, 2}, {"##.##", "12.3_", 2, 2}, {"##.##", "12.__", 9, 2},
    };
    for (const End& e : ends) {
        SCOPED_TRACE(std::string(e.raw) + " from " + std::to_string(e.from));
        Probe probe(e.mask, '_', e.raw);
        EXPECT_EQ(probe.FindLastFilledDataPos(e.from), e.expected);
    }

    Probe probe("##.##", '_');
    // From 1 the literal at 2 is passed and 3 is found; from 4 no data position is left, hence -1.
    // Positions outside the mask, 5 and 7, come back unchanged.
    const int next[][2] = {{-1, 0}, {0, 1}, {1, 3}, {2, 3}, {4, -1}, {5, 5}, {7, 7}};
    for (const auto& [from, to] : next)
        EXPECT_EQ(probe.GetNextDataPos(from), to) << from;
    // Backwards a start outside the mask behaves differently: 5 and 9 both lead to the last data
    // position, 4.
    const int previous[][2] = {{0, -1}, {1, 0}, {3, 1}, {5, 4}, {9, 4}};
    for (const auto& [from, to] : previous)
        EXPECT_EQ(probe.GetPrevDataPos(from), to) << from;
    // Without a mask a position is its own neighbour, and the end of the data is reported as 0.
    Probe plain("", '_');
    EXPECT_EQ(plain.GetNextDataPos(3), 3);
    EXPECT_EQ(plain.GetPrevDataPos(3), 3);
    EXPECT_EQ(plain.FindLastFilledDataPos(3), 0);
}

TEST(CEditExModel, CaretMovesOverTheDataPositions)
{
    struct Move
    {
        int from;
        int dir;
        bool select;
        int result;
        std::pair<int, int> selection;
    };
    // With `select` the character at the new position is selected, so a move from 1 to 3 gives {3,
    // 4}. A result of -1 means that no data position was found, but the caret may still be placed:
    // at 4 going right, not at all going left from 0.
    const Move moves[] = {
        {-1, 1, false, 0, {0, 0}}, {1, 1, false, 3, {3, 3}}, {1, 1, true, 3, {3, 4}},
        {4, 1, false, -1, {4, 4}},   // the last data position: the caret stays on it
        {3, -1, false, 1, {1, 1}},  {0, -1, false, -1, {2, 2}},   // nothing before 0
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.from);
        Probe probe("##.##", '_', "12.34");
        // Brings the window text in line with the raw text that the constructor wrote directly.
        probe.UpdateDisplay();
        // The caret starts on the literal at 2, where no row of the table moves it, so {2, 2}
        // afterwards proves that it was left alone.
        probe.SetSel(2, 2);
        EXPECT_EQ(probe.SetCursorPos(m.from, m.dir, m.select), m.result);
        EXPECT_EQ(probe.Selection(), m.selection);
    }
    // A mask ending in a literal: the caret goes past it.
    Probe literal("#)", '_', "1)");
    literal.UpdateDisplay();
    // No data position follows the literal at 1, so the result is -1 as at the end of "##.##", but
    // the caret goes to 2, the end of the text.
    EXPECT_EQ(literal.SetCursorPos(1, 1, false), -1);
    EXPECT_EQ(literal.Selection(), std::make_pair(2, 2));
}

TEST(CEditExModel, UndoTogglesBetweenTheLastTwoTexts)
{
    Probe probe("##.##", '_');
    // The second call starts at 0 and replaces the first text, which leaves "34.__" as the current
    // text and "12.__" as the one to undo to. Undo swaps the two, so a second Undo acts as a redo.
    ASSERT_TRUE(probe.SetData("12", 0, false, true));
    ASSERT_TRUE(probe.SetData("34", 0, false, true));
    EXPECT_EQ(probe.CanUndo(), 1);
    EXPECT_EQ(probe.Undo(), 1);
    EXPECT_EQ(probe.GetRawData(), "12.__");
    EXPECT_EQ(probe.Shown(), "12.__");
    EXPECT_EQ(probe.Undo(), 1);
    EXPECT_EQ(probe.GetRawData(), "34.__");
    // The current text "34.__" stays; the text to go back to becomes the blank display, so one
    // more Undo has an effect.
    probe.EmptyUndoBuffer();
    EXPECT_EQ(probe.Undo(), 1);   // back to the blank display
    EXPECT_EQ(probe.GetRawData(), "__.__");
    EXPECT_EQ(probe.CanUndo(), 0);   // both texts are now the blank display
    EXPECT_EQ(probe.Undo(), 0);
}

}
