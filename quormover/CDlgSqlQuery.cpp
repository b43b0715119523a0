// The object query dialog.
#include "quormover/CDlgSqlQuery.h"

#include "MoverResources_p.h"

#include <folders/Folders.h>
#include <folders/WholeFile.h>
#include <quillset/CColorEditCtrl.h>
#include <quillset/CFileDialogEx.h>
#include <quorcore/CPanel.h>
#include <ui/DialogTemplate.h>
#include <ui/IdleUpdate.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>
#include <waypoint/FolderPaths.h>

#include <QIcon>
#include <QLabel>

#include <fstream>
#include <iterator>

namespace {

constexpr const char* Explanation =
    "Запрос должен вернуть четыре поля:\r\n\t1. Целочисленное \x96 тип объекта\r\n\t2. Строка "
    "\x96 имя объекта\r\n\t3. Строка \x96 расширение (только для отчетов)\r\n\t4. "
    "Uniqueidentifier \x96 ИР (только для пиктограмм и файлов HELP)";
constexpr const char* Filter = "SQL Files (*.sql)|*.sql||";

std::string ProposedFile()
{
    return folders::Path(folders::Kind::UserDocuments) + "Unnamed.sql";
}

}

// The query text lives in the editor while the dialog is open and reaches m_strQuery only in OnOK,
// so cancelling leaves the earlier query in place. Loading and saving work on the editor's text
// alone and do not close the dialog.
CDlgSqlQuery::CDlgSqlQuery(QWidget* parent) : CSizingDialog(TemplateId, parent)
{
    m_bDrawFrames = false;
}

CDlgSqlQuery::~CDlgSqlQuery()
{
    // Needed when an exception leaves DoModal before its own unregistering, since the handler
    // captures this.
    ui::UnregisterIdleHandler(this);
}

int CDlgSqlQuery::DoModal()
{
    CSetResourceHandle resources(&quormover::Resources());
    ui::RegisterIdleHandler(this, [this] { UpdateControls(); });
    const int result = CSizingDialog::DoModal();
    ui::UnregisterIdleHandler(this);
    return result;
}

bool CDlgSqlQuery::OnInitDialog()
{
    // The editor has to exist before InitPanel runs, because that method hands m_editor to the
    // panel.
    if (!m_editor) {
        m_editor = new CColorEditCtrl(this);
        m_editor->SetDefaultExt(".sql");
        m_editor->Create();
    }
    ui::SubclassDlgItem(*m_editor, *this, EditorId);
    m_editor->show();
    if (auto* label = qobject_cast<QLabel*>(GetDlgItem(ExplanationId)))
        label->setText(ui::ToDisplayText(Explanation));
    CSizingDialog::OnInitDialog();
    setWindowIcon(ui::LoadIcon(27013));
    m_editor->setFocus();
    UpdateControls();
    // By the dialog convention false means that the focus has been set here. Returning true would
    // let the dialog move it to its first control.
    return false;
}

void CDlgSqlQuery::InitPanel()
{
    // Without a panel as the root there is no layout to fill, and the controls stay as the
    // template placed them.
    auto* panel = dynamic_cast<CPanel*>(m_pRoot.get());
    if (!panel)
        return;
    panel->AddControl(GetDlgItem(ExplanationId), LinkNear, LinkNear, LinkNear, LinkNear);
    panel->AddControl(m_editor, LinkNear, LinkNear, LinkFar, LinkFar);
    for (const int id : {IDOK, IDCANCEL})
        panel->AddControl(GetDlgItem(id), LinkNear, LinkFar, LinkNear, LinkFar);
    for (const int id : {SaveId, LoadId})
        panel->AddControl(GetDlgItem(id), LinkFar, LinkFar, LinkFar, LinkFar);
}

void CDlgSqlQuery::UpdateControls()
{
    // Only the length counts, so a text of blanks also enables the buttons.
    const bool hasText = m_editor && m_editor->GetWindowTextLength() > 0;
    for (const int id : {IDOK, SaveId})
        if (QWidget* button = GetDlgItem(id))
            button->setEnabled(hasText);
}

void CDlgSqlQuery::OnOK()
{
    // The text is taken before the base class ends the dialog.
    m_strQuery = m_editor ? m_editor->GetWindowText() : std::string();
    CSizingDialog::OnOK();
}

void CDlgSqlQuery::OnCommand(int id)
{
    if (id == LoadId)
        OnLoad();
    else if (id == SaveId)
        OnSave();
    else
        CSizingDialog::OnCommand(id);
}

void CDlgSqlQuery::OnLoad()
{
    CFileDialogEx dialog(true, "sql", ProposedFile().c_str(), Filter, this);
    if (dialog.DoModal() == IDOK)
        LoadFile(dialog.GetPathName());
}

void CDlgSqlQuery::OnSave()
{
    // The button's state follows on idle and may lag behind the text, so the empty case is refused
    // here as well.
    if (!m_editor || m_editor->GetWindowTextLength() == 0)
        return;
    CFileDialogEx dialog(false, "sql", ProposedFile().c_str(), Filter, this);
    if (dialog.DoModal() == IDOK)
        SaveFile(dialog.GetPathName());
}

bool CDlgSqlQuery::LoadFile(const std::string& path)
{
    // A file that does not exist ends the load without a message. A file that exists but cannot be
    // opened gets the error box below.
    if (!IsFileExist(path.c_str()))
        return false;
    // Binary mode keeps the line ends as they are in the file.
    std::ifstream file(folders::ToOsPath(path), std::ios::binary);
    std::string bytes;
    if (file)
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // Reaching the end is no failure, so an empty file is loaded and empties the editor.
    if (!file && !file.eof()) {
        ui::MessageBox(this, quormover::LoadString(18413), nullptr, MB_ICONERROR);
        return false;
    }
    m_editor->SetWindowText(bytes);
    // The buttons follow the new text at once instead of at the next idle pass.
    UpdateControls();
    return true;
}

bool CDlgSqlQuery::SaveFile(const std::string& path)
{
    // The question appears only for an existing file, and any answer but yes leaves that file
    // untouched.
    if (IsFileExist(path.c_str())
        && ui::MessageBox(this, quormover::LoadString(18411), nullptr,
                          MB_YESNO | MB_ICONQUESTION)
               != IDYES)
        return false;
    // The editor's bytes are written without conversion, matching the binary read in LoadFile.
    if (!folders::WriteWholeFile(folders::ToOsPath(path), m_editor->GetWindowText())) {
        ui::MessageBox(this, quormover::LoadString(18412), nullptr, MB_ICONERROR);
        return false;
    }
    return true;
}
