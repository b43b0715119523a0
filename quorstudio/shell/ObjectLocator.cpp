// Opening and locating objects: the open modes, the managers and the object context.
#include "shell/ObjectLocator.h"

#include "shell/CDlgObjectChoice.h"
#include "shell/CMainFrame.h"
#include "shell/CProjectNavigateWnd.h"
#include "shell/CRookDesignerApp.h"
#include "shell/RuntimeLink.h"
#include "shell/StatementValues.h"
#include "StudioResources_p.h"

#include <quorcore/CErrorHandler.h>
#include <quordata/CArrayPointParam.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/CDBFieldValue.h>
#include <shelfwork/ChoiceDialogs.h>
#include <shelfwork/LibraryFrame.h>
#include <shelfwork/ObjectSearchData.h>
#include <shelfwork/TObjectBrowser.h>
#include <shelfwork/CProjectManager.h>
#include <stockroom/BRItemForm.h>
#include <stockroom/CResourceManager.h>
#include <stockroom/TObjectDSN.h>

#include <odbc/CDBException.h>
#include <ui/CommandRouter.h>
#include <ui/MenuResources.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <QApplication>
#include <QCursor>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include <deque>

namespace quorstudio {

namespace {

constexpr const char* AllAndFree = "@ALL_AND_FREE";
constexpr const char* CurrentModuleItem = "current module item";


// The first value of the first row as a number: 0 without a row or for a null, -1 after a
// database error (shown with the frame as parent).
int SingleValue(CRookDesignerApp& app, QWidget* parent, const char* sql, StatementValues& values)
{
    try {
        CDBTypedPtrArrayEx<CDBFieldValue*> row;
        if (!app.GetDatabase()->GetOneRecord(sql, row, values.List()) || row.GetSize() == 0)
            return 0;
        if (row[0]->m_varValue.m_dwType == DBVT_NULL)
            return 0;
        std::int32_t value = 0;
        row[0]->m_varValue.GetData(value);
        return value;
    } catch (const CDBException& e) {
        app.GetErrorHandler()->ErrMessageBox(e, parent, nullptr, MB_ICONERROR);
        return -1;
    }
}

void Say(QWidget* parent, std::uint32_t stringId)
{
    ui::MessageBox(parent, LoadStudioString(stringId), nullptr, MB_OK | MB_ICONINFORMATION);
}

}

int OpenModeOf(int message, unsigned flags)
{
    struct Row
    {
        int message;
        int archived, otherSource, asTemplate, archivedOther, none;
    };
    static constexpr Row Table[] = {
        {OpenObjectMessage, ModeArchived, ModeOtherSource, ModeTemplate, ModeArchivedOther,
         ModeObject},
        {OpenSubstituteMessage, ModeSubstituteArchived, ModeSubstituteOtherSource, ModeNone,
         ModeSubstituteArchivedOther, ModeSubstitute},
        {OpenExtSegmentMessage, ModeExtSegmentArchived, ModeExtSegmentOtherSource, ModeNone,
         ModeExtSegmentArchivedOther, ModeExtSegment},
    };
    for (const Row& row : Table) {
        if (row.message != message)
            continue;
        if (flags & OpenArchived)
            return row.archived;
        if (flags & OpenOtherSource)
            return row.otherSource;
        if (flags & OpenTemplate)
            return row.asTemplate;
        if (flags & OpenArchivedOther)
            return row.archivedOther;
        return row.none;
    }
    return ModeNone;
}

namespace {

EditorOpener& DefaultEditorOpener()
{
    static EditorOpener opener;
    return opener;
}

EditorOpener& ExtSegmentOpener()
{
    static EditorOpener opener;
    return opener;
}

EditorOpener& SubstituteOpener()
{
    static EditorOpener opener;
    return opener;
}

GraphsOpener& TheGraphsOpener()
{
    static GraphsOpener opener;
    return opener;
}

}

void ObjectLocator::SetDefaultEditorOpener(EditorOpener opener)
{
    DefaultEditorOpener() = std::move(opener);
}

void ObjectLocator::SetGraphsOpener(GraphsOpener opener)
{
    TheGraphsOpener() = std::move(opener);
}

int ObjectLocator::ShowGraphs(const TObjectArray* objects)
{
    const GraphsOpener& opener = TheGraphsOpener();
    return opener ? opener(objects) : -1;
}

void ObjectLocator::SetExtSegmentOpener(EditorOpener opener)
{
    ExtSegmentOpener() = std::move(opener);
}

void ObjectLocator::SetSubstituteOpener(EditorOpener opener)
{
    SubstituteOpener() = std::move(opener);
}

ObjectLocator::ObjectLocator(CMainFrame& frame, CRookDesignerApp& app)
    : m_frame(frame), m_app(app), m_opener(DefaultEditorOpener())
{
}

ObjectLocator::~ObjectLocator() = default;

int ObjectLocator::Open(int message, unsigned flags, const TESObject& key)
{
    if (message == OpenObjectMessage) {
        if (flags & OpenCompileAll) {
            m_app.CompileAllZ(true);
            return 1;
        }
        // A list or a text would have come instead of the key: nothing to open.
        if (flags & (OpenCompileList | OpenCompileText))
            return 0;
        if (key.m_type == BRTypeReport) {
            ui::MessageBox(&m_frame, "Для отчетов операция редактирования не поддерживается.",
                           nullptr, MB_OK | MB_ICONINFORMATION);
            return 0;
        }
    }
    const int mode = OpenModeOf(message, flags);
    const EditorOpener& opener =
        message == OpenExtSegmentMessage && ExtSegmentOpener()    ? ExtSegmentOpener()
        : message == OpenSubstituteMessage && SubstituteOpener() ? SubstituteOpener()
                                                                 : m_opener;
    if (mode == ModeNone || !opener)
        return 0;
    return opener(key, mode) ? 1 : 0;
}

int ObjectLocator::CompileZText(const std::string& source)
{
    return m_app.CompileZ("0", source, nullptr, nullptr, nullptr) ? 1 : 0;
}

int ObjectLocator::OpenRequest(unsigned action, const std::string& module, const TESObject& key,
                               const std::string& dataSource)
{
    const bool open = (action & 0x3) != 0;
    const bool locate = (action & 0x5) != 0;
    const bool extraSegment = key.m_value != 0 && key.m_value != -1;
    if (extraSegment || key.m_groupId != 0) {
        if (QDockWidget* dock = m_frame.Dock(CMainFrame::SubstituteDock))
            dock->setVisible(true);
        if (open) {
            const unsigned flags = dataSource.empty() ? 0u : unsigned{OpenOtherSource};
            // The other database's connect string goes with the key.
            const TESObjectDSN withSource(key, dataSource);
            if (!Open(extraSegment ? OpenExtSegmentMessage : OpenSubstituteMessage, flags,
                      withSource))
                return 0;
        }
        if (locate && m_administration) {
            TObjectLocation location;
            location.m_nKind = extraSegment ? 2 : 1;
            location.m_object = key;
            m_administration->SelectInSubstitutionManager(location);
            m_administration->SelectGroup(key.m_groupId);
        }
        return 1;
    }
    const bool asTemplate = (action & 0x10000) != 0;
    TESObject base = key;
    if (key.m_type == BRTypeModule)
        base.m_name = module;
    if (QDockWidget* dock = m_frame.Dock(CMainFrame::NavigatorDock))
        dock->setVisible(true);
    if (open) {
        const unsigned flags = asTemplate          ? unsigned{OpenTemplate}
                               : dataSource.empty() ? 0u
                                                    : unsigned{OpenOtherSource};
        if (!Open(OpenObjectMessage, flags, base))
            return 0;
    }
    if (!(action & 0x1) && !(action & 0x4))
        return 1;
    CProjectNavigateWnd* navigator = m_frame.Navigator();
    if (!navigator)
        return 0;
    const bool found = navigator->SetCurrentPosition(module, base, asTemplate, false);
    return module == CurrentModuleItem ? (found ? 1 : 0) : 1;
}

int ObjectLocator::OpenHit(unsigned action, const OS_RETURN_DATA& hit)
{
    // A module is named by its code; other objects by their names, extra segments and
    // substitution objects with their group and replacement.
    const bool module = hit.m_nObjectType == BRTypeModule;
    TESObject key(hit.m_nObjectType, hit.m_nReplacementId,
                  module ? std::string() : hit.m_strObjectName, hit.m_nGroupId);
    if (hit.m_nReplacementId != 0 && hit.m_nReplacementId != -1) {
        key.m_first = hit.m_nSection;
        key.m_second = hit.m_nExtSegmentType;
    }
    const std::string moduleText = module ? hit.m_strObjectName : hit.m_strModuleCode;
    const int result = OpenRequest(action, moduleText, key, {});
    if (!result || !(action & 0x3))
        return result;
    IEditedObject* editor = ActiveEditor();
    if (!editor)
        return 0;
    editor->GoToPlace(hit);
    return result;
}

void ObjectLocator::ShowObjectInManager(const TObjectLocation& location)
{
    if (location.m_nKind == 0)
        ToObjectManager(location, false);
    else if (location.m_nKind == 1 || location.m_nKind == 2)
        ToSubstitutionManager(location, false);
}

void ObjectLocator::ToObjectManager(const TObjectLocation& location, bool applyContext)
{
    if (QDockWidget* dock = m_frame.Dock(CMainFrame::NavigatorDock))
        dock->setVisible(true);
    CProjectNavigateWnd* navigator = m_frame.Navigator();
    if (!navigator)
        return;
    const std::string module = location.m_strModule.empty() ? AllAndFree : location.m_strModule;
    const bool found = navigator->SetCurrentPosition(module, location.m_object,
                                                     location.m_bTemplate, !applyContext);
    if (applyContext && !found)
        Say(&m_frame, 1021);
    navigator->SetFocusToList(location.m_object.m_type, location.m_bTemplate);
}

void ObjectLocator::ToSubstitutionManager(TObjectLocation location, bool applyContext)
{
    // Without the substitution manager there is nowhere to show it.
    if (!m_administration)
        return;
    if (location.m_nKind == 2 && location.m_object.m_value == -1)
        location.m_object.m_value = 1;
    m_administration->SelectInSubstitutionManager(location);
    if (!applyContext) {
        m_administration->SelectGroup(location.m_object.m_groupId);
        m_administration->FocusSubstitutionManager();
        return;
    }
    const TESObject& key = location.m_object;
    if (CMainFrame::CurrentContext() != CMainFrame::RuntimeContext) {
        StatementValues values;
        values.Number("id_ObjectType", key.m_type).Text("ObjectName", key.m_name);
        const int count = SingleValue(m_app, &m_frame,
                                      "SELECT COUNT(*) FROM [dbo].[xObjectsSubst] WHERE "
                                      "[id_ObjectType] = ? AND [ObjectName] = ?",
                                      values);
        if (count == 1)
            m_administration->SelectGroup(key.m_groupId);
        else if (count > 1)
            Say(&m_frame, 1022);
    } else {
        std::string user;
        if (!AskRuntimeUser(user))
            return;
        const int group = RuntimeUserGroup(key, user);
        if (group > 0)
            m_administration->SelectGroup(group);
        else if (group == 0)
            Say(&m_frame, 1023);
    }
    m_administration->FocusSubstitutionManager();
}

int ObjectLocator::RuntimeUserGroup(const TObject& key, const std::string& userName)
{
    StatementValues values;
    values.Number("id_ObjectType", key.m_type).Text("ObjectName", key.m_name);
    values.Text("UserName", userName);
    return SingleValue(
        m_app, &m_frame,
        "SELECT OS.[id_Group] FROM [dbo].[xObjectsSubst] OS JOIN [dbo].[xUser_ObjectSubst] UO "
        "ON UO.[id_ObjectType] = OS.[id_ObjectType] AND UO.[ObjectName] = OS.[ObjectName] "
        "AND UO.[id_Group] = OS.[id_Group] WHERE OS.[id_ObjectType] = ? AND "
        "OS.[ObjectName] = ? AND (UO.[id_User] = 0 OR UO.[id_User] IN (SELECT U.[id_User] "
        "FROM [dbo].[xUsers] U WHERE U.[UserName] = ?))",
        values);
}

IEditedObject* ObjectLocator::ActiveEditor() const
{
    QMdiArea* area = m_frame.DocumentArea();
    if (!area)
        return nullptr;
    QMdiSubWindow* child = nullptr;
    for (QWidget* widget = QApplication::focusWidget(); widget && !child;
         widget = widget->parentWidget())
        child = qobject_cast<QMdiSubWindow*>(widget);
    if (!child || child->mdiArea() != area)
        child = area->activeSubWindow();
    return EditedObjectOf(child);
}

IEditedObject* EditedObjectOf(QMdiSubWindow* child)
{
    if (!child)
        return nullptr;
    if (auto* edited = dynamic_cast<IEditedObject*>(child))
        return edited;
    return dynamic_cast<IEditedObject*>(child->widget());
}

void ObjectLocator::ShowInOtherManager()
{
    TObjectLocation location;
    if (CProjectNavigateWnd* navigator = m_frame.Navigator();
        navigator && navigator->GetFocusedObject(location)) {
        location.m_nKind = 1;
        ToSubstitutionManager(location, true);
        return;
    }
    if (m_administration && m_administration->GetFocusedSubstitute(location)) {
        location.m_nKind = 0;
        location.m_object.m_groupId = 0;
        ToObjectManager(location, true);
        return;
    }
    IEditedObject* editor = ActiveEditor();
    if (!editor)
        return;
    location = TObjectLocation();
    location.m_object = editor->EditedObject();
    switch (editor->EditedOpenMode()) {
    case ModeObject:
    case ModeTemplate:
        location.m_nKind = 0;
        location.m_bTemplate = editor->EditedOpenMode() == ModeTemplate;
        location.m_object.m_groupId = 0;
        ShowObjectInManager(location);
        break;
    case ModeSubstitute:
        location.m_nKind = 1;
        ShowObjectInManager(location);
        break;
    case ModeExtSegment:
        location.m_nKind = 2;
        ShowObjectInManager(location);
        break;
    default:
        break;
    }
}

bool ObjectLocator::CanShowInOtherManager() const
{
    TObjectLocation location;
    if (CProjectNavigateWnd* navigator = m_frame.Navigator();
        navigator && navigator->GetFocusedObject(location))
        return true;
    if (m_administration && m_administration->GetFocusedSubstitute(location))
        return true;
    return ActiveEditor() != nullptr;
}

int ObjectLocator::ChooseObjects(QWidget* owner, TObjectBrowser& request)
{
    if (request.m_nSource == 1) {
        CDlgTemplateChoice dialog(owner, &request);
        return dialog.DoModal();
    }
    if (request.m_nObjectType == BRTypeModule) {
        CDlgModuleChoice dialog(owner, &request);
        return dialog.DoModal();
    }
    if (request.m_strModuleCode.empty())
        request.m_strModuleCode = m_frame.CurrentModule();
    CDlgObjectChoice dialog(owner, &request, m_app.GetDatabase());
    return dialog.DoModal();
}

int ObjectLocator::ChooseBase(QWidget* owner, TObject& key)
{
    TObjectBrowser request(key.m_type);
    request.m_arrObjects.push_back(key);
    if (ChooseObjects(owner, request) != IDOK || request.m_arrObjects.empty())
        return 0;
    key.m_name = request.m_arrObjects.front().m_name;
    return 1;
}

int ObjectLocator::ChooseReferenced(QWidget* owner, TObject& key)
{
    const int context = CMainFrame::CurrentContext();
    if (key.m_type == BRTypeModule || key.m_type == BRTypeReport
        || context == CMainFrame::BaseObjects)
        return ChooseBase(nullptr, key);
    bool substitute = context == CMainFrame::SubstituteObjects;
    if (context == CMainFrame::RuntimeContext) {
        const std::uint32_t category = ChooseObjectCategory(owner ? owner : &m_frame);
        if (category == 0)
            return 0;
        if (category == 41200)
            return ChooseBase(nullptr, key);
        substitute = category == 41201;
    }
    if (substitute && m_administration)
        return m_administration->ChooseSubstitute(owner, key) == 1 ? 1 : 0;
    return 0;
}

std::uint32_t ObjectLocator::ChooseObjectCategory(QWidget* owner)
{
    std::vector<ui::MenuItem> items;
    if (!ui::LoadMenuTemplate(1188, items) || items.empty())
        return 0;
    QMenu popup(owner);
    for (const ui::MenuItem& item : items.front().items)
        if (item.kind == ui::MenuItem::Kind::Command)
            popup.addAction(item.text)->setData(item.id);
    QAction* chosen = popup.exec(QCursor::pos());
    return chosen ? chosen->data().toUInt() : 0;
}

int ObjectLocator::OpenInContext(const TObject& key)
{
    const int context = CMainFrame::CurrentContext();
    TESObject base(key.m_type, -1, key.m_name, 0);
    if (key.m_type == BRTypeModule || key.m_type == BRTypeReport
        || context == CMainFrame::BaseObjects) {
        TObjectLocation location;
        location.m_object = base;
        ShowObjectInManager(location);
        Open(OpenObjectMessage, 0, base);
        return 0;
    }
    if (context == CMainFrame::SubstituteObjects) {
        // A Cancel, or no version to choose, opens nothing.
        TESObject chosen;
        if (!m_administration || !m_administration->ChooseSubstituteVersion(key, chosen))
            return 0;
        TObjectLocation location;
        location.m_nKind = 1;
        location.m_object = chosen;
        ShowObjectInManager(location);
        Open(OpenSubstituteMessage, 0, chosen);
        return 0;
    }
    OpenInRuntimeContext(key, {});
    return 0;
}

int ObjectLocator::OpenGraphNode(const TObjectGraph* node)
{
    if (!node)
        return 0;
    TObjectLocation location;
    switch (node->m_substitutionState) {
    case 0:
    case 2:
        location.m_object = TESObject(node->m_type, -1, node->m_name, 0);
        ShowObjectInManager(location);
        Open(OpenObjectMessage, 0, location.m_object);
        break;
    case 1:
    case 3:
        location.m_nKind = 1;
        location.m_object = TESObject(node->m_type, -1, node->m_name, node->m_groupId);
        ShowObjectInManager(location);
        Open(OpenSubstituteMessage, 0, location.m_object);
        break;
    default:
        break;
    }
    return 0;
}

int ObjectLocator::OpenGraphExtraSegment(const TObjectGraph* node, int index)
{
    if (!node || index < 0 || index >= static_cast<int>(node->m_extraSegments.size()))
        return 0;
    const TInfoES& segment = node->m_extraSegments[static_cast<std::size_t>(index)];
    StatementValues replacementValues;
    replacementValues.Number("id_ObjectType", node->m_type)
        .Number("id_BaseSegmentType", segment.m_baseSegmentType)
        .Number("id_ExtSegmentType", segment.m_extSegmentType);
    const int replacement = SingleValue(
        m_app, &m_frame,
        "SELECT [id_Replacement] FROM [dbo].[xReplacement] WHERE [id_ObjectType] = ? AND "
        "[id_BaseSegmentType] = ? AND [id_ExtSegmentType] = ?",
        replacementValues);
    if (replacement < 0)
        return 0;
    const std::string user = segment.m_forAllUsers ? "Для всех" : node->m_userName;
    StatementValues groupValues;
    groupValues.Number("id_Replacement", replacement)
        .Text("ObjectName", node->m_name)
        .Text("UserName", user);
    const int group = SingleValue(
        m_app, &m_frame,
        "SELECT UE.[id_Group] FROM [dbo].[xUser_ExtraSegment] UE JOIN [dbo].[xUsers] U ON "
        "U.[id_User] = UE.[id_User] WHERE UE.[id_Replacement] = ? AND UE.[ObjectName] = ? AND "
        "U.[UserName] = ?",
        groupValues);
    if (group < 0)
        return 0;
    TObjectLocation location;
    location.m_nKind = 2;
    location.m_object = TESObject(node->m_type, replacement, node->m_name, group);
    location.m_object.m_first = segment.m_baseSegmentType;
    location.m_object.m_second = segment.m_extSegmentType;
    ShowObjectInManager(location);
    Open(OpenExtSegmentMessage, 0, location.m_object);
    return 0;
}

bool ObjectLocator::AskRuntimeUser(std::string& userName)
{
    RuntimeLink* runtime = m_frame.Runtime();
    if (!runtime)
        return false;
    if (!runtime->IsRunning()
        && ui::MessageBox(&m_frame, LoadStudioString(1024), nullptr, MB_OKCANCEL | MB_ICONQUESTION)
               != IDOK)
        return false;
    RuntimeCommandData user;
    if (!runtime->SendRuntimeCommand(RuntimeUserName, user))
        return false;
    userName = user.answer;
    return true;
}

void ObjectLocator::OpenInRuntimeContext(const TObject& key, std::string userName)
{
    if (userName.empty() && !AskRuntimeUser(userName))
        return;
    const std::unique_ptr<BRItemForm> form =
        CProjectManager::CreateResourceForm(static_cast<BRType>(key.m_type), key.m_name.c_str());
    if (!form)
        return;
    CResourceManager* manager = m_app.GetResourceManager();
    if (!manager)
        return;
    // The user's own version is what the runtime loads: substitutions and the user's
    // permissions on for this load only.
    const int substitutions = manager->SetSubstituteStatus(1);
    const int permissions = manager->GetUserPermitionsStatus();
    manager->SetUserPermitionsStatus(1);
    RM_RETTYPE loaded = RM_FAILED;
    try {
        loaded = manager->LoadResource(key.m_type, key.m_name.c_str(), *form, userName.c_str());
    } catch (const std::exception& e) {
        m_app.GetErrorHandler()->ErrMessageBox(e, &m_frame, nullptr, MB_ICONERROR);
    }
    manager->SetSubstituteStatus(substitutions);
    manager->SetUserPermitionsStatus(permissions);
    if (loaded != RM_OK)
        return;
    TObjectLocation location;
    if (form->m_groupId == 0) {
        location.m_object = TESObject(key.m_type, -1, key.m_name, 0);
        ShowObjectInManager(location);
        Open(OpenObjectMessage, 0, location.m_object);
        return;
    }
    location.m_nKind = 1;
    location.m_object = TESObject(key.m_type, -1, key.m_name, form->m_groupId);
    ShowObjectInManager(location);
    Open(OpenSubstituteMessage, 0, location.m_object);
}

bool ObjectLocator::CurrentModule(std::string& text, bool& pseudoEntry) const
{
    text.clear();
    pseudoEntry = false;
    CProjectNavigateWnd* navigator = m_frame.Navigator();
    if (!navigator)
        return false;
    text = navigator->Modules().GetCurrentApplication();
    pseudoEntry = text == shelfwork::LoadLibraryString(2016)
                  || text == shelfwork::LoadLibraryString(2018);
    return true;
}

void ObjectLocator::RegisterCommands(ui::CommandRouter& router)
{
    router.OnCommand(41209, [this] { ShowInOtherManager(); });
    router.OnUpdate(41209, [this](CCmdUI& state) { state.Enable(CanShowInOtherManager()); });
}

}
