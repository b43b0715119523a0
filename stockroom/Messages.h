// Shows one of the library's messages through the current message sink.
#pragma once
#include <string>

namespace stockroom {

void ShowMessage(const std::string& text, unsigned style);

}
