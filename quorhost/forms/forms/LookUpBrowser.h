// The lookup fields' browser: the program's browser window (the browser template at command
// 33033) over the lookup's record set, run modally next to the field; the row chosen with
// Enter or a double click is the lookup's new value.
#pragma once
#include <optional>
#include <string>

class QPoint;
class QRect;
class QSize;
class sLookUp;
class sTable;

namespace forms {

// The top left corner of a browser frame of the size beside a field (both in the
// co-ordinates of the area the frame is placed in): below the field and left-aligned with
// it when it fits there, else below and right-aligned, else above left-aligned, else above
// right-aligned, else the area's corner; never left of or above the area.
QPoint PlaceNearField(const QRect& field, const QSize& frame, const QRect& area);

// The browser step of a choice (see sLookUp::SetBrowser) over the rows the table holds:
// the key of the row chosen, none when the user chose nothing or no browser could be made
// (said to the user).
std::optional<std::string> ShowLookUpBrowser(sLookUp& lookup, sTable& table, bool fromUser);

// Makes ShowLookUpBrowser the lookups' browser while it lives.
class LookUpBrowserInstall
{
public:
    LookUpBrowserInstall();
    ~LookUpBrowserInstall();
    LookUpBrowserInstall(const LookUpBrowserInstall&) = delete;
    LookUpBrowserInstall& operator=(const LookUpBrowserInstall&) = delete;
};

}
