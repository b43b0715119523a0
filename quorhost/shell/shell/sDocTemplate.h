// The document template of the runtime's windows: it knows the open command it serves,
// finds open documents by object name, tells whether a document is still open and whether
// a cached item is still in use.
#pragma once
#include <ui/Documents.h>

#include <cstdint>

class CBRItem;
class CLaunchpadDoc;

class sDocTemplate : public CDocTemplate
{
public:
    // The window commands: 33023 browser, 33024 dialog (search), 33028 dialog (edit), 33026
    // MDI window; 66052 stands for either dialog template in look-ups.
    sDocTemplate(std::uint32_t resourceId, DocumentFactory document, FrameFactory frame,
                 ViewFactory view, std::int32_t command);
    ~sDocTemplate() override;

    std::int32_t GetCommand() const { return m_command; }
    // The open document of that object name for the command (0: any), or null.
    CLaunchpadDoc* FindDocument(std::int32_t command, const char* name) const;
    // Whether this template serves the command and holds the document.
    bool IsValidDocument(const CDocument* document, std::int32_t command) const;
    // False when a document of this runtime template is built from the item.
    bool CanDeleteResource(const CBRItem* item) const;
    bool IsRuntimeTemplate() const;
    // The idle pass of the template's runtime documents.
    virtual void OnIdle();
    // The linked commands as their own: 33033 → 33023, 33034 → 33028, 33036 → 33026,
    // 33038 → 33024.
    static std::int32_t MapCommand(std::int32_t command);

private:
    bool Serves(std::int32_t mapped) const;

    std::int32_t m_command;
};
