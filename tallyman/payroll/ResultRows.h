// A query's rows read whole into memory and read back by column as the query reads them:
// the loader takes one employee's rows, or a block of employees' rows that one statement
// brought, apart with the same readers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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
    // The same rows read from a query whose one column holds each row of that query as the
    // text of a PostgreSQL record ("(1,,\"a b\",2.50)"): the server sends one field a row
    // instead of one a column. Its columns are of the classes given, those Read found for
    // the query itself (Classes()): whole numbers, numbers, texts and dates (read as 0, as
    // TQuery reads them). A text is the server's, as the driver gives it for every type but
    // a truth value (t or f in a record, 1 or 0 from the driver): no such column may be read
    // so. False, and no rows, when the query failed, a column is of another class, or a row
    // is not a record of the classes' count or out of the key's order.
    bool ReadRecords(TQuery& q, const std::vector<int>& classes, int keyColumn = 0);
    // The query that gives each row of the query `text` as the text of a record.
    static std::string RecordsText(const std::string& text);
    // The same rows taken one record text at a time, from a statement that is no TQuery:
    // BeginRecords and then each row's record; false, and no rows, when the classes are not
    // those ReadRecords reads or a record is not one of them (or too long for ReadRecords).
    bool BeginRecords(const std::vector<int>& classes, int keyColumn);
    bool AddRecord(std::string_view record, const std::vector<int>& classes, int keyColumn);
    // The classes (TQuery::colType) of the columns of the last Read.
    const std::vector<int>& Classes() const { return m_classes; }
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
    // Files the fields of one record's text; false when it is not one of m_columns.
    bool TakeRecord(const char* text, std::size_t length, const std::vector<int>& classes,
                    int keyColumn);

    int m_columns = 0;
    std::vector<int> m_classes;
    std::vector<std::int32_t> m_keys;
    std::vector<double> m_numbers;   // row by row, column by column
    std::vector<std::uint8_t> m_nulls;
    std::vector<std::uint8_t> m_textColumns;
    // A text cell's place in m_text; other cells hold 0, 0.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_texts;
    std::string m_text;
    std::string m_buffer;
    std::string m_field;
};

}
