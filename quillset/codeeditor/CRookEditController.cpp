// The code editor's controller.
#include "quillset/CRookEditController.h"

#include "EditSurface_p.h"
#include "ModelEngine_p.h"
#include "QuillsetResources_p.h"
#include "quillset/CGetLangDlg.h"
#include "quillset/SECEditEx.h"
#include "quillset/SECEditFindReplaceDlg.h"
#include "quillset/SECEditSettingsDlg.h"
#include "quillset/SECEditLangConfig.h"
#include "quillset/TextUtilities.h"

#include <quorkit/MenuTools.h>
#include <text/CaseRules.h>
#include <text/CodePages.h>
#include <text/Cp1251.h>
#include <text/Format.h>
#include <ui/CommandRouter.h>
#include <ui/MenuResources.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <ui/Resources.h>
#include <waypoint/ProfilePaths.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>

using quillset::detail::EditSurface;
using Sci = QsciScintillaBase;
using quillset::HasFormat;

namespace {

// Whether the text has more than `count` characters (line breaks not counted), asked by
// the update handlers at every update pass: the lines are counted only until it is known,
// not all of a long text each time.
bool LongerThan(const SECEditEx& model, int count)
{
    // Line lengths are added until the sum passes the limit. For lines "a" and "b" with a count of
    // 1 the sum goes 1, then 2, and the second line settles it. With a count of 0 the first line
    // that isn't empty is enough.
    int total = 0;
    const int lines = model.GetLineCount();
    for (int line = 0; line < lines; ++line)
        if ((total += model.GetLineLength(line)) > count)
            return true;
    return false;
}

// The cast isn't checked, so the QWidget handed to the controller has to be an EditSurface. Any
// other widget would give undefined behaviour at the first message sent through it.
EditSurface& SurfaceOf(QWidget& widget)
{
    return static_cast<EditSurface&>(widget);
}

// Treats the bytes as code page 866 and gives them in 1251. This and the two functions after it
// are plain functions because Convert takes a function pointer of this signature.
std::string OemToAnsi(std::string_view text)
{
    return text::CodePageToCp1251(text, text::CodePage::Oem866);
}

std::string AnsiToOem(std::string_view text)
{
    return text::Cp1251ToCodePage(text, text::CodePage::Oem866);
}

std::string Koi8Letters(std::string_view text)
{
    return ConvertCp1251ToKoi8Letters(text);
}

}

// Gives the index where a match starts, or npos. Downward, the match starts at `from` or later;
// upward, it ends at `from` or earlier. In "abcabc" with needle "abc" and from 3, down gives 3 and
// up gives 0. Callers use this to pass either edge of the selection without meeting the selected
// match again.
std::size_t FindInText(const std::string& hay, const std::string& needle, std::size_t from,
                       bool down, bool matchCase, bool wholeWord)
{
    if (needle.empty() || needle.size() > hay.size())
        return std::string::npos;
    // Without matchCase both texts are folded to upper case and searched in that form. The index
    // found is then used in the unfolded text, so folding has to keep every character at its
    // place.
    const std::string foldedHay = matchCase ? std::string() : text::ToUpper(hay);
    const std::string foldedNeedle = matchCase ? needle : text::ToUpper(needle);
    const std::string& h = matchCase ? hay : foldedHay;
    // Tests just the characters on either side of the match; the edges of the text count as word
    // borders. "cat" is taken in "cat-1" but not in "cat_1", since the underscore counts as part
    // of a word.
    auto isWord = [&](std::size_t at) {
        if (!wholeWord)
            return true;
        const auto letterOrDigit = [](char c) {
            return IsWordLetter(c) || (c >= '0' && c <= '9') || c == '_';
        };
        return (at == 0 || !letterOrDigit(h[at - 1]))
               && (at + needle.size() >= h.size() || !letterOrDigit(h[at + needle.size()]));
    };
    if (down) {
        // A rejected match moves the search on by one character, not by the needle's length, so an
        // overlapping candidate is still tried.
        for (std::size_t at = h.find(foldedNeedle, std::min(from, h.size()));
             at != std::string::npos; at = h.find(foldedNeedle, at + 1))
            if (isWord(at))
                return at;
        return std::string::npos;
    }
    // No match can end at or before `from` when there is less room than the needle needs. The test
    // also keeps the unsigned subtraction in the loop below from wrapping round to a huge index.
    if (from < needle.size())
        return std::string::npos;
    // A rejected match at 0 has to end the loop here: at - 1 would wrap to npos, and rfind would
    // start again from the end of the text without ever finishing.
    for (std::size_t at = h.rfind(foldedNeedle, from - needle.size()); at != std::string::npos;
         at = at == 0 ? std::string::npos : h.rfind(foldedNeedle, at - 1))
        if (isWord(at))
            return at;
    return std::string::npos;
}

// Recodes one byte at a time and keeps the length. Bytes below 0xC0 stay as they are, which takes
// in ASCII and also Ё (0xA8) and ё (0xB8), because those two lie outside the range of the other
// letters. А goes from 0xC0 to 0xE1.
std::string ConvertCp1251ToKoi8Letters(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0xC0)   // А..Я, а..я of code page 1251
            c = text::Cp1251ToCodePage(std::string_view(&c, 1), text::CodePage::Koi8R)[0];
    }
    return out;
}

// One state for every controller in the process: search text, options, direction, the open dialog
// and its target. It is made at the first call and outlives the controllers, so a controller must
// take itself out of `target` when it goes.
SECEditFindReplaceState& SharedFindReplaceState()
{
    static SECEditFindReplaceState state;
    return state;
}

// Ties the controller to its surface and registers the commands. The handlers capture `this`, so
// the router must not run them once the controller is gone. CloseFindDlg is read from the profile
// once, here, and decides later whether the find dialog runs modally.
SECEditController::SECEditController(QWidget& surface, SECEditEx& model,
                                     ui::CommandRouter& router)
    : m_model(model), m_surface(surface), m_router(router),
      m_closeFindDlg(GetPrivateProfileIntPP("SEC_EditConfig", "CloseFindDlg", 0) != 0)
{
    SurfaceOf(surface).SetController(this);
    // The update handler is optional; without one, no enabling rule is registered here for that
    // command.
    auto handle = [this](std::uint32_t id, std::function<void()> run,
                         std::function<void(CCmdUI&)> update = {}) {
        m_router.OnCommand(id, std::move(run));
        if (update)
            m_router.OnUpdate(id, std::move(update));
    };
    auto writable = [this](CCmdUI& ui) { ui.Enable(!IsReadOnly()); };
    handle(57634, [this] { EditCopy(); });
    // Cut asks for a selection while copy has no such rule, because EditCopy without a selection
    // takes the whole line of the caret.
    handle(57635, [this] { EditCut(); }, [this](CCmdUI& ui) {
        ui.Enable(!IsReadOnly() && HasSelection());
    });
    handle(57643, [this] { EditUndo(); }, [this](CCmdUI& ui) {
        ui.Enable(!IsReadOnly() && m_model.CanUndo());
    });
    handle(57644, [this] { m_model.Redo(); }, [this](CCmdUI& ui) {
        ui.Enable(!IsReadOnly() && m_model.CanRedo());
    });
    handle(57642, [this] { SurfaceOf(m_surface).selectAll(true); });
    handle(45267, [this] { ToggleBookmark(); });
    handle(45300, [this] { NextBookmark(true); });
    handle(45333, [this] { NextBookmark(false); });
    handle(45366, [this] { ClearBookmarks(); });
    handle(57636, [this] { ShowFindReplaceDlg(true); });
    handle(57641, [this] { ShowFindReplaceDlg(false); }, writable);
    handle(45022, [this] { OnLanguageSettings(); },
           [this](CCmdUI& ui) { ui.Enable(m_model.GetLangPtr() != nullptr); });
    // The direction is written to the shared state before the search. It therefore stays in force
    // for the dialog and for other controllers after this command.
    handle(45041, [this] {
        SharedFindReplaceState().searchDown = true;
        OnFindNext(SharedFindReplaceState());
    });
    handle(45043, [this] {
        SharedFindReplaceState().searchDown = false;
        OnFindNext(SharedFindReplaceState());
    });
    // The checks are repeated inside the command, so it does nothing on a read-only text or an
    // empty selection even if no update handler ran first.
    auto changeCase = [this](bool upper) {
        if (IsReadOnly() || !HasSelection())
            return;
        std::string selected = GetSelectedText();
        if (upper)
            text::MakeUpper(selected);
        else
            text::MakeLower(selected);
        ReplaceSel(selected);
    };
    handle(45047, [changeCase] { changeCase(false); });
    handle(45048, [changeCase] { changeCase(true); });
}

// The dialog works on the language object of the model, so there must be one; without it the call
// just gives the focus back to the surface.
void SECEditController::OnLanguageSettings()
{
    if (SECEditLangConfig* language = m_model.GetLangPtr()) {
        SECEditSettingsDlg dialog(*language, &m_surface);
        dialog.DoModal();
    }
    m_surface.setFocus();
}

// The shared state would otherwise keep a pointer to a dead controller, and the surface would go
// on sending its events there. The surface has to be still alive at this point, since it is told
// to let go.
SECEditController::~SECEditController()
{
    SECEditFindReplaceState& state = SharedFindReplaceState();
    if (state.target == this)
        state.target = nullptr;
    SurfaceOf(m_surface).SetController(nullptr);
}

// Line and column count from zero. Scintilla's position stops at the end of the line, so the
// virtual space is added: on a line of 5 characters with the caret 3 places past the end, the
// column is 5 + 3 = 8.
void SECEditController::GetCaret(int& line, int& column) const
{
    const long position = SurfaceOf(m_surface).SendScintilla(Sci::SCI_GETCURRENTPOS);
    m_model.Engine().LineColumnOf(position, line, column);
    column += static_cast<int>(
        SurfaceOf(m_surface).SendScintilla(Sci::SCI_GETSELECTIONNCARETVIRTUALSPACE, 0UL));
}

// With `extend` the anchor stays put and just the current position moves, so the selection grows
// or shrinks. Otherwise the selection is dropped and the column may lie past the end of the line.
void SECEditController::MoveCaret(int line, int column, bool extend)
{
    EditSurface& s = SurfaceOf(m_surface);
    const long position = m_model.Engine().PositionOf(line, column);
    if (extend) {
        s.SendScintilla(Sci::SCI_SETCURRENTPOS, static_cast<unsigned long>(position));
    } else {
        s.SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(position));
        const int length = m_model.GetLineLength(line);
        // The part of the column past the line's end is set as virtual space: column 8 on a line
        // of 5 gives 3. Caret and anchor both get it, or the spaces between them would remain
        // selected. A negative length is left out.
        if (column > length && length >= 0) {
            s.SendScintilla(Sci::SCI_SETSELECTIONNCARETVIRTUALSPACE, 0UL,
                            static_cast<long>(column - length));
            s.SendScintilla(Sci::SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0UL,
                            static_cast<long>(column - length));
        }
    }
}

void SECEditController::MakeCaretVisible()
{
    SurfaceOf(m_surface).SendScintilla(Sci::SCI_SCROLLCARET);
}

bool SECEditController::HasSelection() const
{
    return !SurfaceOf(m_surface).SendScintilla(Sci::SCI_GETSELECTIONEMPTY);
}

// Start and end come in text order, whichever end the caret is at. Without a selection both pairs
// are filled with the caret's place and the result is false, so callers can still use the numbers.
bool SECEditController::GetSel(int& line1, int& column1, int& line2, int& column2) const
{
    EditSurface& s = SurfaceOf(m_surface);
    m_model.Engine().LineColumnOf(s.SendScintilla(Sci::SCI_GETSELECTIONSTART), line1, column1);
    m_model.Engine().LineColumnOf(s.SendScintilla(Sci::SCI_GETSELECTIONEND), line2, column2);
    return HasSelection();
}

// The second pair becomes the caret. Equal pairs leave a caret without a selection, which is how a
// caret saved through GetSel is put back.
void SECEditController::SetSel(int line1, int column1, int line2, int column2)
{
    const long anchor = m_model.Engine().PositionOf(line1, column1);
    const long caret = m_model.Engine().PositionOf(line2, column2);
    SurfaceOf(m_surface).SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(anchor),
                                       caret);
}

// Gives 3 for a column selection and 1 for anything else, an empty selection included.
int SECEditController::GetSelectionType() const
{
    return SurfaceOf(m_surface).SendScintilla(Sci::SCI_SELECTIONISRECTANGLE) ? 3 : 1;
}

// The text comes from Scintilla in UTF-8 and is returned in code page 1251, the encoding the
// searches and conversions here work in.
std::string SECEditController::GetSelectedText() const
{
    EditSurface& s = SurfaceOf(m_surface);
    // A column selection comes as its lines, each with a line break.
    const long size = s.SendScintilla(Sci::SCI_GETSELTEXT, 0UL, static_cast<const char*>(nullptr));
    if (size <= 0)
        return {};
    // The first call, with a null buffer, gives just the size. One byte more is reserved so that
    // the ending zero fits whether or not the size counts it, and strlen then cuts the string to
    // the text itself.
    std::string utf8(static_cast<std::size_t>(size) + 1, '\0');
    s.SendScintilla(Sci::SCI_GETSELTEXT, 0UL, utf8.data());
    utf8.resize(std::strlen(utf8.c_str()));
    return text::Utf8ToCp1251(utf8);
}

// Takes text in code page 1251. On a read-only text it does nothing and reports nothing; without a
// selection the text goes in at the caret.
void SECEditController::ReplaceSel(const std::string& text)
{
    if (IsReadOnly())
        return;
    SurfaceOf(m_surface).replaceSelectedText(ui::ToQString(text));
}

// `text` is left untouched when the result is false. ShowFindReplaceDlg relies on the result to
// keep the earlier search text when the selection is empty or spans lines.
bool SECEditController::GetSingleLineSel(std::string& text) const
{
    int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    if (!GetSel(l1, c1, l2, c2) || l1 != l2)
        return false;
    text = GetSelectedText();
    return true;
}

// Scintilla counts display lines here, which differ from the text's lines when some are folded or
// wrapped.
int SECEditController::FirstVisibleLine() const
{
    return static_cast<int>(SurfaceOf(m_surface).SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE));
}

int SECEditController::LinesOnScreen() const
{
    return static_cast<int>(SurfaceOf(m_surface).SendScintilla(Sci::SCI_LINESONSCREEN));
}

// A positive count moves the view down the text, the opposite sign to a wheel step, which is why
// OnMouseWell negates it.
void SECEditController::LineScroll(int lines)
{
    SurfaceOf(m_surface).SendScintilla(Sci::SCI_LINESCROLL, 0UL, static_cast<long>(lines));
}

bool SECEditController::IsReadOnly() const
{
    return m_model.GetReadOnly();
}

void SECEditController::SetReadOnly(bool readOnly)
{
    m_model.SetReadOnly(readOnly);
}

// The selection is required first, because EditCopy alone would fall back to the caret's line
// while nothing would be removed.
void SECEditController::EditCut()
{
    if (IsReadOnly() || !HasSelection())
        return;
    EditCopy();
    SurfaceOf(m_surface).removeSelectedText();
}

// With nothing to copy the clipboard keeps what it had. Otherwise it takes over ownership of the
// data, so it must not be deleted here.
void SECEditController::EditCopy()
{
    if (QMimeData* data = CacheSelText(true))
        QApplication::clipboard()->setMimeData(data);
}

// A file list on the clipboard goes the same way as dropped files and replaces the text through
// the window. Anything else is pasted by the surface, which decodes it in its fromMimeData.
void SECEditController::EditPaste()
{
    if (IsReadOnly())
        return;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (HasFormat(data, CF_HDROP)) {
        OnDropFiles(*data);
        return;
    }
    SurfaceOf(m_surface).paste();
}

void SECEditController::EditUndo()
{
    m_model.Undo();
}

// Builds clipboard data for the selection or, when `wholeLine` is set and nothing is selected, for
// the caret's line with its break. Returns null for empty text; otherwise the caller owns the new
// object.
QMimeData* SECEditController::CacheSelText(bool wholeLine)
{
    EditSurface& s = SurfaceOf(m_surface);
    std::string text;
    if (HasSelection()) {
        text = GetSelectedText();
    } else if (wholeLine) {
        int line = 0, column = 0;
        GetCaret(line, column);
        text = m_model.GetLineWithBreak(line);
    }
    if (text.empty())
        return nullptr;
    // A column goes through the surface's toMimeData, which adds the mark that lets a later paste
    // restore it as a block. That function expects UTF-8, hence the conversion back.
    const bool column = GetSelectionType() == 3;
    if (column) {
        // Scintilla gives the lines of a column with a break after each.
        const QByteArray bytes = QByteArray::fromStdString(text::Cp1251ToUtf8(text));
        return s.toMimeData(bytes, true);
    }
    auto* data = new QMimeData;
    SetOleText(*data, text);
    return data;
}

// Searches one flat copy of the text and turns the offsets into lines and columns through the
// model. On success the match is selected; on failure the selection stays as it was.
bool SECEditController::FindText(const std::string& findWhat, bool down)
{
    if (findWhat.empty())
        return false;
    const SECEditFindReplaceState& state = SharedFindReplaceState();
    const std::string hay = m_model.GetEditText();
    int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    GetSel(l1, c1, l2, c2);
    // Starting at the far edge of the selection steps past the current match. In "one two one"
    // with the first word selected, down starts at 3 and finds 8; the next search starts at 11,
    // finds nothing and comes round to 0.
    const std::size_t start = static_cast<std::size_t>(
        down ? m_model.LineIndex(l2, c2) : m_model.LineIndex(l1, c1));
    std::size_t found = FindInText(hay, findWhat, start, down, state.matchCase, state.wholeWord);
    if (found == std::string::npos)   // once round the text
        found = FindInText(hay, findWhat, down ? 0 : hay.size(), down, state.matchCase,
                           state.wholeWord);
    if (found == std::string::npos)
        return false;
    int fromLine = 0, fromColumn = 0, toLine = 0, toColumn = 0;
    m_model.PositionOf(static_cast<int>(found), fromLine, fromColumn);
    m_model.PositionOf(static_cast<int>(found + findWhat.size()), toLine, toColumn);
    SetSel(fromLine, fromColumn, toLine, toColumn);
    return true;
}

// The text and direction come from the argument, the case and whole-word options from the shared
// state read in FindText. A failed search brings the dialog forward, if there is one, and beeps.
bool SECEditController::OnFindNext(SECEditFindReplaceState& state)
{
    if (FindText(state.findText, state.searchDown)) {
        MakeCaretVisible();
        return true;
    }
    if (state.dialog)
        state.dialog->activateWindow();
    ui::MessageBeep(MB_ICONASTERISK);
    return false;
}

// Counts lines, not matches: a line holding the text three times adds one. Bookmarks already set
// are kept, since the flag is just switched on.
int SECEditController::MarkAll(const std::string& findWhat)
{
    if (findWhat.empty())
        return 0;
    int marked = 0;
    const int lines = m_model.GetLineCount();
    const SECEditFindReplaceState& state = SharedFindReplaceState();
    for (int line = 0; line < lines; ++line) {
        const std::string textOfLine = m_model.GetLine(line);
        const bool holds = state.matchCase
                               ? textOfLine.find(findWhat) != std::string::npos
                               : text::ToUpper(textOfLine).find(text::ToUpper(findWhat))
                                     != std::string::npos;
        if (holds) {
            m_model.SetItemDataFlag(line, BookmarkFlag, true);
            ++marked;
        }
    }
    return marked;
}

// Edits the model match by match and repeats each edit in `hay`, so that offsets found in the copy
// stay true for the model. The loop has one exit, and the undo group opened before it is closed
// right after it.
int SECEditController::ReplaceAll(const std::string& find, const std::string& replace,
                                  bool inSelection)
{
    if (find.empty() || IsReadOnly())
        return 0;
    const SECEditFindReplaceState& state = SharedFindReplaceState();
    std::string hay = m_model.GetEditText();
    std::size_t from = 0;
    std::size_t to = hay.size();
    int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    // The bounds narrow to the selection just when one exists; without it the whole text is worked
    // through even if `inSelection` is set.
    if (inSelection && GetSel(l1, c1, l2, c2)) {
        from = static_cast<std::size_t>(m_model.LineIndex(l1, c1));
        to = static_cast<std::size_t>(m_model.LineIndex(l2, c2));
    }
    int count = 0;
    m_model.SetUndoGroup(true);
    for (;;) {
        const std::size_t found = FindInText(hay, find, from, true, state.matchCase,
                                             state.wholeWord);
        if (found == std::string::npos || found + find.size() > to)
            break;
        // Both ends are worked out before the deletion, because they describe the text as it
        // stands with the match still in it.
        int fl = 0, fc = 0, tl = 0, tc = 0;
        m_model.PositionOf(static_cast<int>(found), fl, fc);
        m_model.PositionOf(static_cast<int>(found + find.size()), tl, tc);
        m_model.Delete(fl, fc, tl, tc);
        m_model.Insert(fl, fc, replace.c_str(), -1);
        hay.replace(found, find.size(), replace);
        // The end bound follows the change in length, adding before subtracting so the unsigned
        // value can't fall below zero. Putting "abc" for "ab" in "abab": the first match at 0
        // moves `to` from 4 to 5 and `from` to 3, and the second match at 3 still fits.
        to = to + replace.size() - find.size();
        // The search goes on behind the inserted text. Starting inside it would find "ab" in "abc"
        // again and never end.
        from = found + replace.size();
        ++count;
    }
    m_model.SetUndoGroup(false);
    return count;
}

// The dialog's entry point: it runs the action with the shared state and answers 1 or 0. For
// Replace the answer tells whether a further match was found, not whether anything was replaced.
int SECEditController::SECEditFindReplaceNotifyMsg(FindAction action)
{
    SECEditFindReplaceState& state = SharedFindReplaceState();
    switch (action) {
    case FindAction::FindNext:
        return OnFindNext(state) ? 1 : 0;
    case FindAction::MarkAll:
        return MarkAll(state.findText) > 0 ? 1 : 0;
    case FindAction::Replace: {
        std::string selected = GetSelectedText();
        const bool same = state.matchCase ? selected == state.findText
                                          : text::EqualNoCase(selected, state.findText);
        // Replaces just when the selection is the searched text, so the first press may merely
        // find and the next one replaces. The selection test matters because an empty search text
        // would equal the empty text of no selection.
        if (HasSelection() && same)
            ReplaceSel(state.replaceText);
        return OnFindNext(state) ? 1 : 0;
    }
    case FindAction::ReplaceAll:
        return ReplaceAll(state.findText, state.replaceText, state.replaceInSelection) > 0;
    }
    return 0;
}

// Keeps one dialog for all controllers. An open one of the same kind is handed over to this
// controller; one of the other kind is closed and a new one is made.
void SECEditController::ShowFindReplaceDlg(bool findOnly)
{
    SECEditFindReplaceState& state = SharedFindReplaceState();
    if (state.dialog && state.dialog->m_bFindOnly != findOnly) {
        state.dialog->close();
        state.dialog = nullptr;
        state.target = nullptr;
    }
    if (state.dialog) {
        // The cast is unchecked, so this may be called just on an object that really is a
        // CRookEditController.
        state.target = static_cast<CRookEditController*>(this);
        state.dialog->show();
        state.dialog->activateWindow();
        return;
    }
    auto* dialog = new SECEditFindReplaceDlgRus;
    state.dialog = dialog;
    dialog->m_bFindOnly = findOnly;
    dialog->m_bReplaceInSelectionEnabled = !findOnly;
    std::string preset;
    // A selection within one line becomes the search text. Otherwise the text of the last search
    // stays.
    if (GetSingleLineSel(preset))
        state.findText = preset;
    state.target = static_cast<CRookEditController*>(this);
    CSetResourceHandle resources(&quillset::Resources());
    // The two branches differ in who deletes the dialog. The modal one returns here when finished
    // and is deleted by hand, with the shared pointers cleared; it must not also have
    // WA_DeleteOnClose, or it would be deleted twice. The modeless one outlives this call and
    // deletes itself on closing.
    if (m_closeFindDlg) {
        dialog->m_bModal = true;
        dialog->DoModal();
        m_surface.setFocus();
        delete dialog;
        state.dialog = nullptr;
        state.target = nullptr;
    } else {
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->Create(nullptr);
        dialog->activateWindow();
    }
}

void SECEditController::ToggleBookmark()
{
    int line = 0, column = 0;
    GetCaret(line, column);
    m_model.SetItemDataFlag(line, BookmarkFlag, !m_model.GetItemDataFlag(line, BookmarkFlag));
}

void SECEditController::NextBookmark(bool forward)
{
    int line = 0, column = 0;
    GetCaret(line, column);
    int target = -1;
    if (forward) {
        target = m_model.GetNextFlag(line + 1, BookmarkFlag);
        if (target < 0)
            target = m_model.GetNextFlag(0, BookmarkFlag);
    } else {
        for (int l = line - 1; l >= 0 && target < 0; --l)
            if (m_model.GetItemDataFlag(l, BookmarkFlag))
                target = l;
        for (int l = m_model.GetLastLine(); l > line && target < 0; --l)
            if (m_model.GetItemDataFlag(l, BookmarkFlag))
                target = l;
    }
    if (target >= 0) {
        MoveCaret(target, 0);
        MakeCaretVisible();
    }
}

void SECEditController::ClearBookmarks()
{
    m_model.DeleteAllItemDataFlag(BookmarkFlag);
}

// True means the key is used up and Scintilla doesn't see it. Copy and paste are caught here so
// that they go through EditCopy and EditPaste, with whole-line copying and file lists, instead of
// Scintilla's own commands.
bool SECEditController::PreTranslateMessage(QKeyEvent& event)
{
    const bool control = event.modifiers() & Qt::ControlModifier;
    const bool shift = event.modifiers() & Qt::ShiftModifier;
    if ((control && event.key() == Qt::Key_C) || (control && event.key() == Qt::Key_Insert)) {
        EditCopy();
        return true;
    }
    if ((control && event.key() == Qt::Key_V) || (shift && event.key() == Qt::Key_Insert)) {
        EditPaste();
        return true;
    }
    return false;
}

// Every path returns true, so while a controller is set Scintilla's own wheel handling isn't
// reached. A notch is 120 units: a delta of 240 gives 2 steps and scrolls two lines up, and a
// delta under 120 gives 0 steps.
bool SECEditController::OnMouseWell(QWheelEvent& event)
{
    const int steps = event.angleDelta().y() / 120;
    const int lines = m_model.GetLineCount();
    const int first = FirstVisibleLine();
    // Nothing is scrolled for an empty text, at the top when moving up, or when the last line is
    // already on screen when moving down.
    if (lines == 0 || (steps >= 0 && first == 0)
        || (steps < 0 && first + LinesOnScreen() >= lines))
        return true;
    LineScroll(-steps);
    return true;
}

// Fills the menu from the first submenu of the template and then runs the update handlers, so that
// entries have their state before the menu shows. False makes the surface fall back to Scintilla's
// menu.
bool SECEditController::ExtendContextMenu(QMenu& popup)
{
    CSetResourceHandle resources(&quillset::Resources());
    std::vector<ui::MenuItem> items;
    if (!ui::LoadMenuTemplate(18268, items) || items.empty())
        return false;
    ui::BuildMenu(popup, items.front().items, m_router);
    OnUpdateMenu(&m_router, &popup);
    return true;
}

// False leaves the double click to Scintilla.
bool SECEditController::OnLButtonDblClk(Qt::KeyboardModifiers, const QPoint&)
{
    return false;
}

int SECEditController::TextAreaLeft() const
{
    const EditSurface& s = SurfaceOf(m_surface);
    int width = 0;
    for (int margin = 0; margin < s.margins(); ++margin)
        width += s.marginWidth(margin);
    return width;
}

// The point is in the coordinates of the text's viewport. The final 1 limits the search to word
// characters, so with none on either side start and end fall together and just the caret moves.
void SECEditController::SelectWordAt(const QPoint& point)
{
    EditSurface& s = SurfaceOf(m_surface);
    const long at = s.SendScintilla(Sci::SCI_POSITIONFROMPOINT, static_cast<unsigned long>(point.x()),
                                    static_cast<long>(point.y()));
    const long start = s.SendScintilla(Sci::SCI_WORDSTARTPOSITION, static_cast<unsigned long>(at), 1L);
    const long end = s.SendScintilla(Sci::SCI_WORDENDPOSITION, static_cast<unsigned long>(at), 1L);
    s.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(start), end);
}

// Makes the same checks on the files as OnDropFiles but neither asks the user nor opens anything,
// so it can run at each drag movement and update pass.
bool SECEditController::IsFileFormatAvailable(const QMimeData* data) const
{
    std::vector<std::string> files;
    if (IsReadOnly() || !GetFileList(data, files))
        return false;
    return GetFirsFileExt(files, NonTextExtensions, nullptr, true);
}

// The checks that need no answer come first, so the user isn't asked about files that would be
// refused anyway. The call also fills `file` with the name to load. The result is true just when
// the window carried out the request.
bool SECEditController::OnDropFiles(const QMimeData& data)
{
    std::vector<std::string> files;
    std::string file;
    if (IsReadOnly() || !GetFileList(&data, files)
        || !GetFirsFileExt(files, NonTextExtensions, &file, true) || !m_window)
        return false;
    // A file list replaces the whole text, which is not lost without asking.
    if (!m_window->MayReplaceText(file))
        return false;
    return m_window->FileRequest(0, file.c_str()) != 0;
}

// The base constructor has already connected the surface and registered its commands when this
// body runs. Here the further commands and enabling rules are added to the same router.
CRookEditController::CRookEditController(QWidget& surface, SECEditEx& model,
                                         ui::CommandRouter& router)
    : SECEditController(surface, model, router)
{
    {
        CSetResourceHandle resources(&quillset::Resources());
        std::vector<ui::Accelerator> table;
        // The accelerators are set just when the table loads. The enclosing block ends the life of
        // the resource handle before the commands are registered.
        if (ui::LoadAccelerators(18271, table))
            m_router.SetAccelerators(table);
    }
    auto writableSelection = [this](CCmdUI& ui) { ui.Enable(HasSelection() && !IsReadOnly()); };
    m_router.OnCommand(18304, [this] { OnSetLanguage(); });
    m_router.OnCommand(18301, [this] { OnFindBracket(); });
    m_router.OnCommand(18300, [this] { OnGotoLine(); });
    m_router.OnUpdate(18300, [this](CCmdUI& ui) { ui.Enable(m_model.GetLineCount() >= 2); });
    m_router.OnUpdate(57642, [this](CCmdUI& ui) { ui.Enable(m_model.GetLineCount() >= 2); });
    m_router.OnUpdate(45267, [this](CCmdUI& ui) { ui.Enable(m_model.GetLineCount() >= 2); });
    // These commands need at least two characters in the text, not counting breaks.
    for (std::uint32_t id : {57636u, 45041u, 45043u})
        m_router.OnUpdate(id, [this](CCmdUI& ui) { ui.Enable(LongerThan(m_model, 1)); });
    m_router.OnUpdate(57641, [this](CCmdUI& ui) {
        ui.Enable(LongerThan(m_model, 1) && !IsReadOnly());
    });
    m_router.OnCommand(18305, [this] { OnConvertToAnsi(); });
    m_router.OnCommand(18306, [this] { OnConvertToOEM(); });
    m_router.OnCommand(18307, [this] { OnConvertToKOI8(); });
    for (std::uint32_t id : {18305u, 18306u, 18307u, 45047u, 45048u})
        m_router.OnUpdate(id, writableSelection);
    m_router.OnCommand(57637, [this] { EditPaste(); });
    // A file list enables paste just when OnDropFiles could take a file from it. For other
    // clipboard content no check is made, so the command stays enabled even with an empty
    // clipboard.
    m_router.OnUpdate(57637, [this](CCmdUI& ui) {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        if (IsReadOnly())
            ui.Enable(false);
        else if (HasFormat(data, CF_HDROP))
            ui.Enable(IsFileFormatAvailable(data));
        else
            ui.Enable(true);
    });
    m_router.OnCommand(57601, [this] { OnFileOpen(); });
    m_router.OnUpdate(57601, [this](CCmdUI& ui) { ui.Enable(!IsReadOnly()); });
    m_router.OnCommand(57604, [this] { OnFileSaveAs(); });
    m_router.OnCommand(57607, [this] { OnFilePrint(); });
    // Needs both a change and at least one character; a modified but empty text leaves the command
    // disabled.
    m_router.OnUpdate(57603, [this](CCmdUI& ui) {
        ui.Enable(m_model.IsModified() && LongerThan(m_model, 0));
    });
    // The caret's place is formatted anew at every update, so nothing has to signal caret
    // movements.
    m_router.OnUpdate(18400, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetText(PositionText());
    });
    m_router.OnUpdate(59140, [this](CCmdUI& ui) { ui.Enable(m_model.GetOverStrike()); });
}

CRookEditController::~CRookEditController() = default;

// Escape isn't handled here and passes on to Scintilla. Enter, with or without Shift, goes to
// OnEditNewline and is used up even when that does nothing, as on a read-only text. Other keys go
// to the base class.
bool CRookEditController::PreTranslateMessage(QKeyEvent& event)
{
    if (event.key() == Qt::Key_Escape)
        return false;
    if ((event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        && !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        OnEditNewline();
        return true;
    }
    return SECEditController::PreTranslateMessage(event);
}

// Lines and columns are shown from one, so a caret at 0, 0 gives 1 and 1. The casts fix the
// argument types, which the format string in the resources has to match.
std::string CRookEditController::PositionText() const
{
    int line = 0, column = 0;
    GetCaret(line, column);
    CSetResourceHandle resources(&quillset::Resources());
    return text::Format(ui::LoadString(18401).c_str(), static_cast<long>(line + 1),
                        static_cast<long>(column + 1));
}

// Selects the partner of the bracket at the caret, counting nested brackets of the same kind
// across lines. Other kinds are ignored, and so is whether a bracket stands in a string or a
// comment.
void CRookEditController::OnFindBracket()
{
    int line = 0, column = 0;
    GetCaret(line, column);
    std::string textOfLine = m_model.GetLine(line);
    if (line < 0 || line >= m_model.GetLineCount())
        return;
    auto charAt = [&](int c) -> char {
        return c >= 0 && c < static_cast<int>(textOfLine.size()) ? textOfLine[c] : '\0';
    };
    static const std::string brackets = "()<>[]{}";
    auto isBracket = [](char c) { return c && brackets.find(c) != std::string::npos; };
    char ch = charAt(column);
    // The character after the caret is tried first, then the one before it. At the end of a line
    // there is none after it, so the search first steps left and may step left once more: in "()x"
    // with the caret at 3 it looks at x and then finds the bracket at 1.
    if (!ch) {
        if (--column < 0 || !(ch = charAt(column)))
            return;
    }
    if (!isBracket(ch)) {
        if (--column < 0 || !(ch = charAt(column)) || !isBracket(ch))
            return;
    }
    // The pairs stand side by side in the list, with the opening one at an even index. A closing
    // square bracket is at 5, so its partner is at 4 and the search runs backward.
    const std::size_t at = brackets.find(ch);
    const bool forward = at % 2 == 0;
    const char partner = brackets[forward ? at + 1 : at - 1];
    // The scan begins on the bracket itself, which raises the depth to 1, so 0 can't be met too
    // early. For "(a(b))" from 0 the depth runs 1, 1, 2, 2, 1, 0 and stops at 5.
    int depth = 0;
    int l = line;
    int c = column;
    for (;;) {
        const std::string& t = textOfLine;
        if (forward) {
            for (; c < static_cast<int>(t.size()); ++c) {
                depth += t[c] == ch ? 1 : t[c] == partner ? -1 : 0;
                if (depth == 0)
                    break;
            }
            // An index still inside the line means the partner was found; otherwise the line ran
            // out and the next one is loaded. At the end of the text there is a beep and the
            // selection stays.
            if (c < static_cast<int>(t.size()))
                break;
            if (++l >= m_model.GetLineCount()) {
                ui::MessageBeep(0xFFFFFFFF);
                return;
            }
            textOfLine = m_model.GetLine(l);
            c = 0;
        } else {
            for (; c >= 0; --c) {
                depth += t[c] == ch ? 1 : t[c] == partner ? -1 : 0;
                if (depth == 0)
                    break;
            }
            if (c >= 0)
                break;
            if (--l < 0) {
                ui::MessageBeep(0xFFFFFFFF);
                return;
            }
            textOfLine = m_model.GetLine(l);
            // For an empty line this is -1, so the scan is skipped and the line above comes next.
            c = static_cast<int>(textOfLine.size()) - 1;
        }
    }
    SetSel(l, c, l, c + 1);
    MakeCaretVisible();
}

void CRookEditController::OnGotoLine()
{
    if (m_model.GetLineCount() < 2)
        return;
    CGotoLineDlg dialog(&m_surface);
    const int answer = dialog.DoModal();
    m_surface.setFocus();
    if (answer != IDOK)
        return;
    const int n = static_cast<int>(dialog.m_nLine) - 1;
    if (n > m_model.GetLastLine())
        return;
    MoveCaret(n, 0);
    MakeCaretVisible();
}

void CRookEditController::OnSetLanguage()
{
    CGetLangDlg dialog(nullptr);
    if (!m_model.GetLangId().empty())
        dialog.m_strLanguage = m_model.GetLangId();
    if (dialog.DoModal() != IDOK)
        return;
    // Choosing the current language again changes nothing, but just when its configuration is
    // present. Without one, the same name is passed to SetLanguage once more.
    if (m_model.GetLangPtr() && m_model.GetLangId() == dialog.m_strLanguage)
        return;
    m_model.SetLanguage(dialog.m_strLanguage.c_str());
    m_model.SaveCfgExt();
    // The signal is queued and goes out after this handler has returned to the event loop. With
    // `this` as context, it is dropped if the controller is destroyed before that.
    QMetaObject::invokeMethod(this, [this] { emit LanguageChanged(); }, Qt::QueuedConnection);
}

// Shared by the three conversion commands. The conversion gets the selected text in code page 1251
// and its result is put back in the same place.
void CRookEditController::Convert(std::string (*conversion)(std::string_view))
{
    if (IsReadOnly() || !HasSelection())
        return;
    const std::string converted = conversion(GetSelectedText());
    ReplaceSel(converted);
    m_model.SetModified(true);
}

void CRookEditController::OnConvertToAnsi()
{
    Convert(OemToAnsi);
}

void CRookEditController::OnConvertToOEM()
{
    Convert(AnsiToOem);
}

void CRookEditController::OnConvertToKOI8()
{
    Convert(Koi8Letters);
}

// Splits the line at the caret and indents the new one like the line above. In overtype mode Enter
// inserts nothing and goes to the start of the next line, if there is one. Nothing happens while a
// mouse button is held down.
void CRookEditController::OnEditNewline()
{
    if (IsReadOnly() || QApplication::mouseButtons() != Qt::NoButton)
        return;
    EditSurface& s = SurfaceOf(m_surface);
    int line = 0, column = 0;
    GetCaret(line, column);
    if (m_model.GetOverStrike()) {
        if (line + 1 < m_model.GetLineCount())
            MoveCaret(line + 1, 0);
        return;
    }
    const std::string lineBreak = m_model.GetLineBreakChar() + m_model.GetLineEnd();
    int remembered = -1;
    // The break and the indent are separate edits; the group lets one undo take back both. No path
    // returns before it is closed.
    m_model.SetUndoGroup(true);
    if (HasSelection()) {
        ReplaceSel(lineBreak);
    } else {
        const std::string textOfLine = m_model.GetLine(line);
        const int length = static_cast<int>(textOfLine.size());
        // A caret in virtual space has no text to split, so the break goes in at the line's real
        // end. If the line is blank, the caret's column is remembered as the indent: on an empty
        // line with the caret at 8, the break goes in at 0 and the new line starts from the column
        // converted from 8.
        if (column > length) {
            const std::size_t firstText = textOfLine.find_first_not_of(" \t");
            if (firstText == std::string::npos)
                remembered = m_model.ConvertColumn(column, line);
            column = length;
        }
        m_model.Insert(line, column, lineBreak.c_str(), -1);
        // The caret is placed on the new line explicitly, because the indent step below reads it
        // to find the line to indent.
        s.SendScintilla(Sci::SCI_GOTOPOS,
                        static_cast<unsigned long>(m_model.Engine().PositionOf(line + 1, 0)));
    }
    if (m_model.GetLangPtr() && m_model.GetLangPtr()->m_autoIndent) {
        int caretLine = 0, caretColumn = 0;
        GetCaret(caretLine, caretColumn);
        const int previous = caretLine - 1;
        const std::string previousText = m_model.GetLine(previous);
        const std::size_t first = previousText.find_first_not_of(" \t");
        // The indent is the width of the leading blanks of the line above, or of the whole line if
        // it holds nothing else. A line of four spaces and a word gives index 4.
        int indent = m_model.ConvertColumn(
            first == std::string::npos ? static_cast<int>(previousText.size())
                                       : static_cast<int>(first),
            previous);
        if (remembered >= 0)
            indent = remembered;
        if (indent > 0) {
            const std::string pad = m_model.PadSpaces(indent);
            m_model.Insert(caretLine, caretColumn, pad.c_str(), -1);
            // The caret moves by the number of characters in the pad, which can be smaller than
            // the indent when tabs are used.
            MoveCaret(caretLine, caretColumn + static_cast<int>(pad.size()));
        }
    }
    m_model.SetUndoGroup(false);
    MakeCaretVisible();
}

// If the request succeeds, the old selection no longer belongs to the text and the caret goes to
// the start. If it doesn't, the selection is put back as it was.
void CRookEditController::OnFileOpen()
{
    if (IsReadOnly() || !m_window)
        return;
    int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    GetSel(l1, c1, l2, c2);
    if (m_window->FileRequest(1, nullptr))
        l1 = c1 = l2 = c2 = 0;
    SetSel(l1, c1, l2, c2);
    MakeCaretVisible();
}

void CRookEditController::OnFileSaveAs()
{
    if (!m_window)
        return;
    // Saving under another name leaves the text in place, so the selection is restored whatever
    // the request returned.
    int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    GetSel(l1, c1, l2, c2);
    m_window->FileRequest(3, nullptr);
    SetSel(l1, c1, l2, c2);
    MakeCaretVisible();
}

// Without a window or any text, no print request is made.
void CRookEditController::OnFilePrint()
{
    if (m_window && m_model.GetTextLength() > 0)
        m_window->FileRequest(4, nullptr);
}
