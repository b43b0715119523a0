// The bound field editors of forms: pictures and texts kept in the file tables.
#include "tools/CRookFieldEditors.h"

#include "tools/CqrnDBFile.h"
#include "tools/HtmlAttachments.h"

#include <interpreter/sRuntimeHost.h>
#include <interpreter/sSqlManager.h>
#include <odbc/CDBException.h>
#include <odbc/Savepoint.h>
#include <quillset/CHtmlCtrlWnd.h>
#include <quillset/CMultiEditEx.h>
#include <quillset/CRichEditCtrlEx.h>
#include <quillset/IEditBox.h>
#include <quillset/SECImage.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/CODBCRecord.h>
#include <quordata/FatalDBError.h>
#include <quorstores/CX_FilesRec.h>
#include <quorstores/RookUserPath.h>
#include <quorstores/StoredImages.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/MessageBox.h>

#include <QEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFormat>
#include <QUrl>
#include <QUuid>

#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// The fallback for editors that were built without a connection of their own. It gives null when
// no host is running, so callers test the result before they use it.
CDatabaseEx* MainConnection()
{
    sRuntimeHost* host = sRuntimeHost::Current();
    return host ? host->GetFirstConnect() : nullptr;
}

// In terminal mode the editors have no big-editor button.
bool TerminalMode()
{
    sRuntimeHost* host = sRuntimeHost::Current();
    // Without a host the answer is false, so the editors keep their button.
    return host && host->IsTerminalMode();
}

// Calls its function when the focus leaves the window it watches.
class LeaveWatch : public QObject
{
public:
    // The watch is made a child of the window it watches and is deleted together with it. That is
    // why the editors create it with a bare new and keep no pointer. The function usually captures
    // the editor, which therefore has to live as long as the window can still lose the focus.
    LeaveWatch(QWidget& watched, std::function<void()> left)
        : QObject(&watched), m_left(std::move(left))
    {
        watched.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_left();
        // False lets the event go on to the window, which still has to handle its own loss of
        // focus.
        return false;
    }

private:
    std::function<void()> m_left;
};

// Used where a database failure is turned into an answer for the form, so that the exception does
// not leave the editor.
void ShowError(const CDBException& e)
{
    FatalDBError(e);
    ui::MessageBox(nullptr, e.m_strError, nullptr, MB_ICONERROR);
}

// The key a text editor's value names: one leading quote skipped, the rest read as a
// whole number.
std::int32_t KeyOf(const std::string& value)
{
    // The number ends at the first character that is no digit, so '42' in quotes gives 42 and the
    // closing quote does no harm. An empty value, or one with no number at its start, gives 0,
    // which the editors take as "no row yet".
    const char* start = value.c_str();
    if (*start == '\'' || *start == '"')
        ++start;
    return static_cast<std::int32_t>(std::strtol(start, nullptr, 10));
}

// A new file name of the cache folder for a text that has none yet.
std::string NewCacheName(const char* extension)
{
    const QByteArray bytes = QUuid::createUuid().toRfc4122();
    // Reads from the last byte back to the first, so the byte at `at` ends up lowest: 01 02 03 04
    // gives 0x04030201.
    const auto part = [&bytes](int at, int size) {
        std::uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
        return value;
    };
    // The GUID's fields as its binary form holds them: three big-endian numbers, then the
    // last eight bytes read as two little-endian ones.
    const auto big = [&bytes](int at, int size) {
        // The same four bytes 01 02 03 04 give 0x01020304 here, as the first byte ends up highest.
        std::uint32_t value = 0;
        for (int i = 0; i < size; ++i)
            value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
        return value;
    };
    // The parts are printed without leading zeros, so 0x00a1 comes out as a1 and the name can be
    // shorter than the usual GUID text. Nothing is put between the folder and the brace, so a
    // separator has to come with the folder's path.
    return text::Format("%s{%x-%x-%x-%x%x}%s", GetRookUserPath(true), big(0, 4), big(4, 2),
                        big(6, 2), part(8, 4), part(12, 4), extension);
}

// Splits at the last dot and leaves the dot with the extension, so base + extension gives the
// plain name back: "a.b.txt" becomes "a.b" and ".txt". A name without a dot is all base, with an
// empty extension.
void SplitFileName(const std::string& path, std::string& base, std::string& extension)
{
    const std::string name = CqrnDBFile::PlainFileName(path);
    const std::size_t dot = name.rfind('.');
    base = dot == std::string::npos ? name : name.substr(0, dot);
    extension = dot == std::string::npos ? std::string() : name.substr(dot);
}

// The largest text kept in the value itself must stay below this, even when the edit has no limit
// of its own. Texts stored in a file row are not measured against it.
const int TextLimit = 0xFFF0;

// The store of a text editor's content: into the value (checked against the edit's limit
// and the field's largest text), or with `fileName` into its row of `table`. The answer
// for the form; the edit's changed mark is cleared once the content went where it goes.
int StoreEditorText(IEditBox& edit, const std::string& content, const std::string* fileName,
                    CDatabaseEx* connection, const std::string& table, std::int32_t& key,
                    DataExchangeRecord& exchange)
{
    if (!fileName) {
        // A limit of zero or less means that the edit sets none, and then only TextLimit counts:
        // 65519 bytes pass and 65520 are refused. The length is counted in bytes of the string,
        // not in letters.
        const int limit = edit.GetLimitText();
        const int length = static_cast<int>(content.size());
        if ((limit > 0 && length > limit) || length >= TextLimit) {
            ui::MessageBox(nullptr,
                           "Размер текста превышает установленный лимит.\nУменьшите его длину "
                           "и повторите попытку.",
                           nullptr, MB_ICONWARNING);
            // The edit keeps its changed mark here, so the user can shorten the text and the next
            // save tries again.
            return SetDataInvalid;
        }
        if (exchange.value) {
            *exchange.value = content;
            exchange.null = false;
        }
        edit.SetModify(false);
        return SetDataWritten;
    }
    if (!connection)
        return SetDataInvalid;
    // The write works on a copy, and the editor's key is replaced only once the row is known to be
    // there. After a failure the editor still names its old row and is still marked as changed.
    std::int32_t written = key;
    bool added = false;
    try {
        added = tools::WriteFileRow(*connection, table.empty() ? "x_docs" : table, written,
                                    *fileName,
                                    std::vector<std::uint8_t>(content.begin(), content.end()));
    } catch (const CDBException& e) {
        ShowError(e);
        return SetDataInvalid;
    }
    key = written;
    edit.SetModify(false);
    // A row that was updated keeps its key, so the form's value is right already and needs no
    // rewriting. Only an added row changes the value: if key 0 matched no row and the new one got
    // 31, the value becomes "31".
    if (!added)
        return SetDataSkip;
    if (exchange.value) {
        *exchange.value = std::to_string(key);
        exchange.null = false;
    }
    return SetDataStored;
}

}

namespace tools {

// Stores the bytes in the row that `key` names, or adds a row when there is no such one, and
// returns true only for an added row. Every failure seen here is thrown as a CDBException, with
// `key` left as it came in, so callers may keep their state until the call returns.
bool WriteFileRow(CDatabaseEx& connection, const std::string& table, std::int32_t& key,
                  const std::string& fileName, const std::vector<std::uint8_t>& bytes)
{
    // This object serves only to find the table's SQL name and its column names. Identifiers
    // cannot be bound as parameters, so these names are joined into the statement while all the
    // values are bound.
    const CqrnDBFile names(connection, 1, 0, table.c_str(), "");
    const std::string sqlTable = names.SqlTable();
    if (sqlTable.empty())
        throw CDBException(SQL_ERROR, "no file table named \"" + table + "\"");
    std::string base;
    std::string extension;
    SplitFileName(fileName, base, extension);
    std::string stored = extension;
    // The column takes the extension without its dot: ".txt" is stored as "txt". For an empty
    // extension the search finds nothing and the erase leaves the string empty, which is allowed.
    stored.erase(0, stored.find_first_not_of('.'));
    const std::string plain = base + extension;
    const std::int32_t size = static_cast<std::int32_t>(bytes.size());
    // The data pointer of an empty vector may be null. This one byte gives the parameter a real
    // address while the length stays 0, so an empty file is bound as empty data.
    static const std::uint8_t none = 0;
    const std::string& keyColumn = names.GetKeyColumn();
    // The update and the insert are one statement: the row lands whole or not at all, and
    // the key is the one the statement gave its own row.
    const std::string sql =
        "WITH changed AS (UPDATE " + sqlTable + " SET data = ?, filesize = ?, "
        + names.GetNameColumn() + " = ?, filename = ?, extention = ?, date_edit = "
        "localtimestamp WHERE " + keyColumn + " = ? RETURNING " + keyColumn + "), added AS "
        "(INSERT INTO " + sqlTable + " (data, filesize, " + names.GetNameColumn()
        + ", filename, extention, date_edit) SELECT ?, ?, ?, ?, ?, localtimestamp WHERE NOT "
          "EXISTS (SELECT 1 FROM changed) RETURNING "
        + keyColumn + ") SELECT " + keyColumn + ", 0 FROM changed UNION ALL SELECT " + keyColumn
        + ", 1 FROM added";
    // The statement answers with one row: the key, then 0 for an update or 1 for an insert. If row
    // 7 exists, "changed" holds 7, the insert selects nothing and the answer is 7, 0. If it does
    // not, "changed" is empty, the insert runs and the answer is, say, 31, 1.
    std::int32_t written = 0;
    std::int32_t added = 0;
    const auto write = [&] {
        CODBCRecord row(&connection);
        // Parameters are matched by position, so this order has to follow the question marks in
        // the statement: five values and the key for the update, then the same five values for the
        // insert, eleven in all. A column added to one half needs its marker and its value in
        // both.
        for (int pass = 0; pass < 2; ++pass) {
            row.AddParamValue(bytes.empty() ? &none : bytes.data(),
                              static_cast<std::uint32_t>(size), SQL_PARAM_INPUT,
                              std::max(size, 1));
            row.AddParamValue(size, SQL_PARAM_INPUT);
            row.AddParamValue(base.c_str(), SQL_PARAM_INPUT, 255, SQL_VARCHAR, 0);
            row.AddParamValue(plain.c_str(), SQL_PARAM_INPUT, 255, SQL_VARCHAR, 0);
            row.AddParamValue(stored.c_str(), SQL_PARAM_INPUT, 255, SQL_VARCHAR, 0);
            if (pass == 0)
                row.AddParamValue(key, SQL_PARAM_INPUT);
        }
        row.Open(CRecordset::forwardOnly, sql.c_str(), CRecordset::readOnly);
        // No row in the answer, or a zero key, counts as a failure, because the editors use 0 for
        // "no row".
        if (row.IsEOF() || row.GetFieldData(0, written) < 0 || written == 0)
            throw CDBException(SQL_ERROR, "the file row was not written");
        row.GetFieldData(1, added);
    };
    // Within a running transaction the write gets its own savepoint, so that a failure can be
    // undone without the caller's earlier work. If write() throws, Release is skipped. The record
    // object lives inside write(), so it is closed before the savepoint is released. Outside a
    // transaction the single statement needs no such guard.
    if (connection.IsTransactionPending()) {
        odbc::Savepoint savepoint(connection);
        write();
        savepoint.Release();
    } else {
        write();
    }
    // Set last, after everything that can throw.
    key = written;
    return added != 0;
}

// Removes the row with this key. A key that matches no row is not an error: the answer is simply
// empty and nobody reads it.
void DeleteFileRow(CDatabaseEx& connection, const std::string& table, std::int32_t key)
{
    const CqrnDBFile names(connection, 1, 0, table.c_str(), "");
    const std::string sqlTable = names.SqlTable();
    if (sqlTable.empty())
        throw CDBException(SQL_ERROR, "no file table named \"" + table + "\"");
    CODBCRecord row(&connection);
    row.AddParamValue(key, SQL_PARAM_INPUT);
    // RETURNING makes the delete yield a result set, which is what Open expects of a statement.
    const std::string sql = "DELETE FROM " + sqlTable + " WHERE " + names.GetKeyColumn()
                            + " = ? RETURNING " + names.GetKeyColumn();
    row.Open(CRecordset::forwardOnly, sql.c_str(), CRecordset::readOnly);
}

// Picks the editor class from the field's kind and the memo flags, then creates its window. The
// answer is null for a kind not handled here, for a code field and when the window cannot be
// created, so the caller has to check it.
QWidget* BoundEditorMaker::MakeBoundEditor(QWidget* parent, const QRect& rect, int kind,
                                           std::uint32_t memoOptions, const std::string& table,
                                           CDatabaseEx* connection)
{
    const int flags = static_cast<int>(memoOptions);
    CMaximizeCtrl* editor = nullptr;
    // This style stays for pictures; the text kinds replace it below.
    std::uint32_t style = 0x50010000;
    if (kind == 15) {
        editor = new CRookImageCtrlDB(connection, flags, table);
    } else if (kind == 8 || kind == 14) {
        style = 0x503111C4;
        // The order of these tests decides when several flags are set. Plain wins over everything
        // and is also the choice when no flag is given; then come code, rich text and HTML, so a
        // field with both RookRich and RookHtml gets the rich-text editor.
        if ((flags & RookPlain) || !(flags & (RookCode | RookRich | RookHtml)))
            editor = new CRookEditCtrl(connection, flags, table);
        else if (flags & RookCode)
            return nullptr;    // the code field is the code editors'
        else if (flags & RookRich)
            editor = new CRookRTFCtrl(connection, flags, table);
        else {
            // The HTML editor takes no connection, only its table; the loading and storing of its
            // pages are handed the table name alone.
            editor = new CRookHTMLCtrl(table, flags);
            style = 0x10010000;
        }
    }
    if (!editor)
        return nullptr;
    if (!editor->Create(style, rect, parent, 0)) {
        // Nobody else holds the editor yet, so it is freed here.
        delete editor;
        return nullptr;
    }
    return editor;
}

}

// The picture editor.

CRookImageCtrlDB::CRookImageCtrlDB(CDatabaseEx* connection, int flags, const std::string& table)
    : m_connection(connection), m_table(table), m_flags(flags)
{
    if (TerminalMode())
        AllowMaximize(false);
}

bool CRookImageCtrlDB::IsReadOnly() const
{
    const CImageCtrl* control = GetEditControl();
    return control && control->IsReadOnly();
}

void CRookImageCtrlDB::SetReadOnly(bool readOnly)
{
    if (CImageCtrl* control = GetEditControl())
        control->SetReadOnly(readOnly);
}

void CRookImageCtrlDB::PostCreateCtrl()
{
    // The base class goes first, and the control is asked for only afterwards.
    CImageMaximizeCtrl::PostCreateCtrl();
    if (CImageCtrl* control = GetEditControl()) {
        control->SetChangeNotice([this] { OnChangeNotify(); });
        new LeaveWatch(*control, [this] { OnLeaveNotify(); });
    }
}

void CRookImageCtrlDB::OnChangeNotify()
{
    NoticeChange(GetModify());
}

void CRookImageCtrlDB::OnLeaveNotify()
{
    NoticeLeave(GetModify());
}

// Looked up anew at each call, so an editor without its own connection uses whatever main
// connection the host has at that moment.
CDatabaseEx* CRookImageCtrlDB::Connection() const
{
    return m_connection ? m_connection : MainConnection();
}

bool CRookImageCtrlDB::GetModify() const
{
    const CImageCtrl* control = GetEditControl();
    return control && control->IsModify();
}

void CRookImageCtrlDB::SetModify(bool modified)
{
    if (CImageCtrl* control = GetEditControl())
        control->SetModify(modified);
}

// The value is either a key or a picture's name: "15" loads row 15, "logo" is looked up by name,
// and a null, empty or "0" value clears the picture.
int CRookImageCtrlDB::OnGetData(bool, DataExchangeRecord& exchange)
{
    const std::string value = exchange.value && !exchange.null ? *exchange.value : std::string();
    const std::int32_t key = static_cast<std::int32_t>(std::strtol(value.c_str(), nullptr, 10));
    if (key != 0)
        LoadPictureById(key);
    else if (value.empty() || value == "0")
        LoadPictureById(0);
    else
        LoadPictureByName(value);
    return GetDataShown;
}

bool CRookImageCtrlDB::LoadPictureById(std::int32_t key)
{
    return LoadPicture(key, nullptr);
}

bool CRookImageCtrlDB::LoadPictureByName(const std::string& name)
{
    return LoadPicture(0, &name);
}

// The common path of both loaders: with `name` null the row is found by key, otherwise by name and
// `key` is ignored.
bool CRookImageCtrlDB::LoadPicture(std::int32_t key, const std::string* name)
{
    CImageCtrl* control = GetEditControl();
    if (!control)
        return false;
    // Nothing to look up, so the control and the key are both cleared without touching the
    // database. With the key at 0, a picture set later is stored as a new row.
    if ((!name && key == 0) || (name && name->empty())) {
        m_key = 0;
        control->SetNewImage(nullptr);
        control->SetNewImage(std::string(), false);
        return true;
    }
    CDatabaseEx* connection = Connection();
    if (!connection)
        return false;
    try {
        CPictureRec row(connection, true, m_table.empty() ? nullptr : m_table.c_str());
        if (name)
            row.SetFilterName(name->c_str());
        else
            row.SetFilterID(key);
        // The filter must be set before this call, since no SQL text is passed and the record
        // builds its query itself.
        row.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly);
        if (row.IsEOF())
            return false;
        std::unique_ptr<SECImage> picture = GetImageFromArray(row.m_data, row.m_extention.c_str());
        // The key is taken before the picture is checked. A row whose bytes cannot be shown is
        // therefore still the row that a new picture replaces.
        m_key = row.m_id;
        if (!picture) {
            control->SetNewImage(nullptr);
            control->SetStrEmptyImage(text::Format(
                "Ошибка вывода изображения.\nФайл: '%s'; ID: %ld;", row.m_fileName.c_str(),
                static_cast<long>(row.m_id)));
            return false;
        }
        control->SetNewImage(std::move(picture));
        control->SetNewImage(row.m_fileName, false);
        return true;
    } catch (const CDBException& e) {
        ShowError(e);
        return false;
    }
}

// Brings the file table in line with the control: a changed picture is written, a removed one is
// deleted. True means the store was done. False with `failed` unset means there was nothing to do,
// and false with `failed` set means an error, so callers need both answers.
bool CRookImageCtrlDB::StorePicture(bool& failed)
{
    failed = false;
    CImageCtrl* control = GetEditControl();
    if (!control || !control->IsModify())
        return false;
    CDatabaseEx* connection = Connection();
    if (!connection) {
        failed = true;
        return false;
    }
    const std::string table = m_table.empty() ? std::string("x_pics") : m_table;
    if (const SECImage* picture = control->GetImage()) {
        std::vector<std::uint8_t> bytes;
        // The picture is turned into bytes before the database is touched, so a picture that
        // cannot be encoded leaves its row as it was.
        if (!ImageToArray(picture, bytes)) {
            failed = true;
            return false;
        }
        try {
            std::int32_t key = m_key;
            tools::WriteFileRow(*connection, table, key, control->GetImageFile(), bytes);
            m_key = key;
        } catch (const CDBException& e) {
            ShowError(e);
            failed = true;
            return false;
        }
        control->SetModify(false);
        return true;
    }
    // The picture was removed: its row goes, from the table the editor is bound to.
    if (m_key != 0 && m_key != -1) {
        try {
            tools::DeleteFileRow(*connection, table, m_key);
        } catch (const CDBException& e) {
            FatalDBError(e);
            failed = true;
            return false;
        }
        // OnSetData then writes "0" into the value, which OnGetData reads back as "no picture".
        m_key = 0;
    }
    // Also reached when the key was 0 or -1 and there was no row to delete. With the mark cleared,
    // the next save has nothing left to do.
    control->SetModify(false);
    return true;
}

int CRookImageCtrlDB::OnSetData(bool, DataExchangeRecord& exchange)
{
    // The value is rewritten after each store, also when an existing row was updated and the key
    // is the same.
    bool failed = false;
    if (StorePicture(failed) && exchange.value) {
        *exchange.value = std::to_string(m_key);
        exchange.null = false;
    }
    // A failed store stops the form's save: the value would name a row that is not there.
    return failed ? SetDataInvalid : SetDataStored;
}

// The plain-text editor.

CRookEditCtrl::CRookEditCtrl(CDatabaseEx* connection, int flags, const std::string& table)
    : m_connection(connection), m_table(table), m_flags(flags)
{
    if (TerminalMode())
        AllowMaximize(false);
}

void CRookEditCtrl::OnChangeNotify()
{
    NoticeChange(IsModify());
}

void CRookEditCtrl::OnLeaveNotify()
{
    NoticeLeave(IsModify());
}

CDatabaseEx* CRookEditCtrl::Connection() const
{
    return m_connection ? m_connection : MainConnection();
}

void CRookEditCtrl::PostCreateCtrl()
{
    if (m_flags & RookReadOnly)
        SetReadOnly(true);
    if (CMultiEditEx* edit = GetEditControl()) {
        edit->SetChangeNotice([this] { OnChangeNotify(); });
        new LeaveWatch(*edit, [this] { OnLeaveNotify(); });
    }
}

int CRookEditCtrl::OnGetData(bool, DataExchangeRecord& exchange)
{
    CMultiEditEx* edit = GetEditControl();
    if (!edit)
        return SetDataInvalid;
    // The limit is set before any text is shown; StoreEditorText later asks the edit for it when
    // the text goes into the value.
    if (m_limit > 0)
        edit->LimitText(m_limit);
    const std::string value = exchange.value && !exchange.null ? *exchange.value : std::string();
    // Without RookKeyed the value is the text itself. With it, the value is only the key of the
    // row that holds the text.
    if (!(m_flags & RookKeyed)) {
        edit->SetWindowText(value);
    } else {
        const std::int32_t key = KeyOf(value);
        // No row yet: the edit starts empty, and with the key at 0 a later store adds a row and
        // puts its key into the value.
        if (key == 0) {
            m_key = 0;
            edit->SetWindowText(std::string());
        } else if (key != m_key && key != -1) {
            // The branch is skipped for the row already on show, which is not read again, and for
            // -1, which leaves the text as it is.
            CDatabaseEx* connection = Connection();
            if (!connection)
                return SetDataInvalid;
            try {
                CX_FilesRec row(connection, m_table.empty() ? "x_docs" : m_table.c_str(), true);
                row.SetFilterID(key);
                row.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly);
                if (row.IsEOF()) {
                    // The row is gone, which is treated like an empty field and not as an error.
                    m_key = 0;
                    edit->SetWindowText(std::string());
                } else {
                    m_key = key;
                    edit->SetFileName(row.m_fileName);
                    edit->SetWindowText(std::string(row.m_data.begin(), row.m_data.end()));
                }
            } catch (const CDBException& e) {
                ShowError(e);
                return SetDataInvalid;
            }
        }
    }
    edit->SetSel(0, 0);
    edit->ensureCursorVisible();
    // Cleared last, after all that changes the edit. OnSetData goes by this mark, so a text that
    // was merely shown is not stored back.
    edit->SetModify(false);
    return GetDataShown;
}

int CRookEditCtrl::OnSetData(bool, DataExchangeRecord& exchange)
{
    CMultiEditEx* edit = GetEditControl();
    if (!edit || !edit->GetModify())
        return SetDataSkip;
    const std::string content = edit->GetWindowText();
    // A null file name is what tells StoreEditorText to put the text into the value; the
    // connection is not needed then.
    if (!(m_flags & RookKeyed))
        return StoreEditorText(*edit, content, nullptr, nullptr, m_table, m_key, exchange);
    // The row's name and extension are taken from this name, so one must exist before the store. A
    // text named here ends in ".txt" and is stored with the extension "txt".
    if (edit->GetFileName().empty())
        edit->SetFileName(NewCacheName(".txt"));
    return StoreEditorText(*edit, content, &edit->GetFileName(), Connection(), m_table, m_key,
                           exchange);
}

// The rich-text editor.

CRookRTFCtrl::CRookRTFCtrl(CDatabaseEx* connection, int flags, const std::string& table)
    : m_connection(connection), m_table(table), m_flags(flags)
{
    if (TerminalMode())
        AllowMaximize(false);
}

void CRookRTFCtrl::OnChangeNotify()
{
    if (m_notices)
        NoticeChange(IsModify());
}

void CRookRTFCtrl::OnLeaveNotify()
{
    if (m_notices)
        NoticeLeave(IsModify());
}

CDatabaseEx* CRookRTFCtrl::Connection() const
{
    return m_connection ? m_connection : MainConnection();
}

void CRookRTFCtrl::PostCreateCtrl()
{
    if (m_flags & RookReadOnly)
        SetReadOnly(true);
    if (CRichEditCtrlEx* edit = GetEditControl()) {
        edit->SetChangeNotice([this] { OnChangeNotify(); });
        new LeaveWatch(*edit, [this] { OnLeaveNotify(); });
    }
}

// Shows the row's document in the editor and gives the answer for the form. OnGetData has checked
// that the edit exists, so it is not checked again here; any other caller would have to do the
// same.
int CRookRTFCtrl::LoadRow(std::int32_t key)
{
    CRichEditCtrlEx* edit = GetEditControl();
    CDatabaseEx* connection = Connection();
    if (!connection)
        return SetDataInvalid;
    try {
        CX_FilesRec row(connection, m_table.empty() ? "x_docs" : m_table.c_str(), true);
        row.SetFilterID(key);
        row.Open(CRecordset::snapshot, nullptr, CRecordset::readOnly);
        if (row.IsEOF()) {
            // A missing row shows as an empty document, and a later store adds a new one.
            m_key = 0;
            edit->SetRTFText("", false);
            return GetDataShown;
        }
        m_key = key;
        const std::size_t dot = row.m_fileName.rfind('.');
        const std::string extension =
            dot == std::string::npos ? std::string() : row.m_fileName.substr(dot);
        const char* bytes = reinterpret_cast<const char*>(row.m_data.data());
        // These two kinds are shown straight from memory. The bytes need not end in a zero, so
        // their length goes along, and the last argument tells RTF from plain text.
        if (text::EqualNoCase(extension, ".rtf") || text::EqualNoCase(extension, ".txt")) {
            edit->SetRTFText(bytes, row.m_data.size(), text::EqualNoCase(extension, ".rtf"));
            edit->SetDocFileName(row.m_fileName.c_str());
            return GetDataShown;
        }
        // A document of another kind is opened from its copy in the cache folder.
        std::string path;
        if (!row.SaveFileToDisk(true, &path))
            return SetDataInvalid;
        // Handed over before the document is opened, so the copy is on record even when opening it
        // fails.
        CqrnDBFile::AddTmpFile(path);
        if (!edit->OpenDocument(path))
            return SetDataInvalid;
        return GetDataShown;
    } catch (const CDBException& e) {
        ShowError(e);
        return SetDataInvalid;
    }
}

int CRookRTFCtrl::OnGetData(bool, DataExchangeRecord& exchange)
{
    CRichEditCtrlEx* edit = GetEditControl();
    if (!edit)
        return SetDataInvalid;
    if (m_limit > 0)
        edit->LimitText(m_limit);
    const std::string value = exchange.value && !exchange.null ? *exchange.value : std::string();
    // What the editor shows itself is no change of the form's.
    m_notices = false;
    // The answer is kept to the end and not returned at once, because the notices have to be
    // switched on again whether or not the row could be loaded.
    int answer = GetDataShown;
    if (!(m_flags & RookKeyed)) {
        edit->SetRTFText(value.c_str(), true);
    } else {
        const std::int32_t key = KeyOf(value);
        if (key == 0) {
            m_key = 0;
            edit->SetRTFText("", false);
        } else if (key != m_key && key != -1) {
            answer = LoadRow(key);
        }
    }
    edit->SetSel(0, 0);
    edit->SetModify(false);
    // Only now, after the mark is cleared, do changes count as the user's again.
    m_notices = true;
    return answer;
}

int CRookRTFCtrl::OnSetData(bool, DataExchangeRecord& exchange)
{
    CRichEditCtrlEx* edit = GetEditControl();
    if (!edit || !edit->GetModify())
        return SetDataSkip;
    std::string content;
    if (!edit->GetRTFText(content, true))
        return SetDataInvalid;
    if (!(m_flags & RookKeyed))
        return StoreEditorText(*edit, content, nullptr, nullptr, m_table, m_key, exchange);
    if (edit->GetDocFileName().empty())
        edit->SetDocFileName(NewCacheName(".rtf").c_str());
    // The content goes as RTF, so the row's name says so whatever the document was.
    std::string base;
    std::string extension;
    SplitFileName(edit->GetDocFileName(), base, extension);
    // A document opened as "report.doc" is stored as "report.rtf". LoadRow then takes it straight
    // from memory the next time, without a copy on disk.
    const std::string fileName = base + ".rtf";
    return StoreEditorText(*edit, content, &fileName, Connection(), m_table, m_key, exchange);
}

// The HTML editor.

CRookHTMLCtrl::CRookHTMLCtrl(const std::string& table, int flags)
    : CMaximizeHtmlCtrl((flags & (RookHtml | RookHtmlStored)) == (RookHtml | RookHtmlStored)),
      m_table(table), m_flags(flags)
{
    if (TerminalMode())
        AllowMaximize(false);
    connect(this, &CMaximizeHtmlCtrl::Updated, this, [this] { OnChangeNotify(); });
}

void CRookHTMLCtrl::OnChangeNotify()
{
    // OnDocumentComplete edits the page itself and sets this flag meanwhile, so the form hears
    // nothing of it.
    if (!m_completing)
        NoticeChange(GetModify());
}

void CRookHTMLCtrl::OnLeaveNotify()
{
    NoticeLeave(GetModify());
}

// Once a stored page is loaded, its relative picture addresses are made absolute against the
// page's base address: with a page in the folder "cache", the source "a.png" becomes the full
// address of a.png in that folder. A page without a base address is left alone.
void CRookHTMLCtrl::OnDocumentComplete()
{
    CHtmlCtrlWnd* control = GetEditControl();
    if (!IsDatabaseEditor() || !control)
        return;
    QTextDocument* page = control->TextWidget().document();
    const QUrl base = page->baseUrl();
    if (base.isEmpty())
        return;
    // The pictures first, then their new addresses: a changed format may join fragments.
    struct Picture
    {
        int start;
        int length;
        QTextImageFormat format;
    };
    std::vector<Picture> pictures;
    for (QTextBlock block = page->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            const QString source = format.name();
            if (source.isEmpty())
                continue;
            const QString resolved = base.resolved(QUrl(source)).toString();
            // An address that resolving does not change needs no edit. When all are like that, the
            // list stays empty and the document is not touched.
            if (resolved == source)
                continue;
            format.setName(resolved);
            pictures.push_back({fragment.position(), fragment.length(), format});
        }
    if (pictures.empty())
        return;
    // Setting formats counts as an edit of the document. The mark is remembered and put back, so
    // that it speaks only of the user's changes.
    const bool modified = control->IsModify();
    m_completing = true;
    QTextCursor cursor(page);
    for (const Picture& picture : pictures) {
        cursor.setPosition(picture.start);
        // Selects exactly the picture's fragment. Only formats change and no characters are added
        // or removed, so the positions collected before stay right for all the pictures.
        cursor.setPosition(picture.start + picture.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture.format);
    }
    control->SetModify(modified);
    m_completing = false;
}

// Both flags are needed: a page kept in the file table, not one shown by its address. The
// constructor repeats this test on its argument, because the base class is built before m_flags is
// set, so the two tests must stay alike.
bool CRookHTMLCtrl::IsDatabaseEditor() const
{
    return (m_flags & (RookHtml | RookHtmlStored)) == (RookHtml | RookHtmlStored);
}

void CRookHTMLCtrl::PostCreateCtrl()
{
    CHtmlCtrlWnd* control = GetEditControl();
    if (!control)
        return;
    if (m_flags & RookReadOnly)
        control->SetReadOnly(true);
    // This control reports the loss of focus by a signal of its own, so it needs no LeaveWatch.
    connect(control, &CHtmlCtrlWnd::KillFocus, this, [this] { OnLeaveNotify(); });
    connect(control, &CHtmlCtrlWnd::Loaded, this, [this] { OnDocumentComplete(); });
}

bool CRookHTMLCtrl::GetModify() const
{
    const CHtmlCtrlWnd* control = GetEditControl();
    return control && control->IsModify();
}

void CRookHTMLCtrl::SetModify(bool modified)
{
    if (CHtmlCtrlWnd* control = GetEditControl())
        control->SetModify(modified);
}

int CRookHTMLCtrl::OnGetData(bool, DataExchangeRecord& exchange)
{
    CHtmlCtrlWnd* control = GetEditControl();
    if (!control)
        return SetDataInvalid;
    const std::string value = exchange.value && !exchange.null ? *exchange.value : std::string();
    // Without a stored page the value is an address to open, and OnSetData never writes such a
    // page back.
    if (!IsDatabaseEditor()) {
        control->Navigate2(value);
        return GetDataShown;
    }
    const std::int32_t key = KeyOf(value);
    // The page is on show already, or the key is -1. Returning here leaves the page and its
    // changed mark as they are, so edits not yet stored are not lost.
    if (key == m_key || key == -1)
        return GetDataShown;
    if (key == 0) {
        // No stored page: an empty one, which a store adds as a new row.
        m_key = 0;
        control->SetDocumentHTML(std::string());
        control->SetModify(false);
        return GetDataShown;
    }
    try {
        // A page that is not found sets the key to 0, so a later store adds a row. If the call
        // throws, the assignment does not happen and the old key stays.
        m_key = LoadHtmlWithAttachments(key, m_table.empty() ? "x_docs" : m_table.c_str(),
                                        *control)
                    ? key
                    : 0;
    } catch (const CDBException& e) {
        ShowError(e);
        return SetDataInvalid;
    } catch (const std::exception& e) {
        // Failures outside the database bring their own text and do not go through FatalDBError.
        ui::MessageBox(nullptr, e.what(), nullptr, MB_ICONERROR);
        return SetDataInvalid;
    }
    control->SetModify(false);
    return GetDataShown;
}

int CRookHTMLCtrl::OnSetData(bool, DataExchangeRecord& exchange)
{
    CHtmlCtrlWnd* control = GetEditControl();
    if (!control || !IsDatabaseEditor() || !control->IsModify())
        return SetDataSkip;
    // A failed store is undone alone (see StoreHtmlPage): the connection's transaction,
    // the script's work in it, goes on.
    std::int32_t key = m_key;
    bool inserted = false;
    try {
        SaveHtmlWithAttachments(key, inserted, m_table.empty() ? "x_docs" : m_table.c_str(),
                                *control);
    } catch (const CDBException& e) {
        ShowError(e);
        return SetDataInvalid;
    } catch (const std::exception& e) {
        ui::MessageBox(nullptr, e.what(), nullptr, MB_ICONERROR);
        return SetDataInvalid;
    }
    // A zero key after a save without an exception still means that no row was written. The page
    // keeps its changed mark and the form's save stops.
    if (key == 0)
        return SetDataInvalid;
    m_key = key;
    control->SetModify(false);
    // Only a new row changes the value; an updated one keeps the key that the value already holds.
    // The answer is SetDataStored in both cases, unlike StoreEditorText, which answers SetDataSkip
    // for an update.
    if (inserted && exchange.value) {
        *exchange.value = std::to_string(m_key);
        exchange.null = false;
    }
    return SetDataStored;
}
