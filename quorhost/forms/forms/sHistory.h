// The value histories of input lines: named lists of the values entered into lines that
// keep a history, kept for the whole run in one program-wide map (names folded by code
// page 1251's case rules), filled by recording, by a query or by a list of values, and
// searched by the beginning of a typed text.
#pragma once
#include <shell/CLaunchpadApp.h>

#include <cstdint>
#include <string>
#include <string_view>

class sField;
class sFieldsManager;

// A history text split: an optional count (or column) N, the list's name and its source.
struct sHistoryText
{
    std::int32_t count = 0;
    std::string name;
    std::string source;
};
// "[N] name [= source]": N decimal or hexadecimal after "0x", its sign dropped; the first
// '=' outside quotes and brackets starts the source; name and source trimmed.
sHistoryText SplitHistoryText(std::string_view text);

// The list stored under the name (folded), or null; an entry whose list has gone is dropped.
sFieldsManager* FindHistoryList(const std::string& name);
// The list of the name: found in the map as it is, else read from the source (a query when
// it begins with "SELECT" or "Exec", else values separated by commas) and stored. Null when
// the query cannot be opened or the list cannot get its field.
sFieldsManager* LoadHistoryList(const std::string& name, const std::string& source,
                                bool& isQuery, sField* field = nullptr);
// Records a value in the history of the text: a value already there (letter case aside)
// is not recorded again; past the count the oldest value goes.
void AddToHistoryList(const std::string& historyText, const std::string& value);
// The first value of the list (the history text's own when none is given) in the column
// that begins with the typed text, letter case aside; the typed text itself when none does,
// or when it is empty; null when there is no such list.
const char* SeekInHistoryList(const std::string& historyText, const std::string& typed,
                              std::int16_t& column, sFieldsManager* list = nullptr);
void RemoveHistoryList(const std::string& historyText);
// The list of a history text without a name.
sFieldsManager& UnnamedHistoryList();
// Every list of the map deleted (the program's end; tests).
void ClearHistoryLists();

namespace forms {

// The histories as the application's built-ins reach them.
class HistoryLists : public shell::ValueHistories
{
public:
    bool LoadHistoryList(const std::string& name, const std::string& source, bool& flag,
                         sField* field) override;
    void RemoveHistoryList(const std::string& name) override;
};

}
