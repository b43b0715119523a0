// The developer information dialog.
#include "admin/CDlgDeveloperInfo.h"

#include "ApplicationResources_p.h"
#include "BoundStatement_p.h"

#include <shell/AppFunctions.h>
#include <shell/CRookDesignerApp.h>
#include <shell/StatementValues.h>

#include <folders/Folders.h>
#include <folders/WholeFile.h>
#include <odbc/Transaction.h>
#include <quillset/CFileDialogEx.h>
#include <quorcore/CErrorHandler.h>
#include <quorcore/CqrnDispatch.h>
#include <quorcore/DeveloperSettings.h>
#include <quordata/CDBFieldValue.h>
#include <quordata/CDatabaseEx.h>
#include <quormover/Installation.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>
#include <waypoint/FolderPaths.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QUuid>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

constexpr std::uint32_t WrongFormatString = 1031;
constexpr std::uint32_t TooLargeString = 1032;
constexpr const char* LogoFilter = "Image Files (*.bmp)|*.bmp||";
constexpr const char* PageFilter = "HTML Files (*.html)|*.html||";

// Reads four bytes, lowest first, as a signed number: 40 01 00 00 (hex) gives 320 and F0 FF FF FF
// gives -16. Each byte is widened to unsigned before its shift, so a high top byte is not shifted
// into the sign of an int. There is no bounds check: the caller must make sure that at + 3 lies
// inside data.
std::int32_t ReadInt32(const std::vector<std::uint8_t>& data, std::size_t at)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(data[at])
                                     | static_cast<std::uint32_t>(data[at + 1]) << 8
                                     | static_cast<std::uint32_t>(data[at + 2]) << 16
                                     | static_cast<std::uint32_t>(data[at + 3]) << 24);
}

// Replaces the contents of bytes with the whole file, read in binary so that line ends stay as
// they are. A file that cannot be opened leaves bytes untouched; an empty file counts as read and
// gives no bytes.
bool ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    std::ifstream file(folders::ToOsPath(path), std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

std::string Extension(const std::string& path)
{
    // A dot before the last slash belongs to a folder name, not to the file: "/a.b/logo" gives an
    // empty string, while "/a.b/logo.bmp" gives "bmp". The dot itself is not part of the result.
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.rfind('.');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash)
               ? std::string()
               : path.substr(dot + 1);
}

// A NULL column comes back as an empty string, and only the flag tells the two apart. The flag is
// overwritten on every call, so a caller that needs it must look before the next read.
std::string TextOf(const CDBFieldValue& field, bool& null)
{
    std::string value;
    null = field.m_varValue.m_dwType == DBVT_NULL;
    if (!null)
        field.m_varValue.GetData(value, -1);
    return value;
}

std::vector<std::uint8_t> BytesOf(const CDBFieldValue& field, bool& null)
{
    std::vector<std::uint8_t> value;
    null = field.m_varValue.m_dwType == DBVT_NULL;
    if (!null)
        field.m_varValue.GetData(value);
    return value;
}

// Turns "no bytes" into an empty optional, so a deleted logo or page is bound as an absent value
// and not as a value of zero length. BytesOf maps NULL back to an empty vector when the row is
// read again.
std::optional<std::vector<std::uint8_t>> OrNull(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.empty())
        return std::nullopt;
    return bytes;
}

void ShowError(const std::exception& error, QWidget* parent)
{
    if (CErrorHandler* handler = AppErrorHandler())
        handler->ErrMessageBox(error, parent, nullptr, MB_ICONERROR);
}

// An export that finds no developer id opens this dialog to set it.
[[maybe_unused]] const bool g_developerRequest = [] {
    // Runs while the program's static objects are initialised, before anything can ask for the
    // dialog. The constant exists only to carry this call.
    quormover::SetDeveloperRequest([](QWidget* parent) {
        CDlgDeveloperInfo dialog(parent);
        dialog.DoModal();
    });
    return true;
}();

}

CDlgDeveloperInfo::CDlgDeveloperInfo(QWidget* parent) : CDialog(TemplateId, parent)
{
    if (CRookDesignerApp* app = CRookDesignerApp::App())
        m_strDevId = app->DeveloperId();
    // The id can be edited only while the settings hold none. This is tested apart from the
    // application's id, which may already be filled in.
    m_bSetsDeveloperId = quorcore::ReadDeveloperId().empty();
    // A new id is proposed only when neither the settings nor the application has one. Nothing is
    // stored yet: it reaches the row and the settings through OnOK.
    if (m_bSetsDeveloperId && m_strDevId.empty())
        m_strDevId = ui::FromQString(QUuid::createUuid().toString(QUuid::WithoutBraces));
}

CDlgDeveloperInfo::~CDlgDeveloperInfo() = default;

int CDlgDeveloperInfo::DoModal()
{
    // The resource handle must stay in scope for the whole modal run, since the dialog's template
    // is looked up while it is set.
    CSetResourceHandle resources(&admin::ApplicationResources());
    return CDialog::DoModal();
}

CDlgDeveloperInfo::LogoCheck CDlgDeveloperInfo::CheckLogo(const std::string& path,
                                                          const std::vector<std::uint8_t>& data)
{
    if (!text::EqualNoCase(Extension(path), "bmp"))
        return LogoCheck::WrongExtension;
    // The header's width and height are there only in a file of 26 bytes or more; a
    // top-down picture gives its height as a negative number.
    if (data.size() >= 26 && data[0] == 'B' && data[1] == 'M') {
        const long long width = ReadInt32(data, 18);
        // Widened before the sign is dropped, because the smallest 32-bit value has no positive
        // counterpart in 32 bits: -2147483648 becomes 2147483648 here and is refused as too large.
        const long long height = std::llabs(static_cast<long long>(ReadInt32(data, 22)));
        // Either side alone can refuse the picture; a side of exactly LogoLimit still passes.
        if (width > LogoLimit || height > LogoLimit)
            return LogoCheck::TooLarge;
    }
    return LogoCheck::Accepted;
}

bool CDlgDeveloperInfo::OnInitDialog()
{
    // The letter editor is created and connected once, so a second initialisation does not connect
    // its handler twice.
    if (!m_letter) {
        m_letter = new QPlainTextEdit(this);
        // textChanged also fires when the program sets the text, unlike the textEdited signal used
        // for the line edits below. Without the m_showing test, filling the form would mark the
        // letter as changed and enable OK.
        connect(m_letter, &QPlainTextEdit::textChanged, this, [this] {
            if (m_showing)
                return;
            m_strLetter = ui::FromQString(m_letter->toPlainText());
            m_letterChanged = true;
            UpdateControls();
        });
    }
    ui::SubclassDlgItem(*m_letter, *this, LetterId);
    m_letter->show();
    if (auto* company = qobject_cast<QLineEdit*>(GetDlgItem(CompanyId)))
        connect(company, &QLineEdit::textEdited, this, [this, company] {
            m_strCompany = ui::FromQString(company->text());
            m_companyChanged = true;
            UpdateControls();
        });
    if (auto* devId = qobject_cast<QLineEdit*>(GetDlgItem(DevIdId)); devId && m_bSetsDeveloperId) {
        devId->setReadOnly(false);
        devId->setFocusPolicy(Qt::StrongFocus);
        connect(devId, &QLineEdit::textEdited, this, [this, devId] {
            // Blanks around a pasted id are dropped here, so the GUID test and the SQL cast see
            // the bare text.
            m_strDevId = ui::FromQString(devId->text().trimmed());
            UpdateControls();
        });
    }
    if (auto* email = qobject_cast<QLineEdit*>(GetDlgItem(EmailId)))
        connect(email, &QLineEdit::textEdited, this, [this, email] {
            m_strEmail = ui::FromQString(email->text());
            m_emailChanged = true;
            UpdateControls();
        });
    if (auto* logo = qobject_cast<QLabel*>(GetDlgItem(LogoId))) {
        logo->setFrameShape(QFrame::StyledPanel);
        logo->setAlignment(Qt::AlignCenter);
    }
    // The order matters: the controls are set up first, then LoadRow fills the members, ShowFields
    // copies them to the controls, and UpdateControls judges the result. A failed load has already
    // shown its error and leaves empty fields, so the dialog opens either way.
    CDialog::OnInitDialog();
    LoadRow();
    ShowFields();
    UpdateControls();
    return true;
}

bool CDlgDeveloperInfo::LoadRow()
{
    // Everything is emptied before the query, so an id without a row shows a blank form and not
    // the values of an earlier load.
    m_strCompany.clear();
    m_logo.clear();
    m_strEmail.clear();
    m_page.clear();
    m_hasPage = false;
    m_strLetter.clear();
    m_companyChanged = m_logoChanged = m_emailChanged = m_pageChanged = m_letterChanged = false;
    CDatabaseEx* database = AppDatabase();
    // Having no database or no id is not a failure: there is nothing to read, and the form stays
    // empty.
    if (!database || m_strDevId.empty())
        return true;
    try {
        quorstudio::StatementValues key;
        key.Text("DevID", m_strDevId);
        CDBTypedPtrArrayEx<CDBFieldValue*> row;
        // The fields are taken by position below, so the column list and the row indexes must be
        // changed together.
        if (database->GetOneRecord("SELECT [CompanyName], [Logotype], [E_mail], [PageAbout], "
                                   "[SupportLetterTemplate] FROM [dbo].[xDevelopers] WHERE "
                                   "[DevID] = CAST(? AS uniqueidentifier)",
                                   row, key.List())
            && row.GetSize() >= 5) {
            bool null = false;
            m_strCompany = TextOf(*row[0], null);
            m_logo = BytesOf(*row[1], null);
            m_strEmail = TextOf(*row[2], null);
            m_page = BytesOf(*row[3], null);
            // The flag still describes the page column here; reading the letter on the next line
            // overwrites it.
            m_hasPage = !null && !m_page.empty();
            const std::vector<std::uint8_t> letter = BytesOf(*row[4], null);
            // The letter is kept in the database as bytes and is carried over one for one; SaveRow
            // turns it back the same way.
            m_strLetter.assign(letter.begin(), letter.end());
        }
    } catch (const std::exception& error) {
        ShowError(error, this);
        // An error may come after some of the fields were read, so all of them are emptied again
        // and no half-loaded row is shown.
        m_strCompany.clear();
        m_logo.clear();
        m_strEmail.clear();
        m_page.clear();
        m_hasPage = false;
        m_strLetter.clear();
        return false;
    }
    return true;
}

void CDlgDeveloperInfo::ShowFields()
{
    // Silences the letter's textChanged handler, which runs inside setPlainText. It must be
    // cleared again before the user types, or edits to the letter would be ignored.
    m_showing = true;
    if (auto* devId = qobject_cast<QLineEdit*>(GetDlgItem(DevIdId)))
        devId->setText(ui::ToQString(m_strDevId));
    if (auto* company = qobject_cast<QLineEdit*>(GetDlgItem(CompanyId)))
        company->setText(ui::ToQString(m_strCompany));
    if (auto* email = qobject_cast<QLineEdit*>(GetDlgItem(EmailId)))
        email->setText(ui::ToQString(m_strEmail));
    if (m_letter)
        m_letter->setPlainText(ui::ToQString(m_strLetter));
    m_showing = false;
    ShowLogo();
}

// The picture is decoded from the bytes; bytes that are no picture show none.
void CDlgDeveloperInfo::ShowLogo()
{
    auto* logo = qobject_cast<QLabel*>(GetDlgItem(LogoId));
    if (!logo)
        return;
    // Stays null when there are no bytes or decoding fails, and the label is then cleared.
    QImage image;
    if (!m_logo.empty())
        image.loadFromData(m_logo.data(), static_cast<int>(m_logo.size()));
    if (image.isNull())
        logo->clear();
    else
        logo->setPixmap(QPixmap::fromImage(image));
}

void CDlgDeveloperInfo::UpdateControls()
{
    const bool changed =
        m_companyChanged || m_logoChanged || m_emailChanged || m_pageChanged || m_letterChanged;
    // A company name is required in every case. With it, one changed field is enough; when the id
    // is still to be set, a valid GUID is enough too, so an existing row can be adopted without
    // editing it.
    if (QWidget* ok = GetDlgItem(IDOK))
        ok->setEnabled(!m_strCompany.empty()
                       && (changed || (m_bSetsDeveloperId && quorcore::IsGuidText(m_strDevId))));
    // The delete button follows the picture on the label, not the bytes in m_logo. Callers that
    // change the logo must therefore run ShowLogo before this method.
    auto* logo = qobject_cast<QLabel*>(GetDlgItem(LogoId));
    if (QWidget* button = GetDlgItem(LogoDeleteId))
        button->setEnabled(logo && !logo->pixmap().isNull());
    for (const int id : {PageDeleteId, PageViewId})
        if (QWidget* button = GetDlgItem(id))
            button->setEnabled(m_hasPage);
}

bool CDlgDeveloperInfo::LoadLogoFile(const std::string& path)
{
    // Set here as well, so that the message texts are found without relying on DoModal being
    // active.
    CSetResourceHandle resources(&admin::ApplicationResources());
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(path, bytes))
        return false;
    switch (CheckLogo(path, bytes)) {
    case LogoCheck::WrongExtension:
        AppErrMessageBox(admin::ApplicationString(WrongFormatString).c_str(), this);
        return false;
    case LogoCheck::TooLarge:
        AppErrMessageBox(admin::ApplicationString(TooLargeString).c_str(), this);
        return false;
    case LogoCheck::Accepted:
        break;
    }
    // The old logo is replaced only after the check has passed; a refused or unreadable file
    // changes neither the bytes nor the flag.
    m_logo = std::move(bytes);
    m_logoChanged = true;
    ShowLogo();
    UpdateControls();
    return true;
}

void CDlgDeveloperInfo::DeleteLogo()
{
    m_logo.clear();
    // Marks the column for SaveRow, which then writes the emptied logo over the stored one.
    m_logoChanged = true;
    ShowLogo();
    UpdateControls();
}

bool CDlgDeveloperInfo::LoadPageFile(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(path, bytes))
        return false;
    m_page = std::move(bytes);
    // An empty file counts as no page, but the change is still recorded: the view and delete
    // buttons go off, and SaveRow stores an absent value.
    m_hasPage = !m_page.empty();
    m_pageChanged = true;
    UpdateControls();
    return true;
}

void CDlgDeveloperInfo::DeletePage()
{
    m_page.clear();
    m_hasPage = false;
    m_pageChanged = true;
    UpdateControls();
}

// Writes the page under a fixed name in the temporary folder, replacing the copy from an earlier
// view, and opens it in the browser. The result is the path written, or an empty string if writing
// failed; a browser that does not open still gives the path, as the file is there.
std::string CDlgDeveloperInfo::ShowPage()
{
    const std::string path = GetTEMPFolderPath() + "PageAbout.html";
    if (!folders::WriteWholeFile(folders::ToOsPath(path),
                                 std::string_view(reinterpret_cast<const char*>(m_page.data()),
                                                  m_page.size())))
        return {};
    CqrnIExplorer browser;
    if (!browser.Open()) {
        ui::MessageBox(this, "Automation Error!", nullptr, MB_ICONERROR);
        return path;
    }
    browser.SetVisible(true, true);
    browser.SetURL(path.c_str());
    return path;
}

// Updates the changed columns first and inserts a full row if no row was hit. Both happen in one
// transaction, and an exception from it is shown and gives false, with the change flags still set
// so that a second OK tries again.
bool CDlgDeveloperInfo::SaveRow()
{
    CDatabaseEx* database = AppDatabase();
    if (!database)
        return false;
    try {
        odbc::RunInTransaction(*database, [&] {
            admin::BoundStatement update;
            std::string set;
            // Extends the SET list and returns its first argument, so each if below adds a column
            // and binds its value together. A changed company and e-mail give "[CompanyName] = ?,
            // [E_mail] = ?". The values are matched to the question marks by order, so a column
            // and its binding must not be separated.
            const auto add = [&set](bool changed, const char* column) {
                if (changed)
                    set += std::string(set.empty() ? "" : ", ") + column + " = ?";
                return changed;
            };
            const std::vector<std::uint8_t> letter(m_strLetter.begin(), m_strLetter.end());
            if (add(m_companyChanged, "[CompanyName]"))
                update.Text(m_strCompany);
            if (add(m_logoChanged, "[Logotype]"))
                update.Bytes(OrNull(m_logo));
            if (add(m_emailChanged, "[E_mail]"))
                update.Text(m_strEmail);
            if (add(m_pageChanged, "[PageAbout]"))
                update.Bytes(OrNull(m_page));
            if (add(m_letterChanged, "[SupportLetterTemplate]"))
                update.Bytes(OrNull(letter));
            // Bound last because the WHERE clause comes after the SET list.
            update.Text(m_strDevId);
            // A count above zero means the row exists and is now updated; the return leaves only
            // the lambda. Zero means there is no such row, and the code goes on to the insert.
            if (!set.empty()
                && update.Execute(*database, "UPDATE [dbo].[xDevelopers] SET " + set
                                                 + " WHERE [DevID] = CAST(? AS uniqueidentifier)")
                       > 0)
                return;
            admin::BoundStatement insert;
            // A new row takes all the fields, changed or not, in the order of the INSERT's column
            // list.
            insert.Text(m_strDevId).Text(m_strCompany).Bytes(OrNull(m_logo)).Text(m_strEmail)
                .Bytes(OrNull(m_page))
                .Bytes(OrNull(letter));
            // Reached with no changed field when OK only confirms a new id. The row is then looked
            // up, because the update that would have found it was not run.
            if (set.empty()) {
                // Nothing changed: a row that exists stays as it is.
                quorstudio::StatementValues key;
                key.Text("DevID", m_strDevId);
                CDBTypedPtrArrayEx<CDBFieldValue*> row;
                if (database->GetOneRecord("SELECT 1 FROM [dbo].[xDevelopers] WHERE [DevID] = "
                                           "CAST(? AS uniqueidentifier)",
                                           row, key.List()))
                    return;
            }
            insert.Execute(*database, "INSERT INTO [dbo].[xDevelopers] ([DevID], [CompanyName], "
                                      "[Logotype], [E_mail], [PageAbout], "
                                      "[SupportLetterTemplate]) VALUES (CAST(? AS "
                                      "uniqueidentifier), ?, ?, ?, ?, ?)");
        });
    } catch (const std::exception& error) {
        ShowError(error, this);
        return false;
    }
    // Cleared only once the transaction has succeeded.
    m_companyChanged = m_logoChanged = m_emailChanged = m_pageChanged = m_letterChanged = false;
    return true;
}

bool CDlgDeveloperInfo::StoreDeveloperSettings()
{
    // Also produces the message for OnOK, which calls this method with an invalid id just to have
    // it shown.
    if (!quorcore::IsGuidText(m_strDevId)) {
        AppErrMessageBox(text::Format("Идентификатор разработчика «%s» не является GUID.",
                                      m_strDevId.c_str())
                             .c_str(),
                         this);
        return false;
    }
    if (!quorcore::WriteDeveloperSettings(m_strDevId, m_strCompany)) {
        AppErrMessageBox(text::Format("Не удалось записать параметры раздела «DEVELOPER» в "
                                      "файл настроек %s.",
                                      quorcore::DeveloperSettingsFile().c_str())
                             .c_str(),
                         this);
        return false;
    }
    // The running application reads the id again, so it does not go on with the value from before
    // the write.
    if (CRookDesignerApp* app = CRookDesignerApp::App())
        app->ReadDeveloperId();
    // The id is now set, so a later OK saves the row without writing the settings again.
    m_bSetsDeveloperId = false;
    return true;
}

void CDlgDeveloperInfo::OnOK()
{
    // The id is checked before the row is written: a row under a mistyped id would stay.
    if (m_bSetsDeveloperId && !quorcore::IsGuidText(m_strDevId)) {
        StoreDeveloperSettings();
        return;
    }
    // The row goes first and the settings are written only if it was saved. If the settings fail,
    // the dialog stays open with the row already stored; pressing OK again finds no changed field,
    // sees the row and goes straight to the settings.
    if (SaveRow() && (!m_bSetsDeveloperId || StoreDeveloperSettings()))
        EndDialog(IDOK);
}

void CDlgDeveloperInfo::OnCommand(int id)
{
    switch (id) {
    case LogoLoadId: {
        CFileDialogEx dialog(true, "bmp", nullptr, LogoFilter, this);
        // Cancelling the file dialog leaves the logo and its change flag as they were.
        if (dialog.DoModal() == IDOK)
            LoadLogoFile(dialog.GetPathName());
        break;
    }
    case LogoDeleteId:
        DeleteLogo();
        break;
    case PageLoadId: {
        CFileDialogEx dialog(true, "html", nullptr, PageFilter, this);
        if (dialog.DoModal() == IDOK)
            LoadPageFile(dialog.GetPathName());
        break;
    }
    case PageDeleteId:
        DeletePage();
        break;
    case PageViewId:
        ShowPage();
        break;
    default:
        // Commands other than the logo and page buttons are left to the base class.
        CDialog::OnCommand(id);
    }
}
