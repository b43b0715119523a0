// What the library's lists share when they fill their rows and take their commands. Inside
// the library only.
#pragma once
#include <sqlext.h>

#include <cstddef>
#include <cstdint>
#include <string>

class CListBase;
class CRecordset;
namespace ui {
class CommandRouter;
}

namespace shelfwork {

// A date column as the lists show it ("%d.%m.%Y %H:%M"); empty for a null.
std::string ListDateText(CRecordset& rows, TIMESTAMP_STRUCT& date);
// The text with its single quotes doubled, for a literal of a list's statement.
std::string QuotedText(const std::string& text);

// The keys of the library's accelerator table for the list's commands.
void LoadListKeys(ui::CommandRouter& router, std::uint32_t table);
// Installs popup `index` of the library's menu 2012 as the list's command menu.
void InstallListMenu(CListBase& list, std::size_t index);

}
