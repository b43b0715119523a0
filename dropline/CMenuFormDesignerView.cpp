// The menu canvas's window: painting, input, commands and the link to the document.
#include "dropline/CMenuFormDesignerView.h"

#include "dropline/CMenuItemEditorDlg.h"
#include "dropline/IDesignerWindow.h"
#include "dropline/LibraryFrame.h"
#include "dropline/MenuCanvas.h"
#include "dropline/MenuPicture.h"
#include "dropline/TextFunctions.h"

#include <shelfwork/ObjectSearchData.h>
#include <stockroom/BRMenuForm.h>
#include <stockroom/IQueryGlobalAPP.h>
#include <stockroom/TObject.h>
#include <ui/CommandRouter.h>
#include <ui/DialogUnits.h>
#include <ui/Documents.h>
#include <ui/MenuResources.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace {

using Level = CMenuFormLevel;

// Resource numbers count separately for each resource type, so the accelerator table and the
// context menu can both be 5001.
constexpr std::uint32_t AcceleratorTable = 5001;
// The canvas's commands as its context menu, and as the host's menu of the canvas.
constexpr std::uint32_t ContextMenu = 5001;
constexpr std::uint32_t MoveCursor = 5003;
constexpr std::uint32_t CopyCursor = 5004;
// Entries of this kind are drawn bold, and a double click with Shift or Ctrl opens the menu named
// by their caption.
constexpr std::int32_t IncludedMenuKind = 7;
constexpr std::int32_t MenuObjectKind = 5;
constexpr const char* SettingsSection = "MenuEditor";
// Under this key the profile keeps one comma-separated list of the names of all menus last shown
// as popups.
constexpr const char* PopupListKey = "ViewAsPopup_";

const QColor Face(212, 208, 200);
const QColor Grey(128, 128, 128);
const QColor Dark(64, 64, 64);
const QColor White(255, 255, 255);
const QColor Black(0, 0, 0);

QRect ToQRect(const LevelRect& rect)
{
    // Width and height are passed because QRect's constructor from two corners counts the bottom
    // right corner as inside, which would make the rectangle one pixel larger each way.
    return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

// A frame of one pixel: `topLeft` along the top and left edges, `bottomRight` along the
// others, as the window system draws a 3-D rectangle.
void Draw3dRect(QPainter& painter, const QRect& rect, const QColor& topLeft,
                const QColor& bottomRight)
{
    // The top and left strips stop one pixel short, so the top right and bottom left corners take
    // the `bottomRight` colour. With a width of 10 the top strip covers x to x + 8 and the right
    // strip has x + 9 for its full height.
    const int x = rect.x();
    const int y = rect.y();
    const int width = rect.width();
    const int height = rect.height();
    painter.fillRect(x, y, width - 1, 1, topLeft);
    painter.fillRect(x, y, 1, height - 1, topLeft);
    painter.fillRect(x + width - 1, y, 1, height, bottomRight);
    painter.fillRect(x, y + height - 1, width, 1, bottomRight);
}

// Draws a box and, through its entries, each open box below it: DrawItems calls DrawItem for the
// children, and DrawItem calls DrawItems for an open group. The fonts are held by reference and
// must outlive the painter, which the static fonts below do.
class Painter
{
public:
    Painter(QPainter& painter, const QFont& regular, const QFont& bold)
        : m_painter(painter), m_regular(regular), m_bold(bold)
    { }

    void DrawItems(const Level& box)
    {
        const QRect rect = ToQRect(box.m_rect);
        // A popup's two frames lie outside its rectangle, so it covers two pixels more on each
        // side than m_rect says. The bar's single frame lies inside.
        if (box.m_orientation == Level::Popup) {
            m_painter.fillRect(rect, Face);
            Draw3dRect(m_painter, rect.adjusted(-1, -1, 1, 1), White, Grey);
            Draw3dRect(m_painter, rect.adjusted(-2, -2, 2, 2), Face, Dark);
        } else {
            m_painter.fillRect(rect, Face);
            Draw3dRect(m_painter, rect, Face, Grey);
        }
        for (const auto& entry : box.m_children)
            DrawItem(*entry);
    }

private:
    void Text(int x, int y, const std::string& text, bool bold)
    {
        m_painter.setFont(bold ? m_bold : m_regular);
        m_painter.setPen(Black);
        // The box is simply larger than a caption should need, so the text is neither measured nor
        // wrapped here.
        m_painter.drawText(QRect(x, y, 4096, 256),
                           Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, ui::ToQString(text));
    }

    void DrawItem(const Level& node)
    {
        const QRect rect = ToQRect(node.m_rect);
        const bool popup = node.m_orientation == Level::Popup;
        // A separator has no caption, key or children, so nothing after this applies to it. On a
        // bar it leaves no mark. In a popup 100 wide and a row 8 high the corners are (4, 3) and
        // (95, 4), both inside: a grey line with a white one below it.
        if (node.m_type == Level::Separator) {
            if (popup)
                Draw3dRect(m_painter,
                           QRect(QPoint(node.m_rect.left + 4, node.m_rect.top + 3),
                                 QPoint(node.m_rect.right - 5, node.m_rect.bottom - 4)),
                           Grey, White);
            return;
        }
        if (node.m_placeholder) {
            QPen dotted(Black, 1, Qt::DotLine);
            m_painter.setPen(dotted);
            m_painter.setBrush(Qt::NoBrush);
            // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's width
            // and height. The -1 and -3 allow for that: in a row 20 high the frame covers rows 2
            // to 17, leaving two free above and below.
            m_painter.drawRect(rect.adjusted(0, 2, -1, -3));
        } else {
            const bool bold = node.m_record.m_itemKind == IncludedMenuKind;
            // In a popup the caption starts at 20 to clear the picture, which takes the first 16
            // pixels of the row.
            Text(node.m_rect.left + (popup ? 20 : 4), node.m_rect.top + 2, node.m_record.m_caption,
                 bold);
            if (popup) {
                std::string key;
                FormatHotKeyText(key, static_cast<std::uint32_t>(node.m_record.m_hotKey));
                // The key text starts m_keyColumn pixels before the right edge; an entry whose hot
                // key formats to nothing leaves that space blank.
                if (!key.empty())
                    Text(node.m_rect.right - node.m_keyColumn, node.m_rect.top + 2, key, false);
                if (!node.m_picture.isNull())
                    m_painter.drawImage(QRect(node.m_rect.left, node.m_rect.top + 2, 16, 16),
                                        node.m_picture);
            }
        }
        // Grey on top and white below make an open entry of the bar look pressed in. In a popup an
        // open entry gets no such frame.
        if (node.m_open && !popup)
            Draw3dRect(m_painter, rect, Grey, White);
        if (node.m_type == Level::Group && popup) {
            // The arrow points right and is centred on the row. With top 0, bottom 20 and right
            // 100 its corners are (90, 7), (93, 10) and (90, 13).
            const int middle = (node.m_rect.top + node.m_rect.bottom) / 2;
            const QPolygon arrow({QPoint(node.m_rect.right - 10, middle - 3),
                                  QPoint(node.m_rect.right - 7, middle),
                                  QPoint(node.m_rect.right - 10, middle + 3)});
            m_painter.setPen(Black);
            m_painter.setBrush(Black);
            m_painter.drawPolygon(arrow);
            m_painter.setBrush(Qt::NoBrush);
        }
        // A group's entries are not its direct children: its first child is the box that holds
        // them. Closed groups end the recursion here.
        if (node.m_type == Level::Group && node.m_open && !node.m_children.empty())
            DrawItems(*node.m_children.front());
    }

    QPainter& m_painter;
    const QFont& m_regular;
    const QFont& m_bold;
};

// XOR with white flips every bit of a colour, so Face (212, 208, 200) turns into (43, 47, 55). A
// second inversion of the same pixels brings the first colours back. Saving and restoring keeps
// the mode from reaching later drawing.
void InvertRect(QPainter& painter, const QRect& rect)
{
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(rect, White);
    painter.restore();
}

// The font is made on the first call rather than at program start, since Qt fonts need the
// application object to exist. The returned reference stays valid for the painter that keeps it.
const QFont& RegularFont()
{
    static const QFont font = ui::DialogFont();
    return font;
}

const QFont& BoldFont()
{
    static const QFont font = [] {
        QFont bold = ui::DialogFont();
        bold.setBold(true);
        return bold;
    }();
    return font;
}

}

CMenuFormDesignerView::CMenuFormDesignerView(CDocument* document, QWidget* parent)
    : QAbstractScrollArea(parent),
      m_document(document),
      m_canvas(std::make_unique<dropline::MenuCanvas>([](const std::string& text, bool bold) {
          // The canvas lays out entries with the sizes measured here, so these must be the fonts
          // that paintEvent draws with; otherwise captions and their rectangles would drift apart.
          const QFontMetrics metrics(bold ? BoldFont() : RegularFont());
          const QString shown = ui::ToQString(text);
          return QSize(metrics.horizontalAdvance(shown), metrics.height());
      })),
      m_router(std::make_unique<ui::CommandRouter>(*this))
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt reports moves only while a button is held, and the canvas would not
    // learn of plain hovering.
    viewport()->setMouseTracking(true);
    // paintEvent fills the whole viewport itself, so Qt's own background fill would be wasted.
    viewport()->setAutoFillBackground(false);
    if (m_document)
        m_document->AddView(this);
    // A change on the canvas can also change its size, so the scroll ranges are brought up to date
    // before the repaint is asked for.
    m_canvas->m_onRepaint = [this] {
        UpdateScrollBars();
        viewport()->update();
    };
    m_canvas->m_onModified = [this] { MarkModified(); };
    // The database and developer id are read when a picture is wanted, not now. Both must be set
    // before a form is built, as OnEditorNotify does.
    m_canvas->m_loadPicture = [this](const std::string& name) {
        return dropline::LoadMenuPicture(m_database, name, m_developerId);
    };
    SetUpCommands();
    // The first layout comes last, when the callbacks it may use are in place.
    m_canvas->RefreshForm();
}

CMenuFormDesignerView::~CMenuFormDesignerView()
{
    // The mode is read from the canvas and filed under the menu's name, so this has to happen
    // while the members still exist.
    SaveViewAsPopup();
    if (m_document)
        m_document->RemoveView(this);
}

// Gives each command a handler and a second function that sets its enabled or checked state. The
// handlers hold references to the canvas and the view, so the router must not route anything once
// these are gone.
void CMenuFormDesignerView::SetUpCommands()
{
    using Key = dropline::MenuCanvas::Key;
    ui::CommandRouter& router = *m_router;
    dropline::MenuCanvas& canvas = *m_canvas;
    router.OnCommand(ViewAsPopupCommand,
                     [&canvas] { canvas.SetViewAsPopup(!canvas.IsViewAsPopup()); });
    router.OnUpdate(ViewAsPopupCommand,
                    [&canvas](CCmdUI& state) { state.SetCheck(canvas.IsViewAsPopup() ? 1 : 0); });
    router.OnCommand(DeleteCommand, [&canvas] {
        // The condition is tested again here because keyPressEvent routes a command without
        // calling UpdateCommands first, so the enabled state may be out of date. The move commands
        // do the same.
        if (canvas.CanDelete())
            canvas.DeleteItem();
    });
    router.OnUpdate(DeleteCommand, [&canvas](CCmdUI& state) { state.Enable(canvas.CanDelete()); });
    router.OnCommand(PropertiesCommand, [this] {
        if (CMenuFormLevel* focus = m_canvas->Focus())
            ShowMenuItemEditor(*focus);
    });
    router.OnUpdate(PropertiesCommand,
                    [&canvas](CCmdUI& state) { state.Enable(canvas.Focus() != nullptr); });
    const struct
    {
        Command id;
        Key key;
    } moves[] = {{MoveDownCommand, Key::Down},
                 {MoveUpCommand, Key::Up},
                 {MoveRightCommand, Key::Right},
                 {MoveLeftCommand, Key::Left}};
    for (const auto& move : moves) {
        // The key is copied so that the handlers can capture it by value; `moves` is gone when
        // this method returns, long before a handler runs.
        const Key key = move.key;
        router.OnCommand(move.id, [&canvas, key] {
            if (canvas.CanMove(key))
                canvas.MoveItem(key);
        });
        router.OnUpdate(move.id,
                        [&canvas, key](CCmdUI& state) { state.Enable(canvas.CanMove(key)); });
    }
    router.OnCommand(CutCommand, [&canvas] { canvas.CutItem(); });
    router.OnUpdate(CutCommand, [&canvas](CCmdUI& state) { state.Enable(canvas.CanCopy()); });
    router.OnCommand(CopyCommand, [&canvas] { canvas.CopyItem(); });
    router.OnUpdate(CopyCommand, [&canvas](CCmdUI& state) { state.Enable(canvas.CanCopy()); });
    router.OnCommand(PasteCommand, [&canvas] { canvas.PasteItem(); });
    router.OnUpdate(PasteCommand, [&canvas](CCmdUI& state) { state.Enable(canvas.CanPaste()); });
    // Texts and prompts of the library's strings, for the host's menu of the canvas.
    CSetResourceHandle resources(&dropline::LibraryResources());
    // The loop relies on the command ids lying between these two constants. An id without a string
    // in the library's resources is passed over before an action is requested for it.
    for (std::uint32_t id = ViewAsPopupCommand; id <= PasteCommand; ++id) {
        std::string prompt;
        if (id == 45707 || !ui::FindString(id, prompt))
            continue;
        // The part before the line break is the status text and the part after it the menu text:
        // "Removes the entry\nDelete" gives the status tip "Removes the entry" and the label
        // "Delete". Without a break the whole string is the status tip and the label stays as it
        // was.
        const std::size_t newline = prompt.find('\n');
        QAction& action = router.Action(id);
        action.setStatusTip(ui::ToQString(prompt.substr(0, newline)));
        if (newline != std::string::npos) {
            action.setText(ui::ToQString(prompt.substr(newline + 1)));
            action.setToolTip(action.text());
        }
    }
}

// Keeps the pointer for loading pictures later, so the database has to stay alive while the canvas
// may ask for them.
int CMenuFormDesignerView::Init(CDatabaseEx* database)
{
    m_database = database;
    return 1;
}

int CMenuFormDesignerView::BuildFormFromResorce(const std::vector<RIMenuItemForm>& items)
{
    return m_canvas->BuildFormFromResorce(items);
}

int CMenuFormDesignerView::SaveFormToResource(std::vector<RIMenuItemForm>& items)
{
    return m_canvas->SaveFormToResource(items);
}

void CMenuFormDesignerView::RefreshForm()
{
    m_canvas->RefreshForm();
}

void CMenuFormDesignerView::CalcRequiredRect(LevelRect* rect) const
{
    if (rect)
        *rect = m_canvas->CalcRequiredRect();
}

// The host's entry point for loading, storing and showing a search hit. It returns 0 on every
// path, including a document of another kind or a missing host, so the result does not tell
// whether anything was done.
int CMenuFormDesignerView::OnEditorNotify(std::uint32_t code, std::intptr_t data)
{
    auto* const document = dynamic_cast<ui::IMenuFormDocument*>(m_document.data());
    if (!document)
        return 0;
    BRMenuForm& form = document->GetMenuForm();
    switch (code) {
    case ui::SegmentLoad: {
        IQueryGlobalAPP* const host = dropline::HostInterface();
        // Leaving here keeps m_loaded unset, and SaveViewAsPopup will then not touch the profile
        // for a menu that was never loaded.
        if (!host)
            return 0;
        // Database and developer id come before the build, since the canvas's picture callback
        // reads both.
        Init(host->GetDatabase());
        m_menuName = form.m_objectName;
        m_developerId = form.m_developerId;
        BuildFormFromResorce(form.m_items);
        std::vector<std::string> popups;
        SplitString(host->GetProfileString(SettingsSection, PopupListKey, ""), popups, ",");
        // The whole name must match an element of the list. A name that is not listed leaves the
        // canvas's mode as it is.
        if (std::find(popups.begin(), popups.end(), m_menuName) != popups.end())
            m_canvas->SetViewAsPopup(true);
        m_loaded = true;
        break;
    }
    case ui::SegmentStore:
        SaveFormToResource(form.m_items);
        break;
    case ui::SegmentShowHit: {
        // For this code `data` is a pointer carried as an integer; the other codes ignore it. A
        // null pointer, or an index without an entry, shows nothing.
        const auto* const hit = reinterpret_cast<const OS_RETURN_DATA*>(data);
        CMenuFormLevel* const node = hit ? m_canvas->ItemOfIndex(hit->m_nItem) : nullptr;
        if (node) {
            // The focus moves first, so the entry being edited is also the one highlighted behind
            // the dialog.
            m_canvas->ChangeFocus(node);
            ShowMenuItemEditor(*node, hit);
        }
        break;
    }
    default:
        break;
    }
    return 0;
}

// Brings the stored list in line with the mode this menu was left in. The list is read afresh
// instead of being kept from loading, so names that other views have added or removed meanwhile
// survive.
void CMenuFormDesignerView::SaveViewAsPopup()
{
    if (!m_loaded)
        return;
    IQueryGlobalAPP* const host = dropline::HostInterface();
    if (!host)
        return;
    std::vector<std::string> popups;
    SplitString(host->GetProfileString(SettingsSection, PopupListKey, ""), popups, ",");
    const auto found = std::find(popups.begin(), popups.end(), m_menuName);
    const bool popup = m_canvas->IsViewAsPopup();
    // Nothing is written when the list already agrees. Past this point a menu not shown as a popup
    // must have been found, so `found` can be erased: "A,B" becomes "A" when menu B went back to a
    // bar.
    if (popup == (found != popups.end()))
        return;
    if (popup)
        popups.push_back(m_menuName);
    else
        popups.erase(found);
    std::string list;
    JoinStrings(list, &popups, ",");
    host->WriteProfileString(SettingsSection, PopupListKey, list.c_str());
}

void CMenuFormDesignerView::MarkModified()
{
    if (m_document)
        m_document->SetModifiedFlag(true);
}

void CMenuFormDesignerView::ShowMenuItemEditor(CMenuFormLevel& node, const OS_RETURN_DATA* hit)
{
    // This runs before the dialog whether or not it is accepted; only IDOK leads to
    // EditingAccepted.
    m_canvas->PrepareEditing(node);
    CMenuItemEditorDlg editor(this, hit);
    editor.m_node = &node;
    // The map is filled anew for each dialog, so it reflects the hot keys as they are now.
    editor.m_hotKeys = m_canvas->FillHotKeyMap();
    editor.m_developerId = m_developerId;
    if (editor.DoModal() == IDOK)
        m_canvas->EditingAccepted(node);
    // The keyboard goes back to the canvas after the dialog, so arrows and shortcuts work at once.
    setFocus();
}

// The reverse of the shift in paintEvent: with the view scrolled down by 30, a click at y 10 means
// y 40 on the canvas. Mouse positions must pass through here before they reach the canvas.
QPoint CMenuFormDesignerView::CanvasPoint(const QPoint& viewportPoint) const
{
    return viewportPoint + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CMenuFormDesignerView::UpdateScrollBars()
{
    const QSize size = m_canvas->ScrollSize();
    const QSize shown = viewport()->size();
    // The range is the part that does not fit: a canvas 500 wide in a viewport of 300 scrolls from
    // 0 to 200. A viewport larger than the canvas would give a negative number, which the max
    // turns into 0.
    horizontalScrollBar()->setRange(0, std::max(0, size.width() - shown.width()));
    horizontalScrollBar()->setPageStep(shown.width());
    verticalScrollBar()->setRange(0, std::max(0, size.height() - shown.height()));
    verticalScrollBar()->setPageStep(shown.height());
}

void CMenuFormDesignerView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The ranges depend on the viewport's size as well as the canvas's, so a resize alone can
    // change them.
    UpdateScrollBars();
}

void CMenuFormDesignerView::scrollContentsBy(int, int)
{
    // The distances are not needed, because painting reads the positions from the scroll bars and
    // draws everything again.
    viewport()->update();
}

void CMenuFormDesignerView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    // The fill comes before the shift, while coordinates are still those of the viewport;
    // afterwards it would miss the area scrolled into view.
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Window));
    painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    Painter(painter, RegularFont(), BoldFont()).DrawItems(m_canvas->Root());
    // Inversion works on pixels already drawn, so the highlight has to follow the items.
    if (const CMenuFormLevel* focus = m_canvas->Focus())
        InvertRect(painter, ToQRect(focus->m_rect));
    // The mark is a strip along the edge where the target begins: 3 pixels high on top of a popup
    // entry, 4 wide at the left of a bar entry. If the target is the focused entry, the strip is
    // inverted twice and shows its normal colours against the highlight.
    if (const CMenuFormLevel* target = m_canvas->IsDragging() ? m_canvas->DropTarget() : nullptr) {
        const LevelRect& rect = target->m_rect;
        if (target->m_orientation == Level::Popup)
            InvertRect(painter, QRect(rect.left, rect.top, rect.Width(), 3));
        else
            InvertRect(painter, QRect(rect.left, rect.top, 4, rect.Height()));
    }
}

void CMenuFormDesignerView::keyPressEvent(QKeyEvent* event)
{
    // The table is loaded once, on the first key press, and shared by all views. The resource
    // handle exists only while the table is being read.
    static const std::vector<ui::Accelerator> accelerators = [] {
        std::vector<ui::Accelerator> table;
        CSetResourceHandle resources(&dropline::LibraryResources());
        ui::LoadAccelerators(AcceleratorTable, table);
        return table;
    }();
    // Accelerators are tried before the arrow keys, so a shortcut that includes an arrow wins over
    // plain movement. A result of 0 means that no shortcut matched.
    if (const std::uint32_t command = ui::AcceleratorCommand(accelerators, *event)) {
        m_router->Route(command);
        return;
    }
    using Key = dropline::MenuCanvas::Key;
    switch (event->key()) {
    case Qt::Key_Left:
        m_canvas->KeyDown(Key::Left);
        break;
    case Qt::Key_Right:
        m_canvas->KeyDown(Key::Right);
        break;
    case Qt::Key_Up:
        m_canvas->KeyDown(Key::Up);
        break;
    case Qt::Key_Down:
        m_canvas->KeyDown(Key::Down);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        break;
    }
}

void CMenuFormDesignerView::mousePressEvent(QMouseEvent* event)
{
    // Any button gives the canvas the keyboard focus, but only the left one reaches the canvas
    // from here; the right one is handled in contextMenuEvent.
    setFocus();
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = CanvasPoint(event->position().toPoint());
    m_canvas->MousePress(point.x(), point.y());
}

void CMenuFormDesignerView::contextMenuEvent(QContextMenuEvent* event)
{
    std::vector<ui::MenuItem> items;
    {
        // The inner block ends the handle's life before the menu opens, so the commands chosen
        // from it do not run under it.
        CSetResourceHandle resources(&dropline::LibraryResources());
        if (!ui::LoadMenuTemplate(ContextMenu, items) || items.empty())
            return;
    }
    // The commands act on the entry clicked, as on the one a left click focuses.
    const bool keyboard = event->reason() == QContextMenuEvent::Keyboard;
    // A menu opened from the keyboard has no meaningful click position, so the focus stays where
    // it is.
    if (!keyboard) {
        const QPoint point = CanvasPoint(viewport()->mapFromGlobal(event->globalPos()));
        m_canvas->MousePress(point.x(), point.y());
    }
    QMenu menu(this);
    // If the template wraps its commands in one top popup, that popup's entries are used directly;
    // otherwise the user would see a single submenu to open first.
    ui::BuildMenu(menu, items.front().kind == ui::MenuItem::Kind::Popup ? items.front().items
                                                                         : items,
                  *m_router);
    // States are set just before showing, after the press above may have moved the focus on which
    // they depend.
    m_router->UpdateCommands();
    menu.exec(keyboard ? viewport()->mapToGlobal(QPoint(5, 5)) : event->globalPos());
}

void CMenuFormDesignerView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The press that begins a double click has already chosen the focus, so no position is needed
    // here.
    CMenuFormLevel* const focus = m_canvas->Focus();
    if (!focus)
        return;
    if (focus->m_record.m_itemKind == IncludedMenuKind
        && (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
        if (dropline::IDesignerWindow* designer = dropline::DesignerWindow())
            designer->OpenObject(TObject(MenuObjectKind, focus->m_record.m_caption));
        // With the modifier held the editor stays closed even if there is no designer window to
        // open the menu in.
        return;
    }
    ShowMenuItemEditor(*focus);
}

void CMenuFormDesignerView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = CanvasPoint(event->position().toPoint());
    // The comparison is exact: with a second button held, or with Shift or Ctrl down, the move
    // does not count as a left-button drag. Alt is left out of the test because it selects
    // copying.
    const bool leftOnly = event->buttons() == Qt::LeftButton
        && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    m_canvas->MouseMove(point.x(), point.y(), leftOnly);
    if (m_canvas->IsDragging()) {
        // The cursor is chosen again on each move, so pressing or letting go of Alt during a drag
        // shows with the next movement.
        CSetResourceHandle resources(&dropline::LibraryResources());
        viewport()->setCursor(
            ui::LoadCursor((event->modifiers() & Qt::AltModifier) ? CopyCursor : MoveCursor));
    }
}

void CMenuFormDesignerView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The state is read first because the release may end the drag, and the cursor set while
    // dragging must then still be removed.
    const bool dragging = m_canvas->IsDragging();
    // Alt counts as it is at the moment of release, whatever it was when the drag began.
    m_canvas->MouseRelease((event->modifiers() & Qt::AltModifier) != 0);
    if (dragging)
        viewport()->unsetCursor();
}
