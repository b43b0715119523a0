// Texts put between single quotes in the module's statements, and developer ids.
#pragma once
#include <string>
#include <string_view>

namespace quorguide {

// The text with each single quote doubled.
std::string Quoted(std::string_view text);

// A developer id in the model's form: a GUID, lower case, without braces; false (and
// `canonical` unchanged) for a text that is no GUID.
bool CanonicalDeveloperId(std::string_view text, std::string& canonical);
// Two developer ids name the same developer: equal GUIDs (braces and letter case do not
// count), or equal texts where either is no GUID.
bool SameDeveloper(std::string_view left, std::string_view right);

}
