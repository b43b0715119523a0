// The runtime's main window.
#include "frame/CMainFrame.h"

#include "CDeskTop_rec.h"
#include "FrameResources_p.h"
#include "frame/CChildFrame.h"
#include "frame/CLaunchpadFrameApp.h"
#include "frame/sUtilMenu.h"

#include <interpreter/sFieldsManager.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <launcher/Launcher.h>
#include <odbc/CDBException.h>
#include <quordata/CArrayPointParam.h>
#include <quordata/FatalDBError.h>
#include <quorcore/CErrorHandler.h>
#include <quorcore/CProcessManager.h>
#include <quorcore/TData.h>
#include <quorcore/CommandLine.h>
#include <quorkit/CCalculatorDlg.h>
#include <quorkit/CCustomizeMenuTreeDlg.h>
#include <quorkit/CToolBarTrueColor.h>
#include <quorkit/MenuTools.h>
#include <quillset/CWallPaperWnd.h>
#include <shell/CBRItem.h>
#include <shell/CLaunchpadDoc.h>
#include <shell/RuntimeTools.h>
#include <shell/ViewProtocol.h>
#include <text/Format.h>
#include <ui/CAnimateCtrl.h>
#include <ui/CStatusBar.h>
#include <ui/CommandRouter.h>
#include <ui/IdleUpdate.h>
#include <ui/Documents.h>
#include <ui/MainWindow.h>
#include <ui/MenuResources.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>
#include <waypoint/ProfilePaths.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QToolBar>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <utility>

// Runs the application's main window: an MDI area with one menu bar, toolbars and a status bar
// shared by the runtime windows inside it. The constructor wires the command router and registers
// the frame with the application; OnCreate then builds the bars. When a child window is activated,
// its menu's actions are put on the bar, with the frame's own menu as the fallback. Menu items,
// toolbar buttons and start texts meet in OnCommand, which opens a document, runs a script or
// program, or passes the id to the router. Terminal mode skips the menus, toolbars and position
// saving.
std::string CMainFrame::m_strCurMenuName;

namespace {

// Dereferences the application without a check, so it is only for code that runs while the
// application exists. The destructor and ReadSavedDeskTop fetch the pointer themselves and test
// it.
CLaunchpadFrameApp& App()
{
    return *CLaunchpadFrameApp::App();
}

// The order matters: OnCreate styles the first two panes by index, and GetMessageString writes its
// prompt to pane 1.
constexpr std::uint32_t Indicators[] = {0, 18331, 18400, 59140, 59139, 59137, 59138};

// The show commands of a saved placement.
constexpr std::uint32_t ShowMinimized = 2;
constexpr std::uint32_t ShowMaximized = 3;
// A flag for the first field of the saved text, not a show command. It has the same value as
// ShowMinimized, but that one goes into the second field.
constexpr std::uint32_t RestoreToMaximized = 2;

// The saved toolbar rows of the last read, kept until the next idle pass or write: a window
// coming up reads them for its own toolbar, and the frame's refresh it posts reads the same
// rows again for the frame's.
struct DeskRows
{
    // The other members mean something only while this is true. Clearing it is enough to drop the
    // cache.
    bool valid = false;
    // Compared by address only and never dereferenced, so it may outlive the connection.
    const void* connection = nullptr;
    std::string user;
    std::string menu;
    int kind = 0;
    std::vector<std::string> names;
};

DeskRows& LastDeskRows()
{
    static DeskRows rows;
    // Initialised once, on the first call, so the idle handler is registered a single time, under
    // the address of the static rows.
    static const bool registered = [] {
        ui::RegisterIdleHandler(&rows, [] { rows.valid = false; });
        return true;
    }();
    (void)registered;
    return rows;
}

// The application's style keeping the title-bar and toolbar-extension icons it has made:
// Qt's common style reads and decodes their pictures again for every window (seven for each
// MDI window, one for each toolbar). Over the Fusion style it also fills the MDI windows'
// outline where Fusion strokes it a line at a time, a pixel at a time down the long edges:
// the same pixels, at a fifth of the cost of every window's paint of its frame. A widget
// not shown yet gets no geometry animation. A menu bar's item with a picture shows its text
// beside it, where the common style shows the picture alone.
class KeptIconsStyle : public QProxyStyle
{
public:
    // Whether the base is Fusion is settled here, once, by name without regard to case. Only then
    // does drawPrimitive try the filled outline.
    explicit KeptIconsStyle(const QString& base)
        : QProxyStyle(base), m_fusion(base.compare(u"fusion", Qt::CaseInsensitive) == 0)
    {
    }

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override
    {
        // The range test relies on Qt numbering the title-bar pixmaps one after another, from the
        // menu button to the context help button.
        const bool kept = (which >= SP_TitleBarMenuButton && which <= SP_TitleBarContextHelpButton)
                          || which == SP_ToolBarHorizontalExtensionButton
                          || which == SP_ToolBarVerticalExtensionButton;
        if (!kept)
            return QProxyStyle::standardIcon(which, option, widget);
        // The direction comes from the option, else the widget, else the application, so a call
        // with neither still gets a definite key.
        const Qt::LayoutDirection direction =
            option ? option->direction
                   : (widget ? widget->layoutDirection() : QGuiApplication::layoutDirection());
        // The key holds only the picture and whether the layout runs right to left. The option and
        // widget of the first request therefore decide the icon that later requests with the same
        // key receive.
        const std::pair key{static_cast<int>(which), direction == Qt::RightToLeft};
        auto found = m_icons.find(key);
        if (found == m_icons.end())
            found = m_icons.emplace(key, QProxyStyle::standardIcon(which, option, widget)).first;
        return found->second;
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        // The base style has measured the picture alone, so the gap and the text's width are
        // added: a text 40 pixels wide makes the item 44 wider. The height grows only by what the
        // text exceeds the contents size, so 18 against 16 adds 2 and 14 against 16 adds nothing.
        if (const auto* item = PictureItem(type == CT_MenuBarItem, option)) {
            const QSize text = item->fontMetrics.size(Qt::TextShowMnemonic, item->text);
            result.rwidth() += PictureGap + text.width();
            result.setHeight(result.height() + std::max(0, text.height() - size.height()));
        }
        return result;
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* item = PictureItem(element == CE_MenuBarItem, option);
        // Items without both a picture and a text, and calls without a painter, go to the base
        // style unchanged.
        if (!item || !painter) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        // The item's ground and mark as the style draws them, then the picture at the left
        // and the text after it, in the colours of the item's state.
        QStyleOptionMenuItem ground(*item);
        // Text and icon are cleared in the copy, so the base style paints only the background and
        // state. Otherwise it would draw the picture itself, under the one painted below.
        ground.text.clear();
        ground.icon = QIcon();
        QProxyStyle::drawControl(element, &ground, painter, widget);
        const int side = proxy()->pixelMetric(PM_SmallIconSize, option, widget);
        const QRect rect = item->rect;
        // Centres picture, gap and text as one block. In an item 100 wide with a 16 pixel picture
        // and a text of 40, the block is 60 wide, so the picture starts 20 from the left and the
        // text at 40.
        const int left = rect.left() + (rect.width() - side - PictureGap
                                        - item->fontMetrics.size(Qt::TextShowMnemonic,
                                                                 item->text).width()) / 2;
        const bool enabled = item->state & State_Enabled;
        const QRect picture(left, rect.center().y() - side / 2, side, side);
        item->icon.paint(painter, picture, Qt::AlignCenter,
                         enabled ? QIcon::Normal : QIcon::Disabled);
        // Only an item both selected and pressed, as when its popup is open, takes the highlighted
        // text colour. One merely under the mouse keeps the window text colour.
        const bool open = (item->state & State_Selected) && (item->state & State_Sunken);
        int alignment = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic
                        | Qt::TextDontClip | Qt::TextSingleLine;
        // The mnemonic's underscore stays hidden as long as the style says shortcuts are not to be
        // underlined.
        if (!proxy()->styleHint(SH_UnderlineShortcut, option, widget))
            alignment |= Qt::TextHideMnemonic;
        // QRect::right() is the last pixel inside the rectangle, hence the extra 1 before the gap.
        // The width then reaches exactly to the item's own right edge.
        proxy()->drawItemText(painter,
                              QRect(picture.right() + 1 + PictureGap, rect.top(),
                                    rect.right() - picture.right() - PictureGap, rect.height()),
                              alignment, item->palette, enabled, item->text,
                              open ? QPalette::HighlightedText : QPalette::WindowText);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        // FillWindowFrame draws nothing when it returns false, so the base style can still paint
        // the whole frame.
        if (element == PE_FrameWindow && m_fusion && option && painter
            && FillWindowFrame(*option, *painter))
            return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    // A widget not shown yet has nothing to animate: a main window's layout places it at
    // once instead of through an animation of no length, made, started and deleted for
    // each of the two layouts of every window's client as it first shows.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        if (hint == SH_Widget_Animation_Duration && widget && !widget->isVisible())
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }

private:
    // Fusion's window outline: a dark rectangle, a light line inside its left edge and a
    // shade inside its bottom and right edges. Only where strokes and fills give the same
    // pixels: solid colours, no smoothing, whole-pixel placement, and room for the inner
    // lines (below four pixels Fusion's shade line runs backwards).
    static bool FillWindowFrame(const QStyleOption& option, QPainter& painter)
    {
        const QBrush& window = option.palette.window();
        const QBrush& light = option.palette.light();
        const QRect rect = option.rect;
        // Each condition is tested before anything is painted. Only a plain translation is
        // accepted as a transform, because scaling or rotation would not map these rectangles to
        // whole pixels.
        if (window.style() != Qt::SolidPattern || light.style() != Qt::SolidPattern
            || painter.testRenderHint(QPainter::Antialiasing)
            || painter.transform().type() > QTransform::TxTranslate || rect.width() < 4
            || rect.height() < 4)
            return false;
        // The factors are applied one after the other: a grey of 210 becomes 150 and then 100. The
        // inner shade, darkened once by 120, comes to 175.
        const QColor outline = window.color().darker(140).darker(150);
        const QColor shade = window.color().darker(120);
        painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), outline);
        painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), outline);
        // The side edges start one pixel down and are two shorter than the frame, because the top
        // and bottom edges already cover the corners.
        painter.fillRect(QRect(rect.left(), rect.top() + 1, 1, rect.height() - 2), outline);
        painter.fillRect(QRect(rect.right(), rect.top() + 1, 1, rect.height() - 2), outline);
        painter.fillRect(QRect(rect.left() + 1, rect.top() + 1, 1, rect.height() - 2),
                         light.color());
        // The shades come after the light line and overwrite its lowest pixel. In a frame 10 wide
        // the bottom shade covers x 1 to 7 and the right shade stands at x 8, so the two do not
        // overlap.
        painter.fillRect(QRect(rect.left() + 1, rect.bottom() - 1, rect.width() - 3, 1), shade);
        painter.fillRect(QRect(rect.right() - 1, rect.top() + 1, 1, rect.height() - 2), shade);
        return true;
    }

    // The menu bar's item of the option when it has a picture and a text.
    static const QStyleOptionMenuItem* PictureItem(bool menuBarItem, const QStyleOption* option)
    {
        // qstyleoption_cast gives null for a null option or one of another type, so callers need
        // not check the option first.
        const auto* item = menuBarItem ? qstyleoption_cast<const QStyleOptionMenuItem*>(option)
                                       : nullptr;
        return item && !item->icon.isNull() && !item->text.isEmpty() ? item : nullptr;
    }

    // Used both in measuring and in drawing. If the two differed, the text would no longer fit the
    // space reserved for it.
    static constexpr int PictureGap = 4;
    bool m_fusion;
    // Mutable because standardIcon is const in QStyle yet fills this map on the first request.
    mutable std::map<std::pair<int, bool>, QIcon> m_icons;
};

void KeepStandardIcons()
{
    QStyle* style = QApplication::style();
    // An application already wrapped is left alone, so a second frame does not stack proxies. The
    // new style is built from the old one's name, because setStyle deletes the style it replaces;
    // a style without a name could not be created again and stays.
    if (style && !dynamic_cast<KeptIconsStyle*>(style) && !style->name().isEmpty())
        QApplication::setStyle(new KeptIconsStyle(style->name()));
}

// The item's name for _MENUITEM: after the name delimiter, else the caption up to its tab
// without underscores.
std::string MenuItemName(const std::string& itemText)
{
    // A name after the delimiter is taken as it stands, underscores included; only a caption is
    // cleaned.
    const std::size_t delimiter = itemText.find(MenuNameDelimiter);
    if (delimiter != std::string::npos)
        return itemText.substr(delimiter + 1);
    std::string name;
    // A caption "_Open\tCtrl+O" gives "Open". Without a tab, find returns npos and substr keeps
    // the whole caption.
    for (char c : itemText.substr(0, itemText.find('\t')))
        if (c != '_')
            name += c;
    return name;
}

}

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent), m_router(std::make_unique<ui::CommandRouter>(*this)),
      m_linkErrors(std::make_unique<CErrorHandler>(std::string("QuorHost")))
{
    setObjectName(QStringLiteral("CMainFrame"));
    // Comes before the MDI area and the bars are made, so they are created under the wrapped
    // style.
    KeepStandardIcons();
    m_router->SetNext(&App().Commands());
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);
    // The menu bar shows the active runtime window's menu, the frame menu when none is
    // active.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        // Losing the application's focus activates nothing: the window stays current.
        if (!window)
            window = m_mdiArea->currentSubWindow();
        // The cast gives null both for no window at all and for a subwindow that is not a runtime
        // window; both cases show the frame's menu.
        auto* child = dynamic_cast<CChildFrame*>(window);
        if (!child) {
            // ReadSavedDeskTop uses this name as the key for toolbar rows of kind 1, so it has to
            // follow the switch back to the frame menu.
            m_strCurMenuName = App().CurrentWorkstation();
            ShowWindowMenu(nullptr);
            return;
        }
        ShowWindowMenu(child->OnUpdateFrameMenu());
    });
    ui::SetDocumentArea(m_mdiArea);
    // Starts empty and is filled by LoadDefaultMenu; until then IsMenuValid reports false.
    m_menu = new QMenu(this);
    m_router->OnCommand(57665, [this] { close(); });
    m_router->OnCommand(57650, [this] { m_mdiArea->cascadeSubWindows(); });
    m_router->OnCommand(57651, [this] { m_mdiArea->tileSubWindows(); });
    RegisterDesignerCommands();
    RegisterToolCommands();
    RegisterWindowCommands();
    // The frame is made known to the application and the ui layer last, once its router has its
    // handlers and the MDI area exists.
    App().SetMainFrame(this);
    ui::SetMainWindow(this);
    ui::SetMainWindowRouter(m_router.get());
}

CMainFrame::~CMainFrame()
{
    // The children going with the frame change no menu of it.
    disconnect(m_mdiArea, nullptr, this, nullptr);
    ui::UnregisterIdleHandler(this);
    // The cached rows are static and outlive the frame, so they are marked stale here instead of
    // being offered to a later one.
    LastDeskRows().valid = false;
    ui::SetMainWindowRouter(nullptr);
    // The global registrations are cleared only if they still point to this frame, so that a frame
    // registered since then keeps its own.
    if (ui::DocumentArea() == m_mdiArea)
        ui::SetDocumentArea(nullptr);
    if (CLaunchpadFrameApp* app = CLaunchpadFrameApp::App(); app && app->GetMainFrame() == this)
        app->SetMainFrame(nullptr);
}

// Either flag is enough. The answer decides the toolbar pictures, the designer button and whether
// the title names server, database and user.
bool CMainFrame::ShowConnectionDetails()
{
    return (CLaunchpadApp::m_flags & 0x40) || (CLaunchpadApp::m_trace & 0x1);
}

// Builds the bars and returns false as soon as the toolbar or the status bar indicators fail to
// load. It must run after the constructor, which supplies the router and the MDI area.
bool CMainFrame::OnCreate()
{
    CSetResourceHandle resources(&frame::Resources());
    const bool terminal = App().IsTerminalMode();
    if (terminal) {
        // Changing the window flags hides a widget that is already visible, so this belongs before
        // the frame is first shown.
        setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
        menuBar()->hide();
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    const bool details = ShowConnectionDetails();
    // CreateMyToolBar returns false in terminal mode, which would count as a failure here, so the
    // call is left out.
    if (!terminal) {
        const std::uint32_t bitmap = details ? 128 : 18263;
        if (!CreateMyToolBar(m_wndToolBar, bitmap, bitmap, details ? 367 : 368,
                             details ? 376 : 377, 0))
            return false;
    }
    m_wndStatusBar = new CStatusBar(this);
    if (!m_wndStatusBar->SetIndicators(Indicators, static_cast<int>(std::size(Indicators))))
        return false;
    setStatusBar(m_wndStatusBar);
    if (terminal) {
        m_wndStatusBar->hide();
    } else {
        if (CLaunchpadApp::s_setup & 0x80000) {
            auto* band = new QToolBar(this);
            band->setObjectName(QStringLiteral("Animation"));
            m_wndAnimate = new CAnimateCtrl(band);
            m_wndAnimate->setFixedSize(300, 24);
            // If the animation cannot be opened, the band goes again and the pointer is cleared,
            // because OnUserMsg takes a non-null m_wndAnimate to mean that there is something to
            // play.
            if (m_wndAnimate->Open(303)) {
                band->addWidget(m_wndAnimate);
                addToolBarBreak(Qt::TopToolBarArea);
                addToolBar(Qt::TopToolBarArea, band);
                m_bands.push_back(ReBarBand{band, true});
            } else {
                delete band;
                m_wndAnimate = nullptr;
            }
        }
        // The first pane keeps the place of the window list; the message pane stretches.
        m_wndStatusBar->SetPaneStyle(0, SBPS_NOBORDERS | SBPS_DISABLED);
        m_wndStatusBar->Pane(0)->setFixedWidth(400);
        m_wndStatusBar->SetPaneStyle(1, SBPS_STRETCH);
        m_wndStatusBar->SetPaneText(1, "");
        m_wndStatusBar->Pane(1)->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    OnUpdateFrameTitle();
    // The tools are optional. They are told last, when the toolbar, status bar and title are in
    // place.
    if (CRuntimeTools* tools = App().GetRuntimeTools())
        tools->OnMainFrameCreated(*this);
    return true;
}

void CMainFrame::SetProcessLink(std::unique_ptr<CProcessManager> link)
{
    // Taking over a new link destroys the one held before.
    m_pProcessManager = std::move(link);
}

void CMainFrame::SetWallPaper(std::unique_ptr<CWallPaperWnd> wallPaper)
{
    m_pWallPaper = std::move(wallPaper);
}

// Refills the frame's own QMenu and leaves the menu bar alone; the bar takes its actions in
// ShowWindowMenu. If the template does not load, the menu stays empty and IsMenuValid returns
// false.
void CMainFrame::LoadDefaultMenu()
{
    CSetResourceHandle resources(&frame::Resources());
    App().DestroyMenu(m_menu);
    std::vector<ui::MenuItem> items;
    if (ui::LoadMenuTemplate(App().m_nMainFrameResource, items))
        ui::BuildMenu(*m_menu, items, *m_router);
}

bool CMainFrame::IsMenuValid() const
{
    return m_menu && !m_menu->actions().isEmpty();
}

// Shows again whatever menu was asked for last, which is the frame menu when that was null.
void CMainFrame::DrawMenuBar()
{
    ShowWindowMenu(m_shownMenu);
}

void CMainFrame::ShowWindowMenu(QMenu* menu)
{
    if (App().IsTerminalMode())
        return;
    // Stored before the fallback replaces it, so a remembered null keeps meaning the frame menu,
    // whatever that menu contains at the next DrawMenuBar.
    m_shownMenu = menu;
    if (!menu)
        menu = m_menu;
    QMenuBar* bar = menuBar();
    // The bar already showing these items is left as it is: an item's changes reach it by
    // themselves, and rebuilding it lays the whole bar out again.
    const QList<QAction*> actions = menu->actions();
    // The lists are compared by action pointer and order. A change of text or state within the
    // same action does not count as a difference.
    if (bar->actions() != actions) {
        bar->clear();
        // The bar only refers to the actions; addAction does not take ownership, so they still
        // belong to their menu.
        for (QAction* action : actions)
            bar->addAction(action);
    }
    for (QMenu* popup : menu->findChildren<QMenu*>()) {
        // This runs at every activation, often for the same menu. Without dropping the frame's
        // earlier connections first, each popup would call the handlers once more per visit.
        disconnect(popup, nullptr, this, nullptr);
        connect(popup, &QMenu::aboutToShow, this, [this, popup] { ShowMenuOnBar(popup); });
        // An action without an id yields 0, for which GetMessageString clears the prompt pane.
        connect(popup, &QMenu::hovered, this,
                [this](QAction* action) { GetMessageString(action->data().toUInt()); });
    }
}

void CMainFrame::ShowMenuOnBar(QMenu* menu)
{
    // The router's own commands are refreshed first; the loop then asks the application about the
    // stored menu commands, one item at a time.
    m_router->UpdateCommands();
    for (QAction* action : menu->actions()) {
        bool ok = false;
        const std::uint32_t id = action->data().toUInt(&ok);
        // Actions without a numeric id, such as those that open a submenu, fail the conversion and
        // are passed over, as are separators.
        if (!ok || id < FirstMenuCommand || id > LastMenuCommand || action->isSeparator())
            continue;
        CCmdUI state(id, *action);
        App().OnUpdateRange(&state, false, FirstMenuCommand, LastMenuCommand);
    }
}

void CMainFrame::CreateDesignerMenu()
{
    CSetResourceHandle resources(&frame::Resources());
    if (App().IsTerminalMode())
        return;
    // Both pointers name the same menu. It is not a copy, so a change through one shows in the
    // other.
    m_moduleMenu = m_menu;
    // Loaded on the first call outside terminal mode and kept for later ones, so it depends on the
    // resource handle set above at that moment.
    static const QPixmap picture = ui::LoadBitmap(163);
    if (!m_menu->actions().isEmpty() && !picture.isNull()) {
        QAction* first = m_menu->actions().front();
        // KeptIconsStyle is what lets this item keep its text beside the picture on the menu bar.
        first->setIcon(QIcon(picture));
    }
}

// Returns the position in m_bands, or -1 for a toolbar that has no band, null included as long as
// no band holds null.
int CMainFrame::FindBand(const QToolBar* toolbar) const
{
    for (std::size_t index = 0; index < m_bands.size(); ++index)
        if (m_bands[index].bar == toolbar)
            return static_cast<int>(index);
    return -1;
}

// The order of the steps matters, since hot is settled before the others borrow it. With normal
// 200 and three zeros, everything becomes 200; with hot 368, disabled 377 and extra 0, only extra
// changes, to 368.
void CMainFrame::ToolBarBitmapDefaults(std::uint32_t normal, std::uint32_t& hot,
                                       std::uint32_t& disabled, std::uint32_t& extra)
{
    if (!hot)
        hot = normal;
    if (!disabled)
        disabled = hot;
    if (!extra)
        extra = hot;
}

// Creates, loads and docks a toolbar. The caller's pointer is set only on success; on failure it
// keeps its old value and the half-made bar is deleted.
bool CMainFrame::CreateMyToolBar(CToolBarTrueColor*& toolbar, std::uint32_t toolbarId,
                                 std::uint32_t normal, std::uint32_t hot,
                                 std::uint32_t disabled, std::uint32_t extra)
{
    CSetResourceHandle resources(&frame::Resources());
    if (App().IsTerminalMode())
        return false;
    ToolBarBitmapDefaults(normal, hot, disabled, extra);
    // The main toolbar is recognised by the address of the pointer passed in, not by its id, so it
    // has to be created through m_wndToolBar itself.
    const bool main = &toolbar == &m_wndToolBar;
    auto* bar = new CToolBarTrueColor(this, main ? m_router.get() : nullptr);
    bar->setObjectName(main ? QStringLiteral("MainToolBar") : QStringLiteral("MenuToolBar"));
    // LoadToolBar takes disabled before hot, the reverse of this method's own parameters.
    if (!bar->LoadToolBar(toolbarId, normal, disabled, hot)) {
        delete bar;
        return false;
    }
    if (main && CLaunchpadApp::is_info_On() && ShowConnectionDetails()) {
        bool hasDesigner = false;
        // Command 3 is the designer button. It is added only if the loaded toolbar does not have
        // one already.
        for (int index = 0; index < bar->GetButtonCount(); ++index)
            hasDesigner = hasDesigner || bar->GetButtonCommand(index) == 3;
        if (!hasDesigner) {
            // The button's picture is this index plus m_eCallDesignerMainFrame, so the two bitmaps
            // must be added back to back and in this order.
            const int first = bar->AddBitmap(1, 349, 349, 349);
            bar->AddBitmap(1, 350, 350, 350);
            bar->AddButton(3, first + CLaunchpadApp::m_eCallDesignerMainFrame);
            AddDesignerDropDown(*bar, first);
        }
    }
    // Toolbars other than the main one get no router, so their clicks are sent to OnCommand from
    // here. The source is worked out at the click, because m_wndCustomToolBar is not yet set to
    // this bar while it is being created.
    if (!main)
        connect(bar, &QToolBar::actionTriggered, this, [this, bar](QAction* action) {
            OnCommand(action->data().toUInt(),
                      bar == m_wndCustomToolBar ? Source::CustomToolBar : Source::ModuleToolBar);
        });
    toolbar = bar;
    bar->installEventFilter(this);
    addToolBar(Qt::TopToolBarArea, bar);
    m_bands.push_back(ReBarBand{bar, false});
    return true;
}

void CMainFrame::CreateMenuToolBar(CToolBarTrueColor*& toolbar, const char* text, int mode)
{
    if (App().IsTerminalMode())
        return;
    // The old toolbar goes first, whatever follows. An empty text therefore removes it, and a menu
    // that cannot be found leaves none behind.
    App().DestroyToolBar(toolbar);
    if (!text || !*text)
        return;
    // A temporary menu that serves only as the source for the buttons; it goes when the method
    // returns.
    QMenu menu;
    if (!sUtilMenu::GetMenuByName(&menu, text, 0, mode != 0, nullptr, nullptr, 1))
        return;
    if (!toolbar && !CreateMyToolBar(toolbar, 200, 200, 0, 0, 0)) {
        App().DestroyMenu(&menu);
        return;
    }
    if (CCustomizeMenuTreeDlg::BuildToolbar(menu, nullptr, *toolbar, 0, true))
        ReBarMaximizeBand(m_bands, toolbar, 1);
}

// Sizes the bands from the given index on by the toolbar's first button, then marks every band but
// the first as maximized. An empty list or a null toolbar changes nothing.
void CMainFrame::ReBarMaximizeBand(std::vector<ReBarBand>& bands, const QToolBar* toolbar,
                                   int first)
{
    if (bands.empty() || !toolbar)
        return;
    // An index past the end is pulled back to the last band. With a single band it becomes 0, and
    // the sizing below is skipped.
    first = std::min(first, static_cast<int>(bands.size()) - 1);
    if (first > 0) {
        const QList<QAction*> actions = toolbar->actions();
        QSize size(0, 0);
        if (!actions.isEmpty())
            if (QWidget* button = toolbar->widgetForAction(actions.front()))
                size = button->sizeHint();
        const int count = static_cast<int>(actions.size());
        for (std::size_t index = static_cast<std::size_t>(first); index < bands.size(); ++index) {
            ReBarBand& band = bands[index];
            // Five buttons with a size hint of 24 by 22 give a width of (24 + 3) * 5 = 135 and a
            // height of 28. A toolbar without actions gets width 0 and is hidden.
            band.idealWidth = band.minChildWidth = (size.width() + 3) * count;
            band.minChildHeight = size.height() + 6;
            band.hidden = count == 0;
            if (band.bar) {
                band.bar->setMinimumSize(band.minChildWidth, band.minChildHeight);
                band.bar->setVisible(!band.hidden);
            }
        }
    }
    for (std::size_t index = 1; index < bands.size(); ++index)
        bands[index].maximized = true;
}

// Looks the id up in the given menu first, and among the stored items only if the menu does not
// hold it. When it returns false, the text is left as the caller passed it.
bool CMainFrame::GetMessageStringFromMenu(std::uint32_t id, std::string& text, QMenu* menu)
{
    std::uint32_t position = 0;
    // A null menu skips the search. The position is used only when a holder was found, since
    // FindMenu sets it together with its result.
    if (QMenu* holder = menu ? FindMenu(menu, id, &position) : nullptr) {
        text = ui::FromQString(holder->actions().at(static_cast<int>(position))->text());
    } else if (id >= FirstMenuCommand && id <= LastMenuCommand) {
        const auto record = App().MenuItems().find(id);
        if (record == App().MenuItems().end())
            return false;
        text = record->second.m_strItemText;
    } else {
        return false;
    }
    CCustomizeMenuTreeDlg::ConvertString(text);
    return true;
}

std::string CMainFrame::GetMessageString(std::uint32_t id)
{
    std::string text;
    // The menu's text takes precedence over the string resource. Id 0 skips both and so empties
    // the pane.
    if (id != 0 && !GetMessageStringFromMenu(id, text, m_menu))
        text = ui::LoadString(id);
    // Only the part before the first line break is shown, while the caller gets the full text:
    // "Open a file\nOpen" shows "Open a file".
    if (m_wndStatusBar && !App().IsTerminalMode())
        m_wndStatusBar->SetPaneText(1, text.substr(0, text.find('\n')));
    return text;
}

// Presses a button by its prompt instead of its id. The first match wins, and true means a button
// was found, whatever OnCommand then returned.
bool CMainFrame::InvokeToolbarCommand(CToolBarTrueColor* toolbar, const std::string& text)
{
    if (!toolbar)
        return false;
    for (int index = 0; index < toolbar->GetButtonCount(); ++index) {
        const std::uint32_t id = toolbar->GetButtonCommand(index);
        std::string prompt;
        // The prompt has already been through ConvertString, so the text to match must be in that
        // converted form.
        if (id != 0 && GetMessageStringFromMenu(id, prompt, m_menu) && prompt == text) {
            OnCommand(id, Source::Menu);
            return true;
        }
    }
    return false;
}

void CMainFrame::OnUpdateFrameTitle()
{
    if (App().IsTerminalMode())
        return;
    // The active connection is preferred and the first one stands in; both may be missing, so each
    // use below tests for null.
    sSqlManager* connection = App().GetActiveConnect() ? App().GetActiveConnect()
                                                       : App().GetFirstConnect();
    std::string title = App().m_strTitle;
    if (title.empty() && connection)
        connection->GetDSN(title);
    if (ShowConnectionDetails() && connection) {
        std::string server;
        connection->GetServerName(server);
        // Title "Desk" with server "srv", database "db" and user "ann" gives "Desk[srv:db(ann)]";
        // a task "Main" then makes it "Desk[srv:db(ann)] - Main".
        title = text::Format("%s[%s:%s(%s)]", title.c_str(), server.c_str(),
                             connection->GetDatabaseName().c_str(),
                             connection->GetUser().c_str());
    }
    if (!App().TaskName().empty())
        title += " - " + App().TaskName();
    setWindowTitle(ui::ToQString(title));
}

void CMainFrame::RestorePos(int showCommand)
{
    const std::string saved = GetPrivateProfileStringPP("Settings", "WindowPos", "");
    unsigned flags = 0;
    unsigned show = 0;
    int values[8] = {};
    char rest = 0;
    // The trailing %c catches anything after the tenth number. Exactly ten items read means a
    // complete text; fewer, or eleven, leave both the geometry and the caller's show command as
    // they are.
    const int read = std::sscanf(saved.c_str(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d%c", &flags, &show,
                                 &values[0], &values[1], &values[2], &values[3], &values[4],
                                 &values[5], &values[6], &values[7], &rest);
    if (read == 10) {
        // The last four numbers are the edges, so 100,50,900,650 gives a window of 800 by 600 at
        // 100,50. It is set before showing, so that a maximized window has this size to return to.
        setGeometry(values[4], values[5], values[6] - values[4], values[7] - values[5]);
        showCommand = static_cast<int>(show);
    }
    if (showCommand == static_cast<int>(ShowMaximized))
        showMaximized();
    else if (showCommand == static_cast<int>(ShowMinimized))
        showMinimized();
    else
        showNormal();
}

void CMainFrame::SavePos()
{
    // A maximized or minimized window saves the geometry it would return to, not the one it has
    // now.
    const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    // Maximized is tested first, so a window minimized from the maximized state is saved as
    // maximized and does not start minimized.
    const unsigned show = isMaximized() ? ShowMaximized : isMinimized() ? ShowMinimized : 1;
    // Right and bottom are written as left plus width and top plus height, matching the
    // subtraction in RestorePos. QRect::right() would lose a pixel at each save and restore. The
    // four -1 values only fill the fields that RestorePos reads but does not use.
    const std::string text = text::Format(
        "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", isMaximized() ? RestoreToMaximized : 0u, show, -1, -1,
        -1, -1, normal.left(), normal.top(), normal.left() + normal.width(),
        normal.top() + normal.height());
    WritePrivateProfileStringPP("Settings", "WindowPos", text.c_str());
}

// Mode 0 appends the saved names to the list, mode 1 deletes the rows of this user, menu and kind,
// and mode 2 inserts one row with the given text. It returns false without a connection, for
// another mode, for a read without a list, or after an error it has reported.
bool CMainFrame::ReadSavedDeskTop(short mode, int kind, const std::string& text,
                                  std::vector<std::string>* list)
{
    CLaunchpadFrameApp* app = CLaunchpadFrameApp::App();
    sSqlManager* connection = app ? app->GetResourceConnect() : nullptr;
    if (!connection || (mode == 0 && !list) || mode < 0 || mode > 2)
        return false;
    const std::string user = connection->GetUser();
    // Kind 1 rows are kept per displayed menu, and other kinds under m_strCurrentARM, which also
    // stands in while no menu name is set.
    const std::string menu =
        kind == 1 && !m_strCurMenuName.empty() ? m_strCurMenuName : app->m_strCurrentARM;
    try {
        DeskRows& last = LastDeskRows();
        if (mode == 0) {
            // All four parts of the key must match; a switch of user, menu, kind or connection
            // leads to a new query.
            if (last.valid && last.connection == connection && last.user == user
                && last.menu == menu && last.kind == kind) {
                list->insert(list->end(), last.names.begin(), last.names.end());
                return true;
            }
            // Cleared before the query, so an exception halfway leaves no half-valid cache.
            last.valid = false;
            // The list may already hold entries. Only those from this index on go into the cache;
            // otherwise the caller's earlier names would return with every cached read.
            const std::size_t first = list->size();
            CDeskTop_rec rows(connection);
            rows.m_strFilter = "[name_user] = ? AND [menu] = ? AND [typeobj] = ?";
            rows.m_paramUser = user;
            rows.m_paramMenu = menu;
            rows.m_paramKind = kind;
            // A user's few rows of one menu: read whole in one exchange, without a cursor of
            // their own (a cursor costs four more exchanges, and this runs at every window's
            // first activation after an idle pass).
            rows.Open(CRecordset::snapshot, nullptr,
                      CRecordset::readOnly | CRecordset::executeDirect);
            for (; !rows.IsEOF(); rows.MoveNext())
                list->push_back(rows.m_nameobj);
            rows.Close();
            last = DeskRows{true, connection, user, menu, kind, {list->begin() + first, list->end()}};
            return true;
        }
        // Dropped before the write is tried, so even a failed statement makes the next read go to
        // the database.
        last.valid = false;
        // The parameters keep addresses into these buffers until the statement runs. A deque does
        // not move its elements when it grows at the end, whereas a vector could move them and
        // leave the addresses dangling.
        std::deque<std::string> buffers;
        CArrayPointParam parameters;
        const auto addText = [&](const char* name, const std::string& value) {
            std::string& buffer = buffers.emplace_back(value);
            // The terminator becomes part of the buffer, so the size passed on counts it: "ann"
            // goes in with 4.
            buffer.push_back('\0');
            parameters.AddParam(name, reinterpret_cast<char**>(buffer.data()), buffer.size(),
                                SQL_VARCHAR, SQL_PARAM_INPUT);
        };
        std::int32_t type = kind;
        // The question marks are filled by position, so the parameters must be added in the order
        // in which both statements name the columns; nameobj comes last and only for the insert.
        addText("name_user", user);
        addText("menu", menu);
        parameters.AddParam("typeobj", &type, SQL_INTEGER, SQL_PARAM_INPUT);
        if (mode == 1) {
            connection->ExecuteSQL_Ex("DELETE FROM [x$desktop] WHERE [name_user] = ? AND "
                                      "[menu] = ? AND [typeobj] = ?",
                                      &parameters);
        } else {
            addText("nameobj", text);
            connection->ExecuteSQL_Ex("INSERT INTO [x$desktop] ([name_user], [menu], [typeobj], "
                                      "[nameobj], [icon]) VALUES (?, ?, ?, ?, NULL)",
                                      &parameters);
        }
        return true;
    } catch (CDBException& e) {
        FatalDBError(e);
        sUtil::ReportError(e, true, connection, false);
    } catch (CException& e) {
        sUtil::ReportError(e, true, connection, false);
    }
    return false;
}

// The meeting point for commands. A stored menu id is looked up and replaced by its record's
// command kind and object name; a kind that arrives directly brings its own text; other ids go to
// the router. It returns 0 without a first connection, for a stored item that is unknown or has no
// object name, or when the router or script reports failure.
int CMainFrame::OnCommand(std::uint32_t id, Source source, const char* text,
                          std::intptr_t argument)
{
    CLaunchpadFrameApp& app = App();
    app.m_nCurrentMenuCommand = 0;
    sSqlManager* main = app.GetFirstConnect();
    if (!main)
        return 0;
    std::string script = text ? text : "";
    std::uint32_t kind = id;
    const bool stored = id >= FirstMenuCommand && id <= LastMenuCommand;
    if (stored && source != Source::Posted && source != Source::OtherControl) {
        const auto record = app.MenuItems().find(id);
        if (record == app.MenuItems().end() || record->second.m_strObjectName.empty())
            return 0;
        // A copy, so the rest does not depend on the entry staying in the map while the item's
        // name is published.
        const CMenuItemData data = record->second;
        script = data.m_strObjectName;
        if (!data.m_strItemText.empty()) {
            app.m_nCurrentMenuCommand = id;
            // Published before the item runs, so its script or document can read which menu item
            // started it.
            main->put_aAlias(MenuItemName(data.m_strItemText).c_str(), "_MENUITEM", 777, 1, 0);
        }
        kind = data.m_nCommand;
        // For these kinds the object name is itself a number, so "2008" becomes argument 2008.
        // Text that is not a number gives 0, which the switch below ignores.
        if (kind == 33022 || kind == 33032)
            argument = std::atoi(script.c_str());
    } else if (stored || kind < 33022 || kind > 33038) {
        return m_router->Route(id) ? 1 : 0;
    }
    // The record's kind is tested here, but the router gets the original id, because its handlers
    // are registered under ids.
    if (kind < 33022 || kind > 33038 || (kind >= 33029 && kind <= 33031))
        return m_router->Route(id) ? 1 : 0;

    app.SetActiveConnect(main);
    // Taken before anything is opened, since the new window may become the active one. The guarded
    // pointer turns null if this window is closed in the meantime.
    QPointer<QMdiSubWindow> previousChild = m_mdiArea->activeSubWindow();
    QPointer<CLaunchpadDoc> document;
    switch (kind) {
    case 33022: case 33032:
        if (argument != 0)
            OnFrameCommand(static_cast<std::int32_t>(argument), 0);
        break;
    case 33025: case 33035:
        OnFrameReport(0, argument);
        break;
    case 33027: case 33037:
        OnFrameScript(script.c_str(), argument, static_cast<std::int32_t>(kind));
        break;
    default:
        document = app.OpenNewDocument(static_cast<std::int32_t>(kind), script.c_str(), 0,
                                       nullptr, nullptr, 0, false);
        break;
    }
    // Only the default case sets a document, so commands, reports and scripts end here, as does a
    // document that could not be opened or is already gone.
    if (!document)
        return 1;
    if (document->m_action & CLaunchpadDoc::ActionClosed) {
        document->CloseDocument();
        return 1;
    }
    CMDIChildWnd* frame = app.FrameOfDocument(document);
    if (!frame)
        return 1;
    // A window shown with the main frame is never modal; another runs modally over the
    // window active before while the application is modal or the window asks to.
    if (!(document->m_showOptions & CLaunchpadDoc::ShowMainFrame)
        && (CLaunchpadApp::GetModal() || document->GetModal())) {
        // The window may be destroyed while it runs modally. If it survives, its close is queued,
        // so that it happens after the present call has unwound.
        QPointer<CMDIChildWnd> running(frame);
        app.RunWindowModal(document, previousChild.data());
        if (running)
            QMetaObject::invokeMethod(running, &QWidget::close, Qt::QueuedConnection);
        return 1;
    }
    frame->show();
    frame->ActivateFrame();
    return 1;
}

int CMainFrame::OnFrameCommand(std::int32_t number, std::intptr_t)
{
    static const std::int32_t Programs[] = {2008, 2009, 2019, 2021};
    // Numbers outside the list are ignored and still count as handled.
    if (std::find(std::begin(Programs), std::end(Programs), number) == std::end(Programs))
        return 1;
    // A configured command line takes precedence; the built-in answers below apply only when it is
    // empty. The first word is the program and the rest are its arguments.
    const std::vector<std::string> words =
        quorcore::SplitCommandLine(CLaunchpadFrameApp::SystemProgram(number));
    if (!words.empty()) {
        launcher::StartProgram(words.front(),
                               std::vector<std::string>(words.begin() + 1, words.end()));
    } else if (number == CalculatorProgram) {
        OpenCalculator();
    } else if (number == DateSettingsProgram) {
        // The user is told where the program of their desktop goes.
        std::vector<std::string> files;
        GetPrivateProfilePaths(files, false);
        ui::AppMessageBox(
            text::Format("Программа настройки даты и времени не найдена.\nУкажите её "
                         "командную строку в файле настроек%s%s: раздел [PROGRAMS], ключ %d.",
                         files.empty() ? "" : " ", files.empty() ? "" : files.front().c_str(),
                         DateSettingsProgram),
            MB_ICONINFORMATION);
    } else {
        frame::ShowNotAvailable(std::to_string(number));
    }
    return 1;
}

void CMainFrame::OpenCalculator()
{
    // One calculator beside the frame: a second request brings it forward.
    if (m_calculator && m_calculator->isVisible()) {
        m_calculator->raise();
        m_calculator->activateWindow();
        return;
    }
    // A calculator that was closed but not destroyed is used again, and only its window is created
    // anew.
    if (!m_calculator)
        m_calculator = new CCalculatorDlg(nullptr, 2, this);
    m_calculator->Create(this);
}

int CMainFrame::OnFrameReport(std::int32_t, std::intptr_t)
{
    frame::ShowNotAvailable("REPORT");
    return 1;
}

// Runs a procedure on behalf of an open document and then tells its views what to do. goAhead has
// two roles: its address is the cookie under which OnFrameScript opened the run's scope, and its
// value says whether the run may proceed.
void CMainFrame::RunLinkedProcedure(CLaunchpadDoc& document, const std::string& procedure,
                                    sSqlManager& connection, int& goAhead)
{
    CLaunchpadFrameApp& app = App();
    QPointer<CLaunchpadDoc> guarded(&document);
    // The view stores what the user typed into the record first; a view that cannot
    // refuses the run.
    bool stored = true;
    // The view gets the address of the local flag and clears it to refuse, so the flag must be
    // read right after the call.
    document.UpdateActiveView(HINT_SAVE_EDITS, UpdateObject::OfFlag(&stored));
    if (!stored)
        goAhead = 0;
    // An exception leaves the run to the caller, which frees its scope and reports it.
    if (goAhead && guarded) {
        sTable* table = document.GetsTable();
        if (table)
            if (sFieldsManager* fields = table->GetFields();
                fields && sFieldsManager::ValidPtr(fields))
                app.Queries().upstack(fields);
        // Cleared before the run, so that the result read afterwards comes from this procedure and
        // not from an earlier one.
        sSqlManager::Put_Result(0);
        document.PutNameField(&connection, -1);
        // The table's values are substituted into the text first; the finished text is then
        // copied, because sqlPrepare takes a pointer to writable characters.
        sStatement substituted(procedure.c_str(), table, 2);
        substituted.subst();
        std::string text = substituted.getString();
        m_nLastScriptCode = connection.sqlPrepare(text.data(), true);
    }
    // The connection leaves the run's scope before the locals under that cookie are freed.
    connection.SetCookie(connection.GetCookieAlias());
    app.freeLocal(&goAhead, true);
    // The procedure may have closed its own document. In that case there are no views to tell, and
    // the active document is reset.
    if (!guarded || !app.IsValidDocument(guarded, 0)) {
        app.SetActiveDocument(nullptr);
        return;
    }
    if (!goAhead)
        return;
    // The procedure tells the window what to do with its views: its result, else what
    // its seek state says.
    std::int32_t code = sSqlManager::Get_Result(0);
    if (code == 0) {
        const std::int32_t seek = sSqlManager::Get_Seek(0);
        // Bit 2 is tested before bit 4, so a seek state of 6 gives 2037, and a state with neither
        // bit gives 2099.
        code = (seek & 2) ? 2037 : (seek & 4) ? 2041 : 2099;
    }
    // A result of 0 has been replaced above, so -1 is the one value that leaves the views alone.
    if (code > 0 || code < -1)
        app.SendToViews(guarded, code, nullptr);
}

int CMainFrame::OnFrameScript(const char* name, std::intptr_t, std::int32_t kind)
{
    CLaunchpadFrameApp& app = App();
    auto* procedure = dynamic_cast<CBRProc*>(app.GetResourceItem(4, name));
    sSqlManager* connection = app.GetActiveConnect();
    if (!procedure || !connection || procedure->m_strText.empty())
        return 0;
    // The run's own scope: its local variables live under this cookie and go with it.
    int runCookie = 1;
    // The cookie is the address of a local variable, so the earlier one must be back in place
    // before this method returns.
    void* const previousCookie = connection->GetCookie();
    connection->SetCookie(&runCookie);
    int result = 1;
    // Reset first, so that RunStartText does not get the code of an earlier script when this one
    // fails.
    m_nLastScriptCode = 0;
    try {
        CLaunchpadDoc* document = app.GetLocalDocument();
        // A linked script with a local document runs against that document. Without one it runs
        // like a plain script, but automatic freeing stays on.
        if (kind == 33037 && document) {
            RunLinkedProcedure(*document, procedure->m_strText, *connection, runCookie);
        } else {
            if (kind != 33037)
                connection->SetNoAutoFree();
            std::string text = procedure->m_strText;
            const int code = connection->sqlPrepare(text.data(), true);
            m_nLastScriptCode = code;
            if (code == 8009 && !app.m_bStartUpComplete)
                CLaunchpadApp::SetExit();
            // The locals are freed while the run's cookie still identifies them; only then does
            // the previous scope return.
            app.freeLocal(&runCookie, true);
            // The finished run's cookie would point at nothing: the scope before comes back.
            connection->SetCookie(previousCookie);
        }
    } catch (CException& error) {
        // An exception skips the clean-up on the normal path, so it is repeated here before the
        // error is reported.
        app.freeLocal(&runCookie, true);
        connection->SetCookie(previousCookie);
        sUtil::ReportError(error, true, connection, false);
        result = 0;
    }
    // Reached after success and after a reported error alike, so the setting does not leak into
    // the next script.
    connection->ClrNoAutoFree();
    return result;
}

// Handles the frame's own codes and returns the code itself, or 0 for an animation request without
// an animation. Other codes are taken as program numbers. For the custom and module toolbars the
// argument carries a pointer.
std::intptr_t CMainFrame::OnUserMsg(std::int32_t code, std::intptr_t argument)
{
    switch (code) {
    case SetUpCustomToolBar:
        SetUpCustomToolBarOf(reinterpret_cast<CChildFrame*>(argument));
        return SetUpCustomToolBar;
    case PlayAnimation:
        if (!m_wndAnimate)
            return 0;
        // A repeated request does not restart an animation already playing; a failed start leaves
        // the flag false, so the next request tries again.
        if (!m_bAnimationPlays)
            m_bAnimationPlays = m_wndAnimate->Play(0, 0xFFFF, static_cast<std::uint32_t>(-1));
        return PlayAnimation;
    case StopAnimation:
        if (!m_wndAnimate)
            return 0;
        if (m_bAnimationPlays)
            m_wndAnimate->Stop();
        m_bAnimationPlays = false;
        return StopAnimation;
    case BuildModuleToolBar: {
        const char* text = reinterpret_cast<const char*>(argument);
        CreateMenuToolBar(m_wndMenuToolBar, text ? text : "", 0);
        return BuildModuleToolBar;
    }
    default:
        return OnFrameCommand(code, argument);
    }
}

// Delivers the message from the event loop and drops it if the frame is destroyed first. A pointer
// passed as argument is not copied, so what it points to must live until then.
void CMainFrame::PostUserMsg(std::int32_t code, std::intptr_t argument)
{
    QMetaObject::invokeMethod(
        this, [this, code, argument] { OnUserMsg(code, argument); }, Qt::QueuedConnection);
}

int CMainFrame::RunStartText(const std::string& text, bool linked)
{
    m_nLastScriptCode = 0;
    // 0x810D is 33037, the linked script, and 0x8103 is 33027, the plain one. OnCommand reports
    // only whether it handled the call, so the script's own code comes back through
    // m_nLastScriptCode, cleared above in case no script runs.
    OnCommand(linked ? 0x810D : 0x8103, Source::Posted, text.c_str());
    return m_nLastScriptCode;
}

void CMainFrame::keyPressEvent(QKeyEvent* event)
{
    // F1 that no window inside the frame took (hot keys come first) asks for help; help
    // itself ignores it while Shift is held.
    if (event->key() == Qt::Key_F1
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        OnHelpInfo();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// Closing can still be refused, by a running batch or a modal document. Both are checked before
// anything is saved or closed, so a refused close leaves the saved desktop and the open documents
// as they were.
void CMainFrame::closeEvent(QCloseEvent* event)
{
    CLaunchpadFrameApp& app = App();
    bool refused = false;
    RefuseCloseDuringBatch(*event, refused);
    if (refused)
        return;
    CLaunchpadApp::m_flags &= ~0x2u;
    for (QMdiSubWindow* child : m_mdiArea->subWindowList())
        if (auto* frame = dynamic_cast<CMDIChildWnd*>(child))
            if (auto* document = dynamic_cast<CLaunchpadDoc*>(frame->GetActiveDocument());
                document && document->IsModal()) {
                ui::MessageBeep(MB_ICONEXCLAMATION);
                // The modal window is brought to the front, so the user sees what keeps the frame
                // open.
                m_mdiArea->setActiveSubWindow(child);
                event->ignore();
                return;
            }
    CLaunchpadApp::SetExitInstanse();
    // Deletes the old rows of kind 0 before SaveDeskTop runs; the other way round, rows of that
    // kind it had just written would be lost.
    ReadSavedDeskTop(1, 0, {}, nullptr);
    app.SaveDeskTop();
    // Terminal mode forces a frameless maximized window, and saving that would overwrite the
    // position of the ordinary one.
    if (!app.IsTerminalMode())
        SavePos();
    // The documents are closed only after the desktop is saved, while the windows it describes
    // still exist.
    app.CloseAllLaunchpadDoc();
    QMainWindow::closeEvent(event);
}
