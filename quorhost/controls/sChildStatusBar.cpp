// The child frame's status bar.
#include "controls/sChildStatusBar.h"

#include "ControlsResources_p.h"
#include "controls/sButton.h"

#include <shell/CLaunchpadApp.h>
#include <text/CaseRules.h>
#include <ui/DialogTemplate.h>
#include <ui/DialogUnits.h>
#include <ui/QtText.h>

#include <QResizeEvent>

#include <cstdlib>

namespace {

// Builds a child frame's bar from a dialog template and puts a line of buttons and a static text
// on it. Create must succeed first, since it gives both their parent and places; InitStatusLine
// then makes the buttons and their tips, and DeleteStatusLine takes them away. The flags word
// records what was made and shown.
constexpr std::uint32_t TemplateId = 138;
constexpr int LineId = 1033;
constexpr int TextId = 1039;
constexpr int FirstButtonId = 1044;
constexpr int TipLength = 79;
// The window system's dialog frame, as the bar's layout counts it.
constexpr int DialogFrame = 3;

}

namespace controls {

// Reads size, family and style flags, parted by commas: "-11,Arial,3" gives 11 pixels, bold and
// italic, and returns -11. A size of 0 or no number counts as 8, so 0 is returned only for a null
// or empty description, and `font` is then untouched.
int FillLogFont(const char* description, QFont& font)
{
    if (!description || !*description)
        return 0;
    font = QFont();
    const std::vector<std::string> parts = controls::SplitAtCommas(description, " \t");
    const int read = std::atoi(parts[0].c_str());
    const int height = read == 0 ? 8 : (read > 0 ? read * 2 : read);
    font.setPixelSize(read == 0 ? 8 : std::abs(read));
    if (parts.size() > 1 && !parts[1].empty())
        font.setFamily(ui::ToQString(parts[1]));
    if (parts.size() > 2) {
        const unsigned long flags = std::strtoul(parts[2].c_str(), nullptr, 0);
        font.setBold(flags & 0x1);
        font.setItalic(flags & 0x2);
        font.setUnderline(flags & 0x4);
        font.setStrikeOut(flags & 0x8);
    }
    return height;
}

}

sChildStatusBar::sChildStatusBar(QWidget* parent) : QDialog(parent) {}

sChildStatusBar::~sChildStatusBar()
{
    // The buttons go first, since they may point at the menus dropped next.
    m_line.DeleteButtons();
    m_line.ClearMenuMap();
}

bool sChildStatusBar::Create(QWidget* parent, std::uint32_t, int)
{
    controls::Resources();
    ui::DialogTemplate dialogTemplate;
    if (!ui::LoadDialogTemplate(TemplateId, dialogTemplate))
        return false;
    // Qt::Widget makes the dialog a child inside the parent instead of a window of its own.
    if (parent)
        setParent(parent, Qt::Widget);
    ui::BuildDialog(*this, dialogTemplate);
    ui::SubclassDlgItem(m_line, *this, LineId);
    ui::SubclassDlgItem(m_text, *this, TextId);
    m_line.hide();
    m_text.hide();
    m_defaultHeight = height();
    QFont font;
    if (controls::FillLogFont(CLaunchpadApp::s_FontButton.c_str(), font)) {
        m_font = std::make_unique<QFont>(font);
        setFont(font);
        m_line.SetNewFont(font);
        m_text.setFont(font);
        // The sample text sets the width of the text field. A size of 60 by 22 gives a bar height
        // of 25, the text at 3,0 and the buttons from 63,1.
        const QSize size = sStatusLine::GetBtnSize(this, "999:999", &font);
        m_defaultHeight = size.height() + DialogFrame;
        m_text.setGeometry(DialogFrame, 0, size.width(), size.height());
        m_line.setGeometry(DialogFrame + size.width(), DialogFrame / 2, m_line.width(),
                           size.height());
        // The height limits are lifted before resize, which would otherwise be held to them.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        resize(width(), m_defaultHeight);
    }
    return true;
}

int sChildStatusBar::InitStatusLine(const char* menuName, const char* secondName,
                                    std::uint32_t mask, QWidget* standardTarget,
                                    QWidget* menuTarget)
{
    // Without a successful Create the line has no parent; the answer is then 1 although no buttons
    // were made.
    if ((m_flags & 0x2) || !m_line.parentWidget())
        return 1;
    m_rowHeight = m_line.height() + 4;
    QRect rect = m_line.geometry();
    m_line.SetAutoSize();
    int nextId = FirstButtonId;
    if (!m_line.CreateButtons(menuName, this, rect, nextId, 0, secondName, 0, mask, 1,
                              standardTarget, menuTarget, 1)) {
        // The bar is shown even when it gets no buttons, as its text can still be used.
        show();
        return 0;
    }
    m_flags |= LineMade;
    show();
    m_line.ShowButton(true);
    for (int i = 0; i < m_line.GetButtonCount(); ++i)
        if (sButton* button = m_line.GetButton(i))
            button->setToolTip(ui::ToQString(ToolTipOf(button)));
    return 1;
}

std::string sChildStatusBar::ToolTipOf(const QWidget* window) const
{
    std::string tip;
    // The window's title stands in when the line knows no tip; a null window gives an empty one.
    if (!m_line.GetButtonTip(window, tip) && window)
        tip = ui::FromQString(window->windowTitle().isEmpty() ? QString() : window->windowTitle());
    if (tip.size() > static_cast<std::size_t>(TipLength))
        tip.resize(TipLength);
    return tip;
}

void sChildStatusBar::ShowButton(bool show)
{
    if (m_flags & 0x1)
        m_line.ShowButton(show);
    m_flags = show ? (m_flags | Shown) : (m_flags & ~Shown);
}

void sChildStatusBar::ShowSLine(bool show)
{
    // ShowButton writes the same Shown bit, so the later of the two calls decides it.
    m_text.setVisible(show);
    m_flags = show ? (m_flags | Shown) : (m_flags & ~Shown);
}

void sChildStatusBar::DeleteStatusLine()
{
    m_flags &= ~LineMade;
    m_line.DeleteButtons();
    m_line.ClearMenuMap();
}

void sChildStatusBar::SetText(const std::string& text)
{
    m_text.SetText(text, sStaticText::TypePlain, 252, 0);
}

void sChildStatusBar::ClearSLine()
{
    m_text.SetText("", sStaticText::TypePlain, 252, 0);
}

void sChildStatusBar::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (!isMinimized() && (m_flags & OnlyText))
        m_text.setGeometry(rect());
}
