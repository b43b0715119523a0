// The shared context of export and import: header image, pack checksum, work folder,
// repository version and the report into the caller's record.
#include "quormover/CExpContextBase.h"

#include "Texts_p.h"

#include <archive/Crc32.h>
#include <archive/Reader.h>
#include <archive/Writer.h>
#include <folders/Folders.h>
#include <odbc/CDBException.h>
#include <odbc/CFieldExchange.h>
#include <odbc/CRecordset.h>
#include <quorcore/CErrorHandler.h>
#include <quordata/FatalDBError.h>
#include <text/Format.h>
#include <ui/MainWindow.h>
#include <waypoint/FolderPaths.h>

#include <QApplication>
#include <QWidget>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <tuple>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Reads the repository's version numbers. Fields are bound by position, so the exchange calls must
// follow the order of the SELECT list, and m_nFields must equal their number.
class CRecSetRepositoryVer : public CRecordset
{
public:
    explicit CRecSetRepositoryVer(CDatabase* database) : CRecordset(database)
    {
        m_nFields = 4;
        m_nDefaultType = forwardOnly;
    }
    std::string GetDefaultSQL() override
    {
        return "SELECT [ResVer], [ResSubVer], [ModelVer], [ModelSubVer] FROM "
               "[dbo].[xRepositoryVer]";
    }
    void DoFieldExchange(CFieldExchange* pFX) override
    {
        pFX->SetFieldType(CFieldExchange::outputColumn);
        RFX_Long(pFX, "[ResVer]", m_ResVer);
        RFX_Long(pFX, "[ResSubVer]", m_ResSubVer);
        RFX_Long(pFX, "[ModelVer]", m_ModelVer);
        RFX_Long(pFX, "[ModelSubVer]", m_ModelSubVer);
    }

    std::int32_t m_ResVer = 0;
    std::int32_t m_ResSubVer = 0;
    std::int32_t m_ModelVer = 0;
    std::int32_t m_ModelSubVer = 0;
};

// An empty result means there is no temporary folder. The name alone is not returned, as
// ClearWorkFolder would then delete a folder of that name in the current directory.
std::string WorkFolderPath(const char* name)
{
    std::string folder = GetTEMPFolderPath();
    if (!folder.empty())
        folder += name;
    return folder;
}

}

// Only the address of the caller's record is kept, so the record must outlive the context.
// FillInOut writes the outcome into it.
CExpContextBase::CExpContextBase(ExpInOut& io) : m_pInOut(&io) {}

CExpContextBase::~CExpContextBase() = default;

// The base shows no progress. CExpContext sends the same calls to the animation window.
void CExpContextBase::SetProgressText(const char*, const char*) {}

bool CExpContextBase::InitContext()
{
    m_strFormatTag = FormatTag;
    return true;
}

bool CExpContextBase::PrepareInOut()
{
    // A database is required, while a missing parent window is replaced by the main window.
    if (!m_pInOut->m_pDatabase)
        return false;
    if (!m_pInOut->m_pParentWnd)
        m_pInOut->m_pParentWnd = ui::MainWindow();
    return true;
}

bool CExpContextBase::PrepareWorkFolder(const char* name)
{
    std::string folder = GetTEMPFolderPath();
    SetProgressText(nullptr, folder.c_str());
    if (folder.empty())
        throw CExpError(quormover::TextWorkFolderFailed, 0);
    folder += name;
    // Leftovers of an earlier run must go first, because PackScripts packs whatever lies in the
    // SCRIPTS folder.
    DeleteFolderTree(folder);
    std::error_code error;
    const std::filesystem::path path(folders::ToOsPath(folder));
    // create_directory returns false without an error when the folder is already there. After the
    // deletion above that means old content could not be removed, so it is turned into a failure.
    if (!std::filesystem::create_directory(path, error) && !error)
        error = std::make_error_code(std::errc::file_exists);
    if (!error)
        std::filesystem::create_directory(path / "SCRIPTS", error);
    if (error) {
        CExpError failure(quormover::TextWorkFolderFailed, 0);
        failure.SetSystemError(error.value());
        throw failure;
    }
    // The slash is part of the stored path, since later steps append file names directly.
    m_strWorkFolder = folder + "/";
    return true;
}

void CExpContextBase::ClearWorkFolder(const char* name)
{
    const std::string folder = WorkFolderPath(name);
    SetProgressText(nullptr, folder.c_str());
    if (!folder.empty())
        DeleteFolderTree(folder);
    // The errors and the message go together with the folder. FillInOut must therefore have copied
    // them to the caller's record before the closing cleanup.
    m_errors.DeleteAll();
    m_strMessage.clear();
}

bool CExpContextBase::GetRepositoryVersion(std::string& version, std::string* errorText)
{
    try {
        CRecSetRepositoryVer recordset(m_pInOut->m_pDatabase);
        recordset.Open();
        // A missing row is a failure with a text of its own, apart from the database errors caught
        // below.
        if (recordset.IsEOF()) {
            if (errorText)
                *errorText = "[xRepositoryVer]: нет строки версии.";
            return false;
        }
        version = text::Format("%d.%d.%d.%d", recordset.m_ResVer, recordset.m_ResSubVer,
                               recordset.m_ModelVer, recordset.m_ModelSubVer);
        return true;
    } catch (const CDBException& e) {
        FatalDBError(e);
        if (errorText)
            GetExceptionText(e, *errorText);
        return false;
    }
}

// Returns 1 when the header was read and 0 otherwise. A null path or a missing file gives 0
// without a message even when quiet is false; the message is for a file that exists but cannot be
// read.
int CExpContextBase::ReadExpFileHeader(const char* path, bool quiet)
{
    if (!path || !IsFileExist(path))
        return 0;
    // A header that cannot be read whole leaves the record as it was, not half replaced.
    const auto kept = std::make_tuple(m_strFormatTag, m_strDevID, m_strCompany, m_strFileVersion,
                                      m_strRepositoryVersion, m_strComment, m_dtCompile,
                                      m_nPackChecksum);
    try {
        std::ifstream file(folders::ToOsPath(path), std::ios::binary);
        if (!file)
            throw CExpError(quormover::TextHeaderUnreadable, 0);
        std::int32_t length = 0;
        // The limit of 65535 is the one WriteExportFile keeps to. It is checked before the buffer
        // is allocated, so a damaged length cannot ask for gigabytes.
        if (!ReadHeaderLength(file, length) || length < 0 || length > 65535)
            throw CExpError();
        // A header that the file cuts short is damaged: nothing is read as zeros.
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(length));
        file.read(reinterpret_cast<char*>(buffer.data()), length);
        if (file.gcount() != length)
            throw CExpError();
        SerializeHeader(buffer, false);
        return 1;
    } catch (const std::exception&) {
        // SerializeHeader assigns field by field and may throw halfway, so all the saved values
        // are put back. A field added to the header must be added to both tuples.
        std::tie(m_strFormatTag, m_strDevID, m_strCompany, m_strFileVersion,
                 m_strRepositoryVersion, m_strComment, m_dtCompile, m_nPackChecksum) = kept;
        if (!quiet)
            CErrorHandler(folders::ProgramName() + " : Ошибка")
                .ErrMessageBox(quormover::LoadText(quormover::TextHeaderUnreadable),
                               m_pInOut->m_pParentWnd, nullptr, MB_OK | MB_ICONERROR);
        return 0;
    }
}

// The order of the fields is the file format: both branches must name the same fields in the same
// order, or every field after the difference is misread.
int CExpContextBase::SerializeHeader(std::vector<std::uint8_t>& buffer, bool storing)
{
    if (storing) {
        archive::Writer writer;
        writer.WriteText(m_strFormatTag);
        writer.WriteText(m_strDevID);
        writer.WriteText(m_strCompany);
        writer.WriteText(m_strFileVersion);
        writer.WriteText(m_strRepositoryVersion);
        writer.WriteText(m_strComment);
        writer.WriteOleDate(m_dtCompile);
        // The checksum must be known by now, which is why PackScripts runs before WriteExportFile.
        writer.WriteUInt32(m_nPackChecksum);
        buffer = writer.TakeBytes();
        return 1;
    }
    archive::Reader reader(buffer);
    m_strFormatTag = reader.ReadText();
    m_strDevID = reader.ReadText();
    m_strCompany = reader.ReadText();
    m_strFileVersion = reader.ReadText();
    m_strRepositoryVersion = reader.ReadText();
    m_strComment = reader.ReadText();
    m_dtCompile = reader.ReadOleDate();
    m_nPackChecksum = reader.ReadUInt32();
    return 1;
}

std::uint32_t CalcBlockChecksum(const std::uint8_t* bytes, std::size_t count)
{
    return archive::Crc32FromStart(CExpContextBase::PackChecksumStart, {bytes, count});
}

// Computes a checksum of checksums: each block's sum is appended as four bytes, and the result is
// the sum over that list. A file of exactly two blocks gives three sums, the last over no bytes,
// so the final sum covers 12 bytes.
std::uint32_t CExpContextBase::CalcFileChecksum(const std::string& path)
{
    SetProgressText(quormover::LoadText(quormover::TextChecksumCaption), nullptr);
    std::ifstream file(folders::ToOsPath(path), std::ios::binary);
    std::error_code error;
    const auto size = std::filesystem::file_size(folders::ToOsPath(path), error);
    if (!file || error) {
        CExpError failure(quormover::TextChecksumFailed, 0);
        failure.m_nCode = eExpChecksum;
        failure.m_strDetail = std::make_error_code(std::errc::no_such_file_or_directory).message();
        throw failure;
    }
    // One block more than whole blocks: a length that is a multiple of the block size,
    // the empty file included, ends with a block of no bytes.
    const std::size_t blocks = static_cast<std::size_t>(size) / PackBlockSize + 1;
    std::vector<std::uint8_t> sums;
    sums.reserve(blocks * 4);
    std::vector<std::uint8_t> block(PackBlockSize);
    for (std::size_t i = 0; i < blocks; ++i) {
        file.read(reinterpret_cast<char*>(block.data()), PackBlockSize);
        const auto read = static_cast<std::size_t>(file.gcount());
        // Only a real read error counts. The end of the file also sets the fail state and is
        // expected in the last block.
        if (file.bad()) {
            CExpError failure(quormover::TextChecksumFailed, 0);
            failure.m_nCode = eExpChecksum;
            failure.m_strDetail = std::make_error_code(std::errc::io_error).message();
            throw failure;
        }
        const std::uint32_t sum = CalcBlockChecksum(block.data(), read);
        // The low byte goes first whatever the processor: 0x11223344 is stored as 44 33 22 11.
        for (int shift = 0; shift < 32; shift += 8)
            sums.push_back(static_cast<std::uint8_t>(sum >> shift));
    }
    return CalcBlockChecksum(sums.data(), sums.size());
}

void CExpContextBase::AddError(CExpError error)
{
    m_errors.Add(std::make_unique<CExpError>(std::move(error)));
}

// Every error adds its text, but the first one decides the result code. Without errors, a
// non-empty message gives eExpProtocol, a finished run with remarks, and an empty one gives
// eExpOk.
eExpErrState CExpContextBase::FillInOut()
{
    m_pInOut->m_strErrors.clear();
    for (const auto& error : m_errors)
        m_pInOut->m_strErrors += error->GetFullText();
    m_pInOut->m_strProtocol = m_strMessage;
    if (!m_errors.IsEmpty())
        m_pInOut->m_eResult = m_errors.GetAt(0)->m_nCode;
    else
        m_pInOut->m_eResult = m_strMessage.empty() ? eExpOk : eExpProtocol;
    return m_pInOut->m_eResult;
}

// The length is stored low byte first: 2C 01 00 00 gives 44 + 256 = 300. A last byte of 80 or more
// gives a negative number, which ReadExpFileHeader refuses. With fewer than four bytes the result
// is false and length keeps its value.
bool ReadHeaderLength(std::istream& file, std::int32_t& length)
{
    std::uint8_t bytes[4] = {};
    file.read(reinterpret_cast<char*>(bytes), 4);
    if (file.gcount() != 4)
        return false;
    length = static_cast<std::int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16
                                       | static_cast<std::uint32_t>(bytes[3]) << 24);
    return true;
}

// True means that nothing is left at the path, so a path that did not exist counts as success. An
// empty path is refused.
bool DeleteFolderTree(const std::string& path)
{
    if (path.empty())
        return false;
    if (!IsPathExist(path.c_str()))
        return true;
    std::error_code error;
    std::filesystem::remove_all(folders::ToOsPath(path), error);
    return !error;
}

namespace quormover {

// Closing the descriptor releases the lock. A negative descriptor means no lock is held.
WorkFolderLock::~WorkFolderLock()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

void WorkFolderLock::Acquire(const char* name)
{
    const std::string folder = GetTEMPFolderPath();
    if (folder.empty())
        throw CExpError(TextWorkFolderFailed, 0);
    // The lock file lies beside the work folder and not in it, because the folder is deleted and
    // created again while the lock is held.
    const std::string lockPath = folders::ToOsPath(folder + name + ".lock");
    // O_CLOEXEC keeps the descriptor out of programs started later. An inherited copy would hold
    // the lock after this one is closed.
    const int descriptor = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        CExpError failure(TextWorkFolderFailed, 0);
        failure.SetSystemError(errno);
        throw failure;
    }
    // LOCK_NB makes a second run fail at once instead of waiting for the first to finish.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        throw CExpError(text::Format(LoadText(TextRunInProgress), (folder + name).c_str()), 0);
    }
    // The descriptor is stored only once the lock is held, so a failed Acquire leaves nothing for
    // the destructor to close.
    m_descriptor = descriptor;
}

}
