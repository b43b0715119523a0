// Database errors shown to the user.
#include "DatabaseError_p.h"

#include <odbc/CDBException.h>
#include <quordata/FatalDBError.h>
#include <ui/MessageBox.h>

namespace quorstores::detail {

void ShowDatabaseError(const CDBException& e)
{
    FatalDBError(e);
    ui::MessageBox(nullptr, e.m_strError, nullptr, MB_ICONERROR);
}

}
