// The export and import dialogs of functional groups, the member picking and the group
// chooser, and the main frame's two commands.
#include "admin/GroupExportDialogs.h"
#include "admin/CDlgOpenExportFile.h"
#include "admin/SubstitutionLists.h"
#include "CopyResources_p.h"
#include "SubstitutionSql_p.h"

#include <folders/Folders.h>
#include <quillset/CFileDialogEx.h>
#include <quorcore/CPanel.h>
#include <quordata/CDatabaseEx.h>
#include <shelfwork/ObjectCombos.h>
#include <shell/AppFunctions.h>
#include <shell/CMainFrame.h>
#include <shell/FrameExtensions.h>
#include <text/Format.h>
#include <ui/CommandRouter.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QAbstractButton>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <sqlext.h>

namespace {

// Lets a user pick members of a group for an export file, or choose a file and a target group for
// an import. CDlgExport owns one set of picks: its own list shows what is in the set, while the
// list in CDlgObjsChoiseExport shows the group's members outside it and adds to it. Both lists
// build their SQL from the picks, so the picks change first and the rows are reset afterwards. The
// dialogs leave their answers in members before they end with IDOK. Two main frame commands start
// a CExportImport run.
constexpr const char* ExportFilter = "ExtraSegments export files (*.exp)|*.exp|Все файлы|*.*||";
constexpr int StatusHeight = 20;

// A control that is absent or is no button counts as not ticked, because the cast gives null in
// both cases. The dialogs can therefore ask for any id without a test of their own.
bool IsChecked(const CDialog& dialog, int id)
{
    const auto* box = dynamic_cast<QAbstractButton*>(dialog.GetDlgItem(id));
    return box && box->isChecked();
}

// QAbstractButton emits toggled only when the state really changes, so setting a box to the state
// it already has runs no handler.
void SetChecked(const CDialog& dialog, int id, bool on)
{
    if (auto* box = dynamic_cast<QAbstractButton*>(dialog.GetDlgItem(id)))
        box->setChecked(on);
}

void EnableItem(const CDialog& dialog, int id, bool on)
{
    if (QWidget* control = dialog.GetDlgItem(id))
        control->setEnabled(on);
}

// A status line along the dialog's bottom: once a second, the tip of the control under
// the pointer.
QLabel* AddHintBar(CDialogToolTip& dialog)
{
    auto* bar = new QLabel(&dialog);
    bar->setObjectName(QStringLiteral("hint"));
    bar->setFrameShape(QFrame::Panel);
    bar->setFrameShadow(QFrame::Sunken);
    // The dialog grows first and the bar then takes the strip gained, so no control is covered. A
    // dialog 300 high becomes 320 high, with the bar from 300 down.
    dialog.resize(dialog.width(), dialog.height() + StatusHeight);
    bar->setGeometry(0, dialog.height() - StatusHeight, dialog.width(), StatusHeight);
    bar->show();
    // The timer is a child of the bar and the bar is also the connection's context, so neither the
    // ticking nor the captured pointers outlast the dialog's child widgets.
    auto* timer = new QTimer(bar);
    QObject::connect(timer, &QTimer::timeout, bar, [&dialog, bar] {
        // childAt expects coordinates of the dialog itself, hence the mapping from the screen. It
        // may return an inner widget that carries no item id, such as the viewport of a list, so
        // the loop climbs to the nearest parent that has one.
        QWidget* under = dialog.childAt(dialog.mapFromGlobal(QCursor::pos()));
        while (under && under != &dialog && ui::DialogItemId(*under) < 0)
            under = under->parentWidget();
        const int id = under && under != &dialog ? ui::DialogItemId(*under) : -1;
        // An id of -1 stands for a pointer outside the dialog or over bare background. It blanks
        // the bar, so an old tip doesn't stay on view.
        bar->setText(id >= 0 ? ui::ToQString(dialog.ToolTipOf(static_cast<std::uint32_t>(id)))
                             : QString());
    });
    timer->start(1000);
    return bar;
}

}

// The member list.

CListChoiceObjExport::CListChoiceObjExport(QWidget* parent, CDatabaseEx* db, bool exclude)
    : CListBase(db ? db : AppDatabase(), AppErrorHandler(), nullptr, nullptr, nullptr, parent),
      m_rows(db ? db : AppDatabase()), m_exclude(exclude)
{
}

// The rows must go while this class still exists: once the base destructor runs, a virtual call no
// longer reaches OnDeleteItem here and the TRowData of the rows would leak.
CListChoiceObjExport::~CListChoiceObjExport()
{
    DeleteAllItems();
}

// InsertRow picks pictures by position, so the order and number of entries matter. The fourteen
// icons give the indexes 0 to 13, and one inserted in the middle would shift the pictures of all
// later types.
void CListChoiceObjExport::InitImageList()
{
    m_Images.Create(16, 16);
    // Images 1 to 5 and 12 by object type, 13 the extra segment.
    const std::uint32_t icons[] = {2032, 2026, 2028, 2029, 2034, 2030, 2032, 2032,
                                   2032, 2032, 2032, 2032, 2092, 2083};
    for (const std::uint32_t id : icons)
        m_Images.Add(ui::LoadIcon(id).pixmap(16, 16));
}

void CListChoiceObjExport::Init()
{
    CListBase::Init();
    // A repeated Init keeps the existing columns and doesn't add the six a second time.
    if (GetColumnCount() > 0)
        return;
    // The column numbers are the ones InsertRow fills with SetItemText, and the bracketed names
    // are result columns of the query in GetSQL. All three places have to change together.
    InsertColumn(0, "Имя объекта", LVCFMT_LEFT, 150, "[ObjectName]", ftText);
    InsertColumn(1, "Тип", LVCFMT_LEFT, 100, "[ObjectTypeName]", ftText);
    InsertColumn(2, "Базовый сегмент", LVCFMT_LEFT, 100, "[BaseSegName]", ftText);
    InsertColumn(3, "Дополнительный сегмент", LVCFMT_LEFT, 100, "[ExSegName]", ftText);
    InsertColumn(4, "Редактировал", LVCFMT_LEFT, 100, "[Editor]", ftText);
    InsertColumn(5, "Дата редактирования", LVCFMT_LEFT, 100, "[EditDate]", ftDate);
}

void CListChoiceObjExport::GetSQL(std::string& sql)
{
    // Values are bound by position, so they must be collected in the order in which their question
    // marks appear in the finished text.
    admin::SqlValues values;
    // The picked items of a kind: all of them when excluding, none when showing.
    const auto condition = [&](bool segments) -> std::string {
        std::string items;
        if (m_picks) {
            if (segments)
                for (const TExportPicks::Segment& segment : m_picks->segments) {
                    items += items.empty() ? "" : " OR ";
                    items += "(ES.[ObjectName] = ? AND ES.[id_Replacement] = ?)";
                    values.emplace_back(segment.name);
                    values.emplace_back(segment.replacement);
                }
            else
                for (const TExportPicks::Object& object : m_picks->objects) {
                    items += items.empty() ? "" : " OR ";
                    items += "(OS.[ObjectName] = ? AND OS.[id_ObjectType] = ?)";
                    values.emplace_back(object.name);
                    values.emplace_back(object.objectType);
                }
        }
        // With no picks the two uses part: the excluding list gets no condition and shows the
        // whole group, while the showing list gets a condition that is never true and stays empty.
        if (items.empty())
            return m_exclude ? std::string() : std::string(" AND 1 = 0 ");
        return std::string(" AND ") + (m_exclude ? "NOT " : "") + "( " + items + " )";
    };
    // The order of these four statements is the parameter order, because the lambda appends to the
    // values as it builds its text. Two picked segments and one picked object give 1 + 4 + 1 + 2 =
    // 8 values.
    values.emplace_back(m_group);
    std::string segments = condition(true);
    values.emplace_back(m_group);
    std::string substitutes = condition(false);
    // A UNION takes its column names from the first SELECT, so the aliases stand only there. The
    // second half supplies empty segment names and zeros to keep the same eleven columns;
    // InsertRow relies on those empty names.
    sql = "SELECT ES.[ObjectName], T.[ObjectType] AS [ObjectTypeName], B.[BaseSegmentType] AS "
          "[BaseSegName], E.[ExtSegmentType] AS [ExSegName], ES.[Owner] AS [Editor], "
          "ES.[DateEdit] AS [EditDate], R.[id_ObjectType], ES.[id_Group], ES.[id_Replacement], "
          "R.[id_BaseSegmentType] AS [id_BaseSeg], R.[id_ExtSegmentType] AS [id_ExSeg] FROM "
          "[dbo].[xExtraSegments] ES JOIN [dbo].[xReplacement] R ON R.[id_Replacement] = "
          "ES.[id_Replacement] JOIN [dbo].[xObjectTypes] T ON T.[id_ObjectType] = "
          "R.[id_ObjectType] JOIN [dbo].[xBaseSegmentTypes] B ON B.[id_BaseSegmentType] = "
          "R.[id_BaseSegmentType] JOIN [dbo].[xExtSegmentTypes] E ON E.[id_ExtSegmentType] = "
          "R.[id_ExtSegmentType] WHERE ES.[id_Group] = ?" + segments +
          " UNION ALL SELECT OS.[ObjectName], T.[ObjectType], '', '', OS.[Editor], "
          "OS.[EditDate], OS.[id_ObjectType], OS.[id_Group], 0, 0, 0 FROM "
          "[dbo].[xObjectsSubst] OS JOIN [dbo].[xObjectTypes] T ON T.[id_ObjectType] = "
          "OS.[id_ObjectType] WHERE OS.[id_Group] = ?" + substitutes;
    admin::BindAll(m_rows, values);
}

// Turns one result row into a list row, reading the query's columns by position from 0 to 8. The
// allocated TRowData belongs to the list once InsertItem succeeds and is freed in OnDeleteItem.
bool CListChoiceObjExport::InsertRow(CRecordset* recordset, LVITEM& item)
{
    auto& row = static_cast<CODBCRecord&>(*recordset);
    auto* data = new TRowData;
    data->name = admin::TextAt(row, 0);
    const std::string typeName = admin::TextAt(row, 1);
    const std::string base = admin::TextAt(row, 2);
    const std::string extra = admin::TextAt(row, 3);
    const std::string editor = admin::TextAt(row, 4);
    const std::string edited = admin::DateAt(row, 5);
    data->objectType = admin::IntAt(row, 6);
    data->groupId = admin::IntAt(row, 7);
    data->replacement = admin::IntAt(row, 8);
    // Kind 1 is a substitution object and kind 2 an extra segment. The query doesn't say which
    // half a row came from, so it is told by the segment names, which the second half leaves
    // empty.
    data->kind = base.empty() && extra.empty() ? 1 : 2;
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.pszText = data->name.c_str();
    // A segment gets picture 13 whatever its object type. For an object of type 5 the picture is
    // 5, and a type outside 1 to 12, such as 40, falls back to picture 0, so the index stays
    // inside the image list.
    item.iImage = data->kind == 2 ? 13
                  : data->objectType >= 1 && data->objectType <= 12 ? data->objectType
                                                                    : 0;
    item.lParam = reinterpret_cast<std::intptr_t>(data);
    const int index = InsertItem(item);
    // The list took no row and so will not call OnDeleteItem for this data; it has to be freed
    // here.
    if (index < 0) {
        delete data;
        return false;
    }
    SetItemText(index, 1, typeName.c_str());
    SetItemText(index, 2, base.c_str());
    SetItemText(index, 3, extra.c_str());
    SetItemText(index, 4, editor.c_str());
    SetItemText(index, 5, edited.c_str());
    return true;
}

void CListChoiceObjExport::OnDeleteItem(std::intptr_t data)
{
    delete reinterpret_cast<TRowData*>(data);
}

// The pointer is borrowed from the row and dies with it, so callers must copy what they need
// before the list is reset. They also test it for null.
const CListChoiceObjExport::TRowData* CListChoiceObjExport::RowData(int row) const
{
    return reinterpret_cast<const TRowData*>(GetItemData(row));
}

// Picking.

CDlgObjsChoiseExport::CDlgObjsChoiseExport(QWidget* parent, CDatabaseEx* db,
                                           std::int32_t group, TExportPicks& picks)
    : admin::CDlgChoiceBase(2070, parent), m_list(new CListChoiceObjExport(this, db, true)),
      m_group(group), m_picks(picks)
{
}

CDlgObjsChoiseExport::~CDlgObjsChoiseExport() = default;

int CDlgObjsChoiseExport::DoModal()
{
    // A named local lasts until the modal run has ended. As a temporary it would be gone before
    // the dialog opened.
    CSetResourceHandle resources(&admin::CopyResources());
    return admin::CDlgChoiceBase::DoModal();
}

bool CDlgObjsChoiseExport::OnInitDialog()
{
    m_list->SubclassDlgItem(9107, this);
    m_list->Init();
    // Group and picks go into the text of the query, so both must be set before ResetData below
    // asks for it.
    m_list->SetGroup(m_group);
    m_list->SetPicks(&m_picks);
    const bool result = admin::CDlgChoiceBase::OnInitDialog();
    m_list->ResetData(false, 0);
    // A double click does the same as the OK button and takes all selected rows, not just the one
    // clicked. A click with nothing selected is ignored.
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_list->GetSelectedCount() > 0)
            OnOK();
    });
    return result;
}

void CDlgObjsChoiseExport::InitPanel()
{
    if (!Root() || Root()->IsSplitter())
        return;
    // The cast is unchecked and depends on the test above, which turns away a missing root and a
    // splitter.
    auto* panel = static_cast<CPanel*>(Root());
    for (const int id : {IDOK, IDCANCEL})
        if (QWidget* button = GetDlgItem(id))
            panel->AddControl(button, LinkFar, LinkFar, LinkFar, LinkFar);
    panel->AddControl(m_list, LinkNear, LinkNear, LinkFar, LinkFar);
}

// Appends to the caller's picks, which this dialog holds by reference, so there is nothing to hand
// back. No duplicates arise because the list leaves out what is already picked. After a cancel the
// picks are as they were.
void CDlgObjsChoiseExport::OnOK()
{
    for (int row = m_list->GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = m_list->GetNextItem(row, LVNI_SELECTED)) {
        const CListChoiceObjExport::TRowData* data = m_list->RowData(row);
        if (!data)
            continue;
        if (data->kind == 2)
            m_picks.segments.push_back({data->name, data->replacement});
        else
            m_picks.objects.push_back({data->objectType, data->name});
    }
    EndDialog(IDOK);
}

void CDlgObjsChoiseExport::GetToolTipText(std::uint32_t id, std::string& text)
{
    switch (id) {
    case IDOK: text = "Выбрать объекты"; break;
    case IDCANCEL: text = "Закрыть окно"; break;
    case 9107: text = "Список ОЗ и ДС"; break;
    default: admin::CDlgChoiceBase::GetToolTipText(id, text);
    }
}

// The export dialog.

CDlgExport::CDlgExport(QWidget* parent, CDatabaseEx* db)
    : CDialogToolTip(3020, parent), m_db(db ? db : AppDatabase()),
      m_groups(new CComboGroup(
          "SELECT DISTINCT SG.[id_Group], SG.[GroupName] FROM [dbo].[xSegmentGroups] SG WHERE "
          "SG.id_Group IN (select ES.id_Group FROM [dbo].[xExtraSegments] ES) OR SG.id_Group "
          "IN (select OS.id_Group FROM [dbo].[xObjectsSubst] OS ) ORDER BY [GroupName]",
          this)),
      m_list(new CListChoiceObjExport(this, m_db, false))
{
}

CDlgExport::~CDlgExport() = default;

int CDlgExport::DoModal()
{
    CSetResourceHandle resources(&admin::CopyResources());
    return CDialogToolTip::DoModal();
}

// Joins the documents folder, a fixed subfolder and the group name with the extension .exp. The
// slash is added only where it is lacking, so a folder with or without one gives the same path;
// without a documents folder the path is relative.
std::string CDlgExport::ProposedPath(const std::string& groupName)
{
    std::string folder = folders::Path(folders::Kind::UserDocuments);
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + "Amberline Systems Inc./" + groupName + ".exp";
}

bool CDlgExport::Checked(int id) const
{
    return IsChecked(*this, id);
}

bool CDlgExport::OnInitDialog()
{
    ui::SubclassDlgItem(*m_groups, *this, GroupCombo);
    m_list->SubclassDlgItem(PickedList, this);
    m_list->Init();
    m_list->SetPicks(&m_picks);
    // A comment may have several lines, which a QLineEdit can't hold. The template's line is
    // hidden and a plain text edit takes over its place and size.
    if (auto* line = qobject_cast<QLineEdit*>(GetDlgItem(CommentEdit))) {
        m_comment = new QPlainTextEdit(this);
        m_comment->setObjectName(QStringLiteral("comment"));
        m_comment->setGeometry(line->geometry());
        line->hide();
        m_comment->show();
    }
    m_file = qobject_cast<QLineEdit*>(GetDlgItem(FileEdit));
    const bool result = CDialogToolTip::OnInitDialog();
    m_picks.Clear();
    m_groups->Init();
    m_groups->ResetData(-1);
    // Nothing is chosen at the start, so OK is off until the user picks a group. This and the
    // ticks below come before the connections, so the preparation runs no handler.
    m_groups->setCurrentIndex(-1);
    SetChecked(*this, SubstitutesBox, true);
    SetChecked(*this, SegmentsBox, true);
    SetChecked(*this, OnlyPickedBox, false);
    connect(m_groups, &QComboBox::currentIndexChanged, this, [this] { OnGroupChanged(); });
    if (m_file)
        connect(m_file, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
    for (const int id : {SubstitutesBox, SegmentsBox, OnlyPickedBox})
        if (auto* box = dynamic_cast<QAbstractButton*>(GetDlgItem(id)))
            connect(box, &QAbstractButton::toggled, this, [this, id](bool on) {
                // Listed objects only: the whole sections are no choice then.
                if (id == OnlyPickedBox && on) {
                    // Each of these may emit toggled and enter this handler again, which then just
                    // updates the controls. Clearing the picked-only box later doesn't bring the
                    // two ticks back.
                    SetChecked(*this, SubstitutesBox, false);
                    SetChecked(*this, SegmentsBox, false);
                }
                UpdateControls();
            });
    if (QItemSelectionModel* selection = m_list->selectionModel())
        connect(selection, &QItemSelectionModel::selectionChanged, this,
                [this] { UpdateControls(); });
    AddHintBar(*this);
    UpdateControls();
    return result;
}

// The picks hold names without their group, so those of the former group must not be carried over
// to the new one. The proposed path replaces whatever stood in the file field, typed text
// included; with no group the field is emptied.
void CDlgExport::OnGroupChanged()
{
    m_picks.Clear();
    const std::string name = m_groups->currentIndex() >= 0
                                 ? ui::FromQString(m_groups->currentText())
                                 : std::string();
    if (m_file)
        m_file->setText(m_groups->currentIndex() >= 0 ? ui::ToQString(ProposedPath(name))
                                                      : QString());
    ReloadList();
}

// The group must be set before the rows are read, and the controls come last because their state
// depends on the number of rows.
void CDlgExport::ReloadList()
{
    m_list->SetGroup(m_groups->GetCurData());
    m_list->ResetData(false, 0);
    UpdateControls();
}

// Sets all enabled states from the present choices, so it can be called after any change and in
// any order. The list and its two buttons work only in picked-only mode, the two section boxes
// only outside it.
void CDlgExport::UpdateControls()
{
    const bool picked = Checked(OnlyPickedBox);
    const bool rows = m_list->GetItemCount() > 0;
    m_list->setEnabled(picked);
    EnableItem(*this, AddButton, picked && m_groups->GetCurData() >= 0);
    EnableItem(*this, RemoveButton, picked && rows);
    EnableItem(*this, SubstitutesBox, !picked);
    EnableItem(*this, SegmentsBox, !picked);
    const bool file = m_file && !m_file->text().trimmed().isEmpty();
    // There must be something to export: in picked-only mode at least one listed row, otherwise at
    // least one ticked section. Together with a group and a file name that isn't blank this
    // releases OK.
    const bool what = picked ? rows : Checked(SubstitutesBox) || Checked(SegmentsBox);
    EnableItem(*this, IDOK, m_groups->GetCurData() >= 0 && file && what);
}

// The chooser adds straight to m_picks, so its result isn't looked at: after a cancel the reload
// shows the same rows as before.
void CDlgExport::OnAdd()
{
    const std::int32_t group = m_groups->GetCurData();
    if (group < 0)
        return;
    CDlgObjsChoiseExport choice(this, m_db, group, m_picks);
    choice.DoModal();
    ReloadList();
}

// Takes the selected rows out of the picks and lets the query rebuild the list. The rows
// themselves stay until the loop is done, since row numbers and row data are still being read.
void CDlgExport::RemoveSelected()
{
    int last = -1;
    for (int row = m_list->GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = m_list->GetNextItem(row, LVNI_SELECTED)) {
        const CListChoiceObjExport::TRowData* data = m_list->RowData(row);
        last = row;
        if (!data)
            continue;
        // A segment is known by name and replacement, an object by name and type, the same pairs
        // that GetSQL compares. The name alone could hit other members.
        if (data->kind == 2)
            std::erase_if(m_picks.segments, [&](const TExportPicks::Segment& s) {
                return s.name == data->name && s.replacement == data->replacement;
            });
        else
            std::erase_if(m_picks.objects, [&](const TExportPicks::Object& o) {
                return o.name == data->name && o.objectType == data->objectType;
            });
    }
    m_list->ResetData(false, 0);
    const int count = m_list->GetItemCount();
    if (last >= 0 && count > 0) {
        // Keeps a selection near the removed rows so that the user can go on removing. With five
        // rows and rows 1 and 4 removed, last is 4 and three rows remain, so row 2, the new last
        // one, is selected.
        const int target = last >= count ? count - 1 : last;
        m_list->SetItemState(target, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    UpdateControls();
}

void CDlgExport::OnCommand(int id)
{
    switch (id) {
    case AddButton:
        OnAdd();
        break;
    case RemoveButton:
        RemoveSelected();
        break;
    case FileBrowse: {
        const std::string current = m_file ? ui::FromQString(m_file->text()) : std::string();
        CFileDialogEx dialog(false, "exp", current.c_str(), ExportFilter, this);
        if (dialog.DoModal() == IDOK && m_file)
            m_file->setText(ui::ToQString(dialog.GetPathName()));
        break;
    }
    default:
        CDialogToolTip::OnCommand(id);
    }
}

// Copies the controls to the members that the caller reads after DoModal. Without a group or a
// file the dialog stays open, though the members have been written by then.
void CDlgExport::OnOK()
{
    m_nGroup = m_groups->GetCurData();
    m_strFile = m_file ? ui::FromQString(m_file->text().trimmed()) : std::string();
    if (m_comment) {
        QString comment = m_comment->toPlainText();
        // toPlainText parts lines with a single line feed, so "a" and "b" on two lines become
        // "a\r\nb" in the stored comment.
        comment.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        m_strComment = ui::FromQString(comment);
    }
    m_bSubstitutes = Checked(SubstitutesBox);
    m_bSegments = Checked(SegmentsBox);
    m_bOnlyPicked = Checked(OnlyPickedBox);
    if (m_nGroup < 0 || m_strFile.empty())
        return;
    EndDialog(IDOK);
}

void CDlgExport::GetToolTipText(std::uint32_t id, std::string& text)
{
    switch (id) {
    case IDOK: text = "Выполнить операцию"; break;
    case IDCANCEL: text = "Закрыть окно"; break;
    case RemoveButton: text = "Удалить ОЗ или ДС из списка"; break;
    case AddButton: text = "Добавить ОЗ и ДС в список"; break;
    case GroupCombo: text = "Выбор функциональной группы"; break;
    case CommentEdit: text = "Комментарий к файлу экспорта"; break;
    case SubstitutesBox: text = "Экспортируются ОЗ из выбранной группы"; break;
    case SegmentsBox: text = "Экспортируются ДС из выбранной группы"; break;
    case OnlyPickedBox: text = "Экспортируются только ОЗ и ДС выбранные в списке"; break;
    case PickedList: text = "Список объектов замещения и дополнительных сегментов"; break;
    default: CDialogToolTip::GetToolTipText(id, text);
    }
}

// The import dialog.

CDlgImport::CDlgImport(QWidget* parent, CDatabaseEx* db)
    : CDialogToolTip(3021, parent), m_db(db ? db : AppDatabase())
{
}

CDlgImport::~CDlgImport() = default;

int CDlgImport::DoModal()
{
    CSetResourceHandle resources(&admin::CopyResources());
    return CDialogToolTip::DoModal();
}

bool CDlgImport::Checked(int id) const
{
    return IsChecked(*this, id);
}

bool CDlgImport::OnInitDialog()
{
    const bool result = CDialogToolTip::OnInitDialog();
    // The ticks start from the options held in the dialog. They must be set before SetFile, which
    // may clear the one for deleting missing members.
    SetChecked(*this, InsertBox, m_options.insertNew);
    SetChecked(*this, DeleteMissingBox, m_options.deleteMissing);
    SetChecked(*this, ReplaceBox, m_options.replaceExisting);
    SetChecked(*this, DeleteLinksBox, m_options.deleteRoleLinks);
    SetChecked(*this, RoleForAllBox, m_options.restoreRoleForAll);
    if (!m_strFile.empty())
        SetFile(m_strFile);
    SetGroup(m_nGroup, m_strGroupName);
    UpdateControls();
    return result;
}

void CDlgImport::SetFile(const std::string& path)
{
    m_strFile = path;
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(FileEdit)))
        edit->setText(ui::ToQString(path));
    // Listed objects say nothing of the members left out: no deleting of those.
    const bool picked = CExportImport::FileMode(path) == ExportPicked;
    // The tick is cleared as well as disabled, because OnOK reads disabled boxes too. Choosing
    // another kind of file later frees the box but leaves it clear.
    if (picked)
        SetChecked(*this, DeleteMissingBox, false);
    EnableItem(*this, DeleteMissingBox, !picked);
    UpdateControls();
}

// A negative group means none and also drops the name, so the field never shows a name without a
// group behind it.
void CDlgImport::SetGroup(std::int32_t group, const std::string& name)
{
    m_nGroup = group;
    m_strGroupName = group >= 0 ? name : std::string();
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(GroupEdit)))
        edit->setText(ui::ToQString(m_strGroupName));
    UpdateControls();
}

void CDlgImport::UpdateControls()
{
    EnableItem(*this, IDOK, !m_strFile.empty() && m_nGroup >= 0);
}

void CDlgImport::OnCommand(int id)
{
    switch (id) {
    case FileBrowse: {
        CDlgOpenExportFile dialog(CDlgOpenExportFile::ExportFiles, "exp", m_strFile.c_str(),
                                  ExportFilter, this);
        // Only a file that the dialog has found valid replaces the present one. After a cancel or
        // an invalid file the earlier path and its options stay.
        if (dialog.DoModal() == IDOK && dialog.IsFileValid())
            SetFile(dialog.GetPathName());
        break;
    }
    case GroupButton: {
        CDlgGroups groups(this, m_db);
        if (groups.DoModal() == IDOK)
            SetGroup(groups.m_nGroup, groups.m_strGroupName);
        break;
    }
    default:
        CDialogToolTip::OnCommand(id);
    }
}

// The options are read from the boxes only here, so a cancelled dialog leaves them unchanged. File
// and group, in contrast, were stored as soon as they were chosen.
void CDlgImport::OnOK()
{
    if (m_strFile.empty() || m_nGroup < 0)
        return;
    m_options.insertNew = Checked(InsertBox);
    m_options.deleteMissing = Checked(DeleteMissingBox);
    m_options.replaceExisting = Checked(ReplaceBox);
    m_options.deleteRoleLinks = Checked(DeleteLinksBox);
    m_options.restoreRoleForAll = Checked(RoleForAllBox);
    EndDialog(IDOK);
}

// The group chooser.

CDlgGroups::CDlgGroups(QWidget* parent, CDatabaseEx* db)
    : CSizingDialog(3007, parent), m_db(db ? db : AppDatabase()),
      m_list(new admin::CListGroups(this, m_db))
{
}

CDlgGroups::~CDlgGroups() = default;

int CDlgGroups::DoModal()
{
    CSetResourceHandle resources(&admin::CopyResources());
    return CSizingDialog::DoModal();
}

bool CDlgGroups::OnInitDialog()
{
    m_list->SubclassDlgItem(GroupList, this);
    m_list->Init();
    const bool result = CSizingDialog::OnInitDialog();
    m_list->SetContext(std::nullopt, std::string());
    if (QItemSelectionModel* selection = m_list->selectionModel())
        connect(selection, &QItemSelectionModel::selectionChanged, this,
                [this] { UpdateControls(); });
    UpdateControls();
    return result;
}

void CDlgGroups::InitPanel()
{
    if (!Root() || Root()->IsSplitter())
        return;
    auto* panel = static_cast<CPanel*>(Root());
    for (const int id : {IDOK, IDCANCEL})
        if (QWidget* button = GetDlgItem(id))
            panel->AddControl(button, LinkNear, LinkFar, LinkNear, LinkFar);
    for (const int id : {NewButton, EditButton, DeleteButton})
        if (QWidget* button = GetDlgItem(id))
            panel->AddControl(button, LinkFar, LinkFar, LinkFar, LinkFar);
    panel->AddControl(m_list, LinkNear, LinkNear, LinkFar, LinkFar);
}

void CDlgGroups::UpdateControls()
{
    const admin::CListGroups::TGroupData* selected = m_list->GetSelectedGroup();
    // The list can hold a row with the id -1, which is no group to work on: it can't be edited,
    // deleted or chosen.
    const bool any = selected && selected->groupId != -1;
    // The casts give the braced list a single element type; without them the loop would not
    // compile with a mix of enum and int.
    for (const int id : {static_cast<int>(EditButton), static_cast<int>(DeleteButton), IDOK})
        EnableItem(*this, id, any);
}

void CDlgGroups::OnCommand(int id)
{
    switch (id) {
    case NewButton: {
        // An addition is noticed by the number of rows. The flag is only ever raised, so one
        // success is remembered through later cancelled attempts.
        const int before = m_list->GetItemCount();
        m_list->OnAdd();
        m_bAdded = m_bAdded || m_list->GetItemCount() != before;
        break;
    }
    case EditButton: {
        // The names before and after are compared, so an edit that leaves the name alone doesn't
        // raise the flag.
        std::string before;
        m_list->GetSelectedGroup(&before);
        m_list->OnEdit();
        std::string after;
        m_list->GetSelectedGroup(&after);
        m_bEdited = m_bEdited || before != after;
        break;
    }
    case DeleteButton:
        // DeleteGroup must stand on the left: with the flag first, the || would skip the call
        // after one successful deletion and nothing more could be deleted.
        m_bDeleted = m_list->DeleteGroup() || m_bDeleted;
        break;
    default:
        CSizingDialog::OnCommand(id);
    }
    UpdateControls();
}

void CDlgGroups::OnOK()
{
    std::string name;
    const admin::CListGroups::TGroupData* selected = m_list->GetSelectedGroup(&name);
    // The same test as in UpdateControls, repeated so that the dialog can't end with IDOK and no
    // real group.
    if (!selected || selected->groupId == -1)
        return;
    m_nGroup = selected->groupId;
    m_strGroupName = name;
    EndDialog(IDOK);
}

namespace admin {

// The handlers keep a plain pointer to the frame, so the frame has to outlive the router's
// commands. The database is asked for when a command runs and not at installation, and each run
// has its own CExportImport object.
void InstallGroupExportCommands(QWidget& frame, ui::CommandRouter& router)
{
    QWidget* owner = &frame;
    router.OnCommand(41094, [owner] {
        CExportImport run(owner, AppDatabase());
        run.DoExport();
    });
    router.OnCommand(41095, [owner] {
        CExportImport run(owner, AppDatabase());
        run.DoImport();
    });
    for (const std::uint32_t command : {41094u, 41095u})
        router.OnUpdate(command, [](CCmdUI& state) { state.Enable(true); });
}

namespace {
// The variable exists only for its initialiser, which registers the function during static
// initialisation. The commands are installed later, when the function is called with a frame and
// its router.
[[maybe_unused]] const bool g_registered =
    quorstudio::AddFrameCommands([](CMainFrame& frame, ui::CommandRouter& router) {
        InstallGroupExportCommands(frame, router);
    });
}

}
