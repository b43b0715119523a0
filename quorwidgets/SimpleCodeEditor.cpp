// The simple code editor, its field control and dialog, and the object-name edit.
#include "quorwidgets/SimpleCodeEditor.h"

#include "QuorWidgetsResources_p.h"
#include "quorwidgets/CodeRules.h"
#include "quorwidgets/IDesignerWindow.h"

#include <quillset/SECEditEx.h>
#include <quorkit/MenuTools.h>
#include <stockroom/TObject.h>

#include <text/CaseRules.h>
#include <ui/MenuResources.h>
#include <ui/Resources.h>

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

// Adds SQL running, value substitution and object opening to a code editor, and offers object
// opening in a one-line name box too. Commands are registered in a router with a run handler and
// an enabling test, which menus and accelerator keys share. Handlers first settle the text, from
// the selection or from a statement or expression at the caret, then pass it to the designer
// window, and some write the reply over the selection. The controls and dialog further down create
// this controller and set the .sql extension.
CSimpleCodeEditorController::CSimpleCodeEditorController(QWidget& surface, SECEditEx& model,
                                                         ui::CommandRouter& router)
    : CRookEditController(surface, model, router)
{
    {
        // The inner block limits the switch to the library's resources to the loading of the
        // accelerator table.
        CSetResourceHandle resources(&quorwidgets::Resources());
        ui::LoadAccelerators(1048, m_accel);
    }
    auto handle = [this](std::uint32_t id, std::function<void()> run,
                         std::function<bool()> enabled) {
        // Both closures are moved into the router, and the enabling test runs again at each
        // update, so a command follows the current selection, read-only state and runtime link.
        m_router.OnCommand(id, std::move(run));
        m_router.OnUpdate(id, [enabled = std::move(enabled)](CCmdUI& ui) { ui.Enable(enabled()); });
    };
    auto linked = [] { return RuntimeLinked(); };
    handle(RunSelSqlCommand, [this] { OnRunSelsql(); }, linked);
    handle(RunAllSqlCommand, [this] { OnRunAllSql(); }, linked);
    handle(RunInListCommand, [this] { OnRunInList(); }, linked);
    handle(EditVariableCommand, [this] { OnEditVariable(); },
           [this] { return !IsReadOnly() && RuntimeLinked(); });
    auto writableSelection = [this] { return HasSelection() && !IsReadOnly(); };
    handle(FieldListCommand, [this] { OnGetlistfields(); }, writableSelection);
    handle(TableStructureCommand, [this] { OnGetstructtable(); }, writableSelection);
    auto selection = [this] { return HasSelection(); };
    handle(EditBrowserCommand, [this] { OnEditBrowser(); }, selection);
    handle(EditDialogCommand, [this] { OnEditDialog(); }, selection);
    handle(EditScriptCommand, [this] { OnEditScript(); }, selection);
    handle(EditMenuCommand, [this] { OnEditMenu(); }, selection);
    handle(EditMdiCommand, [this] { OnEditMdi(); }, selection);
    handle(EditZScriptCommand, [this] { OnEditZScript(); }, selection);
}

CSimpleCodeEditorController::~CSimpleCodeEditorController() = default;

// Sends an empty text on purpose, straight to the designer, since the AskRuntime method below
// refuses empty text. Without a designer the answer is false, which disables the run commands.
bool CSimpleCodeEditorController::RuntimeLinked()
{
    quorwidgets::IDesignerWindow* designer = quorwidgets::DesignerWindow();
    std::string answer;
    return designer && designer->AskRuntime(quorwidgets::RuntimeLinked, {}, answer, nullptr) != 0;
}

bool CSimpleCodeEditorController::PreTranslateMessage(QKeyEvent& event)
{
    // The command's state is refreshed just before it is tested, because the selection may have
    // changed since the last update.
    if (const std::uint32_t command = ui::AcceleratorCommand(m_accel, event)) {
        // A disabled command's key is used up, as a menu's would be.
        m_router.UpdateCommand(command, false);
        if (m_router.Action(command).isEnabled()) {
            // Kept only while the command runs, so that OnRunAllSql sees the modifiers of this key
            // event. The reset afterwards lets a later menu click fall back to the live keyboard
            // state.
            m_keyModifiers = event.modifiers();
            m_router.Route(command);
            m_keyModifiers.reset();
        }
        return true;
    }
    return CRookEditController::PreTranslateMessage(event);
}

bool CSimpleCodeEditorController::ExtendContextMenu(QMenu& popup)
{
    if (!CRookEditController::ExtendContextMenu(popup))
        return false;
    CSetResourceHandle resources(&quorwidgets::Resources());
    std::vector<ui::MenuItem> items;
    // A template that can't be loaded still returns true: the base class has already filled the
    // popup, which can be shown without the extra items.
    if (!ui::LoadMenuTemplate(1049, items) || items.empty())
        return true;
    QMenu own;
    ui::BuildMenu(own, items.front().items, m_router);
    // The copies take the states of the moment.
    OnUpdateMenu(&m_router, &own);
    InsertMenuA(&popup, &own, 0);
    OnUpdateMenu(&m_router, &popup);
    return true;
}

// Gives the selection without surrounding blanks. A selection of blanks only empties the text and
// returns false, while having no selection returns false and leaves the text as it was.
bool CSimpleCodeEditorController::GetSelectedText(std::string& text) const
{
    if (!HasSelection())
        return false;
    text = std::string(text::TrimView(GetSelectedText()));
    return !text.empty();
}

// The column is cut to the line's length, so a caret at column 12 of a line of 8 characters counts
// as column 8. If the model knows no such position, the result is one past the largest valid
// offset, which GetExecuteSql recognises by comparing with the text size.
std::size_t CSimpleCodeEditorController::CaretOffset(const std::string& text) const
{
    int line = 0, column = 0;
    GetCaret(line, column);
    const int offset = m_model.LineIndex(line, std::min(column, m_model.GetLineLength(line)));
    return offset < 0 ? text.size() + 1 : static_cast<std::size_t>(offset);
}

void CSimpleCodeEditorController::SelectOffsets(std::size_t start, std::size_t end)
{
    int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    m_model.PositionOf(static_cast<int>(start), l1, c1);
    m_model.PositionOf(static_cast<int>(end), l2, c2);
    SetSel(l1, c1, l2, c2);
}

// Settles what to run and leaves it selected. With a null toEnd, an existing selection is used, or
// else the statement around the caret. With toEnd false the range runs from the caret to the end,
// and with true it is the whole text: in 40 characters with the caret at 12, that is 12 to 40 or 0
// to 40.
bool CSimpleCodeEditorController::GetExecuteSql(std::string& text, bool* toEnd)
{
    const std::string all = m_model.GetEditText();
    if (toEnd) {
        if (*toEnd)
            SelectOffsets(0, all.size());
        else
            SelectOffsets(CaretOffset(all), all.size());
    }
    // Also reached after a range was requested but came out empty, for example with the caret at
    // the very end; the statement search then takes over.
    if (!HasSelection()) {
        const std::size_t caret = CaretOffset(all);
        if (caret > all.size())
            return false;
        const std::optional<quorwidgets::TextRange> statement =
            quorwidgets::StatementAtCaret(all, caret);
        if (!statement) {
            text.clear();
            return false;
        }
        SelectOffsets(statement->start, statement->end);
        if (toEnd && !HasSelection())
            *toEnd = true;
    }
    // The text is copied out before the caret is moved, so whatever the move does to the selection
    // can't alter what is run.
    if (!GetSelectedText(text))
        return false;
    int line = 0, column = 0;
    GetCaret(line, column);
    MoveCaret(line, column);
    return true;
}

// A zero result from the designer means failure. The caller's answer is written only on success,
// and callers that need no reply leave it null.
bool CSimpleCodeEditorController::AskRuntime(int request, const std::string& text,
                                             std::string* answer)
{
    quorwidgets::IDesignerWindow* designer = quorwidgets::DesignerWindow();
    if (!designer || text.empty())
        return false;
    std::string reply;
    if (designer->AskRuntime(request, text, reply, nullptr) == 0)
        return false;
    if (answer)
        *answer = std::move(reply);
    return true;
}

bool CSimpleCodeEditorController::Describe(const std::string& name, bool fieldList,
                                           std::string& answer)
{
    quorwidgets::IDesignerWindow* designer = quorwidgets::DesignerWindow();
    return designer && designer->DescribeDatabaseObject(name, nullptr, &answer, fieldList) != 0;
}

// Marks the model as modified explicitly after the replacement, for both substituted values and
// descriptions.
void CSimpleCodeEditorController::ReplaceSelection(const std::string& text)
{
    ReplaceSel(text);
    m_model.SetModified(true);
}

void CSimpleCodeEditorController::OnRunSelsql()
{
    std::string text;
    if (GetExecuteSql(text, nullptr))
        AskRuntime(quorwidgets::RuntimeExecute, text);
}

void CSimpleCodeEditorController::OnRunAllSql()
{
    if (IsReadOnly())
        return;
    // An accelerator supplies the modifiers stored by PreTranslateMessage; a menu or other route
    // reads the keyboard now. Shift selects the whole text, and without it the run starts at the
    // caret.
    const Qt::KeyboardModifiers held = m_keyModifiers ? *m_keyModifiers
                                                      : QGuiApplication::keyboardModifiers();
    bool whole = (held & Qt::ShiftModifier) != 0;
    std::string text;
    if (GetExecuteSql(text, &whole))
        AskRuntime(quorwidgets::RuntimeExecute, text);
}

void CSimpleCodeEditorController::OnRunInList()
{
    if (IsReadOnly())
        return;
    std::string text;
    if (GetExecuteSql(text, nullptr))
        AskRuntime(quorwidgets::RuntimeQueryList, text);
}

// Tries several meanings of the text in turn. A first word that asks for a value is replaced by
// that value. Otherwise the runtime substitutes the text, and a changed result replaces it. If it
// comes back unchanged, a comma after the first word asks for that object's description, and
// anything else is run as a query list.
void CSimpleCodeEditorController::OnEditVariable()
{
    if (IsReadOnly())
        return;
    if (!HasSelection()) {
        int line = 0, column = 0;
        GetCaret(line, column);
        // The search covers the caret's line only, so an expression continued on another line has
        // to be selected by hand. The range found is in columns of that line, which is why SetSel
        // gets the same line twice.
        const std::string lineText = m_model.GetLine(line);
        const std::optional<quorwidgets::TextRange> expression =
            quorwidgets::ExpressionAtCaret(lineText, static_cast<std::size_t>(column));
        if (!expression)
            return;
        SetSel(line, static_cast<int>(expression->start), line, static_cast<int>(expression->end));
    }
    std::string text;
    if (!GetSelectedText(text))
        return;
    const std::string word = quorwidgets::FirstWordOf(text);
    if (word.empty())
        return;
    std::string answer;
    if (quorwidgets::AsksForValue(word)) {
        if (AskRuntime(quorwidgets::RuntimeValue, text, &answer))
            ReplaceSelection(answer);
        return;
    }
    if (!AskRuntime(quorwidgets::RuntimeSubstitute, text, &answer))
        return;
    // Compared with the trimmed text that was sent, so blanks around the selection don't count as
    // a change.
    if (answer != text) {
        ReplaceSelection(answer);
    } else if (quorwidgets::CommaFollowsFirstWord(text)) {
        if (Describe(word, false, answer))
            ReplaceSelection(answer);
    } else {
        AskRuntime(quorwidgets::RuntimeQueryList, text);
    }
}

void CSimpleCodeEditorController::InsertDescription(bool fieldList)
{
    std::string text, answer;
    // The order matters: the designer is asked only once the editor is known to be writable and
    // the selection holds something other than blanks.
    if (!IsReadOnly() && GetSelectedText(text) && Describe(text, fieldList, answer))
        ReplaceSelection(answer);
}

void CSimpleCodeEditorController::OpenObject(int kind, const std::string& name)
{
    if (quorwidgets::IDesignerWindow* designer = quorwidgets::DesignerWindow())
        designer->EditObject(TObject(static_cast<BRType>(kind), name));
}

void CSimpleCodeEditorController::OpenSelected(int kind)
{
    std::string text;
    if (IsReadOnly() || !GetSelectedText(text))
        return;
    OpenObject(kind, text);
    int line = 0, column = 0;
    GetCaret(line, column);
    MoveCaret(line, column);
}

// Returns true on every path, so the double-click counts as handled even when nothing is opened.
// The clicked word is selected first, and what stands before it on the line decides which object
// kind to open.
bool CSimpleCodeEditorController::OnLButtonDblClk(Qt::KeyboardModifiers modifiers,
                                                  const QPoint& point)
{
    // Left of the text no word is selected; the caret is set to its own position again, unless
    // Ctrl is held.
    if (point.x() < TextAreaLeft()) {
        if (!(modifiers & Qt::ControlModifier)) {
            int line = 0, column = 0;
            GetCaret(line, column);
            MoveCaret(line, column);
        }
        return true;
    }
    SelectWordAt(point);
    int line1 = 0, column1 = 0, line2 = 0, column2 = 0;
    if (IsReadOnly() || !GetSel(line1, column1, line2, column2))
        return true;
    const std::string lineText = m_model.GetLine(line1);
    const auto start = static_cast<std::size_t>(column1);
    // A word directly after "@@" is opened as a script, before the keyword tests below are
    // reached.
    if (quorwidgets::TokenBefore(lineText, start) == "@@") {
        OnEditScript();
        return true;
    }
    std::string text;
    // A clicked word that is itself a keyword opens nothing, because the name is expected after
    // the keyword, not in its place.
    if (!GetSelectedText(text) || quorwidgets::KeywordKind(text) != 0)
        return true;
    std::string keyword = quorwidgets::WordBefore(lineText, start);
    text::MakeUpper(keyword);
    switch (quorwidgets::KeywordKind(keyword)) {
    case 1: OnEditDialog(); break;
    case 2: OnEditBrowser(); break;
    case 3: OnEditMdi(); break;
    case 4: OnEditScript(); break;
    case 5: OnEditMenu(); break;
    case 12: OnEditZScript(); break;
    default: break;
    }
    return true;
}

CSimpleCodeEditorCtrl::CSimpleCodeEditorCtrl(QWidget* parent) : CColorEditCtrl(parent) {}

CSimpleCodeEditorCtrl::~CSimpleCodeEditorCtrl() = default;

bool CSimpleCodeEditorCtrl::CreateController()
{
    SetController(std::make_unique<CSimpleCodeEditorController>(*Surface(), *GetEdit(), Router()));
    return Controller() != nullptr;
}

// The static cast relies on CreateController having installed this controller type; installing
// another type would make the result invalid. A null controller stays null.
CSimpleCodeEditorController* CSimpleCodeEditorCtrl::SimpleController() const
{
    return static_cast<CSimpleCodeEditorController*>(Controller());
}

CSimpleCodeEditorMaxCtrl::CSimpleCodeEditorMaxCtrl(QWidget* parent) : CMaximizeColorEdCtrl(parent)
{
    SetDefaultExt(".sql");
}

CSimpleCodeEditorMaxCtrl::~CSimpleCodeEditorMaxCtrl() = default;

// Returns null if the editor can't be created, after deleting it, so no half-made child stays
// behind in the parent.
QWidget* CSimpleCodeEditorMaxCtrl::CreateEditCtrl(std::uint32_t, const QRect& rect,
                                                  QWidget* parent, int)
{
    auto* editor = new CSimpleCodeEditorCtrl(parent);
    editor->SetDefaultExt(".sql");
    editor->setWindowTitle(QStringLiteral("SECEdit"));
    if (!editor->Create()) {
        delete editor;
        return nullptr;
    }
    editor->setGeometry(rect);
    return editor;
}

CMaxEditDlg* CSimpleCodeEditorMaxCtrl::CreateMaxDlg(QWidget* parent)
{
    return new CSimpleCodeEditorDlg(parent);
}

CSimpleCodeEditorDlg::CSimpleCodeEditorDlg(QWidget* parent) : CMaxColorEditDlg(parent) {}

CSimpleCodeEditorDlg::~CSimpleCodeEditorDlg() = default;

CSimpleCodeEditorCtrl* CSimpleCodeEditorDlg::GetEditControl() const
{
    return dynamic_cast<CSimpleCodeEditorCtrl*>(Editor());
}

bool CSimpleCodeEditorDlg::InitControls()
{
    // The editor must be in m_editor before the base class sets up the controls. The test keeps an
    // editor that already exists, and a failed creation leaves the member null.
    if (!m_editor) {
        auto* editor = new CSimpleCodeEditorCtrl(this);
        editor->SetDefaultExt(".sql");
        if (!editor->Create()) {
            delete editor;
            return false;
        }
        m_editor = editor;
    }
    return CMaxColorEditDlg::InitControls();
}

CUnicodeEditObj::CUnicodeEditObj(QWidget* parent)
    : CEditUnicode(parent), m_router(std::make_unique<ui::CommandRouter>(*this))
{
    struct Open
    {
        std::uint32_t id;
        void (CUnicodeEditObj::*run)();
    };
    static constexpr Open Opens[] = {
        {4817, &CUnicodeEditObj::OnEditBrowser}, {4818, &CUnicodeEditObj::OnEditDialog},
        {4820, &CUnicodeEditObj::OnEditMenu},    {4810, &CUnicodeEditObj::OnEditMdi},
        {4819, &CUnicodeEditObj::OnEditScript},
    };
    for (const Open& open : Opens) {
        // The member pointer is copied into the closure, so the handler doesn't depend on the loop
        // variable, which is gone when the command runs.
        m_router->OnCommand(open.id, [this, run = open.run] { (this->*run)(); });
        m_router->OnUpdate(open.id, [this](CCmdUI& ui) {
            std::string selected;
            ui.Enable(GetSelectedText(selected));
        });
    }
    for (std::uint32_t id : {UndoCommand, CutCommand, CopyCommand, PasteCommand, SelectAllCommand}) {
        m_router->OnCommand(id, [this, id] { OnCommand(id); });
        m_router->OnUpdate(id, [this, id](CCmdUI& ui) { ui.Enable(IsCommandEnabled(id)); });
    }
    // Delete removes the selection of a writable box.
    constexpr std::uint32_t ClearCommand = 57632;
    // The selection test is needed because del() without a selection would remove the character
    // after the cursor.
    m_router->OnCommand(ClearCommand, [this] {
        if (!isReadOnly() && hasSelectedText())
            del();
    });
    m_router->OnUpdate(ClearCommand, [this](CCmdUI& ui) {
        ui.Enable(!isReadOnly() && isEnabled() && hasSelectedText());
    });
}

CUnicodeEditObj::~CUnicodeEditObj() = default;

// Returns null when the template can't be loaded. The caller must delete the menu: it is also a
// child of this box, so it would otherwise pile up with each request until the box is destroyed.
QMenu* CUnicodeEditObj::MakeContextMenu()
{
    CSetResourceHandle resources(&quorwidgets::Resources());
    std::vector<ui::MenuItem> items;
    if (!ui::LoadMenuTemplate(3007, items) || items.empty())
        return nullptr;
    auto* menu = new QMenu(this);
    ui::BuildMenu(*menu, items.front().items, *m_router);
    OnUpdateMenu(m_router.get(), menu);
    return menu;
}

void CUnicodeEditObj::contextMenuEvent(QContextMenuEvent* event)
{
    // A menu opened from the keyboard has no useful mouse position, so it appears 5 pixels inside
    // the box's top left corner.
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(5, 5))
                                                                     : event->globalPos();
    std::unique_ptr<QMenu> menu(MakeContextMenu());
    if (menu)
        menu->exec(at);
}

// Without selected text nothing happens. The name is copied before the object is opened, and the
// selection is dropped afterwards even if there is no designer, with the cursor kept where it was.
void CUnicodeEditObj::OpenSelected(int kind)
{
    std::string name;
    if (!GetSelectedText(name))
        return;
    if (quorwidgets::IDesignerWindow* designer = quorwidgets::DesignerWindow())
        designer->EditObject(TObject(static_cast<BRType>(kind), name));
    deselect();
    setCursorPosition(cursorPosition());
}
