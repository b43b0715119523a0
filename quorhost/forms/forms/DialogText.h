// The text description of a dialog form: its grammar read into a build model, with no
// window made. The form's builder makes the controls from the model.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace forms {

// x, y, width, height and options of a rectangle part "(x, y, w, h, options)".
using RectValues = std::array<std::int32_t, 5>;

// Reads a rectangle part: with `setDefaults` the values start as (0, 0, default width,
// default height, 0), else they keep what they hold. False when the part has no "(";
// otherwise the part is cut at the "(" (the text before it stays) and true, the values
// unchanged when the ")" is missing or followed by anything but blanks. A width or height
// below 1 takes the default.
bool GetRectAndOptions(std::string& part, RectValues& values, std::int32_t defaultWidth,
                       std::int32_t defaultHeight, bool setDefaults);

// One item line: its letter and its parts as the letter reads them.
struct DialogTextItem
{
    char letter = 0;
    // Part 2: the item's rectangle, for field items the label's.
    RectValues rect{};
    // Part 3 without its quotes.
    std::string text;
    // Field items and ActiveX controls: part 4, the control's rectangle.
    RectValues control{};
    // Part 5: the field name (the programmatic identifier of an ActiveX control).
    std::string field;
    // Part 6 without its brackets: the SQL text, the editor text or the item texts.
    std::string extra;
    // What follows part 6.
    std::string rest;
    // The parts after part 2 as they stand (tabs, splitters, buttons).
    std::vector<std::string> parts;
};

struct DialogTextModel
{
    bool currentFormat = false;
    // The form's rectangle part and options.
    RectValues header{0, 0, 640, 240, 0};
    std::string menu;
    std::string statusLine;
    std::string help;
    bool centre = false;
    bool maximise = false;
    // Update or OK, delete or cancel, insert, query-by-example, INIT, END.
    std::array<std::string, 6> triggers;
    std::vector<DialogTextItem> items;
    // The lines that could not be read: the interpreter's error code and the line.
    std::vector<std::pair<int, std::string>> errors;
    // The lines of no item letter the form knows, as they stand.
    std::vector<std::string> unknown;
};

// The pieces of a text split at the separator outside quotes and brackets, each trimmed.
std::vector<std::string> SplitDialogText(const std::string& text, char separator);

// The text after the first `count` parts separated by commas outside quotes and brackets,
// trimmed.
std::string TextAfterParts(const std::string& text, std::size_t count);

// The build model of a text description. A line that cannot be read is skipped (and noted
// in the errors); reading goes on with the next one.
DialogTextModel ParseDialogText(std::string_view text);

}
