// The entry points of the export library without windows.
#include "quormover/QuorMover.h"

#include "quormover/CExpContext.h"
#include "quormover/CImpManager.h"

#include "Texts_p.h"

#include <quorcore/DeveloperSettings.h>
#include <text/CaseRules.h>
#include <text/Format.h>

eExpErrState DoObjectsImport(ExpInOut& io, const char* path)
{
    CImpManager context(io);
    return context.ImportFile(path);
}

int GetExpFileData(const char* path, ExpFileData& data)
{
    ExpInOut io;
    CExpContext context(io);
    if (!context.ReadExpFileHeader(path, true))
        return 0;
    data.m_strDevID = context.m_strDevID;
    data.m_strCompany = context.m_strCompany;
    data.m_strFileVersion = context.m_strFileVersion;
    data.m_strRepositoryVersion = context.m_strRepositoryVersion;
    data.m_strComment = context.m_strComment;
    data.m_date = context.m_dtCompile;
    return 1;
}

std::string ExpFileDeveloperFault(const std::string& path, const std::string& devId)
{
    const std::string_view id = text::TrimView(devId);
    if (id.empty())
        return text::Format(quormover::LoadText(quormover::TextHeaderNoDeveloper), path.c_str());
    if (quorcore::IsGuidText(std::string(id)))
        return {};
    return text::Format(quormover::LoadText(quormover::TextHeaderDeveloperNotGuid), path.c_str(),
                        devId.c_str());
}
