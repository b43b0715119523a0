// The extra-segment editor's window: the splitter of list and view, the switch of views,
// the save and full-screen commands, the placement and the list's width in the profile;
// the code view, the settings grid, and opening a segment in a window of its own.
#include "admin/CExSegmentChildFrame.h"

#include "admin/CExSegmentDocument.h"
#include "admin/IDesignerWindow.h"

#include <editor/CChildFrameResSettings.h>
#include <editor/CSegmentListView.h>
#include <shell/CMainFrame.h>
#include <shell/CRookDesignerApp.h>
#include <shell/SegmentTables.h>

#include <quillset/SECEditEx.h>
#include <quorcore/CConfigProfile.h>
#include <shelfwork/ObjectSearchData.h>
#include <ui/CommandRouter.h>
#include <ui/MainWindow.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/WindowPlacement.h>

#include <QCloseEvent>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSplitter>
#include <QStyle>

#include <algorithm>
#include <vector>

namespace {

// Hosts the editor of one extra segment: a segment list on the left and, on the right, either the
// code view or the settings grid. The views keep no lasting copy of their own; the frame sends
// them SegmentStore to write into the document and SegmentLoad to read from it, and a switch of
// segment does both around the replacement. The frame owns its document and deletes it after the
// views. OpenExtSegmentEditor is the way in: it activates a window already open on the same object
// or builds document and frame in a fixed order. Window state and list width are kept in the
// profile.
constexpr const char* FrameSection = "CExSegmentChildFrame";
constexpr const char* WidthKey = "SegmentListWidth";
constexpr const char* PlacementKey = "Window_Placenent";
constexpr int DefaultListWidth = SegmentSplit::DefaultListWidth;
constexpr std::uint32_t CodeMenu = 1110;
constexpr std::uint32_t PlainMenu = 1008;

CConfigProfile* Profile()
{
    CRookDesignerApp* app = CRookDesignerApp::App();
    return app ? app->GetConfigProfile() : nullptr;
}

std::string DateText(const TIMESTAMP_STRUCT& date)
{
    char buffer[32];
    // Gives day, month and year, so 5 March 2024 becomes 05-03-2024.
    std::snprintf(buffer, sizeof buffer, "%02u-%02u-%04d", static_cast<unsigned>(date.day),
                  static_cast<unsigned>(date.month), static_cast<int>(date.year));
    return buffer;
}

std::vector<QPointer<CExSegmentDocument>>& OpenDocuments()
{
    static std::vector<QPointer<CExSegmentDocument>> documents;
    // A QPointer turns null when its document is deleted, so closed documents drop out at the next
    // call and nobody has to remove them by hand.
    std::erase_if(documents, [](const QPointer<CExSegmentDocument>& document) { return !document; });
    return documents;
}

CExSegmentChildFrame* FrameOf(CExSegmentDocument& document)
{
    // The document does not know its frame, so it is found through the views. Null when none of
    // them sits in such a frame.
    for (QWidget* view : document.Views())
        if (auto* frame = qobject_cast<CExSegmentChildFrame*>(CMDIChildWnd::FrameOf(view)))
            return frame;
    return nullptr;
}

QMdiArea* EditorArea()
{
    CRookDesignerApp* app = CRookDesignerApp::App();
    if (app && app->MainFrame())
        return app->MainFrame()->DocumentArea();
    return ui::DocumentArea();
}

}

CExSegmentView::CExSegmentView(CExSegmentDocument& document, QWidget* parent)
    : CSimpleCodeEditorView(parent), m_document(document)
{
}

int CExSegmentView::OnEditorNotify(std::uint32_t code, std::intptr_t data)
{
    switch (code) {
    case ui::SegmentLoad:
        ShowText(m_document.m_strText, m_document.IsReadOnly());
        return 0;
    case ui::SegmentStore:
        // A read-only text cannot have changed, so the document's copy is left alone.
        if (Text().GetReadOnly())
            return 0;
        m_document.m_strText = Text().GetEditText();
        // A text too long to be stored keeps its mark, so the document stays modified.
        if (m_document.m_strText.size() <= CExSegmentDocument::MaxTextLength)
            Text().SetModified(false);
        return 0;
    case ui::SegmentShowHit:
        // The data is the address of the hit, valid only for the duration of the call; see
        // GoToPlace.
        if (data)
            ShowHit(*reinterpret_cast<const OS_RETURN_DATA*>(data));
        return 0;
    case ui::SegmentIsModified:
        return Text().IsModified() ? 1 : 0;
    default:
        return 0;
    }
}

CExtSegmentSettingsView::CExtSegmentSettingsView(CExSegmentDocument& document, QWidget* parent)
    : CSettingsHerGridView(parent), m_document(document)
{
    SetDocument(&document);
}

int CExtSegmentSettingsView::OnEditorNotify(std::uint32_t code, std::intptr_t)
{
    // The grid is built once: a further load would append the same lines again. The topic test
    // below keeps a store that comes before the build from replacing the description.
    if (code == ui::SegmentLoad && GetTopicCount() == 0)
        Build();
    else if (code == ui::SegmentStore && m_commentTopic != 0)
        m_document.m_strDescription = GetTextLineValue(m_commentTopic, 1);
    return 0;
}

void CExtSegmentSettingsView::Build()
{
    setUpdatesEnabled(false);
    const TESObject& key = m_document.Key();
    const int base = AddLineHeader("Базовые свойства", 1);
    AddTextLine(base, "Тип", quorstudio::ObjectTypeName(key.m_type), 1);
    AddTextLine(base, "Имя объекта", key.m_name.c_str(), 1);
    AddTextLine(base, "Тип базового сегмента", quorstudio::ExtSegmentTypeName(key.m_first), 1);
    AddTextLine(base, "Тип дополнительного сегмента", quorstudio::ExtSegmentModeName(key.m_second),
                1);
    AddTextLine(base, "Кто создал", m_document.m_strCreator.c_str(), 1);
    AddTextLine(base, "Кто редактировал", m_document.m_strOwner.c_str(), 1);
    AddTextLine(base, "Дата создания", DateText(m_document.m_createDate).c_str(), 1);
    AddTextLine(base, "Дата редактирования", DateText(m_document.m_dateEdit).c_str(), 1);
    // The topic is remembered because SegmentStore reads the comment back through it.
    m_commentTopic = AddLineHeader("Комментарий", 1);
    AddEditBrowserLargeLine(m_commentTopic, "Комментарий", m_document.m_strDescription.c_str(), 6);
    setUpdatesEnabled(true);
    update();
}

CExSegmentChildFrame::CExSegmentChildFrame(CExSegmentDocument& document, QWidget* parent)
    : CMDIChildWnd(parent), m_document(document),
      m_router(std::make_unique<ui::CommandRouter>(*this))
{
    SetDocument(&document);
    // The frame's destructor deletes the document. With automatic deletion on, removing the last
    // view would already destroy it, and the delete there would be a second one.
    document.m_bAutoDelete = false;
    const SegmentSplit split = MakeSegmentSplit(this, document, [this](int code) {
        SwitchSegment(code);
    });
    m_splitter = split.splitter;
    m_segmentList = split.list;
    // Holds a placeholder until the first switch puts a real view in its place.
    m_rightView = split.placeholder;
    setWidget(m_splitter);
    SetActiveView(m_rightView);
    document.AddView(m_segmentList);
    ui::TrackWindowPlacement(*this);

    m_router->OnCommand(CExSegmentDocument::SaveCommand, [this] {
        // A read-only document is not saved, but the list's images are refreshed all the same.
        if (!m_document.IsReadOnly())
            m_document.SaveSegment();
        m_segmentList->RefreshExtSegmentImages();
    });
    m_router->OnUpdate(CExSegmentDocument::SaveCommand,
                       [this](CCmdUI& state) { state.Enable(m_document.IsModified()); });
    m_router->OnCommand(FullScreenCommand, [this] {
        if (admin::IDesignerWindow* window = admin::DesignerWindow(); window && m_rightView)
            window->ShowFullScreen(m_rightView);
    });
    m_router->OnUpdate(FullScreenCommand, [this](CCmdUI& state) {
        state.Enable(m_segmentList && m_segmentList->GetSelectedSegmentCode() != 32);
    });
    quorstudio::FollowMainWindowRouter(*this, *m_router);
    connect(&document, &CDocument::TitleChanged, this,
            [this] { setWindowTitle(ui::ToQString(m_document.GetTitle())); });
}

CExSegmentChildFrame::~CExSegmentChildFrame()
{
    quorstudio::UnfollowMainWindowRouter(*m_router);
    // The next router belongs to the editor view deleted below, so the link is cut first.
    m_router->SetNext(nullptr);
    m_document.RemoveView(m_segmentList);
    m_document.RemoveView(m_rightView);
    // The views refer to the document, so they are deleted here, ahead of it. Left to Qt, they
    // would go only in the base destructor, after the document.
    delete m_rightView;
    delete m_segmentList;
    m_rightView = nullptr;
    m_segmentList = nullptr;
    SetDocument(nullptr);
    delete &m_document;
}

int CExSegmentChildFrame::InitFrame()
{
    const QIcon icon = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    setWindowIcon(icon);
    if (admin::IDesignerWindow* window = admin::DesignerWindow())
        window->SetFrameIcon(this, icon);
    const CConfigProfile* profile = Profile();
    const int width = profile ? profile->ReadResourceProfileLong(FrameSection, WidthKey,
                                                                 DefaultListWidth)
                              : DefaultListWidth;
    // A zero or negative width in the profile falls back to the default.
    m_listWidth = width > 0 ? width : DefaultListWidth;
    ApplyListWidth();
    Relay(ui::SegmentLoad, 0);
    m_segmentList->InitExtSegmentList();
    return 1;
}

void CExSegmentChildFrame::ApplyListWidth()
{
    // Leaves the view at least 300 pixels. With a list width of 200 and a splitter not yet laid
    // out at 100, the sizes are 200 and 300; at a real width of 1000 they are 200 and 800.
    const int total = std::max(m_splitter->width(), m_listWidth + 300);
    m_splitter->setSizes({m_listWidth, total - m_listWidth});
}

void CExSegmentChildFrame::showEvent(QShowEvent* event)
{
    CMDIChildWnd::showEvent(event);
    // The splitter has its real width only once the window shows.
    if (!m_shown) {
        m_shown = true;
        ApplyListWidth();
    }
}

void CExSegmentChildFrame::RestoreWindowPlacement()
{
    const CConfigProfile* profile = Profile();
    std::vector<std::uint8_t> bytes;
    if (!profile || !profile->ReadResourceProfileStruct(FrameSection, PlacementKey, bytes))
        return;
    ui::WindowPlacement placement;
    // Only the maximized state is taken over; the stored position and size are not applied, and
    // OpenExtSegmentEditor sets the size itself.
    if (placement.FromBytes(bytes) && placement.showCmd == ui::WindowPlacement::ShowMaximized)
        showMaximized();
}

void CExSegmentChildFrame::SaveWindowPlacement()
{
    CConfigProfile* profile = Profile();
    if (!profile)
        return;
    const auto bytes = ui::GetWindowPlacement(*this).ToBytes();
    profile->WriteResourceProfileStruct(FrameSection, PlacementKey,
                                        std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    const QList<int> sizes = m_splitter->sizes();
    if (!sizes.isEmpty())
        profile->WriteResourceProfileLong(FrameSection, WidthKey, sizes.front());
}

int CExSegmentChildFrame::Relay(std::uint32_t code, std::intptr_t data)
{
    // A right-hand widget without the interface, or none at all, ignores the code and answers 0.
    auto* view = dynamic_cast<ui::ISegmentView*>(m_rightView);
    return view ? view->OnEditorNotify(code, data) : 0;
}

// Swaps the right-hand view for a new one of the given type and reconnects everything tied to it:
// the document's view list, the active view, the command route and the modified signal. The caller
// has to relay SegmentStore before and SegmentLoad after, as the new view starts without content.
template <class View>
void CExSegmentChildFrame::ReplaceSegmentView()
{
    // Keeps a width the user has dragged. Before the window shows, the splitter's sizes are not
    // real and must not replace the one from the profile.
    if (m_shown && !m_splitter->sizes().isEmpty())
        m_listWidth = m_splitter->sizes().front();
    if (m_rightView) {
        m_document.RemoveView(m_rightView);
        m_rightView->hide();
        // Taken out of the splitter at once, so that the new view gets index 1, but deleted later,
        // so that a call still running in the old view can finish.
        m_rightView->setParent(nullptr);
        m_rightView->deleteLater();
    }
    auto* view = new View(m_document, m_splitter);
    m_rightView = view;
    m_splitter->addWidget(view);
    m_splitter->setStretchFactor(1, 1);
    ApplyListWidth();
    m_document.AddView(view);
    SetActiveView(view);
    // Stays null for the settings grid, which also unhooks the router of the editor just replaced.
    ui::CommandRouter* next = nullptr;
    if (auto* editor = dynamic_cast<SECEditView*>(view))
        next = &editor->Router();
    m_router->SetNext(next);
    // Any edit of the code marks the document.
    if (auto* editor = dynamic_cast<CExSegmentView*>(view))
        connect(&editor->Text(), &SECEdit::ModifiedChanged, this, [this](bool modified) {
            // Only a rise of the mark is passed on. Storing the text clears the editor's mark, and
            // that must not make an unsaved document look saved.
            if (modified)
                m_document.SetModifiedFlag(true);
        });
    m_segmentList->RefreshExtSegmentImages();
}

int CExSegmentChildFrame::SwitchSegment(int code)
{
    // Must come before the view is replaced, or the edits made in it are lost.
    Relay(ui::SegmentStore, 0);
    // Recorded while the old view is still attached, because the new one starts without a modified
    // mark.
    m_document.m_bCarriedModified = m_document.IsModified();
    if (code == CodeSegment) {
        ReplaceSegmentView<CExSegmentView>();
        SetMenuResource(CodeMenu);
    } else if (code == PropertiesSegment) {
        ReplaceSegmentView<CExtSegmentSettingsView>();
        SetMenuResource(PlainMenu);
    } else {
        // Other codes keep the current view and only change the menu; the load below then
        // refreshes that view.
        SetMenuResource(PlainMenu);
    }
    Relay(ui::SegmentLoad, 0);
    return 1;
}

void CExSegmentChildFrame::SelectSegment(int code)
{
    m_segmentList->SelectSegment(code);
}

int CExSegmentChildFrame::GoToPlace(const OS_RETURN_DATA& hit)
{
    // Brings up the code view first, since the hit is relayed to whatever view is on the right. If
    // the user declines below, that view stays but no place is shown.
    SelectSegment(CodeSegment);
    if (m_document.IsModified()
        && ui::MessageBox(this,
                          "Ресурс, в котором был найден фрагмент текста, на данный момент содержит "
                          "изменения, которые еще не сохранены. Возможно некорректное отображение "
                          "найденной информации. Рекомендуется сохранить ресурс и снова повторить "
                          "поиск. Вы настаиваете на продолжении поиска текста в несохраненном "
                          "ресурсе?",
                          nullptr, MB_YESNO | MB_ICONQUESTION)
               == IDNO)
        return 0;
    Relay(ui::SegmentShowHit, reinterpret_cast<std::intptr_t>(&hit));
    return 1;
}

std::uint32_t CExSegmentChildFrame::MenuResource() const
{
    const QVariant menu = property(CMainFrame::MenuProperty);
    return menu.isValid() ? menu.toUInt() : PlainMenu;
}

void CExSegmentChildFrame::SetMenuResource(std::uint32_t menu)
{
    // Set before UpdateMenu so that MenuResource already gives the new value.
    setProperty(CMainFrame::MenuProperty, menu);
    if (CRookDesignerApp* app = CRookDesignerApp::App(); app && app->MainFrame())
        app->MainFrame()->UpdateMenu();
}

int CExSegmentChildFrame::EditedOpenMode() const
{
    return m_document.m_nKind;
}

TESObject CExSegmentChildFrame::EditedObject() const
{
    return m_document.Key();
}

bool CExSegmentChildFrame::SaveModifiedForRun()
{
    return m_document.SaveModified();
}

void CExSegmentChildFrame::closeEvent(QCloseEvent* event)
{
    // Puts the latest text into the document before the base class handles the close.
    Relay(ui::SegmentStore, 0);
    // Read while the window is still open, but written only once the close has been accepted.
    const ui::WindowPlacement placement = ui::GetWindowPlacement(*this);
    CMDIChildWnd::closeEvent(event);
    if (!event->isAccepted())
        return;
    if (CConfigProfile* profile = Profile()) {
        const auto bytes = placement.ToBytes();
        profile->WriteResourceProfileStruct(FrameSection, PlacementKey,
                                            std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        const QList<int> sizes = m_splitter->sizes();
        if (!sizes.isEmpty())
            profile->WriteResourceProfileLong(FrameSection, WidthKey, sizes.front());
    }
}

namespace admin {

// Returns the document for the object, open or newly opened, or null when there is no area to host
// a window or the segment cannot be opened. Documents count as the same only if the open mode, the
// object, the archive id and the connection all agree.
CExSegmentDocument* OpenExtSegmentEditor(const TESObject& key, int kind, int archiveId,
                                         const std::string& connect)
{
    QMdiArea* area = EditorArea();
    for (const QPointer<CExSegmentDocument>& open : OpenDocuments()) {
        if (open && open->m_nKind == kind && open->IsSameObject(key, archiveId, connect)) {
            if (CExSegmentChildFrame* frame = FrameOf(*open); frame && area)
                area->setActiveSubWindow(frame);
            return open;
        }
    }
    if (!area)
        return nullptr;
    auto* document = new CExSegmentDocument;
    document->m_nKind = kind;
    document->m_nAutobackupId = archiveId;
    document->m_strConnect = connect;
    if (!document->OpenSegment(key)) {
        // No frame owns the document yet, so it is deleted by hand. From the creation of the frame
        // onwards, deleting the frame deletes the document too, as the failure path after
        // InitFrame relies on.
        delete document;
        return nullptr;
    }
    // Asked before the new document is added, so that it tells whether others are open. Only the
    // first window takes the stored maximized state.
    const bool onlyOne = OpenDocuments().empty();
    auto* frame = new CExSegmentChildFrame(*document);
    area->addSubWindow(frame);
    document->UpdateTitle();
    document->OnNewDocument();
    // Three quarters of the area, but no less than 640 by 420: an area of 800 by 600 gives 640 by
    // 450.
    frame->resize(std::max(640, area->width() * 3 / 4), std::max(420, area->height() * 3 / 4));
    if (!frame->InitFrame()) {
        delete frame;
        return nullptr;
    }
    OpenDocuments().emplace_back(document);
    if (onlyOne)
        frame->RestoreWindowPlacement();
    // A restored maximized window is visible already, and a plain show is needed only otherwise.
    if (!frame->isVisible())
        frame->show();
    area->setActiveSubWindow(frame);
    return document;
}

}
