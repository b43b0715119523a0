// The import engine: checks an export file against the target repository, copies its pack
// into the work folder, verifies the checksum and runs the pack's scripts on the caller's
// connection in one transaction, reading the protocol table back.
#pragma once
#include <quormover/CExpContextBase.h>

#include <string>
#include <string_view>
#include <vector>

class CDBException;
class CLzmaCompressExtractor;

class CImpManagerCore : public CExpContextBase
{
public:
    static constexpr const char* WorkFolderName = "QUORIMPORT";

    explicit CImpManagerCore(ExpInOut& io) : CExpContextBase(io) {}

    eExpErrState ImportFile(const char* path);
    // The whole import; the result is in the caller's record too. Never throws.
    eExpErrState DoImport();

    // The steps; each throws CExpError.
    void CheckFileHeader();
    void ExtractPack();
    void CheckPackChecksum();
    void RunScripts();
    // 1, or 0 when an optional script is not in the pack.
    int ExecScript(const char* name, CLzmaCompressExtractor& reader, bool required,
                   bool replace);
    void ReadProtocol();
    eExpErrState FillResult() { return FillInOut(); }

protected:
    ~CImpManagerCore() = default;

private:
    std::string PackPath() const { return m_strWorkFolder + "QUORMOVER.PACK"; }
    void RunScriptSteps(CLzmaCompressExtractor& reader);
    void ExecInsertScript(const char* name, CLzmaCompressExtractor& reader);
    // The failure of a script's batch, after the lost-link ending when the link is gone.
    CExpError ScriptFailure(const char* name, const CDBException& e);
};

// Appends the trimmed, non-empty batches of the text: GO on its own ends a batch, outside
// quotes, comments and bracketed names; with noSemicolon clear ";" ends one too.
void SplitSqlBatches(std::string_view sql, std::vector<std::string>& batches, bool noSemicolon);
// Joins runs of neighbouring batches that are each one INSERT whose meaning does not
// depend on what ran before it in its batch (no variable, no identity function) into one
// text each, in their order, so that a script of many small inserts takes few round trips;
// a run stops before `textLimit` bytes. Neighbours in a run that each insert one row of
// VALUES with the same text before it (table and columns) become one INSERT of their rows,
// in their order. Other batches stay as they are, alone.
void JoinInsertBatches(std::vector<std::string>& batches, std::size_t textLimit);
// The first entry equal to the name ignoring case, or -1.
int FindFileNoCase(std::string_view name, const std::vector<std::string>& names);
