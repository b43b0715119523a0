// The library's resource module and its messages.
#include "QuorDataResources_p.h"

#include <ui/MessageBox.h>
#include <ui/Resources.h>

namespace quordata {
namespace {

// Joins the resource chain when the library is loaded, as an extension module does.
ui::ResourceModule module("QuorData", QStringLiteral(":/quordata"));

}

ui::ResourceModule& Resources()
{
    return module;
}

std::string LoadMessage(std::uint32_t id, std::initializer_list<std::string_view> arguments)
{
    std::string format;
    Resources().FindString(id, format);
    std::string out;
    out.reserve(format.size());
    auto argument = arguments.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            if (argument != arguments.end())
                out += *argument++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

void ShowMessage(std::uint32_t id, std::initializer_list<std::string_view> arguments,
                 std::uint32_t style)
{
    CSetResourceHandle resources(&Resources());
    ui::AppMessageBox(LoadMessage(id, arguments), style);
}

}
