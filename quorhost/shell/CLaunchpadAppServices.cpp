// What the interpreter's statements ask of the runtime: application roles, the loaded
// libraries, stored Z programs, the HTML window, the desktop's programs and reports.
#include "shell/CLaunchpadApp.h"

#include "shell/CBRItem.h"

#include <interpreter/sSqlManager.h>
#include <launcher/Launcher.h>
#include <quillset/CHtmlDocument.h>
#include <quillset/CMultiDocTemplateEx.h>
#include <quillset/EditorCollection.h>
#include <quorprintout/QuorPrintout.h>
#include <quorstores/CExternDLL.h>

namespace {

constexpr std::int32_t KindZProgram = 12;

}

// The array is dereferenced with no check, so it must not be null.
void CLaunchpadApp::LibrariesEnd::operator()(CExternDLLPtrArrayEx* libraries) const
{
    // Each library's classes are released while the array still holds its entries; once the array
    // is deleted there is nothing left to walk.
    for (int i = 0; i < libraries->GetSize(); ++i)
        ReleaseLibraryClasses(libraries->GetAt(i));
    delete libraries;
}

bool CLaunchpadApp::SetAppRoleOnConnections(const char* role, const char* password)
{
    // A null role or password becomes an empty string, so the request never takes a null pointer.
    // The result is whatever SetAppRole answers.
    shell::TAppRole request;
    request.m_strName = role ? role : "";
    request.m_strPassword = password ? password : "";
    return SetAppRole(request);
}

CExternDLLPtrArrayEx& CLaunchpadApp::LoadedLibraries()
{
    // The array is made on the first call and later calls return the same one. The application
    // keeps ownership, so callers must not delete what they get.
    if (!m_DllHandle)
        m_DllHandle.reset(new CExternDLLPtrArrayEx);
    return *m_DllHandle;
}

bool CLaunchpadApp::LoadZProgram(const std::string& name, std::vector<std::uint8_t>& code,
                                 bool& substitution)
{
    // Clearing first means that a false return leaves the code empty, while substitution keeps the
    // value the caller gave it.
    code.clear();
    // A program that is not stored comes back quietly: the Z library tells the user.
    const auto* program =
        dynamic_cast<const CBRZProc*>(GetResourceItem(KindZProgram, name.c_str()));
    // The cast gives null both when nothing was found and when the item is of another type, so
    // both end here.
    if (!program)
        return false;
    code = program->m_form.m_compiledCode;
    // A program counts as needing substitution exactly when its group is not empty.
    substitution = !program->m_strGroup.empty();
    return true;
}

void CLaunchpadApp::OpenHtmlView(const std::string& path)
{
    CMultiDocTemplateEx* html = GetTemplateHTMLView();
    if (!html)
        return;
    // The address bar is hidden only if opening gave a CHtmlDocument; a failed open or another
    // document type passes without a message.
    if (auto* document = dynamic_cast<CHtmlDocument*>(html->OpenDocumentFile(path.c_str())))
        document->ShowAddresBar(false);
}

void CLaunchpadApp::OpenWithDesktop(const std::string& path)
{
    launcher::OpenFile(path);
}

bool CLaunchpadApp::RunReport(const sReportRequest& request, std::string& error)
{
    CReportProfile profile;
    profile.pConnection = request.connection;
    profile.strReportFile = request.file;
    profile.strTitle = request.title;
    profile.pParentWnd = request.parent;
    profile.pfnGetValue = request.value;
    profile.strFontName = request.font;
    profile.strQuery = request.query;
    profile.nCopies = request.copies;
    profile.dwFlags = request.flags;
    // Emptied before the run, so a message left from an earlier report is not taken for one from
    // this run.
    error.clear();
    return RunCRReport(profile, error) != 0;
}
