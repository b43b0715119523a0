// The idle update pass: when the program has handled its pending input, the update
// handlers of every registered command router run once (tool bars and menus show their
// commands' states). One mechanism per program: a zero-interval timer armed by input, or
// the program's own loop calling RunIdleUpdate.
#pragma once

namespace ui {

class CommandRouter;

void RegisterIdleUpdate(CommandRouter* router);
void UnregisterIdleUpdate(CommandRouter* router);
// Asks for a pass at the next idle moment.
void RequestIdleUpdate();
// A program that drives idle processing itself turns the timer off and runs the pass.
void SetIdleUpdateDrivenByProgram(bool driven);
void RunIdleUpdate();

}
