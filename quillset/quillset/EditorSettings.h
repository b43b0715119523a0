// The editor settings kept in the program's settings file: the code-editor language chosen
// for each file extension (section "SEC_EditConfig") and the docking side of each named
// tool bar (section "Toolbars").
#pragma once
#include <cstdint>
#include <string>

class QToolBar;

// The docking side codes stored under "Toolbars": the framework's alignment bits.
inline constexpr std::uint32_t ToolBarPosTop = 10240;      // 0x2800
inline constexpr std::uint32_t ToolBarPosBottom = 33280;   // 0x8200
inline constexpr std::uint32_t ToolBarPosLeft = 5120;      // 0x1400
inline constexpr std::uint32_t ToolBarPosRight = 16640;    // 0x4100
inline constexpr std::uint32_t ToolBarPosFloating = 0;

// False for a null or empty extension (cfgName untouched), else whether the trimmed
// stored name is not empty.
bool ReadCfgNameForExtFile(const char* ext, std::string& cfgName);
// Writes only when both texts are given and not empty.
void SaveCfgNameForExtFile(const char* ext, const char* cfgName);
// One of the five codes; any other stored value reads as the left side.
std::uint32_t GetToolBarPos(const char* barName);
// The code of a bar's alignment bits, first side in the order top, bottom, left, right.
std::uint32_t ToolBarPosOfStyle(std::uint32_t style);
// Stores the side of a bar docked in a main window (a floating bar, or one outside a main
// window, is stored as 0); nothing for a null bar.
void WriteToolBarPos(const QToolBar* bar, const char* barName);
// The dock area of a stored code, for placing a bar again (floating: the top).
int ToolBarAreaOfPos(std::uint32_t pos);
