// The code field: its inner editor with the runtime's controller, the field's exchange with
// the form (the value itself, or a row of a file table written by one statement), and the
// big editors it opens.
#include "tools/CodeField.h"

#include "ToolsResources_p.h"
#include "tools/CodeController.h"
#include "tools/ModalCodeEditor.h"

#include <interpreter/sRuntimeHost.h>
#include <interpreter/sSqlManager.h>
#include <odbc/CDBException.h>
#include <quillset/SECEditEx.h>
#include <quordata/CODBCRecord.h>
#include <quordata/FatalDBError.h>
#include <quorstores/CX_FilesRec.h>
#include <quorstores/RookUserPath.h>
#include <shell/CLaunchpadApp.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/Resources.h>

#include <QUuid>

#include <ctime>
#include <filesystem>

namespace tools {

namespace {

// Converts the wall clock to ODBC form in local time. std::tm counts years from 1900 and months
// from zero, so tm_year 124 with tm_mon 0 becomes year 2024, month 1. The fraction stays zero from
// the initialisation, which leaves whole seconds.
TIMESTAMP_STRUCT Now()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    TIMESTAMP_STRUCT stamp{};
    stamp.year = static_cast<SQLSMALLINT>(local.tm_year + 1900);
    stamp.month = static_cast<SQLUSMALLINT>(local.tm_mon + 1);
    stamp.day = static_cast<SQLUSMALLINT>(local.tm_mday);
    stamp.hour = static_cast<SQLUSMALLINT>(local.tm_hour);
    stamp.minute = static_cast<SQLUSMALLINT>(local.tm_min);
    stamp.second = static_cast<SQLUSMALLINT>(local.tm_sec);
    return stamp;
}

// A new file name of the cache folder: "{first-second-third-lastlast}.txt" of a new GUID,
// lower-case hexadecimal without leading zeros.
std::string NewCacheFileName()
{
    const QUuid id = QUuid::createUuid();
    std::uint32_t low = 0, high = 0;
    // Packs the last eight GUID bytes into two numbers, lowest byte first: 01 02 03 04 gives low =
    // 0x04030201, which %x prints as 4030201.
    for (int i = 0; i < 4; ++i) {
        low |= static_cast<std::uint32_t>(id.data4[i]) << (8 * i);
        high |= static_cast<std::uint32_t>(id.data4[4 + i]) << (8 * i);
    }
    const char* folder = GetRookUserPath(true);
    // A null cache folder falls back to the current directory.
    return text::Format("%s/{%lx-%x-%x-%x%x}.txt", folder ? folder : ".",
                        static_cast<unsigned long>(id.data1), id.data2, id.data3, low, high);
}

// The resource module is selected just for this load and then set to null, not back to an earlier
// one, so code that had selected its own module has to select it again.
std::string ShowString(std::uint32_t id)
{
    ui::SetCurrentResourceModule(&Resources());
    std::string text = ui::LoadString(id);
    ui::SetCurrentResourceModule(nullptr);
    return text;
}

}

CRookCodeEditCtrl::CRookCodeEditCtrl(sSqlManager* connection, std::uint32_t flags,
                                     const std::string& table, QWidget* parent)
    : CMaximizeColorEdCtrl(parent), m_connection(connection), m_flags(flags),
      m_table(std::string(text::TrimView(table)))
{
    // The table name was trimmed above, so a name of blanks alone also ends up as x_docs.
    if (m_table.empty())
        m_table = "x_docs";
    if (sRuntimeHost* host = sRuntimeHost::Current(); host && host->IsTerminalMode())
        AllowMaximize(false);
}

CRookCodeEditCtrl::~CRookCodeEditCtrl() = default;

// Gives null both when no inner control exists yet and when the inner control is of another type,
// so callers test the result before use.
CRookColorEditCtrl* CRookCodeEditCtrl::CodeEditor() const
{
    return dynamic_cast<CRookColorEditCtrl*>(InnerControl());
}

// The connection given at construction wins. Otherwise the host is asked at each call, so the
// answer can change over the field's life. Null means neither is there, and StoreRow and LoadRow
// then return false.
sSqlManager* CRookCodeEditCtrl::Connection() const
{
    if (m_connection)
        return m_connection;
    sRuntimeHost* host = sRuntimeHost::Current();
    return host ? host->GetFirstConnect() : nullptr;
}

QWidget* CRookCodeEditCtrl::CreateEditCtrl(std::uint32_t, const QRect& rect, QWidget* parent,
                                           int)
{
    auto* editor = new CRookColorEditCtrl(parent);
    editor->setObjectName(QStringLiteral("SECEdit"));
    editor->SetDefaultExt(m_defaultExt.c_str());
    // A failed creation deletes the editor here and reports null, so no half-built child stays
    // under the parent.
    if (!editor->Create()) {
        delete editor;
        return nullptr;
    }
    // The controller receives the constructor's connection as it is, possibly null, and not the
    // fallback that Connection() looks up.
    if (CRookCodeController* controller = editor->CodeController())
        controller->SetConnection(m_connection);
    editor->setGeometry(rect);
    return editor;
}

void CRookCodeEditCtrl::PostCreateCtrl()
{
    CRookColorEditCtrl* editor = CodeEditor();
    if (!editor)
        return;
    // Read-only takes precedence: a field with both flags set gets no frame property.
    if (m_flags & ReadOnlyField)
        editor->SetReadOnly(true);
    else if (m_flags & Framed)
        editor->setProperty("quorFramed", true);
}

bool CRookCodeEditCtrl::GetModify() const
{
    return IsModify();
}

void CRookCodeEditCtrl::SetModify(bool modified)
{
    CMaximizeCtrl::SetModify(modified);
}

// Moves an edit from the editor to the form. An unmodified editor is skipped, which leaves the
// form's value as it was. The modified mark is cleared only after the value or the row has been
// taken, so a refused edit is offered again at the next exchange.
int CRookCodeEditCtrl::OnSetData(bool, DataExchangeRecord& exchange)
{
    CRookColorEditCtrl* editor = CodeEditor();
    if (!editor || !editor->GetModify())
        return SetDataSkip;
    if (!(m_flags & InFileTable)) {
        std::string text = editor->GetWindowText();
        // A text of exactly ValueLimit bytes is already refused; the longest accepted one is a
        // byte shorter.
        if (text.size() >= ValueLimit) {
            ui::MessageBox(this, ShowString(9654), nullptr, MB_OK | MB_ICONWARNING);
            return SetDataInvalid;
        }
        *exchange.value = std::move(text);
        exchange.null = false;
        editor->SetModify(false);
        return 5;
    }
    bool inserted = false;
    if (!StoreRow(*exchange.value, inserted))
        return SetDataInvalid;
    editor->SetModify(false);
    // After an update the form already holds the right key, so nothing is reported as changed.
    // Only an insert puts a new key into the value.
    if (!inserted)
        return SetDataSkip;
    exchange.null = false;
    return SetDataStored;
}

// Tries an UPDATE of the current row first and falls back to an INSERT. With m_currentId 42 and
// that row gone, the UPDATE returns no key, the INSERT returns for example 57, and both
// m_currentId and value become 57.
bool CRookCodeEditCtrl::StoreRow(std::string& value, bool& inserted)
{
    CRookColorEditCtrl* editor = CodeEditor();
    sSqlManager* connection = Connection();
    if (!editor || !connection)
        return false;
    // The name columns are derived from the file name, so a new text needs one before it is
    // stored. The name stays in the editor, and a second attempt after a failure uses it again.
    if (editor->GetFileName().empty())
        editor->SetFileName(NewCacheFileName().c_str(), true);
    const std::filesystem::path path(editor->GetFileName());
    // For "/cache/report.sql" the three parts are "report.sql", "report" and "sql"; the path
    // library returns the extension with its dot, which is cut off below.
    const std::string withExtension = path.filename().string();
    const std::string stem = path.stem().string();
    std::string extension = path.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    const std::string text = editor->GetWindowText();
    // This points into text, which therefore has to stay alive and unchanged while the statements
    // use it.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    static const std::uint8_t none = 0;
    const CX_FilesRec table(connection, m_table.c_str(), false);
    const std::string& name = table.GetTableName();
    const std::string& idColumn = table.GetIdColumn();
    const TIMESTAMP_STRUCT now = Now();
    // Each write is one statement: the row lands whole or not at all, and a new row's key
    // is the one the statement gave it.
    const auto bind = [&](CODBCRecord& row) {
        // The order here has to match the placeholders of both statements below. The UPDATE's key
        // comes last and is added after this call.
        row.AddParamValue(stem.c_str(), SQL_PARAM_INPUT, 255, SQL_VARCHAR, 0);
        row.AddParamValue(withExtension.c_str(), SQL_PARAM_INPUT, 255, SQL_VARCHAR, 0);
        row.AddParamValue(extension.c_str(), SQL_PARAM_INPUT, 255, SQL_VARCHAR, 0);
        // An empty text is bound as length 0 with a valid address and a column size of 1, in place
        // of a size of 0.
        row.AddParamValue(text.empty() ? &none : bytes, static_cast<std::uint32_t>(text.size()),
                          SQL_PARAM_INPUT, static_cast<int>(std::max<std::size_t>(text.size(), 1)));
        row.AddParamValue(static_cast<std::int32_t>(text.size()), SQL_PARAM_INPUT);
        row.AddParamValue(now, SQL_PARAM_INPUT);
    };
    try {
        std::int32_t written = 0;
        if (m_currentId > 0) {
            CODBCRecord row(connection);
            bind(row);
            row.AddParamValue(m_currentId, SQL_PARAM_INPUT);
            // Read through a query, so that no row changed is an empty result rather
            // than a statement without one.
            const std::string sql = "WITH changed AS (UPDATE " + name + " SET "
                                    + table.GetNameColumn()
                                    + " = ?, [filename] = ?, [extention] = ?, [data] = ?, "
                                      "[filesize] = ?, [date_edit] = ? WHERE "
                                    + idColumn + " = ? RETURNING " + idColumn
                                    + ") SELECT " + idColumn + " FROM changed";
            row.Open(CRecordset::forwardOnly, sql.c_str(), CRecordset::readOnly);
            if (!row.IsEOF())
                row.GetFieldData(0, written);
        }
        // Still zero when there was no current row or when the UPDATE matched none.
        inserted = written == 0;
        if (inserted) {
            CODBCRecord row(connection);
            bind(row);
            const std::string sql = "INSERT INTO " + name + " (" + table.GetNameColumn()
                                    + ", [filename], [extention], [data], [filesize], "
                                      "[date_edit]) VALUES (?, ?, ?, ?, ?, ?) RETURNING "
                                    + idColumn;
            row.Open(CRecordset::forwardOnly, sql.c_str(), CRecordset::readOnly);
            if (row.IsEOF() || row.GetFieldData(0, written) < 0 || written <= 0)
                return false;
            // The key is taken over only once it has been read back, so a failed insert leaves the
            // field on its earlier row number.
            m_currentId = written;
            value = std::to_string(written);
        }
        return true;
    } catch (const CDBException& e) {
        FatalDBError(e);
        ui::MessageBox(this, e.m_strError, nullptr, MB_OK | MB_ICONERROR);
        return false;
    }
}

int CRookCodeEditCtrl::OnGetData(bool, DataExchangeRecord& exchange)
{
    CRookColorEditCtrl* editor = CodeEditor();
    if (!editor)
        return GetDataFormShows;
    SECEditEx* model = editor->GetEdit();
    // Read-only is lifted while the text is replaced and restored on both ways out. A new early
    // return below has to restore it too.
    const bool readOnly = model && model->GetReadOnly();
    if (model)
        model->SetReadOnly(false);
    const std::string value = exchange.null || !exchange.value ? std::string() : *exchange.value;
    if (!(m_flags & InFileTable)) {
        editor->SetWindowText(value);
    } else {
        std::string_view number = value;
        if (!number.empty() && (number.front() == '\'' || number.front() == '"'))
            number.remove_prefix(1);
        // Parsing stops at the first character that is not a digit, so '42' in quotes gives 42
        // once the opening quote is removed. Text without a number gives 0.
        const std::int32_t key = static_cast<std::int32_t>(std::strtol(std::string(number).c_str(), nullptr, 10));
        // Key 0 means no row yet, so the next store inserts. The current key or -1 leaves the text
        // alone, though the selection, undo and modified mark are still reset below.
        if (key == 0) {
            m_currentId = 0;
            editor->SetWindowText(std::string());
        } else if (key != m_currentId && key != -1) {
            if (!LoadRow(key)) {
                if (model)
                    model->SetReadOnly(readOnly);
                return SetDataInvalid;
            }
        }
    }
    editor->SetSel(0, 0);
    if (model) {
        // Dropping the undo history keeps Undo from bringing back the text of the row shown
        // before.
        model->FreeUndoBuffers();
        model->SetReadOnly(readOnly);
    }
    // Cleared after the text has been set, so that OnSetData sees only edits made from here on.
    editor->SetModify(false);
    return GetDataShown;
}

// Shows the row with this key. The caller has already checked that the editor exists. A missing
// row counts as success with an empty editor and m_currentId 0, so a later edit is inserted as a
// new row. A failed query returns false and keeps the previous row number.
bool CRookCodeEditCtrl::LoadRow(std::int32_t key)
{
    CRookColorEditCtrl* editor = CodeEditor();
    sSqlManager* connection = Connection();
    if (!connection)
        return false;
    try {
        CX_FilesRec row(connection, m_table.c_str(), true);
        row.SetFilterID(key);
        row.Open(CRecordset::forwardOnly, nullptr, CRecordset::readOnly);
        if (row.IsEOF()) {
            m_currentId = 0;
            editor->SetWindowText(std::string());
            return true;
        }
        m_currentId = key;
        editor->SetFileName(row.m_fileName.c_str(), true);
        // Built from the byte range and not from a C string, so zero bytes in the data do not cut
        // the text short.
        editor->SetWindowText(std::string(row.m_data.begin(), row.m_data.end()));
        return true;
    } catch (const CDBException& e) {
        FatalDBError(e);
        ui::MessageBox(this, e.m_strError, nullptr, MB_OK | MB_ICONERROR);
        return false;
    }
}

void CRookCodeEditCtrlMDI::OpenMaximizeModal()
{
    CRookColorEditCtrl* editor = CodeEditor();
    if (!editor)
        return;
    const std::string language = editor->GetCFGName();
    const std::string title = windowTitle().toStdString();
    const int result = EditCodeMDI(title.c_str(), language.c_str(), nullptr, false, editor);
    // The editor marked changed tells the form through its change notice, as typing does.
    if (result == 1 && editor->GetModify())
        editor->SetModify(true);
}

namespace {

// Supplies the dialog's inner editor. It has to be in place before the base InitControls runs, and
// an editor that is already set is kept.
class CRookMaxColorEditDlg : public CMaxColorEditDlg
{
public:
    using CMaxColorEditDlg::CMaxColorEditDlg;

protected:
    bool InitControls() override
    {
        if (!GetEditControl()) {
            auto* editor = new CRookColorEditCtrl(this);
            if (!editor->Create()) {
                delete editor;
                return false;
            }
            m_editor = editor;
        }
        return CMaxColorEditDlg::InitControls();
    }
};

}

// Edits the caller's text in a modal dialog that works on it through a pointer. The file name is
// copied back only on IDOK.
bool EditCode(const char* caption, std::string& fileName, std::string& text, bool readOnly,
              QWidget* parent)
{
    CRookMaxColorEditDlg dialog(parent);
    dialog.SetHeader(caption ? caption : "");
    dialog.SetExternData(&text, fileName, readOnly ? CMaxEditDlg::ReadOnlyStyle : 0,
                         CMaxEditDlg::DefaultLimit);
    if (dialog.DoModal() != IDOK)
        return false;
    fileName = dialog.GetFileName();
    return true;
}

}
