// The text description's grammar: statements split at ";", parts at ",", both outside
// quotes and brackets.
#include "forms/DialogText.h"

#include <interpreter/sException.h>
#include <interpreter/sUtil.h>
#include <text/CaseRules.h>

#include <cctype>
#include <cstring>

namespace forms {

namespace {

// The quoting level that steps over every pair: quotes, (), [] and {}.
constexpr int AllPairs = 1;

// Turns a dialog's text description into a model. ParseDialogText splits the text into statements
// and each statement into parts, takes an optional version mark and a header first, then sorts the
// rest into triggers, items and unknown statements. Bracketed numbers go through
// GetRectAndOptions, which also cuts them off the part. The sUtil calls work on writable text, so
// the helpers here give them copies. A bracket or quote error in a statement is noted in the model
// and parsing goes on with the next one.
std::string Trimmed(std::string text)
{
    std::size_t start = 0;
    while (start < text.size() && static_cast<unsigned char>(text[start]) <= ' ')
        ++start;
    std::size_t end = text.size();
    while (end > start && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return text.substr(start, end - start);
}

// The pieces of a text split at the character outside quotes and brackets, each trimmed.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::string copy = text;
    char* at = copy.data();
    while (*at) {
        // NextChr ends the piece at the separator within the copy, so the piece is read after the
        // call. An empty text gives no pieces, which callers have to allow for.
        char* next = sUtil::NextChr(at, separator, AllPairs);
        pieces.push_back(Trimmed(at));
        at = next;
    }
    return pieces;
}

// An enclosing { } or ( ) pair removed; raises the interpreter's 824 for a missing
// closing bracket.
std::string WithoutBrackets(const std::string& text)
{
    std::string copy = text;
    return Trimmed(sUtil::delLastASTERISK(copy.data(), 0));
}

std::string WithoutQuotes(const std::string& text)
{
    std::string copy = text;
    return sUtil::delStrAsterisk(copy.data(), true);
}

// The text after the first `count` parts of the statement, as written.
std::string After(const std::string& statement, std::size_t count)
{
    std::string copy = statement;
    char* at = copy.data();
    // With fewer parts than asked for, the loop stops at the end of the text and the result is
    // empty. "1, a, b" with a count of 1 gives "a, b".
    for (std::size_t i = 0; i < count && *at; ++i)
        at = sUtil::NextChr(at, ',', AllPairs);
    return Trimmed(at);
}

// A part that is a number from 1 to 6 (its leading blanks and digits): the trigger's
// index, else -1.
int TriggerIndex(const std::string& part)
{
    std::size_t i = 0;
    while (i < part.size() && part[i] == ' ')
        ++i;
    int value = 0;
    std::size_t digits = 0;
    while (i < part.size() && std::isdigit(static_cast<unsigned char>(part[i]))) {
        value = value * 10 + (part[i] - '0');
        ++i;
        // Stopping at the third digit keeps the value small however long the number is.
        if (++digits > 2)
            return -1;
    }
    // "3" gives 2 and "03" does too; "0", "7" and a part without digits give -1.
    return digits && value >= 1 && value <= 6 ? value - 1 : -1;
}

}

bool GetRectAndOptions(std::string& part, RectValues& values, std::int32_t defaultWidth,
                       std::int32_t defaultHeight, bool setDefaults)
{
    if (setDefaults)
        values = {0, 0, defaultWidth, defaultHeight, 0};
    // False means only that there is no opening bracket. An unclosed bracket, or text after the
    // closing one, gives true with the numbers unread and the part unchanged.
    const char* open = sUtil::str_find_chr(part.c_str(), '(', AllPairs);
    if (!open || !*open)
        return false;
    const std::size_t openAt = static_cast<std::size_t>(open - part.c_str());
    const char* close = sUtil::str_find_chr(open + 1, ')', AllPairs);
    if (!close || !*close)
        return true;
    const std::size_t closeAt = static_cast<std::size_t>(close - part.c_str());
    for (std::size_t i = closeAt + 1; i < part.size(); ++i)
        if (part[i] != ' ' && part[i] != '\t' && part[i] != '\r' && part[i] != '\n')
            return true;
    // The closing bracket stays in the copy and ends the last number as a comma ends the others.
    // The part keeps what stood before the bracket: "Name(10,20)" becomes "Name".
    const std::string inside = part.substr(openAt + 1);
    part.erase(openAt);
    // Each number starts one character after the end of the one before.
    const char* at = inside.c_str();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const char* end = at;
        values[i] = sUtil::Str2Long(at, &end);
        if (!end || !*end)
            break;
        at = end + 1;
        if (static_cast<std::size_t>(at - inside.c_str()) > inside.size())
            break;
    }
    // A width or height below 1 is replaced even when the caller did not ask for defaults to be
    // set first.
    if (values[2] < 1)
        values[2] = defaultWidth;
    if (values[3] < 1)
        values[3] = defaultHeight;
    return true;
}

std::vector<std::string> SplitDialogText(const std::string& text, char separator)
{
    return Split(text, separator);
}

std::string TextAfterParts(const std::string& text, std::size_t count)
{
    return After(text, count);
}

DialogTextModel ParseDialogText(std::string_view text)
{
    DialogTextModel model;
    std::vector<std::string> statements = Split(std::string(text), ';');
    while (!statements.empty() && statements.back().empty())
        statements.pop_back();
    std::size_t next = 0;
    // The mark counts only as the first statement, and it also changes the default size used for
    // the header.
    if (next < statements.size() && text::EqualNoCase(statements[next], "ver=4011")) {
        model.currentFormat = true;
        ++next;
    }
    // The header.
    const std::int32_t width = model.currentFormat ? 640 : 400;
    const std::int32_t height = model.currentFormat ? 240 : 300;
    if (next < statements.size()) {
        std::vector<std::string> parts = Split(statements[next], ',');
        // A text opening with ";" has an empty header: the dialog keeps its default size.
        if (parts.empty())
            parts.emplace_back();
        // The defaults are not set first here, so a header without brackets leaves the model's
        // rectangle as it was.
        GetRectAndOptions(parts[0], model.header, width, height, false);
        if (parts.size() > 1)
            model.menu = parts[1];
        if (parts.size() > 2)
            model.statusLine = parts[2];
        if (parts.size() > 3) {
            try {
                model.help = WithoutBrackets(parts[3]);
            } catch (const sException& error) {
                model.errors.emplace_back(error.m_code, parts[3]);
            }
        }
        ++next;
    }
    // With a second number of 0 the first one is a choice, not a position: "(0,0)" centres the
    // dialog and "(1,0)" maximises it.
    if (model.header[1] == 0) {
        model.centre = model.header[0] == 0;
        model.maximise = model.header[0] == 1;
    }
    for (; next < statements.size(); ++next) {
        const std::string& statement = statements[next];
        if (statement.empty())
            continue;
        try {
            // The statement is not empty, so there is at least one part, though that part may be
            // empty, as in ",x".
            std::vector<std::string> parts = Split(statement, ',');
            if (const int trigger = TriggerIndex(parts[0]); trigger >= 0) {
                // The text after the index is taken whole, so its own commas survive. A later
                // trigger with the same index replaces the earlier one.
                model.triggers[static_cast<std::size_t>(trigger)] = WithoutBrackets(After(statement, 1));
                continue;
            }
            const unsigned char first = static_cast<unsigned char>(parts[0].empty() ? 0 : parts[0][0]);
            DialogTextItem item;
            item.letter = static_cast<char>(std::toupper(first));
            // The isalpha test has to come first: strchr also finds the terminator, so a letter of
            // 0 would pass as known.
            if (!std::isalpha(first) || !std::strchr("ABCDEMNORSTX", item.letter)) {
                model.unknown.push_back(statement);
                continue;
            }
            std::string rect = parts.size() > 1 ? parts[1] : std::string();
            GetRectAndOptions(rect, item.rect, 80, 15, true);
            item.text = parts.size() > 2 ? WithoutQuotes(parts[2]) : std::string();
            for (std::size_t i = 2; i < parts.size(); ++i)
                item.parts.push_back(parts[i]);
            // These letters have a second rectangle for the control and a field name. An O item
            // ends there; the others add an extra part and keep all after the sixth part as
            // written.
            if (std::strchr("CEMRO", item.letter)) {
                std::string control = parts.size() > 3 ? parts[3] : std::string();
                GetRectAndOptions(control, item.control, 80, 15, true);
                item.field = parts.size() > 4 ? WithoutQuotes(parts[4]) : std::string();
                if (item.letter != 'O') {
                    item.extra = parts.size() > 5 ? WithoutBrackets(parts[5]) : std::string();
                    item.rest = After(statement, 6);
                }
            }
            // The item is added last, so a statement that raises an error leaves no half-filled
            // item behind.
            model.items.push_back(std::move(item));
        } catch (const sException& error) {
            model.errors.emplace_back(error.m_code, statement);
        }
    }
    return model;
}

}
