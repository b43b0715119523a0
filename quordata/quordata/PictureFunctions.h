// Pictures kept as bytes in database columns: the first image of an icon file and a bitmap
// file, made through the checked decoder of the platform, so damaged bytes give null.
#pragma once
#include <cstdint>
#include <vector>

class QIcon;
class QPixmap;

// The first image of an icon file, at the size its directory entry gives (an entry size of
// 0 keeps the image's own). Null when the entry gives no image offset, or the directory or
// the image do not lie whole within the bytes.
QIcon GetFromArrayIcon(const std::vector<std::uint8_t>& bytes);
// A bitmap file for the display, its rows found behind the header and colour table. Null
// when the bytes do not begin with "BM" or do not hold a whole bitmap.
QPixmap GetBitmapFromArray(const std::vector<std::uint8_t>& bytes);
