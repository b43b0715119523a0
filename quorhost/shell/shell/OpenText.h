// The open text of a runtime window, "alias = object, flags, title, parameters", and the
// window parameters matched against a query's declared list, as pure functions.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The pieces of an open text. Pieces are separated by commas outside quotes and brackets
// and trimmed of blanks and line breaks; the flags piece is a number (its bit 0x200000
// left out, anything after the number ignored).
struct OpenTextPieces
{
    std::string alias;
    std::string object;
    std::uint32_t flags = 0;
    std::string title;
    std::string parameters;
};

// With the caller's flag 0x40000 (a direct definition) the text is not split: it is the
// object as a whole. An "=" in the first piece makes what stands before it the alias when
// that is a name; an SQL text's comparisons are no alias.
OpenTextPieces SplitOpenText(std::string_view text, std::uint32_t callerFlags);

// Nothing but a record-set name: "@name" or "#name".
bool IsRecordSetName(std::string_view piece);

// What an object text is (its enclosing braces already taken off for a definition).
enum class ObjectText { Name, Sql, Tree, Cross };
// SQL when, after an optional leading record-set name, it starts with SELECT or Exec;
// TREE and CROSS by their first characters; any case.
ObjectText ClassifyObjectText(std::string_view text);

// The title piece without its enclosing single or double quotes.
std::string Unquoted(std::string_view text);
// Whether the title piece is the window's title: after an object that is only a record-set
// name, when it starts with a quote, or after a text that is no repository object's name.
bool TitleIsGiven(const OpenTextPieces& pieces, bool objectIsText);
// The record-set reference that can bind the window to a named record set: the object
// piece when it is only a record-set name, else the title piece unless it is quoted.
std::string RecordSetReference(const OpenTextPieces& pieces);

// One variable a window creates for its parameters: its name and the value's expression
// (an actual value, or the declared default).
struct WindowParameter
{
    std::string name;
    std::string expression;
    bool byDefault = false;
};
// Matches the actual values to the declared names ("name" or "name = default"): each
// actual value goes to the name in its place, each further name must have its default.
// 0, or 8015 with the text in error when there are more values than names or a name
// without a default has no value.
int MatchParameters(const std::vector<std::string>& actual,
                    const std::vector<std::string>& declared,
                    std::vector<WindowParameter>& parameters, std::string& error);

// The first piece of a window's parameter text (up to its first comma outside quotes and
// brackets), trimmed; `rest` keeps what follows that comma.
std::string TakePiece(std::string& rest);

}
