// The tool bar with three image lists, on the true-colour tool bar's image-list mode.
#include "quillset/CToolBarEx.h"

CToolBarEx::~CToolBarEx() = default;

int CToolBarEx::LoadImageLists(std::uint32_t, COLORREF maskColor, std::uint32_t normalId,
                               std::uint32_t hotId, std::uint32_t disabledId)
{
    if (GetButtonCount() == 0 || !normalId || !hotId)
        return 0;
    SetMaskColor(maskColor);
    return LoadImgLists(normalId, disabledId, hotId) ? 1 : 0;
}
