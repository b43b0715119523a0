// Pictures of the repository: a named picture of [dbo].[xImage] as an sBitmap, and images
// of the file table x_pics decoded from and encoded into bytes.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

class CDatabaseEx;
class SECImage;
class sBitmap;

// The picture of that name and developer (a GUID, braced or not); null when there is no
// such row, its data is no BMP or ICO file, or the query fails. A developer id that is
// blank or no GUID sends no query. `unused` is kept for the callers.
sBitmap* LoadBitmapFromDB(CDatabaseEx* database, const char* name, const char* unused,
                          const char* developerId);
// An image of the kind the extension names ("bmp", "jpg" …, without the point, any case),
// read from the bytes; null for empty bytes, another extension or bytes it cannot read.
std::unique_ptr<SECImage> GetImageFromArray(const std::vector<std::uint8_t>& bytes,
                                            const char* extension);
// The image in its own kind's format; false (the bytes left as they were for a null image,
// emptied otherwise) when nothing was written.
bool ImageToArray(const SECImage* image, std::vector<std::uint8_t>& bytes);
