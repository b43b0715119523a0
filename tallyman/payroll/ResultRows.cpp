// A query's rows read whole into memory.
#include "ResultRows.h"

#include "TQuery.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace zpay {
namespace {

// As TQuery: a text of up to this many characters, and a number read from at most so many.
constexpr int TextLimit = 32740;
constexpr std::size_t NumberTextLimit = 199;

}

bool TResultRows::Read(TQuery& q, int keyColumn)
{
    Clear();
    int end = q.ExecSQL();
    m_columns = std::max(q.columnCount(), 0);
    m_textColumns.assign(static_cast<std::size_t>(m_columns), 0);
    for (int c = 1; c <= m_columns; ++c) {
        const int columnClass = q.colType(c);
        m_textColumns[static_cast<std::size_t>(c - 1)]
            = columnClass == zsql::ClassText || columnClass == zsql::ClassLongText;
    }
    m_buffer.resize(TextLimit + 1);
    for (; end == 0; end = q.Next()) {
        m_keys.push_back(keyColumn > 0 ? q.Aslong(keyColumn) : 0);
        for (int c = 1; c <= m_columns; ++c) {
            m_nulls.push_back(q.isNull(c) == 1 ? 1 : 0);
            if (m_textColumns[static_cast<std::size_t>(c - 1)] == 0) {
                m_numbers.push_back(q.Asdouble(c));
                m_texts.emplace_back(0, 0);
                continue;
            }
            const int length = std::max(q.Asstring(c, m_buffer.data(), TextLimit), 0);
            m_texts.emplace_back(static_cast<std::uint32_t>(m_text.size()),
                                 static_cast<std::uint32_t>(length));
            m_text.append(m_buffer.data(), static_cast<std::size_t>(length));
            const std::string number(m_buffer.data(),
                                     std::min(static_cast<std::size_t>(length), NumberTextLimit));
            m_numbers.push_back(std::strtod(number.c_str(), nullptr));
        }
    }
    return end != -1 && !q.executionFailed() && q.state() == zsql::StateReady;
}

void TResultRows::Clear()
{
    m_columns = 0;
    m_keys.clear();
    m_numbers.clear();
    m_nulls.clear();
    m_textColumns.clear();
    m_texts.clear();
    m_text.clear();
}

TResultRows::Range TResultRows::RowsOf(std::int32_t key) const
{
    const auto [first, last] = std::equal_range(m_keys.begin(), m_keys.end(), key);
    return {static_cast<std::size_t>(first - m_keys.begin()),
            static_cast<std::size_t>(last - m_keys.begin())};
}

std::size_t TResultRows::Row::Cell(int column) const
{
    return m_row * static_cast<std::size_t>(m_rows.m_columns)
           + static_cast<std::size_t>(column - 1);
}

int TResultRows::Row::isNull(int column) const
{
    if (column < 1 || column > m_rows.m_columns)
        return -1;
    return m_rows.m_nulls[Cell(column)];
}

double TResultRows::Row::Asdouble(int column) const
{
    if (column < 1 || column > m_rows.m_columns)
        return 0.0;
    return m_rows.m_numbers[Cell(column)];
}

std::int32_t TResultRows::Row::Aslong(int column) const
{
    const double value = std::trunc(Asdouble(column));
    if (!(value >= -2147483648.0 && value <= 2147483647.0))
        return value > 0 ? INT32_MAX : INT32_MIN;
    return static_cast<std::int32_t>(value);
}

int TResultRows::Row::Asstring(int column, char* buffer, int limit) const
{
    buffer[0] = 0;
    if (column < 1 || column > m_rows.m_columns || limit < 0)
        return 0;
    const auto [offset, length] = m_rows.m_texts[Cell(column)];
    const std::size_t count = std::min<std::size_t>(length, static_cast<std::size_t>(limit));
    std::memcpy(buffer, m_rows.m_text.data() + offset, count);
    buffer[count] = 0;
    return static_cast<int>(count);
}

}
