// The functional groups' list and its writes.
#include "shelfwork/CListGroups.h"

#include "ListText_p.h"
#include "Operation_p.h"
#include "shelfwork/IDesignerWindow.h"
#include "shelfwork/LibraryFrame.h"

#include <odbc/CDBException.h>
#include <quordata/CDatabaseEx.h>
#include <text/Format.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/Resources.h>

#include <ui/CommandRouter.h>
#include <ui/DialogTemplate.h>
#include <ui/QtText.h>

#include <QIcon>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdlib>

namespace {

// A member of a group: a substitution object (replacement 0) or an extra segment.
struct Member
{
    std::int32_t kind;
    std::string name;
    int replacementId;
};

constexpr std::uint32_t CmdNew = 42047, CmdEdit = 42048, CmdDelete = 42049;
constexpr unsigned DeleteQuestion = 2020;
constexpr int NameEdit = 3008, CommentEdit = 3010, GroupList = 1058;
constexpr int NameLength = 49, CommentLength = 255;

// The designer's substitution manager shows the groups: it reads them again.
void RefreshSubstitutionManager()
{
    shelfwork::PostToDesigner(
        [](shelfwork::IDesignerWindow& designer) { designer.RefreshSubstitutionManager(); });
}

}

CListGroups::CListGroups(QWidget* parent)
    : CListBase(GetAppDatabase(), GetLibraryErrorHandler(), GetAppGlobalOptions(),
                GetAppConfigProfile(), GetAppSearchHistory(), parent),
      m_rows(m_pDB)
{
}

CListGroups::~CListGroups()
{
    // The rows' records go with the rows.
    DeleteAllItems();
}

void CListGroups::Init()
{
    CListBase::Init();
    InsertColumn(0, "Наименование", LVCFMT_LEFT, 100, "[GroupName]", ftText);
    InsertColumn(1, "Комментарий", LVCFMT_LEFT, 200, "[GroupComment]", ftText);
    InsertColumn(2, "Статус", LVCFMT_LEFT, 100, "[Empty]", ftText);
}

void CListGroups::InitImageList()
{
    CSetResourceHandle resources(&shelfwork::LibraryResources());
    m_Images.Create(16, 16);
    m_Images.Add(ui::LoadIcon(2032).pixmap(16, 16));
    m_Images.Add(ui::LoadIcon(2031).pixmap(16, 16));
}

void CListGroups::GetSQL(std::string& sql)
{
    sql = "SELECT [id_Group], [GroupName], [GroupComment], (CASE WHEN EXISTS (SELECT 0 FROM "
          "[xExtraSegments] ES WHERE ES.[id_Group] = SG.[id_Group]) THEN 0 ELSE 1 END) AS "
          "[Empty] FROM [xSegmentGroups] SG";
}

bool CListGroups::InsertRow(CRecordset* recordset, LVITEM& item)
{
    auto& rows = static_cast<CRecSetGroups&>(*recordset);
    auto* data = new TGroupData{rows.m_groupId, rows.m_noSegments != 0};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.pszText = rows.m_groupName.c_str();
    item.iImage = data->empty ? 1 : 0;
    item.lParam = reinterpret_cast<std::intptr_t>(data);
    const int row = InsertItem(item);
    if (row < 0) {
        delete data;
        return false;
    }
    SetItemText(row, 1, rows.m_groupComment.c_str());
    SetItemText(row, 2, data->empty ? "Пуста" : "Не пуста");
    return true;
}

void CListGroups::OnDeleteItem(std::intptr_t data)
{
    delete reinterpret_cast<TGroupData*>(data);
}

const CListGroups::TGroupData* CListGroups::GetCurGroup(std::string* name,
                                                         std::string* comment) const
{
    const int row = GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return nullptr;
    if (name)
        *name = GetItemText(row, 0);
    if (comment)
        *comment = GetItemText(row, 1);
    return reinterpret_cast<const TGroupData*>(GetItemData(row));
}

int CListGroups::FindGroup(int groupId) const
{
    for (int row = 0; row < GetItemCount(); ++row)
        if (const auto* data = reinterpret_cast<const TGroupData*>(GetItemData(row));
            data && data->groupId == groupId)
            return row;
    return -1;
}

void CListGroups::ResetGroups()
{
    CListBase::ResetData(true, GetItemCount());
}

bool CListGroups::InsertGroup(const std::string& name, const std::string& comment)
{
    std::string id;
    const int done = shelfwork::RunOperation([&](shelfwork::Operation& operation) {
        id = operation.Insert("INSERT INTO [xSegmentGroups] ([GroupName], [GroupComment]) "
                              "VALUES (?, ?)",
                              {name, comment});
        return id.empty() ? 0 : 1;
    });
    if (!done)
        return false;
    // The new row is found by the id the server gave, not by its name.
    CListBase::ResetData(false, GetItemCount() + 1);
    ClearSelection();
    if (const int row = FindGroup(std::atoi(id.c_str())); row >= 0) {
        SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        EnsureVisible(row);
    }
    return true;
}

bool CListGroups::UpdateGroup(int groupId, const std::string& name, const std::string& comment)
{
    const int done = shelfwork::RunOperation([&](shelfwork::Operation& operation) {
        operation.Execute(text::Format("UPDATE [xSegmentGroups] SET [GroupName] = ?, "
                                       "[GroupComment] = ? WHERE [id_Group] = %d",
                                       groupId),
                          {name, comment});
        return 1;
    });
    if (done)
        ResetGroups();
    return done != 0;
}

bool CListGroups::DeleteGroup()
{
    const TGroupData* selected = GetCurGroup();
    if (!selected || selected->groupId == -1)
        return false;
    const int group = selected->groupId;
    // Its members, read before the question.
    std::vector<Member> members;
    const auto readMembers = [&](shelfwork::Operation& operation) {
        members.clear();
        CRecSetObjects rows(&operation.db);
        rows.Open(CRecordset::snapshot,
                  text::Format("SELECT [ObjectName], [id_ObjectType], 0 FROM [xObjectsSubst] "
                               "WHERE [id_Group] = %d UNION ALL SELECT ES.[ObjectName], "
                               "R.[id_ObjectType], ES.[id_Replacement] FROM [xExtraSegments] ES "
                               "JOIN [xReplacement] R ON R.[id_Replacement] = "
                               "ES.[id_Replacement] WHERE ES.[id_Group] = %d",
                               group, group)
                      .c_str(),
                  CRecordset::readOnly);
        for (; !rows.IsEOF(); rows.MoveNext())
            members.push_back({rows.m_type, rows.m_name, rows.m_exists});
        rows.Close();
        return 1;
    };
    if (!shelfwork::RunOperation(readMembers))
        return false;
    int segments = 0;
    for (const Member& member : members)
        segments += member.replacementId != 0 ? 1 : 0;
    const int substitutes = static_cast<int>(members.size()) - segments;
    if (!members.empty()) {
        const std::string question = text::Format(
            "Группа не пуста.\r\nВсе входящие в нее дополнительные сегменты (%d) и объекты "
            "замещения (%d) будут удалены.\r\nПродолжить?",
            segments, substitutes);
        if (ui::MessageBox(this, question, "Внимание", MB_OKCANCEL | MB_ICONERROR) != IDOK)
            return false;
    }
    const int done = shelfwork::RunOperation([&](shelfwork::Operation& operation) {
        // What the group holds now, each member's design lock taken for the delete.
        readMembers(operation);
        for (const Member& member : members)
            if (!operation.Lock(member.kind, member.name, group, member.replacementId))
                return operation.RefuseText(text::Format(
                    "%s %s заблокирован другим пользователем. Удаление группы невозможно!",
                    member.replacementId ? "Дополнительный сегмент" : "Объект замещения",
                    member.name.c_str()));
        for (const char* table : {"[xUser_ExtraSegment]", "[xUser_ObjectSubst]",
                                  "[xExtraSegments]", "[xObjectsSubst]", "[xSegmentGroups]"})
            operation.Execute(text::Format("DELETE FROM %s WHERE [id_Group] = %d", table, group),
                              {});
        for (const Member& member : members)
            if (member.replacementId == 0)
                operation.Changed(member.kind, member.name);
        return 1;
    });
    ResetGroups();
    return done != 0;
}

// ---------------------------------------------------------------------------------------
// The list with its commands

CShelfworkListGrops::CShelfworkListGrops(QWidget* parent) : CListGroups(parent)
{
    ui::CommandRouter& router = Router();
    shelfwork::LoadListKeys(router, 2047);
    router.OnCommand(CmdNew, [this] { OnGroupNew(); });
    router.OnCommand(CmdEdit, [this] { OnGroupEdit(); });
    router.OnCommand(CmdDelete, [this] { OnGroupDel(); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { OnGroupEdit(); });
}

void CShelfworkListGrops::InitMenu()
{
    shelfwork::InstallListMenu(*this, 2);
}

void CShelfworkListGrops::OnGroupNew()
{
    CDlgEditGroup dialog(this);
    if (dialog.DoModal() == IDOK)
        InsertGroup(dialog.m_strGroupName, dialog.m_strComment);
    RefreshSubstitutionManager();
}

void CShelfworkListGrops::OnGroupEdit()
{
    CDlgEditGroup dialog(this);
    const TGroupData* selected = GetCurGroup(&dialog.m_strGroupName, &dialog.m_strComment);
    if (selected && selected->groupId != -1) {
        const int group = selected->groupId;
        if (dialog.DoModal() == IDOK)
            UpdateGroup(group, dialog.m_strGroupName, dialog.m_strComment);
    }
    RefreshSubstitutionManager();
}

void CShelfworkListGrops::OnGroupDel()
{
    if (shelfwork::ShowLibraryString(DeleteQuestion, {}, MB_YESNO, this) != IDYES)
        return;
    DeleteGroup();
    ResetGroups();
    RefreshSubstitutionManager();
}

// ---------------------------------------------------------------------------------------
// The group dialog

CDlgEditGroup::CDlgEditGroup(QWidget* parent) : CDialog(7006, parent) {}

CDlgEditGroup::~CDlgEditGroup() = default;

int CDlgEditGroup::DoModal()
{
    CSetResourceHandle resources(&shelfwork::LibraryResources());
    return CDialog::DoModal();
}

bool CDlgEditGroup::OnInitDialog()
{
    // The template's single-line control gives its place to a multi-line one.
    m_comment = new QPlainTextEdit(this);
    m_comment->setTabChangesFocus(true);
    if (!ui::SubclassDlgItem(*m_comment, *this, CommentEdit)) {
        delete m_comment;
        m_comment = nullptr;
    }
    CDialog::OnInitDialog();
    auto* name = qobject_cast<QLineEdit*>(GetDlgItem(NameEdit));
    if (name) {
        name->setMaxLength(NameLength);
        name->setModified(false);
        connect(name, &QLineEdit::textChanged, this, [this] { EnableButtons(); });
    }
    if (m_comment) {
        m_comment->document()->setModified(false);
        connect(m_comment, &QPlainTextEdit::textChanged, this, [this] {
            // The comment keeps at most its column's length.
            if (m_comment->toPlainText().size() > CommentLength) {
                QTextCursor cursor = m_comment->textCursor();
                const int at = cursor.position();
                m_comment->setPlainText(m_comment->toPlainText().left(CommentLength));
                cursor.setPosition(std::min(at, CommentLength));
                m_comment->setTextCursor(cursor);
                m_comment->document()->setModified(true);
            }
            EnableButtons();
        });
    }
    EnableButtons();
    return true;
}

void CDlgEditGroup::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    if (m_comment) {
        if (pDX->m_bSaveAndValidate)
            m_strComment = ui::FromQString(m_comment->toPlainText());
        else
            m_comment->setPlainText(ui::ToQString(m_strComment));
    }
    DDX_Text(pDX, NameEdit, m_strGroupName);
}

void CDlgEditGroup::EnableButtons()
{
    auto* name = qobject_cast<QLineEdit*>(GetDlgItem(NameEdit));
    QWidget* ok = GetDlgItem(IDOK);
    if (!name || !ok)
        return;
    const bool modified =
        name->isModified() || (m_comment && m_comment->document()->isModified());
    ok->setEnabled(modified && !name->text().isEmpty());
}

// ---------------------------------------------------------------------------------------
// The group choice

CDlgGroupSelect::CDlgGroupSelect(QWidget* parent) : CDialog(2067, parent) {}

CDlgGroupSelect::~CDlgGroupSelect() = default;

int CDlgGroupSelect::DoModal()
{
    CSetResourceHandle resources(&shelfwork::LibraryResources());
    return CDialog::DoModal();
}

bool CDlgGroupSelect::OnInitDialog()
{
    m_list.SubclassDlgItem(GroupList, this);
    CDialog::OnInitDialog();
    m_list.Init();
    m_list.ResetGroups();
    m_list.ClearSelection();
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        if (m_list.GetItemText(row, 0) == m_strGroupName) {
            m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_list.EnsureVisible(row);
            break;
        }
    return true;
}

void CDlgGroupSelect::OnOK()
{
    const CListGroups::TGroupData* selected = m_list.GetCurGroup();
    if (!selected)
        return;
    m_nGroupId = selected->groupId;
    EndDialog(IDOK);
}
