// The look of text in a document or a sheet.
#pragma once
#include <string>

namespace office {

// An empty face or a size of 0 or less leaves the document's own (code page 1251 face).
struct Font
{
    std::string face;
    float size = 0;
    bool bold = false;

    bool operator==(const Font& other) const = default;
};

}
