// The small SQL and script editor of the designer: a code editor whose controller runs the
// statement at the caret through the linked runtime, shows a query's result in a list,
// replaces a variable or statement by its value, inserts a table's field list or creation
// script and opens the object a word names. The same controller serves the designer's code
// views, the field control with a maximize button and its enlarged dialog. Beside it, the
// one-line object-name edit of the property pages, which opens the object it names.
#pragma once
#include <quillset/CColorEditCtrl.h>
#include <quillset/CMaximizeColorEdCtrl.h>
#include <quillset/CRookEditController.h>
#include <quillset/UnicodeControls.h>

#include <ui/CommandRouter.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CSimpleCodeEditorController : public CRookEditController
{
public:
    // The commands of accelerator table 1048 and menu 1049.
    enum Command : std::uint32_t {
        EditVariableCommand = 4779,
        RunAllSqlCommand = 4784,
        RunInListCommand = 4785,
        RunSelSqlCommand = 4816,
        FieldListCommand = 3962,
        TableStructureCommand = 3963,
        EditBrowserCommand = 4817,
        EditDialogCommand = 4818,
        EditScriptCommand = 4819,
        EditMenuCommand = 4820,
        EditMdiCommand = 4810,
        EditZScriptCommand = 4822,
        SaveObjectCommand = 41105,   // the designer document's, up the router chain
    };

    CSimpleCodeEditorController(QWidget& surface, SECEditEx& model, ui::CommandRouter& router);
    ~CSimpleCodeEditorController() override;

    // Keys go to table 1048 first; a key it holds ends there.
    bool PreTranslateMessage(QKeyEvent& event) override;
    // The base's menu with menu 1049's two sub-menus at the top.
    bool ExtendContextMenu(QMenu& popup) override;
    // Left of the text: clears the selection (not with Ctrl). On the text: selects the word
    // and opens the object a preceding "@@" or kind keyword names.
    bool OnLButtonDblClk(Qt::KeyboardModifiers modifiers, const QPoint& point) override;

    void OnRunSelsql();
    void OnRunAllSql();
    void OnRunInList();
    void OnEditVariable();
    void OnGetlistfields() { InsertDescription(true); }
    void OnGetstructtable() { InsertDescription(false); }
    void OnEditBrowser() { OpenSelected(2); }
    void OnEditDialog() { OpenSelected(1); }
    void OnEditMdi() { OpenSelected(3); }
    void OnEditScript() { OpenSelected(4); }
    void OnEditMenu() { OpenSelected(5); }
    void OnEditZScript() { OpenSelected(12); }

    // Whether the designer's link to a running runtime is alive.
    static bool RuntimeLinked();

protected:
    // The statement to run: the selection, or from the word at the caret to the next ";"
    // (the end of the text without one), selected; with `toEnd` given, first all text (set)
    // or the caret to the end (clear). Trimmed; false when empty. The selection is cleared.
    bool GetExecuteSql(std::string& text, bool* toEnd);
    // The selection trimmed of blanks; false when there is none or it is blank.
    bool GetSelectedText(std::string& text) const;

public:
    using SECEditController::GetSelectedText;

private:
    // Sends the text to the runtime (1040); the clear text of the answer, or false.
    bool AskRuntime(int request, const std::string& text, std::string* answer = nullptr);
    // Request 1048: the field list (`fieldList`) or the creation script of the named object.
    bool Describe(const std::string& name, bool fieldList, std::string& answer);
    void ReplaceSelection(const std::string& text);
    // Replaces the selected name by its field list or creation script.
    void InsertDescription(bool fieldList);
    void OpenSelected(int kind);
    void OpenObject(int kind, const std::string& name);
    // The caret's offset in the whole text and the text.
    std::size_t CaretOffset(const std::string& text) const;
    void SelectOffsets(std::size_t start, std::size_t end);

    std::vector<ui::Accelerator> m_accel;
    // The keys held for a command a key gave (Shift+F9), else the keyboard's.
    std::optional<Qt::KeyboardModifiers> m_keyModifiers;
};

// The code editor whose controller is the simple code editor's.
class CSimpleCodeEditorCtrl : public CColorEditCtrl
{
public:
    explicit CSimpleCodeEditorCtrl(QWidget* parent = nullptr);
    ~CSimpleCodeEditorCtrl() override;
    bool CreateController() override;
    CSimpleCodeEditorController* SimpleController() const;
};

// The field control with a maximize button whose editor is a simple code editor (".sql").
class CSimpleCodeEditorMaxCtrl : public CMaximizeColorEdCtrl
{
public:
    explicit CSimpleCodeEditorMaxCtrl(QWidget* parent = nullptr);
    ~CSimpleCodeEditorMaxCtrl() override;

protected:
    QWidget* CreateEditCtrl(std::uint32_t style, const QRect& rect, QWidget* parent,
                            int id) override;
    CMaxEditDlg* CreateMaxDlg(QWidget* parent) override;
};

// The enlarged editor of that control.
class CSimpleCodeEditorDlg : public CMaxColorEditDlg
{
public:
    explicit CSimpleCodeEditorDlg(QWidget* parent = nullptr);
    ~CSimpleCodeEditorDlg() override;
    CSimpleCodeEditorCtrl* GetEditControl() const;

protected:
    bool InitControls() override;
};

// A one-line Unicode edit whose context menu (3007) opens the object the selection names.
class CUnicodeEditObj : public CEditUnicode
{
public:
    explicit CUnicodeEditObj(QWidget* parent = nullptr);
    ~CUnicodeEditObj() override;

    void OnEditBrowser() { OpenSelected(2); }
    void OnEditDialog() { OpenSelected(1); }
    void OnEditMenu() { OpenSelected(5); }
    void OnEditMdi() { OpenSelected(3); }
    void OnEditScript() { OpenSelected(4); }
    ui::CommandRouter& Router() const { return *m_router; }
    // The menu as it would open, its states updated (the caller owns it).
    QMenu* MakeContextMenu();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OpenSelected(int kind);

    std::unique_ptr<ui::CommandRouter> m_router;
};
