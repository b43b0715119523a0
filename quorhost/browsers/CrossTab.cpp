// The cross tab's build: the row query and the data query are walked together, both in
// row-key order, the data rows of one row key in the column query's order.
#include "browsers/CrossTab.h"

#include <interpreter/sField.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace browsers {

// Turns the results of a column, a row and a data query into a cross tab and copies it into a
// fields manager. ParseCrossTab separates the flags and the three query texts, ReadCrossRows reads
// a table's records as text, BuildCrossTab merges three such results, and FillCrossTab writes the
// merged table out. Keys are compared for equality alone while both walks go forward, so the row
// and data queries must deliver their keys in the same order. A title's index is also the cell
// index in each row, with the heading at 0.
CrossTabText ParseCrossTab(std::string_view source)
{
    CrossTabText result;
    std::string copy(source);
    const char* end = nullptr;
    // end is left behind the number, where the query texts begin.
    result.flags = static_cast<std::uint32_t>(sUtil::Str2Long(copy.c_str(), &end));
    std::string rest = end ? end : "";
    // The queries stand in the order columns, rows, data, divided by ';'. The helpers work on rest
    // because they need a writable buffer, which the string_view cannot give.
    char* body = sUtil::del_figurn(sUtil::delBlankEnter(rest.data()), true);
    char* row = sUtil::NextChr(body, ';', 1);
    char* data = sUtil::NextChr(row, ';', 1);
    result.columnQuery = sUtil::delBlankEnter(body);
    result.rowQuery = sUtil::delBlankEnter(row);
    result.dataQuery = sUtil::delBlankEnter(data);
    return result;
}

namespace {

// A language of 1 or less selects the Russian text.
const char* Label(int language, const char* russian, const char* other)
{
    return language <= 1 ? russian : other;
}

// Holds the state of one build. It writes straight into the caller's CrossTab, so added fields and
// errors show there at once. The row for data without a category is kept aside in m_noCategory
// until its place before or after the totals row is settled.
class Builder
{
public:
    Builder(std::uint32_t flags, const CrossValue& value, int language, CrossTab& tab)
        : m_flags(flags), m_value(value), m_language(language), m_tab(tab)
    {
    }

    bool Has(std::uint32_t flag) const { return (m_flags & flag) != 0; }

    const char* TotalsLabel() const { return Label(m_language, "  Итого", "  Total"); }
    const char* NoCategoryLabel() const
    {
        return Label(m_language, "  Нет категории", "  Absent");
    }

    // Marks the table as not ok and sets its error text; titles and rows gathered so far stay in
    // it.
    bool Fail()
    {
        m_tab.error = Label(m_language,
                            "  Неверные данные для построения шахматки.\n  Нет категории.",
                            "  Wrong or absent data in CROSS's query.");
        m_tab.ok = false;
        return false;
    }

    // Keeps the text unchanged and reads a number from its start, as an integer or a double
    // depending on m_value. "12abc" counts as 12; blank text or "abc" leaves hasNumber false, so
    // sums pass over it.
    CrossCell Value(const std::string& text) const
    {
        CrossCell cell;
        cell.text = text;
        const char* p = text.c_str();
        while (*p == ' ')
            ++p;
        if (*p) {
            char* end = nullptr;
            if (m_value.integer)
                cell.integer = std::strtoll(p, &end, 10);
            else
                cell.number = std::strtod(p, &end);
            cell.hasNumber = end != p;
        }
        return cell;
    }

    // Adds the value's number to the sum and writes the sum as the cell's text.
    void AddTo(CrossCell& sum, const CrossCell& value) const
    {
        // A sum that has met no number keeps its empty text, which tells "no data" from a sum of
        // 0.
        if (!value.hasNumber)
            return;
        sum.hasNumber = true;
        sum.integer += value.integer;
        sum.number += value.number;
        char text[64];
        if (m_value.integer)
            std::snprintf(text, sizeof text, "%" PRId64, sum.integer);
        else
            std::snprintf(text, sizeof text, "%.15g", sum.number);
        sum.text = text;
    }

    // A text appended to a text cell: ";" between, leading blanks dropped, a blank value
    // written as the language's empty mark.
    void AppendText(CrossCell& cell, const std::string& value) const
    {
        std::size_t start = value.find_first_not_of(' ');
        std::string piece = start == std::string::npos ? std::string() : value.substr(start);
        if (piece.empty())
            piece = Label(m_language, "(пусто)", "NULL");
        if (!cell.text.empty())
            cell.text += ';';
        cell.text += piece;
    }

    int AddField(const std::string& title)
    {
        m_tab.titles.push_back(title);
        return static_cast<int>(m_tab.titles.size()) - 1;
    }

    // The field is added on first use, so a table whose data all fits has none unless the totals
    // ask for it. Its place depends on which fields exist by then.
    int NoCategoryField()
    {
        if (m_tab.noCategoryField < 0)
            m_tab.noCategoryField = AddField(NoCategoryLabel());
        return m_tab.noCategoryField;
    }

    // Fields can be added after a row was made, so a short row is lengthened on access. The
    // reference holds until the row is next resized.
    static CrossCell& CellOf(std::vector<CrossCell>& row, int index)
    {
        if (row.size() <= static_cast<std::size_t>(index))
            row.resize(static_cast<std::size_t>(index) + 1);
        return row[static_cast<std::size_t>(index)];
    }

    // Created when the first data row without a matching table row needs it, with the heading and
    // one cell for each column key.
    std::vector<CrossCell>& NoCategoryRow()
    {
        if (!m_noCategory) {
            m_noCategory.emplace(m_first + m_keys.size());
            (*m_noCategory)[0].text = NoCategoryLabel();
        }
        return *m_noCategory;
    }

    // A data row that fits no cell of the table.
    void PutUnmatched(const std::string& columnKey, const CrossCell& value,
                      std::vector<CrossCell>* current, CrossCell* runningSum)
    {
        // No current row means the row key is unknown. If the column key is known, the value goes
        // under that column in the no-category row; if it is unknown too, it goes into that row's
        // no-category field.
        if (!current) {
            for (std::size_t i = 0; i < m_keys.size(); ++i) {
                if (m_keys[i] != columnKey)
                    continue;
                CrossCell& cell = CellOf(NoCategoryRow(), static_cast<int>(m_first + i));
                if (Has(CrossTotalsRow))
                    AddTo(cell, value);
                else
                    AppendText(cell, value.text);
                return;
            }
        }
        std::vector<CrossCell>& row = current ? *current : NoCategoryRow();
        CrossCell& cell = CellOf(row, NoCategoryField());
        if (Has(CrossTotalsColumn)) {
            AddTo(cell, value);
            // The cell already holds the sum so far, so it is copied, not added; with 2 and then 3
            // the running sum ends at 5.
            if (runningSum)
                *runningSum = cell;
        } else {
            AppendText(cell, value.text);
        }
    }

    std::uint32_t m_flags;
    CrossValue m_value;
    int m_language;
    CrossTab& m_tab;
    // Cell 0 is the heading, so the column with key i has cell m_first + i.
    std::size_t m_first = 1;
    std::vector<std::string> m_keys;
    std::optional<std::vector<CrossCell>> m_noCategory;
};

const std::string& Column(const std::vector<std::string>& row, std::size_t n)
{
    // The static string lets a missing column be returned by reference as empty text.
    static const std::string empty;
    return n < row.size() ? row[n] : empty;
}

}

// Example with both totals flags: columns A and B, rows 1 and 2, data (1,A,5), (1,B,7), (2,A,3).
// Row 1 becomes 5, 7, total 12; row 2 becomes 3, empty, total 3; the totals row reads 8, 7, 15.
// Each data row gives row key, column key and value, in that order.
CrossTab BuildCrossTab(std::uint32_t flags, const std::string& headingTitle,
                       const CrossRows& columns, const CrossRows& rows, const CrossRows& data,
                       const CrossValue& value, int language)
{
    CrossTab tab;
    Builder b(flags, value, language, tab);
    b.AddField(headingTitle);
    for (const auto& column : columns.rows) {
        b.m_keys.push_back(Column(column, 0));
        b.AddField(columns.columns > 1 ? Column(column, 1) : std::string());
    }
    // If the no-category values count in the totals, the totals field waits until the no-category
    // field exists, so that it stands to the right of it.
    if (b.Has(CrossTotalsColumn) && !b.Has(CrossNoCategoryInTotals))
        tab.totalsField = b.AddField(b.TotalsLabel());
    if (data.columns < 3)
        return tab;   // not ok: the data query gives no value column
    tab.ok = true;
    const auto& rowList = rows.rows;
    const auto& dataList = data.rows;
    // No rows or no data still gives a valid table, with titles alone.
    if (rowList.empty() || dataList.empty())
        return tab;

    // With two or more columns the second is the heading shown; with one, the key itself is shown,
    // and rows without data are left out.
    const bool heading = rows.columns > 1;
    const std::size_t first = b.m_first;
    const std::size_t keyCount = b.m_keys.size();
    auto rowKey = [&](std::size_t r) -> const std::string& { return Column(rowList[r], 0); };
    auto dataRow = [&](std::size_t d) -> const std::string& { return Column(dataList[d], 0); };
    auto newRow = [&](std::size_t r) {
        std::vector<CrossCell> record(first + keyCount);
        record[0].text = Column(rowList[r], heading ? 1 : 0);
        return record;
    };

    std::size_t r = 0;
    std::size_t d = 0;
    // Bring the two walks to the first row key they share.
    if (dataRow(0) != rowKey(0)) {
        // Fail writes to tab through the builder's reference, and the comma expression then
        // returns that same tab.
        if (b.Has(CrossMismatchIsError))
            return b.Fail(), tab;
        // First looks for the first row's key further on in the data. Rows 2, 3 with data 1, 2, 3
        // give ahead = 1, and data row 1 has no category. If the key is not found, rows are
        // skipped instead: rows 1, 2 with data for 2 start at row 2. No match either way is an
        // error.
        std::size_t ahead = 0;
        while (ahead < dataList.size() && dataRow(ahead) != rowKey(0))
            ++ahead;
        if (ahead < dataList.size()) {
            for (; d < ahead; ++d)
                if (b.Has(CrossNoCategory))
                    b.PutUnmatched(Column(dataList[d], 1), b.Value(Column(dataList[d], 2)),
                                   nullptr, nullptr);
        } else {
            while (r < rowList.size() && rowKey(r) != dataRow(0)) {
                if (b.Has(CrossRowsWithoutData) && heading)
                    tab.rows.push_back(newRow(r));
                ++r;
            }
            if (r == rowList.size())
                return b.Fail(), tab;
        }
    }

    for (; r < rowList.size() && d < dataList.size(); ++r) {
        const std::string& key = rowKey(r);
        // The data walk stays where it is while rows without data pass by, and goes on when a row
        // has its key.
        if (dataRow(d) != key) {
            if (b.Has(CrossRowsWithoutData) && heading)
                tab.rows.push_back(newRow(r));
            continue;
        }
        std::vector<CrossCell> record = newRow(r);
        CrossCell rowSum;
        CrossCell noCategorySum;
        while (d < dataList.size() && dataRow(d) == key) {
            // One pass follows the column order, so the data of a row key must be sorted like the
            // column query. With keys A, B and data B, A, the A is still there after the pass and
            // is handled as unmatched.
            for (std::size_t i = 0; i < keyCount; ++i) {
                while (d < dataList.size() && dataRow(d) == key
                       && Column(dataList[d], 1) == b.m_keys[i]) {
                    const CrossCell cell = b.Value(Column(dataList[d], 2));
                    record[first + i] = cell;
                    if (b.Has(CrossTotalsColumn))
                        b.AddTo(rowSum, cell);
                    ++d;
                }
            }
            if (d < dataList.size() && dataRow(d) == key) {
                if (b.Has(CrossMismatchIsError))
                    return b.Fail(), tab;
                if (b.Has(CrossNoCategory))
                    b.PutUnmatched(Column(dataList[d], 1), b.Value(Column(dataList[d], 2)),
                                   &record, &noCategorySum);
                // Steps past the unmatched data row even when no flag asks to keep it; the next
                // pass starts again at the first column key.
                ++d;
            }
        }
        if (b.Has(CrossTotalsColumn)) {
            if (b.Has(CrossNoCategoryInTotals))
                b.AddTo(rowSum, noCategorySum);
            // Happens with the first row that has data. Rows stored earlier are shorter than the
            // titles, so later loops check each row's size.
            if (tab.totalsField < 0) {
                if (b.Has(CrossNoCategoryInTotals))
                    b.NoCategoryField();
                tab.totalsField = b.AddField(b.TotalsLabel());
            }
            CrossCell& total = Builder::CellOf(record, tab.totalsField);
            total = rowSum;
        }
        tab.rows.push_back(std::move(record));
    }
    // Rows left without data once the data has ended.
    for (; r < rowList.size(); ++r)
        if (b.Has(CrossRowsWithoutData) && heading)
            tab.rows.push_back(newRow(r));
    // Data rows left once the rows have ended.
    for (; d < dataList.size(); ++d) {
        if (b.Has(CrossMismatchIsError))
            return b.Fail(), tab;
        if (!b.Has(CrossNoCategory))
            break;
        b.PutUnmatched(Column(dataList[d], 1), b.Value(Column(dataList[d], 2)), nullptr,
                       nullptr);
    }

    // upTo leaves the totals field itself out of the sum.
    auto sumOfRow = [&](const std::vector<CrossCell>& row, std::size_t upTo) {
        CrossCell sum;
        for (std::size_t i = first; i < row.size() && i < upTo; ++i)
            b.AddTo(sum, row[i]);
        return sum;
    };
    // Added ahead of the totals row so that its values are counted there. The reset keeps it from
    // being added again at the end.
    if (b.Has(CrossNoCategoryInTotals) && b.m_noCategory) {
        if (tab.totalsField > 0) {
            auto& row = *b.m_noCategory;
            Builder::CellOf(row, tab.totalsField) =
                sumOfRow(row, static_cast<std::size_t>(tab.totalsField));
        }
        tab.rows.push_back(std::move(*b.m_noCategory));
        b.m_noCategory.reset();
    }

    if (b.Has(CrossDropEmptyColumns)) {
        // Goes from right to left, so erasing a field does not shift those still to be looked at;
        // the heading is not touched.
        for (int field = static_cast<int>(tab.titles.size()) - 1;
             field >= static_cast<int>(first); --field) {
            auto emptyIn = [field](const std::vector<CrossCell>& row) {
                return row.size() <= static_cast<std::size_t>(field)
                       || row[static_cast<std::size_t>(field)].text.empty();
            };
            bool empty = true;
            for (const auto& row : tab.rows)
                empty = empty && emptyIn(row);
            // The no-category row may still be waiting outside tab.rows, and a column it uses must
            // stay.
            if (b.m_noCategory)
                empty = empty && emptyIn(*b.m_noCategory);
            if (!empty)
                continue;
            tab.titles.erase(tab.titles.begin() + field);
            auto drop = [field](std::vector<CrossCell>& row) {
                if (row.size() > static_cast<std::size_t>(field))
                    row.erase(row.begin() + field);
            };
            for (auto& row : tab.rows)
                drop(row);
            if (b.m_noCategory)
                drop(*b.m_noCategory);
            // Keeps the remembered indexes on their fields: with totals at 4, dropping field 2
            // makes it 3, and dropping field 4 makes it -1.
            for (int* index : {&tab.totalsField, &tab.noCategoryField}) {
                if (*index == field)
                    *index = -1;
                else if (*index > field)
                    --*index;
            }
        }
    }

    if (b.Has(CrossTotalsRow)) {
        // Sized after the empty columns are gone, so it fits the final titles.
        std::vector<CrossCell> totals(tab.titles.size());
        totals[0].text = b.TotalsLabel();
        std::size_t last = tab.titles.size();
        // Without a totals field the no-category field is the last one, and it is not summed.
        if (tab.noCategoryField >= 0 && tab.totalsField < 0)
            --last;
        for (const auto& row : tab.rows)
            for (std::size_t i = first; i < last && i < row.size(); ++i)
                b.AddTo(totals[i], row[i]);
        tab.rows.push_back(std::move(totals));
    }
    // A no-category row that does not count in the totals comes below them.
    if (b.m_noCategory)
        tab.rows.push_back(std::move(*b.m_noCategory));
    return tab;
}

// A table without fields gives zero columns and no rows, which BuildCrossTab rejects when it is
// the data query.
CrossRows ReadCrossRows(sTable& table)
{
    CrossRows result;
    sFieldsManager* fields = table.GetFields();
    if (!fields)
        return result;
    result.columns = fields->GetSize();
    // Has to come before the loop, which takes the record count as the full result.
    table.FetchAll(true);
    for (int r = 0; r < fields->GetRecordsCount(); ++r) {
        const sOneRecord* record = fields->GetRecord(r);
        std::vector<std::string> row;
        for (int c = 0; c < result.columns; ++c)
            row.emplace_back(record->GetFldText(c));
        result.rows.push_back(std::move(row));
    }
    return result;
}

// The heading becomes a string field named c0. Each further field is a copy of the value field,
// renamed c1, c2 and so on with its own title, so it keeps the value's other settings.
void FillCrossTab(const CrossTab& tab, const sField& value, sFieldsManager& manager)
{
    for (std::size_t i = 0; i < tab.titles.size(); ++i) {
        const std::string name = "c" + std::to_string(i);
        if (i == 0) {
            manager.AddStringField(name.c_str(), tab.titles[i].c_str(), nullptr);
            continue;
        }
        auto field = std::make_unique<sField>(value);
        field->SetNameHeadingMask(name.c_str(), tab.titles[i].c_str(), nullptr);
        manager.AddField(std::move(field));
    }
    for (const auto& row : tab.rows) {
        // Each record gets a cell for every title; a row shorter than the titles is filled up with
        // empty text.
        auto record = std::make_unique<sOneRecord>(tab.titles.size());
        for (std::size_t i = 0; i < tab.titles.size(); ++i) {
            const std::string& text = i < row.size() ? row[i].text : std::string();
            record->SetFldText(static_cast<int>(i), text, i > 0 && text.empty());
        }
        manager.AddRecord(std::move(record));
    }
}

}
