// The pictures of menu entries: stored bitmap files and icons, read by name and developer
// id and made 16 x 16.
#pragma once
#include <ui/DibImage.h>

#include <QImage>

#include <string>

class CDatabaseEx;

namespace dropline {

// A bitmap file (its pixels where its file header points) or the first image of an icon
// file (its colour rows; the mask is not used), stretched to 16 x 16. Null for any other
// bytes, and for damaged ones.
QImage DecodeMenuPicture(ui::ByteSpan bytes);

// The picture of that name and developer id; null when there is none. Nothing is sent to
// the server for a developer id that is no GUID (a blank one included). A failed read is
// silent, but a lost link goes to FatalDBError, which ends the program; no exception
// leaves.
QImage LoadMenuPicture(CDatabaseEx* database, const std::string& name,
                       const std::string& developerId);

}
