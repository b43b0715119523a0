// The document template of the runtime's windows: it knows the open command it serves,
// finds open documents by object name, tells whether a document is still open and whether
// a cached item is still in use.
#pragma once
#include <ui/Documents.h>

#include <QPointer>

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
    // Opens a new document in a new frame in the runtime's order: the frame made hidden
    // and known to the document before OnNewDocument, shown once the record set is built;
    // a document that failed or closed itself leaves no frame and no document. Null then,
    // and while the application closes its windows.
    CDocument* OpenDocumentFile(const char* path, bool makeVisible = true) override;
    // The views of a new frame know their document.
    CMDIChildWnd* CreateNewFrame(CDocument* document) override;
    // Closes the runtime windows, then every document of the template; unless the session
    // ends, the application's closing state and its active document are cleared after.
    void CloseAllDocuments(bool endSession);
    using CDocTemplate::CloseAllDocuments;
    // The frame of the last successful open, null otherwise.
    CMDIChildWnd* GetJustCreatedFrame() const { return m_justCreatedFrame; }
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
    // A frame and document that did not open go at once.
    void Discard(QPointer<CMDIChildWnd>& frame, QPointer<CDocument>& document);

    std::int32_t m_command;
    QPointer<CMDIChildWnd> m_justCreatedFrame;
};
