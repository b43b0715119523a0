// Field references of the form's statements made references to named record sets, so that
// the interpreter writes every value as its quoted literal.
#pragma once
#include <string>
#include <string_view>

class sFieldsManager;

namespace forms {

// "@name" of a field of `fields` becomes "@old.name", "#name" becomes "@new.name"; other
// names, qualified names and quoted literals stay. The caller registers the two sets.
std::string FieldReferencesToNamedSets(std::string_view text, sFieldsManager& fields);

}
