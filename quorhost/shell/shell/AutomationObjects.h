// What the object built-in makes of script texts: the wrapper kind a name gives, new
// wrappers of a kind, sub-objects read from properties, and script values added to a
// pending call as typed arguments.
#pragma once
#include <memory>
#include <string>
#include <vector>

class CqrnDispatch;

// By the name's beginning, without regard to case: "Excel" 2, "Word" 1, "IE" 5, "Auto" 3;
// anything else 0 (a control).
int AutomationKindOf(const char* name);
// 0 a control host, 1 the word processor, 2 the spreadsheet, 3 a plain server, 4 a new
// empty wrapper of `existing`'s class, 5 the web browser; null for another kind.
std::unique_ptr<CqrnDispatch> CreateAutomationObject(int kind, CqrnDispatch* existing);
// The object itself for an empty name; otherwise a new wrapper of its class, owned by
// `created`, that holds what the property gives (COleException when it cannot be read).
CqrnDispatch* GetSubObject(CqrnDispatch& object,
                           std::vector<std::unique_ptr<CqrnDispatch>>& created,
                           const std::string& property);
// Adds the arguments of the text (with `list`, a comma list) to the object's pending
// call. 1 when the list ended at an "&name" argument: `text` is then that name, which
// receives the call's result; else 0. An argument that cannot be added raises 8066.
int AddDispatchArguments(CqrnDispatch& object, std::string& text, bool list);
// The same over a list's items as SplitItems cut them: 1 at an "&name" item, whose name
// `receiver` then holds.
int AddDispatchItems(CqrnDispatch& object, const std::vector<std::string>& items,
                     std::string& receiver);
// One argument, trimmed; nothing for an empty one.
void AddDispatchArgument(CqrnDispatch& object, const std::string& argument);
// The items of a list cut at `separator` outside quotes and brackets, each trimmed; with
// `keepEmpty` an empty item (and an empty text's one item) stays.
std::vector<std::string> SplitItems(const std::string& text, char separator, bool keepEmpty);
