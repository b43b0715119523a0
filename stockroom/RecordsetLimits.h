// The sizes the repository recordsets bind their columns with.
#pragma once

namespace stockroom {

// A name or other short text, and a description or code of up to 262,144 characters.
inline constexpr int TextLimit = 255;
inline constexpr int LongLimit = 262144;
// The fetch buffer of a byte column: a value longer than it is read whole after the fetch,
// so a row of small objects does not make and clear buffers of the largest one.
inline constexpr int BytesBuffer = 16384;

}
