// The code editor's view: the document's text model with the code controller, the file
// requests carried out on the document, and pagination in which a line carrying the page
// break flag (flag 0) ends its printed page; the gutter shows that flag as a circle.
#pragma once
#include <quillset/SECEditView.h>

class CColorEditDoc;

class CColorEditView : public SECEditView
{
    Q_OBJECT

public:
    explicit CColorEditView(CColorEditDoc& document, QWidget* parent = nullptr);
    ~CColorEditView() override;

    CColorEditDoc& GetDocument() const { return m_document; }
    SECEditEx* GetEdit() override;
    bool CreateController() override;

    // The file requests: 0 open the path, 1 open with a dialog, 2 save, 3 save as, 4 print;
    // 1 on success, 0 otherwise and for any other code.
    int FileRequest(int code, const char* path) override;
    // A file list meets changed text: the document's save question first.
    bool MayReplaceText(const std::string& file) override;
    virtual bool OpenFile(const char* path);
    virtual bool OpenFileDlg(const char* path);
    virtual bool SaveFile();
    virtual bool SaveFileAs(const char* path);
    virtual bool PrintFile();

    void SetPagination(QPainter& painter, const QRect& body) override;
    void PostDrawMarks(int line, QPainter& painter, const QRect& marks) override;

protected:
    std::string PrintTitle() const override;

private:
    CColorEditDoc& m_document;
};
