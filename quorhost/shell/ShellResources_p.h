// The shell's own strings (the documents' default titles and questions).
#pragma once
#include <cstdint>
#include <string>

namespace ui {
class ResourceModule;
}

namespace shell {

ui::ResourceModule& Resources();
// The string of the shell's module, in the user interface's language.
std::string LoadShellString(std::uint32_t id);

}
