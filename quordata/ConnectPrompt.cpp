// The data-source prompt of every program that loads the library: the login dialog, which
// checks the login on a connection of its own before handing its connect string on.
#include "quordata/CDatabaseEx.h"
#include "quordata/CLoginDlg.h"

#include <odbc/CDatabase.h>
#include <text/Secret.h>
#include <ui/MainWindow.h>
#include <ui/MessageBoxStyles.h>

namespace {

bool AskForDataSource(std::string& connect)
{
    CLoginDlg dialog(nullptr, nullptr, false, ui::MainWindow(), nullptr, 0);
    CDatabaseEx check;
    dialog.ConnectOnOK(&check, nullptr, CDatabase::noOdbcDialog);
    if (dialog.DoModal() != IDOK)
        return false;
    text::Wipe(connect);
    dialog.GetODBCConnectStr(connect);
    text::Wipe(dialog.m_strPassword);
    return true;
}

// Registered when the library is loaded, as the driver manager's own prompt would be there.
[[maybe_unused]] const bool Registered = [] {
    odbc::SetConnectPrompt(&AskForDataSource);
    return true;
}();

}
