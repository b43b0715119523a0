// The new-object, save-as and new-module dialogs. Each confirmation writes in one
// transaction of the designer's connection: the row saved through the resource manager,
// the developer id, the copy of the source's columns, the module membership and the
// checksum land together or not at all.
#include "shelfwork/ObjectDialogs.h"

#include "Operation_p.h"
#include "shelfwork/CProjectManager.h"
#include "shelfwork/IDesignerWindow.h"
#include "shelfwork/LibraryFrame.h"
#include "shelfwork/ObjectCombos.h"
#include "shelfwork/ObjectRecordsets.h"
#include "shelfwork/TObjectBrowser.h"

#include <stockroom/BRModuleForm.h>
#include <stockroom/CResourceManager.h>
#include <stockroom/ObjectDataSize.h>

#include <quorcore/CBrowserEdit.h>
#include <odbc/CDBException.h>
#include <quordata/CDatabaseEx.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/DialogTemplate.h>
#include <ui/MenuResources.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QCursor>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>

namespace {

constexpr int BrowseButtonWidth = 17;
// The common refusal when a save, a checksum or a module inclusion fails inside an operation.
constexpr char ChangeRefused[] = "Операция отменена, не удается изменить запись!";
constexpr char ModuleDescription[] = "Мое описание";

// Relies on the order of the enumerators: a kind placed between BRTypeDialog and BRTypeMenu is
// accepted here, and with it by CanConfirm, CDlgObjectNew::Create and CDlgObjectSaveAs::Copy.
bool IsDialogKind(int kind)
{
    return (kind >= BRTypeDialog && kind <= BRTypeMenu) || kind == BRTypeZScript;
}

// A module code that puts a new base object into no module.
bool IsNoModule(const std::string& code)
{
    return code == "@FREE" || code == "@ALL";
}

void CheckRadio(CDialog& dialog, int id, bool checked = true)
{
    if (auto* radio = qobject_cast<QRadioButton*>(dialog.GetDlgItem(id)))
        radio->setChecked(checked);
}

// Returns the position in `ids`, not the control id: with {9020, 9018, 9019} and 9018 checked the
// result is 1. The callers use that position as the category, so the order of the list matters.
// Returns -1 when none is checked.
int CheckedRadio(const CDialog& dialog, std::initializer_list<int> ids)
{
    int index = 0;
    for (const int id : ids) {
        if (auto* radio = qobject_cast<QRadioButton*>(dialog.GetDlgItem(id));
            radio && radio->isChecked())
            return index;
        // Counted for a missing control too, so that the positions of the others do not shift.
        ++index;
    }
    return -1;
}

// The handler gets the position in `ids`, as CheckedRadio counts it, so both must be given the
// same order. The dialog is the context object, which ends the connections with it.
void ConnectRadios(CDialog& dialog, std::initializer_list<int> ids,
                   const std::function<void(int)>& handler)
{
    int index = 0;
    for (const int id : ids) {
        if (auto* radio = qobject_cast<QRadioButton*>(dialog.GetDlgItem(id)))
            QObject::connect(radio, &QRadioButton::clicked, &dialog,
                             [handler, index] { handler(index); });
        ++index;
    }
}

// OK enabled as `enabled`, touched only when that changes.
void EnableOk(CDialog& dialog, bool enabled)
{
    if (QWidget* ok = dialog.GetDlgItem(IDOK); ok && ok->isEnabled() != enabled)
        ok->setEnabled(enabled);
}

// Null, or a widget that is not a line edit, gives an empty string. CDlgModuleNew::OnOK depends on
// this when its template lacks an edit.
std::string Text(const QWidget* edit)
{
    const auto* line = qobject_cast<const QLineEdit*>(edit);
    return line ? ui::FromQString(line->text()) : std::string();
}


// Shows the library's pop-up menu `menuId` at the mouse, its commands to the dialog.
void ShowSourceMenu(CDialog& dialog, std::uint32_t menuId,
                    const std::function<void(std::uint32_t)>& command)
{
    std::vector<ui::MenuItem> items;
    {
        // The inner block limits the library's resources to the reading of the template; they are
        // no longer set from here while the menu is open.
        CSetResourceHandle resources(&shelfwork::LibraryResources());
        if (!ui::LoadMenuTemplate(menuId, items) || items.empty())
            return;
    }
    QMenu menu(&dialog);
    // Takes the commands of the first popup only; separators and nested popups are passed over.
    for (const ui::MenuItem& item : items.front().items)
        if (item.kind == ui::MenuItem::Kind::Command) {
            const std::uint32_t id = item.id;
            menu.addAction(item.text, &dialog, [command, id] { command(id); });
        }
    // Blocks until the menu closes, so `command`, which the actions hold by reference, outlives
    // them.
    menu.exec(QCursor::pos());
}

// Empty without a designer window; WriteDeveloperId then stores NULL.
std::string DeveloperId()
{
    shelfwork::IDesignerWindow* const designer = shelfwork::DesignerWindow();
    return designer ? designer->NewObjectDeveloperId() : std::string();
}

// The developer id and protection the designer gives new objects.
void ApplyNewObjectSettings(BRItemForm& form)
{
    form.m_developerId = DeveloperId();
    // Protection is only ever switched off here. In all other cases the form keeps the value it
    // was made with.
    if (shelfwork::IDesignerWindow* const designer = shelfwork::DesignerWindow();
        designer && designer->NewObjectsUnprotected())
        form.m_protection = false;
}

// The stored rows of each category: table, name column, and the group condition of a
// substitution object.
struct Place
{
    const char* table;
    const char* nameColumn;
    bool grouped;
};

// Every category other than substitution and template falls to [xObjects], so modules, which live
// in [xModules], cannot be addressed through this function.
Place PlaceOf(int category)
{
    switch (category) {
    case CategorySubstitute: return {"[xObjectsSubst]", "[ObjectName]", true};
    case CategoryTemplate: return {"[xTemplates]", "[TemplateName]", false};
    default: return {"[xObjects]", "[ObjectName]", false};
    }
}

// Builds the key condition of one stored row, with the name left as a parameter. The alias brings
// its own dot: "O." with a substitution object of kind 1 in group 7 gives O.[id_ObjectType] = 1
// AND O.[ObjectName] = ? AND O.[id_Group] = 7. For the other categories groupId is ignored.
std::string KeyCondition(const char* alias, int category, int kind, int groupId)
{
    const Place place = PlaceOf(category);
    std::string condition = text::Format("%s[id_ObjectType] = %d AND %s%s = ?", alias, kind,
                                         alias, place.nameColumn);
    if (place.grouped)
        condition += text::Format(" AND %s[id_Group] = %d", alias, groupId);
    return condition;
}

// The developer id as the uuid it is; empty: none.
void WriteDeveloperId(shelfwork::Operation& operation, int category, int kind,
                      const std::string& name, int groupId)
{
    // An UPDATE, so the row must already be saved. The parameters follow the statement: the id in
    // SET comes first, then the name in the condition.
    operation.Execute(text::Format("UPDATE %s SET [DevId] = CAST(NULLIF(?, '') AS "
                                   "uniqueidentifier) WHERE %s",
                                   PlaceOf(category).table,
                                   KeyCondition("", category, kind, groupId).c_str()),
                      {DeveloperId(), name});
}

// Asks for any stored row, so it serves to test the target of a write as well as its source. It
// reads through the running operation and thus sees what that operation has written.
bool SourceExists(shelfwork::Operation& operation, int category, int kind,
                  const std::string& name, int groupId)
{
    return operation.HasRow(text::Format("SELECT 1 FROM %s WHERE %s", PlaceOf(category).table,
                                         KeyCondition("", category, kind, groupId).c_str()),
                            {name});
}

// Runs `write` with the automatic backups off for it alone, so that the empty record it
// writes over is not kept as a backup; the setting the transaction had is restored after.
void WithoutBackup(shelfwork::Operation& operation, const std::function<void()>& write)
{
    // 1 = 1 stands for true. In PostgreSQL it makes current_setting return null for a setting that
    // was never made, and makes set_config apply to the current transaction only, so the change
    // ends with the transaction even if `write` throws and the restoring line is skipped.
    const std::string before =
        operation.Text("SELECT current_setting('quor.disable_archive', 1 = 1)", {});
    operation.Execute("SELECT set_config('quor.disable_archive', '1', 1 = 1)", {});
    write();
    operation.Execute("SELECT set_config('quor.disable_archive', ?, 1 = 1)", {before});
}

// Whether the source's stored data is small enough to be saved; a larger one is refused
// with the resource manager's message, as its saves refuse a record of that size.
bool SourceDataFits(shelfwork::Operation& operation, int category, int kind,
                    const std::string& name, int groupId)
{
    const std::string size = operation.Text(
        text::Format("SELECT DATALENGTH([ObjectData]) FROM %s WHERE %s", PlaceOf(category).table,
                     KeyCondition("", category, kind, groupId).c_str()),
        {name});
    // Text without a leading number, such as an empty one, is read as size 0.
    return stockroom::CheckObjectDataSize(std::strtoull(size.c_str(), nullptr, 10));
}

// Copies the source row's stored data and developer id over the target row; a copy under
// a new name (`saveAs`) takes the description too, and between objects (no template on
// either side) the help page and file. A new object filled from another takes only the
// data and the developer id. False (shown) when the source's data is too large to be
// saved; nothing is copied then.
bool CopyColumns(shelfwork::Operation& operation, int targetCategory, int targetKind,
                 const std::string& targetName, int targetGroup, int sourceCategory,
                 int sourceKind, const std::string& sourceName, int sourceGroup, bool saveAs)
{
    // Checked before anything is written by this function. The rows the caller saved earlier in
    // the operation are left to the caller's refusal.
    if (!SourceDataFits(operation, sourceCategory, sourceKind, sourceName, sourceGroup))
        return false;
    std::string columns = "[ObjectData] = T.[ObjectData]";
    if (saveAs) {
        columns += ", [Description] = T.[Description]";
        // Template rows take no part in copying [Link] and [FileName]; the two columns are named
        // only when both sides are objects.
        if (targetCategory != CategoryTemplate && sourceCategory != CategoryTemplate)
            columns += ", [Link] = T.[Link], [FileName] = T.[FileName]";
    }
    // The source's developer id replaces whatever WriteDeveloperId put into the target before, so
    // a copy keeps the id of its source.
    columns += ", [DevId] = T.[DevId]";
    const Place target = PlaceOf(targetCategory);
    // T is the one source row and O the target. The source condition stands inside the subselect
    // and needs no alias, while the target's takes "O." to keep its columns apart from those of T.
    const std::string sql = text::Format(
        "UPDATE %s SET %s FROM (SELECT * FROM %s WHERE %s) AS T, %s O WHERE %s", target.table,
        columns.c_str(), PlaceOf(sourceCategory).table,
        KeyCondition("", sourceCategory, sourceKind, sourceGroup).c_str(), target.table,
        KeyCondition("O.", targetCategory, targetKind, targetGroup).c_str());
    // The source's placeholder comes first in the text, so its name must be the first argument. No
    // backup is wanted because the row written over is the empty one saved just before.
    WithoutBackup(operation, [&] { operation.Execute(sql, {sourceName, targetName}); });
    return true;
}

// Finds the template by kind and name and adds it if it is not there. An existing row gets new
// data only and keeps its description, so `description` counts for new rows alone.
void AddTemplateRow(shelfwork::Operation& operation, int kind, const std::string& name,
                    const char* description, const std::vector<std::uint8_t>& data)
{
    CRecSetTemplates row(&operation.db);
    row.m_paramObjectType = kind;
    row.m_paramTemplateName = name;
    row.Open(CRecordset::dynaset, nullptr, CRecordset::none);
    if (row.IsEOF()) {
        row.AddNew();
        row.m_objectType = kind;
        row.m_templateName = name;
        row.m_description = description;
    } else {
        row.Edit();
    }
    row.m_objectData = data;
    row.Update();
    row.Close();
}

// A write of a dialog: a database error that is raised again (the program ends after a
// lost link) stops here instead of reaching the dialog's event loop.
int RunWrite(const std::function<int(shelfwork::Operation&)>& work)
{
    // Only database exceptions are stopped; others pass through. The caller sees 0, the value it
    // also takes for a refused operation, and leaves its dialog open.
    try {
        return shelfwork::RunOperation(work);
    } catch (const CDBException&) {
        return 0;
    }
}

// The module box in the base category, the group box in the substitution category; the
// other disabled without selection. The group id becomes the one the box selects.
void ShowCategory(int category, CComboModules& modules, const std::string& moduleCode,
                  CComboGroup& groups, int& groupId)
{
    if (category == CategoryBase) {
        modules.setEnabled(true);
        // A code that is not in the box gives -1 from Find, which leaves the box without a
        // selection.
        modules.setCurrentIndex(modules.Find(moduleCode.c_str()));
    } else {
        modules.setEnabled(false);
        modules.setCurrentIndex(-1);
    }
    if (category == CategorySubstitute) {
        groups.setEnabled(true);
        groups.clear();
        // Refilled at each change to this category, with the present group asked for. `groupId`
        // refers to the dialog's own member, so reading the selection back corrects it when the
        // box has settled on another group.
        groups.ResetData(groupId);
        groupId = groups.GetCurData();
    } else {
        groups.setEnabled(false);
        groups.setCurrentIndex(-1);
    }
}

// The rule for the OK button: a supported kind, a name, and for a substitution object also a
// group, where -1 means none.
bool CanConfirm(int kind, const std::string& name, int category, int groupId)
{
    return IsDialogKind(kind) && !name.empty() && (category != CategorySubstitute || groupId != -1);
}

// After the commit: the designer shows the new object where its category lives and opens it.
void ShowCreated(int category, int kind, const std::string& name, const std::string& module,
                 int group, bool templatePage)
{
    shelfwork::TOpenObjectParams params;
    params.m_nObjectType = kind;
    if (category == CategoryBase) {
        params.m_strModuleCode = module;
        // Sent while the object name is still empty, so it names just the kind and the module. The
        // name is set after it, the navigators are refreshed so that they can hold the new row,
        // and only then is the object opened.
        shelfwork::DesignerShowObject(shelfwork::ShowSelectInNavigator, params);
        params.m_strObjectName = name;
        shelfwork::DesignerRefreshNavigators(true, true);
        shelfwork::DesignerShowObject(shelfwork::ShowOpenAndSelect, params);
    } else if (category == CategorySubstitute) {
        if (shelfwork::IDesignerWindow* const designer = shelfwork::DesignerWindow()) {
            designer->OpenSubstituteObject(TESObject(kind, 0, name, group));
            designer->RefreshSubstitutionManager();
        }
        // The group is set for the navigator only here; the calls above carry it inside TESObject.
        params.m_nGroupId = group;
        params.m_strObjectName = name;
        shelfwork::DesignerShowObject(shelfwork::ShowSelectInNavigator, params);
    } else {
        params.m_strObjectName = name;
        shelfwork::DesignerRefreshTemplates(templatePage, templatePage);
        shelfwork::DesignerShowObject(shelfwork::ShowOpenAndSelect | shelfwork::ShowTemplate,
                                      params);
    }
}

void ShowWarning(const std::string& text, QWidget* parent)
{
    ui::MessageBox(parent, text, nullptr, MB_OK | MB_ICONWARNING);
}

}

// ---------------------------------------------------------------------------------------
// New object

CDlgObjectNew::CDlgObjectNew(QWidget* parent)
    : CDialog(7005, parent), m_kinds(new CComboObjectType(nullptr, this)),
      m_name(new CBrowserEdit(this)), m_modules(new CComboModules(nullptr, this)),
      m_groups(new CComboGroup(nullptr, this)), m_source(new CBrowserEdit(this))
{
    // These children exist before the dialog template is loaded. Qt shows children together with
    // their parent unless they are hidden explicitly, so they are kept hidden until OnInitDialog
    // puts them in the template's places.
    for (QWidget* control : std::initializer_list<QWidget*>{m_kinds, m_name, m_modules, m_groups, m_source})
        control->hide();
    // A starting value read from the database, or -1 when there is none. An entry point such as
    // CreateSubstituteObject overwrites it before DoModal.
    m_nGroupId = m_groups->GetFirstGroup();
}

CDlgObjectNew::~CDlgObjectNew() = default;

int CDlgObjectNew::DoModal()
{
    // Held for the whole modal run, so that the template and everything the dialog loads while
    // open come from the library.
    CSetResourceHandle resources(&shelfwork::LibraryResources());
    return CDialog::DoModal();
}

void CDlgObjectNew::DoDataExchange(CDataExchange* pDX)
{
    if (pDX->m_bSaveAndValidate) {
        // The positions 0, 1 and 2 are stored as the category, so the list must follow the values
        // of CategoryBase, CategorySubstitute and CategoryTemplate. No checked button (-1) becomes
        // 0.
        m_nCategory = std::max(0, CheckedRadio(*this, {9020, 9018, 9019}));
    } else {
        CheckRadio(*this, 9020 + 0, m_nCategory == CategoryBase);
        CheckRadio(*this, 9018, m_nCategory == CategorySubstitute);
        CheckRadio(*this, 9019, m_nCategory == CategoryTemplate);
    }
    DDX_Text(pDX, 3008, m_strObjectName);
    DDX_Text(pDX, 1005, m_strSourceName);
}

bool CDlgObjectNew::OnInitDialog()
{
    // The prepared controls take over the template's ids before the base class initialises the
    // dialog; from then on GetDlgItem and the data exchange can reach them by id.
    ui::SubclassDlgItem(*m_kinds, *this, 1000);
    ui::SubclassDlgItem(*m_name, *this, 3008);
    ui::SubclassDlgItem(*m_modules, *this, 1001);
    ui::SubclassDlgItem(*m_groups, *this, 1002);
    ui::SubclassDlgItem(*m_source, *this, 1005);
    CDialog::OnInitDialog();

    m_kinds->Init();
    m_kinds->ResetData(m_nObjectType);
    // Only the six kinds: the row of all kinds (data 0) goes.
    if (const int all = m_kinds->FindItem(0); all >= 0)
        m_kinds->removeItem(all);
    // A requested kind that the box does not offer is replaced by the box's current one, so the
    // member and the visible selection agree.
    if (m_kinds->FindItem(m_nObjectType) < 0 && m_kinds->count() > 0)
        m_nObjectType = m_kinds->GetCurData();

    m_name->Init(this, 1016, BrowseButtonWidth);
    m_name->setMaxLength(255);
    // This box is filled without the "@ALL_AND_FREE" row, so that code could not be selected.
    // "@FREE" is in the box, and Create takes it as no module.
    if (m_strModuleCode == "@ALL_AND_FREE")
        m_strModuleCode = "@FREE";
    m_modules->Init("@ALL_AND_FREE");
    m_groups->Init();
    m_source->Init(this, 9023, BrowseButtonWidth);

    ConnectRadios(*this, {9020, 9018, 9019}, [this](int category) { SetCategory(category); });
    // Create looks the source up under the kind of the new object, so a source chosen for the
    // former kind is dropped. The activated signal comes from the user's choice only, not from a
    // selection set in code.
    connect(m_kinds, &QComboBox::activated, this, [this] {
        m_nObjectType = m_kinds->GetCurData();
        OnClearField();
        EnableButtons();
    });
    connect(m_modules, &QComboBox::activated, this,
            [this] { m_strModuleCode = m_modules->GetCurrentData(); });
    connect(m_groups, &QComboBox::activated, this, [this] {
        m_nGroupId = m_groups->GetCurData();
        EnableButtons();
    });
    connect(m_name, &QLineEdit::textChanged, this, [this] { EnableButtons(); });
    // Typed text counts as the name of a template. The signal also fires for setText, so code that
    // sets the field must assign m_nSourceKind afterwards, as ChooseSource and OnClearField do.
    connect(m_source, &QLineEdit::textChanged, this, [this] { m_nSourceKind = 1; });
    Refresh();
    return true;
}

void CDlgObjectNew::SetCategory(int category)
{
    m_nCategory = category;
    Refresh();
}

void CDlgObjectNew::Refresh()
{
    // May change m_nGroupId, which is passed by reference, so the state of the OK button is worked
    // out after it.
    ShowCategory(m_nCategory, *m_modules, m_strModuleCode, *m_groups, m_nGroupId);
    EnableButtons();
}

// Reads the fields into the members first, then judges them. Each keystroke in the name comes
// through here, which keeps m_strObjectName and m_nCategory in step with the controls.
void CDlgObjectNew::EnableButtons()
{
    if (!UpdateData(true))
        return;
    EnableOk(*this, CanConfirm(m_nObjectType, m_strObjectName, m_nCategory, m_nGroupId));
}

void CDlgObjectNew::OnCommand(int id)
{
    switch (id) {
    case 1016: OnBtnName(); break;
    case 9023:
        // The menu's three commands pick a template, pick a base object or clear the source; any
        // other id is ignored.
        ShowSourceMenu(*this, 2071, [this](std::uint32_t command) {
            if (command == 42059)
                OnTemplates();
            else if (command == 42060)
                OnBaseObjects();
            else if (command == 42061)
                OnClearField();
        });
        break;
    default: break;
    }
}

// `source` says what is being chosen: 0 the name of the new object, 1 a template to copy from, 2 a
// base object to copy from. The last two values are also those kept in m_nSourceKind.
void CDlgObjectNew::ChooseSource(int source)
{
    if (!UpdateData(true))
        return;
    TObjectBrowser request(m_nObjectType);
    request.m_bSingleSelection = true;
    request.m_strModuleCode = m_strModuleCode;
    request.m_nSource = source == 1 ? 1 : 0;
    // The kind may be changed in the browser only while choosing a name; a source must be of the
    // new object's kind.
    request.m_bTypeChoiceEnabled = source == 0;
    if (shelfwork::DesignerChooseObjects(this, request) != 1)
        return;
    // For the name only the edit is filled, and an empty choice leaves it as it was. The source
    // and its kind are not touched.
    if (source == 0) {
        for (const TObject& object : request.m_arrObjects)
            m_name->setText(ui::ToQString(object.m_name));
        return;
    }
    if (request.m_arrObjects.empty())
        return;
    m_source->setText(ui::ToQString(request.m_arrObjects.front().m_name));
    // Must follow setText, whose change signal has just set the kind to 1; in the other order a
    // base object would be looked up as a template.
    m_nSourceKind = source;
}

void CDlgObjectNew::OnBtnName()
{
    ChooseSource(0);
}

void CDlgObjectNew::OnTemplates()
{
    ChooseSource(1);
}

void CDlgObjectNew::OnBaseObjects()
{
    ChooseSource(2);
}

void CDlgObjectNew::OnClearField()
{
    m_strSourceName.clear();
    m_source->setText({});
    // Writes the name and the category back as well as the cleared source. Those members are
    // current because EnableButtons reads them at each change.
    UpdateData(false);
    // Last on purpose: clearing the edit fires the change signal, which sets the kind to 1.
    m_nSourceKind = 0;
}

void CDlgObjectNew::OnOK()
{
    if (!UpdateData(true))
        return;
    m_nObjectType = m_kinds->GetCurData();
    m_strObjectName = Text(m_name);
    // Read only in the base category. In the others the module box has no selection and would
    // replace the remembered code with an empty one.
    if (m_nCategory == CategoryBase)
        m_strModuleCode = m_modules->GetCurrentData();
    if (m_nCategory == CategorySubstitute)
        m_nGroupId = m_groups->GetCurData();
    m_strSourceName = Text(m_source);
    // Text that was typed and deleted again leaves the kind at 1; without this reset Create would
    // search for a template with an empty name.
    if (m_strSourceName.empty())
        m_nSourceKind = 0;
    // After a refusal the dialog stays open with its input, so the user can correct it and try
    // again.
    if (Create())
        EndDialog(IDOK);
}

// Saves an empty object of the chosen kind and then fills it from the source, if one is given, all
// in one operation. The designer is told only after that has succeeded. False means that nothing
// was created.
bool CDlgObjectNew::Create()
{
    const int kind = m_nObjectType;
    const std::string name = m_strObjectName;
    const int group = m_nGroupId;
    const std::string groupText = ui::FromQString(m_groups->currentText());
    if (!IsDialogKind(kind) || name.empty())
        return false;
    // Template names are exempt from the naming rule of stored objects.
    if (m_nCategory != CategoryTemplate && !CResourceManager::CheckObjectName(name))
        return false;
    std::unique_ptr<BRItemForm> form = CProjectManager::CreateResourceForm(BRType(kind), name.c_str());
    if (!form)
        return false;
    ApplyNewObjectSettings(*form);
    const int category = m_nCategory;
    const int sourceKind = m_nSourceKind;
    const std::string source = m_strSourceName;
    const std::string module = m_strModuleCode;
    // The source category of the copy: a template or a base object.
    const int sourceCategory = sourceKind == 1 ? CategoryTemplate : CategoryBase;

    const int result = RunWrite([&](shelfwork::Operation& operation) {
        // Checked inside the operation and before the save, which would otherwise write over an
        // object of that name. For a substitution object only the same group counts, so one name
        // may occur in several groups.
        if (SourceExists(operation, category, kind, name, group))
            return operation.RefuseText(
                category == CategoryBase
                    ? text::Format("Объект %s уже существует! Операция прервана!", name.c_str())
                : category == CategorySubstitute
                    ? text::Format("Объект замещения %s уже существует в группе %s! Операция "
                                   "прервана!",
                                   name.c_str(), groupText.c_str())
                    : text::Format("Шаблон %s уже существует! Операция прервана!", name.c_str()));
        if (sourceKind != 0 && !SourceExists(operation, sourceCategory, kind, source, 0))
            return operation.RefuseText(
                text::Format("%s %s не найден! Операция прервана!",
                             sourceKind == 1 ? "Шаблон" : "Объект", source.c_str()));
        CResourceManager& manager = operation.Manager();
        if (category == CategoryTemplate) {
            std::vector<std::uint8_t> data;
            // The form is packed here because a template row is written directly, not through the
            // resource manager. The empty refusal text adds no message of its own.
            if (CResourceManager::PackResourceToArray(*form, data) != RM_OK)
                return operation.RefuseText({});
            AddTemplateRow(operation, kind, name, " ", data);
        } else if (category == CategorySubstitute) {
            if (manager.SaveSubsituteResource(group, *form) != RM_OK)
                return operation.RefuseText(ChangeRefused);
        } else if (manager.SaveResource(*form) != RM_OK) {
            return operation.RefuseText(ChangeRefused);
        }
        // Needs the row saved above, as it only updates. With a source, CopyColumns then replaces
        // this id by the source's.
        WriteDeveloperId(operation, category, kind, name, group);
        // The source group is 0 because a source is a template or a base object here, and neither
        // is keyed by group.
        if (sourceKind != 0)
            if (!CopyColumns(operation, category, kind, name, group, sourceCategory, kind, source,
                             0, false))
                return operation.RefuseText({});
        if (category == CategoryBase) {
            // Comes after the copy, so that the checksum is taken from the data the object ends up
            // with. Templates have no such step.
            if (!manager.ReCalcBaseObjCRC(kind, name.c_str()))
                return operation.RefuseText(ChangeRefused);
            if (!IsNoModule(module) && !CProjectManager::AddResourceInModule(module.c_str(),
                                                                             TObject(kind, name)))
                return operation.RefuseText(ChangeRefused);
        } else if (category == CategorySubstitute) {
            if (!manager.ReCalcSubstObjCRC(kind, name.c_str(), group))
                return operation.RefuseText(ChangeRefused);
        }
        operation.Changed(kind, name);
        return 1;
    });
    if (!result)
        return false;
    // Uses the local copies and not the members, so the designer is shown exactly what was
    // written.
    ShowCreated(category, kind, name, module, group, true);
    return true;
}

// ---------------------------------------------------------------------------------------
// Save as

CDlgObjectSaveAs::CDlgObjectSaveAs(QWidget* parent)
    : CDialog(1128, parent), m_name(new CBrowserEdit(this)),
      m_modules(new CComboModules(nullptr, this)), m_groups(new CComboGroup(nullptr, this))
{
    for (QWidget* control : std::initializer_list<QWidget*>{m_name, m_modules, m_groups})
        control->hide();
    // Both start at the first group; OnInitDialog takes the original again from the value the
    // caller has set.
    m_nGroupId = m_nOrigGroupId = m_groups->GetFirstGroup();
}

CDlgObjectSaveAs::~CDlgObjectSaveAs() = default;

int CDlgObjectSaveAs::DoModal()
{
    CSetResourceHandle resources(&shelfwork::LibraryResources());
    return CDialog::DoModal();
}

void CDlgObjectSaveAs::DoDataExchange(CDataExchange* pDX)
{
    if (pDX->m_bSaveAndValidate) {
        // Same order as in CDlgObjectNew: base, substitution, template as 0, 1 and 2.
        m_nCategory = std::max(0, CheckedRadio(*this, {1067, 1068, 1069}));
    } else {
        CheckRadio(*this, 1067, m_nCategory == CategoryBase);
        CheckRadio(*this, 1068, m_nCategory == CategorySubstitute);
        CheckRadio(*this, 1069, m_nCategory == CategoryTemplate);
    }
    DDX_Text(pDX, 1065, m_strObjectName);
}

bool CDlgObjectSaveAs::OnInitDialog()
{
    // The object described by the members on entry is the source of the copy. It is recorded
    // before any control can change them, so the caller must have set all five before DoModal.
    m_nOrigCategory = m_nCategory;
    m_nOrigObjectType = m_nObjectType;
    m_strOrigObjectName = m_strObjectName;
    m_nOrigGroupId = m_nGroupId;
    m_strOrigModuleCode = m_strModuleCode;

    ui::SubclassDlgItem(*m_name, *this, 1065);
    ui::SubclassDlgItem(*m_modules, *this, 1001);
    ui::SubclassDlgItem(*m_groups, *this, 1002);
    CDialog::OnInitDialog();
    m_name->Init(this, 1066, BrowseButtonWidth);
    m_name->setMaxLength(255);
    // An empty exclusion leaves out only a module with an empty code; all three special rows are
    // offered.
    m_modules->Init("");
    m_groups->Init();
    ConnectRadios(*this, {1067, 1068, 1069}, [this](int category) { SetCategory(category); });
    connect(m_modules, &QComboBox::activated, this,
            [this] { m_strModuleCode = m_modules->GetCurrentData(); });
    connect(m_groups, &QComboBox::activated, this, [this] {
        m_nGroupId = m_groups->GetCurData();
        EnableButtons();
    });
    connect(m_name, &QLineEdit::textChanged, this, [this] { EnableButtons(); });
    Refresh();
    return true;
}

void CDlgObjectSaveAs::SetCategory(int category)
{
    m_nCategory = category;
    Refresh();
}

void CDlgObjectSaveAs::Refresh()
{
    ShowCategory(m_nCategory, *m_modules, m_strModuleCode, *m_groups, m_nGroupId);
    EnableButtons();
}

void CDlgObjectSaveAs::EnableButtons()
{
    if (!UpdateData(true))
        return;
    EnableOk(*this, CanConfirm(m_nObjectType, m_strObjectName, m_nCategory, m_nGroupId));
}

void CDlgObjectSaveAs::OnCommand(int id)
{
    if (id == 1066)
        OnBtnName();
}

// Lets the user take the name of an existing object. Only the edit is filled, and Copy asks later
// whether that object may be written over.
void CDlgObjectSaveAs::OnBtnName()
{
    if (!UpdateData(true))
        return;
    TObjectBrowser request(m_nObjectType);
    request.m_bSingleSelection = true;
    request.m_bTypeChoiceEnabled = true;
    request.m_strModuleCode = m_strModuleCode;
    if (shelfwork::DesignerChooseObjects(this, request) != 1)
        return;
    for (const TObject& object : request.m_arrObjects)
        m_name->setText(ui::ToQString(object.m_name));
}

// Leaves the group out of the comparison; Copy adds it for substitution objects, where the same
// name in another group is another object.
bool CDlgObjectSaveAs::IsSameObject() const
{
    // Names compare as the repository compares them: without regard to letter case.
    return m_nObjectType == m_nOrigObjectType && m_nCategory == m_nOrigCategory
           && text::EqualNoCase(m_strObjectName, m_strOrigObjectName);
}

void CDlgObjectSaveAs::OnOK()
{
    if (!UpdateData(true))
        return;
    m_strObjectName = Text(m_name);
    if (m_nCategory == CategoryBase)
        m_strModuleCode = m_modules->GetCurrentData();
    if (m_nCategory == CategorySubstitute)
        m_nGroupId = m_groups->GetCurData();
    // Both 1 (written or included) and 2 (the object itself, nothing written) close the dialog; 0
    // keeps it open.
    if (Copy() != 0)
        EndDialog(IDOK);
}

// Works in up to two operations: a short one to see whether the target exists, then the write. The
// user answers between them, so no transaction is held open while the question waits. Returns 0
// when nothing was done, 1 after a write, 2 when the target is the source.
int CDlgObjectSaveAs::Copy()
{
    const int kind = m_nObjectType;
    const std::string name = m_strObjectName;
    const int category = m_nCategory;
    const int group = m_nGroupId;
    const std::string module = m_strModuleCode;
    if (!IsDialogKind(kind) || name.empty() || !GetAppDatabase())
        return 0;
    if (category != CategoryTemplate && !CResourceManager::CheckObjectName(name))
        return 0;
    std::unique_ptr<BRItemForm> form = CProjectManager::CreateResourceForm(BRType(kind), name.c_str());
    if (!form)
        return 0;
    ApplyNewObjectSettings(*form);
    // For a substitution object the group must match too; the same name moved from group 3 to
    // group 5 is a real copy.
    const bool same = IsSameObject()
                      && (category != CategorySubstitute || group == m_nOrigGroupId);

    // What exists is read, and the question asked, before the transaction begins.
    bool exists = false;
    {
        const int read = RunWrite([&](shelfwork::Operation& operation) {
            exists = SourceExists(operation, category, kind, name, group);
            return 1;
        });
        // The work itself returns 1 whether or not the row exists, so 0 means that the reading
        // failed and `exists` says nothing.
        if (!read)
            return 0;
    }
    // The object would be copied onto itself, but under another module than the original one. Its
    // data is left alone and only the membership row is added.
    if (exists && category == CategoryBase && IsSameObject() && m_strOrigModuleCode != module) {
        // Only an inclusion into another module.
        bool already = false;
        const int included = RunWrite([&](shelfwork::Operation& operation) {
            already = operation.HasRow(
                text::Format("SELECT 1 FROM [xModule_Object] WHERE [id_ObjectType] = %d AND "
                             "[ObjectName] = ? AND [ModuleCode] = ?",
                             kind),
                {name, module});
            // Refused here so that the user gets a message of its own for a repeated inclusion.
            if (already)
                return operation.RefuseText("Такой объект уже включен в выбранный модуль!");
            // The result of the inclusion is the result of the operation, so a 0 ends in the
            // failure branch below.
            return CProjectManager::AddResourceInModule(module.c_str(), TObject(kind, name));
        });
        if (!included)
            return 0;
        shelfwork::TOpenObjectParams params;
        params.m_strModuleCode = module;
        params.m_nObjectType = kind;
        params.m_strObjectName = name;
        shelfwork::DesignerRefreshNavigators(true, true);
        shelfwork::DesignerShowObject(shelfwork::ShowOpenAndSelect, params);
        return 1;
    }
    if (exists) {
        const std::string question = shelfwork::LoadLibraryString(
            2023, {stockroom::KindName(kind), name});
        if (ui::MessageBox(this, question, nullptr, MB_YESNO | MB_ICONWARNING) != IDYES)
            return 0;
        // Copying a row onto itself would first replace it by the empty form and lose the data
        // that was to be copied. So the confirmed question ends here without a write.
        if (same)
            return 2;
    }

    // From here on the source is the object recorded in OnInitDialog and the target is what the
    // controls now say; the two may differ in kind, category and group.
    const int sourceCategory = m_nOrigCategory;
    const int sourceKind = m_nOrigObjectType;
    const std::string source = m_strOrigObjectName;
    const int sourceGroup = m_nOrigGroupId;
    const int result = RunWrite([&](shelfwork::Operation& operation) {
        // Base and substitution objects are locked before being written over; templates are not.
        // The group is 0 for a base object.
        if (category != CategoryTemplate && !operation.Lock(kind, name, category == CategorySubstitute ? group : 0))
            return operation.RefuseText(shelfwork::LoadLibraryString(
                2095, {stockroom::KindName(kind), name}));
        // An object that has appeared since the first reading is refused, because the user was not
        // asked about it. An object found the first time has been confirmed and passes.
        if (!exists && SourceExists(operation, category, kind, name, group))
            return operation.RefuseText(
                text::Format("Объект %s уже существует! Операция прервана!", name.c_str()));
        // The source can have been deleted while the dialog was open; going on would leave the
        // target as an empty object.
        if (!SourceExists(operation, sourceCategory, sourceKind, source, sourceGroup))
            return operation.RefuseText(ChangeRefused);
        CResourceManager& manager = operation.Manager();
        // The empty form is saved first, so that there is a row for CopyColumns to update.
        // WriteDeveloperId is not needed here, since the copy brings the source's developer id.
        if (category == CategoryTemplate) {
            std::vector<std::uint8_t> data;
            if (CResourceManager::PackResourceToArray(*form, data) != RM_OK)
                return operation.RefuseText({});
            AddTemplateRow(operation, kind, name, " ", data);
        } else if (category == CategorySubstitute) {
            if (manager.SaveSubsituteResource(group, *form) != RM_OK)
                return operation.RefuseText(ChangeRefused);
        } else {
            if (manager.SaveResource(*form) != RM_OK)
                return operation.RefuseText(ChangeRefused);
            if (!IsNoModule(module) && !CProjectManager::AddResourceInModule(module.c_str(),
                                                                             TObject(kind, name)))
                return operation.RefuseText(ChangeRefused);
        }
        // With saveAs set the description goes along, and between objects the help page and file
        // too.
        if (!CopyColumns(operation, category, kind, name, group, sourceCategory, sourceKind,
                         source, sourceGroup, true))
            return operation.RefuseText({});
        // The checksums come after the copy, which has just replaced the data they cover.
        if (category == CategoryBase && !manager.ReCalcBaseObjCRC(kind, name.c_str()))
            return operation.RefuseText(ChangeRefused);
        if (category == CategorySubstitute
            && !manager.ReCalcSubstObjCRC(kind, name.c_str(), group))
            return operation.RefuseText(ChangeRefused);
        operation.Changed(kind, name);
        return 1;
    });
    if (!result)
        return 0;
    // The last argument makes DesignerRefreshTemplates run with false here, where CDlgObjectNew
    // passes true.
    ShowCreated(category, kind, name, module, group, false);
    return 1;
}

// ---------------------------------------------------------------------------------------
// New module

CDlgModuleNew::CDlgModuleNew(QWidget* parent, const char* appName)
    : CDialog(2074, parent), m_strAppName(appName ? appName : ""), m_code(nullptr),
      m_nameEdit(nullptr), m_template(new CBrowserEdit(this))
{
    // Hidden until OnInitDialog puts it in the template's place, as in the other two dialogs.
    m_template->hide();
}

CDlgModuleNew::~CDlgModuleNew() = default;

int CDlgModuleNew::DoModal()
{
    CSetResourceHandle resources(&shelfwork::LibraryResources());
    return CDialog::DoModal();
}

void CDlgModuleNew::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, 1030, m_strModuleCode);
    DDX_Text(pDX, 1028, m_strModuleName);
    if (pDX->m_bSaveAndValidate) {
        // Two buttons only: 0 is a module and 1 a module template. A template is thus 1 here, not
        // the 2 it is in the object dialogs, so m_nCategory must not be compared with
        // CategoryTemplate.
        m_nCategory = std::max(0, CheckedRadio(*this, {9020, 9019}));
    } else {
        CheckRadio(*this, 9020, m_nCategory == 0);
        CheckRadio(*this, 9019, m_nCategory == 1);
    }
}

bool CDlgModuleNew::OnInitDialog()
{
    ui::SubclassDlgItem(*m_template, *this, 1005);
    CDialog::OnInitDialog();
    // These two are the template's own edits and can be found only once the dialog is built.
    // Either pointer is null if the control is not a line edit, hence the checks wherever they are
    // used.
    m_code = qobject_cast<QLineEdit*>(GetDlgItem(1030));
    m_nameEdit = qobject_cast<QLineEdit*>(GetDlgItem(1028));
    if (m_code)
        m_code->setMaxLength(19);
    if (m_nameEdit)
        m_nameEdit->setMaxLength(63);
    m_template->Init(this, 9023, BrowseButtonWidth);
    ConnectRadios(*this, {9020, 9019}, [this](int category) { SetCategory(category); });
    for (QLineEdit* edit : {m_code, m_nameEdit})
        if (edit)
            connect(edit, &QLineEdit::textChanged, this, [this] { EnableButtons(); });
    SetCategory(m_nCategory);
    return true;
}

void CDlgModuleNew::SetCategory(int category)
{
    m_nCategory = category;
    // A module template is stored under its name, so the code field is of use only for a module.
    if (m_code)
        m_code->setEnabled(category == 0);
    EnableButtons();
}

void CDlgModuleNew::EnableButtons()
{
    if (!UpdateData(true))
        return;
    // A module needs an application to belong to, a template does not. A missing code does not
    // disable OK; Create asks for it with a message.
    EnableOk(*this, !m_strModuleName.empty() && (m_nCategory == 1 || !m_strAppName.empty()));
}

void CDlgModuleNew::OnCommand(int id)
{
    if (id != 9023)
        return;
    ShowSourceMenu(*this, 3008, [this](std::uint32_t command) {
        if (command == 42059)
            OnTemplates();
        else if (command == 42061)
            OnClearField();
    });
}

void CDlgModuleNew::OnTemplates()
{
    if (!UpdateData(true))
        return;
    TObjectBrowser request(BRTypeModule);
    request.m_nSource = 1;
    request.m_bSingleSelection = true;
    request.m_bTypeChoiceEnabled = false;
    request.m_strModuleCode = m_strModuleName;
    // An empty choice leaves the field unchanged. The edit alone is set; OnOK reads the name from
    // it.
    if (shelfwork::DesignerChooseObjects(this, request) == 1 && !request.m_arrObjects.empty())
        m_template->setText(ui::ToQString(request.m_arrObjects.front().m_name));
}

void CDlgModuleNew::OnClearField()
{
    m_strTemplateName.clear();
    m_template->setText({});
    UpdateData(false);
}

void CDlgModuleNew::OnOK()
{
    if (!UpdateData(true))
        return;
    // Text accepts the null pointers these edits may be and gives an empty string for them.
    m_strModuleCode = Text(m_code);
    m_strModuleName = Text(m_nameEdit);
    m_strTemplateName = Text(m_template);
    if (Create())
        EndDialog(IDOK);
}

// Both branches save an empty module form and then copy the data of the chosen template over it. A
// template goes to [xTemplates] under its name, a module to [xModules] under its code. False keeps
// the dialog open.
bool CDlgModuleNew::Create()
{
    const std::string code = m_strModuleCode;
    const std::string name = m_strModuleName;
    const std::string source = m_strTemplateName;
    const std::string app = m_strAppName;
    const bool moduleTemplate = m_nCategory == 1;
    if (name.empty())
        return false;
    // A module is stored under its code: it needs one, of allowed characters.
    if (!moduleTemplate) {
        if (code.empty()) {
            ShowWarning("Введите код модуля!", this);
            if (m_code)
                m_code->setFocus();
            return false;
        }
        if (!CResourceManager::CheckObjectName(code))
            return false;
    }
    BRModuleForm form;
    form.m_objectType = BRTypeModule;
    // The key of the stored row: the name for a template, the code for a module. The visible name
    // is kept in m_moduleName either way.
    form.m_objectName = moduleTemplate ? name : code;
    form.m_moduleName = name;
    form.m_description = ModuleDescription;
    ApplyNewObjectSettings(form);

    bool duplicateCode = false;
    const int result = RunWrite([&](shelfwork::Operation& operation) {
        // Checked first for both branches, so a missing source is refused before anything is
        // written.
        if (!source.empty()
            && !SourceExists(operation, CategoryTemplate, BRTypeModule, source, 0))
            return operation.RefuseText(
                text::Format("Шаблон %s не найден! Операция прервана!", source.c_str()));
        // This branch returns on its own: it takes no lock, computes no checksum and reports no
        // change through operation.Changed.
        if (moduleTemplate) {
            if (SourceExists(operation, CategoryTemplate, BRTypeModule, name, 0))
                return operation.RefuseText(
                    text::Format("Шаблон %s уже существует! Операция прервана!", name.c_str()));
            std::vector<std::uint8_t> data;
            if (CResourceManager::PackResourceToArray(form, data) != RM_OK)
                return operation.RefuseText({});
            AddTemplateRow(operation, BRTypeModule, name, ModuleDescription, data);
            WriteDeveloperId(operation, CategoryTemplate, BRTypeModule, name, 0);
            if (!source.empty()
                && !CopyColumns(operation, CategoryTemplate, BRTypeModule, name, 0,
                                CategoryTemplate, BRTypeModule, source, 0, false))
                return operation.RefuseText({});
            return 1;
        }
        if (!operation.Lock(BRTypeModule, code, 0))
            return operation.RefuseText(shelfwork::LoadLibraryString(
                2095, {stockroom::KindName(BRTypeModule), code}));
        if (operation.HasRow("SELECT 1 FROM [xModules] WHERE [ModuleCode] = ?", {code})) {
            // Carried out of the operation, so that the focus moves to the code field only after
            // the operation has ended.
            duplicateCode = true;
            return operation.RefuseText(shelfwork::LoadLibraryString(2005));
        }
        if (operation.Manager().SaveResource(form) != RM_OK)
            return operation.RefuseText(ChangeRefused);
        // Completes the row SaveResource has just written. Empty strings become NULL, both for the
        // developer id and for the application.
        operation.Execute("UPDATE [xModules] SET [DevId] = CAST(NULLIF(?, '') AS "
                          "uniqueidentifier), [AppName] = NULLIF(?, '') WHERE [ModuleCode] = ?",
                          {DeveloperId(), app, code});
        // The same size check that CopyColumns makes. The copy is written out here because PlaceOf
        // knows no [xModules] and CopyColumns could not address the target.
        if (!source.empty()
            && !SourceDataFits(operation, CategoryTemplate, BRTypeModule, source, 0))
            return operation.RefuseText({});
        if (!source.empty())
            WithoutBackup(operation, [&] {
                // Takes the data and the developer id from the template, the latter in place of
                // the one written above. Name, description and application of the new module stay.
                // The source's name is the first parameter, the target's code the second.
                operation.Execute("UPDATE [xModules] SET [ObjectData] = T.[ObjectData], [DevId] "
                                  "= T.[DevId] FROM (SELECT * FROM [xTemplates] WHERE "
                                  "[id_ObjectType] = 11 AND [TemplateName] = ?) AS T, "
                                  "[xModules] M WHERE M.[ModuleCode] = ?",
                                  {source, code});
            });
        // After the data is in its final state, as with the objects.
        if (!operation.Manager().ReCalcModuleCRC(code.c_str()))
            return operation.RefuseText(ChangeRefused);
        operation.Changed(BRTypeModule, code);
        return 1;
    });
    if (!result) {
        // Only a code already in use puts the cursor back into the code field; the other refusals
        // leave the focus alone.
        if (duplicateCode && m_code)
            m_code->setFocus();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Entry points

int CProjectManager::CreateModule()
{
    std::string application;
    bool pseudoEntry = false;
    if (shelfwork::IDesignerWindow* const designer = shelfwork::DesignerWindow())
        designer->GetApplicationSelection(application, pseudoEntry);
    // The selected entry is not a real application, so its name must not be stored with the
    // module. With an empty name the dialog enables OK only for a module template.
    if (pseudoEntry)
        application.clear();
    CDlgModuleNew dialog(nullptr, application.c_str());
    return dialog.DoModal() == IDOK ? 1 : 0;
}

// Opens the dialog for a base object of the given kind. The members are set between construction
// and DoModal, because OnInitDialog reads them to fill the controls. A null module code becomes an
// empty one.
int CProjectManager::CreateResource(const char* moduleCode, const TObject& object)
{
    CDlgObjectNew dialog(nullptr);
    dialog.m_nObjectType = object.m_type;
    dialog.m_nCategory = CategoryBase;
    dialog.m_strModuleCode = moduleCode ? moduleCode : "";
    return dialog.DoModal() != IDCANCEL ? 1 : 0;
}

int CProjectManager::CreateSubstituteObject(int groupId, const TObject& object)
{
    CDlgObjectNew dialog(nullptr);
    dialog.m_nObjectType = object.m_type;
    dialog.m_nCategory = CategorySubstitute;
    // Replaces the first group found by the constructor. The group box is then asked to select it,
    // and whatever it does select becomes the group used.
    dialog.m_nGroupId = groupId;
    return dialog.DoModal() != IDCANCEL ? 1 : 0;
}

int CProjectManager::CreateTemplate()
{
    CDlgObjectNew dialog(nullptr);
    // A starting kind only; the user can choose another in the kind box.
    dialog.m_nObjectType = BRTypeDialog;
    dialog.m_nCategory = CategoryTemplate;
    return dialog.DoModal() != IDCANCEL ? 1 : 0;
}
