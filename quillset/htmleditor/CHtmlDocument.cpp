// The HTML document window.
#include "quillset/CHtmlDocument.h"

#include "QuillsetResources_p.h"
#include "quillset/CFileDialogEx.h"
#include "quillset/CMultiDocTemplateEx.h"

#include <folders/Folders.h>
#include <profile/Profile.h>
#include <quorkit/CToolBarTrueColor.h>
#include <text/CaseRules.h>
#include <ui/CAnimateCtrl.h>
#include <ui/CommandRouter.h>
#include <ui/DialogTemplate.h>
#include <ui/MenuResources.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMovie>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr std::uint32_t IdBack = 18336, IdForward = 18360, IdHome = 18361, IdSearch = 18362;
constexpr std::uint32_t IdStop = 18325, IdRefresh = 18326, IdOpen = 57601;
constexpr std::uint32_t IdLargestText = 18330, IdSmallestText = 18334;
constexpr std::uint32_t IdFavorites = 18390, IdTextSize = 18391, IdAddressBar = 18321;
constexpr std::uint32_t BrowserToolBar = 18114, TextSizeMenu = 18252, BusyAnimation = 18200;
constexpr int AddressBoxId = 59393;
// Text sizes from the smallest to the largest, as parts of the page's own size.
constexpr qreal TextScale[] = {0.7, 0.85, 1.0, 1.2, 1.5};

bool LessNoCase(const std::string& left, const std::string& right)
{
    // Strictly less, so texts that differ in case alone count as equal. The insertions in
    // BuildFavoritesMenu rely on this to put a later equal text after an earlier one.
    return text::CompareNoCase(left, right) < 0;
}

}

CHtmlViewEx::CHtmlViewEx(QWidget* parent) : CHtmlCtrlWnd(false, parent) {}

CHtmlViewEx::~CHtmlViewEx() = default;

// Builds the control first and registers the commands afterwards; when Create fails, no handler
// has been added and the caller has to discard the view.
bool CHtmlViewEx::CreateView()
{
    if (!Create())
        return false;
    // The unscaled size is read once, before any text size is chosen, because SetTextSize
    // multiplies this value and not the font in use.
    m_baseFontSize = TextWidget().font().pointSizeF();
    ui::CommandRouter& r = Router();
    // Shared by the commands that would take the user away from the page: a read-only view shows
    // them disabled.
    const auto own = [this](CCmdUI& state) { state.Enable(!m_viewReadOnly); };
    // The flag is tested in the command as well as in the update, so a command that arrives some
    // other way than through an enabled button is turned away too.
    r.OnCommand(IdBack, [this] { if (!m_viewReadOnly) OnGoBack(); });
    r.OnUpdate(IdBack, own);
    r.OnCommand(IdForward, [this] { if (!m_viewReadOnly) OnGoForward(); });
    r.OnUpdate(IdForward, own);
    r.OnCommand(IdHome, [this] { if (!m_viewReadOnly) OnGoStartPage(); });
    r.OnUpdate(IdHome, own);
    // No search page exists here to go to.
    r.OnUpdate(IdSearch, [](CCmdUI& state) { state.Enable(false); });
    r.OnCommand(IdOpen, [this] { OnFileOpen(); });
    r.OnUpdate(IdOpen, own);
    // Pages load whole before Navigate2 returns: there is nothing to stop.
    r.OnCommand(IdStop, [] {});
    r.OnUpdate(IdStop, [](CCmdUI& state) { state.Enable(true); });
    r.OnUpdate(IdRefresh, [](CCmdUI& state) { state.Enable(true); });
    // The ids run from the largest text down while the sizes run up, hence the subtraction: 18330
    // gives 18334 - 18330 = 4, a scale of 1.5, and 18332 gives 2, the page's own size.
    for (std::uint32_t id = IdLargestText; id <= IdSmallestText; ++id) {
        const int size = static_cast<int>(IdSmallestText - id);
        r.OnCommand(id, [this, size] { SetTextSize(size); });
        r.OnUpdate(id, [this, size](CCmdUI& state) {
            state.Enable(true);
            state.SetRadio(m_textSize == size);
        });
    }
    return true;
}

void CHtmlViewEx::SetTextSize(int size)
{
    // The choice is stored even when the font can't be scaled below, so the radio mark still
    // follows it.
    m_textSize = std::clamp(size, 0, 4);
    // Qt reports -1 as the point size of a font that was set in pixels; such a font is left as it
    // is.
    if (m_baseFontSize <= 0)
        return;
    QFont font = TextWidget().font();
    // Scaling from the base keeps repeated choices from adding up: with a base of 12 points, size
    // 4 gives 18 and size 0 afterwards gives 8.4, not 0.7 of 18.
    font.setPointSizeF(m_baseFontSize * TextScale[m_textSize]);
    TextWidget().setFont(font);
}

void CHtmlViewEx::OnFileOpen()
{
    if (m_viewReadOnly)
        return;
    // The library's resources have to be current while the filter text is loaded; the previous
    // setting returns when this object goes out of scope.
    CSetResourceHandle resources(&quillset::Resources());
    CFileDialogEx dialog(true, nullptr, nullptr, ui::LoadString(18201).c_str());
    if (dialog.DoModal() == IDOK)
        Navigate2(dialog.GetPathName());
}

CHtmlDocument::CHtmlDocument() = default;

CHtmlDocument::~CHtmlDocument() = default;

CHtmlCtrlWnd* CHtmlDocument::GetView() const
{
    // Gives null both for a document without views and for a first view of another class, so
    // callers have to test the result.
    return Views().empty() ? nullptr : qobject_cast<CHtmlCtrlWnd*>(Views().front());
}

// Showing or hiding the address bar also decides whether the user may leave the page: a hidden bar
// makes the view read-only.
void CHtmlDocument::ShowAddresBar(bool show)
{
    auto* view = qobject_cast<CHtmlViewEx*>(GetView());
    if (!view)
        return;
    // The flag has to change before the frame is told, since OnShowAddressBar refuses to show the
    // bar while the view is read-only.
    view->SetViewReadOnly(!show);
    if (auto* frame = dynamic_cast<CHtmlFrame*>(CMDIChildWnd::FrameOf(view)))
        frame->OnShowAddressBar(show);
}

bool CHtmlDocument::OnOpenDocument(const char* path)
{
    CHtmlCtrlWnd* view = GetView();
    // The page is loaded before the path is stored, because SetPathName takes the caption from the
    // page that is then in the view. A refused address leaves the path and the modified flag
    // alone.
    if (!view || !path || !view->Navigate2(path))
        return false;
    SetPathName(path);
    SetModifiedFlag(false);
    return true;
}

void CHtmlDocument::SetPathName(const char* path, bool addToMRU)
{
    // The base class goes first so that the page's title, when there is one, is what remains as
    // the caption.
    CMDIDocEx::SetPathName(path, addToMRU);
    // The window's caption follows the page's title.
    if (CHtmlCtrlWnd* view = GetView(); view && !view->GetLocationName().empty())
        SetTitle(view->GetLocationName().c_str());
}

CHtmlFrame::CHtmlFrame(QWidget* parent) : CMDIChildFrameEx(parent)
{
    // One handler per favourite id, registered before the menu exists. The address is looked up
    // when the command runs, so BuildFavoritesMenu can fill m_favoriteURLs later; an id without an
    // entry does nothing.
    for (std::uint32_t id = FirstFavorite; id <= LastFavorite; ++id) {
        Router().OnCommand(id, [this, id] {
            const std::size_t index = id - FirstFavorite;
            if (!IsViewReadOnly() && index < m_favoriteURLs.size())
                Navigate(m_favoriteURLs[index]);
        });
        Router().OnUpdate(id, [this](CCmdUI& state) { state.Enable(!IsViewReadOnly()); });
    }
    // The two drop-down buttons open their menus; the commands themselves do nothing.
    for (const std::uint32_t id : {IdFavorites, IdTextSize}) {
        Router().OnCommand(id, [] {});
        Router().OnUpdate(id, [](CCmdUI& state) { state.Enable(true); });
    }
    Router().OnCommand(IdAddressBar, [this] {
        // A hidden bar gives true and is shown, a shown one gives false and is hidden. isHidden
        // tells the bar's own state even when the window around it isn't on screen yet.
        OnShowAddressBar(m_addressBar && m_addressBar->isHidden());
    });
    Router().OnUpdate(IdAddressBar, [this](CCmdUI& state) {
        state.Enable(!IsViewReadOnly());
        state.SetCheck(m_addressBar && !m_addressBar->isHidden() ? 1 : 0);
    });
}

CHtmlFrame::~CHtmlFrame() = default;

CHtmlViewEx* CHtmlFrame::View() const
{
    return qobject_cast<CHtmlViewEx*>(GetActiveView());
}

bool CHtmlFrame::IsViewReadOnly() const
{
    const CHtmlViewEx* view = View();
    // Without a view the frame counts as not read-only; Navigate tests for the view itself.
    return view && view->IsViewReadOnly();
}

std::string CHtmlFrame::FavoritesFolder()
{
    const std::string data = folders::Path(folders::Kind::UserAppData);
    return data.empty() ? std::string() : data + "Favorites/";
}

// Needs the view to be in place, since the tool bar and the menus are tied to its router. The tool
// bar is built first, because the animation and the drop-down buttons live in it, and the page's
// signals are connected last, when the widgets they change exist.
bool CHtmlFrame::OnCreate()
{
    CHtmlViewEx* view = View();
    if (!view)
        return false;
    m_toolBar = CreateViewToolBar(view->Router(), BrowserToolBar, "HtmlViewPos");
    if (!m_toolBar)
        return false;
    // The browser's bars stand above the page: the buttons, then the address row.
    Client().addToolBar(Qt::TopToolBarArea, m_toolBar);
    CSetResourceHandle resources(&quillset::Resources());
    m_animation = new CAnimateCtrl(&Client());
    m_animation->setFixedSize(16, 16);
    m_animation->Open(BusyAnimation);
    m_toolBar->addWidget(m_animation);

    // The resource text may hold several parts divided by line ends; the part before the first one
    // becomes the title. Without a line end, find gives npos and the whole text is taken.
    m_favorites = new QMenu(ui::ToQString(ui::LoadString(IdFavorites).substr(
                                0, ui::LoadString(IdFavorites).find('\n'))),
                            this);
    BuildFavoritesMenu(FavoritesFolder(), 0, *m_favorites);
    m_textSizes = new QMenu(this);
    std::vector<ui::MenuItem> sizes;
    // The template's first entry is the popup itself, so its items are what goes into the menu. If
    // the template can't be loaded, the menu stays empty and the frame still opens.
    if (ui::LoadMenuTemplate(TextSizeMenu, sizes) && !sizes.empty())
        ui::BuildMenu(*m_textSizes, sizes.front().items, view->Router());
    const std::pair<std::uint32_t, QMenu*> dropDowns[] = {{IdFavorites, m_favorites},
                                                           {IdTextSize, m_textSizes}};
    for (const auto& [id, menu] : dropDowns) {
        // The button is found through its action; a tool bar without that command has no button,
        // and the menu is then not attached.
        auto* button = qobject_cast<QToolButton*>(
            m_toolBar->widgetForAction(&view->Router().Action(id)));
        if (!button)
            continue;
        QMenu* shown = menu;
        // The states are refreshed just before the menu opens, so the radio mark shows the text
        // size now in force. The view is asked for at that moment, not remembered.
        connect(shown, &QMenu::aboutToShow, this, [this] {
            if (CHtmlViewEx* active = View())
                active->Router().UpdateCommands();
        });
        button->setMenu(shown);
        // In this mode the arrow beside the button opens the menu, while the button itself
        // triggers its command.
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }

    m_addressBar = new QToolBar(&Client());
    m_addressBar->setObjectName(QStringLiteral("AddressBar"));
    m_addressBar->addWidget(new QLabel(ui::ToQString(ui::LoadString(18200)), m_addressBar));
    m_addressBox = new QComboBox(m_addressBar);
    m_addressBox->setEditable(true);
    // The box adds nothing by itself; the handler for the return key below adds the typed text.
    m_addressBox->setInsertPolicy(QComboBox::NoInsert);
    m_addressBox->setMinimumWidth(200);
    m_addressBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ui::SetDialogItemId(*m_addressBox, AddressBoxId);
    m_addressBar->addWidget(m_addressBox);
    // The break starts a new row, without which the address bar would be placed beside the
    // buttons.
    Client().addToolBarBreak(Qt::TopToolBarArea);
    Client().addToolBar(Qt::TopToolBarArea, m_addressBar);
    // A chosen entry goes to its address; a typed one also joins the list, even twice.
    connect(m_addressBox, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (!IsViewReadOnly())
            Navigate(ui::FromQString(m_addressBox->itemText(index)));
    });
    connect(m_addressBox->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (IsViewReadOnly())
            return;
        // The text is copied before navigating, because SetAddress can replace what the box shows.
        // The copy added to the list is therefore what was typed, also when the address was
        // refused.
        const QString typed = m_addressBox->lineEdit()->text();
        Navigate(ui::FromQString(typed));
        m_addressBox->addItem(typed);
    });
    // The view may have been made read-only before the bar existed, so its state is applied here
    // once.
    if (IsViewReadOnly())
        m_addressBar->hide();

    // Navigating starts the animation and Loaded ends it through SetAddress. A refused address is
    // dealt with in Navigate.
    connect(view, &CHtmlCtrlWnd::Navigating, this, &CHtmlFrame::StartAnimation);
    connect(view, &CHtmlCtrlWnd::Loaded, this, [this, view] {
        SetAddress(view->GetLocationURL());
        if (CDocument* document = GetActiveDocument(); document && !view->GetLocationName().empty())
            document->SetTitle(view->GetLocationName().c_str());
    });
    return true;
}

void CHtmlFrame::Navigate(const std::string& address)
{
    CHtmlViewEx* view = View();
    // A refused address leaves the page as it was; the busy time ends all the same.
    if (view && !view->Navigate2(address))
        SetAddress(view->GetLocationURL());
}

// Ends the busy time as well as showing the address, so both a finished and a refused navigation
// come through here. Either widget may still be missing.
void CHtmlFrame::SetAddress(const std::string& address)
{
    if (m_addressBox)
        m_addressBox->setEditText(ui::ToQString(address));
    if (m_animation) {
        // The movie is stopped first and then set back, so it rests on its first frame and not
        // wherever it happened to be.
        m_animation->Stop();
        if (QMovie* movie = m_animation->Movie())
            movie->jumpToFrame(0);
    }
}

void CHtmlFrame::StartAnimation()
{
    if (m_animation)
        m_animation->Play(0, 0xFFFF, static_cast<std::uint32_t>(-1));
}

void CHtmlFrame::OnShowAddressBar(bool show)
{
    if (!m_addressBar)
        return;
    // A request to show the bar on a read-only view hides it.
    m_addressBar->setVisible(show && !IsViewReadOnly());
}

// Fills the menu from one folder and calls itself for the sub-folders. The number passed in is the
// first free one and the result is the next free one, so numbers run on through the whole tree:
// with A and b in the folder and C in a sub-folder, a start at 0 gives A 0, b 1 and C 2, and
// returns 3.
int CHtmlFrame::BuildFavoritesMenu(const std::string& folder, int first, QMenu& menu)
{
    // No folder means no favourites: the number comes back unchanged, which the caller reads as an
    // empty menu.
    if (folder.empty())
        return first;
    const QDir dir(ui::ToQString(folders::ToOsPath(folder)));
    if (!dir.exists())
        return first;
    std::string base = folder;
    if (!base.ends_with('/'))
        base += '/';
    // The folder's own favourites, sorted by their texts, numbered in that order.
    struct Favorite
    {
        std::string text;
        std::string address;
    };
    std::vector<Favorite> favorites;
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files, QDir::NoSort)) {
        const std::string name = folders::FromOsPath(ui::FromQString(entry.fileName()));
        if (!name.ends_with(".url") || entry.isHidden())
            continue;
        Favorite favorite{name.substr(0, name.size() - 4),
                          profile::GetString("InternetShortcut", "URL", "", 2049,
                                             base + name)};
        // Goes in before the first greater text, so the list is sorted at every moment and equal
        // texts keep the order in which they were found.
        const auto at = std::find_if(favorites.begin(), favorites.end(), [&](const Favorite& f) {
            return LessNoCase(favorite.text, f.text);
        });
        favorites.insert(at, std::move(favorite));
    }
    int next = first;
    for (const Favorite& favorite : favorites) {
        const int number = next++;
        // The list is indexed by number, so it grows to number + 1 entries before the address is
        // stored; number 0 needs a size of 1.
        if (m_favoriteURLs.size() <= static_cast<std::size_t>(number))
            m_favoriteURLs.resize(static_cast<std::size_t>(number) + 1);
        m_favoriteURLs[static_cast<std::size_t>(number)] = favorite.address;
        if (number <= static_cast<int>(LastFavorite - FirstFavorite)) {
            QAction* action = menu.addAction(ui::ToQString(favorite.text));
            const std::uint32_t id = FirstFavorite + static_cast<std::uint32_t>(number);
            action->setData(id);
            // The choice goes through the router, so the handler registered in the constructor
            // does the navigation and its read-only test applies here too.
            connect(action, &QAction::triggered, this, [this, id] { Router().Route(id); });
        } else {
            menu.addAction(ui::ToQString(favorite.text));   // beyond the commands: listed only
        }
    }
    // Then the sub-folders that hold favourites, sorted, before the favourites.
    std::vector<std::pair<std::string, QMenu*>> subMenus;
    // Leaving out the dot entries is essential: with them the folder would contain itself and the
    // recursion wouldn't end.
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort)) {
        const std::string name = folders::FromOsPath(ui::FromQString(entry.fileName()));
        auto* sub = new QMenu(ui::ToQString(name), &menu);
        const int after = BuildFavoritesMenu(base + name, next, *sub);
        // An unchanged number means that nothing was found in the whole branch, so its menu is
        // dropped.
        if (after == next) {
            delete sub;
            continue;
        }
        next = after;
        // The sorting concerns the display alone; the numbers were already given in the order in
        // which the folders were read.
        const auto at = std::find_if(subMenus.begin(), subMenus.end(),
                                     [&](const auto& other) { return LessNoCase(name, other.first); });
        subMenus.insert(at, {name, sub});
    }
    // Taken before a sub-menu is inserted. Inserting each one before this same action keeps them
    // in sorted order above the favourites; with no favourites it is null and they are appended.
    QAction* firstFavorite = menu.actions().isEmpty() ? nullptr : menu.actions().front();
    for (const auto& [name, sub] : subMenus)
        menu.insertMenu(firstFavorite, sub);
    return next;
}

std::unique_ptr<CMultiDocTemplateEx> CreateHtmlTemplate(std::uint32_t id)
{
    return std::make_unique<CMultiDocTemplateEx>(
        id, [] { return new CHtmlDocument; }, [] { return new CHtmlFrame; },
        [](CMDIChildWnd& frame, CDocument&) -> QWidget* {
            auto* editorFrame = dynamic_cast<CMDIChildFrameEx*>(&frame);
            if (!editorFrame)
                return nullptr;
            // The view has no parent until SetView, so it has to be deleted here when CreateView
            // fails.
            auto* view = new CHtmlViewEx;
            if (!view->CreateView()) {
                delete view;
                return nullptr;
            }
            editorFrame->SetView(view);
            return view;
        });
}
