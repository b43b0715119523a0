// Tool bars, a rebar and the framework's bars inside dialogs.
#include "quillset/CDialogToolBar.h"

#include "quillset/MenuFunctions.h"

#include <ui/QtText.h>
#include <ui/Resources.h>
#include <ui/ToolbarResources.h>

#include <QAction>
#include <QBitmap>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillset {

// Climbs from the bar's parent upwards and takes the nearest window that is a command target. That
// window's answer is final, even if it is null.
ui::CommandRouter* BarTargetOf(const QWidget& bar)
{
    for (QWidget* window = bar.parentWidget(); window; window = window->parentWidget())
        if (auto* target = dynamic_cast<IBarCommandTarget*>(window))
            return target->BarCommandTarget();
    return nullptr;
}

// Searches the children at every depth, so bars nested in other widgets are found too; root itself
// is not tested.
void UpdateDialogBars(QWidget& root, bool disableIfNoHandler)
{
    for (QWidget* child : root.findChildren<QWidget*>())
        if (auto* bar = dynamic_cast<IIdleUpdateBar*>(child))
            bar->OnIdleUpdateCmdUI(disableIfNoHandler);
}

}

namespace {

// The window system's edge metrics (SM_CXEDGE, SM_CYEDGE).
constexpr int EdgeWidth = 2;
constexpr int EdgeHeight = 2;
// Longest tool tip, in bytes, that TipText takes from a string.
constexpr int TipLength = 79;

}

CDialogToolBar::CDialogToolBar(QWidget* parent) : QToolBar(parent)
{
    setMovable(false);
    setFloatable(false);
    setIconSize(m_imageSize);
}

CDialogToolBar::~CDialogToolBar() = default;

// The order matters: SetSizes can only size buttons that SetButtons has made, and LoadBitmap cuts
// its strip by the image width set just before. A failure at the bitmap returns false with the new
// buttons already in place.
bool CDialogToolBar::LoadToolBar(std::uint32_t id)
{
    ui::ToolbarResource resource;
    if (!ui::LoadToolbarResource(id, resource) || resource.width == 0 || resource.height == 0)
        return false;
    if (!SetButtons(resource.items.data(), static_cast<int>(resource.items.size())))
        return false;
    // A button is 7 pixels larger than its image each way, so a 16 by 15 image gives a 23 by 22
    // button.
    SetSizes(QSize(resource.width + 7, resource.height + 7),
             QSize(resource.width, resource.height));
    return LoadBitmap(id);
}

// A zero in the list makes a separator. With no list at all, count blank buttons are made that
// have neither image nor command.
bool CDialogToolBar::SetButtons(const std::uint16_t* ids, int count)
{
    clear();
    m_buttons.clear();
    int image = 0;
    for (int i = 0; i < count; ++i) {
        Button button;
        button.id = ids ? ids[i] : 0;
        if (ids && button.id == 0) {
            button.action = addSeparator();
        } else {
            button.action = addAction(QString());
            button.action->setData(static_cast<uint>(button.id));
            // Separators use up no image: the ids 10, 0, 11 give image 0 to the first button and
            // image 1 to the last.
            button.image = ids ? image++ : -1;
            if (button.id) {
                button.action->setToolTip(ui::ToQString(TipText(button.id)));
                // The target is looked up at each click, so it may be set or change after the
                // buttons are made.
                connect(button.action, &QAction::triggered, this, [this, id = button.id] {
                    if (ui::CommandRouter* target = CommandTarget())
                        target->Route(id);
                });
            }
        }
        m_buttons.push_back(button);
    }
    ApplyImages();
    return true;
}

// Applies to the buttons present now; separators keep their own width.
void CDialogToolBar::SetSizes(QSize buttonSize, QSize imageSize)
{
    m_buttonSize = buttonSize;
    m_imageSize = imageSize;
    setIconSize(imageSize);
    for (QAction* action : actions())
        if (QWidget* button = widgetForAction(action); button && !action->isSeparator())
            button->setFixedSize(buttonSize);
}

bool CDialogToolBar::LoadBitmap(std::uint32_t id)
{
    const QPixmap bitmap = ui::LoadBitmap(id);
    if (bitmap.isNull() || !AddReplaceBitmap(bitmap))
        return false;
    // Remembered only once the images are in use, so a failed load keeps the earlier source.
    m_resourceModule = ui::CurrentResourceModule();
    m_bitmapId = id;
    return true;
}

// Cuts the strip into images of the current width and replaces the whole set. A remainder is
// dropped: 100 pixels at width 16 give 6 images, and the last 4 pixels are unused.
bool CDialogToolBar::AddReplaceBitmap(const QPixmap& bitmap)
{
    if (bitmap.isNull() || m_imageSize.width() <= 0)
        return false;
    const int count = bitmap.width() / m_imageSize.width();
    std::vector<QPixmap> images;
    images.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        QPixmap image = bitmap.copy(i * m_imageSize.width(), 0, m_imageSize.width(),
                                    std::min(m_imageSize.height(), bitmap.height()));
        // Pure magenta marks the transparent parts of an image.
        image.setMask(image.createMaskFromColor(QColor(255, 0, 255)));
        images.push_back(image);
    }
    m_images.swap(images);
    m_bitmap = bitmap;
    ApplyImages();
    return true;
}

// Called after the buttons change and after the images change, so either may come first. A button
// whose number lies beyond the strip gets an empty icon.
void CDialogToolBar::ApplyImages()
{
    for (const Button& button : m_buttons)
        if (button.action && !button.action->isSeparator())
            button.action->setIcon(button.image >= 0
                                           && button.image < static_cast<int>(m_images.size())
                                       ? QIcon(m_images[static_cast<std::size_t>(button.image)])
                                       : QIcon());
}

// The tip is the part after the first line feed: "Save the document\nSave" gives "Save", and a
// string without a line feed gives no tip. The module that supplied the bitmap is asked first,
// then the current resources.
std::string CDialogToolBar::TipText(std::uint32_t id) const
{
    std::string text;
    bool found = false;
    if (m_resourceModule)
        found = m_resourceModule->FindString(id, text);
    if (!found)
        text = ui::LoadString(id);
    const std::size_t lineFeed = text.find('\n');
    if (lineFeed == std::string::npos)
        return std::string();
    return text.substr(lineFeed + 1, TipLength);
}

// A target set explicitly goes before the one found among the parent windows.
ui::CommandRouter* CDialogToolBar::CommandTarget() const
{
    return m_target ? m_target : quillset::BarTargetOf(*this);
}

// Without a target the buttons stay as they are.
void CDialogToolBar::OnIdleUpdateCmdUI(bool disableIfNoHandler)
{
    ui::CommandRouter* target = CommandTarget();
    if (!target)
        return;
    for (const Button& button : m_buttons) {
        if (!button.action || button.action->isSeparator())
            continue;
        CDialogToolCmdUI state(*button.action, button.id);
        state.DoUpdate(*target, disableIfNoHandler);
    }
}

CDialogToolCmdUI::CDialogToolCmdUI(QAction& button, std::uint32_t id)
    : CCmdUI(id), m_button(button)
{
}

void CDialogToolCmdUI::Enable(bool on)
{
    // Set even when the state stays the same, because it records that a handler has decided about
    // the button.
    m_bEnableChanged = true;
    if (m_button.isEnabled() != on)
        m_button.setEnabled(on);
}

void CDialogToolCmdUI::SetCheck(int check)
{
    // Qt ignores setChecked on an action that is not checkable, so this comes first. A check of 2
    // shows as checked and also sets the property; 0 and 1 clear it.
    m_button.setCheckable(true);
    m_button.setChecked(check != 0);
    m_button.setProperty("indeterminate", check == 2);
}

CDialogItemCmdUI::CDialogItemCmdUI(QWidget& control, std::uint32_t id)
    : CCmdUI(id), m_control(control)
{
}

void CDialogItemCmdUI::Enable(bool on)
{
    m_bEnableChanged = true;
    if (m_control.isEnabled() != on)
        m_control.setEnabled(on);
}

void CDialogItemCmdUI::SetText(std::string_view text)
{
    if (auto* label = qobject_cast<QLabel*>(&m_control)) {
        const QString shown = ui::ToQString(text);
        // Updates arrive again and again on idle, so the label is only touched when its text
        // differs.
        if (label->text() != shown)
            label->setText(shown);
    }
}

// Returns null when the resource cannot be loaded; the half-made bar is deleted, so the parent is
// not left with it.
CDialogToolBar* CreateNewToolBar(std::uint32_t resourceId, QWidget* parent,
                                 std::uint32_t controlId)
{
    auto* bar = new CDialogToolBar(parent);
    bar->SetDlgCtrlID(controlId);
    if (!bar->LoadToolBar(resourceId)) {
        delete bar;
        return nullptr;
    }
    bar->show();
    return bar;
}

CDialogRebarCtrl::CDialogRebarCtrl(QWidget* parent) : QWidget(parent)
{
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(EdgeWidth, EdgeHeight, EdgeWidth, EdgeHeight);
    m_rows->setSpacing(EdgeHeight);
}

CDialogRebarCtrl::~CDialogRebarCtrl() = default;

// Returns the band's index, or -1 for a null bar. Bars added with newRow false, false, true get 0,
// 1 and 2, the first two sharing a row.
int CDialogRebarCtrl::AddBar(QWidget* bar, bool newRow)
{
    if (!bar)
        return -1;
    // The band minimum includes an edge on both sides: a hint of 100 by 22 becomes 104 by 26. The
    // bar itself gets that minimum less the edges.
    QSize minimum = bar->sizeHint() + QSize(2 * EdgeWidth, 2 * EdgeHeight);
    if (auto* toolBar = qobject_cast<QToolBar*>(bar); toolBar && toolBar->frameGeometry() != toolBar->geometry())
        minimum += QSize(2 * EdgeWidth, 2 * EdgeHeight);
    if (newRow || !m_row) {
        m_row = new QHBoxLayout;
        m_row->setContentsMargins(0, 0, 0, 0);
        m_rows->addLayout(m_row);
    }
    bar->setParent(this);
    bar->setMinimumSize(minimum - QSize(2 * EdgeWidth, 2 * EdgeHeight));
    m_row->addWidget(bar);
    bar->show();
    // m_bands and m_minimum grow together, so one index serves both.
    m_bands.push_back(bar);
    m_minimum.push_back(minimum);
    adjustSize();
    return static_cast<int>(m_bands.size()) - 1;
}

// An index out of range, the -1 of a failed AddBar included, throws from at().
QSize CDialogRebarCtrl::BandMinimumSize(int index) const
{
    return m_minimum.at(static_cast<std::size_t>(index));
}

void CDialogRebarCtrl::OnIdleUpdateCmdUI(bool disableIfNoHandler)
{
    for (QWidget* band : m_bands)
        if (auto* bar = dynamic_cast<quillset::IIdleUpdateBar*>(band))
            bar->OnIdleUpdateCmdUI(disableIfNoHandler);
}

CDlgToolBar::CDlgToolBar(QWidget* parent) : CDialogToolBar(parent) {}

CDlgStatusBar::CDlgStatusBar(QWidget* parent) : CStatusBar(parent) {}

// The status bar leaves the flag unused and is skipped when no parent offers a target.
void CDlgStatusBar::OnIdleUpdateCmdUI(bool)
{
    if (ui::CommandRouter* target = quillset::BarTargetOf(*this))
        OnUpdateStatusBar(target, this);
}

// Makes room for the bars by moving the other controls down and growing the dialog. A dialog 200
// high with a tool bar of 30 and a status bar of 20, without a menu, becomes 250 high; its
// controls move down 30 and the status bar sits at 230. A second call would add the heights again.
void RecalcLayoutDlgBars(QDialog& dialog, bool menuFlag)
{
    std::vector<QWidget*> top, bottom, others;
    for (QObject* object : dialog.children()) {
        auto* child = qobject_cast<QWidget*>(object);
        // Child windows with a frame of their own, such as popups, are not part of the layout.
        if (!child || child->isWindow())
            continue;
        if (dynamic_cast<CDlgToolBar*>(child))
            top.push_back(child);
        else if (dynamic_cast<CDlgStatusBar*>(child))
            bottom.push_back(child);
        else
            others.push_back(child);
    }
    int topHeight = 0, bottomHeight = 0;
    for (QWidget* bar : top)
        topHeight += bar->sizeHint().height();
    for (QWidget* bar : bottom)
        bottomHeight += bar->sizeHint().height();
    int offset = topHeight;
    if (menuFlag)
        offset += dialog.style()->pixelMetric(QStyle::PM_MenuBarItemSpacing)
                  + QMenuBar().sizeHint().height();
    if (offset != 0)
        for (QWidget* child : others)
            child->move(child->pos() + QPoint(0, offset));
    const QSize grown = dialog.size() + QSize(0, topHeight + bottomHeight);
    // The size limits are adjusted before the resize, since Qt would otherwise hold the dialog to
    // its old maximum.
    dialog.setMinimumSize(dialog.minimumSize().boundedTo(grown));
    if (dialog.maximumHeight() < grown.height())
        dialog.setMaximumHeight(grown.height());
    dialog.resize(grown);
    // What remains of the offset without the tool bars is the menu's share, so the first tool bar
    // starts below the menu.
    int y = menuFlag ? offset - topHeight : 0;
    for (QWidget* bar : top) {
        const int height = bar->sizeHint().height();
        bar->setGeometry(0, y, dialog.width(), height);
        y += height;
    }
    y = dialog.height() - bottomHeight;
    for (QWidget* bar : bottom) {
        const int height = bar->sizeHint().height();
        bar->setGeometry(0, y, dialog.width(), height);
        y += height;
    }
}
