// The document/view layer of the multiple-document windows: templates that claim files by
// extension and make documents, frames and views; documents with a path, a title, a
// modified flag, the save question and the recent-file list; frames as sub-windows of the
// main window's document area. Saves write through a temporary file renamed over the
// target, so a failed save leaves the old file whole. Texts are code page 1251.
#pragma once
#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CDocTemplate;
class QMdiArea;

namespace ui {
// A view that hears its document's changes made through another view.
class IDocumentView
{
public:
    // `sender` made the change; the hint and the hint object are the sender's to choose.
    virtual void OnUpdate(QWidget* sender, std::intptr_t hint, QObject* hintObject) = 0;

protected:
    ~IDocumentView() = default;
};

// A view told when it becomes the active view of the active frame and when it stops being
// it: another view made active in its frame, another frame activated, the frame closing.
// The focus moving inside the frame, a menu or a dialog opening change nothing.
class IActivatedView
{
public:
    virtual void OnActivateView(bool activate) = 0;

protected:
    ~IActivatedView() = default;
};
}

namespace archive {
class Reader;
class Writer;
}

// The fields of a template's string, "\n"-separated.
enum DocStringIndex { windowTitle = 0, docName, fileNewName, filterName, filterExt, regFileTypeId,
                      regFileTypeName };

class CDocument : public QObject
{
    Q_OBJECT

public:
    CDocument();
    ~CDocument() override;

    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const char* path);
    // Writes the document; the default has nothing to write and fails.
    virtual bool OnSaveDocument(const char* path);
    // Closes every frame of the document and lets it go.
    virtual void OnCloseDocument();
    // The close command: the save question, then the document closes.
    virtual void OnFileClose();
    virtual void DeleteContents();
    // Reads or writes the document's contents in the stored form; the default holds
    // nothing. Archive errors travel to the caller.
    virtual void Serialize(archive::Reader& ar);
    virtual void Serialize(archive::Writer& ar);
    virtual bool IsModified();
    virtual void SetModifiedFlag(bool modified = true);
    // Asks "Сохранить изменения в …?" for a changed document: Yes saves (false when that
    // fails), No drops the changes, Cancel keeps the document; true when it may close.
    virtual bool SaveModified();
    // Saves under path, or asks for a name when path is null or empty; with replace the
    // document takes the name and it joins the recent files.
    virtual bool DoSave(const char* path, bool replace = true);
    bool DoFileSave();

    const std::string& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(const char* path, bool addToMRU = true);
    const std::string& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const char* title);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    void SetDocTemplate(CDocTemplate* docTemplate) { m_pDocTemplate = docTemplate; }
    // The views (widgets) showing the document, in the order they were added.
    const std::vector<QWidget*>& Views() const { return m_views; }
    void AddView(QWidget* view);
    void RemoveView(QWidget* view);
    // Tells the views to show the document again.
    void UpdateAllViews();
    // Tells every view but the sender that implements ui::IDocumentView of a change.
    void UpdateAllViews(QWidget* sender, std::intptr_t hint, QObject* hintObject = nullptr);
    bool m_bAutoDelete = true;

signals:
    void Updated();
    void TitleChanged();

private:
    std::string m_strPathName;
    std::string m_strTitle;
    bool m_bModified = false;
    CDocTemplate* m_pDocTemplate = nullptr;
    std::vector<QWidget*> m_views;
};

// A document's frame: a sub-window of the document area that holds the view; closing it
// asks the document's save question first.
class CMDIChildWnd : public QMdiSubWindow
{
    Q_OBJECT

public:
    explicit CMDIChildWnd(QWidget* parent = nullptr);
    ~CMDIChildWnd() override;

    CDocument* GetActiveDocument() const { return m_document; }
    void SetDocument(CDocument* document) { m_document = document; }
    // The view shown in the frame (set by the template); null once it is gone.
    QWidget* GetActiveView() const { return m_view; }
    // A view that is a ui::IActivatedView hears of it while the frame is the active one.
    void SetActiveView(QWidget* view);
    // Builds the frame's own parts around the view; false refuses the frame.
    virtual bool OnCreate() { return true; }
    // Shows and activates the frame (-1: the framework's default way).
    virtual void ActivateFrame(int show = -1);
    // The frame that holds a view (a widget inside it); null for none.
    static CMDIChildWnd* FrameOf(QWidget* view);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Tells the active view that it is active (or no longer), once each way.
    void NotifyActiveView(bool activate);

    // A document deleted elsewhere leaves no dangling pointer behind.
    QPointer<CDocument> m_document;
    QPointer<QWidget> m_view;
    // The active view was told it is active and not told otherwise since.
    bool m_viewActivated = false;
    QMetaObject::Connection m_activation;
};

class CDocTemplate
{
public:
    enum Confidence { noAttempt = 0, maybeAttemptForeign, maybeAttemptNative, yesAttemptForeign,
                      yesAttemptNative, yesAlreadyOpen };

    using DocumentFactory = std::function<CDocument*()>;
    using FrameFactory = std::function<CMDIChildWnd*()>;
    // Makes the view of a document inside its frame.
    using ViewFactory = std::function<QWidget*(CMDIChildWnd& frame, CDocument& document)>;

    // `strings` is the template's "\n"-separated string (string table entry `resourceId`).
    CDocTemplate(std::uint32_t resourceId, DocumentFactory document, FrameFactory frame,
                 ViewFactory view);
    virtual ~CDocTemplate();
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;

    std::uint32_t GetResourceId() const { return m_resourceId; }
    bool GetDocString(std::string& text, DocStringIndex index) const;
    // How well the template fits the file; an open document of that path goes to match.
    virtual Confidence MatchDocType(const char* path, CDocument*& match);
    virtual CDocument* CreateNewDocument();
    virtual CMDIChildWnd* CreateNewFrame(CDocument* document);
    virtual void InitialUpdateFrame(CMDIChildWnd* frame, CDocument* document);
    virtual void SetDefaultTitle(CDocument* document);
    // Opens a file (null: a new, untitled document) in a new frame; null on failure.
    virtual CDocument* OpenDocumentFile(const char* path, bool makeVisible = true);
    const std::vector<CDocument*>& Documents() const { return m_documents; }
    void AddDocument(CDocument* document);
    void RemoveDocument(CDocument* document);
    // Closes every document of the template; a changed one is asked about first. Cancel (or
    // a save that fails) stops the closing there, that document and the ones after it left
    // open, and gives false.
    bool CloseAllDocuments();
    int m_nUntitledCount = 0;

protected:
    // A new document in a new frame; null for both, after the framework's message, when
    // either cannot be made.
    CMDIChildWnd* CreateDocumentAndFrame(CDocument*& document);

private:
    std::uint32_t m_resourceId;
    DocumentFactory m_makeDocument;
    FrameFactory m_makeFrame;
    ViewFactory m_makeView;
    std::vector<CDocument*> m_documents;
};

namespace ui {

// The document area the templates open their frames in (the main window's).
void SetDocumentArea(QMdiArea* area);
QMdiArea* DocumentArea();
// The program's templates, in the order they were added; a file opens with the one that
// fits it best (the first among equals).
void AddDocTemplate(CDocTemplate* docTemplate);
void RemoveDocTemplate(CDocTemplate* docTemplate);
// The program's templates, in the order they were added.
const std::vector<CDocTemplate*>& DocTemplates();
CDocument* OpenDocumentFile(const char* path);
// The recent-file list, most recent first, at most RecentFileCount() paths: 4 until the
// program sets its own count (0 to 16; a smaller one drops the oldest paths).
inline constexpr int MaxRecentFileCount = 16;
int RecentFileCount();
void SetRecentFileCount(int count);
const std::vector<std::string>& RecentFiles();
void AddToRecentFiles(const std::string& path);
// A path that could not be opened leaves the list.
void RemoveFromRecentFiles(const std::string& path);
// The file-dialog filter of "desc|pattern|…||" texts in Qt's form ("desc (pattern);;…").
QString QtFilterOf(const std::string& filter);

}
