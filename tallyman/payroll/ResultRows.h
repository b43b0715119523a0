// A query's rows read whole into memory and read back by column as the query reads them:
// the loader takes one employee's rows, or a block of employees' rows that one statement
// brought, apart with the same readers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TQuery;

namespace zpay {

class TResultRows
{
public:
    // The rows of one key: [first, last).
    using Range = std::pair<std::size_t, std::size_t>;

    // Runs the query and keeps every row. With `keyColumn` (from 1) each row is filed under
    // that column's number, and the query orders its rows by it. False when the query
    // failed (what it reported has been shown); the rows read are kept.
    bool Read(TQuery& q, int keyColumn = 0);
    void Clear();

    std::size_t size() const { return m_keys.size(); }
    // The rows filed under a key; empty when none.
    Range RowsOf(std::int32_t key) const;

    // One row, read as TQuery reads its current row: numbers of text columns through
    // their text, a null as 0 or an empty text. Columns from 1.
    class Row
    {
    public:
        Row(const TResultRows& rows, std::size_t row) : m_rows(rows), m_row(row) {}
        std::int32_t Aslong(int column) const;
        double Asdouble(int column) const;
        int isNull(int column) const;
        // At most limit characters and a zero byte; the count. Numbers have no text here.
        int Asstring(int column, char* buffer, int limit) const;

    private:
        std::size_t Cell(int column) const;

        const TResultRows& m_rows;
        std::size_t m_row;
    };
    Row At(std::size_t row) const { return Row(*this, row); }

private:
    int m_columns = 0;
    std::vector<std::int32_t> m_keys;
    std::vector<double> m_numbers;   // row by row, column by column
    std::vector<std::uint8_t> m_nulls;
    std::vector<std::uint8_t> m_textColumns;
    // A text cell's place in m_text; other cells hold 0, 0.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_texts;
    std::string m_text;
    std::string m_buffer;
};

}
