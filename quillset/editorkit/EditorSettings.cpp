// Language per file extension and tool bar docking sides in the settings file.
#include "quillset/EditorSettings.h"

#include <text/CaseRules.h>
#include <waypoint/ProfilePaths.h>

#include <QMainWindow>
#include <QToolBar>

namespace {

constexpr const char* EditConfigSection = "SEC_EditConfig";
constexpr const char* ToolbarsSection = "Toolbars";

}

bool ReadCfgNameForExtFile(const char* ext, std::string& cfgName)
{
    if (!ext || !*ext)
        return false;
    cfgName = GetPrivateProfileStringPP(EditConfigSection, ext, "");
    text::Trim(cfgName);
    return !cfgName.empty();
}

void SaveCfgNameForExtFile(const char* ext, const char* cfgName)
{
    if (!ext || !*ext || !cfgName || !*cfgName)
        return;
    WritePrivateProfileStringPP(EditConfigSection, ext, cfgName);
}

std::uint32_t GetToolBarPos(const char* barName)
{
    const std::uint32_t pos = GetPrivateProfileIntPP(ToolbarsSection, barName,
                                                     static_cast<int>(ToolBarPosLeft));
    switch (pos) {
    case ToolBarPosRight:
    case ToolBarPosLeft:
    case ToolBarPosFloating:
    case ToolBarPosBottom:
    case ToolBarPosTop:
        return pos;
    default:
        return ToolBarPosLeft;
    }
}

std::uint32_t ToolBarPosOfStyle(std::uint32_t style)
{
    if (style & 0x2800)
        return ToolBarPosTop;
    if (style & 0x8200)
        return ToolBarPosBottom;
    if (style & 0x1400)
        return ToolBarPosLeft;
    if (style & 0x4100)
        return ToolBarPosRight;
    return ToolBarPosFloating;
}

void WriteToolBarPos(const QToolBar* bar, const char* barName)
{
    if (!bar)
        return;
    std::uint32_t style = 0;
    const auto* window = qobject_cast<const QMainWindow*>(bar->parentWidget());
    if (window && !bar->isFloating()) {
        switch (window->toolBarArea(const_cast<QToolBar*>(bar))) {
        case Qt::TopToolBarArea: style = 0x2800; break;
        case Qt::BottomToolBarArea: style = 0x8200; break;
        case Qt::LeftToolBarArea: style = 0x1400; break;
        case Qt::RightToolBarArea: style = 0x4100; break;
        default: break;
        }
    }
    WritePrivateProfileIntPP(ToolbarsSection, barName,
                             static_cast<int>(ToolBarPosOfStyle(style)));
}

int ToolBarAreaOfPos(std::uint32_t pos)
{
    switch (pos) {
    case ToolBarPosBottom: return Qt::BottomToolBarArea;
    case ToolBarPosLeft: return Qt::LeftToolBarArea;
    case ToolBarPosRight: return Qt::RightToolBarArea;
    default: return Qt::TopToolBarArea;
    }
}
