// Pictures by name, owned by the map. In the library's namespace: the stored-pictures
// library has a class of this name of its own, and one program links both.
#pragma once
#include <quorkit/CBitmapEx.h>
#include <quorkit/CTypedMapStrToPtrEx.h>

#include <cstdint>

namespace quorkit {

class CMapStrToPtrSBitmapEx : public CTypedMapStrToPtrEx<CBitmapEx*>
{
public:
    // The first picture whose bitmap or icon has the handle; null when none has it.
    CBitmapEx* FindsBitmap(std::int64_t handle) const;
};

}
