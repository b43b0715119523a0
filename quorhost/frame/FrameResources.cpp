// The frame's resources in the resource chain.
#include "FrameResources_p.h"

#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/Resources.h>

namespace frame {

// Referenced by the application's constructor, so that a program linking the static
// library keeps the module.
ui::ResourceModule& Resources()
{
    static ui::ResourceModule module("QuorHostFrame", QStringLiteral(":/quorhost"));
    return module;
}

void ShowNotAvailable(const std::string& what)
{
    CSetResourceHandle resources(&Resources());
    std::string message = ui::LoadString(3793);
    const std::size_t mark = message.find("%1");
    if (mark != std::string::npos)
        message.replace(mark, 2, what);
    ui::AppMessageBox(message, MB_ICONINFORMATION);
}

}
