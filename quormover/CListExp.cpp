// The object lists of the export and the tab pages that hold them.
#include "quormover/CListExp.h"

#include "quormover/CDlgChoice.h"
#include "quormover/CExpContext.h"

#include "Support_p.h"

#include <ui/CWaitCursor.h>
#include <ui/CommandRouter.h>

namespace {

std::string KeyOf(const ExpObject& object)
{
    CommonExpObject key;
    object.GetCommonKey(key);
    return FoldedKey(key);
}

// Window updates of a widget off for a scope.

}

CListExp::CListExp(CDatabase* database, CErrorHandler* handler, QWidget* parent)
    : CListBase(database, handler, nullptr, nullptr, nullptr, parent)
{
    m_bGrid = true;
    for (const std::uint32_t id : {quorcore::ID_BASELIST_FILTER, quorcore::ID_BASELIST_REFRESH})
        Router().OnUpdate(id, [this](CCmdUI& state) { OnUpdateListCommand(&state); });
}

CListExp::CListExp(CExpContext* context, QWidget* parent)
    : CListExp(context ? context->GetDatabase() : nullptr,
               context ? &context->GetErrorHandler() : nullptr, parent)
{
}

CListExp::~CListExp()
{
    DeleteAllItems();
}

ExpObject* CListExp::RowObject(int row) const
{
    if (row < 0 || row >= GetItemCount())
        return nullptr;
    return reinterpret_cast<ExpObject*>(GetItemData(row));
}

int CListExp::AppendObject(std::unique_ptr<ExpObject> object)
{
    if (!object)
        return -1;
    LVITEM item;
    item.iItem = GetItemCount();
    object->InsertListRow(*this, item, false);
    NoteRowObject(*object);
    SetItemData(item.iItem, reinterpret_cast<std::intptr_t>(object.release()));
    return item.iItem;
}

int CListExp::FindObject(const ExpObject& object) const
{
    // The index answers that no row holds it without a scan; only a duplicate is looked for.
    if (!m_keys.count(KeyOf(object)))
        return -1;
    for (int row = 0; row < GetItemCount(); ++row)
        if (const ExpObject* held = RowObject(row); held && held->IsSame(&object))
            return row;
    return -1;
}

bool CListExp::HoldsObject(const ExpObject& object) const
{
    return m_keys.count(KeyOf(object)) != 0;
}

std::unique_ptr<ExpObject> CListExp::ReleaseObject(int row)
{
    std::unique_ptr<ExpObject> object(RowObject(row));
    if (object) {
        ForgetRowObject(*object);
        SetItemData(row, 0);
    }
    return object;
}

void CListExp::OnDeleteItem(std::intptr_t data)
{
    std::unique_ptr<ExpObject> object(reinterpret_cast<ExpObject*>(data));
    if (object)
        ForgetRowObject(*object);
}

void CListExp::NoteRowObject(const ExpObject& object)
{
    ++m_keys[KeyOf(object)];
}

void CListExp::ForgetRowObject(const ExpObject& object)
{
    const auto found = m_keys.find(KeyOf(object));
    if (found != m_keys.end() && --found->second <= 0)
        m_keys.erase(found);
}

// The tab page lists.

CListExpSimpleBase::CListExpSimpleBase(CExpContext* context, const ExpObject& prototype,
                                       QWidget* parent)
    : CListExp(context, parent), m_pContext(context), m_prototype(prototype.Clone())
{
}

CListExpSimpleBase::~CListExpSimpleBase() = default;

void CListExpSimpleBase::Init()
{
    CListBase::Init();
    m_prototype->Clone()->InitListColumns(*this);
}

void CListExpSimpleBase::InitImageList()
{
    m_prototype->Clone()->InitImageList(*this);
}

void CListExpSimpleBase::GetSQL(std::string&) {}

void CListExpSimpleBase::OnUpdateListCommand(CCmdUI* state)
{
    state->Enable(false);
}

bool CListExpSimpleBase::AddObjects(CArrayPtrsEx<ExpObject>& objects)
{
    CWaitCursor wait;
    {
        quormover::UpdatesLocked locked(*this);
        for (std::size_t i = 0; i < objects.GetSize(); ++i) {
            std::unique_ptr<ExpObject> object = std::move(objects.ElementAt(i));
            // An empty entry ends the adding; the objects after it go with the array.
            if (!object)
                break;
            if (!HoldsObject(*object))
                AppendObject(std::move(object));
        }
    }
    objects.DeleteAll();
    return true;
}

void CListExpSimpleBase::DeleteSelected()
{
    CWaitCursor wait;
    int last = -1;
    {
        quormover::UpdatesLocked locked(*this);
        for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0;
             row = GetNextItem(last, LVNI_SELECTED)) {
            DeleteItem(row);
            last = row - 1;
        }
    }
    const int target = last < 0 ? 0 : last;
    if (target < GetItemCount())
        SetItemState(target, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

int CListExpSimpleBase::TakeObjects(CArrayPtrsEx<ExpObject>& objects)
{
    CWaitCursor wait;
    objects.DeleteAll();
    for (int row = 0; row < GetItemCount(); ++row)
        if (std::unique_ptr<ExpObject> object = ReleaseObject(row))
            objects.Add(std::move(object));
    return static_cast<int>(objects.GetSize());
}

int CListExpSimpleBase::CopyObjects(CArrayPtrsEx<ExpObject>& objects)
{
    CWaitCursor wait;
    objects.DeleteAll();
    for (int row = 0; row < GetItemCount(); ++row)
        if (const ExpObject* object = RowObject(row))
            objects.Add(object->Clone());
    return static_cast<int>(objects.GetSize());
}

void CListExpSimpleBase::AddFromChoice()
{
    TChoiceRequest request;
    request.m_pParent = this;
    request.m_pContext = m_pContext;
    request.m_nKind = GetKind();
    if (RunChoice(request))
        AddObjects(request.m_objects);
}

// The tab pages.

CDlgTabPageBase::CDlgTabPageBase() : CDialog(TemplateId, nullptr) {}

CDlgTabPageBase::~CDlgTabPageBase() = default;

CDlgTabPageCommon::CDlgTabPageCommon(CListExpSimpleBase& list) : m_list(list) {}

CDlgTabPageCommon::~CDlgTabPageCommon() = default;

void CDlgTabPageCommon::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate)
        m_list.SubclassDlgItem(ListId, this);
}

bool CDlgTabPageCommon::InitList()
{
    m_list.Init();
    m_list.ResetData(true, 1);
    return true;
}

int CDlgTabPageCommon::TakeObjects(CArrayPtrsEx<ExpObject>& objects)
{
    return m_list.TakeObjects(objects);
}

void CDlgTabPageCommon::AddFromChoice()
{
    m_list.AddFromChoice();
}

void CDlgTabPageCommon::DeleteSelected()
{
    m_list.DeleteSelected();
}

void CDlgTabPageCommon::GetStatusText(std::string& text)
{
    m_list.GetStatusText(text);
}

bool CDlgTabPageCommon::ClearList()
{
    return m_list.DeleteAllItems();
}

bool CDlgTabPageCommon::AddObjects(CArrayPtrsEx<ExpObject>& objects)
{
    return m_list.AddObjects(objects);
}

void CDlgTabPageCommon::GetCommonObjects(CArrayPtrsEx<CommonExpObject>& keys)
{
    CArrayPtrsEx<ExpObject> copies;
    m_list.CopyObjects(copies);
    for (const auto& copy : copies) {
        auto key = std::make_unique<CommonExpObject>();
        copy->GetCommonKey(*key);
        keys.Add(std::move(key));
    }
}

void CDlgTabPageCommon::SetCommonObjects(const CArrayPtrsEx<CommonExpObject>& keys)
{
    CArrayPtrsEx<ExpObject> objects;
    for (const auto& key : keys)
        objects.Add(key ? CreateExpObject(*key) : nullptr);
    m_list.AddObjects(objects);
}
