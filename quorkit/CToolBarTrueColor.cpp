// The true-colour toolbar on QToolBar: buttons as router actions, the three looks as the
// modes of one QIcon, pictures cut from bitmap strips with the mask colour made transparent.
#include "quorkit/CToolBarTrueColor.h"

#include "quorkit/MaskColor.h"

#include <ui/CommandRouter.h>
#include <ui/Resources.h>
#include <ui/ToolbarResources.h>

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>

#include <array>
#include <map>
#include <utility>

// Builds toolbar buttons from a resource and gives them pictures cut from bitmap strips. A strip
// is loaded and masked, split into equal pictures, stored in the normal, disabled and hot lists,
// and then shown as the icon of each button's action. The lists share one index, which a button
// holds as its image number. Buttons have to exist before image lists are loaded, because their
// count gives the picture width. Pictures from the shared store also share icons, while those
// added later or flattened get icons of their own.
CToolBarCmn::CToolBarCmn(QWidget* parent) : QToolBar(parent) {}

CToolBarCmn::~CToolBarCmn() = default;

CToolBarTrueColor::CToolBarTrueColor(QWidget* parent, ui::CommandRouter* router)
    : CToolBarCmn(parent), m_router(router)
{
}

CToolBarTrueColor::~CToolBarTrueColor() = default;

namespace {

// The pictures cut from the masked strips, kept by strip and width: every child window's
// toolbar cuts the same strips, and with the same pictures a command's shared action keeps
// the icon it has instead of telling every menu and toolbar that holds it of a new one.
// Both stores outlive the application object on purpose: no picture is freed after it.
std::map<std::pair<QString, int>, std::vector<QPixmap>>& KeptPictures()
{
    static auto* kept = new std::map<std::pair<QString, int>, std::vector<QPixmap>>;
    return *kept;
}

// The icons made of kept pictures, by the pictures' keys (normal, disabled, hot).
std::map<std::array<qint64, 3>, QIcon>& KeptIcons()
{
    static auto* kept = new std::map<std::array<qint64, 3>, QIcon>;
    return *kept;
}

}

QPixmap CToolBarTrueColor::LoadMasked(std::uint32_t bitmapId, QString* key) const
{
    // Every child window's toolbar masks the same strips: a masked strip is kept by its
    // resource file and mask colour, as Qt keeps the strip it read.
    const QString path = ui::FindResource(ui::ResourceKind::Bitmap, bitmapId);
    if (path.isEmpty())
        return {};
    // The key is handed out on a cache hit too, since InitImageList needs it to find the cut
    // pictures. It stays unset when no file is found.
    const QString kept = QStringLiteral("quorkit-masked:%1:%2").arg(path).arg(m_crMask);
    if (key)
        *key = kept;
    QPixmap masked;
    if (QPixmapCache::find(kept, &masked))
        return masked;
    masked = Masked(QPixmap(path));
    if (!masked.isNull())
        QPixmapCache::insert(kept, masked);
    return masked;
}

QPixmap CToolBarTrueColor::Masked(const QPixmap& bitmap) const
{
    return quorkit::WithMaskColor(bitmap, m_crMask);
}

std::vector<QPixmap> CToolBarTrueColor::Split(const QPixmap& strip, int width) const
{
    std::vector<QPixmap> pictures;
    // A width of zero would keep the loop below from ever advancing.
    if (width <= 0)
        return pictures;
    // Only whole pictures are cut: a strip 50 wide at width 16 gives three, and the last 2 columns
    // are dropped.
    for (int x = 0; x + width <= strip.width(); x += width)
        pictures.push_back(strip.copy(x, 0, width, strip.height()));
    return pictures;
}

// With a router the action belongs to it and is shared with whatever else shows the command.
// Without one the toolbar makes its own action and keeps the command number in its data.
QAction* CToolBarTrueColor::ActionOf(std::uint32_t command)
{
    if (m_router)
        return &m_router->Action(command);
    auto* action = new QAction(this);
    action->setData(QVariant::fromValue(command));
    return action;
}

void CToolBarTrueColor::ShowPicture(Button& button)
{
    // Separators carry image -1, and a button may be added before its picture is loaded; both are
    // passed over. The loaders call this again for every button once the lists are filled.
    if (!button.action || button.image < 0
        || button.image >= static_cast<int>(m_normalImages.size()))
        return;
    const auto image = static_cast<std::size_t>(button.image);
    // In single-bitmap mode Qt draws the disabled and hot looks from the normal one.
    const QPixmap* disabled = m_bImageListsMode && image < m_disabledImages.size()
        ? &m_disabledImages[image]
        : nullptr;
    const QPixmap* hot =
        m_bImageListsMode && image < m_hotImages.size() ? &m_hotImages[image] : nullptr;
    const auto make = [&] {
        QIcon icon;
        icon.addPixmap(m_normalImages[image], QIcon::Normal);
        if (disabled)
            icon.addPixmap(*disabled, QIcon::Disabled);
        if (hot)
            icon.addPixmap(*hot, QIcon::Active);
        return icon;
    };
    // Pictures outside the shared store get a fresh icon each time, so the store that is never
    // emptied does not grow with them.
    if (!m_keptPictures) {
        button.action->setIcon(make());
        return;
    }
    // A look without a picture counts as 0, so the same normal picture with and without a hot one
    // makes two different icons.
    const std::array<qint64, 3> key = {m_normalImages[image].cacheKey(),
                                       disabled ? disabled->cacheKey() : 0,
                                       hot ? hot->cacheKey() : 0};
    auto found = KeptIcons().find(key);
    if (found == KeptIcons().end())
        found = KeptIcons().emplace(key, make()).first;
    // Setting an icon makes the action announce a change, so an equal one is left alone.
    if (button.action->icon().cacheKey() != found->second.cacheKey())
        button.action->setIcon(found->second);
}

bool CToolBarTrueColor::LoadToolBar(std::uint32_t toolbarId, std::uint32_t normalId,
                                    std::uint32_t disabledId, std::uint32_t hotId,
                                    COLORREF maskColor)
{
    m_crMask = maskColor;
    ui::ToolbarResource resource;
    if (!ui::LoadToolbarResource(toolbarId, resource))
        return false;
    // The old buttons go only after the new resource has been read, so a failed read leaves them
    // in place. The mask colour has already changed by then.
    while (DeleteButton(0)) {
    }
    int image = 0;
    // Command 0 is a separator and uses up no picture: the items 10, 0, 20 get images 0, -1, 1.
    for (std::uint16_t command : resource.items)
        AddButton(command, command ? image++ : -1);
    // The size must be set before the pictures are loaded, as their cutting falls back on its
    // width.
    m_imageSize = QSize(resource.width, resource.height);
    setIconSize(m_imageSize);
    return LoadImageTrueColor(normalId, disabledId, hotId);
}

bool CToolBarTrueColor::LoadImageTrueColor(std::uint32_t normalId, std::uint32_t disabledId,
                                           std::uint32_t hotId)
{
    if (!normalId)
        return false;
    // A disabled strip selects the three-list mode, with the normal strip standing in for a
    // missing hot one. Otherwise one flattened strip serves all looks.
    if (disabledId) {
        const bool loaded = LoadImgLists(normalId, disabledId, hotId ? hotId : normalId);
        // Set here as well so that the mode holds even if loading failed; AddBitmap then fills all
        // three lists.
        m_bImageListsMode = true;
        return loaded;
    }
    return LoadBitmapImg(normalId);
}

bool CToolBarTrueColor::LoadImgLists(std::uint32_t normalId, std::uint32_t disabledId,
                                     std::uint32_t hotId)
{
    // Loaded into locals first, so that a failure in any strip leaves the current pictures
    // untouched.
    std::vector<QPixmap> normal;
    std::vector<QPixmap> disabled;
    std::vector<QPixmap> hot;
    // Without a disabled bitmap Qt draws the disabled look from the normal one.
    if (!InitImageList(normal, normalId) || (disabledId && !InitImageList(disabled, disabledId))
        || !InitImageList(hot, hotId))
        return false;
    m_normalImages = std::move(normal);
    m_disabledImages = std::move(disabled);
    m_hotImages = std::move(hot);
    m_bImageListsMode = true;
    m_keptPictures = true;
    for (Button& button : m_buttons)
        ShowPicture(button);
    return true;
}

bool CToolBarTrueColor::InitImageList(std::vector<QPixmap>& list, std::uint32_t bitmapId)
{
    QString key;
    const QPixmap bitmap = LoadMasked(bitmapId, &key);
    if (bitmap.isNull())
        return false;
    // The strip is taken to hold one picture for each button that is not a separator: 160 pixels
    // over 10 such buttons makes 16 each.
    int pictures = 0;
    for (const Button& button : m_buttons)
        if (button.command)
            ++pictures;
    // A toolbar of separators alone takes pictures of its resource's width.
    const int width = pictures ? bitmap.width() / pictures : m_imageSize.width();
    // QPixmapCache may drop a masked strip and have it made anew, but the cut pictures found here
    // stay the same, and so do the icon keys built from them.
    auto kept = KeptPictures().find({key, width});
    if (kept == KeptPictures().end())
        kept = KeptPictures().emplace(std::pair(key, width), Split(bitmap, width)).first;
    list = kept->second;
    return true;
}

bool CToolBarTrueColor::LoadBitmapImg(std::uint32_t bitmapId)
{
    const QPixmap bitmap = LoadMasked(bitmapId);
    if (bitmap.isNull())
        return false;
    // The transparent pixels take the button face.
    QPixmap flat(bitmap.size());
    flat.fill(ui::ToQColor(GetSysColor(COLOR_BTNFACE)));
    {
        QPainter painter(&flat);
        painter.drawPixmap(0, 0, bitmap);
    }
    // Without a known width the pictures are taken to be square, as wide as the strip is high.
    m_normalImages = Split(flat, m_imageSize.width() > 0 ? m_imageSize.width() : flat.height());
    m_keptPictures = false;
    m_disabledImages.clear();
    m_hotImages.clear();
    for (Button& button : m_buttons)
        ShowPicture(button);
    return true;
}

// Returns the index of the first new picture, to be passed on as a button's image. Failure gives
// -1 in single-bitmap mode and 0 in the three-list mode. Existing buttons are not redrawn.
int CToolBarTrueColor::AddBitmap(int buttons, std::uint32_t normalId, std::uint32_t disabledId,
                                 std::uint32_t hotId)
{
    const int width = m_imageSize.width() > 0 ? m_imageSize.width() : 16;
    m_keptPictures = false;
    if (!m_bImageListsMode) {
        const QPixmap normal = LoadMasked(normalId);
        if (normal.isNull())
            return -1;
        const int first = static_cast<int>(m_normalImages.size());
        // Here the width comes from the number of buttons, and at least 1 is used so that a count
        // of 0 does not divide by zero. The three-list mode below cuts by the toolbar's image
        // width instead.
        for (QPixmap& picture : Split(normal, normal.width() / std::max(1, buttons)))
            m_normalImages.push_back(picture);
        return first;
    }
    const QPixmap normal = LoadMasked(normalId);
    const QPixmap disabled = LoadMasked(disabledId ? disabledId : normalId);
    const QPixmap hot = LoadMasked(hotId ? hotId : normalId);
    if (normal.isNull() || disabled.isNull() || hot.isNull())
        return 0;
    const int first = static_cast<int>(m_normalImages.size());
    for (QPixmap& picture : Split(normal, width))
        m_normalImages.push_back(picture);
    for (QPixmap& picture : Split(disabled, width))
        m_disabledImages.push_back(picture);
    for (QPixmap& picture : Split(hot, width))
        m_hotImages.push_back(picture);
    return first;
}

int CToolBarTrueColor::AddBitmap(int buttons, const QPixmap* bitmap)
{
    if (!bitmap || bitmap->isNull())
        return 0;
    const QPixmap masked = Masked(*bitmap);
    m_keptPictures = false;
    const int first = static_cast<int>(m_normalImages.size());
    for (QPixmap& picture : Split(masked, masked.width() / std::max(1, buttons))) {
        m_normalImages.push_back(picture);
        // The same picture goes into all three lists, adding an equal number to each.
        if (m_bImageListsMode) {
            m_disabledImages.push_back(picture);
            m_hotImages.push_back(picture);
        }
    }
    return first;
}

bool CToolBarTrueColor::AddButton(std::uint32_t command, int image)
{
    return InsertButton(GetButtonCount(), command, image);
}

bool CToolBarTrueColor::InsertButton(int index, std::uint32_t command, int image)
{
    if (index < 0 || index > static_cast<int>(m_buttons.size()))
        return false;
    // Qt inserts before a given action, and null means at the end, so an index equal to the count
    // appends.
    QAction* before = index < static_cast<int>(m_buttons.size())
        ? m_buttons[static_cast<std::size_t>(index)].action
        : nullptr;
    Button button;
    button.command = command;
    button.image = image;
    if (command) {
        button.action = ActionOf(command);
        insertAction(before, button.action);
        ShowPicture(button);
    } else {
        button.action = insertSeparator(before);
    }
    m_buttons.insert(m_buttons.begin() + index, button);
    return true;
}

bool CToolBarTrueColor::DeleteButton(int index)
{
    if (index < 0 || index >= static_cast<int>(m_buttons.size()))
        return false;
    // Copied before the erase, because the action is still needed afterwards.
    const Button button = m_buttons[static_cast<std::size_t>(index)];
    m_buttons.erase(m_buttons.begin() + index);
    removeAction(button.action);
    // A separator or an action of the toolbar's own goes with its button.
    if (!m_router || !button.command)
        delete button.action;
    return true;
}

int CToolBarTrueColor::GetButtonCount() const
{
    return static_cast<int>(m_buttons.size());
}

// An index out of range gives 0, the same as a separator.
std::uint32_t CToolBarTrueColor::GetButtonCommand(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_buttons.size()))
        return 0;
    return m_buttons[static_cast<std::size_t>(index)].command;
}
