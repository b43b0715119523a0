// The small dialogs of the package builder.
#include "quorbundlerui/BundlerDialogs.h"

#include "BundlerUi_p.h"
#include "quorbundlerui/CPageCommon.h"

#include <quorbundler/ProjectItems.h>
#include <quorbundler/TPath.h>
#include <quorcore/CBrowserEdit.h>
#include <quordata/CDatabaseEx.h>
#include <quorkit/CVersionInfo.h>
#include <quillset/CFileDialogEx.h>
#include <scripts/CDlgReplaceFile.h>

#include <folders/Folders.h>
#include <odbc/CDBException.h>
#include <odbc/CRecordset.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/DialogTemplate.h>
#include <ui/IdleUpdate.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fnmatch.h>
#include <sys/stat.h>

namespace {

// One pointer for the whole process, returned by reference so that SetDatabase can assign through
// it. Nothing here deletes the database; whoever sets it must keep it alive while dialogs that
// took it are in use.
CDatabaseEx*& AppDatabase()
{
    static CDatabaseEx* database = nullptr;
    return database;
}

std::string LineText(const QWidget* control)
{
    // A missing control or one of another class reads as empty text. For EnableOkWhileFilled that
    // counts as not filled, so OK stays disabled.
    const auto* edit = qobject_cast<const QLineEdit*>(control);
    return edit ? ui::FromQString(edit->text()) : std::string();
}

// OK only while every field named is filled, checked on each idle pass.
void EnableOkWhileFilled(CDialog& dialog, std::vector<int> fields)
{
    // The handler keeps a reference to the dialog and is registered under its address. RunModal
    // removes it when the modal run ends; a dialog run any other way would leave a handler
    // pointing at a destroyed object.
    ui::RegisterIdleHandler(&dialog, [&dialog, fields] {
        bool filled = true;
        for (const int id : fields) {
            const QWidget* control = dialog.GetDlgItem(id);
            const auto* box = qobject_cast<const QComboBox*>(control);
            // The current text of a combo box covers both a chosen item and typed text. Spaces
            // count as filled, so a dialog that minds them must check again in its OnOK.
            const std::string text = box ? ui::FromQString(box->currentText())
                                         : LineText(control);
            filled = filled && !text.empty();
        }
        if (QWidget* ok = dialog.GetDlgItem(IDOK))
            ok->setEnabled(filled);
    });
}

int RunModal(CDialog& dialog, const std::function<int()>& run)
{
    // Held for the whole run, because the dialog's template is looked up by number in the
    // bundler's own resources.
    CSetResourceHandle resources(&bundlerui::Resources());
    const int result = run();
    ui::UnregisterIdleHandler(&dialog);
    return result;
}

}

// A new project.

CDlgNewProject::CDlgNewProject(QWidget* parent) : CDialog(143, parent)
{
}

int CDlgNewProject::DoModal()
{
    // The call names the base class on purpose: a plain DoModal() would come back here and
    // recurse. The other dialogs use the same pattern.
    return RunModal(*this, [this] { return CDialog::DoModal(); });
}

bool CDlgNewProject::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The base call comes first so that the controls can be looked up. 1027, passed to Init, is
    // the command that OnCommand answers by opening the folder chooser.
    if (auto* location = dynamic_cast<CBrowserEdit*>(GetDlgItem(1025)))
        location->Init(this, 1027, 17);
    EnableOkWhileFilled(*this, {1028, 1025});
    return true;
}

void CDlgNewProject::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, 1028, m_strName);
    DDX_Text(pDX, 1025, m_strLocation);
}

void CDlgNewProject::OnCommand(int id)
{
    if (id != 1027)
        return;
    // Takes the typed name and location into the members before the chooser opens.
    // UpdateData(false) below writes both fields back, so without this step a name typed meanwhile
    // would be replaced by the old one.
    UpdateData(true);
    std::string folder = m_strLocation;
    if (ChooseFolder(folder, this, "Размещение проекта")) {
        m_strLocation = folder;
        UpdateData(false);
    }
}

// A folder's name.

CDlgNewFolder::CDlgNewFolder(std::string parentFolder, QWidget* parent, std::string oldPath)
    : CDialog(137, parent), m_strParentFolder(std::move(parentFolder)),
      m_strOldPath(std::move(oldPath))
{
    // A non-empty old path turns the dialog into a rename, starting from the present name; an
    // empty one creates a folder.
    if (!m_strOldPath.empty())
        m_strName = TPath(m_strOldPath).NameWithExtension();
}

int CDlgNewFolder::DoModal()
{
    return RunModal(*this, [this] { return CDialog::DoModal(); });
}

bool CDlgNewFolder::OnInitDialog()
{
    CDialog::OnInitDialog();
    EnableOkWhileFilled(*this, {1024});
    return true;
}

void CDlgNewFolder::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, 1024, m_strName);
}

// Checks the name, then creates or renames. Each failure shows a message and returns without
// closing, so the user can correct the text; m_bSuccess is set on the one path that reaches the
// end.
void CDlgNewFolder::OnOK()
{
    if (!UpdateData(true))
        return;
    // Trims spaces but no other white space. For "  a b " the first kept character is at 2 and the
    // last at 4, so substr(2, 3) gives "a b". A name of spaces alone finds nothing and becomes
    // empty, which the next check refuses.
    const std::size_t first = m_strName.find_first_not_of(' ');
    m_strName = first == std::string::npos ? std::string()
                                           : m_strName.substr(first, m_strName.find_last_not_of(' ') - first + 1);
    // A separator or a dot name would make the joined path point somewhere other than directly
    // below the parent folder.
    if (m_strName.empty() || m_strName.find_first_of("/\\") != std::string::npos
        || m_strName == "." || m_strName == "..") {
        ui::MessageBox(this, text::Format("Недопустимое имя папки \"%s\"", m_strName.c_str()),
                       nullptr, MB_OK | MB_ICONERROR);
        return;
    }
    if (!bundlerui::IsFolderNameAllowed(m_strName)) {
        ui::MessageBox(this, "В имени папки недопустимо использование запятых и кавычек!",
                       nullptr, MB_OK | MB_ICONERROR);
        return;
    }
    const std::string path = TPath(m_strParentFolder).Path() + "/" + m_strName;
    TErrState state;
    if (m_strOldPath.empty()) {
        // mkdir makes the last level alone, so the parent has to exist, and it fails if the name
        // is already taken. The process's umask narrows the 0777.
        if (::mkdir(folders::ToOsPath(path).c_str(), 0777) != 0)
            state = TErrState(1, text::Format("Папка %s не создана: %s", path.c_str(),
                                              SystemErrorText(errno).c_str()));
    } else if (path != TPath(m_strOldPath).Path()) {
        // Reached when the path really changes; OK on an unchanged name does nothing and counts as
        // success. Both kinds are tested because a file of that name blocks the folder as much as
        // a folder does.
        if (TPath(path).FolderExists().IsOk() || TPath(path).FileExists().IsOk())
            state = TErrState(1, text::Format("Папка %s уже существует", path.c_str()));
        else
            state = TPath(m_strOldPath).RenameTo(path);
    }
    if (!state.IsOk()) {
        ui::MessageBox(this, state.m_text, nullptr, MB_OK | MB_ICONERROR);
        return;
    }
    m_bSuccess = true;
    EndDialog(IDOK);
}

// A variable.

CDlgVariable::CDlgVariable(QWidget* parent) : CDialog(23000, parent)
{
}

int CDlgVariable::DoModal()
{
    return RunModal(*this, [this] {
        // Registered before the dialog runs, not from OnInitDialog. That works because the handler
        // looks its controls up afresh on each pass and skips an OK button it cannot find.
        EnableOkWhileFilled(*this, {23007});
        return CDialog::DoModal();
    });
}

void CDlgVariable::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, 23007, m_strName);
    DDX_Text(pDX, 23008, m_strValue);
}

void CDlgVariable::OnOK()
{
    if (!UpdateData(true))
        return;
    // The name alone is checked; the value is taken as typed, even when empty.
    if (!IsValidVariableName(m_strName)) {
        ui::MessageBox(this,
                       text::Format("Переменная \"%s\": имя переменной должно начинаться с буквы, "
                                    "и все последующие символы должны быть буквами или цифрами!",
                                    m_strName.c_str()),
                       nullptr, MB_OK | MB_ICONERROR);
        return;
    }
    EndDialog(IDOK);
}

// The file chooser: the folders of the root on the left, their files on the right.

class CTreeDirs : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;
    // Both strings must be set before Init, which builds the tree from them.
    std::string m_strRoot;
    std::string m_strRootCaption;

    void Init()
    {
        setHeaderHidden(true);
        clear();
        auto* root = new QTreeWidgetItem(this);
        root->setText(0, ui::ToQString(m_strRootCaption));
        root->setIcon(0, bundlerui::TreeImage(8));
        Fill(m_strRoot, root);
        setCurrentItem(root);
        root->setExpanded(true);
    }
    // Walks the whole tree of folders at once, one call per folder. A folder created on disk later
    // does not appear until Init runs again.
    void Fill(const std::string& folder, QTreeWidgetItem* node)
    {
        std::vector<std::string> folders;
        TPath(folder).ListFolders(folders);
        for (const std::string& path : folders) {
            auto* child = new QTreeWidgetItem(node);
            child->setText(0, ui::ToQString(TPath(path).NameWithExtension()));
            child->setIcon(0, bundlerui::TreeImage(8));
            Fill(path, child);
        }
    }
    // The folder of a node: the root's path and the captions below it.
    std::string GetPath(QTreeWidgetItem* node) const
    {
        std::vector<std::string> names;
        // Climbs from the node to the root and stops at the item without a parent, so the root's
        // caption never enters the path. Names go in at the front because the walk runs from the
        // deepest level up. With the root /p/Files and the node B under A the result is
        // /p/Files/A/B; a null node gives the root itself.
        for (; node && node->parent(); node = node->parent())
            names.insert(names.begin(), ui::FromQString(node->text(0)));
        std::string path = TPath(m_strRoot).Path();
        for (const std::string& name : names)
            path += "/" + name;
        return path;
    }
};

CDlgChooseFile::CDlgChooseFile(std::string rootFolder, std::string masks, QWidget* parent,
                               std::string rootCaption)
    : CDialog(19020, parent), m_strRoot(std::move(rootFolder)), m_strMasks(std::move(masks)),
      m_strRootCaption(std::move(rootCaption))
{
}

int CDlgChooseFile::DoModal()
{
    return RunModal(*this, [this] { return CDialog::DoModal(); });
}

bool CDlgChooseFile::OnInitDialog()
{
    m_tree = new CTreeDirs(this);
    ui::SubclassDlgItem(*m_tree, *this, 23004);
    m_files = new QTreeWidget(this);
    ui::SubclassDlgItem(*m_files, *this, 23000);
    CDialog::OnInitDialog();
    m_files->setHeaderLabels({QStringLiteral("Файлы")});
    m_files->setRootIsDecorated(false);
    m_files->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->m_strRoot = m_strRoot;
    m_tree->m_strRootCaption = m_strRootCaption;
    m_tree->Init();
    // Connected after Init, so making the root current there does not trigger it. The first list
    // is filled by the direct FillFiles call below.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { FillFiles(); });
    // The stored result, the path field and the OK button change together here. An empty selection
    // clears the first two and disables the button.
    connect(m_files, &QTreeWidget::itemSelectionChanged, this, [this] {
        auto* path = qobject_cast<QLineEdit*>(GetDlgItem(1025));
        const QList<QTreeWidgetItem*> chosen = m_files->selectedItems();
        std::string relative;
        if (!chosen.isEmpty()) {
            const std::string full = SelectedFolder() + "/" + ui::FromQString(chosen.front()->text(0));
            const std::string projectFolder = TPath(m_strRoot).Folder();
            // Cuts off the folder above the root and the slash after it: with the root /p/Files
            // below /p, /p/Files/A/x.sql becomes Files/A/x.sql and then Files\A\x.sql. The min
            // keeps substr from throwing when the path is shorter than the cut.
            relative = full.substr(std::min(full.size(), projectFolder.size() + 1));
            std::replace(relative.begin(), relative.end(), '/', '\\');
        }
        m_strResult = relative;
        if (path)
            path->setText(ui::ToQString(relative));
        if (QWidget* ok = GetDlgItem(IDOK))
            ok->setEnabled(!chosen.isEmpty());
    });
    // Double-clicking takes the same way as the OK button, so the check in OnOK applies to it too.
    connect(m_files, &QTreeWidget::itemDoubleClicked, this, [this] { SendCommand(IDOK); });
    FillFiles();
    if (QWidget* ok = GetDlgItem(IDOK))
        ok->setEnabled(false);
    return true;
}

std::string CDlgChooseFile::SelectedFolder() const
{
    // Falls back to the root until the tree has been created. AddFile uses this folder as the
    // target of its copy.
    return m_tree ? m_tree->GetPath(m_tree->currentItem()) : m_strRoot;
}

void CDlgChooseFile::FillFiles()
{
    m_files->clear();
    std::vector<std::string> all;
    TPath(SelectedFolder()).ListFiles(all, nullptr);
    for (const std::string& path : all) {
        const std::string name = TPath(path).NameWithExtension();
        bool matches = false;
        std::size_t start = 0;
        // Splits the masks at semicolons. For "*.sql;*.txt" the first round takes 0 to 5 and moves
        // on to 6; the second finds no separator, takes the rest up to 11, and the start of 12
        // ends the loop. Empty pieces are skipped, so an empty mask list shows no files at all.
        while (start <= m_strMasks.size() && !matches) {
            const std::size_t end = std::min(m_strMasks.find(';', start), m_strMasks.size());
            const std::string mask = m_strMasks.substr(start, end - start);
            // Letter case is ignored, so X.SQL matches *.sql.
            matches = !mask.empty() && fnmatch(mask.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
            start = end + 1;
        }
        if (matches) {
            auto* row = new QTreeWidgetItem(m_files);
            row->setText(0, ui::ToQString(name));
        }
    }
}

void CDlgChooseFile::OnOK()
{
    if (m_strResult.empty())
        return;
    EndDialog(IDOK);
}

void CDlgChooseFile::OnCommand(int id)
{
    if (id != AddFileId) {
        CDialog::OnCommand(id);
        return;
    }
    // The caption shows the masks parted by spaces, while the pattern after the bar keeps its
    // semicolons: "Файлы (*.sql *.txt)|*.sql;*.txt|...". A double bar closes the list.
    std::string masks = m_strMasks;
    std::replace(masks.begin(), masks.end(), ';', ' ');
    const std::string filter = "Файлы (" + masks + ")|" + m_strMasks + "|Все файлы(*.*)|*.*||";
    CFileDialogEx dialog(true, nullptr, nullptr, filter.c_str(), this);
    if (dialog.DoModal() == IDOK)
        AddFile(dialog.GetPathName());
}

bool CDlgChooseFile::AddFile(const std::string& path)
{
    // Tells a refusal by the user from a real failure. CopyTo reports both as not OK, and the
    // user's own No needs no error message.
    bool kept = false;
    const TErrState state = TPath(path).CopyTo(SelectedFolder(), [&](const std::string& existing) {
        CDlgReplaceFile question(this);
        question.m_fileName = TPath(existing).NameWithExtension();
        question.m_bSingleFile = true;
        question.DoModal();
        kept = !question.m_bYes;
        return question.m_bYes;
    });
    if (!state.IsOk() && !kept) {
        ui::MessageBox(this, state.m_text, nullptr, MB_OK | MB_ICONERROR);
        return false;
    }
    // The copy, or the file the user kept, is the one chosen.
    FillFiles();
    const QList<QTreeWidgetItem*> rows =
        m_files->findItems(ui::ToQString(TPath(path).NameWithExtension()), Qt::MatchExactly);
    // Making the row current selects it, which runs the selection handler and so sets the result
    // and enables OK. There may be no row: a file picked under "all files" need not match the
    // masks.
    if (!rows.isEmpty())
        m_files->setCurrentItem(rows.front());
    // False also when the user kept the existing file, although that file is now selected.
    return state.IsOk();
}

// The application chooser.

void CDlgChooseApp::SetDatabase(CDatabaseEx* database)
{
    // Dialogs built earlier keep the pointer they took in their constructor.
    AppDatabase() = database;
}

CDlgChooseApp::CDlgChooseApp(QWidget* parent, CDatabaseEx* database)
    : CDialog(129, parent), m_pDatabase(database ? database : AppDatabase())
{
}

int CDlgChooseApp::DoModal()
{
    return RunModal(*this, [this] { return CDialog::DoModal(); });
}

bool CDlgChooseApp::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* box = qobject_cast<QComboBox*>(GetDlgItem(1012));
    m_apps.clear();
    // The list is a convenience: with no open database the box stays empty and the fields are
    // filled by hand.
    if (box && m_pDatabase && m_pDatabase->IsOpen()) {
        try {
            CRecordset rows(m_pDatabase);
            rows.Open(CRecordset::forwardOnly,
                      "SELECT [AppName], [AppVer], [DevId] FROM dbo.[xApp]", CRecordset::readOnly);
            for (; !rows.IsEOF(); rows.MoveNext()) {
                TApp app;
                // Columns are read by position, so these indexes must follow the order in the
                // SELECT.
                rows.GetFieldValue(static_cast<short>(0), app.name);
                rows.GetFieldValue(static_cast<short>(1), app.version);
                rows.GetFieldValue(static_cast<short>(2), app.devId);
                m_apps.push_back(app);
                // Each item carries its index in m_apps, since the sort below reorders the box but
                // not the vector. If B is read first and A second, A stands first in the box and
                // still carries 1.
                box->addItem(ui::ToQString(app.name),
                             static_cast<int>(m_apps.size() - 1));
            }
        } catch (const CDBException&) {
            // The rows read so far stay; the fields can still be typed.
        }
        box->model()->sort(0);
        // Adding items to an empty box makes the first one current and shows its name. Clearing
        // the index and then setting the text brings back the name the dialog was opened with.
        box->setCurrentIndex(-1);
        box->setEditText(ui::ToQString(m_strName));
        // This signal comes from a choice made by the user, not from code that sets the text, so
        // the UpdateData call inside does not run it again.
        connect(box, &QComboBox::activated, this, [this, box](int index) {
            const int record = box->itemData(index).toInt();
            if (record < 0 || record >= static_cast<int>(m_apps.size()))
                return;
            const TApp& app = m_apps[static_cast<std::size_t>(record)];
            m_strName = app.name;
            m_strVersion = app.version;
            m_strDevId = app.devId;
            UpdateData(false);
        });
    }
    EnableOkWhileFilled(*this, {1012, 1013, 15018});
    return true;
}

void CDlgChooseApp::DoDataExchange(CDataExchange* pDX)
{
    // The box is exchanged by hand: saving takes the visible text, so a name that is not in the
    // list is accepted as well.
    auto* box = qobject_cast<QComboBox*>(GetDlgItem(1012));
    if (box) {
        if (pDX->m_bSaveAndValidate)
            m_strName = ui::FromQString(box->currentText());
        else
            box->setEditText(ui::ToQString(m_strName));
    }
    DDX_Text(pDX, 1013, m_strVersion);
    DDX_Text(pDX, 15018, m_strDevId);
}

// The about box.

CDlgAboutInstallManager::CDlgAboutInstallManager(QWidget* parent)
    : CDialog(100, parent),
      m_strProgramVersion(CVersionInfo().GetFmtProductVersion('.')),
      m_strProjectVersion(text::Format("%d", TProjectItemRoot::CurrentVersion)),
      m_strPackageVersion(text::Format("%d", TPackHeader().m_nPackageVersion))
{
}

int CDlgAboutInstallManager::DoModal()
{
    // Uses the shared runner for its resource handle; this dialog registers no idle handler.
    return RunModal(*this, [this] { return CDialog::DoModal(); });
}

void CDlgAboutInstallManager::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, 1011, m_strProgramVersion);
    DDX_Text(pDX, 1012, m_strProjectVersion);
    DDX_Text(pDX, 1013, m_strPackageVersion);
}
