// The plain-text editor: a text document shown in an edit view (the multi-line edit with
// the view's keys, drops and paste rules) inside a frame with its own tool bar.
#pragma once
#include <quillset/CMDIChildFrameEx.h>
#include <quillset/CMDIDocEx.h>
#include <quillset/CMultiDocTemplateEx.h>
#include <quillset/CMultiEditEx.h>

#include <cstdint>
#include <memory>
#include <string>

class CEditViewEx;
class CToolBarTrueColor;

// Its contents are the text of its first view, stored and saved as its bytes.
class CEditDocument : public CMDIDocEx
{
    Q_OBJECT

public:
    CEditDocument();
    ~CEditDocument() override;

    CEditViewEx* GetView() const;
    void Serialize(archive::Reader& ar) override;
    void Serialize(archive::Writer& ar) override;
    bool IsModified() override;
    void SetModifiedFlag(bool modified = true) override;
    bool OnNewDocument() override;
    // False, and the text as it was, when the file cannot be read.
    bool OnOpenDocument(const char* path) override;
    // Written beside the old file and put in its place only when whole.
    bool OnSaveDocument(const char* path) override;
    void DeleteContents() override;
    // String 18500, for open and save alike.
    std::string GetFilesFiltr(bool forSave) override;

private:
    // The text of a file opened before the view was made.
    std::string m_pendingText;
};

class CEditViewEx : public CMultiEditEx
{
    Q_OBJECT

public:
    explicit CEditViewEx(CEditDocument& document, QWidget* parent = nullptr);
    ~CEditViewEx() override;

    CEditDocument& GetDocument() const { return m_document; }
    // Read-only refuses; ANSI text is taken; a file list only when none of its files is a
    // picture, program or document.
    bool IsFormatsAvailable(const QMimeData* data) const;
    // Text goes in at the point; a file list opens its first text file into the document
    // (after the document's save question). The document is then marked modified.
    bool CopyTextFromOle(const QMimeData* data, const QPoint& point);
    Qt::DropAction OnDragEnter(const QMimeData* data) override;
    bool OnDrop(const QMimeData* data, const QPoint& point) override;

private:
    CEditDocument& m_document;
};

// The frame: tool bar 18267 on the view's commands, docked on the side it had when the
// last text frame closed ("EditPos").
class CEditFrame : public CToolBarFrame
{
    Q_OBJECT

public:
    explicit CEditFrame(QWidget* parent = nullptr);
    ~CEditFrame() override;

protected:
    ui::CommandRouter* ViewRouter() override;
};

// The text files' template (string 18267, extension ".txt").
std::unique_ptr<CMultiDocTemplateEx> CreateEditTemplate(std::uint32_t id = 18267);
