// The object-list query editor.
#include "admin/CDlgEditSqlQuery.h"

#include "ApplicationResources_p.h"

#include <shell/AppFunctions.h>
#include <shell/AdministrationHooks.h>

#include <odbc/CDBException.h>
#include <odbc/CFieldExchange.h>
#include <odbc/CRecordset.h>
#include <quillset/CColorEditCtrl.h>
#include <quorcore/CErrorHandler.h>
#include <quorcore/CPanel.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/FieldExchangeEx.h>
#include <stockroom/BRType.h>
#include <text/CaseRules.h>
#include <ui/CWaitCursor.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QLabel>

#include <algorithm>

namespace {

constexpr std::uint32_t SubstituteHintString = 41032;

// The user's query with its columns read by position: kind and name, and in the
// substitution mode the group's id and name.
class CRecSetObjs : public CRecordset
{
public:
    CRecSetObjs(CDatabase* database, int mode) : CRecordset(database), m_mode(mode)
    {
        m_nFields = mode == CDlgEditSqlQuery::ObjectMode ? 2 : 4;
        m_nDefaultType = CRecordset::forwardOnly;
    }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Long(pFX, "[1]", m_type);
        RFX_Text_Ntv(pFX, "[2]", m_name, 255, SQL_VARCHAR, 0);
        if (m_mode != CDlgEditSqlQuery::ObjectMode) {
            RFX_Long(pFX, "[3]", m_groupId);
            RFX_Text_Ntv(pFX, "[4]", m_groupName, 255, SQL_VARCHAR, 0);
        }
    }
    std::string GetDefaultConnect() override { return {}; }

    std::int32_t m_type = 0;
    std::string m_name;
    std::int32_t m_groupId = 0;
    std::string m_groupName;

private:
    int m_mode;
};

// The developer's text runs in a read-only transaction of its own, rolled back at the end:
// the server refuses a statement that writes, with its own message, and what the text
// changed of the session (its settings) goes with the rollback.
class ReadOnlyTransaction
{
public:
    explicit ReadOnlyTransaction(CDatabase& database) : m_database(database)
    {
        // A transaction of the caller's would hold the text's work.
        if (database.IsTransactionPending())
            throw CDBException(SQL_ERROR, std::string(InsideTransaction) + "\n");
        // The session's new transactions begin read-only, and so do the savepoints the
        // driver sets around each statement; a SET TRANSACTION sent inside one of those
        // would end with it.
        database.ExecuteSQL("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY",
                            odbc::TextDialect::Native);
        try {
            if (!database.BeginTrans())
                throw CDBException(SQL_ERROR, std::string(InsideTransaction) + "\n");
        } catch (...) {
            ResetSession();
            throw;
        }
    }
    ~ReadOnlyTransaction()
    {
        try {
            if (m_database.IsTransactionPending())
                m_database.Rollback();
        } catch (const std::exception&) {
            // A lost connection has ended the transaction with it.
        }
        ResetSession();
    }
    ReadOnlyTransaction(const ReadOnlyTransaction&) = delete;
    ReadOnlyTransaction& operator=(const ReadOnlyTransaction&) = delete;

private:
    static constexpr const char* InsideTransaction =
        "Запрос списка объектов не выполняется внутри открытой транзакции.";

    void ResetSession() noexcept
    {
        try {
            m_database.ExecuteSQL("RESET default_transaction_read_only",
                                  odbc::TextDialect::Native);
        } catch (const std::exception&) {
            // Only a lost connection fails here, and its session is gone with the setting.
        }
    }

    CDatabase& m_database;
};

bool IsListedKind(std::int32_t kind)
{
    return (kind >= BRTypeDialog && kind <= BRTypeMenu) || kind == BRTypeZScript;
}

void AddUnique(TObjectSubstExArray& result, TObjectSubstEx object)
{
    const bool present = std::any_of(result.begin(), result.end(), [&](const TObjectSubstEx& item) {
        return item.m_type == object.m_type && item.m_groupId == object.m_groupId
               && text::EqualNoCase(item.m_name, object.m_name);
    });
    if (!present)
        result.push_back(std::move(object));
}

[[maybe_unused]] const bool g_queryRegistered = [] {
    quorstudio::SetObjectListQuery([](QWidget* owner, int mode, TObjectSubstExArray& result) {
        CDlgEditSqlQuery dialog(owner, mode);
        const bool ok = dialog.DoModal() == IDOK;
        if (ok)
            result = dialog.GetResult();
        return ok;
    });
    return true;
}();

}

CDlgEditSqlQuery::CDlgEditSqlQuery(QWidget* parent, int mode)
    : CSizingDialog(TemplateId, parent), m_nMode(mode)
{
    m_bDrawFrames = false;
}

CDlgEditSqlQuery::~CDlgEditSqlQuery() = default;

void CDlgEditSqlQuery::GatherObjects(CDatabase& database, const std::string& sql, int mode,
                                     TObjectSubstExArray& result)
{
    const ReadOnlyTransaction readOnly(database);
    CRecSetObjs rows(&database, mode);
    rows.Open(CRecordset::forwardOnly, sql.c_str(), CRecordset::readOnly);
    for (; !rows.IsEOF(); rows.MoveNext()) {
        if (!IsListedKind(rows.m_type))
            continue;
        if (mode == ObjectMode)
            AddUnique(result, TObjectSubstEx(rows.m_type, rows.m_name, 0, std::string()));
        else
            AddUnique(result, TObjectSubstEx(rows.m_type, rows.m_name, rows.m_groupId,
                                             rows.m_groupName));
    }
    rows.Close();
}

bool CDlgEditSqlQuery::OnInitDialog()
{
    if (!m_editor) {
        m_editor = new CColorEditCtrl(this);
        m_editor->SetDefaultExt(".sql");
        m_editor->Create();
    }
    ui::SubclassDlgItem(*m_editor, *this, EditorId);
    m_editor->show();
    if (m_nMode != ObjectMode)
        if (auto* hint = qobject_cast<QLabel*>(GetDlgItem(HintId)))
            hint->setText(ui::ToDisplayText(admin::ApplicationString(SubstituteHintString)));
    CSizingDialog::OnInitDialog();
    setWindowIcon(ui::LoadIcon(1118));
    m_editor->setFocus();
    return false;
}

void CDlgEditSqlQuery::InitPanel()
{
    auto* panel = dynamic_cast<CPanel*>(m_pRoot.get());
    if (!panel)
        return;
    panel->AddControl(GetDlgItem(HintId), LinkNear, LinkNear, LinkNear, LinkNear);
    panel->AddControl(m_editor, LinkNear, LinkNear, LinkFar, LinkFar);
    for (const int id : {IDOK, IDCANCEL})
        panel->AddControl(GetDlgItem(id), LinkNear, LinkFar, LinkNear, LinkFar);
}

// The dialog closes with OK also after a failed query: the caller takes what was gathered.
void CDlgEditSqlQuery::OnOK()
{
    CWaitCursor wait;
    m_result.clear();
    const std::string sql = m_editor ? m_editor->GetWindowText() : std::string();
    CDatabaseEx* database = AppDatabase();
    if (database && database->IsOpen() && !sql.empty()) {
        try {
            GatherObjects(*database, sql, m_nMode, m_result);
        } catch (const std::exception& error) {
            if (CErrorHandler* handler = AppErrorHandler())
                handler->ErrMessageBox(error, this, nullptr, MB_ICONERROR);
        }
    }
    EndDialog(IDOK);
}
