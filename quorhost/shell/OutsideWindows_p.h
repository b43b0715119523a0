// Top-level windows that UTIL's DoModal and Top find by title and class: the program's
// own, and on an X server (the xcb platform) other programs' windows too.
#pragma once
#include <string>

namespace shell {

// DoModal (`modal`) or Top with a title (empty or a number: none), a show command and a
// window class (empty: any). The found window's handle goes to `handle`; 0, or -1 for a
// DoModal that waited for its window to close.
int OutsideWindowCall(bool modal, const std::string& title, int showCommand,
                      const std::string& windowClass, std::string& handle);

}
