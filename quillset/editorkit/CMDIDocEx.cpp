// The editors' base document.
#include "quillset/CMDIDocEx.h"

#include "quillset/CFileDialogEx.h"
#include "quillset/CMDIChildFrameEx.h"

#include <ui/CWaitCursor.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QFileDialog>
#include <QMdiArea>
#include <QTimer>

namespace {

QWidget* DialogOwner()
{
    // Dialogs are owned by the main window around the document area, or have no owner while there
    // is no area.
    return ui::DocumentArea() ? ui::DocumentArea()->window() : nullptr;
}

}

CMDIDocEx::CMDIDocEx() = default;

CMDIDocEx::~CMDIDocEx() = default;

// An empty filter makes DoSave use the base class's own save and FileOpenCurDoc the template's
// filter name. An override gets true for saving and false for opening.
std::string CMDIDocEx::GetFilesFiltr(bool)
{
    return {};
}

bool CMDIDocEx::DoSave(const char* path, bool replace)
{
    // A given path is saved without asking; the dialog below is for a null or empty one.
    if (path && *path)
        return CDocument::DoSave(path, replace);
    const std::string filter = GetFilesFiltr(true);
    if (filter.empty())
        return CDocument::DoSave(path, replace);
    std::string name = GetPathName();
    // An untitled document is offered its title up to the first character in this set: "Notes #2"
    // becomes "Notes". With replace false the name stays empty.
    if (replace && name.empty())
        name = GetTitle().substr(0, GetTitle().find_first_of(" #%;/\\"));
    // No default extension is passed, so the dialog derives it from the filter's chosen type.
    CFileDialogEx dialog(false, nullptr, name.c_str(), filter.c_str(), DialogOwner());
    dialog.setWindowTitle(ui::ToQString(ui::LoadString(replace ? 61441 : 61444)));
    if (dialog.DoModal() != IDOK)
        return false;
    name = dialog.GetPathName();
    // The save writes a whole new file or leaves the old one; nothing is deleted after.
    return CDocument::DoSave(name.c_str(), replace);
}

// Loads another file into this same document. Unsaved changes are settled first; a refusal there,
// a cancelled dialog or a failed load returns false.
bool CMDIDocEx::FileOpenCurDoc()
{
    if (!SaveModified())
        return false;
    const std::string own = GetFilesFiltr(false);
    QString filter = ui::QtFilterOf(own);
    if (own.empty()) {
        std::string name;
        if (GetDocTemplate())
            GetDocTemplate()->GetDocString(name, filterName);
        filter = ui::ToQString(name);
    }
    const QString chosen = QFileDialog::getOpenFileName(
        DialogOwner(), ui::ToQString(ui::LoadString(61440)), QString(), filter, nullptr,
        QFileDialog::DontUseNativeDialog);
    if (chosen.isEmpty())
        return false;
    const std::string path = ui::FromQString(chosen);
    CWaitCursor wait;
    if (!OnOpenDocument(path.c_str()))
        return false;
    // The path changes after a successful load, and the modified flag is cleared before the views
    // are redrawn from the new contents.
    SetPathName(path.c_str());
    SetModifiedFlag(false);
    UpdateAllViews();
    return true;
}

void CMDIDocEx::OnFileOpenCurDoc()
{
    FileOpenCurDoc();
}

// While the frame of the first view shows a preview, closing ends the preview and leaves the
// document open.
void CMDIDocEx::OnFileClose()
{
    CMDIChildWnd* frame = Views().empty() ? nullptr : CMDIChildWnd::FrameOf(Views().front());
    auto* zoomed = dynamic_cast<CMDIChildFrameEx*>(frame);
    if (zoomed && zoomed->OnIsPrintPreviewMode()) {
        QPointer<CMDIChildFrameEx> target(zoomed);
        // Deferred, so that the command that asked for the close is finished before the preview
        // goes; the guarded pointer covers a frame deleted in between.
        QTimer::singleShot(0, zoomed, [target] {
            if (target)
                target->Router().Route(CMDIChildFrameEx::PreviewCloseCommand);
        });
        return;
    }
    CDocument::OnFileClose();
}
