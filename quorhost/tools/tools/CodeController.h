// The controller of every code editor of the runtime: on top of the editor kit's own
// commands it makes the editor a small SQL workbench for users with the debugging right:
// run the statement at the caret or the selection, run to the end, browse a query, replace
// a variable or a query by its value, insert a table's field list or an object's creation
// script, and ask the designer for the repository object the selection names.
#pragma once
#include <quillset/CColorEditCtrl.h>
#include <quillset/CColorEditView.h>
#include <quillset/CRookEditController.h>
#include <ui/CommandRouter.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class sSqlManager;
class TEditObject;

namespace tools {

// Commands of the controller.
enum CodeCommand : std::uint32_t {
    ID_RUN_CURRENT = 4816,
    ID_RUN_TO_END = 4784,
    ID_BROWSE = 4785,
    ID_EXPAND = 4779,
    ID_FIELD_LIST = 3962,
    ID_OBJECT_SCRIPT = 3963,
    ID_OPEN_BROWSER = 4817,
    ID_OPEN_DIALOG = 4818,
    ID_OPEN_PROCEDURE = 4819,
    ID_OPEN_MENU = 4820,
    ID_OPEN_MDI = 4810,
    ID_OPEN_ZSCRIPT = 4013,
    ID_CLOSE_EDITOR = 4008,
};

// The keyword that names an object's kind before its name: 0 BROWSER, 1 DIALOG, 2 MDI,
// 3 REPORT, 4 EXECUTE, 5 ARM, 6 EXECUTE_Z (any case); -1 for other words.
int CodeKeywordIndex(std::string_view word);
// The designer's object type of an open command (browser 2, dialog 1, MDI 3, procedure 4,
// menu 5, Z procedure 12); 0 for other commands.
int DesignerObjectType(std::uint32_t command);

// The statement the current-statement commands run: from the word start at `caret` to the
// next ";" (or the end), trimmed; its range in `start`/`end`. Empty for a caret outside
// the text or a blank range.
std::string StatementAt(const std::string& text, int caret, int& start, int& end);
// The text as it goes to the SQL built-in: comments stripped, and, unless it holds the
// word GO (which keeps its lines for the batches), normalised as the interpreter does.
std::string PrepareStatement(const std::string& text);

class CRookCodeController : public CRookEditController
{
    Q_OBJECT

public:
    CRookCodeController(QWidget& surface, SECEditEx& model, ui::CommandRouter& router,
                        QWidget& editor);
    ~CRookCodeController() override;

    bool PreTranslateMessage(QKeyEvent& event) override;
    bool ExtendContextMenu(QMenu& popup) override;
    bool OnLButtonDblClk(Qt::KeyboardModifiers modifiers, const QPoint& point) override;

    void OnRunCurrent();
    void OnRunToEnd(bool wholeText);
    void OnBrowse();
    void OnExpand();
    void OnFieldList(bool objectScript);
    void OnOpenObject(std::uint32_t command);
    void OnClose();

    // The connection commands run on; null for the application's main connection.
    void SetConnection(sSqlManager* connection) { m_connection = connection; }
    // Where the designer requests go; the application's main frame puts one in place.
    using DesignerRequest = std::function<void(const TEditObject&)>;
    static void SetDesignerRequest(DesignerRequest request);
    static const DesignerRequest& DesignerRequestOf();
    // How a modal editor is ended with a result (the frame's loop); without one the
    // editor's frame is closed.
    using CloseRequest = std::function<bool(QWidget& editor, int result)>;
    static void SetCloseRequest(CloseRequest request);
    // Whether the user holds the debugging right; by default the application's function 12.
    static std::function<bool()>& DebugRight();

private:
    bool Guarded() const;
    sSqlManager* Connection() const;
    // The modal-windows flag around a command that opens windows or runs SQL.
    void NotifyOutside(bool open);
    void Run(const std::string& text, bool breakOnZero);
    bool RunsModally() const;

    QWidget& m_editor;
    sSqlManager* m_connection = nullptr;
    std::vector<ui::Accelerator> m_accelerators;
};

// The code editor control with the runtime's controller.
class CRookColorEditCtrl : public CColorEditCtrl
{
    Q_OBJECT

public:
    using CColorEditCtrl::CColorEditCtrl;
    bool CreateController() override;
    CRookCodeController* CodeController() const;
};

// The code view with the runtime's controller.
class CRookColorEditView : public CColorEditView
{
    Q_OBJECT

public:
    using CColorEditView::CColorEditView;
    bool CreateController() override;
    CRookCodeController* CodeController() const;
};

}
