// System colours from the application's palette.
#include "ui/Colors.h"

#include <QGuiApplication>
#include <QPalette>

// Translates a system colour index into a palette entry by a linear search of the table. An index
// without a row gives black, so a new COLOR_ constant needs its own row here.
COLORREF GetSysColor(int index)
{
    // One row: the index asked for, and the palette group and role that answer it. The group
    // matters where the same role serves two states, as with Highlight for active and inactive
    // captions.
    struct Role
    {
        int index;
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
    };
    // The inactive border is the ground of a window's frame: the dialog ground here.
    static constexpr Role Roles[] = {
        {COLOR_WINDOW, QPalette::Active, QPalette::Base},
        {COLOR_WINDOWFRAME, QPalette::Active, QPalette::Shadow},
        {COLOR_WINDOWTEXT, QPalette::Active, QPalette::Text},
        {COLOR_INACTIVEBORDER, QPalette::Active, QPalette::Window},
        {COLOR_HIGHLIGHT, QPalette::Active, QPalette::Highlight},
        {COLOR_HIGHLIGHTTEXT, QPalette::Active, QPalette::HighlightedText},
        {COLOR_BTNFACE, QPalette::Active, QPalette::Button},
        {COLOR_BTNSHADOW, QPalette::Active, QPalette::Dark},
        {COLOR_GRAYTEXT, QPalette::Disabled, QPalette::Text},
        {COLOR_BTNTEXT, QPalette::Active, QPalette::ButtonText},
        {COLOR_BTNHIGHLIGHT, QPalette::Active, QPalette::Light},
        {COLOR_3DDKSHADOW, QPalette::Active, QPalette::Shadow},
        {COLOR_3DLIGHT, QPalette::Active, QPalette::Midlight},
        // Captions are drawn in the selection colours, the active caption as the active
        // selection and the inactive one as a selection of an inactive window.
        {COLOR_SCROLLBAR, QPalette::Active, QPalette::Button},
        {COLOR_BACKGROUND, QPalette::Active, QPalette::Dark},
        {COLOR_ACTIVECAPTION, QPalette::Active, QPalette::Highlight},
        {COLOR_INACTIVECAPTION, QPalette::Inactive, QPalette::Highlight},
        {COLOR_MENU, QPalette::Active, QPalette::Window},
        {COLOR_MENUTEXT, QPalette::Active, QPalette::WindowText},
        {COLOR_CAPTIONTEXT, QPalette::Active, QPalette::HighlightedText},
        {COLOR_ACTIVEBORDER, QPalette::Active, QPalette::Window},
        {COLOR_APPWORKSPACE, QPalette::Active, QPalette::Dark},
        {COLOR_INACTIVECAPTIONTEXT, QPalette::Inactive, QPalette::HighlightedText},
        {COLOR_INFOTEXT, QPalette::Active, QPalette::ToolTipText},
        {COLOR_INFOBK, QPalette::Active, QPalette::ToolTipBase},
        {COLOR_HOTLIGHT, QPalette::Active, QPalette::Link},
    };
    // Read at each call and not cached, so a change of the application's palette shows at the next
    // request; callers that store the colour have to ask again.
    const QPalette palette = QGuiApplication::palette();
    for (const Role& role : Roles)
        if (role.index == index)
            return ui::ToColorRef(palette.color(role.group, role.role));
    return RGB(0, 0, 0);
}

namespace ui {

// COLORREF carries no alpha, so the resulting colour is fully opaque.
QColor ToQColor(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

COLORREF ToColorRef(const QColor& color)
{
    // A QColor may be held in another model such as HSV; converting first gives plain channels of
    // 0 to 255, which fit the casts below. Alpha is dropped, so a translucent colour comes back
    // opaque after a round trip.
    const QColor rgb = color.toRgb();
    return RGB(static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
               static_cast<std::uint8_t>(rgb.blue()));
}

}
