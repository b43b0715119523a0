// The binary files of backups and group exports: a signature, a comment and the rows. A
// file is written through a save file that takes the target's name only when the whole file
// was written, and read whole into memory, where every length is bounded by the bytes left.
#pragma once
#include <archive/Reader.h>
#include <archive/Writer.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QSaveFile;

class CExportFile
{
public:
    enum ErrorCode : std::int32_t {
        ErrorNone = 0,
        ErrorFormat = 1,         // the signature is none of the expected ones
        ErrorVersion = 2,
        ErrorDamaged = 3,        // the file ends inside a value or holds a length it has not
        ErrorFileSystem = 4,     // the text is the file system's
        ErrorModuleVersion = 5,
    };
    // The failure signal every failing operation raises after setting the error.
    struct Failure
    {
    };

    CExportFile();
    virtual ~CExportFile();
    CExportFile(const CExportFile&) = delete;
    CExportFile& operator=(const CExportFile&) = delete;

    // Starts the file for writing (nothing reaches `path` before Commit) with the signature
    // and the comment. Paths are in code page 1251.
    void Create(const std::string& path, std::string_view comment);
    // Writes what was written so far and gives it the target's name; the old file stays
    // as it was when this fails.
    void Commit();
    // Reads the whole file and checks its signature; the comment goes into `comment` when
    // given.
    void Open(const std::string& path, std::string* comment);
    // The same over bytes already read.
    void OpenBytes(std::vector<std::uint8_t> bytes, std::string* comment);
    // Drops a file being written (the target untouched) or the bytes read.
    void Close();
    bool IsReading() const { return m_reading; }

    void WriteBytes(std::span<const std::uint8_t> bytes);
    void WriteInt32(std::int32_t value);
    // A 32-bit length, then the bytes up to the first zero byte.
    void WriteString(std::string_view text);
    void ReadBytes(std::span<std::uint8_t> out);
    std::int32_t ReadInt32();
    std::string ReadString();
    // The framework's archive forms (texts with their short prefixes, dates, counts) for
    // records inside the file; a damaged value fails with ErrorDamaged.
    archive::Writer& Archive() { return m_writer; }
    template <class Read>
    auto ReadArchive(Read read) -> decltype(read(std::declval<archive::Reader&>()));
    std::size_t Remaining() const { return m_reader ? m_reader->Remaining() : 0; }

    std::int32_t ErrorCode() const { return m_errorCode; }
    // The text of the current error.
    std::string ErrorText() const;
    [[noreturn]] void Fail(std::int32_t code, std::string text = {});

protected:
    virtual void WriteSignature();
    virtual void CheckSignature();
    void WriteSignatureText(std::string_view text);
    // The bytes of the signature, as many as `length`.
    std::string ReadSignatureText(std::size_t length);

private:
    void ClearError();
    // Runs a read, turning a short or damaged value into ErrorDamaged.
    template <class Read>
    auto Guarded(Read read) -> decltype(read());

    std::int32_t m_errorCode = ErrorNone;
    std::string m_errorText;
    bool m_reading = false;
    std::unique_ptr<QSaveFile> m_saveFile;
    archive::Writer m_writer;
    std::vector<std::uint8_t> m_bytes;
    std::optional<archive::Reader> m_reader;
};

// The backup file of the six tables of functional groups and what they replace.
class CBackupFile : public CExportFile
{
public:
    // The version written from now on: full descriptions, the segments' creators and
    // creation dates, and dates to the second.
    static constexpr std::int32_t CurrentVersion = 4;

    // 1 to 4, set when a file was opened for reading (CurrentVersion while writing).
    std::int32_t m_nVersion = CurrentVersion;

protected:
    void WriteSignature() override;
    void CheckSignature() override;
};

template <class Read>
auto CExportFile::Guarded(Read read) -> decltype(read())
{
    if (!m_reader)
        Fail(ErrorDamaged);
    try {
        return read();
    } catch (const Failure&) {
        throw;
    } catch (const std::exception&) {
        Fail(ErrorDamaged);
    }
}

template <class Read>
auto CExportFile::ReadArchive(Read read) -> decltype(read(std::declval<archive::Reader&>()))
{
    return Guarded([&] { return read(*m_reader); });
}
