// The option rows of the object property grid per object kind: which bit of which option
// word of the record each check box or radio list shows, and writing them back so that
// the bits without a row stay as they were stored.
#pragma once
#include <cstdint>
#include <vector>

class BRItemForm;

namespace quorstudio {

// The option words of the records.
enum class OptionWord {
    DialogOptions,   // a dialog's word
    WindowOptions,   // a browser's or MDI window's first word
    SecondOptions,   // a browser's or MDI window's second word
    ListOptions,     // a browser's display word
    ObjectOptions,   // a menu's word
};

struct OptionRow
{
    enum Kind { Check, InvertedCheck, Radio, Header };
    int topic = 0;           // the topic's place among the option topics, from 0
    const char* text = "";   // the check box's label; for a radio list its items, "\n" between
    Kind kind = Check;
    OptionWord word = OptionWord::DialogOptions;
    std::int32_t bit = 0;
    // Radio lists: the item that the set bit selects (0 or 1).
    int itemWhenSet = 0;
};

struct OptionTopic
{
    const char* caption;
    std::vector<OptionRow> rows;
};

// The option topics of a kind, in the order the grid shows them after the link and window
// topics; empty for kinds without options.
const std::vector<OptionTopic>& OptionTopicsOf(std::int32_t kind);
// The value each option row shows for the record (0/1 for check boxes, the item for radio
// lists, 0 for header lines), row by row over the topics.
std::vector<int> ReadOptionRows(const BRItemForm& form);
// Writes the rows' values back: each row's bit as its value says; every other bit of the
// words as the record held it.
void WriteOptionRows(BRItemForm& form, const std::vector<int>& values);
// The window position radio: 0 centre, 1 maximize, 2 default; and its stored flags.
int WindowPositionOf(std::int32_t placement);
std::int32_t PlacementOf(std::int32_t placement, int position);

}
