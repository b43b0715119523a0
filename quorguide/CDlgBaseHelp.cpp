// The help manager's dialog base: bars, prompts, tips, the clock and command routing.
#include <quorguide/CDlgBaseHelp.h>

#include <quorguide/CRookHelpAssistant.h>
#include <quorguide/HelpLists.h>
#include <quorguide/QuorGuide.h>

#include "HelpDialogs_p.h"

#include "QuorGuideResources_p.h"

#include <quillset/CDialogToolBar.h>
#include <quillset/MenuFunctions.h>
#include <quorcore/CListBase.h>

#include <ui/DialogTemplate.h>
#include <ui/IdleUpdate.h>
#include <ui/MenuResources.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>
#include <ui/ToolbarResources.h>

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimerEvent>
#include <QToolTip>

#include <ctime>

namespace {

// Runs a modal dialog that carries its own menu, tool and status bars around a template panel and
// sends their commands through one router, then on to the main list. OnInitDialog makes the menu
// and status bars, while a derived dialog adds the tool bar afterwards; PlaceBars fits the window
// around whatever bars exist. While the dialog runs, an idle handler refreshes command states and
// prompts, a timer drives the clock, and an application event filter catches accelerator keys. The
// choice dialog on top keeps a category and a link mode, which menu commands and combo boxes both
// change through SetState.
constexpr std::uint32_t FrameToolBarId = 0xE800;
constexpr std::uint32_t FrameStatusBarId = 0xE801;
constexpr int ClockInterval = 1000;
constexpr qint64 ControlUpdateInterval = 500;
constexpr std::size_t TipLength = 79;
constexpr int ImageSide = 32;
// The framework's prompts of the system commands start here.
constexpr std::uint32_t SystemCommandFirst = 0xF000;
constexpr std::uint32_t SystemCommandEnd = 0xF1F0;
constexpr std::uint32_t SystemPromptFirst = 0xEF00;

// The string of this library (not another module's), whichever module is current.
std::string LibraryString(std::uint32_t id)
{
    std::string text;
    quorguide::Resources().FindString(id, text);
    return text;
}

// A command's string holds its prompt and its tip split by a line feed: "Open a file\nOpen" gives
// "Open a file" here. Without a line feed, find answers npos and the whole text is the prompt.
std::string BeforeLineFeed(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// Empty when there is no line feed, which is how TipTextOf learns that it must look for the tip
// elsewhere.
std::string AfterLineFeed(const std::string& text)
{
    const std::size_t lineFeed = text.find('\n');
    return lineFeed == std::string::npos ? std::string() : text.substr(lineFeed + 1);
}

}

CDlgBaseHelp::CDlgBaseHelp(std::uint32_t templateId, std::uint32_t menuId, QWidget* parent,
                           CRookHelpAssistant* navigationTarget)
    : CSizingDialog(templateId, parent), m_pNavigationTarget(navigationTarget),
      m_menuId(menuId), m_router(std::make_unique<ui::CommandRouter>(*this))
{
    m_normalImages.Create(ImageSide, ImageSide);
    m_hotImages.Create(ImageSide, ImageSide);
    {
        CSetResourceHandle resources(&quorguide::Resources());
        m_icon = ui::LoadIcon(IconId);
    }
    m_lastControlUpdate.start();

    // These handlers run long after the constructor, but may run before OnInitDialog has set
    // m_pMainList, hence the null tests.
    m_router->OnUpdate(CounterPaneId, [this](CCmdUI& state) {
        if (m_pMainList)
            state.SetText(m_pMainList->IndicatorText());
    });
    for (const std::uint32_t id : {quorcore::ID_BASELIST_SAVE_TO_FILE,
                                   quorcore::ID_BASELIST_FIND_NEXT, quorcore::ID_EDIT_FIND})
        m_router->OnUpdate(id, [this](CCmdUI& state) {
            state.Enable(m_pMainList && m_pMainList->GetSelectedCount() > 0);
        });
    m_router->OnCommand(HelpCommand, [this] {
        CSetResourceHandle resources(&quorguide::Resources());
        ui::MessageBox(this, "QuorGuideDesk Help", nullptr, MB_OK);
    });
    m_router->OnCommand(IDCANCEL, [this] { SendCommand(IDCANCEL); });
}

CDlgBaseHelp::~CDlgBaseHelp()
{
    // Both registrations hold this object, so neither may outlive it. DoModal drops them too;
    // doing it again here covers a dialog destroyed without DoModal reaching its end.
    ui::UnregisterIdleHandler(this);
    qApp->removeEventFilter(this);
}

int CDlgBaseHelp::DoModal()
{
    CSetResourceHandle resources(&quorguide::Resources());
    ui::RegisterIdleHandler(this, [this] { OnKickIdle(); });
    const int result = CSizingDialog::DoModal();
    ui::UnregisterIdleHandler(this);
    qApp->removeEventFilter(this);
    // Zero means that no clock timer runs, the state OnInitDialog and timerEvent rely on when the
    // dialog is run again.
    if (m_nTimerId) {
        killTimer(m_nTimerId);
        m_nTimerId = 0;
    }
    return result;
}

CDlgToolBar* CDlgBaseHelp::ToolBar() const
{
    return m_wndToolBar;
}

CDlgStatusBar* CDlgBaseHelp::StatusBar() const
{
    return m_wndStatusBar;
}

QMenuBar* CDlgBaseHelp::MenuBar() const
{
    return m_menuBar;
}

int CDlgBaseHelp::FindTopic(const THelpRef&)
{
    return -1;
}

bool CDlgBaseHelp::LoadAccelerators(std::uint32_t id)
{
    CSetResourceHandle resources(&quorguide::Resources());
    return ui::LoadAccelerators(id, m_accelerators);
}

bool CDlgBaseHelp::OnInitDialog()
{
    // A dialog run again starts from its template's layout, the bars not yet made.
    m_rcMargins = QMargins(5, 5, 5, 5);
    CSizingDialog::OnInitDialog();
    // Saved before any bar changes the margins. PlaceBars works out the height from this size each
    // time, so calling it again after the tool bar is made does not add the other bars twice.
    m_panelSize = m_rcPanel.size();
    setWindowIcon(m_icon);
    CreateMenuBar();
    // Asked only after the base initialisation, since a derived dialog may create its list during
    // that step. Without a list the method stops here, with no status bar, clock, key filter or
    // navigation handler.
    m_pMainList = GetMainList();
    if (!m_pMainList)
        return false;
    m_pMainList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_router->SetNext(&m_pMainList->Router());

    CreateStatusBar();
    RecalcLayoutDlgBars(*this, true);
    PlaceBars();

    if (m_nTimerId)
        killTimer(m_nTimerId);
    m_nTimerId = startTimer(ClockInterval);
    // The filter sits on the application because a key event goes to whichever control has the
    // focus, not to the dialog. Removing it first keeps a second run from depending on what the
    // last one left.
    qApp->removeEventFilter(this);
    qApp->installEventFilter(this);
    // The target may keep the handler after the dialog is gone; the QPointer then reads null and
    // the page request is dropped.
    if (m_pNavigationTarget)
        m_pNavigationTarget->SetNavigationHandler(
            [dialog = QPointer<CDlgBaseHelp>(this)](const THelpRef& page) {
                if (dialog)
                    dialog->FindTopic(page);
            });

    // Centres the dialog over the parent's top-level window, or on the primary screen if there is
    // no parent or its frame is empty.
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    QRect area = over ? over->frameGeometry() : QRect();
    if (area.isEmpty())
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            area = screen->availableGeometry();
    if (!area.isEmpty())
        move(area.center() - rect().center());
    return true;
}

void CDlgBaseHelp::CreateMenuBar()
{
    delete m_menuBar;
    std::vector<ui::MenuItem> items;
    if (!m_menuId || !ui::LoadMenuTemplate(m_menuId, items))
        return;
    m_menuBar = new QMenuBar(this);
    // A native bar would move to the system's own menu area on some platforms, while PlaceBars
    // reserves room for it inside the dialog.
    m_menuBar->setNativeMenuBar(false);
    for (const ui::MenuItem& item : items) {
        if (item.kind != ui::MenuItem::Kind::Popup)
            continue;
        QMenu* popup = m_menuBar->addMenu(item.text);
        ui::BuildMenu(*popup, item.items, *m_router);
        // Every item shows its command's state when the popup opens.
        connect(popup, &QMenu::aboutToShow, this, [this] {
            m_menuOpen = true;
            m_router->UpdateCommands();
        });
        // Going back to the idle id makes it differ from the last shown prompt, so the next idle
        // pass clears the menu item's text.
        connect(popup, &QMenu::aboutToHide, this, [this] {
            m_menuOpen = false;
            m_nPromptId = IdlePromptId;
        });
        connect(popup, &QMenu::hovered, this, [this](QAction* action) {
            // The prompt is only noted here; the requested idle pass sees that it differs from the
            // shown one and writes it to the status bar.
            const bool none = action->isSeparator() || action->menu();
            m_nPromptId = MenuPromptId(action->data().toUInt(), none);
            ui::RequestIdleUpdate();
        });
    }
    m_menuBar->show();
}

void CDlgBaseHelp::CreateStatusBar()
{
    delete m_wndStatusBar;
    m_wndStatusBar = new CDlgStatusBar(this);
    m_wndStatusBar->setSizeGripEnabled(false);
    ui::SetDialogItemId(*m_wndStatusBar, static_cast<int>(FrameStatusBarId));
    // The order matters: OnSetMessageString writes the prompt to pane 1, and SizeStatusPanes takes
    // pane 0 as the counters and pane 2 as the clock.
    const std::uint32_t panes[] = {CounterPaneId, PromptPaneId, ClockPaneId};
    m_wndStatusBar->SetIndicators(panes, 3);
    if (QLabel* counters = m_wndStatusBar->Pane(0))
        counters->setFixedWidth(counters->minimumWidth());
    m_wndStatusBar->show();
}

bool CDlgBaseHelp::CreateToolBar(std::uint32_t toolBarId, std::uint32_t normalBitmapId,
                                 std::uint32_t hotBitmapId)
{
    CSetResourceHandle resources(&quorguide::Resources());
    m_normalImages.Create(ImageSide, ImageSide);
    m_hotImages.Create(ImageSide, ImageSide);
    // White is the pictures' background.
    const auto addStrip = [](CImages& list, std::uint32_t bitmapId) {
        QPixmap strip = ui::LoadBitmap(bitmapId);
        if (strip.isNull())
            return;
        // The mask makes the white pixels transparent, so the bar's own background shows through.
        strip.setMask(strip.createMaskFromColor(QColor(255, 255, 255)));
        // Cuts whole squares only: a strip 100 pixels wide gives pictures at 0, 32 and 64, and the
        // last 4 pixels are dropped.
        for (int x = 0; x + ImageSide <= strip.width(); x += ImageSide)
            list.Add(strip.copy(x, 0, ImageSide, ImageSide));
    };
    addStrip(m_normalImages, normalBitmapId);
    addStrip(m_hotImages, hotBitmapId);

    ui::ToolbarResource resource;
    // Read before the old bar is deleted, so a missing resource answers false and leaves the
    // existing bar in place.
    if (!ui::LoadToolbarResource(toolBarId, resource))
        return false;
    delete m_wndToolBar;
    m_wndToolBar = new CDlgToolBar(this);
    m_wndToolBar->SetDlgCtrlID(FrameToolBarId);
    m_wndToolBar->SetCommandTarget(m_router.get());
    m_wndToolBar->SetButtons(resource.items.data(), static_cast<int>(resource.items.size()));
    // Each button is 39 by 39 pixels around a 32 by 32 picture.
    m_wndToolBar->SetSizes(QSize(ImageSide + 7, ImageSide + 7), QSize(ImageSide, ImageSide));
    for (int i = 0; i < m_wndToolBar->GetButtonCount(); ++i) {
        const int image = m_wndToolBar->GetButtonImage(i);
        QAction* button = m_wndToolBar->GetButtonAction(i);
        if (image < 0 || !button || button->isSeparator())
            continue;
        QIcon icon;
        // Each list is checked by itself, since a strip that is missing or shorter has no picture
        // at this index. The second one, added as Active, is the look under the mouse.
        if (image < m_normalImages.GetImageCount())
            icon.addPixmap(m_normalImages.GetImage(image), QIcon::Normal);
        if (image < m_hotImages.GetImageCount())
            icon.addPixmap(m_hotImages.GetImage(image), QIcon::Active);
        button->setIcon(icon);
        // The prompt of the button under the mouse shows in the status bar.
        connect(button, &QAction::hovered, this,
                [this, id = m_wndToolBar->GetButtonId(i)] { OnSetMessageString(id); });
    }
    m_wndToolBar->show();
    // The new bar takes height at the top, so the panel has to move down and the dialog has to
    // grow.
    RecalcLayoutDlgBars(*this, true);
    PlaceBars();
    return true;
}

// Stacks the menu and tool bars from the top and adds their heights to the 5 pixel margin. A menu
// 20 high and a tool bar 40 high give a top margin of 65, and the dialog's height becomes that
// plus the panel and the bottom margin.
void CDlgBaseHelp::PlaceBars()
{
    int top = 0;
    if (m_menuBar) {
        const int height = m_menuBar->sizeHint().height();
        m_menuBar->setGeometry(0, 0, width(), height);
        top = height;
    }
    if (m_wndToolBar) {
        const int height = m_wndToolBar->sizeHint().height();
        m_wndToolBar->setGeometry(0, top, width(), height);
        top += height;
    }
    const int bottom = m_wndStatusBar ? StatusBarHeight : 0;
    // The panel keeps the template's size between the bars; the dialog grows around it.
    m_rcMargins.setTop(5 + top);
    m_rcMargins.setBottom(5 + bottom);
    const int height = m_rcMargins.top() + m_panelSize.height() + m_rcMargins.bottom();
    // The old minimum is lifted first, because Qt would not let resize go below it when the bars
    // now need less height. The size reached then becomes the new minimum, width included.
    setMinimumSize(0, 0);
    resize(width(), height);
    m_MinSize = size();
    setMinimumSize(m_MinSize);
    ResetPanelRect();
    if (m_pRoot)
        m_pRoot->Layout(m_rcPanel);
    if (m_wndStatusBar) {
        m_wndStatusBar->setGeometry(0, this->height() - StatusBarHeight, width(),
                                    StatusBarHeight);
        SizeStatusPanes(m_wndStatusBar, m_wndStatusBar->width());
    }
}

// Gives the prompt what the counters and the clock leave: in a bar 500 wide with counters of 120,
// it gets 380 less the clock's width, and never less than 0. Until the counter pane is visible its
// width is not yet laid out, so its minimum is used.
void CDlgBaseHelp::SizeStatusPanes(CDlgStatusBar* bar, int width)
{
    if (!bar || bar->GetCount() < 3)
        return;
    const int counters = bar->Pane(0)->width() > 0 && bar->Pane(0)->isVisible()
                             ? bar->Pane(0)->width()
                             : bar->Pane(0)->minimumWidth();
    bar->Pane(1)->setFixedWidth(std::max(0, width - counters - ClockPaneWidth));
    bar->Pane(2)->setFixedWidth(ClockPaneWidth);
}

// The menu and tool bars follow the width only and keep their height; the status bar must also be
// moved to the new bottom edge.
void CDlgBaseHelp::resizeEvent(QResizeEvent* event)
{
    CSizingDialog::resizeEvent(event);
    if (m_menuBar)
        m_menuBar->resize(width(), m_menuBar->height());
    if (m_wndToolBar)
        m_wndToolBar->resize(width(), m_wndToolBar->height());
    if (m_wndStatusBar) {
        m_wndStatusBar->setGeometry(0, height() - StatusBarHeight, width(), StatusBarHeight);
        SizeStatusPanes(m_wndStatusBar, m_wndStatusBar->width());
    }
}

// Maps a menu item to the id of its prompt string. System commands lie 16 apart while their
// prompts are consecutive, so 0xF060 gives 0xEF00 + 0x60 / 16 = 0xEF06. The upper bound is
// exclusive, and separators and popups give 0.
std::uint32_t CDlgBaseHelp::MenuPromptId(std::uint32_t command, bool separatorOrPopup)
{
    if (separatorOrPopup)
        return 0;
    if (command >= SystemCommandFirst && command < SystemCommandEnd)
        return SystemPromptFirst + (command - SystemCommandFirst) / 16;
    return command;
}

// Shows a prompt at once and records it as both wanted and shown, so that the idle pass sees no
// difference and leaves it alone. Answers the id shown before.
std::uint32_t CDlgBaseHelp::OnSetMessageString(std::uint32_t id)
{
    const std::uint32_t previous = m_nShownPromptId;
    if (m_wndStatusBar)
        m_wndStatusBar->SetPaneText(1, BeforeLineFeed(LibraryString(id)));
    m_nPromptId = id;
    m_nShownPromptId = id;
    return previous;
}

// Tries the part after the line feed, then GetToolTipText, then the idle prompt. The last case
// also puts that prompt in the status bar, so asking for a tip can change what is shown there.
std::string CDlgBaseHelp::TipTextOf(std::uint32_t id)
{
    std::string tip = AfterLineFeed(LibraryString(id));
    if (tip.empty())
        GetToolTipText(id, tip);
    if (tip.empty()) {
        tip = LibraryString(IdlePromptId);
        OnSetMessageString(IdlePromptId);
    }
    if (tip.size() > TipLength)
        tip.resize(TipLength);
    return tip;
}

bool CDlgBaseHelp::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return CSizingDialog::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    QWidget* control = childAt(help->pos());
    int id = -1;
    // Climbs from the innermost widget to the first one with an item id, so that a part inside a
    // control, such as a list's viewport, gets the control's tip. Over bare dialog area there is
    // no child and the base class takes the event.
    for (QWidget* part = control; part && part != this && id < 0; part = part->parentWidget())
        id = ui::DialogItemId(*part);
    if (id < 0)
        return CSizingDialog::event(event);
    // Keeps the low 16 bits, so an id of 0x1E801 would look up string 0xE801.
    const std::string tip = TipTextOf(static_cast<std::uint32_t>(id) & 0xFFFF);
    QToolTip::showText(help->globalPos(), ui::ToQString(tip), control);
    return true;
}

bool CDlgBaseHelp::eventFilter(QObject* watched, QEvent* event)
{
    // The dialog's keys come before the control with the focus sees them.
    if (event->type() == QEvent::KeyPress && !m_accelerators.empty()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // The filter sees the keys of the whole application; those for another window, such as a
        // message box over this dialog, must pass.
        if (widget && widget->window() == this && isVisible()) {
            const std::uint32_t command =
                ui::AcceleratorCommand(m_accelerators, *static_cast<QKeyEvent*>(event));
            if (command) {
                // The state may be stale since the last idle pass, so it is refreshed before it
                // decides whether the command runs.
                m_router->UpdateCommand(command, false);
                if (m_router->Action(command).isEnabled())
                    m_router->Route(command);
                // The key is consumed even when its command is disabled; otherwise the focused
                // control would act on it.
                return true;
            }
        }
    }
    return CSizingDialog::eventFilter(watched, event);
}

void CDlgBaseHelp::OnKickIdle()
{
    if (!isVisible())
        return;
    // The list takes the commands the dialog leaves while it is shown.
    m_router->SetNext(m_pMainList && m_pMainList->isVisible() ? &m_pMainList->Router()
                                                              : nullptr);
    OnUpdateStatusBar(m_router.get(), m_wndStatusBar);
    if (m_wndToolBar)
        m_wndToolBar->OnIdleUpdateCmdUI(true);
    // Walking all the child controls is held to about twice a second, while the bars are updated
    // on every pass.
    if (m_lastControlUpdate.elapsed() > ControlUpdateInterval) {
        UpdateDialogControls();
        m_lastControlUpdate.restart();
    }
    if (m_wndStatusBar) {
        m_wndStatusBar->setGeometry(0, height() - StatusBarHeight, width(), StatusBarHeight);
        SizeStatusPanes(m_wndStatusBar, m_wndStatusBar->width());
    }
    // Only a difference rewrites the pane. With a menu open the hovered item's prompt wins,
    // otherwise the idle text. A tool button's prompt sets both ids and so stays until OnClockTick
    // finds the mouse off the controls.
    if (m_nPromptId != m_nShownPromptId)
        OnSetMessageString(m_menuOpen ? m_nPromptId : IdlePromptId);
}

void CDlgBaseHelp::UpdateDialogControls()
{
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const int id = ui::DialogItemId(*child);
        // The status and tool bars are updated by their own calls in OnKickIdle, and children
        // without a positive id belong to no command.
        if (id <= 0 || child == m_wndStatusBar || child == m_wndToolBar)
            continue;
        CDialogItemCmdUI state(*child, static_cast<std::uint32_t>(id));
        state.DoUpdate(*m_router, false);
    }
}

bool CDlgBaseHelp::IsMouseOverControl() const
{
    const QPoint point = mapFromGlobal(QCursor::pos());
    const QObjectList& children = this->children();
    // From the top of the z-order; the search ends at the first hidden control.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* child = qobject_cast<QWidget*>(*it);
        // Child windows such as popups have their geometry in screen coordinates, which cannot be
        // compared with a point in the dialog's.
        if (!child || child->isWindow())
            continue;
        if (!child->isVisible())
            return false;
        if (child->geometry().contains(point))
            return true;
    }
    return false;
}

void CDlgBaseHelp::OnClockTick()
{
    if (!IsMouseOverControl())
        OnSetMessageString(IdlePromptId);
    if (!m_wndStatusBar)
        return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char clock[32];
    // Gives text such as "07 : 08 : 09", 12 characters and the terminator, well within the buffer.
    std::strftime(clock, sizeof clock, "%H : %M : %S", &local);
    m_wndStatusBar->SetPaneText(m_wndStatusBar->CommandToIndex(ClockPaneId), clock);
}

void CDlgBaseHelp::timerEvent(QTimerEvent* event)
{
    // Only the clock's timer is handled here; others started on the same object still reach the
    // base class.
    if (event->timerId() == m_nTimerId) {
        OnClockTick();
        return;
    }
    CSizingDialog::timerEvent(event);
}

CDlgChoiceHelp::CDlgChoiceHelp(std::uint32_t templateId, std::uint32_t menuId, QWidget* parent,
                               CRookHelpAssistant* navigationTarget, int listId, int category)
    : CDlgBaseHelp(templateId, menuId, parent, navigationTarget), m_category(category),
      m_listId(listId)
{
}

CDlgChoiceHelp::~CDlgChoiceHelp() = default;

CComboStatic* CDlgChoiceHelp::Categories() const
{
    return m_categories;
}

CComboStatic* CDlgChoiceHelp::Links() const
{
    return m_links;
}

// Each choice sets one of the two values and keeps the other: one with category unset and value 2
// calls SetState(m_category, 2). The handlers copy the choice, as the initializer list does not
// outlive this call. The check mark compares with the current value, so choices of one kind behave
// like radio items.
void CDlgChoiceHelp::WireChoices(std::initializer_list<Choice> choices)
{
    ui::CommandRouter& router = Router();
    for (const Choice& choice : choices) {
        router.OnCommand(choice.command, [this, choice] {
            SetState(choice.category ? choice.value : m_category,
                     choice.category ? m_linkMode : choice.value);
        });
        router.OnUpdate(choice.command, [this, choice](CCmdUI& state) {
            state.SetCheck((choice.category ? m_category : m_linkMode) == choice.value);
        });
    }
}

void CDlgChoiceHelp::ExchangeChoiceBoxes(QWidget* list, int linkKind, int categoryId,
                                         int linkId)
{
    m_promptList = list;
    // The boxes are made and connected once; a later exchange only attaches them to the template's
    // items again, so a pick does not call SetState twice.
    if (!m_categories) {
        m_categories = new CComboStatic(0, this);
        m_links = new CComboStatic(linkKind, this);
        // The activated signal comes from the user's pick only, so setting the index in code does
        // not come back here. An index of -1 is taken as 0.
        connect(m_categories, &QComboBox::activated, this, [this](int index) {
            SetState(std::max(index, 0), m_linkMode);
        });
        connect(m_links, &QComboBox::activated, this, [this](int index) {
            SetState(m_category, std::max(index, 0));
        });
    }
    ui::SubclassDlgItem(*m_categories, *this, categoryId);
    ui::SubclassDlgItem(*m_links, *this, linkId);
}

// Both values are stored before ApplyView runs, so it never sees a new category with an old link
// mode.
void CDlgChoiceHelp::SetState(int category, int linkMode)
{
    m_category = category;
    m_linkMode = linkMode;
    ApplyView();
}

void CDlgChoiceHelp::OnCancel()
{
    CloseHtmlHelp();
    CDlgBaseHelp::OnCancel();
}

bool CDlgChoiceHelp::event(QEvent* event)
{
    // The list prompt looks at each event first, and its outcome does not stop the base class from
    // handling the same event.
    quorguide::PromptOverList(*this, m_promptList, m_listId, event);
    return CDlgBaseHelp::event(event);
}
