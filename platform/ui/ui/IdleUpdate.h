// The idle update pass: when the program has handled its pending input, the update
// handlers of every registered command router run once (tool bars and menus show their
// commands' states). One mechanism per program: a zero-interval timer armed by input, or
// the program's own loop calling RunIdleUpdate.
#pragma once
#include <functional>

namespace ui {

class CommandRouter;

void RegisterIdleUpdate(CommandRouter* router);
void UnregisterIdleUpdate(CommandRouter* router);
// The idle work of a window that is no router's (a dialog's bars and controls), run in
// the same pass after the routers; `owner` names it for UnregisterIdleHandler.
void RegisterIdleHandler(const void* owner, std::function<void()> handler);
void UnregisterIdleHandler(const void* owner);
// Asks for a pass at the next idle moment.
void RequestIdleUpdate();
// A program that drives idle processing itself turns the timer off and runs the pass.
void SetIdleUpdateDrivenByProgram(bool driven);
void RunIdleUpdate();

}
