// The export context: options, chosen objects, settings and the saved selections.
#include "quormover/CExpContext.h"

#include "quormover/ExpRecordsets.h"
#include "quormover/IExpProtocol.h"

#include <folders/Folders.h>
#include <odbc/CDBException.h>
#include <profile/Profile.h>
#include <quorcore/CAnimation.h>
#include <quordata/FatalDBError.h>
#include <waypoint/FolderPaths.h>

#include <QWidget>

// Supplies an export run with its script paths, settings, saved selections, object keys from the
// repository and the output of progress and protocol lines. InitContext must run before the script
// paths are used. Settings are read and written through one cached file path, while saved lists
// pass straight to the selection store. QueryCommonObjects reports a database failure itself and
// returns false.
CExpContext::CExpContext(ExpInOut& io)
    : CExpContextBase(io), m_errorHandler(folders::ProgramName() + " : Ошибка")
{
}

CExpContext::~CExpContext() = default;

std::int32_t CExpContext::ChoiceDataLimit(const ExpObject& kind)
{
    const int index = kind.GetKind();
    // An index outside the array or a missing database gives -1. Nothing is stored in that case,
    // so a later call with a database still asks.
    if (index < 0 || index >= static_cast<int>(m_choiceDataLimits.size()) || !GetDatabase())
        return -1;
    std::int32_t& limit = m_choiceDataLimits[static_cast<std::size_t>(index)];
    // A negative entry means not asked yet, so a kind whose limit is known costs no further query.
    // The query runs on a clone because AdjustMaxDataLength changes its object and the kind is
    // const.
    if (limit < 0) {
        const std::unique_ptr<ExpObject> probe = kind.Clone();
        probe->AdjustMaxDataLength(*GetDatabase());
        limit = probe->m_nMaxDataLen;
    }
    return limit;
}

void CExpContext::SetProgressText(const char* text, const char* detail)
{
    // Setting the text is skipped when no animation is showing.
    if (CAnimation::IsAnimation())
        CAnimation::SetText(text, detail);
}

bool CExpContext::InitContext()
{
    CExpContextBase::InitContext();
    // The fixed scripts are shipped with the programs.
    const std::string folder = folders::Path(folders::Kind::Resources);
    SetProgressText(nullptr, folder.c_str());
    m_strCreateStructPath = folder + "InstApp_CreateStruct.sql";
    m_strScenaryPath = folder + "InstApp_Scenary.sql";
    m_strDropStructPath = folder + "InstApp_DropStruct.sql";
    return true;
}

const std::string& CExpContext::GetSettingsPath()
{
    // The path is worked out on first use and kept for all later reads and writes.
    if (m_settingsPath.empty()) {
        std::string folder;
        if (!GetUserAppDataFolderPath(folder))
            folder.clear();
        m_settingsPath = folder + "QuorMover.ini";
    }
    return m_settingsPath;
}

std::string CExpContext::ReadSetting(const char* section, const char* key, int bufferSize)
{
    // Sizes from 0 up to 0x5FFFFF are accepted. A refused size returns an empty string, the same
    // as a key that is absent.
    if (bufferSize < 0 || bufferSize >= 0x600000)
        return {};
    return profile::GetString(section, key, "", static_cast<std::size_t>(bufferSize),
                              folders::ToOsPath(GetSettingsPath()));
}

bool CExpContext::WriteSetting(const char* section, const char* key, const char* value)
{
    return profile::WriteString(section, key, value, folders::ToOsPath(GetSettingsPath()));
}

void CExpContext::TakeSavedList(int index, CExpSelectionStore::Group group,
                                CArrayPtrsEx<CommonExpObject>& target)
{
    m_selections.TakeList(group, index, target);
}

void CExpContext::PutSavedList(int index, CExpSelectionStore::Group group,
                               CArrayPtrsEx<CommonExpObject>& source)
{
    m_selections.PutList(group, index, source);
}

bool CExpContext::QueryCommonObjects(const char* sql, CArrayPtrsEx<CommonExpObject>& target)
{
    try {
        CRecSetCommonExpObject recordset(GetDatabase(), sql ? sql : "");
        recordset.Open();
        // Keys are added while rows are read, so after a failure midway the target holds the rows
        // read so far, although the result is false.
        for (; !recordset.IsEOF(); recordset.MoveNext())
            target.Add(std::make_unique<CommonExpObject>(recordset.m_key));
        return true;
    } catch (const CDBException& e) {
        FatalDBError(e);
        m_errorHandler.ErrMessageBox(e, m_pInOut->m_pParentWnd, nullptr, MB_ICONERROR);
        return false;
    }
}

void CExpContext::SendProtocolLine(std::string_view text, bool clear)
{
    // Without a parent window the line is dropped.
    QWidget* parent = m_pInOut->m_pParentWnd;
    if (!parent)
        return;
    // The parent shows the lines itself, or a main window in the protocol window it holds.
    auto* protocol = dynamic_cast<IExpProtocol*>(parent);
    // The first child that implements the interface gets the line, and the search stops there.
    if (!protocol)
        for (QWidget* child : parent->findChildren<QWidget*>())
            if ((protocol = dynamic_cast<IExpProtocol*>(child)))
                break;
    if (protocol)
        protocol->OnExpProtocol(text, clear);
}
