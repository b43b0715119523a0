// The record the callers of the export library fill and read back, the results of its
// entry points and the header data of an export file.
#pragma once
#include <time/COleDateTime.h>

#include <cstdint>
#include <string>

class CDatabase;
class QWidget;

enum eExpErrState : std::int32_t {
    eExpOk = 0,                  // no errors, empty protocol
    eExpProtocol = 1,            // no errors, the protocol holds lines
    eExpNotExportFile = 2,       // another format tag
    eExpFileVersion = 3,         // an export-file version this library does not read
    eExpRepositoryVersion = 4,   // made for another repository version
    eExpChecksum = 5,            // the pack cannot be read for its checksum
    eExpCancelled = 6,
    eExpHeaderLength = 7,        // the header's length word is out of range
    eExpErrFailure = 8,          // any other failure
};

// Callers treat 0 and 1 as success, 6 as a cancellation and everything else as failure.
inline bool IsExpSuccess(eExpErrState state)
{
    return state == eExpOk || state == eExpProtocol;
}

class ExpInOut
{
public:
    QWidget* m_pParentWnd = nullptr;
    CDatabase* m_pDatabase = nullptr;
    // Put in place of $COLLATION$ in the structure script; empty: no substitution.
    std::string m_strCollation;
    eExpErrState m_eResult = eExpOk;
    std::string m_strProtocol;
    // The full texts of every error, one after another.
    std::string m_strErrors;
};

struct ExpFileData
{
    std::string m_strDevID;
    std::string m_strCompany;
    std::string m_strFileVersion;
    std::string m_strRepositoryVersion;
    std::string m_strComment;
    COleDateTime m_date;
};
