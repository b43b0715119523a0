// The table grid: blocks of the recordset brought into the grid on demand, the lazy
// start's commit after the first screen, and a cap on the rows held.
#include "grid/sShowTable.h"

#include "CellValues.h"

#include <interpreter/sStatement.h>
#include <text/CaseRules.h>

#include <interpreter/sSqlManager.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <interpreter/QuotedLiteral.h>
#include <interpreter/sField.h>
#include <odbc/CDBException.h>
#include <odbc/Savepoint.h>
#include <odbc/Statement.h>
#include <odbc/Transaction.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <sqlext.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <vector>

sShowTable::sShowTable(QWidget* parent) : sColumn(parent) {}

sShowTable::~sShowTable() = default;

int sShowTable::BuildByFieldsManager(sFieldsManager* manager)
{
    const int built = sColumn::BuildByFieldsManager(manager);
    // The rows are the recordset's fields manager's: a row dropped from the grid is freed.
    m_State &= ~RowsOfManager;
    m_fetchState = 0;
    if (m_table && m_table->IsForwardOnly())
        m_fetchState |= NoScrolling;
    return built;
}

int sShowTable::AddColumns(sTable* table, sColumn* interior, const CBRItem* item)
{
    m_table = table;
    m_pResource = const_cast<CBRItem*>(item);
    SetInterier(interior);
    if (!table || !table->GetFields())
        return 0;
    return BuildByFieldsManager(table->GetFields());
}

void sShowTable::RestoreFieldsManager(sTable* table)
{
    if (!table || !table->GetFields())
        return;
    m_table = table;
    sFieldsManager* manager = table->GetFields();
    if (m_nColumns > 0 && !m_pInfo.empty()) {
        if (manager != m_pFieldsManager) {
            if (m_pFieldsManager && sFieldsManager::ValidPtr(m_pFieldsManager))
                m_pFieldsManager->FreeControl(this);
            manager->SetControl(this);
        }
        SetFieldsManager(manager);
        return;
    }
    const QPointer<sColumn> interior = GetInterier();
    CBRItem* item = m_pResource;
    ResetColumns();
    m_pResource = item;
    if (interior)
        interior->show();
    AddColumns(table, interior.data(), item);
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    ResizeColumnInterier(width() - scrollBar, false);
}

int sShowTable::PageRows() const
{
    const int height = std::max(verticalHeader()->defaultSectionSize(), 1);
    return std::max(viewport()->height() / height, 1);
}

void sShowTable::Fail(CException& error)
{
    m_fetchState |= Broken;
    try {
        sUtil::ReportError(error, true, m_table ? m_table->sqlManager() : nullptr, false);
    } catch (const CException&) {
        // A lost link has ended the program there; the grid stays as it is, broken.
    }
}

int sShowTable::OnFirst()
{
    if (m_nColumns == 0 || !m_table)
        return 0;
    if (m_fetchState & (Broken | AtStart)) {
        SetCurrentRow(0);
        return 1;
    }
    try {
        FreeAllRecords(1);
        m_firstRow = 0;
        m_total = 0;
        m_table->MoveFirstEx();
        m_fetchState &= ~(AllFetched | AtEnd | Broken | CursorAbove);
        m_State &= ~CountKnown;
        m_fetchState |= FilledForward | CursorBelow | AtStart;
        FillData(true, false);
        if (GetItemCount() == 0) {
            InsertEmptyRecord();
            m_fetchState |= AllFetched;
        } else {
            SetCurrentRow(0);
        }
        // The rest of the result is built when the first screen has been painted.
        if (m_table->IsLazyStartOpen()) {
            m_lazyPending = true;
            m_lazyQueued = false;
            QTimer::singleShot(LazyCommitMilliseconds, this, [this] { FinishLazyStart(); });
        }
        if (m_table->IsForwardOnly())
            while (OnNext()) {
            }
    } catch (CException& error) {
        Fail(error);
    }
    return 1;
}

int sShowTable::OnNext()
{
    if (!m_table || (m_fetchState & (Broken | AllFetched)) || m_fetching)
        return 0;
    m_fetching = true;
    const int before = GetItemCount() + static_cast<int>(m_firstRow);
    try {
        m_fetchState &= ~(AtStart | AtEnd);
        if (m_fetchState & CursorAbove) {
            // The cursor stands before the grid: on after the grid's last row.
            m_table->SetAbsolutePosition(m_firstRow + GetItemCount() + 1);
            m_fetchState &= ~CursorAbove;
        } else {
            m_table->MoveNextEx();
        }
        m_fetchState |= CursorBelow;
        FillData(true, false);
    } catch (CException& error) {
        Fail(error);
    }
    m_fetching = false;
    return GetItemCount() + static_cast<int>(m_firstRow) != before ? 1 : 0;
}

void sShowTable::FillData(bool forward, bool)
{
    if (!m_table || !m_pFieldsManager)
        return;
    int limit = PageRows();
    if (m_fetchState & (AtStart | AtEnd))
        limit += static_cast<int>(m_table->GetRowsFetched());
    int read = 0;
    std::vector<sOneRecord*> block;
    for (;;) {
        const int rows = static_cast<int>(m_table->GetRowsFetched());
        block.clear();
        for (int i = 0; i < rows; ++i)
            if (sOneRecord* record = m_table->GetOneRecord(i, m_pFieldsManager))
                block.push_back(record);
        if (forward) {
            AppendRecords(block);
        } else {
            for (auto it = block.rbegin(); it != block.rend(); ++it)
                AddRecord(*it, 0, 0);
        }
        read += rows;
        // A forward-only recordset is read to its end at once.
        if (!m_table->IsForwardOnly() && read > limit)
            break;
        if (m_table->IsEOF() || rows == 0)
            break;
        m_table->MoveNextEx();
        if (m_table->IsEOF())
            break;
    }
    m_total = std::max(m_total, m_firstRow + GetItemCount());
    if (m_table->IsEOF()) {
        m_fetchState |= AllFetched;
        m_State |= CountKnown;
        m_MaxRow = static_cast<int>(m_total);
    }
    DropAboveCap();
}

void sShowTable::DropAboveCap()
{
    const int excess = GetItemCount() - m_rowCap;
    if (m_rowCapLifted || excess <= 0)
        return;
    const int current = GetCurrentRow();
    DropTopRows(excess);
    m_firstRow += excess;
    if (current >= 0)
        SetCurrentRow(std::max(current - excess, 0));
}

int sShowTable::OnPrev()
{
    if (!m_table || (m_fetchState & (Broken | NoScrolling)) || m_fetching || m_firstRow <= 0
        || m_rowCapLifted)
        return 0;
    m_fetching = true;
    int added = 0;
    try {
        const long size = std::max<long>(m_table->GetRowsetSize(), 1);
        const long first = std::max(1L, m_firstRow - size + 1);
        const int wanted = static_cast<int>(m_firstRow - (first - 1));
        m_table->SetAbsolutePosition(first);
        const int rows = std::min(static_cast<int>(m_table->GetRowsFetched()), wanted);
        std::vector<sOneRecord*> block;
        for (int i = 0; i < rows; ++i)
            if (sOneRecord* record = m_table->GetOneRecord(i, m_pFieldsManager))
                block.push_back(record);
        const int current = GetCurrentRow();
        QScrollBar* bar = verticalScrollBar();
        const int scrolled = bar->value();
        InsertRecords(0, block);
        added = static_cast<int>(block.size());
        // The rows in sight stay in sight, the new ones above them.
        bar->setValue(scrolled + added);
        m_firstRow -= added;
        m_fetchState &= ~(CursorBelow | AtStart | AtEnd);
        m_fetchState |= CursorAbove;
        if (current >= 0)
            SetCurrentRow(current + added);
        DropBelowCap();
    } catch (CException& error) {
        Fail(error);
    }
    m_fetching = false;
    return added > 0 ? 1 : 0;
}

void sShowTable::DropBelowCap()
{
    const int excess = GetItemCount() - m_rowCap;
    if (m_rowCapLifted || excess <= 0)
        return;
    const int current = GetCurrentRow();
    DropRows(GetItemCount() - excess, excess);
    // Rows below the grid are the result's again, not the grid's.
    m_fetchState &= ~AllFetched;
    if (current >= GetItemCount())
        SetCurrentRow(GetItemCount() - 1);
}

int sShowTable::OnLast()
{
    if (m_nColumns == 0 || !m_table)
        return 0;
    if ((m_fetchState & (Broken | NoScrolling | AtEnd)) || (m_State & NoData)
        || ((m_fetchState & AllFetched) && HoldsAllRows())) {
        SetCurrentRow(GetItemCount() - 1);
        return 1;
    }
    try {
        FreeAllRecords(1);
        m_table->MoveLastEx();
        const long rows = static_cast<long>(m_table->GetRowsFetched());
        const long total = rows > 0 ? m_table->GetCurrentRecord() + rows : 0;
        m_fetchState &= ~(AllFetched | AtStart | CursorBelow | CursorAbove | FilledForward);
        if (total <= 0) {
            m_firstRow = 0;
            m_total = 0;
            InsertEmptyRecord();
            m_fetchState |= AllFetched;
            return 1;
        }
        // The last page and a block, read forward from their place in the result.
        const long size = std::max<long>(m_table->GetRowsetSize(), 1);
        m_firstRow = std::max(0L, total - PageRows() - size);
        m_total = total;
        m_table->SetAbsolutePosition(m_firstRow + 1);
        m_fetchState |= AtEnd | CursorBelow;
        FillData(true, false);
        m_fetchState |= AtEnd;
        SetCurrentRow(GetItemCount() - 1);
        if (m_table->IsLazyStartOpen() && !m_lazyPending) {
            m_lazyPending = true;
            m_lazyQueued = false;
            QTimer::singleShot(LazyCommitMilliseconds, this, [this] { FinishLazyStart(); });
        }
    } catch (CException& error) {
        Fail(error);
    }
    return 1;
}

int sShowTable::OnRecordAll()
{
    m_rowCapLifted = true;
    int rows = 0;
    while (OnNext())
        ++rows;
    return GetItemCount();
}

void sShowTable::FinishLazyStart()
{
    m_lazyPending = false;
    if (!m_table)
        return;
    try {
        m_table->FinishLazyStart();
    } catch (CException& error) {
        // The rows shown stay; nothing more comes.
        Fail(error);
    }
}

void sShowTable::paintEvent(QPaintEvent* event)
{
    sColumn::paintEvent(event);
    if (m_lazyPending && !m_lazyQueued) {
        m_lazyQueued = true;
        PostToGrid(Identity(), [](sColumn& grid) {
            static_cast<sShowTable&>(grid).FinishLazyStart();
        });
    }
}

void sShowTable::keyPressEvent(QKeyEvent* event)
{
    // Up from the top row reads the rows dropped above it first.
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_PageUp) && GetCurrentRow() <= 0
        && m_firstRow > 0)
        OnPrev();
    sColumn::keyPressEvent(event);
}

void sShowTable::scrollContentsBy(int dx, int dy)
{
    sColumn::scrollContentsBy(dx, dy);
    if (dy == 0 || (m_fetchState & Broken))
        return;
    const int top = rowAt(0);
    if (dy > 0 && top >= 0 && top < PageRows() && m_firstRow > 0) {
        OnPrev();
        return;
    }
    if (top >= 0 && GetItemCount() - top < 2 * PageRows())
        OnNext();
}

namespace {

// A T-SQL name in brackets, a "]" inside doubled.
std::string Bracketed(std::string_view name)
{
    std::string quoted = "[";
    for (const char c : name) {
        quoted += c;
        if (c == ']')
            quoted += ']';
    }
    return quoted + "]";
}

}

int sShowTable::WriteColumn(sSqlManager& connection, const sField& field,
                            const std::string& table, const std::string& condition,
                            const std::string& value)
{
    if (condition.empty() || table.empty()) {
        ui::AppMessageBox("Столбец \"" + std::string(field.GetFldHeadOrName())
                              + "\" не записывается: строка не определена.",
                          MB_ICONERROR | MB_OK);
        return 0;
    }
    // A number column takes a number and nothing else: the text never reaches the server.
    const bool number = (field.GetFlags() & (Numeric | AsNumber)) && !(field.GetFlags() & Date);
    const bool null = value.empty() && !(field.GetFlags() & Text);
    if (number && !null && !interp::IsPlainNumberInRange(value)) {
        ui::AppMessageBox("\"" + value + "\" не число: столбец \""
                              + std::string(field.GetFldHeadOrName()) + "\" не изменён.",
                          MB_ICONERROR | MB_OK);
        return 0;
    }
    // The scalar subquery fails the whole statement, its change undone, when the
    // condition selects more than one row; no row gives NULL.
    const std::string sql = "WITH quor_changed AS (UPDATE " + table + " SET "
                            + Bracketed(field.GetNoPointName()) + " = ? WHERE " + condition
                            + " RETURNING 1) SELECT (SELECT * FROM quor_changed)";
    bool changedOne = false;
    const auto work = [&] {
        odbc::Statement update(connection);
        update.Prepare(sql, odbc::TextDialect::TSql);
        SQLLEN length = null ? SQL_NULL_DATA : static_cast<SQLLEN>(value.size());
        update.Check(SQLBindParameter(update.Handle(), 1, SQL_PARAM_INPUT, SQL_C_CHAR,
                                      static_cast<SQLSMALLINT>(field.GetTypeFromODBC()),
                                      std::max<SQLULEN>(value.size(), 1),
                                      static_cast<SQLSMALLINT>(field.GetScaleFromODBC()),
                                      const_cast<char*>(value.c_str()),
                                      static_cast<SQLLEN>(value.size()), &length));
        update.Execute();
        std::string one;
        changedOne = update.Fetch() && update.GetText(1, one) && one == "1";
    };
    try {
        if (connection.IsTransactionPending()) {
            odbc::Savepoint savepoint(connection);
            work();
            savepoint.Release();
        } else {
            odbc::RunInTransaction(connection, work);
        }
    } catch (CDBException& error) {
        if (error.HasState("21000")) {
            ui::AppMessageBox("Условие выбирает несколько строк: столбец \""
                                  + std::string(field.GetFldHeadOrName()) + "\" не изменён.",
                              MB_ICONERROR | MB_OK);
            return 0;
        }
        // The write failed and was undone; the grid reads on.
        try {
            sUtil::ReportError(error, true, &connection, false);
        } catch (const CException&) {
        }
        return 0;
    }
    if (!changedOne) {
        ui::AppMessageBox("Строка не найдена: её изменили или удалили. Столбец \""
                              + std::string(field.GetFldHeadOrName()) + "\" не изменён.",
                          MB_ICONERROR | MB_OK);
        return 0;
    }
    return 1;
}

int sShowTable::UpdateColumn(int row, short column, const std::string& value)
{
    sColumnInfo* info = GetColumnInfo(column);
    sOneRecord* record = GetRecord(row);
    sSqlManager* connection = m_table ? m_table->sqlManager() : nullptr;
    if (!info || !info->field || !record || !connection || !m_updateCondition)
        return 0;
    const sField& field = *info->field;
    const std::string condition = m_updateCondition(row);
    std::string table;
    if (!field.GetFldTable(table))
        table = m_table->GetQueryTable();
    if (!WriteColumn(*connection, field, table, condition, value))
        return 0;
    const bool null = value.empty() && !(field.GetFlags() & Text);
    record->SetFldText(info->fieldNumber, value, null);
    ForgetExpressionTexts(record);
    viewport()->update();
    return 1;
}

int sShowTable::SaveOnDataBase(sField* field, std::string& value, sColumnInfo* info)
{
    if (info && UpdateColumn(GetCurrentRow(), static_cast<short>(info->key), value))
        return sColumn::SaveOnDataBase(field, value, info);
    return 1;
}

// Filter and order in the database.

namespace {

// Whether one of the aggregate functions begins a word of the expression and is followed,
// after blanks, by "(".
bool IsAggregate(std::string_view expression)
{
    for (std::size_t i = 0; i < expression.size(); ++i) {
        if (i > 0 && sStatement::IsValidChar(expression[i - 1]))
            continue;
        for (const std::string_view function : {"COUNT", "AVG", "MIN", "MAX", "SUM"}) {
            if (!text::StartsWithNoCase(expression.substr(i), function))
                continue;
            std::size_t after = i + function.size();
            while (after < expression.size() && expression[after] == ' ')
                ++after;
            if (after < expression.size() && expression[after] == '(')
                return true;
        }
    }
    return false;
}

// A typed text as a LIKE pattern with '\' for its escape: a backslash matches itself, "%"
// and "_" keep their meaning.
std::string EscapedPattern(std::string_view typed)
{
    std::string pattern;
    for (const char c : typed) {
        if (c == '\\')
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

}

bool sShowTable::HoldsAllRows() const
{
    return (m_fetchState & AllFetched) && m_firstRow == 0;
}

bool sShowTable::IsFilterableQuery() const
{
    if (!m_table)
        return false;
    const char* text = sUtil::skipNameSql(m_table->GetSourceSql().c_str());
    for (const char* word : {"Exec", "Call", "INSERT", "UPDATE", "DELETE"})
        if (sStatement::wordBegin(text, word))
            return false;
    return true;
}

int sShowTable::OnResetCompile(sTable* table, bool keepPosition, bool forget)
{
    if (table)
        m_table = table;
    if (!m_table)
        return 0;
    if (!m_table->ReQuest(keepPosition, forget)) {
        m_fetchState |= Broken;
        return 0;
    }
    RestoreFieldsManager(m_table);
    ReRead();
    return 1;
}

void sShowTable::ReRead()
{
    m_fetchState &= ~(AtStart | AllFetched | Broken);
    m_State &= ~CountKnown;
    // No row-change text while the rows are read again; the next focus runs it anew.
    m_LastRow = RowChangeOff;
    OnFirst();
    m_LastRow = NoRow;
    viewport()->update();
}

std::string sShowTable::FilterCondition(const sColumnInfo& info, const std::string& typed,
                                        bool& having, std::string& orderBy) const
{
    having = false;
    orderBy.clear();
    if (!info.field)
        return {};
    const sField& field = *info.field;
    const std::string name = field.GetFldName();
    const bool calculated = field.IsItCalc();
    having = calculated && IsAggregate(name);
    sSqlManager* connection = m_table ? m_table->sqlManager() : nullptr;
    const std::string expression =
        calculated ? name : sUtil::QuoteDottedName(name, connection);
    const std::uint32_t mode = m_State & (MatchEqual | MatchStarts);
    const bool equal = mode & MatchEqual;
    const bool starts = !equal && (mode & MatchStarts);
    const bool pattern = !typed.empty() && typed[0] == '?';
    switch (grid::KindOf(info)) {
    case grid::ValueKind::Number: {
        std::string number(text::TrimView(typed));
        if (equal && number.empty())
            number = "0";
        if (!interp::IsPlainNumberInRange(number))
            return {};
        orderBy = calculated ? std::to_string(info.fieldNumber + 1) : expression;
        if (!equal)
            return expression + (starts ? " <= " : " >= ") + number;
        char tolerance[32];
        std::snprintf(tolerance, sizeof tolerance, "%e", grid::EqualTolerance(field.GetFldMask()));
        return "(Abs(" + expression + " - (" + number + ")) <= " + tolerance + ")";
    }
    case grid::ValueKind::Date: {
        // The day goes as an ISO literal: the server reads it whatever its date style.
        const long day = grid::DayOf(typed);
        if (day < 0)
            return {};
        char iso[40];
        std::snprintf(iso, sizeof iso, "%04ld-%02ld-%02ld", day / 10000, day / 100 % 100,
                      day % 100);
        orderBy = calculated ? std::to_string(info.fieldNumber + 1) : expression;
        return expression + (equal ? " = " : starts ? " <= " : " >= ")
               + interp::QuotedLiteral(iso);
    }
    case grid::ValueKind::Text:
        break;
    }
    std::string value = pattern ? typed.substr(1) : typed;
    if (!pattern && !equal)
        value = std::string(text::TrimView(value));
    if (!pattern && !equal)
        value = starts ? value + "%" : "%" + value + "%";
    if (connection && connection->is_Oem2Ansi_On())
        return expression + " LIKE " + interp::QuotedLiteral(value);
    return "UPPER(" + expression + ") LIKE "
           + interp::QuotedLiteral(EscapedPattern(text::ToUpper(value))) + " ESCAPE '\\'";
}

int sShowTable::SetFiltr(short key, const char* text, int byColumnKey)
{
    const std::string typed = text ? text : "";
    const bool pattern = !typed.empty() && typed[0] == '?';
    const bool databaseOnly = m_BitOptions & DatabaseOnlyFilter;
    if (!databaseOnly && !pattern && (HoldsAllRows() || !m_table)
        && sColumn::SetFiltr(key, text, byColumnKey))
        return 1;
    if (!m_table || !IsFilterableQuery())
        return 0;
    sColumnInfo* info = FindInfo(key, byColumnKey);
    if (!info || !info->field)
        return 0;
    if (info->flags & Memo) {
        // A long text is compared by the grid, over every row.
        if (databaseOnly)
            return 0;
        OnRecordAll();
        return pattern ? 0 : sColumn::SetFiltr(key, text, byColumnKey);
    }
    bool having = false;
    std::string orderBy;
    const std::string condition = FilterCondition(*info, typed, having, orderBy);
    if (condition.empty()) {
        QApplication::beep();
        return 0;
    }
    // The current text, with the script's filter written into it.
    sSqlManager* connection = m_table->sqlManager();
    sStatement statement(m_table->GetSourceSql().c_str(), connection);
    if (!m_table->m_strFilter.empty())
        sStatement::AgregatWhere(statement, m_table->m_strFilter.c_str());
    const char* clause = having ? sStatement::HAVING : sStatement::WHERE;
    const std::string expression =
        info->field->IsItCalc() ? std::string(info->field->GetFldName())
                                : sUtil::QuoteDottedName(info->field->GetFldName(), connection);
    // Begins and equal replace the column's earlier condition; contains narrows it.
    if ((m_State & MatchStarts) && !pattern && (info->flags & FilteredInDatabase))
        statement.delKeyWord(clause, expression.c_str());
    info->flags &= ~FilteredInDatabase;
    const std::string without = statement.getString();
    if (!statement.BuildHintWhere(condition.c_str())) {
        if (having)
            statement + F::Having + sStatement::AND + condition.c_str();
        else
            statement + F::Where + sStatement::AND + condition.c_str();
    }
    if (!orderBy.empty())
        statement - F::Order + orderBy.c_str();
    const std::string filtered = statement.getString();
    m_table->m_strFilter.clear();
    if (!m_table->ReQuest(filtered.c_str(), true, false)) {
        if (!m_table->ReQuest(true, false)) {
            m_fetchState |= Broken;
            viewport()->update();
            return 0;
        }
        ReRead();
        return 0;
    }
    m_rowCapLifted = false;
    ReRead();
    if (m_State & NoData)
        m_table->SetDefaultSQL(without);
    else
        info->flags |= FilteredInDatabase;
    m_State |= FilterActive;
    return 1;
}

int sShowTable::DelFiltr()
{
    if (!m_table)
        return sColumn::DelFiltr();
    const bool databaseOnly = m_BitOptions & DatabaseOnlyFilter;
    if ((m_State & FilterActive) && HoldsAllRows() && HasFilterCache() && !databaseOnly
        && sColumn::DelFiltr()) {
        if (m_table->IsFiltered())
            m_State |= FilterActive;
        return 1;
    }
    if (!m_table->IsFiltered() && !(m_State & FilterActive))
        return 0;
    if (HasFilterCache())
        sColumn::DelFiltr();
    m_SearchText.clear();
    if (!GetLocator()) {
        m_State |= FilterActive;
        return 1;
    }
    for (sColumnInfo& info : m_pInfo)
        info.flags &= ~FilteredInDatabase;
    if (m_SearchText.empty()) {
        m_table->m_strFilter.clear();
        m_table->m_valuesFilter.clear();
        m_table->SetDefaultSQL(m_table->GetRequerySql());
        if (m_table->ReQuest(true, false)) {
            m_State &= ~FilterActive;
            ReRead();
        } else {
            m_State |= FilterActive;
            m_fetchState |= Broken;
            viewport()->update();
        }
        return 1;
    }
    m_fetchState &= ~AllFetched;
    m_table->SetDefaultSQL(m_table->GetRequerySql());
    const std::string typed = m_SearchText;
    SetFiltr(static_cast<short>(m_CurColumn), typed.c_str(), 1);
    return 1;
}

void sShowTable::OnButtonOrder()
{
    sColumnInfo* info = GetCurrentInfo();
    if ((m_State & NoData) || (m_fetchState & Broken)) {
        if (info && (info->flags & (SortedUp | SortedDown)))
            info->flags ^= SortedUp | SortedDown;
        return;
    }
    if (!info || !info->field)
        return;
    // With Ctrl the rows held are ordered by their marks, in memory.
    if (HasCheckBoxes() && (QApplication::keyboardModifiers() & Qt::ControlModifier)) {
        SortByCheckMarks();
        return;
    }
    if (HoldsAllRows()) {
        sColumn::OnButtonOrder();
        return;
    }
    if ((info->flags & OrderPending) || !IsFilterableQuery()) {
        info->flags &= ~OrderPending;
        return;
    }
    // Long data has no order in the database.
    if (info->flags & Memo)
        return;
    const int scrolled = horizontalScrollBar()->value();
    const bool ascending = !(info->flags & SortedUp);
    for (sColumnInfo& column : m_pInfo)
        column.flags &= ~(SortedUp | SortedDown);
    if (m_table->ChangeOrder(info->fieldNumber, ascending, false)) {
        info->flags |= static_cast<std::uint32_t>(ascending ? SortedUp : SortedDown) | OrderPending;
        m_rowCapLifted = false;
        ReRead();
        for (sColumnInfo& column : m_pInfo)
            column.flags &= ~OrderPending;
        SetSortMark(m_CurColumn, ascending ? CqrnHeaderCtrl::MarkDown : CqrnHeaderCtrl::MarkUp);
    } else {
        SetSortMark(0, CqrnHeaderCtrl::MarkNone);
    }
    horizontalScrollBar()->setValue(scrolled);
}
