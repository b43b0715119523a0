// The editable report lists of the pages and the file lists with their clipboard.
#include "quorbundlerui/CListEx.h"

#include "BundlerUi_p.h"
#include "quorbundlerui/BundlerDialogs.h"
#include "quorbundlerui/CPageCommon.h"

#include <quorbundler/FileInfo.h>
#include <quorbundler/TPath.h>
#include <scripts/CDlgReplaceFile.h>

#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/CWaitCursor.h>
#include <ui/CommandRouter.h>
#include <ui/MenuResources.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Implements the report lists of the pages: a base class with menu commands, sorting and selection
// keeping, two lists of rows edited through dialogs, and a list that mirrors the files of one
// folder. Commands from the context menu and the shortcuts both go through the list's router,
// where the constructors register handlers and enable rules. The file commands work on the disk;
// adding, deleting and pasting then call Refresh, which reads the folder again, while a rename
// edits its row in place. Copied and cut paths lie in a clipboard shared by all file lists, with
// one slot per list kind.
constexpr std::uint32_t ID_FILES_ADD = 32818;
constexpr std::uint32_t ID_FILES_DELETE = 32819;
constexpr std::uint32_t ID_FILES_COPY = 32820;
constexpr std::uint32_t ID_FILES_CUT = 32821;
constexpr std::uint32_t ID_FILES_PASTE = 32822;
constexpr std::uint32_t ID_FILES_OPEN = 32823;
constexpr std::uint32_t ID_VARS_ADD = 32801;
constexpr std::uint32_t ID_VARS_DELETE = 32802;
constexpr std::uint32_t ID_VARS_EDIT = 32803;
constexpr std::uint32_t ID_APPS_ADD = 32798;
constexpr std::uint32_t ID_APPS_DELETE = 32799;

// Holds paths and not contents: the files are read only when they are pasted, so a file changed in
// between is pasted in its new state.
struct ClipboardSlot
{
    bool move = false;
    std::vector<std::string> paths;
};

// The index is the list's kind: 0 for *.bcp, 1 for *.sql, 2 for other files. A list therefore
// pastes only what was copied in a list of its own kind, and a kind outside 0 to 2 would index
// past the array.
std::array<ClipboardSlot, 3>& Clipboard()
{
    static std::array<ClipboardSlot, 3> clipboard;
    return clipboard;
}

std::string FolderOf(const std::string& path)
{
    return TPath(path).Folder();
}

}

CListEx::CListEx(QWidget* parent)
    : QTreeWidget(parent), m_router(std::make_unique<ui::CommandRouter>(*this))
{
    setRootIsDecorated(false);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformRowHeights(true);
    // A header click sorts through SortByColumn; QTreeWidget's own sorting is not switched on, so
    // rows stay where the code puts them.
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        SortByColumn(column);
    });
}

CListEx::~CListEx() = default;

// Gives the list the shortcuts of its context menu, so the keys work without the menu being opened
// first. A negative menu index, or one beyond the template's entries, leaves the list without
// them.
void CListEx::Init()
{
    std::vector<ui::MenuItem> items;
    CSetResourceHandle resources(&bundlerui::Resources());
    const int index = GetMenuIndex();
    if (index >= 0 && ui::LoadMenuTemplate(136, items) && index < static_cast<int>(items.size()))
        for (const ui::MenuItem& item : items[static_cast<std::size_t>(index)].items)
            if (item.kind == ui::MenuItem::Kind::Command) {
                QAction& action = m_router->Action(item.id);
                // The template writes the key after a tab: "Delete\tDel" gives the text "Delete"
                // and the shortcut Del. Without a tab the whole text is kept and no shortcut is
                // set.
                const QString text = item.text;
                const int tab = text.indexOf(QLatin1Char('\t'));
                action.setText(tab < 0 ? text : text.left(tab));
                if (tab >= 0)
                    action.setShortcut(QKeySequence(text.mid(tab + 1)));
                // The shortcut acts only while this list has the focus; otherwise two lists in one
                // window with the same keys would make them ambiguous.
                action.setShortcutContext(Qt::WidgetShortcut);
                // Qt considers a shortcut only when its action has been added to a widget.
                addAction(&action);
            }
}

bool CListEx::IsMultiSelection() const
{
    return selectionMode() == QAbstractItemView::ExtendedSelection
        || selectionMode() == QAbstractItemView::MultiSelection;
}

int CListEx::GetSelectedCount() const
{
    return static_cast<int>(selectedItems().size());
}

// The rows come in ascending order, which DeleteSelected and the uses of the first selected row
// depend on.
std::vector<int> CListEx::SelectedRows() const
{
    std::vector<int> rows;
    for (int row = 0; row < topLevelItemCount(); ++row)
        if (topLevelItem(row)->isSelected())
            rows.push_back(row);
    return rows;
}

std::string CListEx::PositionText() const
{
    const QModelIndex current = currentIndex();
    // The position counts from 1, so a selected current row 2 gives 3. It is 0 when there is no
    // current row or when the current row is not selected.
    const int focused = current.isValid() && currentItem() && currentItem()->isSelected()
        ? current.row() + 1 : 0;
    return bundlerui::ListPositionText(GetItemCount(), focused, GetSelectedCount(),
                                       IsMultiSelection());
}

// Remembers the texts of the first selected row rather than its index, because the rows may be
// moved or built anew before RestoreSelection. Of a multiple selection only this first row
// survives; with nothing selected the saved texts are empty.
void CListEx::SaveSelection()
{
    m_savedSelection.clear();
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    for (int column = 0; column < columnCount(); ++column)
        m_savedSelection.push_back(RowText(rows.front(), column));
}

void CListEx::RestoreSelection()
{
    // The first row equal to the saved one in every column, letter case aside; row 0 when
    // none is (or nothing was saved).
    QTreeWidgetItem* chosen = nullptr;
    for (int row = 0; row < topLevelItemCount() && !chosen && !m_savedSelection.empty(); ++row) {
        bool same = true;
        for (std::size_t column = 0; column < m_savedSelection.size() && same; ++column)
            same = text::EqualNoCase(RowText(row, static_cast<int>(column)),
                                     m_savedSelection[column]);
        if (same)
            chosen = topLevelItem(row);
    }
    if (!chosen)
        chosen = topLevelItem(0);
    // The old selection is cleared even when the list is empty and nothing can be chosen.
    clearSelection();
    if (!chosen)
        return;
    chosen->setSelected(true);
    // NoUpdate moves the current row without touching the selection, which was set just above.
    setCurrentItem(chosen, 0, QItemSelectionModel::NoUpdate);
}

std::string CListEx::RowText(int row, int column) const
{
    // topLevelItem gives null for a row out of range, so callers get an empty text and need no
    // check of their own.
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? ui::FromQString(item->text(column)) : std::string();
}

// Appends a row at the end and returns its index; it does not sort. A negative image number means
// no picture.
int CListEx::AddRowTexts(const std::vector<std::string>& texts, int image)
{
    auto* item = new QTreeWidgetItem(this);
    for (std::size_t column = 0; column < texts.size(); ++column)
        item->setText(static_cast<int>(column), ui::ToQString(texts[column]));
    if (image >= 0)
        item->setIcon(0, bundlerui::FileImage(image));
    // Every row is made editable; whether editing in place can start is decided by the edit
    // triggers of the derived list.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return indexOfTopLevelItem(item);
}

// A second click on the sorted column reverses the order; another column starts ascending. A file
// list that begins descending on column 0 thus turns ascending at the first click.
void CListEx::SortByColumn(int column)
{
    if (m_bSorted && column == m_nSortColumn)
        m_bAscending = !m_bAscending;
    else
        m_bAscending = true;
    m_nSortColumn = column;
    m_bSorted = true;
    CWaitCursor wait;
    // SortRows takes all rows out of the widget, which loses the selection, so it is saved before
    // and restored after.
    SaveSelection();
    SortRows();
    RestoreSelection();
}

void CListEx::SortRows()
{
    // Until a sort order is set the rows keep the order in which they were added.
    if (!m_bSorted)
        return;
    QList<QTreeWidgetItem*> rows;
    // takeTopLevelItem hands over ownership without deleting. The items belong to this function
    // until addTopLevelItems gives them back, so nothing in between may return early.
    while (topLevelItemCount() > 0)
        rows.push_back(takeTopLevelItem(0));
    const int column = m_nSortColumn;
    const bool ascending = m_bAscending;
    // Rows that compare equal keep their previous order, so sorting by one column and then by
    // another works as expected. Both directions use a strict comparison, as std::stable_sort
    // requires. Values are compared as text without regard to case, so "10" comes before "9".
    std::stable_sort(rows.begin(), rows.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const int order = text::CompareNoCase(ui::FromQString(a->text(column)),
                                              ui::FromQString(b->text(column)));
        return ascending ? order < 0 : order > 0;
    });
    addTopLevelItems(rows);
}

void CListEx::DeleteSelected()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    // Runs from the last row to the first: with rows 1 and 3 selected, removing 1 first would turn
    // row 3 into row 2 and the wrong one would go.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        delete takeTopLevelItem(*row);
}

void CListEx::contextMenuEvent(QContextMenuEvent* event)
{
    std::vector<ui::MenuItem> items;
    CSetResourceHandle resources(&bundlerui::Resources());
    const int index = GetMenuIndex();
    if (index < 0 || !ui::LoadMenuTemplate(136, items) || index >= static_cast<int>(items.size()))
        return;
    QMenu menu(this);
    ui::BuildMenu(menu, items[static_cast<std::size_t>(index)].items, *m_router);
    // The states are updated just before the menu opens, so that commands needing a selection show
    // correctly for the present one.
    m_router->UpdateCommands();
    // exec returns only when the menu is closed, so the menu can live on the stack.
    menu.exec(event->globalPos());
}

// The variables.

CListVars::CListVars(QWidget* parent, std::vector<TPackVar>* rows)
    : ListExTypes(parent, rows)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The rows carry the editable flag from AddRowTexts; without edit triggers a double click
    // opens the dialog and no editor in the cell.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_router->OnCommand(ID_VARS_ADD, [this] { AddVariable(); });
    m_router->OnCommand(ID_VARS_EDIT, [this] { EditVariable(); });
    m_router->OnCommand(ID_VARS_DELETE, [this] { DeleteSelected(); });
    for (const std::uint32_t id : {ID_VARS_EDIT, ID_VARS_DELETE})
        m_router->OnUpdate(id, [this](CCmdUI& state) { state.Enable(GetSelectedCount() > 0); });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { EditVariable(); });
}

void CListVars::Init()
{
    // The base's Init only adds the menu's shortcuts, so columns and headers are set here.
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("Имя"), QStringLiteral("Значение")});
    setColumnWidth(0, 150);
    setColumnWidth(1, 150);
    CListEx::Init();
}

TPackVar CListVars::GetRow(int row) const
{
    // A row out of range gives a variable with empty name and value.
    if (row < 0 || row >= GetItemCount())
        return {};
    return {RowText(row, 0), RowText(row, 1)};
}

void CListVars::AddRow(const std::string& name, const std::string& value)
{
    // A name that is not valid is dropped without a message, so a caller cannot count on a row
    // being added.
    if (IsValidVariableName(name))
        AddRowTexts({name, value});
}

void CListVars::AddVariable()
{
    CDlgVariable dialog(this);
    if (dialog.DoModal() == IDOK)
        AddRow(dialog.m_strName, dialog.m_strValue);
}

void CListVars::EditVariable()
{
    const std::vector<int> rows = SelectedRows();
    // A double click or the command without a selected row does nothing.
    if (rows.empty())
        return;
    CDlgVariable dialog(this);
    dialog.m_strName = RowText(rows.front(), 0);
    dialog.m_strValue = RowText(rows.front(), 1);
    // The row's texts were copied into the dialog, so cancelling leaves the row unchanged.
    if (dialog.DoModal() != IDOK)
        return;
    QTreeWidgetItem* item = topLevelItem(rows.front());
    item->setText(0, ui::ToQString(dialog.m_strName));
    item->setText(1, ui::ToQString(dialog.m_strValue));
}

// The applications.

CListCheckApps::CListCheckApps(QWidget* parent, std::vector<TCheckApp>* rows)
    : ListExTypes(parent, rows)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_router->OnCommand(ID_APPS_ADD, [this] { ChooseApp(); });
    m_router->OnCommand(ID_APPS_DELETE, [this] { DeleteSelected(); });
    m_router->OnUpdate(ID_APPS_DELETE, [this](CCmdUI& state) {
        state.Enable(GetSelectedCount() > 0);
    });
}

void CListCheckApps::Init()
{
    setColumnCount(3);
    setHeaderLabels({QStringLiteral("Приложение"), QStringLiteral("Версия"),
                     QStringLiteral("ИР")});
    setColumnWidth(0, 150);
    setColumnWidth(1, 70);
    setColumnWidth(2, 250);
    CListEx::Init();
}

TCheckApp CListCheckApps::GetRow(int row) const
{
    // Needs no range check: RowText returns empty texts for a row that does not exist.
    return {RowText(row, 0), RowText(row, 1), RowText(row, 2)};
}

void CListCheckApps::AddRecord(const TCheckApp& app)
{
    AddRowTexts({app.m_strName, app.m_strVersion, app.m_strDevId});
}

void CListCheckApps::ChooseApp()
{
    CDlgChooseApp dialog(this);
    // The dialog's three fields become the three columns, in the order GetRow reads them;
    // cancelling adds nothing.
    if (dialog.DoModal() == IDOK)
        AddRecord({dialog.m_strName, dialog.m_strVersion, dialog.m_strDevId});
}

// The file lists.

CListFiles::CListFiles(QWidget* parent, int kind, std::string folder)
    : CListEx(parent), m_nKind(kind), m_strFolder(std::move(folder))
{
    // The edit key, or a click on a row already selected, opens the editor in the cell; a double
    // click opens the file instead.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_router->OnCommand(ID_FILES_ADD, [this] { AddFiles(); });
    m_router->OnCommand(ID_FILES_DELETE, [this] { DeleteFiles(); });
    m_router->OnCommand(ID_FILES_COPY, [this] { CopyFiles(false); });
    m_router->OnCommand(ID_FILES_CUT, [this] { CopyFiles(true); });
    m_router->OnCommand(ID_FILES_PASTE, [this] { PasteFiles(); });
    m_router->OnCommand(ID_FILES_OPEN, [this] { OpenFiles(); });
    for (const std::uint32_t id : {ID_FILES_DELETE, ID_FILES_COPY, ID_FILES_CUT, ID_FILES_OPEN})
        m_router->OnUpdate(id, [this](CCmdUI& state) { state.Enable(GetSelectedCount() > 0); });
    m_router->OnUpdate(ID_FILES_PASTE, [this](CCmdUI& state) { state.Enable(CanPaste()); });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { OpenFiles(); });
    // A finished edit reaches the code only as a changed item, when the row already has the new
    // text. The old name must have been remembered beforehand, and an empty one means that there
    // is nothing to rename from.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* row, int column) {
        if (column == 0 && !m_strEditedName.empty())
            RenameFile(row, m_strEditedName);
    });
    // Notes the name at the mouse press, before an editor can open on the row.
    connect(this, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem* row, int) {
        m_strEditedName = ui::FromQString(row->text(0));
    });
    // Covers moves by the keyboard, where no press is reported; losing the current row clears the
    // name.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* row) {
        m_strEditedName = row ? ui::FromQString(row->text(0)) : std::string();
    });
    // Bulk-copy files ascending, scripts and other files descending, by name.
    m_bSorted = true;
    m_nSortColumn = 0;
    m_bAscending = kind == 0;
}

void CListFiles::Init()
{
    setColumnCount(1);
    setHeaderLabels({QStringLiteral("Файлы")});
    setColumnWidth(0, 250);
    CListEx::Init();
}

// Chooses the picture number by extension, ignoring case: "Setup.SQL" gives ".sql" and 5. An
// extension not in the table, or none, gives 9. The numbers are those FileImage draws.
int CListFiles::GetFileImage(const std::string& path)
{
    const std::string extension = text::ToLower(TPath(path).Extension());
    struct Entry { const char* extension; int image; };
    static constexpr Entry Images[] = {
        {".bcp", 2}, {".qxe", 3}, {".qxi", 4}, {".sql", 5}, {".txt", 6},
        {".bmp", 7}, {".jpg", 7}, {".dll", 8},
    };
    for (const Entry& entry : Images)
        if (extension == entry.extension)
            return entry.image;
    return 9;
}

// Rebuilds the list from the folder. With rescan the present selection is saved first; without it
// RestoreSelection uses what was saved earlier, or falls back to row 0.
void CListFiles::Refresh(bool rescan)
{
    if (rescan)
        SaveSelection();
    // Filling the list changes items, and each change would otherwise reach the itemChanged
    // handler and be taken for a rename.
    const QSignalBlocker blocker(this);
    clear();
    std::vector<std::string> paths;
    TPath(m_strFolder).ListFiles(paths, m_nKind == 0 ? "*.bcp" : m_nKind == 1 ? "*.sql" : "*.*");
    for (const std::string& path : paths)
        AddRowTexts({TPath(path).NameWithExtension()}, GetFileImage(path));
    SortRows();
    RestoreSelection();
}

std::vector<std::string> CListFiles::GetSelectedPaths() const
{
    std::vector<std::string> paths;
    // A path is put together from the folder and the name shown in the row, so it is right only as
    // long as the row and the disk agree.
    for (const int row : SelectedRows())
        paths.push_back(TPath(m_strFolder).Path() + "/" + RowText(row, 0));
    return paths;
}

// Gives the path below the project folder with backslashes. For "demo" and the folder
// "/w/demo/scripts/sql", a single selected a.sql gives "scripts\sql\a.sql"; several selected files
// give just "scripts\sql", and no selection gives an empty text.
std::string CListFiles::GetSelectedRelativePath(const std::string& projectFolderName) const
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return {};
    std::string line;
    const std::string folder = TPath(m_strFolder).Path();
    // The last occurrence counts, in case the name also appears further up in the path.
    const std::size_t at = projectFolderName.empty() ? std::string::npos
                                                     : folder.rfind(projectFolderName);
    // When the folder is the project folder itself, nothing follows the name and the extra 1 for
    // the slash would pass the end, where substr throws; the part then stays empty and a single
    // file gives its bare name.
    if (at != std::string::npos && at + projectFolderName.size() + 1 <= folder.size())
        line = folder.substr(at + projectFolderName.size() + 1);
    std::replace(line.begin(), line.end(), '/', '\\');
    if (rows.size() == 1)
        line += (line.empty() ? "" : "\\") + RowText(rows.front(), 0);
    return line;
}

namespace {

// The question before a file is replaced, with "yes to all" kept across one command.
class ReplaceAsker
{
public:
    explicit ReplaceAsker(QWidget* owner) : m_owner(owner) {}
    bool operator()(const std::string& existing)
    {
        // After "yes to all" no dialog is shown for as long as this object lives, which is one
        // command.
        if (m_all)
            return true;
        CDlgReplaceFile question(m_owner);
        question.m_fileName = TPath(existing).NameWithExtension();
        // The result of DoModal is not needed: the answer is read from the dialog's flags.
        question.DoModal();
        m_all = question.m_bYesToAll;
        m_declined = question.m_bNo;
        return question.m_bYes || question.m_bYesToAll;
    }
    // Whether the last operation failed because the user kept the existing file ("Нет"):
    // that file is skipped and the command goes on with the next.
    bool TakeDeclined() { return std::exchange(m_declined, false); }

private:
    QWidget* m_owner;
    bool m_all = false;
    bool m_declined = false;
};

void ShowShellError(QWidget* owner, const TErrState& state)
{
    ui::MessageBox(owner, state.m_text, nullptr, MB_OK | MB_ICONERROR);
}

}

void CListFiles::AddFiles()
{
    const QString filter = m_nKind == 0 ? QStringLiteral("Файлы bcp(*.bcp)")
                         : m_nKind == 1 ? QStringLiteral("Файлы sql(*.sql)")
                                        : QStringLiteral("Все файлы(*)");
    // Cancelling gives an empty list, and AddFilePaths then does no more than refresh.
    const QStringList chosen = QFileDialog::getOpenFileNames(this, QString(), QString(), filter);
    std::vector<std::string> paths;
    for (const QString& path : chosen)
        paths.push_back(ui::FromQString(path));
    AddFilePaths(paths);
}

void CListFiles::AddFilePaths(const std::vector<std::string>& paths)
{
    ReplaceAsker ask(this);
    for (const std::string& path : paths) {
        // std::ref passes the asker itself and not a copy; in a copy the "yes to all" and
        // "declined" answers would be lost to this loop.
        const TErrState state = TPath(path).CopyTo(m_strFolder, std::ref(ask));
        // Tells a declined replacement from a real failure. With three files, declining the second
        // still copies the third, whereas an error at the second is shown and ends the loop.
        // TakeDeclined clears the flag, so it cannot excuse a later failure.
        if (!state.IsOk() && ask.TakeDeclined())
            continue;
        if (!state.IsOk()) {
            ShowShellError(this, state);
            break;
        }
    }
    // Runs after an error too, since files copied before it are already in the folder.
    Refresh(true);
}

void CListFiles::DeleteFiles()
{
    // The paths are collected before the question, so the number shown and the files deleted come
    // from the same selection.
    const std::vector<std::string> paths = GetSelectedPaths();
    if (paths.empty())
        return;
    // One question for the whole command: the files go for good.
    if (ui::MessageBox(this,
                       text::Format("Удалить выбранные файлы (%d)? Файлы будут удалены "
                                    "безвозвратно.", static_cast<int>(paths.size())),
                       nullptr, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    for (const std::string& path : paths) {
        const TErrState state = TPath(path).Delete();
        if (!state.IsOk()) {
            ShowShellError(this, state);
            // The first failure ends the command; files deleted before it stay deleted, and the
            // refresh below shows what is left.
            break;
        }
    }
    Refresh(true);
}

// Replaces whatever the slot held. Cutting only notes the wish to move: the files stay in place
// until they are pasted.
void CListFiles::CopyFiles(bool move)
{
    ClipboardSlot& slot = Clipboard()[static_cast<std::size_t>(m_nKind)];
    slot.paths = GetSelectedPaths();
    slot.move = move;
}

bool CListFiles::CanPaste() const
{
    const ClipboardSlot& slot = Clipboard()[static_cast<std::size_t>(m_nKind)];
    if (slot.paths.empty())
        return false;
    const std::string folder = TPath(m_strFolder).Path();
    // One path from this very folder is enough to disable pasting, even if the others come from
    // elsewhere. Folders are compared without regard to case.
    return std::none_of(slot.paths.begin(), slot.paths.end(), [&](const std::string& path) {
        return text::EqualNoCase(FolderOf(path), folder);
    });
}

void CListFiles::PasteFiles()
{
    const ClipboardSlot& slot = Clipboard()[static_cast<std::size_t>(m_nKind)];
    const std::string folder = TPath(m_strFolder).Path();
    ReplaceAsker ask(this);
    for (const std::string& path : slot.paths) {
        // Checked again for each file, so that a file is never copied or moved onto itself even if
        // the command runs without CanPaste.
        if (text::EqualNoCase(FolderOf(path), folder))
            continue;
        const TErrState state = slot.move ? TPath(path).MoveTo(folder, std::ref(ask))
                                          : TPath(path).CopyTo(folder, std::ref(ask));
        if (!state.IsOk() && ask.TakeDeclined())
            continue;
        if (!state.IsOk()) {
            ShowShellError(this, state);
            break;
        }
    }
    Refresh(true);
}

void CListFiles::OpenFiles()
{
    for (const std::string& path : GetSelectedPaths()) {
        const std::string extension = text::ToLower(TPath(path).Extension());
        // These two kinds are shown in the library's own viewer; other files go to the shell.
        if (extension == ".qxe" || extension == ".qxi") {
            const ErrorBox showError = [this](const std::string& text) {
                ui::MessageBox(this, text, nullptr, MB_OK | MB_ICONERROR);
            };
            const std::string info = extension == ".qxe" ? GetExportFileInfo(path, showError)
                                                         : GetPackageFileInfo(path, showError);
            // Empty information means that there is nothing to show, so no viewer opens and the
            // loop goes on with the next file.
            if (!info.empty()) {
                CDlgViewFileInfo viewer(this, info);
                viewer.DoModal();
            }
            continue;
        }
        const TErrState state = TPath(path).OpenInShell();
        if (!state.IsOk()) {
            ShowShellError(this, state);
            // A failure of the shell stops the loop, so a large selection does not bring up one
            // error box after another.
            break;
        }
    }
}

void CListFiles::RenameFile(QTreeWidgetItem* row, const std::string& oldName)
{
    const std::string newName = ui::FromQString(row->text(0));
    // Kept up to date right away, so that a second edit of the same row starts from the name the
    // file then has.
    m_strEditedName = newName;
    // Names differ in case on this file system: any change is a rename on disk.
    if (newName == oldName)
        return;
    const std::string folder = TPath(m_strFolder).Path();
    // An empty name, or one with a slash that would point into another folder, is refused without
    // touching the disk; it takes the same way back as a failed rename.
    const TErrState state = newName.empty() || newName.find('/') != std::string::npos
        ? ShellErrorState(TPath::Operation::Rename)
        : TPath(folder + "/" + oldName).RenameTo(folder + "/" + newName);
    if (!state.IsOk()) {
        // Without the blocker, setText would raise itemChanged and start another rename from
        // inside this one.
        const QSignalBlocker blocker(this);
        row->setText(0, ui::ToQString(oldName));
        m_strEditedName = oldName;
    }
}

void CListFiles::ClearClipboard()
{
    // Resets the slots of all kinds, after which CanPaste is false in every file list.
    for (ClipboardSlot& slot : Clipboard())
        slot = {};
}
