// The editors' document template.
#include "quillset/CMultiDocTemplateEx.h"

#include "quillset/TextUtilities.h"

#include <text/CaseRules.h>
#include <ui/CWaitCursor.h>
#include <ui/MessageBox.h>
#include <ui/Resources.h>

#include <exception>
#include <string_view>

namespace {

// Whether the extension (".cpp") is one of the ";"-separated list, whole and in any case.
bool IsOneOf(std::string_view ext, std::string_view list)
{
    while (!list.empty()) {
        const std::size_t semicolon = list.find(';');
        std::string_view entry = list.substr(0, semicolon);
        while (!entry.empty() && (entry.front() == ' ' || entry.front() == '\t'))
            entry.remove_prefix(1);
        while (!entry.empty() && (entry.back() == ' ' || entry.back() == '\t'))
            entry.remove_suffix(1);
        if (!entry.empty() && text::EqualNoCase(entry, ext))
            return true;
        if (semicolon == std::string_view::npos)
            break;
        list.remove_prefix(semicolon + 1);
    }
    return false;
}

}

CMultiDocTemplateEx::~CMultiDocTemplateEx() = default;

CDocTemplate::Confidence CMultiDocTemplateEx::MatchDocType(const char* path, CDocument*& match)
{
    match = nullptr;
    if (!path)
        return yesAttemptForeign;
    for (CDocument* document : Documents())
        if (text::EqualNoCase(document->GetPathName(), path)) {
            match = document;
            return yesAlreadyOpen;
        }
    // Whole extensions: a substring search would let ".cp" claim a template of ".cpp".
    std::string extensions;
    const std::string ext = quillset::PathExtension(path);
    if (GetDocString(extensions, filterExt) && !ext.empty() && IsOneOf(ext, extensions))
        return yesAttemptNative;
    return yesAttemptForeign;
}

CDocument* CMultiDocTemplateEx::OpenNewDocument(archive::Reader* ar)
{
    CDocument* document = nullptr;
    CMDIChildWnd* frame = CreateDocumentAndFrame(document);
    if (!frame)
        return nullptr;
    // Frame and document go together when anything below fails.
    auto dropBoth = [&] {
        frame->SetDocument(nullptr);
        delete frame;
        delete document;
    };
    SetDefaultTitle(document);
    if (!document->OnNewDocument()) {
        dropBoth();
        return nullptr;
    }
    if (ar) {
        document->DeleteContents();
        document->SetModifiedFlag(true);
        try {
            CWaitCursor wait;
            document->Serialize(*ar);
        } catch (const std::exception&) {
            document->DeleteContents();
            std::string text = ui::LoadString(61697);
            const std::size_t mark = text.find("%1");
            if (mark != std::string::npos)
                text.replace(mark, 2, "New Document");
            ui::AppMessageBox(text, MB_ICONEXCLAMATION);
            dropBoth();
            return nullptr;
        }
        document->SetModifiedFlag(false);
    }
    ++m_nUntitledCount;
    InitialUpdateFrame(frame, document);
    return document;
}
