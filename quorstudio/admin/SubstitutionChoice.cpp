// The group, substitution object and version choices.
#include "admin/SubstitutionChoice.h"

#include "ArchiveResources_p.h"
#include "admin/ArchiveChoice.h"
#include "admin/CListChoiceSubst.h"

#include <quorcore/CPanel.h>
#include <quordata/CDatabaseEx.h>
#include <shell/AdministrationHooks.h>
#include <shell/AppFunctions.h>
#include <text/Format.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace admin {

namespace {

constexpr int GroupListId = 1070;
constexpr int SubstListId = 9049, TypeComboId = 9050, CategoryComboId = 9051,
              TypeLabelId = 9052, CategoryLabelId = 9053;
constexpr int VersionListId = 9074;
// Indexed by category number minus one: category 1 takes the first name, category 2 the second.
// Fill adds the names to the combo box in this order, and SelectCategory turns a number into an
// item index on the same basis, so the order must not change in one place alone.
constexpr const char* SubstCategoryNames[] = {"Объекты замещения", "Доп. сегменты"};

// OK and Cancel keep their distance to the top and right edges, the list follows all four.
void AnchorListAndButtons(CSizingDialog& dialog, QWidget* list,
                          std::initializer_list<int> rightControls)
{
    // The cast below holds only for a root that is a plain panel, so a missing root or a splitter
    // is turned away first and the layout stays as it is.
    if (!dialog.Root() || dialog.Root()->IsSplitter())
        return;
    auto* panel = static_cast<CPanel*>(dialog.Root());
    if (list)
        panel->AddControl(list, LinkNear, LinkNear, LinkFar, LinkFar);
    // An id without a control in the dialog is skipped, and the remaining ones are still anchored.
    for (const int id : rightControls)
        if (QWidget* control = dialog.GetDlgItem(id))
            panel->AddControl(control, LinkNear, LinkFar, LinkNear, LinkFar);
}

// A null database stands for the application's own. The dialogs resolve it in their constructors,
// which lets the hook at the end of the namespace pass null for both database and handler.
CDatabaseEx* DatabaseOr(CDatabaseEx* db)
{
    return db ? db : AppDatabase();
}

CErrorHandler* HandlerOr(CErrorHandler* handler)
{
    return handler ? handler : AppErrorHandler();
}

}

// ---------------------------------------------------------------------------------------
// Groups

CLstGroups::CLstGroups(QWidget* parent, CDatabaseEx* db, CErrorHandler* handler)
    : CListGroups(parent, db, handler)
{
}

// Calls CListBase::Init and not CListGroups::Init: the parent class inserts three columns of its
// own at the same positions, so going through it would set up the columns twice.
void CLstGroups::Init()
{
    CListBase::Init();
    InsertColumn(0, "Наименование", LVCFMT_LEFT, 100, "[GroupName]", ftText);
    InsertColumn(1, "Комментарий", LVCFMT_LEFT, 200, "[GroupComment]", ftText);
    InsertColumn(2, "Статус", LVCFMT_LEFT, 100, "[Empty]", ftText);
}

// The order id, name, comment, Empty must be kept, since the inherited InsertRow reads the fields
// by position. Only substitution objects are looked at, so a group that holds nothing but extra
// segments gets Empty = 1 and is shown as empty. The statement has no marker, so nothing is bound.
void CLstGroups::GetSQL(std::string& sql)
{
    sql = "SELECT SG.[id_Group], SG.[GroupName], SG.[GroupComment], (CASE WHEN EXISTS (SELECT 0 "
          "FROM [dbo].[xObjectsSubst] OS WHERE OS.[id_Group] = SG.[id_Group]) THEN 0 ELSE 1 "
          "END) AS [Empty] FROM [dbo].[xSegmentGroups] SG";
}

void CLstGroups::keyPressEvent(QKeyEvent* event)
{
    // The manager's Insert, Enter and Delete edit groups; here they do not.
    CListBase::keyPressEvent(event);
}

void CLstGroups::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Skips CListGroups, whose handler would open the edit dialog. Here the dialog answers the
    // double click through the doubleClicked signal.
    CListBase::mouseDoubleClickEvent(event);
}

CDlgChoiceGroup::CDlgChoiceGroup(QWidget* parent, CDatabaseEx* db, CErrorHandler* handler)
    : CDlgChoiceBase(1201, parent), m_list(new CLstGroups(this, DatabaseOr(db), HandlerOr(handler)))
{
    m_list->hide();
    // A double click takes the same way as the OK button, through SendCommand, but only with a row
    // selected, so it cannot accept the dialog with nothing chosen.
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_list->GetSelectedCount() > 0)
            SendCommand(IDOK);
    });
}

CDlgChoiceGroup::~CDlgChoiceGroup() = default;

int CDlgChoiceGroup::DoModal()
{
    // The object lives until the base DoModal has returned, so ArchiveResources stays set for as
    // long as the dialog is built and run.
    CSetResourceHandle resources(&ArchiveResources());
    return CDlgChoiceBase::DoModal();
}

CListBase* CDlgChoiceGroup::GetCurrentList()
{
    return m_list;
}

bool CDlgChoiceGroup::OnInitDialog()
{
    // The list, created hidden in the constructor, is tied to its template control before the base
    // initialisation; columns, selection mode and data follow only once that has succeeded.
    m_list->SubclassDlgItem(GroupListId, this);
    if (!CDlgChoiceBase::OnInitDialog())
        return false;
    m_list->Init();
    m_list->SetSingleSelection(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->ResetData(false, 0);
    return true;
}

void CDlgChoiceGroup::InitPanel()
{
    AnchorListAndButtons(*this, m_list, {IDOK, IDCANCEL});
}

// Without a selected group m_groupId and m_groupName keep their earlier values although the dialog
// ends with IDOK. The pointer from GetSelectedGroup belongs to the list's row, so id and name are
// copied out and the pointer is not kept.
void CDlgChoiceGroup::OnOK()
{
    EndDialog(IDOK);
    std::string name;
    if (const CListGroups::TGroupData* group = m_list->GetSelectedGroup(&name)) {
        m_groupId = group->groupId;
        m_groupName = name;
    }
}

void CDlgChoiceGroup::GetToolTipText(std::uint32_t id, std::string& text)
{
    switch (id) {
    case IDOK:
        text = "Выбрать функциональную группу";
        break;
    case IDCANCEL:
        text = "Закрыть окно";
        break;
    case GroupListId:
        text = "Функциональные группы";
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------
// Substitution objects and extra segments

CComboChoiceCategorySubst::CComboChoiceCategorySubst(QWidget* parent) : QComboBox(parent) {}

void CComboChoiceCategorySubst::Fill()
{
    clear();
    for (const char* name : SubstCategoryNames)
        addItem(ui::ToQString(name));
}

// A number other than 2 selects the first item, and the result tells whether the number was a
// known one: 5 gives item 0 and false.
bool CComboChoiceCategorySubst::SelectCategory(int category)
{
    setCurrentIndex(category == 2 ? 1 : 0);
    return category == 1 || category == 2;
}

// The request is both input and output: OnInitDialog reads the settings from it and OnOK writes
// m_result into it. Only its address is kept, so it must outlive the dialog.
CDlgChoiceSubst::CDlgChoiceSubst(TObjectFullDataList* request, CDatabaseEx* db,
                                 CErrorHandler* handler, QWidget* parent)
    : CDlgChoiceBase(1129, parent), m_request(request),
      m_types(new CComboChoiceTypes(DatabaseOr(db), HandlerOr(handler), this)),
      m_categories(new CComboChoiceCategorySubst(this)),
      m_list(new CListChoiceSubst(this, DatabaseOr(db), HandlerOr(handler)))
{
    for (QWidget* control : std::initializer_list<QWidget*>{m_types, m_categories, m_list})
        control->hide();
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_list->GetSelectedCount() > 0)
            SendCommand(IDOK);
    });
}

CDlgChoiceSubst::~CDlgChoiceSubst() = default;

int CDlgChoiceSubst::DoModal()
{
    CSetResourceHandle resources(&ArchiveResources());
    return CDlgChoiceBase::DoModal();
}

CListBase* CDlgChoiceSubst::GetCurrentList()
{
    return m_list;
}

bool CDlgChoiceSubst::OnInitDialog()
{
    ui::SubclassDlgItem(*m_types, *this, TypeComboId);
    ui::SubclassDlgItem(*m_categories, *this, CategoryComboId);
    m_list->SubclassDlgItem(SubstListId, this);
    // The lines below read the request, so a null one has to stop the initialisation here.
    if (!m_request || !CDlgChoiceBase::OnInitDialog())
        return false;
    // The category is set first because the mode of the type combo and the setup of the list are
    // both taken from it.
    m_categories->Fill();
    m_categories->SelectCategory(m_request->m_category);
    m_categories->setEnabled(m_request->m_categoryChangeable);
    m_types->Init();
    m_types->SetMenusAndZOnly(m_request->m_menusAndZOnly);
    m_types->SetMode(m_categories->CurrentCategory());
    // A requested type that the combo does not offer falls back to the first item.
    const int item = m_types->FindItem(m_request->m_objectType);
    m_types->setCurrentIndex(item >= 0 ? item : 0);
    m_types->setEnabled(m_request->m_typeChangeable);
    m_list->SetDeveloperId(m_request->m_developerId);
    // A negative value from the combo, meaning no usable type, is passed on to the list as 0.
    // OnTypeChanged applies the same rule.
    const int type = m_types->GetCurData();
    m_list->Setup(m_categories->CurrentCategory(), type < 0 ? 0 : type);
    m_list->SetSingleSelection(m_request->m_singleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->ResetData(false, 0);
    // Connected only after the combos are filled and preselected, so the index changes made above
    // do not run the handlers on a list that is still being set up.
    connect(m_categories, &QComboBox::currentIndexChanged, this, [this] { OnCategoryChanged(); });
    connect(m_types, &QComboBox::currentIndexChanged, this, [this] { OnTypeChanged(); });
    UpdateTitle();
    return true;
}

void CDlgChoiceSubst::InitPanel()
{
    // The type combo and its label are left out, so they are not tied to the right edge.
    AnchorListAndButtons(*this, m_list, {CategoryComboId, CategoryLabelId, IDOK, IDCANCEL});
}

void CDlgChoiceSubst::OnCategoryChanged()
{
    {
        // SetMode can move the current item of the type combo. With its signals blocked such moves
        // do not reach OnTypeChanged, which is instead called once below, even when the index ends
        // up where it was.
        const QSignalBlocker quiet(m_types);
        m_types->SetMode(m_categories->CurrentCategory());
    }
    OnTypeChanged();
    UpdateTitle();
}

void CDlgChoiceSubst::OnTypeChanged()
{
    const int type = m_types->GetCurData();
    m_list->SetMode(m_categories->CurrentCategory(), type < 0 ? 0 : type);
}

void CDlgChoiceSubst::UpdateTitle()
{
    setWindowTitle(ui::ToQString(std::string("Выбор объектов : ")
                                 + SubstCategoryNames[m_categories->CurrentCategory() - 1]));
}

void CDlgChoiceSubst::OnOK()
{
    // The method still runs to its end before the caller of DoModal goes on, so the result is
    // complete by the time it is read. Clearing it first keeps picks of an earlier run out. Rows
    // whose data cannot be read are skipped, so the result can be empty despite IDOK.
    EndDialog(IDOK);
    m_request->m_result.clear();
    for (int row = m_list->GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = m_list->GetNextItem(row, LVNI_SELECTED)) {
        TObjectFullData chosen;
        if (m_list->GetItemFullData(row, chosen))
            m_request->m_result.push_back(chosen);
    }
}

void CDlgChoiceSubst::GetToolTipText(std::uint32_t id, std::string& text)
{
    switch (id) {
    case IDOK:
        text = "Выбрать выделенные объекты";
        break;
    case IDCANCEL:
        text = "Закрыть окно";
        break;
    case SubstListId:
        // Without a current item there is no category to take the name from, so a general word is
        // used.
        text = std::string("Список : ")
               + (m_categories->currentIndex() >= 0
                      ? SubstCategoryNames[m_categories->CurrentCategory() - 1]
                      : " объекты");
        break;
    case TypeComboId:
        text = "Выбор типа объектов";
        break;
    case CategoryComboId:
        text = "Выбор категории объектов";
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------
// Versions

CDlgChooseSubstVersion::CDlgChooseSubstVersion(TESObject& object, CDatabaseEx* db,
                                               CErrorHandler* handler, QWidget* parent)
    : CDlgChoiceBase(1161, parent), m_object(object),
      m_list(new CListChoiceSubst(this, DatabaseOr(db), HandlerOr(handler)))
{
    m_list->hide();
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_list->GetSelectedCount() > 0)
            SendCommand(IDOK);
    });
}

CDlgChooseSubstVersion::~CDlgChooseSubstVersion() = default;

int CDlgChooseSubstVersion::DoModal()
{
    CSetResourceHandle resources(&ArchiveResources());
    return CDlgChoiceBase::DoModal();
}

CListBase* CDlgChooseSubstVersion::GetCurrentList()
{
    return m_list;
}

bool CDlgChooseSubstVersion::OnInitDialog()
{
    m_list->SubclassDlgItem(VersionListId, this);
    if (!CDlgChoiceBase::OnInitDialog())
        return false;
    m_list->Setup(CListChoiceSubst::ModeSubstitutes, m_object.m_type);
    m_list->SetObjectName(m_object.m_name);
    m_list->SetSingleSelection(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->ResetData(false, 0);
    // The row count decides the course: two or more versions are shown for a choice, one is
    // accepted and none ends in a message and IDCANCEL.
    const int rows = m_list->GetItemCount();
    if (rows > 1)
        return true;
    // One version is the answer and none is no answer: the dialog is not shown for either.
    setAttribute(Qt::WA_DontShowOnScreen, true);
    // OnOK looks for the selected row, so the single version has to be selected here for it to be
    // found.
    if (rows == 1)
        m_list->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The outcome is put off to the event loop, so the dialog is not ended while it is still
    // initialising. The guarded pointer covers a dialog destroyed in the meantime.
    QPointer<CDlgChooseSubstVersion> self(this);
    QTimer::singleShot(0, this, [self, rows] {
        if (!self)
            return;
        if (rows == 1) {
            self->OnOK();
            return;
        }
        // The message belongs to the parent window because the dialog itself is never put on the
        // screen.
        ui::MessageBox(self->parentWidget(),
                       text::Format("Объект замещения %s не найден ни в одной функциональной "
                                    "группе.",
                                    self->m_object.m_name.c_str()),
                       nullptr, MB_OK | MB_ICONINFORMATION);
        self->EndDialog(IDCANCEL);
    });
    return true;
}

void CDlgChooseSubstVersion::InitPanel()
{
    AnchorListAndButtons(*this, m_list, {IDOK, IDCANCEL});
}

void CDlgChooseSubstVersion::OnOK()
{
    // m_object changes only when a row is selected and its key can be read; otherwise it keeps its
    // value, and the dialog still ends with IDOK.
    const int row = m_list->GetNextItem(-1, LVNI_SELECTED);
    TESObject chosen;
    if (row >= 0 && m_list->GetItemKey(row, chosen))
        m_object = chosen;
    EndDialog(IDOK);
}

void CDlgChooseSubstVersion::mouseDoubleClickEvent(QMouseEvent* event)
{
    CDlgChoiceBase::mouseDoubleClickEvent(event);
    if (m_list->GetSelectedCount() > 0)
        SendCommand(IDOK);
}

namespace {

// The graph dialog's substitution objects: any kind, several at a time, category fixed.
[[maybe_unused]] const bool g_substituteChoiceRegistered = [] {
    // Registration happens while this variable is initialised, so no call from elsewhere is
    // needed. The request and the dialog are locals of the hook, with the request declared first
    // so that it outlives the dialog pointing to it.
    quorstudio::SetSubstituteChoice([](QWidget* owner, int type, TObjectArray& chosen) {
        TObjectFullDataList request;
        request.m_objectType = type;
        request.m_category = CListChoiceSubst::ModeSubstitutes;
        request.m_categoryChangeable = false;
        request.m_singleSelection = false;
        CDlgChoiceSubst dialog(&request, nullptr, nullptr, owner);
        if (dialog.DoModal() != IDOK)
            return false;
        // The picks are appended to what the caller already has in the array; after a cancel the
        // array is left untouched.
        for (const TObjectFullData& object : request.m_result)
            chosen.emplace_back(object.m_type, object.m_name);
        return true;
    });
    return true;
}();

}

}
