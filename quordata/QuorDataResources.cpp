// The library's resource module and its messages.
#include "QuorDataResources_p.h"

#include <text/Format.h>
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
    return text::FillArguments(format, arguments);
}

void ShowMessage(std::uint32_t id, std::initializer_list<std::string_view> arguments,
                 std::uint32_t style)
{
    CSetResourceHandle resources(&Resources());
    ui::AppMessageBox(LoadMessage(id, arguments), style);
}

}
