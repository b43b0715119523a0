// A tool bar whose buttons have three looks of their own: normal, hot (under the mouse) and
// disabled pictures, each cut from a bitmap strip in which one colour is transparent.
#pragma once
#include <quorkit/CToolBarTrueColor.h>

#include <cstdint>

class CToolBarEx : public CToolBarTrueColor
{
public:
    using CToolBarTrueColor::CToolBarTrueColor;
    ~CToolBarEx() override;

    // Fills the normal, hot and (when given) disabled lists from the bitmaps, `maskColor`
    // transparent, one picture per button of the bar; without a disabled bitmap the
    // disabled look is drawn from the normal one. The image-list flags of the window
    // system are taken and have no use here. 0 when the bar has no buttons or a bitmap
    // cannot be loaded (the pictures stay as they were), else 1.
    int LoadImageLists(std::uint32_t flags, COLORREF maskColor, std::uint32_t normalId,
                       std::uint32_t hotId, std::uint32_t disabledId = 0);
};
