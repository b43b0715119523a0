// The new-application dialog.
#include "admin/CDlgNewApp.h"

#include "ApplicationResources_p.h"

#include <shell/AppFunctions.h>
#include <shell/CRookDesignerApp.h>
#include <shell/StatementValues.h>

#include <odbc/CDBException.h>
#include <odbc/Transaction.h>
#include <quorcore/CErrorHandler.h>
#include <quordata/CDBFieldValue.h>
#include <quordata/CDatabaseEx.h>
#include <ui/DialogTemplate.h>
#include <ui/IdleUpdate.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QLabel>
#include <QLineEdit>

namespace {

// Asks for an application name and adds the matching row to xApp. OnInitDialog ties the name box
// to UpdateControls, which keeps OK disabled while the box is empty; OnOK then reads the name and
// passes it to InsertApplication, which checks and inserts inside one transaction. An existing
// name leaves the dialog open for another try. Success and a reported error both end it with IDOK,
// so m_bCreated is what tells them apart.
constexpr std::uint32_t IconId = 1210;
constexpr const char* ExistsText = "Приложение с таким именем уже существует!";

}

CDlgNewApp::CDlgNewApp(QWidget* parent) : CDialog(TemplateId, parent) {}

// Repeats the call at the end of DoModal, for the case where an exception skips that one: the
// handler captures this and must not outlive the dialog.
CDlgNewApp::~CDlgNewApp()
{
    ui::UnregisterIdleHandler(this);
}

int CDlgNewApp::DoModal()
{
    CSetResourceHandle resources(&admin::ApplicationResources());
    ui::RegisterIdleHandler(this, [this] { UpdateControls(); });
    const int result = CDialog::DoModal();
    ui::UnregisterIdleHandler(this);
    return result;
}

bool CDlgNewApp::OnInitDialog()
{
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(NameId))) {
        edit->setMaxLength(NameLimit);
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
    }
    if (auto* icon = qobject_cast<QLabel*>(GetDlgItem(IconId)))
        icon->setPixmap(ui::LoadIcon(IconId).pixmap(32, 32));
    setWindowIcon(ui::LoadIcon(IconId));
    CDialog::OnInitDialog();
    UpdateControls();
    return true;
}

void CDlgNewApp::UpdateControls()
{
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(NameId));
    // A missing name box counts as an empty one, so OK is disabled then too.
    if (QWidget* ok = GetDlgItem(IDOK))
        ok->setEnabled(edit && !edit->text().isEmpty());
}

CDlgNewApp::Insertion CDlgNewApp::InsertApplication(CDatabase& database, const std::string& name,
                                                    const std::string& developerId)
{
    // The cast is unchecked, so the caller must pass a CDatabaseEx.
    auto& connection = static_cast<CDatabaseEx&>(database);
    // Lives outside the lambda because the return in there leaves only the transaction body, not
    // this method.
    bool exists = false;
    try {
        odbc::RunInTransaction(connection, [&] {
            quorstudio::StatementValues key;
            key.Text("AppName", name);
            CDBTypedPtrArrayEx<CDBFieldValue*> row;
            std::int32_t count = 0;
            if (connection.GetOneRecord("SELECT COUNT(*) FROM [dbo].[xApp] WHERE [AppName] = ?",
                                        row, key.List())
                && row.GetSize() > 0)
                row[0]->m_varValue.GetData(count);
            if (count > 0) {
                exists = true;
                return;
            }
            quorstudio::StatementValues values;
            values.Text("AppName", name).Text("DevID", developerId);
            // An empty developerId turns into NULL before the cast, as an empty string does not
            // convert to uniqueidentifier.
            connection.ExecuteSQL_Ex("INSERT INTO [dbo].[xApp] ([AppName], [AppVer], "
                                     "[CopyrightInfo], [DevID]) VALUES (?, '', '', "
                                     "CAST(NULLIF(?, '') AS uniqueidentifier))",
                                     values.List());
        });
    } catch (const CDBException& error) {
        // The key decides when another designer took the name after the check.
        if (error.HasState("23505") && !error.m_connectionLost)
            return Insertion::Exists;
        // Everything but a duplicate key goes to the caller, as does a duplicate key reported
        // together with a lost connection.
        throw;
    }
    return exists ? Insertion::Exists : Insertion::Inserted;
}

// A name that exists keeps the dialog open; any other failure closes it, nothing created.
void CDlgNewApp::OnOK()
{
    if (!UpdateData(true))
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(NameId)))
        m_strName = ui::FromQString(edit->text());
    if (m_strName.empty())
        return;
    CDatabaseEx* database = AppDatabase();
    CRookDesignerApp* app = CRookDesignerApp::App();
    try {
        // Thrown inside the try so that a missing connection is reported by the same handler as a
        // failed statement.
        if (!database)
            throw CDBException(SQL_ERROR, "Нет соединения с базой данных.");
        // Without an application object the developer id is empty and the row gets a NULL DevID.
        if (InsertApplication(*database, m_strName, app ? app->DeveloperId() : std::string())
            == Insertion::Exists) {
            AppErrMessageBox(ExistsText, this);
            return;
        }
        m_bCreated = true;
    } catch (const std::exception& error) {
        if (CErrorHandler* handler = AppErrorHandler())
            handler->ErrMessageBox(error, this, nullptr, MB_ICONERROR);
    }
    EndDialog(IDOK);
}
