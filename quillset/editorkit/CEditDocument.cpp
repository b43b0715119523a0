// The plain-text editor: document, view, frame and template.
#include "quillset/CEditDocument.h"

#include "../richtext/WholeFile_p.h"
#include "QuillsetResources_p.h"
#include "quillset/EditorSettings.h"
#include "quillset/TextUtilities.h"

#include <archive/Reader.h>
#include <archive/Writer.h>
#include <quorkit/CToolBarTrueColor.h>
#include <ui/IdleUpdate.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QMainWindow>
#include <QMimeData>
#include <QScrollBar>

// Keeps a plain text in the view when there is one and in m_pendingText while there is none;
// reading and saving choose between the two through GetView. The modified state is likewise held
// twice, by the document and by the view's text, and SetModifiedFlag brings them together. The
// view sends its file commands to the document, while pasted or dropped files make it load a new
// text there. The template at the end joins document, frame and view.
CEditDocument::CEditDocument() = default;

CEditDocument::~CEditDocument() = default;

// Only the first view counts as holder of the text; null means there is none, or that it is of
// another type.
CEditViewEx* CEditDocument::GetView() const
{
    return Views().empty() ? nullptr : dynamic_cast<CEditViewEx*>(Views().front());
}

// Takes everything left in the archive, since the text is written without a length. Nothing that
// follows the text could be read after it.
void CEditDocument::Serialize(archive::Reader& ar)
{
    const std::vector<std::uint8_t> bytes = ar.ReadBytes(ar.Remaining());
    const std::string text(bytes.begin(), bytes.end());
    if (CEditViewEx* view = GetView())
        view->SetWindowText(text);
    else
        m_pendingText = text;
}

void CEditDocument::Serialize(archive::Writer& ar)
{
    const std::string text = GetView() ? GetView()->GetWindowText() : m_pendingText;
    ar.WriteBytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Typing marks the view's text and other changes mark the document, so either one is enough.
bool CEditDocument::IsModified()
{
    CEditViewEx* view = GetView();
    return CMDIDocEx::IsModified() || (view && view->GetModify());
}

// The view's mark has to follow, otherwise IsModified would still report true after a save.
void CEditDocument::SetModifiedFlag(bool modified)
{
    CMDIDocEx::SetModifiedFlag(modified);
    if (CEditViewEx* view = GetView(); view && view->GetModify() != modified)
        view->document()->setModified(modified);
}

bool CEditDocument::OnNewDocument()
{
    if (!CMDIDocEx::OnNewDocument())
        return false;
    DeleteContents();
    return true;
}

bool CEditDocument::OnOpenDocument(const char* path)
{
    // Read whole before anything is replaced: a file that cannot be read leaves the text.
    QFile file(ui::ToQString(path ? path : ""));
    if (!path || !*path || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // readAll has no failure result of its own, so the file's error state tells a partial read
    // from a complete one.
    if (file.error() != QFileDevice::NoError)
        return false;
    const std::string text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (CEditViewEx* view = GetView())
        view->SetWindowText(text);
    else
        m_pendingText = text;
    // Comes after the text is set, so that a mark left by replacing it is cleared as well.
    SetModifiedFlag(false);
    return true;
}

// The modified flag is cleared only after a successful write, so a failed save still counts as
// unsaved.
bool CEditDocument::OnSaveDocument(const char* path)
{
    if (!path || !*path)
        return false;
    const std::string text = GetView() ? GetView()->GetWindowText() : m_pendingText;
    if (!quillset::WriteFileWhole(path, text))
        return false;
    SetModifiedFlag(false);
    return true;
}

// Empties both places, so that no earlier text comes back when the view is missing.
void CEditDocument::DeleteContents()
{
    m_pendingText.clear();
    if (CEditViewEx* view = GetView())
        view->SetWindowText(std::string());
}

std::string CEditDocument::GetFilesFiltr(bool)
{
    CSetResourceHandle resources(&quillset::Resources());
    return ui::LoadString(18500);
}

CEditViewEx::CEditViewEx(CEditDocument& document, QWidget* parent)
    : CMultiEditEx(parent), m_document(document)
{
    SetAcceleratorTable(18278);
    ui::CommandRouter& router = Router();
    router.OnCommand(OpenCommand, [this] { m_document.OnFileOpenCurDoc(); });
    router.OnCommand(SaveCommand, [this] { m_document.DoFileSave(); });
    // Save is offered only for a writable, non-empty text with changes.
    router.OnUpdate(SaveCommand, [this](CCmdUI& state) {
        state.Enable(!isReadOnly() && !this->document()->isEmpty() && m_document.IsModified());
    });
    router.OnCommand(SaveAsCommand, [this] { m_document.DoSave(nullptr); });
    // Files on the clipboard go the same way as dropped ones, and a refusal there does not fall
    // back to pasting text.
    router.OnCommand(PasteCommand, [this] {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        std::vector<std::string> files;
        if (GetFileList(data, files)) {
            CopyTextFromOle(data, QPoint(0, 0));
            return;
        }
        Paste();
    });
    // Selecting everything can scroll the view, so the scroll position is put back afterwards.
    router.OnCommand(SelectAllCommand, [this] {
        const int scroll = verticalScrollBar()->value();
        selectAll();
        verticalScrollBar()->setValue(scroll);
    });
    ui::RegisterIdleUpdate(&Router());
    // The update handlers use the document, so they must not run on idle once it is destroyed,
    // even if the view still exists. The view's own destructor covers the opposite order.
    connect(&document, &QObject::destroyed, this, [this] { ui::UnregisterIdleUpdate(&Router()); });
}

CEditViewEx::~CEditViewEx()
{
    ui::UnregisterIdleUpdate(&Router());
}

// When the data carries files, they alone decide and any text beside them is not considered.
bool CEditViewEx::IsFormatsAvailable(const QMimeData* data) const
{
    if (isReadOnly() || !data)
        return false;
    std::vector<std::string> files;
    if (GetFileList(data, files))
        return !files.empty() && !GetFirsFileExt(files, NonTextExtensions, nullptr, false);
    return quillset::HasFormat(data, CF_TEXT) || quillset::HasFormat(data, CF_UNICODETEXT);
}

Qt::DropAction CEditViewEx::OnDragEnter(const QMimeData* data)
{
    return IsFormatsAvailable(data) ? Qt::CopyAction : Qt::IgnoreAction;
}

// Repeats the test made on entering, so both steps accept the same data.
bool CEditViewEx::OnDrop(const QMimeData* data, const QPoint& point)
{
    return IsFormatsAvailable(data) && CopyTextFromOle(data, point);
}

// Text is inserted at the point, whereas a file replaces the whole document and ignores the point.
// False means that nothing was taken over.
bool CEditViewEx::CopyTextFromOle(const QMimeData* data, const QPoint& point)
{
    if (isReadOnly() || !data)
        return false;
    std::vector<std::string> files;
    if (!GetFileList(data, files)) {
        if (!DropText(data, point))
            return false;
    } else {
        std::string file;
        if (!GetFirsFileExt(files, NonTextExtensions, &file, true))
            return false;
        // The file takes the text's place: a changed text is not dropped without asking.
        if (!m_document.SaveModified() || !m_document.OnOpenDocument(file.c_str()))
            return false;
        // The path changes only after the file has loaded, so a failed load keeps the old one.
        m_document.SetPathName(file.c_str());
    }
    m_document.SetModifiedFlag(true);
    m_document.UpdateAllViews();
    return true;
}

namespace {

constexpr const char* ToolBarKey = "EditPos";
constexpr std::uint32_t ToolBarId = 18267;

}

CEditFrame::CEditFrame(QWidget* parent) : CToolBarFrame(ToolBarId, ToolBarKey, parent) {}

CEditFrame::~CEditFrame() = default;

// Null when no view is active or the active one is not a text view.
ui::CommandRouter* CEditFrame::ViewRouter()
{
    auto* view = dynamic_cast<CEditViewEx*>(GetActiveView());
    return view ? &view->Router() : nullptr;
}

std::unique_ptr<CMultiDocTemplateEx> CreateEditTemplate(std::uint32_t id)
{
    return std::make_unique<CMultiDocTemplateEx>(
        id, [] { return new CEditDocument; }, [] { return new CEditFrame; },
        [](CMDIChildWnd& frame, CDocument& document) -> QWidget* {
            auto* text = dynamic_cast<CEditDocument*>(&document);
            auto* editorFrame = dynamic_cast<CMDIChildFrameEx*>(&frame);
            if (!text || !editorFrame)
                return nullptr;
            // Made without a parent; SetView places it in the frame. Returning null above reports
            // a document or frame of the wrong type before a view is created.
            auto* view = new CEditViewEx(*text);
            editorFrame->SetView(view);
            return view;
        });
}
