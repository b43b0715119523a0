// The lookup field: its query, the check of an entry, the value shown for a code and the
// choice in the browser.
#include "forms/sLookUp.h"

#include "FieldReferences_p.h"

#include "FormsResources_p.h"
#include "forms/sDialog.h"

#include <interpreter/sField.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <except/CException.h>
#include <shell/CLaunchpadApp.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/sLUArray.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

using forms::LookUpColumnKind;

namespace {

// The update that asks a browser's views whether the rows they hold are to be read again.
constexpr std::int32_t ReadRowsAgainHint = 8192;

sLookUp::Browser& RegisteredBrowser()
{
    static sLookUp::Browser browser;
    return browser;
}

std::string TrimLeft(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return std::string(text);
}

// The command buttons that leave a form without its values: Cancel and Close.
bool IsCancelButton(QWidget* window)
{
    auto* button = qobject_cast<QPushButton*>(window);
    if (!button)
        return false;
    const int id = ui::DialogItemId(*button);
    return id == sDialog::IdCancel || id == sDialog::IdClose;
}

sDialog* DialogOf(QWidget* window)
{
    for (QWidget* up = window ? window->parentWidget() : nullptr; up; up = up->parentWidget())
        if (auto* dialog = dynamic_cast<sDialog*>(up))
            return dialog;
    return nullptr;
}

}

sLookUp::Browser sLookUp::SetBrowser(Browser browser)
{
    Browser previous = std::move(RegisteredBrowser());
    RegisteredBrowser() = std::move(browser);
    return previous;
}

sLookUp::sLookUp(QWidget* parent, sField* field, std::uint32_t options, sFieldsManager* fields,
                 std::int16_t fieldNo, std::string name, const std::string& query,
                 int keyColumn, int textColumn, Lookups* lookups, sSqlManager* connection)
    // A lookup's 0x20 is its own (an empty code is looked up), not the password echo.
    : sInputLine(parent, field, options & ~(std::uint32_t{OptEmptyLookedUp} | OptHistory), fields, fieldNo,
                 std::move(name)),
      m_keyColumn(keyColumn & 0x8000 ? 0 : keyColumn),
      m_textColumn(textColumn & 0x8000 ? 1 : textColumn), m_lookups(lookups)
{
    m_options = (options & ~(OptCalculated | 0x8000u | OptDraft)) | OptLookup;
    const forms::LookUpParts parts = forms::SplitLookUpQuery(query);
    m_sql = parts.sql;
    m_browser = parts.browser;
    m_checkSql = parts.check;
    if (parts.kind == forms::LookUpKind::Calculated) {
        m_options = (m_options | OptCalculated) & ~OptLookup;
        m_keyColumn = m_textColumn = 0xFFFF;
    } else {
        // An earlier lookup of the form over the same query lends its record set; so does
        // the one this lookup is linked to.
        if (m_lookups)
            for (const QPointer<sLookUp>& other : *m_lookups)
                if (other && other->m_table && !(other->m_options & OptReferences)
                    && ((options & OptLinked) || other->m_sql == m_sql)) {
                    m_table = other->m_table;
                    m_sql = other->m_sql;
                    m_browser = other->m_browser;
                    m_options |= OptLinked;
                }
        if (!m_table) {
            m_options &= ~OptLinked;
            // A query that names nothing of the form keeps its browser, and the record set
            // the browser shows, for the next lookup over it.
            if (m_sql.find('@', 1) == std::string::npos) {
                m_cacheKey = m_sql;
                TakeCachedTable(connection);
            }
        }
        if (!m_table) {
            m_ownTable = std::make_unique<sTable>(connection, fields);
            m_table = m_ownTable.get();
            m_options |= OptOwnsTable;
        }
        for (const char* at = sUtil::str_find_chr(m_sql.c_str(), '@', 1); at && *at;
             at = sUtil::str_find_chr(at + 2, '@', 1))
            if (at[1] != '@') {
                m_options |= OptReferences;
                break;
            }
    }
    if (m_lookups)
        m_lookups->push_back(this);
}

sLookUp::~sLookUp()
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (!m_ownTable || !app)
        return;
    sLUArray& cache = app->LookUpDocuments();
    CLaunchpadDoc* document = cache.FindByTable(m_ownTable.get());
    if (!document)
        return;
    if (!m_cacheKey.empty() && !document->IsClosing()) {
        // The browser stays hidden in the cache with the record set it shows.
        document->SetOwnedTable(std::move(m_ownTable));
        document->m_lookUpOwner = nullptr;
        return;
    }
    // The browser shows the record set that goes with the lookup: it goes first.
    cache.CloseByTable(m_ownTable.get());
}

void sLookUp::TakeCachedTable(sSqlManager* connection)
{
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (!app)
        return;
    CLaunchpadDoc* document = app->LookUpDocuments().FindFreeBySql(m_cacheKey);
    if (!document || !document->GetDelTable() || !document->GetsTable()
        || document->GetsTable()->sqlManager() != connection)
        return;
    m_ownTable = document->TakeOwnedTable();
    m_table = m_ownTable.get();
    m_options |= OptOwnsTable;
    // In use while the lookup lives.
    document->m_lookUpOwner = this;
}

bool sLookUp::EnsureOpen()
{
    if (!m_table)
        return false;
    if (m_table->IsOpen())
        return true;
    // The columns are all the first open needs: no row is read. The list's reads run at
    // once and ask nothing of a prepared statement, so each is declared with its first
    // window in one exchange (outside a transaction).
    m_table->m_strFilter = "1 = 0";
    const int opened = m_table->Open(CRecordset::snapshot, m_sql.c_str(),
                                     CRecordset::readOnly | CRecordset::declareDirectly, false);
    m_table->m_strFilter.clear();
    return opened != 0 && m_table->GetFields();
}

int sLookUp::Query(const std::string& condition)
{
    if (!EnsureOpen())
        return 0;
    if (m_options & OptReferences)
        m_readUnder = SubstitutedQuery();
    m_table->m_strFilter = condition;
    const int done = m_table->ReQuest(m_sql.c_str(), false, false);
    m_table->m_strFilter.clear();
    if (!done)
        return 0;
    if (!m_table->IsOnRow())
        return 1;
    m_table->MoveNextEx();
    const bool more = !m_table->IsEOF();
    m_table->MoveFirstEx();
    return more ? 3 : 2;
}

LookUpColumnKind sLookUp::ColumnKind(int column) const
{
    sField* field = m_table && m_table->GetFields() ? m_table->GetFields()->GetsField(column)
                                                    : nullptr;
    if (!field)
        return LookUpColumnKind::Text;
    if (field->IsItDate())
        return LookUpColumnKind::Date;
    if (field->IsItBinary())
        return LookUpColumnKind::Binary;
    if (field->IsItInteger())
        return LookUpColumnKind::Number;
    return LookUpColumnKind::Text;
}

std::optional<std::string> sLookUp::BuildWhere(int column, const std::string& value, bool null,
                                               bool search) const
{
    sField* field = m_table && m_table->GetFields() ? m_table->GetFields()->GetsField(column)
                                                    : nullptr;
    if (!field)
        return std::nullopt;
    return forms::LookUpCondition(field->GetFldName(), ColumnKind(column), value, null, search);
}

bool sLookUp::StandsOnRow() const
{
    if (!m_table || !m_table->valid())
        return false;
    // A browser's list reads the rows itself: the row it made current is the record set's.
    return m_table->IsOnRow() || (m_table->GetFields() && m_table->GetFields()->GetCurRecord());
}

void sLookUp::GetTextFromTable()
{
    if (!StandsOnRow())
        return;
    const std::string code = TrimLeft(m_table->GetFldText(m_keyColumn));
    const std::string shown =
        m_textColumn != m_keyColumn ? m_table->GetFldText(m_textColumn) : code;
    m_foundCode = code;
    setText(ui::ToQString(shown));
    SetModify(false);
    m_shownText = ui::FromQString(text());
    m_options &= ~OptDraft;
}

void sLookUp::SetTextToLink()
{
    GetTextFromTable();
    if (!m_lookups)
        return;
    for (const QPointer<sLookUp>& other : *m_lookups)
        if (other && other != this && other->m_table == m_table && other->IsItLookUp()) {
            other->GetTextFromTable();
            // The linked field writes its new code with the form's record.
            other->m_taken = true;
            if (sDialog* dialog = DialogOf(other))
                dialog->ChangeDocument(other);
        }
}

void sLookUp::Accept(const std::string& code, std::string* receiver)
{
    if (receiver)
        *receiver = code;
    m_foundCode = code;
    m_taken = true;
    m_options &= ~OptDraft;
    m_state &= ~(StateModified | StateChecking);
    SetModify(false);
}

int sLookUp::OnGetData(bool memo, DataExchangeRecord& exchange)
{
    m_taken = false;
    m_options &= ~OptDraft;
    const std::string code = exchange.null || !exchange.value ? std::string()
                                                              : TrimLeft(*exchange.value);
    if (IsItCalc()) {
        m_lastCalc.clear();
        *exchange.work = code;
        SetModify(false);
        m_shownText = code;
        return 1;
    }
    if (!IsItLookUp())
        return sInputLine::OnGetData(memo, exchange);
    // No code shows nothing and needs no list: a new record's card reads none.
    const bool none = (code.empty() && !(m_options & OptEmptyLookedUp)) || exchange.null;
    const bool numeric =
        !none && EnsureOpen() && ColumnKind(m_keyColumn) == LookUpColumnKind::Number;
    const bool zero = numeric && !(m_options & OptEmptyLookedUp) && forms::LookUpNumber(code)
                      && std::strtod(forms::LookUpNumber(code)->c_str(), nullptr) == 0;
    if (none || zero) {
        m_foundCode.clear();
        m_shownText.clear();
        exchange.work->clear();
        SetModify(false);
        return 1;
    }
    // The key shown as it stands when it is its own text.
    if (m_keyColumn == m_textColumn) {
        m_foundCode = code;
        *exchange.work = code;
        SetModify(false);
        m_shownText = code;
        return 1;
    }
    if (m_table && m_table->IsOnRow() && code == m_foundCode
        && TrimLeft(m_table->GetFldText(m_keyColumn)) == code) {
        GetTextFromTable();
        return GetDataShown;
    }
    const std::optional<std::string> condition = BuildWhere(m_keyColumn, code, false, false);
    const int rows = condition ? Query(*condition) : 1;
    if (rows >= 2) {
        GetTextFromTable();
        return GetDataShown;
    }
    // A code the query does not have: shown for what it is, and the field a draft.
    *exchange.work = text::Format(forms::String(3796).c_str(), code.c_str());
    m_foundCode.clear();
    m_shownText.clear();
    m_options |= OptDraft;
    SetModify(false);
    return 1;
}

int sLookUp::OnSetData(bool, DataExchangeRecord& exchange)
{
    if (IsItCalc() || !IsItLookUp())
        return SetDataSkip;
    exchange.null = false;
    if (GetModify() || IsItDraft()) {
        std::string code;
        const std::string entry = ui::FromQString(text());
        const int checked = CheckData(entry, &code, m_keyColumn);
        if (checked < 0)
            return SetDataInvalid;
        if (checked == 0 && !m_taken)
            return SetDataSkip;
    } else if (!m_taken) {
        return SetDataSkip;
    }
    m_taken = false;
    *exchange.value = m_foundCode;
    // No code is the record's null.
    exchange.null = m_foundCode.empty();
    return SetDataStored;
}

int sLookUp::RejectUnknown(const std::string& entry)
{
    m_options |= OptDraft;
    m_state &= ~StateChecking;
    if (!(m_state & StateQuiet)) {
        const std::string name = GetName();
        const std::string box = text::Format(forms::String(3797).c_str(), name.c_str(),
                                             entry.c_str());
        const std::string caption = text::Format(forms::String(3798).c_str(), name.c_str());
        ui::MessageBox(window(), box, caption.c_str(), MB_ICONERROR | MB_OK);
    }
    return ShowBrowser(false) ? 1 : -1;
}

int sLookUp::CheckData(const std::string& entry, std::string* code, int column)
{
    if (m_state & StateChecking)
        return 0;
    if (!GetModify() && !IsItDraft())
        return 0;
    if (!IsItLookUp())
        return 1;
    sSqlManager* connection = m_table ? m_table->sqlManager() : nullptr;
    // The check statement sees the entry as the variable _LOOKUP and as the field's value
    // in the form's record: "@name" and "#name" of the record's fields reach the statement
    // as quoted literals of a copy of the record holding the entry.
    if (!m_checkSql.empty() && connection) {
        connection->put_aAlias(entry.c_str(), "_LOOKUP", 0, 1, 0);
        int result = 1;
        try {
            std::string statement = m_checkSql;
            sTable* form = m_fieldsManager ? m_fieldsManager->GetTable() : nullptr;
            std::optional<sOneRecord> record;
            std::optional<sFieldsManager> newSet;
            std::optional<sFieldsManager> oldSet;
            if (form && m_fieldNo >= 0) {
                record.emplace(form->WriteRecord());
                record->SetFldText(m_fieldNo, entry);
                newSet.emplace(*m_fieldsManager, "@new", &*record);
                oldSet.emplace(*m_fieldsManager, "@old", &*record);
                statement = forms::FieldReferencesToNamedSets(m_checkSql, *m_fieldsManager);
            }
            result = connection->sqlPrepare(statement.data(), true);
        } catch (CException& error) {
            sUtil::ReportError(error, true, connection, false);
            result = 1;
        }
        if (result >= 1) {
            m_state &= ~(StateChecking | StateQuiet);
            return -1;
        }
    }
    const std::string trimmed(text::TrimView(entry));
    if (trimmed.empty() && !(m_options & OptEmptyLookedUp)) {
        TakeChoice(128);
        Accept({}, code);
        return 1;
    }
    if (m_options & OptTakeAsCode) {
        Accept(trimmed, code);
        return 1;
    }
    if (!EnsureOpen())
        return -1;
    m_state |= StateChecking;
    // A numeric code is looked up as a code; after a '+' its text is searched for. Any other
    // entry is the beginning of a text of the column.
    std::string search = trimmed;
    bool beginning = ColumnKind(column) == LookUpColumnKind::Text;
    if (ColumnKind(m_keyColumn) == LookUpColumnKind::Number) {
        if (!search.empty() && search.front() == '+') {
            search.erase(0, 1);
            column = m_textColumn;
            beginning = true;
        } else {
            column = m_keyColumn;
            beginning = false;
        }
    }
    const std::optional<std::string> condition =
        (m_options & OptNoFilter) ? std::optional<std::string>(std::string())
                                  : BuildWhere(column, search, false, beginning);
    // A value the column cannot hold is no value of the query: nothing is sent.
    const int rows = condition ? Query(*condition) : 1;
    m_state &= ~StateChecking;
    if (rows == 0)
        return -1;   // the failure was reported by the record set
    if (rows == 2) {
        SetTextToLink();
        Accept(m_foundCode, code);
        return 1;
    }
    if (rows == 3) {
        if (ShowBrowser(true)) {
            if (code)
                *code = m_foundCode;
            return 1;
        }
        return -1;
    }
    return RejectUnknown(trimmed.empty() ? ui::FromQString(text()) : trimmed);
}

std::optional<sLookUp::Search> sLookUp::TypedSearch(bool fromUser)
{
    const std::string typed(text::TrimView(ui::FromQString(text())));
    if (!fromUser || !GetModify() || typed.empty() || typed == m_shownText
        || (m_options & OptNoFilter))
        return std::nullopt;
    // The text the user typed (not the one shown for the value) finds the rows: the
    // beginning of a text, or after a '+' a whole number of a numeric key whose text column
    // is a text.
    Search search{m_textColumn, typed};
    if (ColumnKind(m_keyColumn) == LookUpColumnKind::Number && typed.front() == '+') {
        search.value.erase(0, 1);
        const bool whole = !search.value.empty()
                           && std::all_of(search.value.begin(), search.value.end(),
                                          [](char c) { return text::IsDigit(c); });
        if (whole && ColumnKind(m_textColumn) == LookUpColumnKind::Text)
            search.column = m_keyColumn;
    }
    SetModify(false);
    return search;
}

bool sLookUp::ListServes(bool fromUser) const
{
    if ((!fromUser && IsItDraft()) || (m_options & OptReferences))
        return false;
    CLaunchpadApp* app = CLaunchpadApp::App();
    CLaunchpadDoc* document = app ? app->LookUpDocuments().FindByTable(m_table) : nullptr;
    if (!document || document->IsTree() || !document->GetChildFrame())
        return false;
    bool readAgain = false;
    document->UpdateAllViews(nullptr, ReadRowsAgainHint, UpdateObject::OfFlag(&readAgain));
    // Rows a typed text found are not all the rows another text may find.
    return !readAgain && app->LookUpDocuments().HoldsWholeQuery(document);
}

bool sLookUp::ListRows(bool fromUser)
{
    const std::optional<Search> search = TypedSearch(fromUser);
    // A text with the search's wildcards is left to the query; a '?' before a text is no
    // character of it.
    const bool text = search && ColumnKind(search->column) == LookUpColumnKind::Text;
    m_filterInPlace = !(text && search->value.find_first_of("%_") != std::string::npos)
                      && ListServes(fromUser);
    m_listFilter = m_filterInPlace && search ? *search : Search{};
    if (text && m_listFilter.value.starts_with('?'))
        m_listFilter.value.erase(0, 1);
    if (m_filterInPlace)
        return true;
    if (search) {
        const std::optional<std::string> condition =
            BuildWhere(search->column, search->value, false, true);
        m_listsWholeQuery = false;
        if (condition && Query(*condition) >= 2)
            return true;
    }
    // Otherwise, and when the text finds nothing, every row of the query.
    m_listsWholeQuery = true;
    m_table->m_strFilter.clear();
    return m_table->ReQuest(m_sql.c_str(), false, false) != 0;
}

int sLookUp::ShowBrowser(bool fromUser)
{
    const Browser& browser = RegisteredBrowser();
    if (!browser || !IsItLookUp() || !EnsureOpen())
        return 0;
    if (!ListRows(fromUser))
        return 0;
    m_options |= OptBrowserShown;
    std::optional<std::string> chosen;
    try {
        chosen = browser(*this, *m_table, fromUser);
    } catch (CException& error) {
        sUtil::ReportError(error, true, m_table->sqlManager(), false);
    }
    m_options &= ~OptBrowserShown;
    if (!chosen)
        return 0;
    // The browser leaves the record set on the row chosen: the texts come from there, and
    // only a record set standing elsewhere is asked for the row again.
    if (StandsOnRow() && TrimLeft(m_table->GetFldText(m_keyColumn)) == *chosen)
        return TakeChoice(1);
    const std::optional<std::string> condition = BuildWhere(m_keyColumn, *chosen, false, false);
    if (!condition || Query(*condition) < 2)
        return 0;
    return TakeChoice(1);
}

int sLookUp::TakeChoice(int code, const std::string& query)
{
    if (code == 1) {
        SetTextToLink();
        Accept(m_foundCode, nullptr);
        NotifyForm();
        return 1;
    }
    if (code != 128)
        return 0;
    // Cleared: no code, the field and the lookups on its record set empty.
    const auto clear = [](sLookUp& lookup) {
        lookup.setText(QString());
        lookup.m_foundCode.clear();
        lookup.m_shownText.clear();
        lookup.m_options &= ~(OptDraft | 0x8000u);
        lookup.m_state &= ~StateModified;
        lookup.m_taken = true;
    };
    clear(*this);
    if (m_lookups)
        for (const QPointer<sLookUp>& other : *m_lookups)
            if (other && other != this && m_table && other->m_table == m_table)
                clear(*other);
    if (!query.empty()) {
        const forms::LookUpParts parts = forms::SplitLookUpQuery(query);
        m_sql = parts.sql;
        if (parts.kind != forms::LookUpKind::Query)
            m_browser = parts.browser;
        m_checkSql = parts.kind == forms::LookUpKind::Query ? std::string() : parts.check;
        if (m_table)
            m_table->Close();
    }
    return 128;
}

void sLookUp::ShowCalculated(const std::string& value)
{
    setText(ui::ToQString(value));
    SetModify(false);
    m_shownText = value;
}

int sLookUp::TakeBrowserRow()
{
    if (!IsItLookUp() || !StandsOnRow())
        return 0;
    if (TrimLeft(m_table->GetFldText(m_keyColumn)) == m_foundCode && !IsItDraft())
        return 1;
    return TakeChoice(1);
}

int sLookUp::OnShowCode(int code, std::intptr_t argument)
{
    if (!IsItLookUp())
        return sInputLine::OnShowCode(code, argument);
    return ShowBrowser(code != 0);
}

void sLookUp::NotifyForm()
{
    sDialog* dialog = DialogOf(this);
    if (!dialog)
        return;
    QPointer<sLookUp> self(this);
    dialog->ChangeDocument(this);
    dialog->OnCloseBrowser(14, ViewArg::OfView(this));
    if (self && m_lookups && !(m_options & OptNoReRead))
        ReRead(*m_lookups, *this, *dialog);
}

std::string sLookUp::SubstitutedQuery() const
{
    sSqlManager* connection = m_table ? m_table->sqlManager() : nullptr;
    if (!connection || !m_fieldsManager)
        return {};
    try {
        sStatement statement(m_sql.c_str(), connection);
        statement + *m_fieldsManager;
        return statement.getString();
    } catch (CException& error) {
        sUtil::ReportError(error, true, connection, false);
        return {};
    }
}

int sLookUp::ReRead()
{
    if (!IsItLookUp() || (m_options & OptTakeAsCode) || !(m_options & OptReferences)
        || !m_table)
        return 0;
    const std::string under = SubstitutedQuery();
    if (under.empty() || under == m_readUnder)
        return 0;
    if (m_foundCode.empty()) {
        // No code: nothing shown depends on the values.
        m_readUnder = under;
        return 0;
    }
    const std::string code = m_foundCode;
    const std::optional<std::string> condition = BuildWhere(m_keyColumn, code, false, false);
    const int rows = condition ? Query(*condition) : 1;
    if (rows == 0)
        return 0;   // the failure was reported by the record set
    if (rows >= 2) {
        SetTextToLink();
        return 1;
    }
    setText(ui::ToQString(text::Format(forms::String(3796).c_str(), code.c_str())));
    SetModify(false);
    m_shownText.clear();
    m_options |= OptDraft;
    return 1;
}

void sLookUp::ReRead(const Lookups& lookups, const sLookUp& changed, sDialog& form)
{
    const auto dependent = [&changed](const QPointer<sLookUp>& lookup) {
        return lookup && lookup != &changed && lookup->m_table != changed.m_table
               && (lookup->m_options & OptReferences) && lookup->IsItLookUp();
    };
    if (std::none_of(lookups.begin(), lookups.end(), dependent))
        return;
    // The queries read the values of the record: the edited ones go there first.
    QPointer<sDialog> alive(&form);
    if (form.OnCloseBrowser(16, ViewArg()) != 16 || !alive)
        return;
    // A copy: a re-read lookup may show a message box, and the form may change its list.
    const Lookups each = lookups;
    for (auto lookup = each.rbegin(); lookup != each.rend(); ++lookup)
        if (dependent(*lookup))
            (*lookup)->ReRead();
}

void sLookUp::keyPressEvent(QKeyEvent* event)
{
    if (IsItLookUp() && !isReadOnly()) {
        const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
        if (modifiers == Qt::ControlModifier && event->key() == Qt::Key_Y) {
            TakeChoice(128);
            NotifyForm();
            event->accept();
            return;
        }
        if (modifiers == Qt::NoModifier && event->key() == Qt::Key_Down) {
            OnShowCode(1, 0);
            event->accept();
            return;
        }
    }
    sInputLine::keyPressEvent(event);
}

void sLookUp::focusOutEvent(QFocusEvent* event)
{
    sInputLine::focusOutEvent(event);
    // The focus leaving for the browser the lookup opened is no leaving of the field.
    if (!GetModify() || (m_state & StateChecking) || (m_options & OptBrowserShown)
        || !IsItLookUp())
        return;
    QWidget* next = QApplication::focusWidget();
    if (!next || next == this || next->window() != window() || next == Button())
        return;
    if (IsCancelButton(next)) {
        // Leaving the form: the entry is not checked.
        m_foundCode.clear();
        m_shownText.clear();
        return;
    }
    const std::string entry = ui::FromQString(text());
    int result = 0;
    if (text::TrimView(entry).empty()) {
        TakeChoice(128);
        result = 1;
    } else if (entry != m_shownText) {
        m_shownText.clear();
        result = CheckData(entry, nullptr, m_textColumn);
    } else {
        SetModify(false);
    }
    if (result < 0) {
        // The focus goes back to the line once the focus change is over.
        QTimer::singleShot(0, this, [this] { setFocus(); });
        return;
    }
    if (result > 0)
        NotifyForm();
}
