// The one edge between the system's code page 1251 texts and Qt's QString.
#pragma once
#include <QString>

#include <string>
#include <string_view>

namespace ui {

// Every byte has a character, so every system text reaches Qt unchanged.
QString ToQString(std::string_view cp1251);

// A character outside code page 1251 becomes "?" (one "?" for a surrogate pair).
std::string FromQString(const QString& text);

// ToQString for texts shown to a person: the system's line ends (CR LF, or a lone CR)
// become Qt's LF.
QString ToDisplayText(std::string_view cp1251);

}
