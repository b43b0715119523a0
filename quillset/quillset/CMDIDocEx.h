// The base document of the editors: saving under a name chosen with the document kind's own
// filter, opening another file into the same document, and a close command that leaves
// print preview first.
#pragma once
#include <ui/Documents.h>

#include <string>

class CMDIDocEx : public CDocument
{
    Q_OBJECT

public:
    CMDIDocEx();
    ~CMDIDocEx() override;

    // Without a path, asks for one: with the kind's own filter in the library's file
    // dialog, else with the template's. A failed save leaves every file as it was.
    bool DoSave(const char* path, bool replace = true) override;
    // "desc|pattern|…||" for the save (forSave) or the open dialog; empty: the template's.
    virtual std::string GetFilesFiltr(bool forSave);
    // Asks to save the changes, then opens a chosen file into this document; false when
    // refused, cancelled or unreadable (the document then keeps its path).
    virtual bool FileOpenCurDoc();
    void OnFileOpenCurDoc();
    // While the frame shows print preview only the preview closes.
    void OnFileClose() override;
};
