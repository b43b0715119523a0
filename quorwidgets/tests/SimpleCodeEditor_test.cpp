// The simple code editor through a test designer that records its requests and answers
// as it is told: the run, list and value commands, the field list and creation script,
// double-click navigation, the menus, read-only refusals and a designer without a runtime.
#include <quorwidgets/IDesignerWindow.h>
#include <quorwidgets/SimpleCodeEditor.h>

#include <quillset/SECEditEx.h>

#include <testing/ModalDriver.h>
#include <ui/CommandRouter.h>
#include <ui/MainWindow.h>
#include <ui/QtText.h>
#include <ui/Resources.h>
#include <ui/WindowStyles.h>

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

// One recorded call to the designer, compared field by field. A test spells out only what matters,
// as in {1030, "select b"}: fields left out keep their defaults and must then be zero or false in
// the recorded call too.
struct Request
{
    int code = 0;   // 1040's request, 1048 (flag in `fieldList`) or 1053
    std::string text;
    bool fieldList = false;
    int kind = 0;
    bool operator==(const Request&) const = default;
};

// GoogleTest finds this operator through the namespace of Request and prints a failed comparison
// as {code, "text", flag, kind} instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Request& r)
{
    return out << "{" << r.code << ", \"" << r.text << "\", " << r.fieldList << ", " << r.kind
               << "}";
}

// Stands in for the designer's main window. It is a widget as well as the interface, so SetUp can
// register it with ui::SetMainWindow, and the editor's commands reach it from there.
class TestDesigner : public QWidget, public quorwidgets::IDesignerWindow
{
public:
    // ChooseObjects and ObjectExists give fixed answers and leave no entry in `requests`.
    int ChooseObjects(QWidget*, TObjectBrowser&) override { return 2; }
    bool ObjectExists(const TObject&) override { return false; }
    // Records what the editor asks and answers from the `answers` map. A refused request is still
    // recorded, so a test can tell "sent and refused" from "not sent".
    int AskRuntime(int request, const std::string& text, std::string& answer,
                   std::vector<std::string>*) override
    {
        // The question about the link returns before anything is recorded. Otherwise the editor's
        // own checks of the link would stand among the requests that the tests compare exactly.
        if (request == quorwidgets::RuntimeLinked)
            return linked;
        requests.push_back({request, text});
        if (!linked)
            return 0;
        // Text without an entry comes back unchanged, which the editor takes as "not known": for
        // "Orders," it goes on to the creation script, for "plain" to the list.
        const auto found = answers.find(text);
        answer = found == answers.end() ? text : found->second;
        return 1;
    }
    int DescribeDatabaseObject(const std::string& text, std::vector<std::string>*,
                               std::string* answer, bool fieldList) override
    {
        // Recorded before the check for a null answer, so a call that only returns 0 is seen as
        // well.
        requests.push_back({1048, text, fieldList});
        if (!answer)
            return 0;
        *answer = (fieldList ? "fields of " : "create ") + text;
        return 1;
    }
    void EditObject(const TObject& object) override
    {
        // The `false` only fills the field-list flag on the way to `kind`, which carries the
        // object's type.
        requests.push_back({1053, object.m_name, false, object.m_type});
    }

    // Tests clear this to play a designer without a runtime. The designer goes on recording, so an
    // empty `requests` then proves that the editor did not ask.
    bool linked = true;
    std::map<std::string, std::string> answers;
    std::vector<Request> requests;
};

// Shows one editor with the test designer as the main window. `designer` is declared before
// `editor`, so the editor is destroyed first and the designer outlives it.
class SimpleCodeEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The menu test compares Russian captions, so the language is set before the editor is
        // created.
        ui::SetUiLanguage(ui::Language::Russian);
        ui::SetMainWindow(&designer);
        editor.SetDefaultExt(".sql");
        ASSERT_TRUE(editor.Create());
        editor.resize(560, 240);
        editor.show();
    }
    // TearDown runs before the fixture's members are destroyed, so the main window is unset while
    // the designer still exists.
    void TearDown() override { ui::SetMainWindow(nullptr); }

    CSimpleCodeEditorController& Controller() { return *editor.SimpleController(); }
    // The cast is not checked: Surface() has to be a QsciScintilla, or each call through this
    // reference is undefined.
    QsciScintilla& View() { return *static_cast<QsciScintilla*>(editor.Surface()); }
    // Sets the text and puts the caret on the line and column.
    void Text(const char* text, int line = 0, int column = 0)
    {
        editor.SetWindowText(text);
        // Cleared after the text is set, so that a later GetModify() tells only what the tested
        // command changed.
        editor.SetModify(false);
        Controller().MoveCaret(line, column);
        // Comes last, so that nothing sent while the text and caret were being set counts as a
        // result of the test.
        designer.requests.clear();
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = {})
    {
        // Keys go to the surface, the widget that holds the text, so they take the way of a user's
        // typing and not a direct call of the command.
        QTest::keyClick(editor.Surface(), static_cast<Qt::Key>(key), modifiers);
    }
    // The point on the view of a character of line 0.
    QPoint PointOf(int column)
    {
        // Scintilla counts positions in bytes, so adding the column is right for the ASCII texts
        // used here. The 1 and 4 added to the point move it off the character's corner and into
        // it.
        const long at = View().SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 0UL) + column;
        return {static_cast<int>(View().SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION,
                                                      0UL, at)) + 1,
                static_cast<int>(View().SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION,
                                                      0UL, at)) + 4};
    }

    TestDesigner designer;
    CSimpleCodeEditorCtrl editor;
};

// Each case sets a text and a caret, presses one key and expects exactly one request, with neither
// the text nor the selection changed.
TEST_F(SimpleCodeEditorTest, RunCommandsSendTheStatementAtTheCaret)
{
    struct Case
    {
        const char* text;
        int line, column;
        int key;
        Qt::KeyboardModifiers modifiers;
        Request sent;
    };
    // In the first case column 3 lies inside "select": F8 goes back to column 0, runs to the
    // semicolon at column 16 and drops the blank before it. In the F9 cases column 10 is the start
    // of the second statement, so F9 sends "select 2" while Shift+F9 ignores the caret.
    const Case cases[] = {
        // F8: from the word at the caret to the semicolon, trimmed.
        {"select a from t ; select b from u", 0, 3, Qt::Key_F8, {}, {1030, "select a from t"}},
        // F8 without a semicolon after the caret: to the end of the text.
        {"update t set a = 1\nwhere b = 2", 0, 0, Qt::Key_F8, {}, {1030, "update t set a = 1\nwhere b = 2"}},
        // F9 from the caret to the end, Shift+F9 the whole text.
        {"select 1; select 2", 0, 10, Qt::Key_F9, {}, {1030, "select 2"}},
        {"select 1; select 2", 0, 10, Qt::Key_F9, Qt::ShiftModifier, {1030, "select 1; select 2"}},
        // F5 shows the statement in a list.
        {"select * from x; go", 0, 0, Qt::Key_F5, {}, {1029, "select * from x"}},
    };
    for (const Case& c : cases) {
        Text(c.text, c.line, c.column);
        Key(c.key, c.modifiers);
        // Has to be an ASSERT, as the next check reads requests[0] and an empty list would make
        // that undefined.
        ASSERT_EQ(designer.requests.size(), 1u) << c.text;
        EXPECT_EQ(designer.requests[0], c.sent) << c.text;
        // The commands may find the statement in any way they like, but must leave no selection
        // behind and no change in the text.
        EXPECT_FALSE(Controller().HasSelection()) << c.text;
        EXPECT_EQ(editor.GetWindowText(), c.text);
    }
    // On a blank with no word at the caret F8 sends nothing.
    Text("select 1 ;   ", 0, 12);
    // Column 12 has a blank on both sides, and the search for a word does not go back to the
    // statement before the semicolon.
    Key(Qt::Key_F8);
    EXPECT_TRUE(designer.requests.empty());
}

// Ctrl+Enter replaces the name or selection by what the designer answers. The order of the
// fallbacks is what matters: first the value, then, if the text comes back unchanged, the creation
// script for a name before a comma or the list for another name.
TEST_F(SimpleCodeEditorTest, VariablesStatementsAndTablesAreReplacedByTheAnswers)
{
    // A variable between blanks: exactly that name is asked for and replaced.
    designer.answers["@Total"] = "42";
    // Column 10 lies inside "@Total", which starts at column 8. There is no selection, so the
    // command has to find both ends of the name itself.
    Text("set x = @Total + 1", 0, 10);
    Key(Qt::Key_Return, Qt::ControlModifier);
    // A single request: "42" differs from the name sent, so no fallback is tried.
    EXPECT_EQ(designer.requests, (std::vector<Request>{{1031, "@Total"}}));
    EXPECT_EQ(editor.GetWindowText(), "set x = 42 + 1");
    EXPECT_TRUE(editor.GetModify());

    // A selection starting with EXEC asks for the statement's value.
    designer.answers["exec GetCount 3"] = "7";
    Text("exec GetCount 3");
    // The statement is 15 characters long, so the selection covers it all and the answer replaces
    // the whole text.
    Controller().SetSel(0, 0, 0, 15);
    Key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(designer.requests, (std::vector<Request>{{1028, "exec GetCount 3"}}));
    EXPECT_EQ(editor.GetWindowText(), "7");

    // A name before a comma the runtime leaves alone: its creation script.
    Text("insert into Orders, x", 0, 14);
    Key(Qt::Key_Return, Qt::ControlModifier);
    // The word is taken up to the next blank, so the comma goes out with the first request. It
    // comes back unchanged, and the second request asks for "Orders" without it.
    EXPECT_EQ(designer.requests,
              (std::vector<Request>{{1031, "Orders,"}, {1048, "Orders", false}}));
    // The script replaces the whole word, comma included, which is why none stands before the x.
    EXPECT_EQ(editor.GetWindowText(), "insert into create Orders x");

    // Left alone without a comma: the text is shown as a query.
    Text("plain", 0, 2);
    Key(Qt::Key_Return, Qt::ControlModifier);
    // The list only shows the result, so here the text stays as it is and does not count as
    // modified.
    EXPECT_EQ(designer.requests, (std::vector<Request>{{1031, "plain"}, {1029, "plain"}}));
    EXPECT_EQ(editor.GetWindowText(), "plain");
    EXPECT_FALSE(editor.GetModify());

    // Ctrl+1 and Ctrl+2 on a selected table name.
    Text("Orders");
    Controller().SetSel(0, 0, 0, 6);
    Key(Qt::Key_1, Qt::ControlModifier);
    // Ctrl+1 passes the field-list flag and Ctrl+2 does not; the two answers begin differently so
    // that a mix-up shows.
    EXPECT_EQ(editor.GetWindowText(), "fields of Orders");
    Text("Orders");
    Controller().SetSel(0, 0, 0, 6);
    Key(Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(editor.GetWindowText(), "create Orders");
    // Without a selection they do nothing.
    Text("Orders", 0, 2);
    Key(Qt::Key_1, Qt::ControlModifier);
    EXPECT_TRUE(designer.requests.empty());
}

// In a read-only text F8 is the one command that still sends something, as it changes nothing. The
// refused commands are tried first, and one check then covers them all.
TEST_F(SimpleCodeEditorTest, ReadOnlyTextRunsOnlyTheSelectedStatement)
{
    Text("select 1; select 2", 0, 0);
    editor.SetReadOnly(true);
    for (int key : {int(Qt::Key_F9), int(Qt::Key_F5)})
        Key(key);
    Key(Qt::Key_Return, Qt::ControlModifier);
    // Ctrl+1 does nothing without a selection, so one is made here. The refusal then comes from
    // the read-only state and not from a lacking table name.
    Controller().SetSel(0, 0, 0, 6);
    Key(Qt::Key_1, Qt::ControlModifier);
    // Called directly and not through a key, so the handler itself has to refuse, whatever the
    // state of its command.
    Controller().OnEditDialog();
    EXPECT_TRUE(designer.requests.empty());
    Controller().MoveCaret(0, 0);
    Key(Qt::Key_F8);
    // This list also shows that nothing sent by the earlier keys slipped in before the F8 request.
    EXPECT_EQ(designer.requests, (std::vector<Request>{{1030, "select 1"}}));
    EXPECT_EQ(editor.GetWindowText(), "select 1; select 2");
}

// Covers three levels: keys whose commands are disabled, a handler called although its command is
// disabled, and no designer window at all.
TEST_F(SimpleCodeEditorTest, WithoutARuntimeTheRunCommandsAreDisabled)
{
    designer.linked = false;
    Text("select 1", 0, 0);
    for (int key : {int(Qt::Key_F8), int(Qt::Key_F9), int(Qt::Key_F5)})
        Key(key);
    Key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(designer.requests.empty());
    EXPECT_EQ(editor.GetWindowText(), "select 1");
    // Sent anyway, the designer refuses and the text stays.
    Controller().OnEditVariable();
    // The word at the caret is "select", which goes out as 1028 like the EXEC statement above, not
    // as the 1031 of a plain name. The designer returns 0, so the answer is not put into the text.
    EXPECT_EQ(designer.requests, (std::vector<Request>{{1028, "select"}}));
    EXPECT_EQ(editor.GetWindowText(), "select 1");
    EXPECT_FALSE(editor.GetModify());
    designer.requests.clear();

    // Without a designer window nothing is sent at all.
    ui::SetMainWindow(nullptr);
    // RuntimeLinked() is static and has to cope with a null main window. The run command after it
    // must then return without calling anyone.
    EXPECT_FALSE(CSimpleCodeEditorController::RuntimeLinked());
    Controller().OnRunSelsql();
    EXPECT_TRUE(designer.requests.empty());
}

// The editor does not save the object itself: the command passes from its router to the next one
// in the chain, here a router with a counting handler.
TEST_F(SimpleCodeEditorTest, CtrlSGoesUpTheRouterChain)
{
    QWidget document;
    ui::CommandRouter up(document);
    int saved = 0;
    up.OnCommand(CSimpleCodeEditorController::SaveObjectCommand, [&] { ++saved; });
    editor.Router().SetNext(&up);
    Text("select 1");
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saved, 1);
    // `up` dies at the end of this test, while the editor lives on in the fixture until later.
    // Without this line its router would keep a pointer to a destroyed one.
    editor.Router().SetNext(nullptr);
}

// The word before the clicked one chooses the object's type: dialog 1, browser 2, mdi 3, execute
// 4, arm 5.
TEST_F(SimpleCodeEditorTest, DoubleClickOpensTheObjectItsKeywordNames)
{
    struct Case
    {
        const char* text;
        int column;   // a character of the clicked word
        std::vector<Request> sent;
    };
    // The keyword may be in either case and may have other words before it. "@@" written directly
    // before a name counts like execute. In the first case column 13 is the second letter of
    // "Orders", and the name goes out whole. An empty list means that the click must send nothing.
    const Case cases[] = {
        {"open dialog Orders now", 13, {{1053, "Orders", false, 1}}},
        {"BROWSER Goods", 9, {{1053, "Goods", false, 2}}},
        {"Mdi Desk", 5, {{1053, "Desk", false, 3}}},
        {"execute Calc", 9, {{1053, "Calc", false, 4}}},
        {"arm Main", 5, {{1053, "Main", false, 5}}},
        {"x = @@Calc(1)", 7, {{1053, "Calc", false, 4}}},
        {"report Sales", 8, {}},
        {"module Base", 8, {}},
        {"dialog browser", 9, {}},   // a keyword itself opens nothing
        {"select Orders", 8, {}},
    };
    for (const Case& c : cases) {
        Text(c.text);
        // The click goes to the viewport, as that is where a scroll area receives its mouse
        // events.
        QTest::mouseDClick(View().viewport(), Qt::LeftButton, {}, PointOf(c.column));
        EXPECT_EQ(designer.requests, c.sent) << c.text;
    }
    // Left of the text the selection is cleared, with Ctrl it stays.
    Text("dialog Orders");
    Controller().SetSel(0, 0, 0, 6);
    // The Ctrl click has to come first: the plain click clears the selection, and nothing would be
    // left for Ctrl to keep.
    QTest::mouseDClick(View().viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(2, 4));
    EXPECT_TRUE(Controller().HasSelection());
    QTest::mouseDClick(View().viewport(), Qt::LeftButton, {}, QPoint(2, 4));
    EXPECT_FALSE(Controller().HasSelection());
    // Read-only: the word is selected, nothing opens.
    Text("dialog Orders");
    editor.SetReadOnly(true);
    // Column 9 lies inside "Orders", after a keyword that would open it in a writable text.
    QTest::mouseDClick(View().viewport(), Qt::LeftButton, {}, PointOf(9));
    EXPECT_EQ(Controller().GetSelectedText(), "Orders");
    EXPECT_TRUE(designer.requests.empty());
}

// Checks which commands are enabled with a selection and a linked runtime, saves a picture of the
// open menus, then builds a second menu with neither.
TEST_F(SimpleCodeEditorTest, ContextMenuHoldsTheRunAndOpenSubMenus)
{
    Text("select * from Orders; select 2", 0, 0);
    // Columns 14 to 20 are exactly "Orders", so both the commands on a statement and those on a
    // selected name have something to work on.
    Controller().SetSel(0, 14, 0, 20);
    QMenu popup(editor.Surface());
    ASSERT_TRUE(Controller().ExtendContextMenu(popup));
    const QList<QAction*> actions = popup.actions();
    // These three are ASSERTs because the code below indexes the actions and follows their
    // sub-menus without checking again.
    ASSERT_GE(actions.size(), 3);
    ASSERT_NE(actions[0]->menu(), nullptr);
    ASSERT_NE(actions[1]->menu(), nullptr);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Выполнить"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Редактировать"));
    // Finds a command by the id kept in the action's data, not by its caption. An id that is not
    // there fails the test by itself, and is not mistaken for a disabled command.
    auto enabled = [&](int submenu, std::uint32_t id) {
        for (QAction* action : actions[submenu]->menu()->actions())
            if (action->data().toUInt() == id)
                return action->isEnabled();
        ADD_FAILURE() << "no command " << id;
        return false;
    };
    EXPECT_TRUE(enabled(0, CSimpleCodeEditorController::RunSelSqlCommand));
    EXPECT_TRUE(enabled(0, CSimpleCodeEditorController::FieldListCommand));
    EXPECT_TRUE(enabled(1, CSimpleCodeEditorController::EditZScriptCommand));
    EXPECT_EQ(actions[1]->menu()->actions().size(), 6);

    // The picture: the editor with its menu open beside the run sub-menu.
    popup.popup(editor.mapToGlobal(QPoint(120, 40)));
    actions[0]->menu()->popup(editor.mapToGlobal(QPoint(120 + popup.sizeHint().width(), 40)));
    // Lets the menus be laid out and shown before their sizes are used and their pictures taken.
    QApplication::processEvents();
    const QSize menus(120 + popup.sizeHint().width() + actions[0]->menu()->sizeHint().width(),
                      40 + popup.sizeHint().height());
    // The menus may reach beyond the editor, so the picture takes the larger width and the larger
    // height of the two, with a small margin.
    QPixmap picture(editor.size().expandedTo(menus) + QSize(8, 8));
    picture.fill(Qt::white);
    {
        // The painter lives only in this block, so painting has ended before the picture is saved.
        QPainter painter(&picture);
        painter.drawPixmap(0, 0, editor.grab());
        painter.drawPixmap(120, 40, popup.grab());
        painter.drawPixmap(120 + popup.width(), 40, actions[0]->menu()->grab());
    }
    // Saving does not create folders. QUOR_TEST_PICTURES must be a string literal, as the next
    // line joins it with the file's name at compile time.
    QDir().mkpath(QStringLiteral(QUOR_TEST_PICTURES));
    EXPECT_TRUE(picture.save(QStringLiteral(QUOR_TEST_PICTURES "/simple-code-editor.png")));
    actions[0]->menu()->hide();
    popup.hide();

    // Without a selection or a runtime link their commands are disabled.
    designer.linked = false;
    Controller().MoveCaret(0, 0);
    QMenu bare(editor.Surface());
    ASSERT_TRUE(Controller().ExtendContextMenu(bare));
    const QList<QAction*> bareActions = bare.actions();
    for (QAction* action : bareActions[0]->menu()->actions()) {
        // A separator is an action too, but stands for no command, so its state says nothing.
        if (!action->isSeparator()) {
            EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
        }
    }
    for (QAction* action : bareActions[1]->menu()->actions())
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
}

// The field control and its larger dialog must each create the simple editor and not a plain one,
// with the same default extension.
TEST_F(SimpleCodeEditorTest, FieldControlAndItsDialogUseTheSimpleEditor)
{
    QWidget form;
    form.resize(420, 200);
    CSimpleCodeEditorMaxCtrl field;
    ASSERT_TRUE(field.Create(WS_VISIBLE, QRect(10, 10, 400, 90), &form, 1046));
    // The dynamic_cast is the check itself: it gives null if the field made an editor of another
    // class.
    auto* inner = dynamic_cast<CSimpleCodeEditorCtrl*>(field.GetEditControl());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetDefaultExt(), ".sql");
    ASSERT_NE(inner->SimpleController(), nullptr);

    CSimpleCodeEditorDlg dialog;
    dialog.SetParentEdit(inner);
    std::string value = "select 1";
    dialog.SetExternData(&value, "", 0);
    testsupport::ModalDriver driver;
    // The handler has to be registered before DoModal(), which does not return until the dialog is
    // closed.
    driver.HandleDialog<CSimpleCodeEditorDlg>([&](CSimpleCodeEditorDlg& shown) {
        CSimpleCodeEditorCtrl* editorOfDialog = shown.GetEditControl();
        ASSERT_NE(editorOfDialog, nullptr);
        EXPECT_EQ(editorOfDialog->GetDefaultExt(), ".sql");
        EXPECT_NE(editorOfDialog->SimpleController(), nullptr);
        // Ends the modal loop; without it DoModal() would go on waiting.
        shown.SendCommand(IDCANCEL);
    });
    dialog.DoModal();
}

// The line edit for object names sends the same request 1053 as the double-click, with the type
// given by the command and the name by the selection.
TEST_F(SimpleCodeEditorTest, ObjectNameEditOpensTheSelectedName)
{
    CUnicodeEditObj edit;
    edit.setText(QStringLiteral("Orders"));
    edit.show();
    // The caller owns the menu it is given, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(edit.MakeContextMenu());
    ASSERT_NE(menu, nullptr);
    QMenu* open = menu->actions().value(0)->menu();
    ASSERT_NE(open, nullptr);
    // setText() selects nothing, so at this point each command must be disabled although there is
    // a name in the field.
    for (QAction* action : open->actions())
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();

    struct Case
    {
        void (CUnicodeEditObj::*command)();
        int kind;
    };
    // The types agree with those of the double-click: 1 dialog, 2 browser, 3 mdi, 4 script, 5
    // menu.
    const Case cases[] = {{&CUnicodeEditObj::OnEditBrowser, 2}, {&CUnicodeEditObj::OnEditDialog, 1},
                          {&CUnicodeEditObj::OnEditMenu, 5},    {&CUnicodeEditObj::OnEditMdi, 3},
                          {&CUnicodeEditObj::OnEditScript, 4}};
    for (const Case& c : cases) {
        designer.requests.clear();
        // Selected anew in each round, as opening an object clears the selection.
        edit.selectAll();
        (edit.*c.command)();
        EXPECT_EQ(designer.requests, (std::vector<Request>{{1053, "Orders", false, c.kind}}));
        EXPECT_FALSE(edit.hasSelectedText());
    }
    edit.selectAll();
    // The menu is built again, since the first one was made without a selection and shows the
    // state of that time.
    menu.reset(edit.MakeContextMenu());
    for (QAction* action : menu->actions().value(0)->menu()->actions())
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    // Without a selection nothing is sent.
    designer.requests.clear();
    edit.deselect();
    edit.OnEditDialog();
    EXPECT_TRUE(designer.requests.empty());
}

}
