// The folder picker on QFileSystemModel, folders only.
#include "quorkit/CBrowseForFolder.h"

#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

// Shows a modal folder tree and keeps the path chosen in it. SelectFolder builds the widgets,
// points the members at them while the dialog runs and clears them before it returns, so these
// pointers also tell the other methods whether a dialog is open. Owner, root, flags and title can
// change only while none is open; EnableOK, SetSelection and SetStatusText act only while one is.
// Derived classes join in through OnInit, called just before the dialog runs, and OnSelChanged,
// called when the current folder changes.
CBrowseForFolder::CBrowseForFolder(QWidget* owner, const std::string& root,
                                   const std::string& title)
    : m_pOwner(owner), m_strRoot(root), m_strTitle(title)
{
}

CBrowseForFolder::~CBrowseForFolder() = default;

void CBrowseForFolder::SetOwner(QWidget* owner)
{
    if (!m_pDialog)
        m_pOwner = owner;
}

void CBrowseForFolder::SetRoot(const std::string& root)
{
    if (!m_pDialog)
        m_strRoot = root;
}

void CBrowseForFolder::SetFlags(std::uint32_t flags)
{
    if (!m_pDialog)
        m_nFlags = flags;
}

void CBrowseForFolder::SetTitle(const std::string& title)
{
    if (!m_pDialog)
        m_strTitle = title;
}

bool CBrowseForFolder::SetTitle(int stringId)
{
    std::string title;
    // Ids below 1 are refused before the cast, which would turn a negative one into a large
    // unsigned number. On failure the former title stays.
    if (stringId < 1 || !ui::FindString(static_cast<std::uint32_t>(stringId), title))
        return false;
    SetTitle(title);
    return true;
}

void CBrowseForFolder::OnInit() {}

void CBrowseForFolder::OnSelChanged([[maybe_unused]] const std::string& path) {}

std::string CBrowseForFolder::CurrentPath() const
{
    // Empty both without a dialog and without a selection; SelectFolder uses the latter to tell
    // that OK was pressed with nothing chosen.
    if (!m_pTree || !m_pTree->currentIndex().isValid())
        return {};
    return ui::FromQString(m_pModel->filePath(m_pTree->currentIndex()));
}

// True only for OK with a folder selected. Any other ending also clears the folder kept from an
// earlier call.
bool CBrowseForFolder::SelectFolder()
{
    QDialog dialog(m_pOwner);
    dialog.setWindowTitle(QStringLiteral("Обзор папок"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* title = new QLabel(ui::ToDisplayText(m_strTitle), &dialog);
    title->setWordWrap(true);
    layout->addWidget(title);
    // Without this flag m_pStatus stays null and SetStatusText does nothing.
    if (m_nFlags & BIF_STATUSTEXT) {
        m_pStatus = new QLabel(&dialog);
        m_pStatus->setWordWrap(true);
        // A path may contain characters that look like markup; they are to be shown as they are.
        m_pStatus->setTextFormat(Qt::PlainText);
        layout->addWidget(m_pStatus);
    }
    m_pModel = new QFileSystemModel(&dialog);
    m_pModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_pModel->setReadOnly(true);
    const QString root = m_strRoot.empty() ? QDir::rootPath() : ui::ToQString(m_strRoot);
    m_pModel->setRootPath(root);
    m_pTree = new QTreeView(&dialog);
    m_pTree->setModel(m_pModel);
    m_pTree->setRootIndex(m_pModel->index(root));
    m_pTree->setHeaderHidden(true);
    // Column 0 holds the name; the model's further columns are of no use for picking a folder.
    for (int column = 1; column < m_pModel->columnCount(); ++column)
        m_pTree->hideColumn(column);
    layout->addWidget(m_pTree, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    m_pOk = buttons->button(QDialogButtonBox::Ok);
    m_pOk->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(360, 420);
    // Must follow setModel, which gives the view a new selection model; a connection to an earlier
    // one would miss the changes.
    QObject::connect(m_pTree->selectionModel(), &QItemSelectionModel::currentChanged, &dialog,
                     [this] { OnSelChanged(CurrentPath()); });
    // Folders are read in the background: the selection stays in sight as they come.
    QObject::connect(m_pModel, &QFileSystemModel::directoryLoaded, &dialog, [this] {
        if (m_pTree && m_pTree->currentIndex().isValid())
            m_pTree->scrollTo(m_pTree->currentIndex());
    });
    // Set once all widgets and connections stand: from here on the setters are locked, and a
    // selection made in OnInit already reaches OnSelChanged.
    m_pDialog = &dialog;
    OnInit();
    // Without a selection the tree does not take the focus, which would select its first
    // folder by itself.
    m_pOk->setDefault(true);
    if (m_pTree->currentIndex().isValid())
        m_pTree->setFocus();
    else
        m_pOk->setFocus();

    const bool chosen = dialog.exec() == QDialog::Accepted;
    m_strSelectedFolder.clear();
    bool result = false;
    if (chosen) {
        const std::string path = CurrentPath();
        if (!path.empty()) {
            m_strSelectedFolder = path;
            result = true;
        }
    }
    // The dialog and its children are destroyed only on return, after these are cleared, so a late
    // signal finds null instead of a dying widget.
    m_pDialog = nullptr;
    m_pTree = nullptr;
    m_pModel = nullptr;
    m_pStatus = nullptr;
    m_pOk = nullptr;
    return result;
}

void CBrowseForFolder::EnableOK(bool enable)
{
    if (m_pOk)
        m_pOk->setEnabled(enable);
}

void CBrowseForFolder::SetSelection(const std::string& path)
{
    if (!m_pTree)
        return;
    QString folder = ui::ToQString(path);
    // "/home/user//" becomes "/home/user", while a lone "/" is kept, as it is the root itself.
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    const QModelIndex index = m_pModel->index(folder);
    // A path the model doesn't know leaves the present selection as it is.
    if (!index.isValid())
        return;
    m_pTree->setCurrentIndex(index);
    // Opens each folder above the selected one; in a closed branch its row could not be scrolled
    // to.
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        m_pTree->expand(parent);
    m_pTree->scrollTo(index);
}

void CBrowseForFolder::SetStatusText(const std::string& text)
{
    if (m_pStatus)
        m_pStatus->setText(ui::ToDisplayText(text));
}

// The empty root makes the tree start at the root of the file system.
CSBDestination::CSBDestination(QWidget* owner, const std::string& title)
    : CBrowseForFolder(owner, {}, title)
{
}

CSBDestination::~CSBDestination() = default;

void CSBDestination::OnInit()
{
    // The order matters: selecting can write the model's path into the status through
    // OnSelChanged, and the next line then puts the initial text there, even when that folder was
    // not found.
    SetSelection(m_strInitialSelection);
    SetStatusText(m_strInitialSelection);
}

void CSBDestination::OnSelChanged(const std::string& path)
{
    SetStatusText(path);
}
