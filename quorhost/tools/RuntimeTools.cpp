// The runtime's tools as the shell reaches them.
#include "tools/RuntimeTools.h"

#include "tools/CqrnDBFile.h"
#include "tools/sPreView.h"

namespace tools {

std::unique_ptr<sTextReport> RuntimeTools::MakeTextReport(sSqlManager& connection, int mode)
{
    return std::make_unique<sPreView>(connection, mode);
}

std::unique_ptr<CStoredFile> RuntimeTools::MakeStoredFile(CDatabaseEx& connection, int mode,
                                                          int type, const char* table,
                                                          const char* cacheFolder)
{
    return std::make_unique<CqrnDBFile>(connection, mode, type, table, cacheFolder);
}

bool RuntimeTools::LoadFromTemplate(CDatabaseEx& connection, const char* mask, const char* prefix,
                                    const char* name, const char* extension, int type,
                                    std::int32_t& firstKey, const char* table, int mode,
                                    const char* cacheFolder)
{
    return CqrnDBFile::loadFromTemplate(connection, mask, prefix, name, extension, type, firstKey,
                                        table, mode, cacheFolder);
}

void RuntimeTools::AddTemporaryFile(const std::string& path)
{
    CqrnDBFile::AddTmpFile(path);
}

void RuntimeTools::RemoveTemporaryFiles()
{
    sPreView::RemoveAllTmpFile();
    CqrnDBFile::RemoveAllTmpFile();
}

std::intptr_t RuntimeTools::OnStepCommand(int code, const char* text)
{
    return m_stepper.OnStepCommand(code, text);
}

void RuntimeTools::ActivateStepDebugWnd()
{
    m_stepper.Activate();
}

}
