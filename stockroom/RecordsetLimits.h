// The sizes the repository recordsets bind their columns with.
#pragma once
#include <odbc/CRecordset.h>

#include <cstdint>

namespace stockroom {

// A name or other short text, and a description or code of up to 262,144 characters.
inline constexpr int TextLimit = 255;
inline constexpr int LongLimit = 262144;
// The fetch buffer of a byte column: a value longer than it is read whole after the fetch,
// so a row of small objects does not make and clear buffers of the largest one.
inline constexpr int BytesBuffer = 16384;

// The options of a recordset that reads rows by their key: read-only, its few rows are
// read whole from the driver in one request rather than through a cursor.
inline std::uint32_t KeyedReadOptions(std::uint32_t options)
{
    return options & CRecordset::readOnly ? options | CRecordset::executeDirect : options;
}

}
