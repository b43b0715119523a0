// Embedded windows and the splitters that hold their views.
#include "shell/CLaunchpadDoc.h"

#include "shell/CBRItem.h"
#include "shell/CLaunchpadApp.h"
#include "shell/CMainDocOptions.h"
#include "shell/CRuntimeFrame.h"
#include "shell/sFormView.h"
#include "shell/sMDISplitter.h"

#include <interpreter/sFieldsManager.h>
#include <interpreter/sTable.h>

#include <QMdiSubWindow>

#include <algorithm>

namespace {

// Opens a document whose views are shown inside another window, and arranges views in nested
// splitters. BuildsWindowEmbedded creates the document, hides its own frame, attaches it to a
// parent, readies the active view and then places all form views in the space given. The splitter
// methods instead take an array of existing views and size each pane from the extent the view had
// before. Views and documents are held by guarded pointers where a handler may close them midway.
constexpr int MaxPanes = 16;
// The lower bound applied to pane sizes, so a view with no extent yet still gets a visible pane.
constexpr int MinPaneSize = 10;

// For these commands BuildsWindowEmbedded replaces the caller's open flags and keeps the new
// document under this one even when a link is given.
bool IsDialogCommand(std::int32_t command)
{
    return command == 33034 || command == 33038;
}

bool IsBrowserCommand(std::int32_t command)
{
    return command == CLaunchpadDoc::CmdBrowser || command == 33033;
}

// A view's extent along the orientation.
int Extent(const QWidget& widget, Qt::Orientation orientation)
{
    const QSize size = widget.size();
    return orientation == Qt::Horizontal ? size.width() : size.height();
}

}

// Columns are separated by 2 pixels. For a rectangle starting at 0 and 300 wide, three views get
// lefts 0, 102 and 204 with width 100. Two views with a preferred width of 120 get 120 at 0 and
// 180 at 122. The preferred width is ignored for other counts or when it leaves no room for the
// second view.
std::vector<QRect> CLaunchpadDoc::EmbeddedViewPlaces(int count, int preferredWidth,
                                                     const QRect& rect)
{
    std::vector<QRect> places;
    if (count <= 0)
        return places;
    const int right = rect.x() + rect.width();
    const bool preferred = count == 2 && preferredWidth > 0 && right - preferredWidth > 0;
    int left = rect.x();
    for (int i = 0; i < count; ++i) {
        const int width = preferred ? (i == 0 ? preferredWidth : right - preferredWidth)
                                    : rect.width() / count;
        places.emplace_back(left, rect.y(), width, rect.height());
        left += width + 2;
    }
    return places;
}

QWidget* CLaunchpadDoc::InsertView(ViewArray& views, int index, QWidget* parent)
{
    if (index < 0 || index >= static_cast<int>(views.size()) || !views[index])
        return nullptr;
    QWidget* view = views[index];
    view->setParent(parent);
    // Qt hides a widget when its parent changes, so it has to be shown again.
    view->show();
    return view;
}

QWidget* CLaunchpadDoc::InsertViewEx(int index, QSplitter& splitter, ViewArray& views)
{
    if (index < 0 || index >= static_cast<int>(views.size()) || !views[index])
        return nullptr;
    QWidget* view = views[index];
    // The extent is read before the view joins the splitter, which resizes what it takes in.
    const int size = std::max(MinPaneSize, Extent(*view, splitter.orientation()));
    splitter.addWidget(view);
    view->show();
    QList<int> sizes = splitter.sizes();
    if (!sizes.isEmpty()) {
        // The view was appended, so its pane is the last entry; the other panes keep their current
        // sizes in the request.
        sizes.back() = size;
        splitter.setSizes(sizes);
    }
    return view;
}

// Each layout byte gives the number of views in one outer slot; without a layout each slot holds
// one. With {1, 2} and three views, the first is placed directly and the other two share a nested
// splitter. The layout needs an entry for each slot used. Returns the first view inserted, or
// null.
QWidget* CLaunchpadDoc::InsertMDISplitter(std::vector<QPointer<sMDISplitter>>& splitters,
                                          QWidget* parent, std::int16_t orientation,
                                          ViewArray& views, int panes,
                                          const std::uint8_t* layout)
{
    // Orientation -1 gives a vertical outer and horizontal nested splitters, 1 gives the reverse,
    // and 0 makes both vertical.
    auto* outer = new sMDISplitter(orientation < 1 ? Qt::Vertical : Qt::Horizontal, parent);
    splitters.emplace_back(outer);
    QWidget* first = nullptr;
    int next = 0;
    QList<int> sizes;
    // The limit applies to outer slots, not to views, since a nested slot may hold several. The
    // loop also ends when the views run out.
    const int slotCount = std::min(panes, MaxPanes);
    for (int slot = 0; slot < slotCount && next < static_cast<int>(views.size()); ++slot) {
        const int count = layout ? layout[slot] : 1;
        if (count <= 1) {
            QWidget* view = InsertViewEx(next++, *outer, views);
            if (!first)
                first = view;
            // A size is recorded only for a view really inserted, which keeps the list in step
            // with the outer splitter's panes.
            if (view)
                sizes.push_back(std::max(MinPaneSize, Extent(*view, outer->orientation())));
            continue;
        }
        auto* nested = new sMDISplitter(orientation >= 0 ? Qt::Vertical : Qt::Horizontal);
        splitters.emplace_back(nested);
        int extent = 0;
        for (int i = 0; i < count && next < static_cast<int>(views.size()); ++i) {
            QWidget* view = InsertViewEx(next++, *nested, views);
            if (!view)
                continue;
            if (!first)
                first = view;
            view->setFocusPolicy(Qt::TabFocus);
            const int along = Extent(*view, outer->orientation());
            // Along the same direction extents add up, across it the largest counts. Views
            // measuring 100 and 60 with a handle of 5 give 165 in the first case and 100 in the
            // second.
            extent = nested->orientation() == outer->orientation()
                         ? extent + along + (i ? nested->handleWidth() : 0)
                         : std::max(extent, along);
        }
        outer->addWidget(nested);
        sizes.push_back(std::max(MinPaneSize, extent));
    }
    // Sizes are set once all panes exist, because each insertion shifts the earlier ones. Saved
    // user sizes are applied after this so that they win.
    outer->setSizes(sizes);
    SetSplitter(outer);
    if (const CBRItem* item = m_resource; item && (item->GetType() == 1 || item->GetType() == 3))
        if (CObjectOptions* saved = GetResOptions(*item)) {
            if (auto* dialog = dynamic_cast<CDialogOptions*>(saved))
                dialog->sizes.ApplyTo(*outer);
            else if (auto* mdi = dynamic_cast<CSplitterOptions*>(saved))
                mdi->sizes.ApplyTo(*outer);
        }
    outer->show();
    return first;
}

// Returns the number of views placed, 0 when nothing could be shown. On return rect is reduced to
// the space still free on the right, so further windows can be placed beside this one.
int CLaunchpadDoc::BuildsWindowEmbedded(FrameArray* frames, ViewArray& views, QRect& rect,
                                        const char* text, std::uint32_t openFlags,
                                        CLaunchpadDoc** created, CLaunchpadDoc* link,
                                        std::int32_t command, const char* menu,
                                        const char* status, sTable* table,
                                        std::uint8_t dialogOption, std::uint32_t embedFlags)
{
    if (created)
        *created = nullptr;
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (!app)
        return 0;
    if (IsDialogCommand(command)) {
        openFlags = ActionView;
        embedFlags |= 0x400;
    } else if (IsItDialogDoc()) {
        openFlags |= (embedFlags & 0x01) ? ActionSearch : (m_action & ActionMask);
    }
    // The dialog option travels in the second byte of the open flags: option 2 adds 0x200.
    openFlags |= static_cast<std::uint32_t>(dialogOption) << 8;

    // The document made next is embedded: not linked to the active one, not shown.
    sRuntimeHost::m_flags |= 0x20000000;
    QPointer<CLaunchpadDoc> document;
    // The embedding flag is shared by the whole host, so it is cleared on the exception path too;
    // otherwise the next ordinary document would open as embedded.
    try {
        document = app->OpenNewDocument(command, text, openFlags | 0x8000000 | 0x20000, table,
                                        nullptr, static_cast<int>(m_action), true);
    } catch (...) {
        sRuntimeHost::m_flags &= ~0x20000000u;
        throw;
    }
    sRuntimeHost::m_flags &= ~0x20000000u;
    if (!document)
        return 0;
    if (document->IsClosing()) {
        document->CloseDocument();
        return 0;
    }
    if (created)
        *created = document;
    if (IsBrowserCommand(command) && (embedFlags & 0x20)) {
        document->SetDocState(NoDependentReRead);
        SetDocState(NoDependentReRead);
    }
    // The views will live in another window, so the document's own frame is kept but hidden,
    // disabled and shrunk to nothing.
    if (CMDIChildWnd* frame = document->GetChildFrame()) {
        if (CRuntimeFrame* runtime = CRuntimeFrame::Of(frame)) {
            runtime->ShowFrame(false);
            runtime->EnableFrame(false);
        } else {
            frame->hide();
            frame->setEnabled(false);
        }
        frame->resize(0, 0);
    }
    if (table && (embedFlags & 0x02)) {
        document->m_showOptions |= OtherFetches;
        document->SetAction(m_action == ActionView ? ActionView : ActionSearch);
        if (sFieldsManager* fields = table->GetFields(); fields && link)
            fields->SetDocument(link);
    }
    // A given link becomes the parent except for 33033 and the dialog commands. For a browser
    // command with 0x80 the new document becomes a sibling of this one, under the same parent;
    // otherwise it goes under this document.
    CLaunchpadDoc* dependsOn = this;
    if (link && command != 33033 && !IsDialogCommand(command))
        dependsOn = link;
    else if (IsBrowserCommand(command) && (embedFlags & 0x80) && m_parentDoc)
        dependsOn = m_parentDoc;
    document->SetParent(dependsOn);

    embedFlags |= 0x10000000;
    std::vector<sFormView*> documentViews;
    for (QWidget* view : document->Views())
        if (auto* form = dynamic_cast<sFormView*>(view))
            documentViews.push_back(form);
    if (documentViews.empty())
        return 0;
    sFormView* active = document->GetActiveView();
    if (!active)
        active = documentViews.front();
    // Options go to the view before its initial update, so that the update runs with them in
    // place. When 0x100 and 0x200 are both set, the update runs now.
    auto prepare = [&](sFormView& view) {
        if (dialogOption)
            view.OnUserMsg(VC_DIALOG_OPTION, ViewArg::OfNumber(dialogOption));
        view.OnUserMsg(VC_ADD_EMBEDDED_OPTIONS, ViewArg::OfNumber(embedFlags));
        // 0x200 leaves the initial update to the first activation; 0x100 runs it now and
        // again from the idle loop.
        if (!(embedFlags & 0x300) || (embedFlags & 0x100))
            view.RunInitialUpdate();
    };
    prepare(*active);
    // The initial update can close or delete the document. The plain view pointers collected above
    // are valid only if it survived, so this test must come before they are used.
    if (!document || document->IsClosing()) {
        if (document)
            document->CloseDocument();
        if (created)
            *created = nullptr;
        return 0;
    }
    const int preferred = static_cast<int>(active->OnUserMsg(VC_PREFERRED_WIDTH, ViewArg()));
    const std::vector<QRect> places =
        EmbeddedViewPlaces(static_cast<int>(documentViews.size()), preferred, rect);
    int placed = 0;
    // Views are taken from last to first: of two views A and B, B gets the left place and A the
    // right one. The output array receives them in that same order.
    for (auto view = documentViews.rbegin(); view != documentViews.rend(); ++view, ++placed) {
        sFormView& form = **view;
        views.emplace_back(&form);
        if (frames)
            frames->emplace_back(document->GetChildFrame());
        // The active view was readied before the others were placed.
        if (&form != active)
            prepare(form);
        if (embedFlags & 0x100)
            CLaunchpadApp::s_idle_init.emplace_back(&form);
        if (embedFlags & 0x300)
            document->ReReadTitle(nullptr, nullptr, true);
        const QRect& place = places[static_cast<std::size_t>(placed)];
        // With 0x4000000 the view keeps its own geometry, yet the place still counts as used and
        // rect shrinks all the same.
        if (!(embedFlags & 0x4000000))
            form.setGeometry(place);
        // Moving the left edge leaves the right edge where it was: after a place at 0 with width
        // 100, the free space begins at 102.
        rect.setLeft(place.x() + place.width() + 2);
    }
    active->OnUserMsg(VC_MENU_STATUS,
                      ViewArg::OfMenuStatus(menu ? menu : "", status ? status : ""));
    if (CRuntimeFrame* runtime = CRuntimeFrame::Of(document->GetChildFrame()))
        runtime->ClrFrameState(CRuntimeFrame::ModalMark);
    return placed;
}
