// The record by which a worker thread hands a block of received bytes to the main thread
// through a pipe: where the block came from (the scanner writes "SCANNER<channel>"), the
// procedure meant to receive it, and the bytes as they came. Stream form: the two texts
// as the stored formats write texts (a length prefix of 1, 3 or 7 bytes, code page 1251;
// a UTF-16 text is read as well), a 32-bit little-endian byte count, the bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace archive {
class Reader;
class Writer;
}

class CRookThreadMessage
{
public:
    // What a reader accepts: longer texts or more bytes are refused before anything is
    // allocated for them, and a writer does not write them.
    static constexpr std::uint64_t MaxTextLength = 64 * 1024;      // characters
    static constexpr std::int64_t MaxDataLength = 1024 * 1024;     // bytes

    // A text or byte count beyond the limits, or a negative count, raises
    // CArchiveException (BadFormat); a short image EndOfFile.
    void Serialize(archive::Writer& out) const;
    void Serialize(archive::Reader& in);

    // Writes the whole record into the descriptor (waiting for room in a full pipe): 1,
    // or 0 when it could not (no reader left, which raises no SIGPIPE; a write error; a
    // record beyond the limits).
    int WriteData(int descriptor) const;
    // For a writer that must never wait, on a pipe whose write end does not block: writes
    // the record only when the pipe has room for it whole now. 1 written, 0 not written
    // (no room, no reader, an error), -1 when the pipe took only part of it: the stream
    // is cut there and no further record may follow on it.
    int WriteDataNoWait(int descriptor) const;
    // Reads exactly one record, nothing of the next one: 1, or 0 when the stream ends or
    // fails inside it or holds a count beyond the limits (the fields may then be filled
    // in part). Waits for the record's bytes to arrive.
    int ReadData(int descriptor);

    // Whether a procedure name is only a name (letters, digits, "_" and "."), as the
    // runtime writes it into the call it runs.
    static bool IsProcedureName(const std::string& name);

    std::string m_strChannel;
    std::string m_strProcedure;
    std::vector<std::uint8_t> m_data;
};
