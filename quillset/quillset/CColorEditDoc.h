// The code editor's document: its text model, read from and saved to files with the code
// files' filters, stored as the text alone, and text appended by the runtime.
#pragma once
#include <quillset/CMDIDocEx.h>
#include <quillset/SECEditEx.h>

class CColorEditDoc : public CMDIDocEx
{
    Q_OBJECT

public:
    CColorEditDoc();
    ~CColorEditDoc() override;

    // The text model, made and destroyed with the document.
    SECEditEx& GetEdit() { return m_edit; }

    void Serialize(archive::Reader& ar) override;
    void Serialize(archive::Writer& ar) override;
    // The model's modified flag.
    bool IsModified() override;
    // An empty text, its language chosen again.
    bool OnNewDocument() override;
    // False, and the text as it was, when the file cannot be read.
    bool OnOpenDocument(const char* path) override;
    bool OnSaveDocument(const char* path) override;
    // Strings 18501 (save) and 18521 (open).
    std::string GetFilesFiltr(bool forSave) override;
    virtual void SetModified(bool modified);
    // Inserts the text at the start of the last line (the end, when the text ends with a
    // line break); the views show the document again in any case.
    virtual void AddText(const char* text);

private:
    SECEditEx m_edit;
};
