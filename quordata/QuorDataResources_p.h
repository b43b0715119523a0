// The library's own resources (strings in Russian and English, the login dialog's
// template and picture), a module of the resource chain from the moment it is loaded.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace ui {
class ResourceModule;
}

namespace quordata {

ui::ResourceModule& Resources();

// String `id` of this library with each "%s" replaced by the next argument, in order.
std::string LoadMessage(std::uint32_t id,
                        std::initializer_list<std::string_view> arguments = {});

// Shows string `id` (filled as LoadMessage does) in the application's message box, this
// library's resources current meanwhile.
void ShowMessage(std::uint32_t id, std::initializer_list<std::string_view> arguments,
                 std::uint32_t style);

}
