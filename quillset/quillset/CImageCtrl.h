// The picture control: one picture shown fitted into the window (centred when it fits, at
// natural size with scroll bars in full-draw mode), replaced from a file, the clipboard or
// a drop, cleared, copied and saved in the format its extension names; towards its host
// it behaves like an edit box whose text is the picture's file name. The image document
// shows one picture in a scrolling view of a frame with its tool bar.
#pragma once
#include <quillset/CMDIChildFrameEx.h>
#include <quillset/CMaxEditDlg.h>
#include <quillset/CMaximizeCtrl.h>
#include <quillset/CMDIDocEx.h>
#include <quillset/IEditBox.h>
#include <quillset/SECImage.h>

#include <QAbstractScrollArea>

#include <cstdint>
#include <memory>
#include <string>

class CMultiDocTemplateEx;
class QMimeData;
class QPrinter;
class CToolBarTrueColor;

namespace ui {
class CommandRouter;
}

// Where a picture of `size` goes in `area`: at natural size and centred when it fits,
// else (full draw off) the largest rectangle of its aspect, centred.
QRect FittedImageRect(const QSize& size, const QRect& area);

// Saves the picture under `path` in the kind the path's extension names, converting when
// the kind differs from the picture's own extension `ownExt`. A picture of more than 8 bits
// a pixel is refused for PCX (message 18551); a kind that cannot be made or a failed write
// gives message 18555. True when saved.
bool SaveImageByExt(const SECImage& picture, const std::string& path);

class CImageCtrl : public QAbstractScrollArea, public IEditBox
{
    Q_OBJECT

public:
    explicit CImageCtrl(QWidget* parent = nullptr);
    ~CImageCtrl() override;

    // Takes the picture (null: none); clears the modified flag and resets the empty text.
    void SetNewImage(std::unique_ptr<SECImage> picture);
    // Takes the name; with load, the picture read from it (none for an empty name or a
    // file nothing reads).
    void SetNewImage(const std::string& name, bool load);
    // The picture, the caller's from now on; the name is emptied.
    std::unique_ptr<SECImage> DetachImage();
    const SECImage* GetImage() const { return m_picture.get(); }
    QSize GetFullSize() const;
    const std::string& GetImageFile() const { return m_fileName; }
    const std::string& GetStrEmptyImage() const { return m_emptyText; }
    void SetStrEmptyImage(const std::string& text);

    // The host's value: the picture read from the name. The control then reports no change.
    void SetWindowText(const std::string& name) override;
    std::string GetWindowText() const override { return m_fileName; }

    bool IsModify() const { return m_modified; }
    void SetModify(bool modified) override;
    bool IsReadOnly() const override { return m_readOnly; }
    void SetReadOnly(bool readOnly) override;

    // The rest of the edit-box interface, as a field drives the control: the value is the
    // picture's file name; there is no text to select, limit or undo. Cut copies and
    // clears; file request 0 reads a picture file, 1 asks for one, 2 and 3 save.
    int GetWindowTextLength() const override { return static_cast<int>(m_fileName.size()); }
    void GetSel(int& start, int& end) const override { start = end = 0; }
    void SetSel(int, int) override {}
    bool GetModify() const override { return m_modified; }
    int GetLimitText() const override { return -1; }
    void LimitText(int) override {}
    bool CanUndo() const override { return false; }
    bool Undo() override { return false; }
    int GetLineCount() const override { return 1; }
    int LineIndex(int) const override { return 0; }
    int LineFromChar(int) const override { return 0; }
    void Cut() override;
    void Copy() override { OnEditCopy(); }
    void Paste() override { OnEditPaste(); }
    int FileRequest(int code, const char* path) override;
    bool OpenCloseExtWindow(bool, int*) override { return false; }
    bool IsFullDraw() const { return m_fullDraw; }
    void SetFullDraw();
    void DisableFileSave() { m_saveAllowed = false; }
    // True while saving is still allowed.
    bool IsDisableFileSave() const { return m_saveAllowed; }
    // Shows what the other control shows.
    void Copy(const CImageCtrl& source);

    // Whether the data offers a picture or a picture file (never while read-only).
    bool IsFormatsAvailable(const QMimeData* data) const;
    // Takes a picture or the first picture file from the data; false when it has none.
    bool CopyImageFromMime(const QMimeData* data);
    // The commands: open, save, copy, paste, clear, enlarge.
    void OnFileOpen();
    bool OnFileSave(const std::string& path);
    void OnEditCopy();
    void OnEditPaste();
    void OnEditClear();
    // The picture in the big picture window, given back on OK.
    void OnImageMaxShow();
    ui::CommandRouter& Router() const { return *m_router; }

    // Set false by the big picture window on its own control.
    bool m_bEnableMaximize = true;

signals:
    // After every change made by the user.
    void Changed();
    void KillFocus();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void UserChanged();
    void UpdateScrollBars();

    std::unique_ptr<SECImage> m_picture;
    std::unique_ptr<ui::CommandRouter> m_router;
    std::string m_fileName;
    std::string m_emptyText;
    bool m_hasFocus = false;
    bool m_modified = false;
    bool m_fullDraw = false;
    bool m_saveAllowed = true;
    bool m_readOnly = false;
};

// The image document: one picture, always its own.
class CImageDoc : public CMDIDocEx
{
    Q_OBJECT

public:
    CImageDoc();
    ~CImageDoc() override;

    // Takes the picture; with one the path becomes the document's (not a recent file),
    // without one the title becomes "Пусто".
    virtual void SetNewImage(std::unique_ptr<SECImage> picture, const std::string& path);
    SECImage* GetImage() const { return m_picture.get(); }
    QSize GetDocSize() const { return m_size; }
    // Message 18550 and false, the picture kept, when nothing reads the file.
    bool OnOpenDocument(const char* path) override;
    bool OnNewDocument() override;
    std::string GetFilesFiltr(bool forSave) override;
    // Saves the picture under the path in the kind its extension names; the path becomes
    // the document's and a recent file only when the picture was saved. An extension that
    // names no kind gives message 18555 and keeps the old path and recent files.
    bool SaveImageAs(const std::string& path);

private:
    std::unique_ptr<SECImage> m_picture;
    QSize m_size;
};

// The document's picture at natural size from the origin; paste, drops, copy, clear.
class CImageView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit CImageView(CImageDoc& document, QWidget* parent = nullptr);
    ~CImageView() override;
    CImageDoc& GetDocument() const { return m_document; }
    ui::CommandRouter& Router() const { return *m_router; }
    bool CopyImageFromMime(const QMimeData* data);
    void OnUpdate();
    // Prints the picture on one page, as large as the page allows; false without a
    // picture or when the printer cannot be painted on.
    bool Print(QPrinter& printer);
    // Where a picture goes on a page of the size (both in the printer's units).
    static QRect PrintRect(QSize picture, QSize page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    CImageDoc& m_document;
    std::unique_ptr<ui::CommandRouter> m_router;
};

// The frame: tool bar 18266 docked on the side remembered as "ImagePos".
class CImageFrame : public CToolBarFrame
{
    Q_OBJECT

public:
    explicit CImageFrame(QWidget* parent = nullptr);
    ~CImageFrame() override;

protected:
    ui::CommandRouter* ViewRouter() override;
};

// The image template (resource 18256).
std::unique_ptr<CMultiDocTemplateEx> CreateImageTemplate(std::uint32_t id = 18256);

// The big picture window: tool bar 18265 and a picture control full size; its rectangle is
// remembered as "ImageRect". It works on a copy: the picture goes back to the field's
// control (or, for ShowImage, to the caller) only on OK.
// The picture as a form field: the field control with a maximize button over a picture
// control; WS_MAXIMIZE in the style gives full-size drawing with scroll bars.
class CImageMaximizeCtrl : public CMaximizeCtrl
{
    Q_OBJECT

public:
    static constexpr std::uint32_t FullDrawStyle = 0x01000000;   // WS_MAXIMIZE

    explicit CImageMaximizeCtrl(QWidget* parent = nullptr);
    ~CImageMaximizeCtrl() override;
    CImageCtrl* GetEditControl() const;

protected:
    CMaxEditDlg* CreateMaxDlg(QWidget* parent) override;
    QWidget* CreateEditCtrl(std::uint32_t style, const QRect& rect, QWidget* parent,
                            int id) override;
};

class CMaxImageDlg : public CMaxEditDlg
{
    Q_OBJECT

public:
    explicit CMaxImageDlg(QWidget* parent = nullptr);
    ~CMaxImageDlg() override;

    // The picture stays the caller's; the dialog shows a copy.
    void SetImageFile(const SECImage* picture, const std::string& fileName, bool readOnly);
    // The picture taken on OK, the caller's from now on.
    std::unique_ptr<SECImage> DetachImage() { return std::move(m_picture); }
    void DisableLoadFile() { m_loadAllowed = false; }
    void DisableSaveFile() { m_saveAllowed = false; }
    CImageCtrl* GetImageControl() const;

protected:
    bool InitControls() override;
    bool CopyEdit(bool toDialog) override;
    void ReadDialogSize(quillset::MaxDialogPlacement& placement) override;
    void SaveDialogSize(const quillset::MaxDialogPlacement& placement) override;
    ui::CommandRouter* EditorRouter() const override;

private:
    const SECImage* m_shown = nullptr;
    std::unique_ptr<SECImage> m_picture;
    bool m_loadAllowed = true;
    bool m_saveAllowed = true;
    bool m_readOnly = false;
};

// Shows the picture (or the file) in the big picture window; true when OK was pressed
// with a file name, which `fileName` then holds; `result`, when given, receives the
// picture shown last (the caller's). The picture given is never changed.
bool ShowImage(const SECImage* picture, std::string& fileName, const std::string& header,
               bool allowSave, bool allowLoad, std::unique_ptr<SECImage>* result = nullptr);
