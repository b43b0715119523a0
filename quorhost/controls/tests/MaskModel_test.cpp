// The mask engine without a window: compiling masks, what each placeholder takes, typing,
// the editing keys, the clipboard and pouring texts into the mask.
#include "ModelHarness.h"

#include <gtest/gtest.h>

namespace {

using controls::CompileMaskText;
using controls::MaskKey;
using controls::MaskKind;
using Model = controlstest::Harness<controls::CqrnMaskModel>;

// A model with the mask set and the text typed from the first editable position.
void Prepare(Model& model, const std::string& mask, const std::string& typed = "")
{
    model.SetMask(mask);
    model.Type(typed);
}

TEST(MaskModel, CompilesPlaceholdersEscapesAndLiteralsOfTheCodePage)
{
    struct Case
    {
        const char* mask;
        std::vector<MaskKind> kinds;
        std::string literals;  // the characters of the positions, "." for a placeholder
    };
    using K = MaskKind;
    const Case cases[] = {
        {"#?AL", {K::Digit, K::Letter, K::LetterOrDigit, K::Lower}, "...."},
        {"U&", {K::Upper, K::Any}, ".."},
        {"(#)", {K::Literal, K::Digit, K::Literal}, "(.)"},
        {"\\##", {K::Literal, K::Digit}, "#."},
        {"##\\", {K::Digit, K::Digit}, ".."},
        {"\\\\#", {K::Literal, K::Digit}, "\\."},
        {"№#", {K::Literal, K::Digit}, "№."},
        {"Жж", {K::Literal, K::Literal}, "Жж"},
    };
    for (const Case& c : cases) {
        const controls::CompiledMask mask = CompileMaskText(c.mask);
        const std::string literals = c.literals;
        ASSERT_EQ(mask.size(), c.kinds.size()) << c.mask;
        for (std::size_t i = 0; i < mask.size(); ++i) {
            EXPECT_EQ(mask[i].kind, c.kinds[i]) << c.mask << " at " << i;
            if (mask[i].kind == K::Literal) {
                EXPECT_EQ(mask[i].character, literals[i]) << c.mask << " at " << i;
            }
        }
    }
}

TEST(MaskModel, PlaceholdersTakeTheirCharactersLatinAndCyrillic)
{
    struct Case
    {
        MaskKind kind;
        const char* given;
        bool accepted;
        const char* result;
    };
    using K = MaskKind;
    const Case cases[] = {
        {K::Digit, "7", true, "7"},     {K::Digit, "a", false, ""},
        {K::Letter, "q", true, "q"},    {K::Letter, "ж", true, "ж"},
        {K::Letter, "5", false, ""},    {K::Letter, "№", false, ""},
        {K::LetterOrDigit, "5", true, "5"}, {K::LetterOrDigit, "Ё", true, "Ё"},
        {K::LetterOrDigit, "-", false, ""},
        {K::Lower, "Q", true, "q"},     {K::Lower, "Ж", true, "ж"},
        {K::Lower, "1", false, ""},
        {K::Upper, "q", true, "Q"},     {K::Upper, "ж", true, "Ж"},
        {K::Upper, "ё", true, "Ё"},
        {K::Any, "№", true, "№"},       {K::Any, " ", true, " "},
        {K::Literal, "a", false, ""},
    };
    for (const Case& c : cases) {
        char character = std::string(c.given)[0];
        EXPECT_EQ(controls::AcceptsChar(c.kind, character), c.accepted) << c.given;
        if (c.accepted) {
            EXPECT_EQ(character, std::string(c.result)[0]) << c.given;
        }
    }
}

TEST(MaskModel, TypingFillsTheGroupsAndJumpsOverLiterals)
{
    Model model;
    Prepare(model, "(###) ###-####");
    EXPECT_EQ(model.ShownText(), "(   )    -    ");
    EXPECT_EQ(model.Caret(), 1);
    EXPECT_FALSE(model.IsModified());
    model.Type("555");
    EXPECT_EQ(model.Caret(), 6);
    model.Type("1234567");
    EXPECT_EQ(model.ShownText(), "(555) 123-4567");
    EXPECT_EQ(model.WindowText(), "(555) 123-4567");
    EXPECT_EQ(model.Caret(), 14);
    EXPECT_EQ(model.GetMaskedText(false), "5551234567");
    EXPECT_TRUE(model.IsModified());
    EXPECT_EQ(model.beeps, 0);

    // Past the end, and a character the position refuses: a beep and nothing else.
    model.Type("8");
    EXPECT_EQ(model.beeps, 1);
    model.Key(MaskKey::Home);
    model.Type("x");
    EXPECT_EQ(model.beeps, 2);
    EXPECT_EQ(model.ShownText(), "(555) 123-4567");
    EXPECT_EQ(model.Caret(), 1);
}

TEST(MaskModel, CaseAndLiteralsOfTheCodePage)
{
    Model upper;
    Prepare(upper, "UUU", "жa1");
    EXPECT_EQ(upper.ShownText(), "ЖA ");
    EXPECT_EQ(upper.beeps, 1);

    Model number;
    Prepare(number, "№ ####", "12");
    EXPECT_EQ(number.ShownText(), "№ 12  ");
    EXPECT_EQ(number.GetMaskedText(true), "12");

    Model escaped;
    Prepare(escaped, "\\###", "12");
    EXPECT_EQ(escaped.ShownText(), "#12");
}

TEST(MaskModel, InsertModeShiftsTheEnteredCharactersUntilTheMaskIsFull)
{
    Model model;
    Prepare(model, "####", "13");
    model.Key(MaskKey::Home);
    model.Key(MaskKey::Right);
    model.Key(MaskKey::Insert);
    EXPECT_TRUE(model.m_insertMode);
    model.Type("2");
    EXPECT_EQ(model.ShownText(), "123 ");
    EXPECT_EQ(model.Caret(), 2);
    model.Type("9");
    EXPECT_EQ(model.ShownText(), "1293");
    model.Type("5");
    EXPECT_EQ(model.ShownText(), "1293");
    EXPECT_EQ(model.beeps, 1);
    model.Key(MaskKey::Insert);
    EXPECT_FALSE(model.m_insertMode);
}

TEST(MaskModel, BackspaceAndDeleteMoveTheFollowingCharactersOrLeavePrompts)
{
    Model model;
    Prepare(model, "####", "1234");
    model.SetCaret(2);
    model.Key(MaskKey::Back);
    EXPECT_EQ(model.ShownText(), "134 ");
    EXPECT_EQ(model.Caret(), 1);
    model.Key(MaskKey::Delete);
    EXPECT_EQ(model.ShownText(), "14  ");
    // The first editable position: Backspace does nothing.
    Model phone;
    Prepare(phone, "(###)", "12");
    phone.SetCaret(1);
    phone.Key(MaskKey::Back);
    EXPECT_EQ(phone.ShownText(), "(12 )");

    // Fixed positions (dates): a prompt stays where the character was.
    Model date;
    Prepare(date, "##.##", "1234");
    date.m_fixedPositions = true;
    date.SetCaret(4);
    date.Key(MaskKey::Back);
    EXPECT_EQ(date.ShownText(), "12. 4");
    EXPECT_EQ(date.Caret(), 3);
    date.SetCaret(0);
    date.Key(MaskKey::Delete);
    EXPECT_EQ(date.ShownText(), " 2. 4");
    EXPECT_EQ(date.Caret(), 1);

    // A selection goes whole; the caret to the first editable position at its start.
    Model selected;
    Prepare(selected, "(####)", "1234");
    selected.SetSelection(0, 3);
    selected.Key(MaskKey::Delete);
    EXPECT_EQ(selected.ShownText(), "(34  )");
    EXPECT_EQ(selected.Caret(), 1);
}

TEST(MaskModel, HomeEndAndArrowsStayOnEditablePositions)
{
    Model model;
    Prepare(model, "((##-##))", "12");
    model.Key(MaskKey::Home);
    EXPECT_EQ(model.Caret(), 2);
    model.Key(MaskKey::End);
    // After the entered text, not at the mask's end.
    EXPECT_EQ(model.Caret(), 5);
    model.Key(MaskKey::Left);
    EXPECT_EQ(model.Caret(), 3);
    model.Key(MaskKey::Right);
    EXPECT_EQ(model.Caret(), 5);
    EXPECT_EQ(model.Key(MaskKey::Right, true), controls::KeyResult::PassOn);
    model.SetCaret(4);
    model.Key(MaskKey::End, true);
    EXPECT_EQ(model.SelectionStart(), 4);
    EXPECT_EQ(model.SelectionEnd(), 9);
    EXPECT_EQ(model.Key(MaskKey::Other), controls::KeyResult::Unhandled);
}

TEST(MaskModel, CaretSnapsBackToTheEnteredText)
{
    Model model;
    Prepare(model, "##-##", "12");
    struct Case
    {
        int position;
        int snapped;
    };
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{4, 2}, Case{5, 2}})
        EXPECT_EQ(model.SnapCaretPos(c.position), c.snapped) << c.position;
    // A click never leaves the caret in front of a literal: behind the text it goes to
    // the last editable place of the entered text.
    EXPECT_EQ(model.OnClick(5), 1);
    EXPECT_EQ(model.Caret(), 1);
    EXPECT_EQ(model.OnClick(0), 0);
    Model filled;
    Prepare(filled, "####", "12");
    EXPECT_EQ(filled.OnClick(4), 2);
}

TEST(MaskModel, CopyCutAndPasteTakeOnlyTheEditablePositions)
{
    Model model;
    Prepare(model, "##.##", "1234");
    model.SetSelection(0, 5);
    EXPECT_EQ(model.Copy(), 1);
    EXPECT_EQ(model.clipboard, "1234");
    model.SetSelection(1, 4);
    EXPECT_EQ(model.Cut(), 0);
    EXPECT_EQ(model.clipboard, "23");
    EXPECT_EQ(model.ShownText(), "14.  ");
    EXPECT_EQ(model.Caret(), 1);

    // Digits out of a mixed text, in order, without a sound.
    Model empty;
    Prepare(empty, "#####");
    empty.PutOnClipboard("1a2b3");
    EXPECT_EQ(empty.Paste(), 1);
    EXPECT_EQ(empty.ShownText(), "123  ");
    EXPECT_EQ(empty.beeps, 0);
    // At position 0 the pasted text replaces the content.
    empty.PutOnClipboard("98");
    empty.SetCaret(0);
    empty.Paste();
    EXPECT_EQ(empty.ShownText(), "98   ");
    // Into the middle, in insert mode; what finds no room is lost.
    empty.PutOnClipboard("7777");
    empty.SetCaret(1);
    empty.Paste();
    EXPECT_EQ(empty.ShownText(), "97778");
    // Nothing on the clipboard, or a start past the end: nothing.
    Model none;
    Prepare(none, "##", "1");
    EXPECT_EQ(none.Paste(), 0);
    none.PutOnClipboard("5");
    none.SetCaret(2);
    EXPECT_EQ(none.Paste(), 0);
    EXPECT_EQ(none.ShownText(), "1 ");
}

TEST(MaskModel, SetMaskedTextPoursATextIntoTheMask)
{
    struct Case
    {
        const char* mask;
        const char* text;
        int start;
        bool strict;
        int result;
        const char* shown;
    };
    const Case cases[] = {
        {"###", "1_3", 0, false, 1, "1_3"},
        {"###", "1_3", 0, true, 1, "13_"},
        {"###", "-12", 0, true, 1, "12_"},
        {"(##)", "5", 0, true, 1, "(5_)"},
        {"(##)", "5", 3, true, 0, "(__)"},
        {"(##)", "5", 4, true, 0, "(__)"},
        {"(##)", "5", -1, true, 0, "(__)"},
    };
    for (const Case& c : cases) {
        Model model;
        model.SetMask(c.mask);
        model.SetPromptChar('_');
        EXPECT_EQ(model.SetMaskedText(c.text, c.start, false, c.strict, false), c.result)
            << c.mask << " " << c.text << " " << c.start;
        EXPECT_EQ(model.ShownText(), c.shown) << c.mask << " " << c.text << " " << c.start;
    }

    // With notification a mismatch beeps and the caret follows the last character put.
    Model model;
    model.SetMask("####");
    EXPECT_EQ(model.SetMaskedText("1x2", 0, false, true, true), 1);
    EXPECT_EQ(model.beeps, 1);
    EXPECT_EQ(model.Caret(), 2);
    EXPECT_EQ(model.GetMaskedText(true), "12");
    EXPECT_EQ(model.GetMaskedText(false), "12  ");

    // Without a mask nothing is poured and the window text is the value.
    Model plain;
    plain.SetWindowText("as typed");
    EXPECT_EQ(plain.SetMaskedText("x", 0, false, true, false), 0);
    EXPECT_EQ(plain.GetMaskedText(true), "as typed");
}

TEST(MaskModel, ValueIndexesOfPositions)
{
    Model model;
    Prepare(model, "(###)", "123");
    struct Case
    {
        int position;
        int mapped;
        int valueIndex;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{2, 2, 1}, Case{4, 3, 3}}) {
        EXPECT_EQ(model.MapToValueIndex(c.position, "123"), c.mapped) << c.position;
        EXPECT_EQ(model.ValueIndexOf(c.position), c.valueIndex) << c.position;
    }
    EXPECT_EQ(model.PositionOfValueIndex(0), 1);
    EXPECT_EQ(model.PositionOfValueIndex(3), 5);
    EXPECT_EQ(model.ValueTextBetween(0, 3), "12");
}

}
