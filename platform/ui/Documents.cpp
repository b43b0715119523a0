// Templates, documents and frames of the multiple-document windows.
#include "ui/Documents.h"

#include "PlatformResources_p.h"
#include "ui/CWaitCursor.h"
#include "ui/MessageBox.h"
#include "ui/QtText.h"
#include "ui/Resources.h"

#include <text/CaseRules.h>
#include <text/Format.h>

#include <QCloseEvent>
#include <QFileDialog>
#include <QMdiArea>
#include <QPointer>

#include <algorithm>

namespace {

// Builds and closes the document, view and frame triples of a multiple-document window. A template
// uses its factories to make a document, then a frame and view tied to it, and only then has the
// document load a file or start empty. Closing can start from the frame or from the document;
// whichever side starts clears the frame's document pointer before calling the other, so the two
// do not call each other endlessly. The area, the templates and the recent files are
// function-local statics shared by everything below, and neither templates nor documents are owned
// by the lists that hold them.
QPointer<QMdiArea>& Area()
{
    // Becomes null by itself when the area is destroyed, which is why users of Area() test it
    // before each call.
    static QPointer<QMdiArea> area;
    return area;
}

std::vector<CDocTemplate*>& Templates()
{
    static std::vector<CDocTemplate*> templates;
    return templates;
}

std::vector<std::string>& Recent()
{
    static std::vector<std::string> recent;
    return recent;
}

int& RecentCount()
{
    static int count = 4;
    return count;
}

// The framework's texts, this library's own.
std::string TextOf(std::uint32_t id)
{
    // Has to be in place before the lookup, since these ids belong to this library's resources;
    // GetDocString looks its string up without this switch.
    CSetResourceHandle resources(&ui::PlatformResources());
    return ui::LoadString(id);
}

}

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    // The template lists its documents by plain pointer, so a dying document must take itself out.
    // A template that dies first has already set this pointer to null.
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

bool CDocument::OnNewDocument()
{
    DeleteContents();
    // With the path empty, the next DoFileSave passes null to DoSave and so asks for a file name.
    m_strPathName.clear();
    SetModifiedFlag(false);
    return true;
}

// Reads nothing and reports failure, upon which CDocTemplate::OpenDocumentFile deletes both frame
// and document. A document type that can be read from a file has to supply its own version.
bool CDocument::OnOpenDocument(const char*)
{
    DeleteContents();
    SetModifiedFlag(false);
    return false;
}

bool CDocument::OnSaveDocument(const char*)
{
    // False makes DoSave stop before it changes the path, and makes SaveModified refuse the close.
    return false;
}

void CDocument::OnCloseDocument()
{
    // Works on a copy because RemoveView erases from m_views during the loop.
    const std::vector<QWidget*> views = m_views;
    for (QWidget* view : views) {
        RemoveView(view);
        // The frame that is closing already let the document go.
        CMDIChildWnd* frame = CMDIChildWnd::FrameOf(view);
        if (frame && frame->GetActiveDocument() == this) {
            // With the document cleared first, the frame's closeEvent neither asks about saving
            // again nor calls back into this method.
            frame->SetDocument(nullptr);
            frame->close();
        }
    }
    DeleteContents();
    // Deletion waits for the event loop because callers such as closeEvent and CloseAllDocuments
    // are still on the stack.
    if (m_bAutoDelete)
        deleteLater();
}

void CDocument::OnFileClose()
{
    // The question is asked here because OnCloseDocument closes without asking.
    if (SaveModified())
        OnCloseDocument();
}

void CDocument::DeleteContents() {}

void CDocument::Serialize(archive::Reader&) {}

void CDocument::Serialize(archive::Writer&) {}

bool CDocument::IsModified()
{
    return m_bModified;
}

void CDocument::SetModifiedFlag(bool modified)
{
    m_bModified = modified;
}

// True means the caller may go on and drop the contents: nothing was modified, the save succeeded,
// or the user answered No. Cancel and a failed save both give false.
bool CDocument::SaveModified()
{
    if (!IsModified())
        return true;
    std::string name = m_strPathName.empty() ? m_strTitle : m_strPathName;
    const std::string question =
        text::Format(TextOf(61446).c_str(), name.c_str());
    switch (ui::AppMessageBox(question, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDYES:
        // Passes the save's result on, so cancelling the file dialog also cancels the close that
        // led here.
        return DoFileSave();
    case IDNO:
        return true;
    default:
        return false;
    }
}

// Saves to the path, or asks for one when it is null or empty. With replace set the document takes
// over the new name; without it the file is written as a copy and the document keeps its path and
// title.
bool CDocument::DoSave(const char* path, bool replace)
{
    std::string name = path ? path : "";
    if (name.empty()) {
        name = m_strPathName;
        if (replace && name.empty()) {
            // Proposes the title up to the first character that is awkward in a file name: "Report
            // #2" is cut at the space and gives "Report". If none occurs, find_first_of returns
            // npos and the whole title is kept.
            name = m_strTitle.substr(0, m_strTitle.find_first_of(" #%;/\\"));
            std::string ext;
            // The extension string may hold several separated by semicolons; ".txt;.log" adds just
            // ".txt".
            if (m_pDocTemplate && m_pDocTemplate->GetDocString(ext, filterExt))
                name += ext.substr(0, ext.find(';'));
        }
        std::string filter;
        if (m_pDocTemplate)
            m_pDocTemplate->GetDocString(filter, filterName);
        const QString chosen = QFileDialog::getSaveFileName(
            Area() ? Area()->window() : nullptr,
            ui::ToQString(TextOf(replace ? 61441 : 61444)),
            ui::ToQString(name), ui::ToQString(filter), nullptr,
            QFileDialog::DontUseNativeDialog);
        // An empty name means that the dialog was cancelled; nothing has been changed by then.
        if (chosen.isEmpty())
            return false;
        name = ui::FromQString(chosen);
    }
    CWaitCursor wait;
    if (!OnSaveDocument(name.c_str()))
        return false;
    // Comes after the write has succeeded, so a failed save leaves the old path and title
    // standing.
    if (replace)
        SetPathName(name.c_str());
    return true;
}

bool CDocument::DoFileSave()
{
    return DoSave(m_strPathName.empty() ? nullptr : m_strPathName.c_str());
}

void CDocument::SetPathName(const char* path, bool addToMRU)
{
    m_strPathName = path ? path : "";
    const std::size_t slash = m_strPathName.find_last_of('/');
    // The title is the part after the last slash: "/data/plan.txt" gives "plan.txt". A path
    // without a slash is used whole.
    SetTitle((slash == std::string::npos ? m_strPathName : m_strPathName.substr(slash + 1)).c_str());
    if (addToMRU && !m_strPathName.empty())
        ui::AddToRecentFiles(m_strPathName);
}

void CDocument::SetTitle(const char* title)
{
    m_strTitle = title ? title : "";
    // Frames made by CreateNewFrame listen to this signal to renew their window title.
    emit TitleChanged();
}

void CDocument::AddView(QWidget* view)
{
    // Null and views already listed are ignored, so a view is told of a change once per update.
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void CDocument::RemoveView(QWidget* view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

// This form emits the signal alone and does not call OnUpdate; the form with a sender does the
// reverse.
void CDocument::UpdateAllViews()
{
    emit Updated();
}

void CDocument::UpdateAllViews(QWidget* sender, std::intptr_t hint, QObject* hintObject)
{
    // A view may close its document's other views while it hears the change.
    const std::vector<QPointer<QWidget>> views(m_views.begin(), m_views.end());
    // A view deleted during the loop reads as null, fails the cast and is skipped, as is a widget
    // that is no IDocumentView. The sender is left out; a null sender means that each remaining
    // view is told.
    for (const QPointer<QWidget>& view : views)
        if (auto* listener = dynamic_cast<ui::IDocumentView*>(view.data()); listener && view != sender)
            listener->OnUpdate(sender, hint, hintObject);
}

CMDIChildWnd::CMDIChildWnd(QWidget* parent) : QMdiSubWindow(parent)
{
    // Closing the frame also deletes it, so a frame pointer must not be used once close() has been
    // accepted.
    setAttribute(Qt::WA_DeleteOnClose);
    // The signal also comes for changes such as maximizing; NotifyActiveView filters out those
    // that leave the active bit as it was.
    m_activation = connect(this, &QMdiSubWindow::windowStateChanged, this,
                           [this](Qt::WindowStates, Qt::WindowStates now) {
                               NotifyActiveView((now & Qt::WindowActive) != 0);
                           });
}

CMDIChildWnd::~CMDIChildWnd()
{
    // Has to happen here, while the child widgets still exist: QWidget's destructor deletes them
    // afterwards.
    NotifyActiveView(false);
    // The sub-window deactivates itself as it goes, after this part of it is gone.
    disconnect(m_activation);
}

void CMDIChildWnd::SetActiveView(QWidget* view)
{
    if (view == m_view)
        return;
    // The old view is told before m_view changes. The new one is told at once if the frame is
    // active, otherwise when the frame next becomes so.
    NotifyActiveView(false);
    m_view = view;
    if (windowState() & Qt::WindowActive)
        NotifyActiveView(true);
}

void CMDIChildWnd::NotifyActiveView(bool activate)
{
    if (activate == m_viewActivated)
        return;
    // Set before the call, so that a repeated notification arriving from within OnActivateView is
    // dropped.
    m_viewActivated = activate;
    if (auto* view = dynamic_cast<ui::IActivatedView*>(m_view.data()))
        view->OnActivateView(activate);
}

void CMDIChildWnd::ActivateFrame(int)
{
    show();
    if (Area())
        Area()->setActiveSubWindow(this);
}

CMDIChildWnd* CMDIChildWnd::FrameOf(QWidget* view)
{
    // Starts with the view itself and climbs its parents, so a frame passed in is its own result;
    // a widget outside any frame gives null.
    for (QWidget* widget = view; widget; widget = widget->parentWidget())
        if (auto* frame = qobject_cast<CMDIChildWnd*>(widget))
            return frame;
    return nullptr;
}

void CMDIChildWnd::closeEvent(QCloseEvent* event)
{
    if (m_document && !m_document->SaveModified()) {
        // The user cancelled or the save failed: the frame stays open and its document attached.
        event->ignore();
        return;
    }
    // The view goes with the frame: it stops being active first.
    NotifyActiveView(false);
    if (m_document) {
        CDocument* document = m_document;
        // Cleared first, so OnCloseDocument passes over this frame while it closes the document's
        // other frames.
        m_document = nullptr;
        document->OnCloseDocument();
    }
    QMdiSubWindow::closeEvent(event);
}

CDocTemplate::CDocTemplate(std::uint32_t resourceId, DocumentFactory document,
                           FrameFactory frame, ViewFactory view)
    : m_resourceId(resourceId), m_makeDocument(std::move(document)),
      m_makeFrame(std::move(frame)), m_makeView(std::move(view))
{
}

CDocTemplate::~CDocTemplate()
{
    // Leaves the global list first, then detaches the documents so that their destructors do not
    // call into a dead template. The documents themselves live on.
    ui::RemoveDocTemplate(this);
    for (CDocument* document : m_documents)
        document->SetDocTemplate(nullptr);
}

// Fetches one field of the newline-separated resource string, counting from 0. In
// "Main\nDoc\nText" index 1 skips past the newline at 4, starts at 5 and takes three characters,
// "Doc". A missing field and an empty one both give false with empty text.
bool CDocTemplate::GetDocString(std::string& text, DocStringIndex index) const
{
    text.clear();
    const std::string all = ui::LoadString(m_resourceId);
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = all.find('\n', start);
        if (start == std::string::npos)
            return false;
        ++start;
    }
    // For the last field find returns npos; the length is then larger than what is left, and
    // substr stops at the end.
    text = all.substr(start, all.find('\n', start) - start);
    return !text.empty();
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(const char* path, CDocument*& match)
{
    match = nullptr;
    for (CDocument* document : m_documents)
        if (path && text::EqualNoCase(document->GetPathName(), path)) {
            match = document;
            return yesAlreadyOpen;
        }
    // A path that is not open gets this same answer whatever its extension; a null path ends up
    // here too.
    return yesAttemptForeign;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    CDocument* document = m_makeDocument ? m_makeDocument() : nullptr;
    if (document)
        AddDocument(document);
    return document;
}

CMDIChildWnd* CDocTemplate::CreateNewFrame(CDocument* document)
{
    if (!m_makeFrame || !document)
        return nullptr;
    CMDIChildWnd* frame = m_makeFrame();
    if (!frame)
        return nullptr;
    // The document is attached before the view factory runs, so the factory gets a frame that
    // already knows its document.
    frame->SetDocument(document);
    QWidget* view = m_makeView ? m_makeView(*frame, *document) : nullptr;
    if (view) {
        frame->SetActiveView(view);
        document->AddView(view);
    }
    if (!frame->OnCreate()) {
        // Undoes the links in both directions before the frame is deleted, leaving the document
        // without a view from the failed attempt.
        frame->SetDocument(nullptr);
        if (view)
            document->RemoveView(view);
        delete frame;
        return nullptr;
    }
    // A frame made without a parent carries the top-level window type; the area is handed
    // the sub-window's type, which it would set itself, so that it does not re-parent the
    // frame a second time and compute its title bar's geometry twice.
    if (Area())
        Area()->addSubWindow(frame, (frame->windowFlags() & ~Qt::WindowType_Mask) | Qt::SubWindow);
    // The frame is the context object, so the connection ends with either side and the lambda
    // cannot run on a deleted one.
    QObject::connect(document, &CDocument::TitleChanged, frame, [frame, document] {
        frame->setWindowTitle(ui::ToQString(document->GetTitle()));
    });
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CMDIChildWnd* frame, CDocument* document)
{
    frame->setWindowTitle(ui::ToQString(document->GetTitle()));
    frame->ActivateFrame();
    document->UpdateAllViews();
}

void CDocTemplate::SetDefaultTitle(CDocument* document)
{
    std::string name;
    if (!GetDocString(name, docName))
        name = "Untitled";
    // Numbers from 1: with the name "Sheet" and a count of 0 the title is "Sheet1". The count
    // itself goes up in OpenDocumentFile.
    document->SetTitle(text::Format("%s%d", name.c_str(), m_nUntitledCount + 1).c_str());
}

CMDIChildWnd* CDocTemplate::CreateDocumentAndFrame(CDocument*& document)
{
    document = CreateNewDocument();
    if (!document) {
        ui::AppMessageBox(TextOf(61700), MB_ICONSTOP);
        return nullptr;
    }
    const bool autoDelete = document->m_bAutoDelete;
    // Keeps the document from scheduling its own deletion should it be closed while the frame is
    // being made; a failure is followed by the explicit delete below.
    document->m_bAutoDelete = false;
    CMDIChildWnd* frame = CreateNewFrame(document);
    document->m_bAutoDelete = autoDelete;
    if (!frame) {
        ui::AppMessageBox(TextOf(61700), MB_ICONSTOP);
        delete document;
        document = nullptr;
    }
    return frame;
}

CDocument* CDocTemplate::OpenDocumentFile(const char* path, bool makeVisible)
{
    CDocument* document = nullptr;
    CMDIChildWnd* frame = CreateDocumentAndFrame(document);
    if (!frame)
        return nullptr;
    // Loading comes after the frame and view are attached, so contents arrive with the views
    // already listed.
    const bool opened = path ? document->OnOpenDocument(path) : document->OnNewDocument();
    if (!opened) {
        frame->SetDocument(nullptr);
        delete frame;
        // The document's destructor takes it out of the template's list.
        delete document;
        return nullptr;
    }
    if (path) {
        document->SetPathName(path);
    } else {
        SetDefaultTitle(document);
        ++m_nUntitledCount;
    }
    if (makeVisible)
        InitialUpdateFrame(frame, document);
    return document;
}

void CDocTemplate::AddDocument(CDocument* document)
{
    m_documents.push_back(document);
    document->SetDocTemplate(this);
}

void CDocTemplate::RemoveDocument(CDocument* document)
{
    m_documents.erase(std::remove(m_documents.begin(), m_documents.end(), document),
                      m_documents.end());
}

// Stops at the first document the user will not close; those closed before it stay closed.
bool CDocTemplate::CloseAllDocuments()
{
    // A document lets itself go later; one deleted meanwhile is passed over.
    std::vector<QPointer<CDocument>> documents(m_documents.begin(), m_documents.end());
    for (const QPointer<CDocument>& document : documents) {
        if (!document)
            continue;
        if (!document->SaveModified())
            return false;
        // Tested again because SaveModified may show a dialog, whose event loop can delete the
        // document.
        if (document)
            document->OnCloseDocument();
    }
    return true;
}

namespace ui {

void SetDocumentArea(QMdiArea* area)
{
    Area() = area;
}

QMdiArea* DocumentArea()
{
    return Area();
}

void AddDocTemplate(CDocTemplate* docTemplate)
{
    // The registration order matters: it settles ties in OpenDocumentFile. The template must stay
    // alive while listed, and its destructor removes it.
    Templates().push_back(docTemplate);
}

const std::vector<CDocTemplate*>& DocTemplates()
{
    return Templates();
}

void RemoveDocTemplate(CDocTemplate* docTemplate)
{
    auto& all = Templates();
    all.erase(std::remove(all.begin(), all.end(), docTemplate), all.end());
}

CDocument* OpenDocumentFile(const char* path)
{
    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestConfidence = CDocTemplate::noAttempt;
    for (CDocTemplate* docTemplate : Templates()) {
        CDocument* open = nullptr;
        const auto confidence = docTemplate->MatchDocType(path, open);
        if (confidence == CDocTemplate::yesAlreadyOpen && open) {
            // An open document is not read again; the frames of its views are brought forward
            // instead.
            for (QWidget* view : open->Views())
                if (CMDIChildWnd* frame = CMDIChildWnd::FrameOf(view))
                    if (Area())
                        Area()->setActiveSubWindow(frame);
            return open;
        }
        // Strictly greater, so among equally confident templates the one registered first wins.
        if (confidence > bestConfidence) {
            bestConfidence = confidence;
            best = docTemplate;
        }
    }
    return best ? best->OpenDocumentFile(path) : nullptr;
}

const std::vector<std::string>& RecentFiles()
{
    return Recent();
}

int RecentFileCount()
{
    return RecentCount();
}

void SetRecentFileCount(int count)
{
    RecentCount() = std::clamp(count, 0, MaxRecentFileCount);
    // Shrinking cuts from the back, which drops the oldest entries.
    if (Recent().size() > static_cast<std::size_t>(RecentCount()))
        Recent().resize(static_cast<std::size_t>(RecentCount()));
}

void AddToRecentFiles(const std::string& path)
{
    // Removing first turns a repeated path into a move to the front: a, b, c, d becomes c, a, b, d
    // when c is added. With a limit of 4, adding e to a, b, c, d drops d.
    RemoveFromRecentFiles(path);
    auto& recent = Recent();
    recent.insert(recent.begin(), path);
    if (recent.size() > static_cast<std::size_t>(RecentCount()))
        recent.resize(static_cast<std::size_t>(RecentCount()));
}

void RemoveFromRecentFiles(const std::string& path)
{
    auto& recent = Recent();
    recent.erase(std::remove_if(recent.begin(), recent.end(),
                                [&](const std::string& p) { return text::EqualNoCase(p, path); }),
                 recent.end());
}

// Rewrites a bar-separated filter list for Qt's file dialogs: "Text (*.txt)|*.txt;*.log||" splits
// into "Text (*.txt)", "*.txt;*.log" and an empty field, and gives "Text (*.txt *.log)". Several
// pairs are joined by ";;".
QString QtFilterOf(const std::string& filter)
{
    QStringList parts;
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start < filter.size()) {
        const std::size_t bar = filter.find('|', start);
        fields.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos
                                                                       : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    // Takes description and patterns in pairs; a last field without a partner is ignored.
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
        if (fields[i].empty())
            break;
        QString description = ToQString(fields[i]).trimmed();
        // Drops patterns already written in the description, as they are appended anew below. A
        // description that is nothing but a parenthesis is kept.
        if (description.endsWith(u')')) {
            const qsizetype open = description.lastIndexOf(u'(');
            if (open > 0)
                description = description.left(open).trimmed();
        }
        QStringList patterns;
        for (const QString& p : ToQString(fields[i + 1]).split(u';', Qt::SkipEmptyParts))
            patterns << p.trimmed();
        parts << description + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return parts.join(QStringLiteral(";;"));
}

}
