// The demonstration application: a developer, an application, the table dbo.demo_log, the
// procedures DEMO_HELLO and DEMO_WAIT, the browser DEMO_LOG over the table with its event
// procedure, the MDI window DEMO_DESK of three log panes, the menu DEMO with all four, and the module DEMO with its icon and
// memberships, written in one transaction unless the module is there already.
#pragma once
#include <string>

class CDatabaseEx;

namespace demo {

inline constexpr char ModuleCode[] = "DEMO";
inline constexpr char MenuName[] = "DEMO";
inline constexpr char HelloProcedure[] = "DEMO_HELLO";
inline constexpr char WaitProcedure[] = "DEMO_WAIT";
inline constexpr char LogBrowser[] = "DEMO_LOG";
// An MDI window of three log panes: one row above, two side by side below; opening and
// closing it each leave a row.
inline constexpr char DeskWindow[] = "DEMO_DESK";
// The dialog of a client of dbo.demo_client (identity id, name, birth date, amount, kind).
inline constexpr char ClientDialog[] = "DEMO_CLIENT";
// The browser's event procedure, made by the module's start text: a row in demo_log when
// the window is activated (42) and when it closes (4).
inline constexpr char LogBrowserProcedure[] = "B:DEMO_LOG";
inline constexpr char ApplicationName[] = "Демонстрация Quor";
// The demo's developer: one fixed id, so every repository's demo is the same developer's.
inline constexpr char DeveloperId[] = "6D3A1C2E-5B7F-4E21-9C0D-3F8A2B1E4D5C";
// Hot keys as the menu stores them: F5 and F6 (virtual keys 0x74, 0x75).
inline constexpr int HelloHotKey = 0x74;
inline constexpr int WaitHotKey = 0x75;

enum class Outcome { Made, AlreadyThere, Failed };

// Writes the demo on the open repository connection. With Failed nothing stays written and
// `message` says why (code page 1251).
Outcome MakeDemoApplication(CDatabaseEx& database, std::string& message);

}
