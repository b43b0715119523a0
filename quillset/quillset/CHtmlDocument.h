// The HTML view as a document window: the viewer control showing the document's page in a
// frame of the editors.
#pragma once
#include <quillset/CMDIChildFrameEx.h>
#include <quillset/CMDIDocEx.h>

#include <cstdint>
#include <memory>

class CHtmlCtrlWnd;
class CMultiDocTemplateEx;

class CHtmlDocument : public CMDIDocEx
{
    Q_OBJECT

public:
    CHtmlDocument();
    ~CHtmlDocument() override;
    CHtmlCtrlWnd* GetView() const;
    // Shows the page in the view; false when the viewer refuses the address.
    bool OnOpenDocument(const char* path) override;
    // The viewer writes nothing.
    bool OnSaveDocument(const char*) override { return false; }
};

// The HTML template (resource 18251).
std::unique_ptr<CMultiDocTemplateEx> CreateHtmlTemplate(std::uint32_t id = 18251);
