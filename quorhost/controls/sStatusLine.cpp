// The status line and its buttons' layout.
#include "controls/sStatusLine.h"

#include "ControlsResources_p.h"
#include "controls/ControlDefinitions.h"
#include "controls/sButton.h"

#include <frame/CLaunchpadFrameApp.h>
#include <frame/CMenuItemData.h>
#include <frame/sUtilMenu.h>
#include <interpreter/sCharToRect.h>
#include <interpreter/sStatement.h>
#include <interpreter/sString.h>
#include <interpreter/sUtil.h>
#include <shell/CBRItem.h>
#include <shell/sFormView.h>
#include <text/CaseRules.h>
#include <ui/QtText.h>

#include <QAction>
#include <QFontMetrics>
#include <QMenu>

#include <algorithm>
#include <array>

namespace {

constexpr std::uint32_t StandardTextsId = 1045;

struct Standard
{
    std::uint32_t bit;
    std::int32_t command;
    std::uint16_t key;
};
constexpr std::array<Standard, 4> Standards{{{sStatusLine::StandardOk, 1, 13},
                                             {sStatusLine::StandardSave, 3789, 13},
                                             {sStatusLine::StandardCancel, 2, 27},
                                             {sStatusLine::StandardReread, 3774, 8}}};

// The standard buttons' captions, read once per run.
const std::vector<std::string>& StandardTexts()
{
    static std::vector<std::string> texts;
    if (texts.empty()) {
        controls::Resources();
        sString all;
        all.LoadStringA(StandardTextsId);
        texts = controls::SplitAtCommas(all, " \t\r\n");
        texts.resize(Standards.size());
    }
    return texts;
}

CLaunchpadFrameApp* FrameApp()
{
    return CLaunchpadFrameApp::App();
}

const CMenuItemData* ItemData(std::int32_t command)
{
    CLaunchpadFrameApp* app = FrameApp();
    if (!app)
        return nullptr;
    const auto found = app->MenuItems().find(static_cast<std::uint32_t>(command));
    return found == app->MenuItems().end() ? nullptr : &found->second;
}

// The hot letter of a caption: the character after its first "&", upper-cased.
char HotLetter(const std::string& caption)
{
    const std::size_t amp = caption.find('&');
    if (amp == std::string::npos || amp + 1 >= caption.size())
        return 0;
    return sUtil::ToUpper(caption[amp + 1]);
}

}

sStatusLine::sStatusLine(QWidget* parent) : QWidget(parent)
{
    hide();
}

sStatusLine::~sStatusLine()
{
    DeleteButtons();
    ClearMenuMap();
}

const QFont& sStatusLine::ButtonFont(const QWidget* parent) const
{
    if (m_font)
        return *m_font;
    return parent ? parent->font() : font();
}

QSize sStatusLine::GetBtnSize(const QWidget* window, const std::string& text, const QFont* font)
{
    const QFontMetrics metrics(font ? *font : (window ? window->font() : QFont()));
    const QString shown = ui::ToQString(text);
    const int width = metrics.horizontalAdvance(shown);
    const int height = metrics.height();
    const int border = 1;
    const int edge = 2;
    // Two average characters: measured on the text, and for an empty caption the font's.
    const int extra = text.empty() ? 2 * metrics.averageCharWidth()
                                   : 2 * width / static_cast<int>(text.size());
    return {width + extra + 3 * border, height + 4 * border + 4 * edge};
}

int sStatusLine::CreateButtons(const char* menuName, QWidget* parent, QRect& rect, int& nextId,
                               int gap, const char* secondName, int column, std::uint32_t mask,
                               int level, QWidget* standardTarget, QWidget* menuTarget,
                               std::uint32_t flag)
{
    (void)level;
    QMenu* menu = nullptr;
    std::string found;
    if ((menuName && *menuName) || (secondName && *secondName)) {
        const std::string name = menuName && *menuName ? menuName : secondName;
        // Object names do not mind case: a menu this line built already has its buttons.
        bool built = false;
        for (const auto& entry : m_menus)
            built = built || text::EqualNoCase(entry.first, name);
        if (!built) {
            auto* popup = new QMenu;
            if (CBRMenu* stored = sUtilMenu::GetMenuByName(popup, name.c_str(), 0, false,
                                                           nullptr, nullptr, flag)) {
                found = stored->m_strName.empty() ? name : stored->m_strName;
                m_menus[found] = popup;
                menu = popup;
            } else {
                delete popup;
            }
        }
    }
    m_menuName = found;
    if (m_menuName.empty() && mask == 0)
        return 0;

    const std::vector<std::string>& standardTexts = StandardTexts();
    const bool columnLayout = (m_state & Column) || column;
    const int columnHeight = columnLayout ? rect.height() : 0;
    const int rowHeight = rect.height();
    const std::uint32_t stylePair[2] = {0x14000, 0};
    int buttonHeight = rowHeight;
    if (!menu || menu->actions().size() >= 2) {
        buttonHeight = m_font ? GetBtnSize(parent, "WWW", m_font.get()).height()
                              : std::max<int>(sCharToRect::m_size.cy, 20);
        rect.setHeight(buttonHeight);
    }
    for (std::size_t i = 0; i < Standards.size(); ++i) {
        if (!(mask & Standards[i].bit))
            continue;
        if (!CreateButton(parent, rect, nextId, standardTexts[i], stylePair,
                          Standards[i].command, nullptr, nullptr, 0, Standards[i].key, column,
                          gap, buttonHeight, standardTarget))
            break;
    }
    if (!menu)
        return 1;
    const int items = static_cast<int>(menu->actions().size());
    if (items == 0)
        return 1;
    int height = buttonHeight;
    if (columnLayout) {
        height = std::max<int>(columnHeight / items, sCharToRect::m_size.cy);
        if (columnHeight > 0)
            height = std::min(height, columnHeight);
        // Every button of the column shares its height, the first one too.
        rect.setHeight(height);
    }
    return CreateButton(menu, parent, rect, nextId, stylePair, column, gap, height, menuTarget)
               ? 1
               : 0;
}

bool sStatusLine::CreateButton(QMenu* menu, QWidget* parent, QRect& rect, int& nextId,
                               const std::uint32_t* stylePair, int column, int gap, int height,
                               QWidget* target)
{
    const QList<QAction*> actions = menu->actions();
    if (actions.size() <= 1 && !(m_state & AutoSize))
        column = 1;
    const bool columnLayout = (m_state & Column) || column;
    for (int i = 0; i < actions.size(); ++i) {
        QAction* action = actions[i];
        std::string caption = ui::FromQString(action->text());
        const QPixmap picture = action->icon().isNull() ? QPixmap()
                                                        : action->icon().pixmap(16, 16);
        if (action->isSeparator() || (caption.empty() && picture.isNull())) {
            if (columnLayout)
                rect.translate(0, 2);
            else
                rect.translate(2, 0);
            continue;
        }
        const std::int32_t command = static_cast<std::int32_t>(sUtilMenu::CommandOf(menu, i));
        if (!CreateButton(parent, rect, nextId, caption, stylePair, command, action->menu(),
                          picture.isNull() ? nullptr : &picture, 0, 0, column, gap, height,
                          target))
            return false;
    }
    return true;
}

bool sStatusLine::CreateButton(QWidget* parent, QRect& rect, int& nextId,
                               const std::string& givenCaption, const std::uint32_t* stylePair,
                               std::int32_t commandId, QMenu* subMenu, const QPixmap* picture,
                               std::int16_t code, std::uint16_t key, int column, int gap,
                               int height, QWidget* target)
{
    std::string caption = givenCaption;
    // The accelerator text after a tab is not shown; beside a picture it reads ": ...".
    if (const std::size_t tab = caption.find('\t'); tab != std::string::npos) {
        if (picture)
            caption[tab] = ':';
        else
            caption.resize(tab);
    }
    if (m_state & IgnoreColumn) {
        if (m_state & AutoSize)
            m_state = (m_state & ~AutoSize) | NoAutoSize;
        column = 0;
    }
    const bool columnLayout = (m_state & Column) || column;
    if (m_state & Gap)
        gap += columnLayout ? sCharToRect::m_size.cy : sCharToRect::m_size.cx;

    if ((!columnLayout && !(m_state & NoAutoSize)) || (m_state & AutoSize)) {
        int width = 2 * sCharToRect::m_size.cx;
        if (picture) {
            width += picture->width() > 0 ? picture->width() : rect.height();
        } else {
            std::string measured = caption;
            if (!measured.empty() && measured[0] == '@') {
                sStatement statement(measured.c_str() + 1, nullptr);
                statement.subst(nullptr);
                measured = statement.getString();
            }
            if (!measured.empty() && measured[0] == '!')
                measured.erase(0, 1);
            width += GetBtnSize(parent, measured, &ButtonFont(parent)).width();
        }
        width = std::max(width, 13);
        rect.setWidth(width);
        if (m_firstWidth == 0)
            m_firstWidth = width;
    } else if (!columnLayout) {
        // Not sized by the caption: the next buttons of the row keep the first one's width.
        if (m_firstWidth == 0)
            m_firstWidth = rect.width();
        rect.setWidth(m_firstWidth);
    }

    std::uint32_t styles[2] = {stylePair ? stylePair[0] : 0, stylePair ? stylePair[1] : 0};
    if (picture)
        styles[0] |= sButton::StyleOwnerDraw;
    auto button = std::make_unique<sButton>(styles, commandId, code, caption, key, subMenu, target,
                                            m_menuName, parent);
    button->setObjectName(QStringLiteral("button%1").arg(nextId++));
    button->setGeometry(rect);
    button->setText(ui::ToQString(caption));
    if (picture) {
        const CMenuItemData* data = ItemData(commandId);
        button->SetScaleBmp(*picture, data && data->m_bFlag);
    } else {
        button->setFont(ButtonFont(parent));
    }
    button->show();
    m_state &= ~NoButtons;
    if (const CMenuItemData* data = ItemData(commandId); data && !data->m_strItemText.empty())
        button->SetNameButton(data->m_strItemText);

    if (columnLayout) {
        const int top = rect.y() + rect.height() + gap;
        rect.moveTop(top);
        rect.setHeight(height);
    } else {
        rect.moveLeft(rect.x() + rect.width() + gap);
    }
    sButton* made = button.get();
    m_buttons.push_back(std::move(button));
    made->OnEnable(true);
    return true;
}

void sStatusLine::DeleteButtons()
{
    m_buttons.clear();
    m_state = NoButtons;
    m_firstWidth = 0;
}

void sStatusLine::ClearMenuMap()
{
    CLaunchpadFrameApp* app = FrameApp();
    for (auto& [name, menu] : m_menus) {
        if (app)
            app->DestroyMenu(menu);
        delete menu;
    }
    m_menus.clear();
}

void sStatusLine::ShowButton(bool show)
{
    const bool off = (m_state & ButtonsOff) != 0;
    if (show != off)
        return;
    for (auto& button : m_buttons)
        button->setEnabled(show);
    if (show) {
        m_state &= ~ButtonsOff;
        OnUpdateCmdUI(nullptr);
    } else {
        m_state |= ButtonsOff;
    }
}

void sStatusLine::OnUpdateCmdUI(sFormView* view)
{
    if (m_state & (ButtonsOff | NoButtons))
        return;
    if (!view)
        if (CLaunchpadApp* app = CLaunchpadApp::App())
            view = dynamic_cast<sFormView*>(app->GetActiveView());
    if (!view)
        return;
    for (auto& button : m_buttons) {
        button->SetView(view);
        button->OnEnable(true);
    }
}

bool sStatusLine::ClickHotButton(std::uint32_t virtualKey, const std::string& typed)
{
    const auto press = [this](char letter) {
        if (!letter)
            return false;
        for (auto& button : m_buttons) {
            if (!button->isEnabled())
                continue;
            if (HotLetter(ui::FromQString(button->text())) == letter) {
                button->OnClicked();
                return true;
            }
        }
        return false;
    };
    const char mapped = static_cast<char>(CLaunchpadApp::sMapVirtualKey(virtualKey, 2));
    if (press(sUtil::ToUpper(mapped)))
        return true;
    return !typed.empty() && press(sUtil::ToUpper(typed[0]));
}

void sStatusLine::MoveButton()
{
    if (m_state & Aligned)
        return;
    if (m_buttons.empty())
        return;
    const int left = m_buttons.front()->x();
    if (left == 0)
        return;
    for (auto& button : m_buttons)
        button->move(button->x() - left, button->y());
    m_state |= Aligned;
}

void sStatusLine::SetForSend(QWidget* window, QWidget*)
{
    for (auto& button : m_buttons)
        button->SetForSend(window);
}

bool sStatusLine::GetButtonTip(const QWidget* window, std::string& tip) const
{
    for (const auto& button : m_buttons) {
        if (button.get() != window)
            continue;
        const CMenuItemData* data = ItemData(button->CommandId());
        if (!data)
            return false;
        tip = data->m_strExtra;
        if (tip.empty()) {
            tip = button->Caption();
            if (const std::size_t cut = tip.find(controls::xNameDelimeter);
                cut != std::string::npos)
                tip.resize(cut);
        }
        return true;
    }
    return false;
}

sButton* sStatusLine::GetButton(int index) const
{
    if (index < 0 || index >= GetButtonCount())
        return nullptr;
    return m_buttons[static_cast<std::size_t>(index)].get();
}

void sStatusLine::SetNewFont(const QFont& font)
{
    setFont(font);
    m_font = std::make_unique<QFont>(font);
}
