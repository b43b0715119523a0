// Pictures of the repository: a named picture of [dbo].[xImage] as an sBitmap, and images
// of the file table x_pics decoded from and encoded into bytes.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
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

// Inserts a picture into a table of x_pics's columns (`table` as a T-SQL text names it,
// quoted), every value bound; the new row's id. Database errors raise.
std::int32_t InsertPictureRow(CDatabaseEx* database, const std::string& table,
                              const std::string& title, const std::string& fileName,
                              const std::string& extension, const std::vector<std::uint8_t>& bytes);

// Shows the picture of x_pics with that id (or name) in the big picture window, and stores
// the picture of the file chosen there in that row, or in a new one when there was none
// or it has gone. The id of the row shown or stored; -1 when there was none and nothing
// was stored. With `removeFile` the chosen file is deleted once stored.
int ShowImageFromDB(CDatabaseEx* database, std::int32_t id, const char* caption,
                    bool allowSave, bool allowLoad, bool removeFile);
int ShowImageFromDB(CDatabaseEx* database, const char* name, const char* caption,
                    bool allowSave, bool allowLoad, bool removeFile);

// Lets the user choose a picture file (the title, else the standard one of an open dialog)
// and stores it in x_pics: in the row of the same title and extension, else in a new one.
// The row's id; -1 when nothing was chosen, read or stored.
int ShowImageFromFile(CDatabaseEx* database, const char* fileName, const char* title);
