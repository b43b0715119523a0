// The choice dialogs of the export and their lists.
#include "quormover/CDlgChoice.h"

#include "quormover/CExpContext.h"

#include "MoverResources_p.h"
#include "Support_p.h"

#include <odbc/CDBException.h>
#include <odbc/CDatabase.h>
#include <odbc/CFieldExchange.h>
#include <odbc/CRecordset.h>
#include <quorcore/CPanel.h>
#include <text/Format.h>
#include <ui/CStatusBar.h>
#include <ui/CWaitCursor.h>
#include <ui/CommandRouter.h>
#include <ui/DialogTemplate.h>
#include <ui/IdleUpdate.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QComboBox>
#include <QCursor>
#include <QIcon>
#include <QPushButton>
#include <QResizeEvent>
#include <QStandardItemModel>
#include <QTimer>

#include <cassert>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr const char* SettingsSection = "DlgChoice";
// Both keys store the visible text of a combo entry, not an id. SaveChoice writes them and
// SelectComboText searches for the same text on the next run, so an entry renamed in between falls
// back to the first one.
constexpr const char* ModuleKey = "DlgChoiceBaseObjMod";
constexpr const char* TypeKey = "DlgChoiceBaseObjType";
constexpr int SettingLength = 2048;

// The id must stay the first column and the name the second: FillObjectTypes parses the first as a
// number and shows the second.
constexpr const char* TypesQuery =
    "SELECT [id_ObjectType], [ObjectType] FROM dbo.[xObjectTypes] \t\t\t\t\t\t\t\t\t\t\t\t "
    "WHERE [id_ObjectType] IN ( 1,2,3,4,5,12 ) ";
// The second column is 1 for a module with at least one link and NULL for one without. FillModules
// only turns that into one of two icons.
constexpr const char* ModulesQuery =
    "SELECT [ModuleName], \t\t\t( SELECT TOP 1  1 FROM dbo.[xModule_Object] MO WHERE "
    "MO.ModuleCode = M.ModuleCode ) AS IsNotEmpty \t\t\tFROM dbo.[xModules] M";
// The same rows in the same order for PostgreSQL: there the subquery with TOP runs as one
// index search a module, each comparing names under the case-blind collation; EXISTS is
// answered from one hash of the links' codes.
constexpr const char* ModulesQueryPostgreSql =
    "SELECT [ModuleName], \t\t\tCASE WHEN EXISTS ( SELECT 1 FROM dbo.[xModule_Object] MO WHERE "
    "MO.ModuleCode = M.ModuleCode ) THEN 1 END AS IsNotEmpty \t\t\tFROM dbo.[xModules] M";
// The name lands inside a quoted literal, so it has to go through DoubleQuotes before it is
// formatted in, as ApplyFilter does.
constexpr const char* ModuleCodeQuery =
    "SELECT [ModuleCode] FROM dbo.[xModules] WHERE [ModuleName] = '%s'";
// Ends inside its WHERE clause and with a space, so that GetSQL can append conditions that start
// with AND.
constexpr const char* AllObjectsQuery =
    "SELECT\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\tOT.[ObjectType], O.[id_ObjectType], "
    "O.[ObjectName], O.[Description], O.[Creator], O.[CreateDate], O.[Editor], O.[EditDate], "
    "O.[Link], O.[FileName],  O.[CRC], O.[DevId] \t\t\t\tFROM [xObjects] O, [xObjectTypes] "
    "OT\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\tWHERE O.[id_ObjectType] = "
    "OT.[id_ObjectType] ";
// DISTINCT is needed because of the join with the links: an object linked to three modules would
// otherwise come back as three equal rows.
constexpr const char* ObjectsInModulesQuery =
    "SELECT DISTINCT\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\tOT.[ObjectType], "
    "O.[id_ObjectType], O.[ObjectName], O.[Description], O.[Creator], O.[CreateDate], "
    "O.[Editor], O.[EditDate], O.[Link], O.[FileName],  O.[CRC], O.[DevId] \t\t\t\tFROM "
    "[xObjects] O, [xObjectTypes] OT, [xModule_Object] MO\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t"
    "\t\t\tWHERE O.[id_ObjectType] = OT.[id_ObjectType]\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t"
    "\t\t\t\tAND O.[id_ObjectType] = MO.[id_ObjectType]\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t"
    "\t\t\t\t\t\tAND O.[ObjectName] = MO.[ObjectName]";
// Starts with AND and no space before it, so it can only follow a text that ends in a space, as
// AllObjectsQuery does. The other two conditions bring their own leading space.
constexpr const char* NoModuleCondition =
    "AND NOT EXISTS (\t\t\t\tSELECT 1 FROM [xModule_Object] MO \t\t\t\tWHERE "
    "O.[id_ObjectType] = MO.[id_ObjectType] AND O.[ObjectName] = MO.[ObjectName] )";
constexpr const char* OneModuleCondition = " AND MO.[ModuleCode] = '%s' ";
constexpr const char* OneTypeCondition = " AND O.[id_ObjectType] = %d ";

// The object types and a module's code, a few rows each, come from the driver's result in
// one exchange, without a server cursor's declaration, window and close; the modules, which
// can be many, come through a cursor declared together with its first window.
constexpr std::uint32_t SmallRead = CRecordset::readOnly | CRecordset::executeDirect;

// One or two columns of a query of the combos, read as texts.
class CRecSetTexts : public CRecordset
{
public:
    // The column count is 1 or 2 and must match both the query's columns and the number of RFX
    // calls that DoFieldExchange makes for it.
    CRecSetTexts(CDatabase* database, int columns) : CRecordset(database)
    {
        m_nFields = static_cast<unsigned>(columns);
        m_nDefaultType = forwardOnly;
    }
    // Empty because each Open in this code passes its own query text.
    std::string GetDefaultSQL() override { return {}; }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        // The field type has to be set before the RFX calls, which act on the columns of the type
        // set last.
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Text(pFX, "[First]", m_first, 2048);
        // With one column, as for a module's code, the second call is left out and m_second stays
        // empty.
        if (m_nFields > 1)
            RFX_Text(pFX, "[Second]", m_second, 2048);
    }
    // The field is found by the address of its member. This tells a NULL apart from an empty text,
    // since m_second alone looks empty in both cases.
    bool IsSecondNull() { return IsFieldNull(&m_second); }

    std::string m_first;
    std::string m_second;
};


// Does nothing when the root is no CPanel or the dialog lacks the control, so callers can pass the
// result of GetDlgItem unchecked. The links come in the order top, left, bottom, right.
void AddToPanel(CPanelBase* root, QWidget* control, ELinkType top, ELinkType left,
                ELinkType bottom, ELinkType right)
{
    if (auto* panel = dynamic_cast<CPanel*>(root); panel && control)
        panel->AddControl(control, top, left, bottom, right);
}

}

// Runs one modal dialog picked by m_nKind. The answer comes back through the request itself: OnOK
// fills m_objects and sets m_nResult to 1, OnCancel sets it to 0. A kind outside 0 to 5 opens
// nothing and returns m_nResult as the caller left it.
int RunChoice(TChoiceRequest& request)
{
    // Set before a dialog is constructed and kept until it is destroyed, since each case builds
    // its dialog on the stack inside this scope.
    CSetResourceHandle resources(&quormover::Resources());
    QWidget* parent = request.m_pParent;
    switch (request.m_nKind) {
    case 0: {
        CDlgChoiceBaseObject dialog(request, parent);
        dialog.DoModal();
        break;
    }
    case 1: {
        CDlgChoiceExp<CListExpBrowserChoice<ExpModule>> dialog(request, parent);
        dialog.DoModal();
        break;
    }
    case 2: {
        CDlgChoiceExp<CListExpBrowserChoice<ExpReport>> dialog(request, parent);
        dialog.DoModal();
        break;
    }
    case 3: {
        CDlgChoiceExp<CListExpBrowserChoice<ExpPics>> dialog(request, parent);
        dialog.DoModal();
        break;
    }
    case 4: {
        CDlgChoiceExp<CListExpBrowserChoice<ExpHelp>> dialog(request, parent);
        dialog.DoModal();
        break;
    }
    case 5: {
        CDlgChoiceExp<CListExpBrowserChoice<ExpNetAssemb>> dialog(request, parent);
        dialog.DoModal();
        break;
    }
    default:
        break;
    }
    return request.m_nResult;
}

// The dialogs' base.

namespace quormover {

CDlgBase::CDlgBase(std::uint32_t templateId, QWidget* parent)
    : CSizingDialog(templateId, parent), m_router(std::make_unique<ui::CommandRouter>(*this))
{
}

// DoModal takes the handler back on its normal way out. This covers the way out by an exception,
// after which the handler would still hold a pointer to the destroyed dialog.
CDlgBase::~CDlgBase()
{
    ui::UnregisterIdleHandler(this);
}

// The idle handler lives only as long as the modal loop. It calls ContinueModal, which keeps the
// OK button and the status bar up to date, so nothing else has to announce a changed selection.
int CDlgBase::DoModal()
{
    CSetResourceHandle resources(&quormover::Resources());
    ui::RegisterIdleHandler(this, [this] { ContinueModal(); });
    const int result = CSizingDialog::DoModal();
    ui::UnregisterIdleHandler(this);
    return result;
}

bool CDlgBase::OnInitDialog()
{
    CSizingDialog::OnInitDialog();
    // A dialog run a second time passes here again; the old bar is replaced so that two do not lie
    // on top of each other.
    delete m_statusBar;
    m_statusBar = new CStatusBar(this);
    // The order fixes the pane numbers that ContinueModal writes to: 0 is the list's counter, 1
    // the message, which takes the remaining width.
    const std::uint32_t ids[] = {CounterPaneId, MessagePaneId};
    m_statusBar->SetIndicators(ids, 2);
    m_statusBar->SetPaneStyle(1, SBPS_STRETCH);
    m_statusBar->setSizeGripEnabled(false);
    m_statusBar->show();
    if (CListBase* list = GetList()) {
        // Commands the dialog leaves go to its list.
        m_router->SetNext(&list->Router());
        // A double click on a selected row chooses as OK does, once the click is over.
        connect(list, &QAbstractItemView::doubleClicked, this, [this] {
            // The selection is checked here because the command would otherwise end the dialog
            // with nothing chosen. The list is asked for anew at the time of the click.
            if (CListBase* shown = GetList(); shown && shown->GetSelectedCount() > 0)
                QTimer::singleShot(0, this, [this] { SendCommand(IDOK); });
        });
    }
    PlaceStatusBar();
    ContinueModal();
    return true;
}

void CDlgBase::PlaceStatusBar()
{
    // A resize can arrive before OnInitDialog has made the bar, hence the check.
    if (m_statusBar)
        m_statusBar->setGeometry(0, height() - StatusBarHeight, width(), StatusBarHeight);
}

void CDlgBase::resizeEvent(QResizeEvent* event)
{
    CSizingDialog::resizeEvent(event);
    PlaceStatusBar();
}

// Returns the id of the dialog's direct child under the pointer, or 0 when there is none or its id
// is not positive.
int CDlgBase::FindControlUnderCursor() const
{
    QWidget* child = childAt(mapFromGlobal(QCursor::pos()));
    // childAt gives the innermost widget, which often has no dialog id of its own. Over the rows
    // of a list it is the list's viewport; one step up reaches the list, whose parent is the
    // dialog, and the climb stops there.
    while (child && child->parentWidget() != this)
        child = child->parentWidget();
    if (!child)
        return 0;
    const int id = ui::DialogItemId(*child);
    return id > 0 ? id : 0;
}

// Follows the pointer: the tip of the control below it or, where that is empty, the dialog's
// caption.
std::string CDlgBase::MessageText()
{
    const std::string tip = ToolTipOf(static_cast<std::uint32_t>(FindControlUnderCursor()));
    return tip.empty() ? ui::FromQString(windowTitle()) : tip;
}

// Runs on every idle turn of the modal loop, so it must stay cheap and must not wait for anything.
void CDlgBase::ContinueModal()
{
    if (!isVisible())
        return;
    CListBase* list = GetList();
    // A dialog without a list keeps OK enabled; with one, at least one row must be selected.
    if (QWidget* ok = GetDlgItem(IDOK))
        ok->setEnabled(!list || list->GetSelectedCount() > 0);
    if (m_statusBar && m_statusBar->isVisible()) {
        PlaceStatusBar();
        if (list)
            m_statusBar->SetPaneText(0, list->IndicatorText());
        m_statusBar->SetPaneText(1, MessageText());
    }
}

}

// The lists of every row of a kind.

CListExpBrowserChoiceBase::CListExpBrowserChoiceBase(CExpContext* context,
                                                     const ExpObject& prototype,
                                                     QWidget* parent)
    : CListExp(context, parent), m_pContext(context), m_prototype(prototype.Clone())
{
}

CListExpBrowserChoiceBase::~CListExpBrowserChoiceBase() = default;

// The context decides by the prototype, so the limit may differ from one kind of object to
// another.
std::int32_t CListExpBrowserChoiceBase::DataLimit()
{
    return m_pContext->ChoiceDataLimit(*m_prototype);
}

// The columns come from the row object. GetSQL and InsertRow ask Row() as well, so one list class
// serves several kinds while its columns, query and cells stay in step.
void CListExpBrowserChoiceBase::Init()
{
    CListBase::Init();
    Row().InitChoiceColumns(*this);
    // The caption of the dialog the list sits in; a page inside another window keeps that
    // window's caption.
    if (QWidget* parent = parentWidget())
        parent->setWindowTitle(ui::ToQString(m_prototype->GetChoiceCaption()));
}

void CListExpBrowserChoiceBase::InitImageList()
{
    // The images are set up through a temporary copy that is destroyed at the end of the
    // statement, so the list must not keep a pointer to it and m_prototype stays unchanged.
    m_prototype->Clone()->InitImageList(*this);
}

// There is no WHERE clause: the list shows every row of the kind's table.
// CListExpBrowserChoiceObjects replaces this with a filtered query.
void CListExpBrowserChoiceBase::GetSQL(std::string& sql)
{
    sql = "SELECT " + Row().GetSelectList() + " FROM " + Row().GetTableName();
}

bool CListExpBrowserChoiceBase::InsertRow(CRecordset* recordset, LVITEM& item)
{
    // A NULL column shows empty: the fetch left its member empty, 0 or a date without value.
    Row().ReadNullFlags(*recordset);
    Row().InsertChoiceRow(*this, item, true);
    return true;
}

void CListExpBrowserChoiceBase::OnUpdateListCommand(CCmdUI* state)
{
    state->Enable(true);
}

// Moves the selected rows' objects out of the list into the target, which owns them from then on.
// Whatever the target held before is deleted first. Rows without an object are skipped, so the
// count returned can be lower than the number of selected rows. The rows lose their objects, which
// is why the callers end the dialog right afterwards.
int CListExpBrowserChoiceBase::TakeSelectedObjects(CArrayPtrsEx<ExpObject>& target)
{
    CWaitCursor wait;
    target.DeleteAll();
    // The search starts behind the given row, so -1 makes it begin at row 0.
    for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0; row = GetNextItem(row, LVNI_SELECTED))
        if (std::unique_ptr<ExpObject> object = ReleaseObject(row))
            target.Add(std::move(object));
    return static_cast<int>(target.GetSize());
}

// The generic dialog.

CDlgChoiceExpBase::CDlgChoiceExpBase(TChoiceRequest& request, CListExpBrowserChoiceBase& list,
                                     QWidget* parent)
    : quormover::CDlgBase(TemplateId, parent), m_pRequest(&request), m_list(list)
{
}

CDlgChoiceExpBase::~CDlgChoiceExpBase() = default;

void CDlgChoiceExpBase::DoDataExchange(CDataExchange* pDX)
{
    quormover::CDlgBase::DoDataExchange(pDX);
    // The list is attached only when data goes to the controls; a pass that reads them back must
    // not attach it again.
    if (!pDX->m_bSaveAndValidate)
        m_list.SubclassDlgItem(ListId, this);
}

// The order matters: the list has to be attached to its control by DoDataExchange before Init
// gives it columns, and it needs the columns before ResetData fills in rows.
bool CDlgChoiceExpBase::OnInitDialog()
{
    quormover::CDlgBase::OnInitDialog();
    m_list.Init();
    {
        // The lock ends with this block, before ContinueModal reads the list's counter.
        quormover::UpdatesLocked locked(m_list);
        m_list.ResetData(true, 1);
    }
    ContinueModal();
    return true;
}

void CDlgChoiceExpBase::InitPanel()
{
    if (dynamic_cast<CPanel*>(m_pRoot.get()) == nullptr)
        return;
    // The list is tied to the near edges at its top left and to the far ones at its bottom right,
    // so it grows with the dialog. The buttons have both horizontal links on the far side and
    // follow the right edge without stretching.
    AddToPanel(m_pRoot.get(), &m_list, LinkNear, LinkNear, LinkFar, LinkFar);
    for (const int id : {IDOK, IDCANCEL})
        AddToPanel(m_pRoot.get(), GetDlgItem(id), LinkNear, LinkFar, LinkNear, LinkFar);
}

void CDlgChoiceExpBase::GetToolTipText(std::uint32_t id, std::string& text)
{
    // For any other id the text stays as the caller passed it.
    if (id == static_cast<std::uint32_t>(ListId))
        text = quormover::LoadString(18402);
}

// The objects are taken while the dialog still runs and its list still holds the rows.
void CDlgChoiceExpBase::OnOK()
{
    m_list.TakeSelectedObjects(m_pRequest->m_objects);
    m_pRequest->m_nResult = 1;
    EndDialog(IDOK);
}

// m_objects is left as it was, so the caller has to look at the result before using it.
void CDlgChoiceExpBase::OnCancel()
{
    m_pRequest->m_nResult = 0;
    EndDialog(IDCANCEL);
}

// The base objects.

CListExpBrowserChoiceObjects::CListExpBrowserChoiceObjects(CExpContext* context,
                                                           QWidget* parent)
    : CListExpBrowserChoice<ExpBaseObject>(context, parent)
{
}

// The two flags give four cases: both set selects all objects, only m_bInAnyModule those linked to
// some module, only m_bFreeObjects those linked to none, and neither those of the module in
// m_strModuleCode. With neither flag, code A1 and type 2 the query ends in AND MO.[ModuleCode] =
// 'A1' AND O.[id_ObjectType] = 2.
void CListExpBrowserChoiceObjects::GetSQL(std::string& sql)
{
    if (m_bInAnyModule && m_bFreeObjects)
        sql = AllObjectsQuery;
    else if (m_bInAnyModule)
        sql = ObjectsInModulesQuery;
    else if (m_bFreeObjects)
        sql = std::string(AllObjectsQuery) + NoModuleCondition;
    else
        sql = std::string(ObjectsInModulesQuery)
              + text::Format(OneModuleCondition,
                             quormover::DoubleQuotes(m_strModuleCode).c_str());
    // 0 stands for all types and adds no condition.
    if (m_nTypeFilter != 0)
        sql += text::Format(OneTypeCondition, m_nTypeFilter);
}

// The request is kept by pointer and its context goes to the list, so both must outlive the
// dialog.
CDlgChoiceBaseObject::CDlgChoiceBaseObject(TChoiceRequest& request, QWidget* parent)
    : quormover::CDlgBase(TemplateId, parent), m_list(request.m_pContext), m_pRequest(&request)
{
}

CDlgChoiceBaseObject::~CDlgChoiceBaseObject() = default;

void CDlgChoiceBaseObject::DoDataExchange(CDataExchange* pDX)
{
    quormover::CDlgBase::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate)
        return;
    DDX_Control(pDX, TypeComboId, m_typeCombo);
    DDX_Control(pDX, ModuleComboId, m_moduleCombo);
    m_list.SubclassDlgItem(ListId, this);
}

// Images come first because the combo entries take their icons from them. The combos are filled
// and their saved entries selected before ApplyFilter, which reads both to build the first query.
bool CDlgChoiceBaseObject::OnInitDialog()
{
    quormover::CDlgBase::OnInitDialog();
    m_images.Create(16, 16);
    quormover::AddStripImages(m_images, 19012);
    for (QComboBox* combo : {m_typeCombo, m_moduleCombo})
        combo->setIconSize(QSize(16, 16));
    FillObjectTypes();
    FillModules();
    m_list.Init();
    ApplyFilter();
    // Connected only now, because filling a combo changes its current index, and each such change
    // would query the database while the dialog is half set up.
    for (QComboBox* combo : {m_typeCombo, m_moduleCombo})
        connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this] { ApplyFilter(); });
    ContinueModal();
    return true;
}

void CDlgChoiceBaseObject::FillObjectTypes()
{
    auto add = [this](const std::string& text, int image, int data) {
        m_typeCombo->addItem(QIcon(m_images.GetImage(image)), ui::ToQString(text), data);
    };
    // The entry for all types comes first with data 0, the value GetSQL takes as no type filter.
    // Being first, it is also what SelectComboText falls back to.
    add(quormover::LoadString(27072), 0, 0);
    try {
        CRecSetTexts types(m_list.GetDatabase(), 2);
        types.Open(CRecordset::forwardOnly, TypesQuery, SmallRead);
        for (; !types.IsEOF(); types.MoveNext()) {
            // The id serves as image number and as filter value: type 5 shows image 5 and later
            // adds O.[id_ObjectType] = 5 to the query.
            const int type = std::atoi(types.m_first.c_str());
            add(types.m_second, type, type);
        }
    } catch (const CException&) {
        // Without the types the combo offers all of them alone.
        return;
    }
    // Comes after the loop since the saved text can only be found among entries already added.
    SelectComboText(m_pRequest->m_pContext->ReadSetting(SettingsSection, TypeKey, SettingLength),
                    *m_typeCombo);
}

void CDlgChoiceBaseObject::FillModules()
{
    // There may be thousands of modules: their rows share one icon an image and reach the
    // combo's model in one insertion, not one each.
    std::map<int, QIcon> icons;
    std::vector<std::unique_ptr<QStandardItem>> items;
    auto add = [this, &icons, &items](const std::string& text, int image, int data) {
        auto icon = icons.find(image);
        if (icon == icons.end())
            icon = icons.emplace(image, QIcon(m_images.GetImage(image))).first;
        auto& item = items.emplace_back(std::make_unique<QStandardItem>(ui::ToQString(text)));
        if (!icon->second.isNull())
            item->setData(icon->second, Qt::DecorationRole);
        // currentData reads Qt::UserRole by default, so ApplyFilter finds the value here just as
        // it does for entries made with addItem.
        item->setData(data, Qt::UserRole);
    };
    auto show = [this, &items] {
        // The combo keeps the model it was made with; nothing gives it another.
        auto* model = qobject_cast<QStandardItemModel*>(m_moduleCombo->model());
        assert(model);
        QList<QStandardItem*> rows;
        rows.reserve(static_cast<qsizetype>(items.size()));
        // The items change owner here: the model deletes them once they are appended. What is
        // cleared below are only the emptied pointers.
        for (auto& item : items)
            rows.append(item.release());
        model->invisibleRootItem()->appendRows(rows);
        items.clear();
    };
    try {
        CDatabase* database = m_list.GetDatabase();
        CRecSetTexts modules(database, 2);
        modules.Open(CRecordset::forwardOnly,
                     database->Dialect() == odbc::ServerDialect::PostgreSql
                         ? ModulesQueryPostgreSql
                         : ModulesQuery,
                     CRecordset::readOnly | CRecordset::declareDirectly);
        // A module without links gets image 14, one with links image 11. Data 0 marks every one of
        // them as a single module, whose code ApplyFilter looks up by name.
        for (; !modules.IsEOF(); modules.MoveNext())
            add(modules.m_first, modules.IsSecondNull() || modules.m_second.empty() ? 14 : 11,
                0);
    } catch (const CException&) {
        // Without modules the list is never filled; Cancel alone closes the dialog.
        show();
        return;
    }
    // The data of these three entries choose the flags in ApplyFilter: 1 is objects in any module,
    // 2 objects in none, 3 both together.
    add(quormover::LoadString(27073), 11, 1);
    add(quormover::LoadString(27074), 0, 2);
    add(quormover::LoadString(27075), 13, 3);
    show();
    SelectComboText(
        m_pRequest->m_pContext->ReadSetting(SettingsSection, ModuleKey, SettingLength),
        *m_moduleCombo);
}

// Selects the first entry whose text equals the given one, case included. Without a match it takes
// entry 0, and an empty combo gets -1, which ApplyFilter recognises.
void CDlgChoiceBaseObject::SelectComboText(const std::string& text, QComboBox& combo)
{
    const QString wanted = ui::ToQString(text);
    int index = 0;
    for (int i = 0; i < combo.count(); ++i)
        if (combo.itemText(i) == wanted) {
            index = i;
            break;
        }
    // Keeps the selection silent, so that restoring a saved entry does not start a query by
    // itself.
    const QSignalBlocker blocker(combo);
    combo.setCurrentIndex(combo.count() ? index : -1);
}

// Turns the two combo entries into the list's filter members and reloads the list, whose GetSQL
// reads those members. Runs once from OnInitDialog and then on each change of either combo.
void CDlgChoiceBaseObject::ApplyFilter()
{
    CWaitCursor wait;
    // An index of -1 means a combo has no entries, as after a failed read of the modules.
    if (m_typeCombo->currentIndex() < 0 || m_moduleCombo->currentIndex() < 0)
        return;
    const int module = m_moduleCombo->currentData().toInt();
    // Data 3 sets both flags, 1 only the first, 2 only the second, and 0 neither, which makes
    // GetSQL use the module code.
    m_list.m_bInAnyModule = module == 1 || module == 3;
    m_list.m_bFreeObjects = module == 2 || module == 3;
    if (module == 0) {
        try {
            // The combo holds only names while the links are stored by code, so the code is
            // fetched for each newly chosen module.
            CRecSetTexts code(m_list.GetDatabase(), 1);
            const std::string name = ui::FromQString(m_moduleCombo->currentText());
            code.Open(CRecordset::forwardOnly,
                      text::Format(ModuleCodeQuery, quormover::DoubleQuotes(name).c_str()).c_str(),
                      SmallRead);
            // A module gone meanwhile leaves the list as it was.
            if (code.IsEOF())
                return;
            m_list.m_strModuleCode = code.m_first;
        } catch (const CException&) {
            return;
        }
    } else {
        m_list.m_strModuleCode.clear();
    }
    // Has to be set before ResetData, which builds its query from the members as they are then.
    m_list.m_nTypeFilter = m_typeCombo->currentData().toInt();
    quormover::UpdatesLocked locked(m_list);
    m_list.ResetData(true, 1);
}

void CDlgChoiceBaseObject::InitPanel()
{
    if (dynamic_cast<CPanel*>(m_pRoot.get()) == nullptr)
        return;
    AddToPanel(m_pRoot.get(), &m_list, LinkNear, LinkNear, LinkFar, LinkFar);
    // Control 3119 stays with the type combo on the left side; 3120 below follows the module combo
    // to the right.
    for (const int id : {3119, TypeComboId})
        AddToPanel(m_pRoot.get(), GetDlgItem(id), LinkNear, LinkNear, LinkNear, LinkNear);
    for (const int id : {3120, ModuleComboId})
        AddToPanel(m_pRoot.get(), GetDlgItem(id), LinkNear, LinkFar, LinkNear, LinkFar);
    for (const int id : {IDOK, IDCANCEL})
        AddToPanel(m_pRoot.get(), GetDlgItem(id), LinkNear, LinkFar, LinkNear, LinkFar);
}

void CDlgChoiceBaseObject::GetToolTipText(std::uint32_t id, std::string& text)
{
    switch (id) {
    case TypeComboId:
        text = "Выбор типа объектов";
        break;
    case ModuleComboId:
        text = "Выбор модуля";
        break;
    case ListId:
        text = "Список базовых объектов";
        break;
    case IDOK:
        text = "Выбрать выделенные объекты";
        break;
    case IDCANCEL:
        text = "Закрыть окно";
        break;
    default:
        break;
    }
}

// Called on OK and on Cancel alike, so the filter is remembered even when no objects are taken.
void CDlgChoiceBaseObject::SaveChoice()
{
    auto textOf = [](QComboBox& combo) {
        // An empty combo saves an empty text; one with entries but no current index saves its
        // first entry.
        if (combo.count() == 0)
            return std::string();
        const int index = combo.currentIndex() < 0 ? 0 : combo.currentIndex();
        return ui::FromQString(combo.itemText(index));
    };
    CExpContext* context = m_pRequest->m_pContext;
    context->WriteSetting(SettingsSection, ModuleKey, textOf(*m_moduleCombo).c_str());
    context->WriteSetting(SettingsSection, TypeKey, textOf(*m_typeCombo).c_str());
}

void CDlgChoiceBaseObject::OnOK()
{
    // Taking the objects touches only the list, so the combos still show the filter that
    // SaveChoice writes next.
    m_list.TakeSelectedObjects(m_pRequest->m_objects);
    SaveChoice();
    m_pRequest->m_nResult = 1;
    EndDialog(IDOK);
}

void CDlgChoiceBaseObject::OnCancel()
{
    SaveChoice();
    m_pRequest->m_nResult = 0;
    EndDialog(IDCANCEL);
}
