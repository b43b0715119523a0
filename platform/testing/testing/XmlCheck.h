// Checks on the XML parts of files that tests read back: well-formed, and the texts of
// given elements in document order.
#pragma once
#include <string>
#include <vector>

namespace testsupport {

// True when the bytes are one well-formed XML document; else false with the reader's
// complaint and its line in `error`.
bool IsWellFormedXml(const std::string& utf8, std::string& error);

// The character data of every element with the local name (any namespace), in order, as
// UTF-8; one entry per element.
std::vector<std::string> XmlElementTexts(const std::string& utf8, const std::string& localName);

}
