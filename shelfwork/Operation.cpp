// The library's writes, each in one transaction of the designer's connection.
#include "Operation_p.h"

#include "shelfwork/LibraryFrame.h"

#include <stockroom/CResourceManager.h>

#include <odbc/CDBException.h>
#include <odbc/CDBVariant.h>
#include <quorcore/CErrorHandler.h>
#include <quordata/CArrayPointParam.h>
#include <quordata/CDBFieldValue.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/CODBCStringValue.h>
#include <quordata/FatalDBError.h>
#include <ui/MainWindow.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <sqlext.h>

#include <deque>

namespace shelfwork {

namespace {

// Texts bound as the parameters of one statement, in the order of its markers.
class BoundTexts
{
public:
    BoundTexts(std::initializer_list<std::string_view> texts)
    {
        for (const std::string_view text : texts) {
            std::vector<char>& buffer = m_buffers.emplace_back(text.begin(), text.end());
            buffer.push_back('\0');
            m_params.AddParam("", reinterpret_cast<char**>(buffer.data()), buffer.size(),
                              SQL_VARCHAR, SQL_PARAM_INPUT);
        }
    }
    CArrayPointParam* List() { return &m_params; }

private:
    std::deque<std::vector<char>> m_buffers;
    CArrayPointParam m_params;
};

void RollbackQuietly(CDatabaseEx& database)
{
    try {
        if (database.IsTransactionPending())
            database.Rollback();
    } catch (const CDBException&) {
        // The connection is gone; the server has ended the transaction with it.
    }
}

}

Operation::Operation(CDatabaseEx& database, CResourceManager& manager)
    : db(database), m_manager(manager)
{
}

bool Operation::Lock(std::int32_t kind, const std::string& name, int groupId, int replacementId)
{
    if (!m_manager.LockResource(kind, name.c_str(), groupId, replacementId))
        return false;
    m_locks.push_back({kind, name, groupId, replacementId});
    return true;
}

void Operation::ReleaseLocks()
{
    for (const Held& lock : m_locks)
        m_manager.UnlockResource(lock.kind, lock.name.c_str(), lock.groupId, lock.replacementId);
    m_locks.clear();
}

void Operation::Execute(const std::string& sql, std::initializer_list<std::string_view> texts)
{
    BoundTexts bound(texts);
    db.ExecuteSQL_Ex(sql.c_str(), bound.List());
}

std::string Operation::Insert(const std::string& sql,
                              std::initializer_list<std::string_view> texts)
{
    BoundTexts bound(texts);
    CODBCStringValue identity;
    db.ExecuteSQL_Ex(sql.c_str(), bound.List(), &identity);
    return identity.m_strValue;
}

bool Operation::HasRow(const std::string& sql, std::initializer_list<std::string_view> texts)
{
    BoundTexts bound(texts);
    CDBTypedPtrArrayEx<CDBFieldValue*> row;
    return db.GetOneRecord(sql.c_str(), row, bound.List()) && row.GetSize() > 0;
}

std::string Operation::Text(const std::string& sql, std::initializer_list<std::string_view> texts)
{
    BoundTexts bound(texts);
    CDBTypedPtrArrayEx<CDBFieldValue*> row;
    if (!db.GetOneRecord(sql.c_str(), row, bound.List()) || row.GetSize() == 0
        || row[0]->m_varValue.m_dwType == DBVT_NULL)
        return {};
    std::string text;
    row[0]->m_varValue.GetData(text, -1);
    return text;
}

void Operation::Changed(std::int32_t kind, const std::string& name)
{
    m_changed.push_back({kind, name});
}

void Operation::ForgetChanged()
{
    for (const TObject& object : m_changed)
        m_manager.ClearCach(object.m_type, object.m_name.c_str());
}

int Operation::Refuse(unsigned textId, std::int32_t kind, const std::string& name)
{
    m_refusal = textId;
    m_refusalArguments = {stockroom::KindName(kind), name};
    return 0;
}

int Operation::RefuseText(std::string text)
{
    m_refusal = 0;
    m_refusalText = std::move(text);
    return 0;
}

void Operation::ShowRefusal() const
{
    if (m_refusal)
        ShowLibraryString(m_refusal, {m_refusalArguments[0], m_refusalArguments[1]},
                          MB_ICONWARNING);
    else if (!m_refusalText.empty())
        ui::AppMessageBox(m_refusalText, MB_ICONWARNING);
}

int RunOperation(const std::function<int(Operation&)>& work,
                 const std::function<void()>& committed)
{
    CDatabaseEx* const database = GetAppDatabase();
    CResourceManager* const manager = GetAppResourceManager();
    if (!database || !manager)
        return 0;
    Operation operation(*database, *manager);
    bool own = false;
    try {
        own = database->BeginTrans();
        int result = work(operation);
        operation.ReleaseLocks();
        if (result == 0) {
            if (own)
                database->Rollback();
            operation.ShowRefusal();
            return 0;
        }
        if (own)
            database->CommitTrans();
        operation.ForgetChanged();
        if (committed)
            committed();
        return result;
    } catch (const CDBException& e) {
        if (own)
            RollbackQuietly(*database);
        FatalDBError(e);
        if (!own)
            throw;
        GetLibraryErrorHandler()->ErrMessageBox(e, ui::MainWindow());
        return 0;
    } catch (...) {
        if (own)
            RollbackQuietly(*database);
        throw;
    }
}

}
