// The picture control, and the image document, view and frame.
#include "quillset/CImageCtrl.h"

#include "QuillsetResources_p.h"
#include "quillset/CFileDialogEx.h"
#include "quillset/CImageFileDialog.h"
#include "quillset/CMultiDocTemplateEx.h"
#include "quillset/EditorSettings.h"
#include "quillset/PictureFiles.h"
#include "quillset/TextUtilities.h"

#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/CWaitCursor.h>
#include <ui/CommandRouter.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <quorkit/CToolBarTrueColor.h>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QUrl>
#include <QUuid>

namespace {

constexpr std::uint32_t OpenCommand = 57601;
constexpr std::uint32_t SaveCommand = 57603;
constexpr std::uint32_t SaveAsCommand = 57604;
constexpr std::uint32_t CopyCommand = 57634;
constexpr std::uint32_t PasteCommand = 57637;
constexpr std::uint32_t ClearCommand = 57633;
constexpr std::uint32_t EnlargeCommand = 18335;
constexpr std::uint32_t PrintCommand = 57607, PrintPreviewCommand = 57609;
// The endings by which a dropped or pasted file is taken for a picture, compared without regard to
// case. The files themselves are not opened for this test.
constexpr const char* PictureExtensions[] = {"dib", "pcx", "tif", "tga", "bmp", "jpg"};

// The extension of the path's name without its point; empty when it has none.
std::string ExtensionOf(const std::string& path)
{
    // The case stays as it was: "cat.JPG" gives "JPG", so comparisons have to ignore case.
    const std::string ext = quillset::PathExtension(path);
    return ext.empty() ? ext : ext.substr(1);
}

std::string LibraryString(std::uint32_t id)
{
    // The library's resources are current just for this one load.
    CSetResourceHandle resources(&quillset::Resources());
    return ui::LoadString(id);
}

void ErrorBox(std::uint32_t id)
{
    ui::AppMessageBox(LibraryString(id), MB_OK | MB_ICONSTOP);
}

// The first local file of the data with a picture extension; empty for none.
std::string FirstPictureFile(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    // Other files are passed over, not refused: from "a.txt" and "b.PCX" the second is returned.
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        const std::string path = ui::FromQString(url.toLocalFile());
        const std::string ext = ExtensionOf(path);
        for (const char* known : PictureExtensions)
            if (text::EqualNoCase(ext, known))
                return path;
    }
    return {};
}

// Takes a drag or drop when it is acceptable.
void AnswerDrop(QDropEvent* event, bool acceptable)
{
    if (acceptable)
        event->acceptProposedAction();
    else
        event->ignore();
}

bool OffersPicture(const QMimeData* data)
{
    // Tests the kind of data and the file's ending; whether a picture can really be read shows
    // when it is taken.
    return data && (data->hasImage() || !FirstPictureFile(data).empty());
}

std::unique_ptr<SECImage> DibOf(const QImage& image)
{
    // Wraps a plain image in a SECDib, the form in which pasted, dropped and copied pictures are
    // kept here.
    auto dib = std::make_unique<SECDib>();
    dib->SetImage(image);
    return dib;
}

// The picture area: what the frame leaves (2 pixels for the edge, 2 for the focus frame).
QRect PictureArea(const QRect& client, bool framed)
{
    // A framed area of 100 by 80 leaves 92 by 72 for the picture, starting at 4, 4.
    return framed ? client.adjusted(4, 4, -4, -4) : client;
}

}

// Centres a picture in the area. One that fits keeps its size and isn't enlarged; a larger one is
// shrunk in proportion until it touches two opposite sides.
QRect FittedImageRect(const QSize& size, const QRect& area)
{
    // Returning early also keeps the divisions below from meeting a zero width.
    if (size.isEmpty() || area.isEmpty())
        return area;
    if (size.width() <= area.width() && size.height() <= area.height())
        return QRect(area.left() + (area.width() - size.width()) / 2,
                     area.top() + (area.height() - size.height()) / 2, size.width(), size.height());
    // Both ratios are height by width. A picture of 400 by 200 in an area of 100 by 100 has 0.5
    // against 1, so the width stays 100, the height becomes 50 and the picture starts 25 down.
    // With equal ratios the whole area is used.
    const float pictureAspect = static_cast<float>(size.height()) / static_cast<float>(size.width());
    const float areaAspect = static_cast<float>(area.height()) / static_cast<float>(area.width());
    int width = area.width();
    int height = area.height();
    if (areaAspect > pictureAspect)
        height = static_cast<int>(static_cast<float>(area.width()) * pictureAspect);
    else if (pictureAspect > areaAspect)
        width = static_cast<int>(static_cast<float>(area.height()) / pictureAspect);
    return QRect(area.left() + (area.width() - width) / 2, area.top() + (area.height() - height) / 2,
                 width, height);
}

// Writes a copy in the kind that the extension names and leaves the picture itself as it is.
// Failures have already been reported to the user when false comes back.
bool SaveImageByExt(const SECImage& picture, const std::string& path)
{
    const std::string ext = ExtensionOf(path);
    // Pictures of more than 8 bits per pixel are refused for this extension before anything is
    // written.
    if (picture.BitsPerPixel() > 8 && text::EqualNoCase(ext, "pcx")) {
        ErrorBox(18551);
        return false;
    }
    std::unique_ptr<SECImage> target = CreateImageByExtFile(ext.c_str());
    if (target)
        target->SetImage(picture.Image());
    // An extension without a kind and a failed write end in the same message.
    if (!target || !target->SaveImage(path.c_str())) {
        ErrorBox(18555);
        return false;
    }
    return true;
}

// Registers the commands on the control's own router; the context menu takes its entries from
// there. The scroll bars stay off until SetFullDraw, and paintEvent draws the edge, so the area's
// own frame is turned off.
CImageCtrl::CImageCtrl(QWidget* parent)
    : QAbstractScrollArea(parent), m_router(std::make_unique<ui::CommandRouter>(*this)),
      m_emptyText(LibraryString(18520))
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui::CommandRouter& r = *m_router;
    r.OnCommand(OpenCommand, [this] { OnFileOpen(); });
    r.OnUpdate(OpenCommand, [this](CCmdUI& s) { s.Enable(!m_readOnly); });
    // Suggests the present name without its extension and passes the extension separately:
    // "cat.jpg" gives "cat" and "jpg". A picture without a name is offered as "Image" with "BMP".
    r.OnCommand(SaveCommand, [this] {
        std::string base = m_fileName.empty() ? "Image" : m_fileName;
        std::string ext = m_fileName.empty() ? "BMP" : ExtensionOf(m_fileName);
        if (const std::size_t dot = base.rfind('.'); !m_fileName.empty() && dot != std::string::npos)
            base.resize(dot);
        CFileDialogEx dialog(false, ext.c_str(), base.c_str(), LibraryString(18505).c_str(), this);
        if (dialog.DoModal() == IDOK)
            OnFileSave(dialog.GetPathName());
    });
    // Used for copying as well as saving: a control whose saving is turned off shows both commands
    // disabled.
    const auto canSave = [this](CCmdUI& s) { s.Enable(m_saveAllowed && m_picture); };
    r.OnUpdate(SaveCommand, canSave);
    r.OnCommand(CopyCommand, [this] { OnEditCopy(); });
    r.OnUpdate(CopyCommand, canSave);
    r.OnCommand(PasteCommand, [this] { OnEditPaste(); });
    r.OnUpdate(PasteCommand, [this](CCmdUI& s) {
        s.Enable(IsFormatsAvailable(QApplication::clipboard()->mimeData()));
    });
    r.OnCommand(ClearCommand, [this] { OnEditClear(); });
    r.OnUpdate(ClearCommand, [this](CCmdUI& s) { s.Enable(!m_readOnly && m_picture); });
    r.OnCommand(EnlargeCommand, [this] { OnImageMaxShow(); });
    r.OnUpdate(EnlargeCommand, [this](CCmdUI& s) { s.Enable(m_bEnableMaximize); });
}

CImageCtrl::~CImageCtrl() = default;

// Takes over the picture; null empties the control. The modified flag and the text for an empty
// control are reset, so callers that want other values set them afterwards. The file name isn't
// touched.
void CImageCtrl::SetNewImage(std::unique_ptr<SECImage> picture)
{
    m_picture = std::move(picture);
    m_modified = false;
    m_emptyText = LibraryString(18520);
    UpdateScrollBars();
    viewport()->update();
}

// With load the file is read as well; without it just the name is recorded, for a picture that is
// already in place. An empty name with load clears both.
void CImageCtrl::SetNewImage(const std::string& name, bool load)
{
    m_fileName = name;
    if (load)
        SetNewImage(name.empty() ? nullptr : LoadImageFile(name.c_str()));
}

// Hands the picture to the caller and forgets the name, so whoever needs the name has to read it
// first.
std::unique_ptr<SECImage> CImageCtrl::DetachImage()
{
    m_fileName.clear();
    std::unique_ptr<SECImage> picture = std::move(m_picture);
    viewport()->update();
    return picture;
}

QSize CImageCtrl::GetFullSize() const
{
    return m_picture ? QSize(m_picture->Width(), m_picture->Height()) : QSize(0, 0);
}

void CImageCtrl::SetStrEmptyImage(const std::string& text)
{
    m_emptyText = text;
    viewport()->update();
}

void CImageCtrl::SetWindowText(const std::string& name)
{
    SetNewImage(name, true);
    // The host's value is no change of the user's.
    m_modified = false;
}

void CImageCtrl::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    viewport()->update();
}

// Switches from shrinking a large picture to showing it at full size with scroll bars.
void CImageCtrl::SetFullDraw()
{
    m_fullDraw = true;
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    UpdateScrollBars();
}

void CImageCtrl::Copy(const CImageCtrl& source)
{
    m_saveAllowed = source.m_saveAllowed;
    if (source.m_fullDraw)
        SetFullDraw();
    // The copy gets its own SECImage, so either control can later replace or drop its picture
    // without touching the other's.
    SetNewImage(source.m_picture ? DibOf(source.m_picture->Image()) : nullptr);
    // The name alone is taken over; loading here would read the file again in place of the copied
    // picture.
    SetNewImage(source.m_fileName, false);
    // Has to come after SetNewImage, which puts the standard text back.
    m_emptyText = source.m_emptyText;
    SetReadOnly(source.m_readOnly);
    m_modified = false;
}

bool CImageCtrl::IsFormatsAvailable(const QMimeData* data) const
{
    return !m_readOnly && OffersPicture(data);
}

// Takes a picture from a drop or the clipboard, preferring image data to a file. A null image or
// the lack of a picture file leaves the control unchanged.
bool CImageCtrl::CopyImageFromMime(const QMimeData* data)
{
    if (m_readOnly || !data)
        return false;
    if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (image.isNull())
            return false;
        SetNewImage(DibOf(image));
        // The data brings no file name, so this one is recorded without reading a file. It also
        // gives the save dialog an extension to offer.
        SetNewImage("NewDib.DIB", false);
    } else {
        const std::string file = FirstPictureFile(data);
        if (file.empty())
            return false;
        SetNewImage(file, true);
    }
    // Comes after SetNewImage, which clears the modified flag that this call sets.
    UserChanged();
    return true;
}

void CImageCtrl::OnFileOpen()
{
    if (m_readOnly)
        return;
    CImageFileDialog dialog(true, "BMP", nullptr, LibraryString(18504).c_str());
    if (dialog.DoModal() != IDOK)
        return;
    // Created once the dialog is closed, so the wait cursor covers the loading and not the user's
    // choosing.
    CWaitCursor wait;
    SetNewImage(dialog.GetPathName(), true);
    UserChanged();
}

bool CImageCtrl::OnFileSave(const std::string& path)
{
    // Tested here too, so that a direct call keeps to the same condition as the command.
    if (!m_picture || !m_saveAllowed)
        return false;
    CWaitCursor wait;
    return SaveImageByExt(*m_picture, path);
}

void CImageCtrl::OnEditCopy()
{
    if (m_picture)
        QApplication::clipboard()->setImage(m_picture->Image());
}

void CImageCtrl::OnEditPaste()
{
    if (m_readOnly)
        return;
    CWaitCursor wait;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // Without image data the clipboard may still hold a copied picture file, which the routine for
    // drops handles.
    if (data && !data->hasImage()) {
        CopyImageFromMime(data);
        return;
    }
    const QImage image = QApplication::clipboard()->image();
    if (image.isNull())
        return;
    // A clipboard picture has no name: it gets a new unique one.
    SetNewImage(DibOf(image));
    // The name is recorded, not loaded. Its ending gives the save dialog "BMP" as the extension.
    SetNewImage(ui::FromQString(QUuid::createUuid().toString(QUuid::WithBraces).toUpper()) + ".BMP",
                false);
    UserChanged();
}

void CImageCtrl::OnEditClear()
{
    if (m_readOnly)
        return;
    // An empty name with loading clears picture and name in one call.
    SetNewImage(std::string(), true);
    UserChanged();
}

// Setting the flag also notifies the host, clearing it is silent. The Changed signal isn't sent
// from here, unlike in UserChanged.
void CImageCtrl::SetModify(bool modified)
{
    m_modified = modified;
    if (modified)
        NotifyChange();
}

void CImageCtrl::Cut()
{
    if (m_readOnly || !m_picture)
        return;
    // Copying has to come first, since clearing drops the picture.
    OnEditCopy();
    OnEditClear();
}

// Lets a host work the control by number: 0 loads the given path, 1 opens the file dialog, 2 and 3
// run the save command. The result is 1 for done and 0 for refused or unknown; code 1 gives 1 even
// when the user cancels the dialog.
int CImageCtrl::FileRequest(int code, const char* path)
{
    switch (code) {
    case 0:
        if (m_readOnly || !path)
            return 0;
        SetNewImage(path, true);
        // A file that gave no picture is reported as 0, and no change by the user is announced.
        if (!m_picture)
            return 0;
        UserChanged();
        return 1;
    case 1:
        OnFileOpen();
        return 1;
    case 2:
    case 3:
        return m_router->Route(SaveCommand) ? 1 : 0;
    default:
        return 0;
    }
}

CImageMaximizeCtrl::CImageMaximizeCtrl(QWidget* parent) : CMaximizeCtrl(parent) {}

CImageMaximizeCtrl::~CImageMaximizeCtrl() = default;

CImageCtrl* CImageMaximizeCtrl::GetEditControl() const
{
    return dynamic_cast<CImageCtrl*>(InnerControl());
}

QWidget* CImageMaximizeCtrl::CreateEditCtrl(std::uint32_t style, const QRect& rect,
                                            QWidget* parent, int id)
{
    auto* image = new CImageCtrl(parent);
    // The style decides at creation whether large pictures scroll or are shrunk.
    if (style & FullDrawStyle)
        image->SetFullDraw();
    ui::SetDialogItemId(*image, id);
    image->setGeometry(rect);
    return image;
}

CMaxEditDlg* CImageMaximizeCtrl::CreateMaxDlg(QWidget* parent)
{
    return new CMaxImageDlg(parent);
}

void CImageCtrl::OnImageMaxShow()
{
    CMaxImageDlg dialog(window());
    dialog.SetHeader(m_fileName);
    // Makes this control the source from which CopyEdit fills the window and to which it returns
    // the picture. The window is modal, so the control outlasts the link.
    dialog.SetParentEdit(this);
    dialog.DoModal();
}

void CImageCtrl::UserChanged()
{
    // Set before the notifications, so a listener that asks finds the control already modified.
    m_modified = true;
    viewport()->update();
    emit Changed();
    NotifyChange();
}

void CImageCtrl::UpdateScrollBars()
{
    const QSize size = GetFullSize();
    const QSize client = viewport()->size();
    const bool vertical = m_fullDraw && size.height() > 0 && size.height() - 2 > client.height();
    const bool horizontal = m_fullDraw && size.width() > 0 && size.width() - 2 >= client.width();
    // The range is the part that doesn't fit: a picture 500 high in a view of 300 scrolls from 0
    // to 200 with a page of 300. A range of 0 to 0 makes an as-needed bar disappear.
    verticalScrollBar()->setRange(0, vertical ? size.height() - client.height() : 0);
    verticalScrollBar()->setPageStep(vertical ? std::max(1, client.height()) : 1);
    verticalScrollBar()->setSingleStep(10);
    horizontalScrollBar()->setRange(0, horizontal ? size.width() - client.width() : 0);
    horizontalScrollBar()->setPageStep(horizontal ? std::max(1, client.width()) : 1);
    horizontalScrollBar()->setSingleStep(10);
    viewport()->update();
}

void CImageCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QRect client = viewport()->rect();
    painter.fillRect(client, Qt::white);
    const QSize size = GetFullSize();
    // The edge is left out when a full-size picture is larger than the control both ways; then the
    // picture gets the whole surface.
    const bool framed = !(m_fullDraw && m_picture && size.width() > client.width()
                          && size.height() > client.height());
    if (framed) {
        // Dark lines at the top and left with light ones at the bottom and right give a sunken
        // look.
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(client.topLeft(), client.topRight());
        painter.drawLine(client.topLeft(), client.bottomLeft());
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(client.bottomLeft(), client.bottomRight());
        painter.drawLine(client.topRight(), client.bottomRight());
        // drawRect covers one pixel more than the rectangle's width, hence 3 on the far sides: in
        // a width of 100 the line runs from 2 to 97 and leaves two pixels free on either side.
        const QRect inner = client.adjusted(2, 2, -3, -3);
        if (m_hasFocus) {
            QPen dotted(palette().color(QPalette::WindowText), 1, Qt::DotLine);
            painter.setPen(dotted);
        } else {
            painter.setPen(palette().color(QPalette::Base));
        }
        painter.drawRect(inner);
    }
    const QRect area = PictureArea(client, framed);
    if (!m_picture) {
        painter.setPen(Qt::black);
        painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, ui::ToQString(m_emptyText));
        return;
    }
    // Measured against the area inside the frame, not the whole viewport, so that a picture drawn
    // at its own size doesn't cover the edge.
    const bool fits = size.width() <= area.width() && size.height() <= area.height();
    // A picture that fits is centred, and without full drawing a larger one is shrunk. Otherwise
    // it is moved against the scroll bars: a value of 40 starts it 40 pixels to the left of the
    // area.
    const QRect target = fits || !m_fullDraw
        ? FittedImageRect(size, area)
        : QRect(QPoint(area.left() - horizontalScrollBar()->value(),
                       area.top() - verticalScrollBar()->value()), size);
    painter.drawImage(target, m_picture->Image());
}

void CImageCtrl::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The ranges depend on the viewport's size and have to be worked out again.
    UpdateScrollBars();
}

void CImageCtrl::focusInEvent(QFocusEvent* event)
{
    // paintEvent reads this flag to choose the dotted focus frame, so a repaint follows here and
    // when the focus goes.
    m_hasFocus = true;
    viewport()->update();
    QAbstractScrollArea::focusInEvent(event);
}

void CImageCtrl::focusOutEvent(QFocusEvent* event)
{
    m_hasFocus = false;
    viewport()->update();
    emit KillFocus();
    QAbstractScrollArea::focusOutEvent(event);
}

void CImageCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends the later move and drop events only if the entering drag was accepted.
    AnswerDrop(event, IsFormatsAvailable(event->mimeData()));
}

void CImageCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    AnswerDrop(event, IsFormatsAvailable(event->mimeData()));
}

void CImageCtrl::dropEvent(QDropEvent* event)
{
    // The drop is accepted if the picture was really taken, not just on the strength of its kind.
    AnswerDrop(event, CopyImageFromMime(event->mimeData()));
}

void CImageCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    ui::CommandRouter& r = *m_router;
    // The states are brought up to date first, so that the menu opens with the right entries
    // disabled.
    r.UpdateCommands();
    // A zero in the list stands for a separator.
    for (std::uint32_t id : {OpenCommand, SaveCommand, 0u, CopyCommand, PasteCommand, ClearCommand,
                             0u, EnlargeCommand}) {
        if (id == 0)
            menu.addSeparator();
        else {
            r.UpdateCommand(id, true);
            menu.addAction(&r.Action(id));
        }
    }
    menu.exec(event->globalPos());
}

void CImageCtrl::scrollContentsBy(int, int)
{
    // The whole viewport is painted again, because the frame stays in place while the picture
    // moves.
    viewport()->update();
}

// The big picture window.

bool ShowImage(const SECImage* picture, std::string& fileName, const std::string& header,
               bool allowSave, bool allowLoad, std::unique_ptr<SECImage>* result)
{
    // Name, picture and permissions have to be set before DoModal, as CopyEdit reads them when it
    // fills the window's control.
    CMaxImageDlg dialog;
    dialog.SetHeader(header);
    dialog.SetImageFile(picture, fileName, false);
    if (!allowSave)
        dialog.DisableSaveFile();
    if (!allowLoad)
        dialog.DisableLoadFile();
    if (dialog.DoModal() != IDOK)
        return false;
    // On cancel neither the name nor the result is touched. On OK the name is replaced even if it
    // is now empty, as after the user cleared the picture, and the function then returns false.
    fileName = dialog.GetFileName();
    if (result)
        *result = dialog.DetachImage();
    return !fileName.empty();
}

CMaxImageDlg::CMaxImageDlg(QWidget* parent) : CMaxEditDlg(parent)
{
    Router().OnUpdate(PositionPaneId, [this](CCmdUI& state) {
        if (CImageCtrl* image = GetImageControl())
            state.SetText(image->GetImageFile());
    });
    Router().OnUpdate(ReadOnlyPaneId, [this](CCmdUI& state) {
        CImageCtrl* image = GetImageControl();
        state.Enable(image && image->IsReadOnly());
    });
}

CMaxImageDlg::~CMaxImageDlg() = default;

// The picture is just pointed to here; it has to stay alive until CopyEdit has made its own copy.
// The name is recorded without loading.
void CMaxImageDlg::SetImageFile(const SECImage* picture, const std::string& fileName,
                                bool readOnly)
{
    m_shown = picture;
    m_strFileName = fileName;
    m_readOnly = readOnly;
}

CImageCtrl* CMaxImageDlg::GetImageControl() const
{
    return dynamic_cast<CImageCtrl*>(Editor());
}

// Null until InitControls has made the control, or when the editor is of another class.
ui::CommandRouter* CMaxImageDlg::EditorRouter() const
{
    CImageCtrl* image = GetImageControl();
    return image ? &image->Router() : nullptr;
}

bool CMaxImageDlg::InitControls()
{
    if (!m_rebar && CreateReBar())
        AddToolBar(18265);
    CImageCtrl* image = GetImageControl();
    if (!image) {
        image = new CImageCtrl(this);
        // The big window shows pictures at full size and scrolls instead of shrinking them.
        image->SetFullDraw();
        m_editor = image;
    }
    if (!ui::SubclassDlgItem(*image, *this, EditorId))
        return false;
    image->Router().SetNext(&Router());
    return true;
}

// Fills the window's control, or returns its picture. A source control comes first, then a picture
// handed over by SetImageFile, and last a file that is loaded by its name.
bool CMaxImageDlg::CopyEdit(bool toDialog)
{
    CImageCtrl* image = GetImageControl();
    if (!image)
        return false;
    auto* source = dynamic_cast<CImageCtrl*>(m_source.data());
    if (toDialog) {
        if (source) {
            image->Copy(*source);
        } else if (m_shown) {
            image->SetNewImage(DibOf(m_shown->Image()));
            // The name goes with the picture given by the caller; the file itself isn't read.
            image->SetNewImage(m_strFileName, false);
        } else if (!m_strFileName.empty()) {
            image->SetNewImage(m_strFileName, true);
        }
        // Set after Copy, which brought over the source's own state. Forbidding the loading makes
        // the control read-only as a whole, so pasting and clearing are barred as well.
        image->SetReadOnly(m_readOnly || !m_loadAllowed || (source && source->IsReadOnly()));
        if (!m_saveAllowed)
            image->DisableFileSave();
        image->SetModify(false);
        // The enlarge command is turned off in the window, so a big window can't open another one.
        image->m_bEnableMaximize = false;
        return true;
    }
    // Has to be read before DetachImage, which clears the name.
    m_strFileName = image->GetImageFile();
    if (source) {
        // The picture is moved, not copied, and the window's control is empty afterwards. Setting
        // the source's picture clears its modified flag, so SetModify has to follow.
        source->SetNewImage(image->DetachImage());
        source->SetNewImage(m_strFileName, false);
        source->SetModify(true);
        // Sent by hand, since SetModify notifies the host but doesn't emit this signal.
        emit source->Changed();
    } else {
        // Without a source the dialog keeps the picture for its caller.
        m_picture = image->DetachImage();
    }
    return true;
}

void CMaxImageDlg::ReadDialogSize(quillset::MaxDialogPlacement& placement)
{
    placement = quillset::RememberedPlacement("ImageRect");
}

void CMaxImageDlg::SaveDialogSize(const quillset::MaxDialogPlacement& placement)
{
    // Writes through the returned reference; the key is the one that ReadDialogSize uses.
    quillset::RememberedPlacement("ImageRect") = placement;
}

// The document.

CImageDoc::CImageDoc() = default;

CImageDoc::~CImageDoc() = default;

// The one place that changes picture, path and size together, so that the views are told when all
// three agree. The path isn't put among the recent files here.
void CImageDoc::SetNewImage(std::unique_ptr<SECImage> picture, const std::string& path)
{
    m_picture = std::move(picture);
    if (m_picture) {
        SetPathName(path.c_str(), false);
        m_size = QSize(m_picture->Width(), m_picture->Height());
    } else {
        // An emptied document has no path, so the text for an empty picture becomes its title. It
        // is set after the path, as the document's last word on the caption.
        SetPathName("", false);
        SetTitle(LibraryString(18520).c_str());
        m_size = QSize(0, 0);
    }
    UpdateAllViews();
}

bool CImageDoc::OnOpenDocument(const char* path)
{
    std::unique_ptr<SECImage> picture;
    {
        // The block ends the wait cursor before a message can open.
        CWaitCursor wait;
        picture = LoadImageFile(path);
    }
    // Nothing has been changed yet, so a file that can't be read leaves the present picture and
    // path in place.
    if (!picture) {
        ui::AppMessageBox(text::Format(LibraryString(18550).c_str(), path ? path : ""),
                          MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    SetNewImage(std::move(picture), path);
    return true;
}

bool CImageDoc::OnNewDocument()
{
    if (!CMDIDocEx::OnNewDocument())
        return false;
    // A picture that is already there is kept, and no file is asked for.
    if (m_picture)
        return true;
    CImageFileDialog dialog(true, nullptr, nullptr, LibraryString(18504).c_str());
    // A chosen file that can't be opened makes the whole call fail, while a cancelled dialog gives
    // an empty document.
    if (dialog.DoModal() == IDOK)
        return OnOpenDocument(dialog.GetPathName().c_str());
    return true;
}

std::string CImageDoc::GetFilesFiltr(bool forSave)
{
    return LibraryString(forSave ? 18505 : 18504);
}

// With the same extension the picture is written in its present kind; with another it is converted
// first. From "cat.bmp", "cat2.BMP" is written directly and "cat.jpg" is converted.
bool CImageDoc::SaveImageAs(const std::string& path)
{
    if (!m_picture || path.empty())
        return false;
    const std::string ext = ExtensionOf(path);
    const std::string ownExt = ExtensionOf(GetPathName());
    if (!text::EqualNoCase(ext, ownExt)) {
        if (m_picture->BitsPerPixel() > 8 && text::EqualNoCase(ext, "pcx")) {
            ErrorBox(18551);
            return false;
        }
        std::unique_ptr<SECImage> converted = CreateImageByExtFile(ext.c_str());
        if (!converted) {
            // No kind for the extension: the document keeps its name and recent files.
            ErrorBox(18555);
            return false;
        }
        converted->SetImage(m_picture->Image());
        if (!converted->SaveImage(path.c_str())) {
            ErrorBox(18555);
            return false;
        }
        // The converted picture takes the old one's place only once it has been written, so a
        // failure leaves the document as it was.
        m_picture = std::move(converted);
    } else if (!m_picture->SaveImage(path.c_str())) {
        ErrorBox(18555);
        return false;
    }
    // The path changes after a successful write, and this time it joins the recent files.
    SetPathName(path.c_str(), true);
    return true;
}

// The view.

CImageView::CImageView(CImageDoc& document, QWidget* parent)
    : QAbstractScrollArea(parent), m_document(document),
      m_router(std::make_unique<ui::CommandRouter>(*this))
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // A document that changes its picture reports it by this signal, and the view then works out
    // its scroll ranges again.
    connect(&document, &CDocument::Updated, this, &CImageView::OnUpdate);
    ui::CommandRouter& r = *m_router;
    const auto hasPicture = [this](CCmdUI& s) { s.Enable(m_document.GetImage() != nullptr); };
    r.OnCommand(CopyCommand, [this] {
        if (m_document.GetImage())
            QApplication::clipboard()->setImage(m_document.GetImage()->Image());
    });
    r.OnUpdate(CopyCommand, hasPicture);
    r.OnCommand(PasteCommand, [this] {
        CWaitCursor wait;
        CopyImageFromMime(QApplication::clipboard()->mimeData());
    });
    r.OnUpdate(PasteCommand, [](CCmdUI& s) {
        s.Enable(OffersPicture(QApplication::clipboard()->mimeData()));
    });
    // A null picture empties the document, which also clears its path and sets the title for an
    // empty one.
    r.OnCommand(ClearCommand, [this] { m_document.SetNewImage(nullptr, std::string()); });
    r.OnUpdate(ClearCommand, hasPicture);
    r.OnCommand(OpenCommand, [this] {
        CImageFileDialog dialog(true, nullptr, nullptr, LibraryString(18504).c_str());
        if (dialog.DoModal() == IDOK)
            m_document.OnOpenDocument(dialog.GetPathName().c_str());
    });
    r.OnCommand(SaveAsCommand, [this] {
        const std::string path = m_document.GetPathName();
        const std::string ext = ExtensionOf(path);
        std::string base = path;
        if (const std::size_t dot = base.rfind('.'); dot != std::string::npos)
            base.resize(dot);
        CFileDialogEx dialog(false, ext.c_str(), base.c_str(), LibraryString(18505).c_str());
        if (dialog.DoModal() == IDOK)
            m_document.SaveImageAs(dialog.GetPathName());
    });
    r.OnUpdate(SaveAsCommand, hasPicture);
    // Plain saving is disabled in this view; Save As is the command that writes the document.
    r.OnUpdate(SaveCommand, [](CCmdUI& s) { s.Enable(false); });
    r.OnCommand(PrintCommand, [this] {
        QPrinter printer;
        printer.setDocName(ui::ToQString(m_document.GetTitle()));
        QPrintDialog dialog(&printer, this);
        // The picture takes one page, so no other page can be asked for.
        dialog.setMinMax(1, 1);
        if (dialog.exec() == QDialog::Accepted)
            Print(printer);
    });
    r.OnUpdate(PrintCommand, hasPicture);
    r.OnCommand(PrintPreviewCommand, [this] {
        QPrintPreviewDialog dialog(this);
        // The preview asks for the page again whenever its settings change, and the same routine
        // serves it and the printer.
        connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
                [this](QPrinter* printer) { Print(*printer); });
        dialog.exec();
    });
    r.OnUpdate(PrintPreviewCommand, hasPicture);
    // Sets the ranges for a picture that the document held before this view was made.
    OnUpdate();
}

CImageView::~CImageView() = default;

// A picture of 400 by 200 on a page of 1000 by 1400 has the ratios 0.5 and 1.4, so it becomes 1000
// by 500. Small pictures are enlarged too, unlike in FittedImageRect.
QRect CImageView::PrintRect(QSize picture, QSize page)
{
    if (picture.isEmpty() || page.isEmpty())
        return {};
    // The picture fills the page's width or its height, whichever it reaches first, at
    // the page's origin.
    const float pictureAspect = float(picture.height()) / float(picture.width());
    const float pageAspect = float(page.height()) / float(page.width());
    if (pageAspect > pictureAspect)
        return QRect(0, 0, page.width(), static_cast<int>(page.width() * pictureAspect));
    if (pictureAspect > pageAspect)
        return QRect(0, 0, static_cast<int>(page.height() / pictureAspect), page.height());
    return QRect(QPoint(0, 0), page);
}

bool CImageView::Print(QPrinter& printer)
{
    const SECImage* picture = m_document.GetImage();
    if (!picture || picture->Image().isNull())
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The printable area in the printer's own pixels. The painter's origin already lies at that
    // area's corner, so just the size is used.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    painter.drawImage(PrintRect(picture->Image().size(), page.size()), picture->Image());
    // The painter is ended first, so that errors met while finishing the page show in the
    // printer's state.
    return painter.end() && printer.printerState() != QPrinter::Error;
}

bool CImageView::CopyImageFromMime(const QMimeData* data)
{
    if (!data)
        return false;
    if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (image.isNull())
            return false;
        m_document.SetNewImage(DibOf(image), "NewDib.DIB");
    } else {
        const std::string file = FirstPictureFile(data);
        // OnOpenDocument has already told the user about a file that can't be read.
        if (file.empty() || !m_document.OnOpenDocument(file.c_str()))
            return false;
    }
    // Follows the new picture, so that one pasted or dropped counts as a change, even when it came
    // from a file.
    m_document.SetModifiedFlag(true);
    OnUpdate();
    return true;
}

void CImageView::OnUpdate()
{
    const QSize size = m_document.GetDocSize();
    const QSize client = viewport()->size();
    // A picture 800 wide in a viewport of 500 scrolls from 0 to 300; a smaller one gives a
    // negative difference, which is raised to 0.
    horizontalScrollBar()->setRange(0, std::max(0, size.width() - client.width()));
    horizontalScrollBar()->setPageStep(std::max(1, client.width()));
    verticalScrollBar()->setRange(0, std::max(0, size.height() - client.height()));
    verticalScrollBar()->setPageStep(std::max(1, client.height()));
    viewport()->update();
}

void CImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    // Drawn at its own size from the top left corner and moved against the scroll bars. An empty
    // document shows just the background.
    if (const SECImage* picture = m_document.GetImage())
        painter.drawImage(QPoint(-horizontalScrollBar()->value(), -verticalScrollBar()->value()),
                          picture->Image());
}

void CImageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The viewport's size enters the ranges, so they follow it.
    OnUpdate();
}

void CImageView::scrollContentsBy(int, int)
{
    // paintEvent reads the bars' values, so painting again is what moves the picture.
    viewport()->update();
}

void CImageView::dragEnterEvent(QDragEnterEvent* event)
{
    AnswerDrop(event, OffersPicture(event->mimeData()));
}

void CImageView::dragMoveEvent(QDragMoveEvent* event)
{
    AnswerDrop(event, OffersPicture(event->mimeData()));
}

void CImageView::dropEvent(QDropEvent* event)
{
    AnswerDrop(event, CopyImageFromMime(event->mimeData()));
}

// The frame.

namespace {
constexpr std::uint32_t ImageToolBarId = 18266;
constexpr const char* ImageToolBarKey = "ImagePos";
}

CImageFrame::CImageFrame(QWidget* parent) : CToolBarFrame(ImageToolBarId, ImageToolBarKey, parent) {}

CImageFrame::~CImageFrame() = default;

ui::CommandRouter* CImageFrame::ViewRouter()
{
    // The active view can be missing or of another class; null then tells the frame that there is
    // no view router.
    auto* view = dynamic_cast<CImageView*>(GetActiveView());
    return view ? &view->Router() : nullptr;
}

std::unique_ptr<CMultiDocTemplateEx> CreateImageTemplate(std::uint32_t id)
{
    return std::make_unique<CMultiDocTemplateEx>(
        id, [] { return new CImageDoc; }, [] { return new CImageFrame; },
        [](CMDIChildWnd& frame, CDocument& document) -> QWidget* {
            auto* image = dynamic_cast<CImageDoc*>(&document);
            auto* imageFrame = dynamic_cast<CMDIChildFrameEx*>(&frame);
            // Both casts are tested before the view is made, so a refusal leaves nothing to
            // delete.
            if (!image || !imageFrame)
                return nullptr;
            // The view keeps a reference to its document, so the document has to outlive it.
            auto* view = new CImageView(*image);
            imageFrame->SetView(view);
            return view;
        });
}
