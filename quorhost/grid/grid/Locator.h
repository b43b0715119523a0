// The locator a grid opens to search or restrict by the current column. The window itself
// belongs to the forms; the program registers it here at start-up, and tests answer it.
#pragma once
#include <QFont>
#include <QPoint>

#include <cstdint>

#include <functional>
#include <string>

class QWidget;
class sField;

namespace grid {

// Titles of the locator: string 3785 "Поиск " (search) and 3792 "Ограничить " (restrict).
inline constexpr int LocatorSearchTitle = 3785;
inline constexpr int LocatorRestrictTitle = 3792;
// String 3790 "Редактировать ": a cell edited in place.
inline constexpr int LocatorEditTitle = 3790;
// Kinds of match: 0 starts, 1 contains, 4 equal.
inline constexpr int LocatorStarts = 0;
inline constexpr int LocatorContains = 1;
inline constexpr int LocatorEqual = 4;
// The kind of a cell edit.
inline constexpr int LocatorEdit = 2;
// The input line's extra state when an edit was started by typing: the text typed
// replaces the value, the caret after it.
inline constexpr std::uint32_t LocatorTypedStart = 0x202000;

struct LocatorRequest
{
    QPoint point;          // top left, in global coordinates
    std::string text;      // the text to edit
    int title = LocatorSearchTitle;
    int type = LocatorContains;
    std::string historyKey;
    // The field's display width is raised while the locator edits it.
    sField* field = nullptr;
    QFont font;
    std::uint32_t inputState = 0;
    // The grid asking: the locator is a window of its frame.
    QWidget* owner = nullptr;
    // No "equivalent" match offered (a tree's search has none).
    bool hideEquivalent = false;
};

struct LocatorAnswer
{
    bool confirmed = false;
    std::string text;
    int title = LocatorSearchTitle;
    int type = LocatorContains;
};

using Locator = std::function<LocatorAnswer(const LocatorRequest&)>;
// Registers the locator (an empty one removes it); returns the previous one.
Locator SetLocator(Locator locator);
// The locator registered; empty without one.
const Locator& CurrentLocator();

}
