// What scripts ask of a browser grid: its check marks by flag word, a value picked over a
// cell, and the table grid's seek that reads further blocks until the value is found.
#include "grid/Locator.h"
#include "grid/sShowTable.h"

#include <except/CException.h>
#include <interpreter/sField.h>
#include <interpreter/sRuntimeHost.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <text/CaseRules.h>

#include <QPointer>

#include <memory>
#include <string>

namespace {

// SetCheckBox tests these bits in a fixed order, so the earlier test settles a combination:
// CheckCount answers before anything is read or marked, CheckFindMarked comes before CheckQuery,
// and both come before marking. CheckReadAll gives no answer of its own; it reads ahead and lets
// the later tests go on.
enum CheckFlag : std::uint32_t {
    CheckMark = 0x1,
    CheckClear = 0x2,
    CheckQuery = 0x4,
    CheckAll = 0x8,
    CheckToggle = 0x10,
    CheckThenNext = 0x20,
    CheckFindMarked = 0x40,
    CheckReadAll = 0x80,
    CheckCount = 0x100,
};

// Whether the source text of a pick is a query: SELECT or Exec after its leading blanks.
bool IsQuerySource(const std::string& source)
{
    const std::string_view text = text::TrimLeftView(source);
    const auto startsWith = [&text](std::string_view word) {
        return text.size() >= word.size() && text::EqualNoCase(text.substr(0, word.size()), word);
    };
    return startsWith("SELECT") || startsWith("Exec");
}

}

// Rows are numbered from 1 here and from 0 inside the grid. What comes back depends on the flags:
// a count, a 0 or 1 state, or a row number, with -1 where there is nothing to mark or to search.
int sColumn::SetCheckBox(std::uint32_t flags, int row)
{
    // A grid without data can still hold an empty placeholder row, so the counts answer 0 from
    // this flag instead of relying on GetItemCount.
    const bool noRows = (m_State & NoData) || m_nColumns <= 0;
    if (flags & CheckCount) {
        if (row > 0)
            SetCurrentRow(row - 1);
        return noRows ? 0 : GetItemCount();
    }
    if (flags & CheckReadAll) {
        while (OnNextPrev()) {
        }
        // After reading ahead, -2 and below name the last row: with 250 rows the row becomes 250
        // and the index 249. A row of -1 or 0 still means the current one.
        if (row < -1)
            row = GetItemCount();
    }
    const int index = row > 0 ? row - 1 : GetCurrentRow();
    if (flags & CheckFindMarked) {
        if (!m_checkBoxes)
            return -1;
        // The search starts at the top, not at the current row, and takes a state other than 1 as
        // marked.
        for (int r = 0; r < GetItemCount(); ++r)
            if (GetRecord(r) && GetItemState(r) != 1)
                return r + 1;
        return 0;
    }
    if (flags & CheckQuery)
        return IsChecked(index) ? 1 : 0;
    const std::uint32_t change = flags & (CheckMark | CheckClear | CheckToggle);
    // Marks one row as the flags say: 1 marked, 0 cleared, -1 nothing to mark.
    const auto apply = [this, change](int r) {
        if (!m_checkBoxes || !GetRecord(r))
            return -1;
        // CheckMark wins over the other two bits, and CheckToggle over CheckClear. CheckClear
        // alone leaves both tests false, which clears the row.
        const bool marked = (change & CheckMark) || ((change & CheckToggle) && !IsChecked(r));
        SetCheck(r, marked);
        return marked ? 1 : 0;
    };
    if (flags & CheckAll) {
        if (!change)
            return -1;
        const int rows = GetItemCount();
        for (int r = 0; r < rows; ++r)
            apply(r);
        return noRows ? 0 : rows;
    }
    if (!change)
        return -1;
    // Example: row 5 with CheckThenNext marks index 4, moves the current row to index 5 and
    // answers 6. A row that could not be marked moves nothing.
    if (apply(index) >= 0 && (flags & CheckThenNext))
        SetCurrentRow(index + 1);
    return GetCurrentRow() + 1;
}

// Answers 1 with value set, 2 when nothing was picked and 3 after a reported error; value is left
// alone unless the answer is 1.
int sColumn::EditCol(std::string& value, const std::string& fieldName, const std::string& initial,
                     const std::string& source)
{
    if (fieldName.empty()) {
        const sColumnInfo* current = GetCurrentInfo();
        if (!current)
            return 2;
        value = std::to_string(current->fieldNumber + 1);
        return 1;
    }
    sFieldsManager* fields = m_pFieldsManager;
    const int number = fields ? fields->GetFieldNo(fieldName.c_str()) : -1;
    sField* field = number >= 0 ? fields->GetsField(number) : nullptr;
    if (!field)
        return 2;
    // Declared ahead of the branch that fills it: listField and the request's text may come from
    // its fields and must outlive that branch.
    std::unique_ptr<sTable> offered;
    sField* listField = field;
    int result = 2;
    try {
        if (IsQuerySource(source)) {
            sRuntimeHost* host = sRuntimeHost::Current();
            offered = std::make_unique<sTable>(host ? host->GetActiveConnect() : nullptr);
            if (!offered->Open(CRecordset::snapshot, source.c_str(), CRecordset::readOnly, false)
                || !offered->GetFields() || offered->GetFields()->GetSize() == 0)
                return 2;
            try {
                offered->MoveFirstEx();
            } catch (CException&) {
                // A source without rows offers no first value.
            }
            listField = offered->GetFields()->GetsField(0);
        }
        sColumnInfo* info = GetFieldInfo(static_cast<short>(number));
        const grid::Locator& locator = grid::CurrentLocator();
        if (info && info->key >= 0 && locator) {
            m_CurColumn = static_cast<std::uint16_t>(info->key);
            SetCurrentRow(GetCurrentRow());
            grid::LocatorRequest request;
            request.point = CellPoint(std::max(GetCurrentRow(), 0));
            // The locator edits a copy: the field's own text stays as it is.
            request.text = !initial.empty() ? initial
                           : offered        ? offered->GetFields()->GetFldBuffer(0)
                                            : fields->GetFldBuffer(number);
            request.title = grid::LocatorEditTitle;
            request.type = grid::LocatorEdit;
            request.historyKey = std::string(*field->GetFldHeading() ? field->GetFldHeading()
                                                                     : field->GetFldName())
                                     .substr(0, 255);
            request.field = listField;
            request.font = font();
            request.owner = this;
            // If the grid is deleted while the locator runs, this pointer turns null and no member
            // may be touched after it.
            const QPointer<sColumn> self(this);
            const grid::LocatorAnswer answer = locator(request);
            if (!self)
                return 2;
            if (answer.confirmed)
                value = answer.text;
            result = answer.confirmed ? 1 : 2;
        }
    } catch (CException& error) {
        sUtil::ReportError(error, false, nullptr, false);
        result = 3;
    }
    return result;
}

// Answers 1 with the found row made current, otherwise 0. In flags, 0x1 compares the whole cell,
// 0x2 runs the query again first, 0x4 starts below the current row and 0x8 makes case count. An
// empty value seeks nothing and just runs the query again.
int sShowTable::FillAndSeek(const std::string& value, int field, sTable* table,
                            std::uint32_t flags)
{
    if (value.empty())
        return table ? OnResetCompile(table, false, false) : 0;
    if ((flags & 0x2) && table && !OnResetCompile(table, false, false))
        return 0;
    if (m_fetchState & Broken)
        return 0;
    sColumnInfo* info = field < 0 ? GetColumnInfo(0) : GetFieldInfo(static_cast<short>(field));
    if (!info)
        return 0;
    const bool whole = flags & 0x1;
    const bool caseCounts = flags & 0x8;
    const std::string wanted(text::TrimView(value));
    const auto matches = [&](const std::string& text) {
        // A partial match looks at the first 100 bytes of the cell, so text further on is not
        // found.
        std::string_view cell = whole ? text::TrimView(text) : std::string_view(text).substr(0, 100);
        if (whole)
            return caseCounts ? cell == wanted : text::EqualNoCase(cell, wanted);
        return caseCounts ? cell.find(wanted) != std::string_view::npos
                          : text::FindNoCase(cell, wanted) != std::string::npos;
    };
    int row = (flags & 0x4) ? GetCurrentRow() + 1 : 0;
    for (;;) {
        for (; row < GetItemCount(); ++row) {
            const sOneRecord* record = GetRecord(row);
            if (!record)
                break;
            if (matches(GetText(info, record))) {
                SetCurrentRow(row);
                return 1;
            }
        }
        if (!table)
            return 0;
        // Rows dropped above the grid by the cap move the walk's place with them.
        const long firstBefore = m_firstRow;
        if (!OnNext())
            return 0;
        // Example: with 500 rows held at a cap of 500, a block of 200 drops 200 from the top. The
        // place 500 becomes 300, which is the first row of the new block.
        row = std::max(0, row - static_cast<int>(m_firstRow - firstBefore));
    }
}
