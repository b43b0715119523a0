// Opening and locating objects: the open modes, the open requests of the designer's
// windows, the two managers and the object context between them, the choice of a
// referenced object, the object choice dialog and the full-screen editor frame.
#include "StudioTesting.h"

#include <shell/CDlgObjectChoice.h>
#include <shell/CFullScreenEditorFrame.h>
#include <shell/CMainFrame.h>
#include <shell/CProjectNavigateWnd.h>
#include <shell/ObjectLocator.h>

#include <quillset/CDialogToolBar.h>
#include <quorcore/CListBase.h>
#include <shelfwork/CListObjects.h>
#include <shelfwork/ChoiceDialogs.h>
#include <shelfwork/IDesignerWindow.h>
#include <shelfwork/ObjectCombos.h>
#include <shelfwork/TObjectBrowser.h>

#include <ui/CommandRouter.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace studiotest;
using namespace quorstudio;

namespace {

struct OpenCall
{
    TESObject key;
    int mode;
};

// The repository administration's side as a test sees it: what was asked of it, and the
// choices it is told to answer.
class RecordingAdministration : public IAdministration
{
public:
    void SelectInSubstitutionManager(const TObjectLocation& location) override
    {
        located.push_back(location);
    }
    void SelectGroup(int groupId) override { groups.push_back(groupId); }
    void FocusSubstitutionManager() override { ++focused; }
    bool GetFocusedSubstitute(TObjectLocation& location) override
    {
        if (!focusedObject)
            return false;
        location = *focusedObject;
        return true;
    }
    bool ChooseSubstituteVersion(const TObject& key, TESObject& chosen) override
    {
        versionAsked.push_back(key);
        if (versionGroup <= 0)
            return false;
        chosen = TESObject(key.m_type, -1, key.m_name, versionGroup);
        return true;
    }
    int ChooseSubstitute(QWidget*, TObject& key) override
    {
        ++substituteChoices;
        if (substituteName.empty())
            return 0;
        key.m_name = substituteName;
        return 1;
    }
    void RefreshSubstitutionManager(bool) override { ++refreshes; }

    std::vector<TObjectLocation> located;
    std::vector<int> groups;
    int focused = 0;
    std::optional<TObjectLocation> focusedObject;
    std::vector<TObject> versionAsked;
    int versionGroup = 0;
    int substituteChoices = 0;
    int refreshes = 0;
    std::string substituteName;
};

class RecordingEditor : public QWidget, public IEditedObject
{
public:
    RecordingEditor(int mode, TESObject object) : m_mode(mode), m_object(std::move(object)) {}
    int EditedOpenMode() const override { return m_mode; }
    TESObject EditedObject() const override { return m_object; }
    bool SaveModifiedForRun() override { return true; }

private:
    int m_mode;
    TESObject m_object;
};

class ObjectLocatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareRepository();
        RunSql("INSERT INTO dbo.xobjects (id_objecttype, objectname) VALUES "
               "(1, 'Orders'), (1, 'Invoices'), (2, 'Clients'), (4, 'Ping');"
               "INSERT INTO dbo.xmodules (modulecode, modulename) VALUES ('Sales', 'Продажи');"
               "INSERT INTO dbo.xmodule_object (modulecode, id_objecttype, objectname) VALUES "
               "('Sales', 1, 'Orders'), ('Sales', 1, 'Invoices'), ('Sales', 4, 'Ping')");
        const Start start = StartDesigner(app, LoginArguments());
        ASSERT_TRUE(start.started) << start.errors;
        frame = app.MainFrame();
        locator = frame->Locator();
        locator->SetEditorOpener([this](const TESObject& key, int mode) {
            opened.push_back({key, mode});
            return true;
        });
        frame->SetContext(CMainFrame::BaseObjects);
        QApplication::setActiveWindow(frame);
        frame->activateWindow();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        if (frame)
            frame->SetContext(CMainFrame::BaseObjects);
    }

    CRookDesignerApp app;
    CMainFrame* frame = nullptr;
    ObjectLocator* locator = nullptr;
    std::vector<OpenCall> opened;
};

TEST(OpenModes, ByMessageAndFlags)
{
    struct Case
    {
        int message;
        unsigned flags;
        int mode;
    };
    const Case cases[] = {
        {1028, 0, 1}, {1028, 1, 3}, {1028, 4, 4}, {1028, 8, 10}, {1028, 0x80, 11},
        {1028, 1 | 4 | 8, 3}, {1028, 4 | 8, 4}, {1028, 8 | 0x80, 10},
        {1042, 0, 2}, {1042, 1, 5}, {1042, 4, 6}, {1042, 8, 0}, {1042, 0x80, 12},
        {1039, 0, 8}, {1039, 1, 7}, {1039, 4, 9}, {1039, 8, 0}, {1039, 0x80, 13},
        {1035, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.message << " flags " << c.flags);
        EXPECT_EQ(OpenModeOf(c.message, c.flags), c.mode);
    }
}

TEST_F(ObjectLocatorTest, OpenRequestsGoToTheEditorsInTheirModes)
{
    struct Case
    {
        const char* name;
        unsigned action;
        TESObject key;
        int result;
        int mode;           // 0: nothing opened
    };
    const Case cases[] = {
        {"open a base object", 0x2, TESObject(1, -1, "Orders", 0), 1, ModeObject},
        {"open a template", 0x2 | 0x10000, TESObject(1, -1, "Orders", 0), 1, ModeTemplate},
        {"open a substitution object", 0x2, TESObject(1, -1, "Orders", 3), 1, ModeSubstitute},
        {"open an extra segment", 0x2, TESObject(1, 5, "Orders", 0), 1, ModeExtSegment},
        {"replacement -1 and group 0 is a base object", 0x2, TESObject(1, -1, "Orders", 0), 1,
         ModeObject},
        {"locate only", 0x4, TESObject(1, -1, "Orders", 0), 1, 0},
        {"a report is refused", 0x2, TESObject(10, -1, "Monthly", 0), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        testsupport::ModalDriver driver;
        if (c.key.m_type == 10)
            driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
                EXPECT_EQ(box.text, "Для отчетов операция редактирования не поддерживается.");
            });
        shelfwork::TOpenObjectParams params;
        params.m_strModuleCode = "Sales";
        params.m_strObjectName = c.key.m_name;
        params.m_nObjectType = c.key.m_type;
        params.m_nGroupId = c.key.m_groupId;
        params.m_nReplacementId = c.key.m_value;
        EXPECT_EQ(frame->ShowObject(c.action, params), c.result);
        ASSERT_EQ(opened.size(), c.mode ? 1u : 0u);
        if (c.mode) {
            EXPECT_EQ(opened[0].mode, c.mode);
            EXPECT_EQ(opened[0].key.m_name, c.key.m_name);
            EXPECT_EQ(opened[0].key.m_groupId, c.key.m_groupId);
        }
    }
    // Without an editor that can open it, nothing is opened and the request says so.
    locator->SetEditorOpener({});
    EXPECT_FALSE(frame->OpenObject(TObject(1, "Orders")));
}

TEST_F(ObjectLocatorTest, LocatingInTheObjectManager)
{
    struct Case
    {
        const char* name;
        TObjectLocation location;
        int tab;
    };
    TObjectLocation procedure;
    procedure.m_object = TESObject(4, -1, "Ping", 0);
    procedure.m_strModule = "Sales";
    TObjectLocation module;
    module.m_object = TESObject(11, -1, "Sales", 0);
    TObjectLocation free;
    free.m_object = TESObject(2, -1, "Clients", 0);
    const Case cases[] = {
        {"a procedure of a module", procedure, CProjectNavigateWnd::ObjectsTab},
        {"a module", module, CProjectNavigateWnd::ModulesTab},
        {"without a module: all modules and the free objects", free,
         CProjectNavigateWnd::ObjectsTab},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame->Navigator()->setCurrentIndex(CProjectNavigateWnd::TemplatesTab);
        locator->ShowObjectInManager(c.location);
        QApplication::processEvents();
        EXPECT_EQ(frame->Navigator()->currentIndex(), c.tab);
        TObjectLocation focused;
        ASSERT_TRUE(frame->Navigator()->GetFocusedObject(focused));
        EXPECT_EQ(focused.m_object.m_type, c.location.m_object.m_type);
        EXPECT_EQ(focused.m_object.m_name, c.location.m_object.m_name);
    }
}

TEST_F(ObjectLocatorTest, TheSubstitutionManagerOnlyWithTheAdministration)
{
    TObjectLocation segment;
    segment.m_nKind = 2;
    segment.m_object = TESObject(1, -1, "Orders", 6);
    // Nothing to show it in, and nothing fails.
    locator->ShowObjectInManager(segment);

    RecordingAdministration administration;
    locator->SetAdministration(&administration);
    locator->ShowObjectInManager(segment);
    ASSERT_EQ(administration.located.size(), 1u);
    EXPECT_EQ(administration.located[0].m_object.m_value, 1) << "replacement -1 takes 1";
    EXPECT_EQ(administration.groups, (std::vector<int>{6}));
    EXPECT_EQ(administration.focused, 1);
    locator->SetAdministration(nullptr);
}

TEST_F(ObjectLocatorTest, ContextOneOpensOnlyAChosenVersion)
{
    frame->SetContext(CMainFrame::SubstituteObjects);
    const TObject orders(1, "Orders");
    // Before the version choice exists: 0, and nothing opened.
    EXPECT_EQ(locator->OpenInContext(orders), 0);
    EXPECT_TRUE(opened.empty());

    RecordingAdministration administration;
    locator->SetAdministration(&administration);
    struct Case
    {
        const char* name;
        TObject key;
        int chosenGroup;
        int mode;
        int group;
    };
    const Case cases[] = {
        {"cancelled or no version: nothing", orders, 0, 0, 0},
        {"a chosen version opens as a substitution object", orders, 4, ModeSubstitute, 4},
        {"a module is always the base object", TObject(11, "Sales"), 4, ModeObject, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        administration.versionGroup = c.chosenGroup;
        EXPECT_EQ(locator->OpenInContext(c.key), 0);
        ASSERT_EQ(opened.size(), c.mode ? 1u : 0u);
        if (c.mode) {
            EXPECT_EQ(opened[0].mode, c.mode);
            EXPECT_EQ(opened[0].key.m_groupId, c.group);
        }
    }
    locator->SetAdministration(nullptr);
}

TEST_F(ObjectLocatorTest, TheReferencedObjectByContext)
{
    RecordingAdministration administration;
    administration.substituteName = "Orders_v2";
    locator->SetAdministration(&administration);
    frame->SetContext(CMainFrame::RuntimeContext);
    struct Case
    {
        const char* name;
        int pick;            // -1: the popup closed without a choice
        int result;
        const char* chosen;
        int substituteChoices;
    };
    const Case cases[] = {
        {"closed", -1, 0, "Orders", 0},
        {"substitution object", 41201, 1, "Orders_v2", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        administration.substituteChoices = 0;
        std::vector<std::uint32_t> offered;
        QTimer::singleShot(50, [&] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(popup, nullptr);
            for (QAction* action : popup->actions())
                offered.push_back(action->data().toUInt());
            for (QAction* action : popup->actions())
                if (static_cast<int>(action->data().toUInt()) == c.pick)
                    popup->setActiveAction(action);
            // Enter picks the item under the cursor, Escape closes the menu, as a user does.
            QKeyEvent key(QEvent::KeyPress, c.pick < 0 ? Qt::Key_Escape : Qt::Key_Return,
                          Qt::NoModifier);
            QApplication::sendEvent(popup, &key);
        });
        TObject key(1, "Orders");
        EXPECT_EQ(frame->ChooseObjectOfKind(frame, key), c.result);
        EXPECT_EQ(offered, (std::vector<std::uint32_t>{41200, 41201}));
        EXPECT_EQ(key.m_name, c.chosen);
        EXPECT_EQ(administration.substituteChoices, c.substituteChoices);
    }
    // A module takes the base choice in every context: here the module dialog, cancelled.
    testsupport::ModalDriver driver;
    driver.HandleDialog<CDlgModuleChoice>([](CDlgModuleChoice& dialog) {
        dialog.SendCommand(IDCANCEL);
    });
    TObject module(11, "Sales");
    EXPECT_EQ(frame->ChooseObjectOfKind(frame, module), 0);
    locator->SetAdministration(nullptr);
}

TEST_F(ObjectLocatorTest, ShowInTheOtherManager)
{
    RecordingAdministration administration;
    locator->SetAdministration(&administration);
    frame->Router().UpdateCommands();
    EXPECT_FALSE(frame->Router().Action(41209).isEnabled()) << "nothing focused, no editor";

    // From an editor: its object where its mode says.
    struct Case
    {
        const char* name;
        int mode;
        TESObject object;
        int substitutionCalls;
        int tab;
    };
    const Case cases[] = {
        {"a base object to the object manager", ModeObject, TESObject(4, -1, "Ping", 0), 0,
         CProjectNavigateWnd::ObjectsTab},
        {"a template to the templates", ModeTemplate, TESObject(1, -1, "Orders", 0), 0,
         CProjectNavigateWnd::TemplatesTab},
        {"a substitution object to the substitution manager", ModeSubstitute,
         TESObject(1, -1, "Orders", 2), 1, -1},
        {"an archived copy: nowhere", ModeArchived, TESObject(1, -1, "Orders", 0), 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        administration.located.clear();
        frame->Navigator()->setCurrentIndex(CProjectNavigateWnd::ApplicationsTab);
        auto* editor = new RecordingEditor(c.mode, c.object);
        QMdiSubWindow* child = frame->DocumentArea()->addSubWindow(editor);
        child->show();
        frame->DocumentArea()->setActiveSubWindow(child);
        editor->setFocus();
        QApplication::processEvents();
        frame->Router().UpdateCommands();
        EXPECT_TRUE(frame->Router().Action(41209).isEnabled());
        ASSERT_TRUE(frame->PostCommand(41209));
        EXPECT_EQ(static_cast<int>(administration.located.size()), c.substitutionCalls);
        if (c.tab >= 0)
            EXPECT_EQ(frame->Navigator()->currentIndex(), c.tab);
        else
            EXPECT_EQ(frame->Navigator()->currentIndex(), CProjectNavigateWnd::ApplicationsTab);
        delete child;
    }

    // From the object manager to the substitution manager, by the context: one version
    // selects its group, several are said.
    locator->ShowObjectInManager([] {
        TObjectLocation location;
        location.m_object = TESObject(1, -1, "Orders", 0);
        location.m_strModule = "Sales";
        return location;
    }());
    RunSql("INSERT INTO dbo.xsegmentgroups (id_group, groupname) VALUES (5, 'Филиал'), (6, 'Офис');"
           "INSERT INTO dbo.xobjectssubst (id_objecttype, objectname, id_group) VALUES "
           "(1, 'Orders', 5)");
    administration.groups.clear();
    ASSERT_TRUE(frame->PostCommand(41209));
    ASSERT_EQ(administration.located.size(), 1u);
    EXPECT_EQ(administration.located.back().m_nKind, 1);
    EXPECT_EQ(administration.located.back().m_object.m_name, "Orders");
    EXPECT_EQ(administration.groups.size(), 1u) << "one version: its group is selected";

    RunSql("INSERT INTO dbo.xobjectssubst (id_objecttype, objectname, id_group) VALUES "
           "(1, 'Orders', 6)");
    locator->ShowObjectInManager([] {
        TObjectLocation location;
        location.m_object = TESObject(1, -1, "Orders", 0);
        location.m_strModule = "Sales";
        return location;
    }());
    administration.groups.clear();
    testsupport::ModalDriver driver;
    driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.text, "Есть несколько объектов замещения в разных группах. Выберите группу.");
    });
    ASSERT_TRUE(frame->PostCommand(41209));
    EXPECT_TRUE(administration.groups.empty());

    // In the runtime context the runtime is asked for its user; without it running, the
    // question comes first and Cancel ends there.
    frame->SetContext(CMainFrame::RuntimeContext);
    locator->ShowObjectInManager([] {
        TObjectLocation location;
        location.m_object = TESObject(1, -1, "Orders", 0);
        location.m_strModule = "Sales";
        return location;
    }());
    const int focusedBefore = administration.focused;
    testsupport::ModalDriver runtimeQuestion;
    runtimeQuestion.AnswerMessageBox(IDCANCEL, [](const ui::MessageBoxRequest& box) {
        EXPECT_EQ(box.text, "Необходимо запустить модуль.");
    });
    ASSERT_TRUE(frame->PostCommand(41209));
    EXPECT_EQ(administration.focused, focusedBefore);
    locator->SetAdministration(nullptr);
}

TEST_F(ObjectLocatorTest, TheObjectChoiceDialog)
{
    struct Case
    {
        const char* name;
        std::string module;
        int type;
        bool single;
        bool doubleClickEnds;
    };
    const Case cases[] = {
        {"one object: a double click is OK", "Sales", 1, true, true},
        {"several objects: a double click is not", "Sales", 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TObjectBrowser request(c.type);
        request.m_strModuleCode = c.module;
        request.m_bSingleSelection = c.single;
        request.m_bTypeChoiceEnabled = true;
        testsupport::ModalDriver driver;
        driver.HandleDialog<CDlgObjectChoice>([&](CDlgObjectChoice& dialog) {
            EXPECT_EQ(dialog.ModuleCode(), "Sales");
            EXPECT_EQ(dialog.CurrentType(), 1);
            CListObjects& list = dialog.Objects();
            ASSERT_EQ(list.GetItemCount(), 2);
            list.ClearSelection();
            QApplication::processEvents();
            EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled()) << "nothing selected";
            const int row = list.Find("Orders", 0, -1, true, 1);
            ASSERT_GE(row, 0);
            QApplication::processEvents();
            EXPECT_TRUE(dialog.GetDlgItem(IDOK)->isEnabled());
            if (c.single)
                SavePicture(dialog, "designer-object-choice.png");
            const QModelIndex index = list.model()->index(row, 0);
            emit list.doubleClicked(index);
            if (dialog.isVisible()) {
                EXPECT_FALSE(c.doubleClickEnds);
                dialog.SendCommand(IDOK);
            }
        });
        ASSERT_EQ(frame->ChooseObjects(frame, request), IDOK);
        ASSERT_EQ(request.m_arrObjects.size(), 1u);
        EXPECT_EQ(request.m_arrObjects[0].m_name, "Orders");
    }

    // An empty list keeps OK off; cancelling the filter dialog leaves the toggle off.
    TObjectBrowser empty(12);
    empty.m_strModuleCode = "Sales";
    testsupport::ModalDriver driver;
    driver.HandleDialog<CDlgObjectChoice>([&](CDlgObjectChoice& dialog) {
        EXPECT_EQ(dialog.Objects().GetItemCount(), 0);
        EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());
        EXPECT_EQ(dialog.ToolTipOf(CDlgObjectChoice::FilterCommand), "Наложить/снять фильтр");
        dialog.FilterToggle().click();
        EXPECT_FALSE(dialog.FilterToggle().isChecked());
        EXPECT_TRUE(dialog.Objects().GetFilter().empty());
        dialog.SendCommand(IDCANCEL);
    });
    driver.HandleDialog<QDialog>([](QDialog& filter) { filter.reject(); });
    EXPECT_EQ(frame->ChooseObjects(frame, empty), IDCANCEL);
}

TEST_F(ObjectLocatorTest, TheFullScreenFramePutsTheEditorBack)
{
    auto* splitter = new QSplitter;
    auto* first = new QWidget(splitter);
    auto* editor = new QWidget(splitter);
    auto* third = new QWidget(splitter);
    editor->setObjectName(QStringLiteral("Editor"));
    QMdiSubWindow* child = frame->DocumentArea()->addSubWindow(splitter);
    child->show();
    frame->show();
    QApplication::processEvents();
    ASSERT_EQ(splitter->indexOf(editor), 1);

    auto* fullScreen = new CFullScreenEditorFrame;
    QPointer<CFullScreenEditorFrame> alive(fullScreen);
    fullScreen->SetEditor(editor);
    ASSERT_TRUE(fullScreen->Create());
    QApplication::processEvents();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(editor->parentWidget(), fullScreen);
    EXPECT_EQ(fullScreen->windowTitle(), frame->windowTitle());
    ASSERT_NE(fullScreen->Placeholder(), nullptr);
    EXPECT_EQ(splitter->indexOf(fullScreen->Placeholder()), 1) << "the old place is kept";
    EXPECT_EQ(editor->geometry(), fullScreen->rect());

    fullScreen->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()) << "the frame deletes itself";
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(editor->parentWidget(), splitter);
    EXPECT_EQ(splitter->indexOf(editor), 1);
    EXPECT_EQ(splitter->count(), 3);
    EXPECT_EQ(splitter->widget(0), first);
    EXPECT_EQ(splitter->widget(2), third);
    delete child;
}

TEST_F(ObjectLocatorTest, TheCurrentModuleOfTheObjectManager)
{
    std::string text;
    bool pseudo = true;
    frame->GetApplicationSelection(text, pseudo);
    EXPECT_EQ(text, ui::FromQString(frame->Navigator()->Modules().Applications().currentText()));
    EXPECT_TRUE(pseudo) << "the fixture has no application: a pseudo entry is shown";
}

TEST_F(ObjectLocatorTest, GraphNodesOpenByTheirCategory)
{
    RunSql("INSERT INTO dbo.xsegmentgroups (id_group, groupname) VALUES (7, 'Склад');"
           "INSERT INTO dbo.xusers (id_user, username) VALUES (21, 'clerk');"
           "INSERT INTO dbo.xuser_extrasegment (id_replacement, objectname, id_group, id_user) "
           "SELECT id_replacement, 'Orders', 7, 21 FROM dbo.xreplacement WHERE "
           "id_objecttype = 1 AND id_basesegmenttype = 1 AND id_extsegmenttype = 1");
    const std::string replacement = Query(
        "SELECT id_replacement FROM dbo.xreplacement WHERE id_objecttype = 1 AND "
        "id_basesegmenttype = 1 AND id_extsegmenttype = 1");
    ASSERT_FALSE(replacement.empty());

    struct NodeCase
    {
        int category;
        int mode;
        int group;
    };
    const NodeCase nodes[] = {
        {0, ModeObject, 0}, {2, ModeObject, 0}, {1, ModeSubstitute, 7},
        {3, ModeSubstitute, 7}, {4, 0, 0},
    };
    for (const NodeCase& c : nodes) {
        SCOPED_TRACE(c.category);
        opened.clear();
        TObjectGraph node(1, "Orders");
        node.m_substitutionState = c.category;
        node.m_groupId = 7;
        EXPECT_EQ(locator->OpenGraphNode(&node), 0);
        ASSERT_EQ(opened.size(), c.mode ? 1u : 0u);
        if (c.mode) {
            EXPECT_EQ(opened[0].mode, c.mode);
            EXPECT_EQ(opened[0].key.m_groupId, c.group);
        }
    }
    EXPECT_EQ(locator->OpenGraphNode(nullptr), 0);

    TObjectGraph node(1, "Orders");
    node.m_userName = "clerk";
    node.m_extraSegments = {{1, 1, false}, {1, 1, true}};
    struct SegmentCase
    {
        const char* name;
        int index;
        bool opens;
        int group;
    };
    const SegmentCase segments[] = {
        {"the node's user", 0, true, 7},
        {"for every user: none given to them", 1, true, 0},
        {"an index equal to the count", 2, false, 0},
        {"a negative index", -1, false, 0},
    };
    for (const SegmentCase& c : segments) {
        SCOPED_TRACE(c.name);
        opened.clear();
        EXPECT_EQ(locator->OpenGraphExtraSegment(&node, c.index), 0);
        ASSERT_EQ(opened.size(), c.opens ? 1u : 0u);
        if (c.opens) {
            EXPECT_EQ(opened[0].mode, ModeExtSegment);
            EXPECT_EQ(std::to_string(opened[0].key.m_value), replacement);
            EXPECT_EQ(opened[0].key.m_groupId, c.group);
            EXPECT_EQ(opened[0].key.m_first, 1);
            EXPECT_EQ(opened[0].key.m_second, 1);
        }
    }
}

}
