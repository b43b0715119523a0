// What export and import share: the caller's record, the export file's header, the work
// folder under the user's temporary folder, the collected errors and the message text.
#pragma once
#include <quormover/CArrayPtrsEx.h>
#include <quormover/CExpError.h>
#include <quormover/ExpInOut.h>

#include <time/COleDateTime.h>

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class CDatabase;

class CExpContextBase
{
public:
    static constexpr const char* FormatTag = "QUOR_BASE_OBJECTS_EXPORT";
    static constexpr const char* FileVersion = "1";
    // The start value of the pack checksum: the same when a file is written and checked.
    static constexpr std::uint32_t PackChecksumStart = 0x51C0A7E5u;
    static constexpr std::size_t PackBlockSize = 65535;

    explicit CExpContextBase(ExpInOut& io);
    CExpContextBase(const CExpContextBase&) = delete;
    CExpContextBase& operator=(const CExpContextBase&) = delete;

    // Either text may be null. The base shows nothing.
    virtual void SetProgressText(const char* text, const char* detail);
    // Sets the format tag.
    virtual bool InitContext();

    CDatabase* GetDatabase() const { return m_pInOut->m_pDatabase; }
    ExpInOut& InOut() const { return *m_pInOut; }

    // The user-interface entry points' check: false without a database; no parent window
    // takes the main window.
    bool PrepareInOut();

    // The work folder, emptied and made anew with its SCRIPTS folder. Throws CExpError.
    bool PrepareWorkFolder(const char* name);
    // Removes the work folder of that name, the errors and the message text.
    void ClearWorkFolder(const char* name);
    // "ResVer.ResSubVer.ModelVer.ModelSubVer" of the target; false and the database's
    // text on a database failure.
    bool GetRepositoryVersion(std::string& version, std::string* errorText);

    // 1 when the length word and the header of the file were read whole into the header
    // record, else 0 (with a message box unless quiet) and the record as it was.
    int ReadExpFileHeader(const char* path, bool quiet);
    // The header image from the record (storing), or the record from the image; archive
    // errors raise. Always 1.
    int SerializeHeader(std::vector<std::uint8_t>& buffer, bool storing);
    // The checksum of the file's blocks of 65535 bytes; CExpError code 5 when it cannot
    // be read.
    std::uint32_t CalcFileChecksum(const std::string& path);

    // Keeps the error, in the order caught.
    void AddError(CExpError error);
    // Errors, protocol and result into the caller's record; the result.
    eExpErrState FillInOut();

    // The header record.
    std::string m_strFormatTag;
    std::string m_strDevID;
    std::string m_strCompany;
    std::string m_strFileVersion;
    std::string m_strRepositoryVersion;
    std::string m_strComment;
    COleDateTime m_dtCompile{0.0};
    std::uint32_t m_nPackChecksum = 0;

    // Ends with "/" once prepared.
    std::string m_strWorkFolder;
    std::string m_strExpFilePath;
    std::string m_strMessage;
    CArrayPtrsEx<CExpError> m_errors;

protected:
    ~CExpContextBase();

    ExpInOut* m_pInOut;
};

// The checksum of one block: CRC-32 from the pack checksum's start value.
std::uint32_t CalcBlockChecksum(const std::uint8_t* bytes, std::size_t count);

// The export file's length word; false when the stream holds fewer than 4 bytes.
bool ReadHeaderLength(std::istream& file, std::int32_t& length);

// Deletes the folder with everything in it, never following a link; a missing folder is
// no failure. False for an empty path or a folder that stays.
bool DeleteFolderTree(const std::string& path);

namespace quormover {

// The one run of an export or an import of this user at a time: an advisory lock on a file
// beside the work folder, held for the run. Another run meanwhile is refused.
class WorkFolderLock
{
public:
    WorkFolderLock() = default;
    ~WorkFolderLock();
    WorkFolderLock(const WorkFolderLock&) = delete;
    WorkFolderLock& operator=(const WorkFolderLock&) = delete;

    // Throws CExpError when another run holds the lock or no lock file can be made.
    void Acquire(const char* name);
    bool IsHeld() const { return m_descriptor >= 0; }

private:
    int m_descriptor = -1;
};

}
