// The record pass of the substitution (fields of a record and commands on its recordset)
// and the named-query pass ("@query.field", "@query:[+]", "@1025:field").
#include "interpreter/sStatement.h"

#include "interpreter/aAlias.h"
#include "interpreter/aSelect.h"
#include "interpreter/sDelBindParam.h"
#include "interpreter/sField.h"
#include "interpreter/sFieldsManager.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sSqlManager.h"
#include "interpreter/sTable.h"
#include "interpreter/sUtil.h"
#include "interpreter/sXSet.h"
#include "InterpreterText.h"

#include <text/CaseRules.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace {

// The plus sign counts as part of a name so that a name may carry a number, as in a+2; substRecord
// later cuts the name at a plus that no digit follows.
bool IsNameCharacter(char c)
{
    return sField::IsAlNum(c) || c == '_' || c == '.' || c == '+';
}

// With no current connection the code is dropped, so a failed move then leaves no trace for the
// script.
void SetSqlCode(long code)
{
    if (sSqlManager* connection = sXSet::GetSqlManager())
        connection->put_sql_code_1(code);
}

std::string Number(long value)
{
    return std::to_string(value);
}

}

// Finds one marker after another and hands it to substRecord with skip 0, resuming where m_cursor
// was left. Text written by a replacement is therefore not scanned again by this loop.
sStatement& sStatement::operator+(sFieldsManager& fields)
{
    if (!valid())
        return *this;
    // Text that opens with a brace or a double quote, after blanks, is left alone here whatever
    // the mode bits say.
    const char* start = sUtil::skipBlank(m_text);
    if (*start == '{' || *start == '"')
        return *this;
    PrepareBindParam();
    char marker = '@';
    // A control character in m_comparison stands in for the marker during this one call; resetting
    // it to "=" makes the next call look for @ again. The cast keeps bytes above 127 from
    // comparing as negative and passing for control characters.
    if (m_comparison && static_cast<unsigned char>(*m_comparison) < ' ' && *m_comparison) {
        marker = *m_comparison;
        m_comparison = "=";
    }
    // The place is kept as an offset because a replacement can call Grow, after which pointers
    // into the old text may no longer hold.
    std::size_t offset = static_cast<std::size_t>(start - m_text);
    for (;;) {
        char* at = sUtil::str_find_chr(m_text + offset, marker, 4);
        if (!at || !*at)
            break;
        // Both characters stay in the text and are stepped over, so @@name is not read as the
        // field name.
        if (at[1] == '@') {
            offset = static_cast<std::size_t>(at - m_text) + 2;
            continue;
        }
        const int result = substRecord(&fields, at, 0);
        // After a zero result the search starts one character beyond the cursor, which may lie
        // past the terminator. For the text "@" the cursor ends at 1 and the offset at 2, more
        // than the length 1, so the loop must stop before it reads there.
        offset = static_cast<std::size_t>(m_cursor - m_text) + (result ? 0 : 1);
        if (offset > std::strlen(m_text))
            break;
    }
    setAsterisk();
    return *this;
}

// Replaces one reference at position. skip is the distance from there to the field name or
// bracket, or 0 when these follow a bare marker. Returns 1 after a field was written and, for a
// bracket command, 1 if it ended in an exclamation mark; otherwise 0. In every case m_cursor tells
// the caller where to resume.
int sStatement::substRecord(sFieldsManager* fields, char* position, int skip)
{
    m_cursor = position;
    const std::size_t begin = static_cast<std::size_t>(position - m_text);
    // A colon in front protects the reference: the ":" command below writes such text, for example
    // :@1025, and it has to survive this pass.
    if (!fields || (position > m_text && position[-1] == ':')) {
        m_cursor = position + skip + (skip ? 0 : 1);
        return 0;
    }
    char* after = position + (skip ? skip : 1);
    sTable* table = fields->GetTable();
    if (*after == '[') {
        char* close = std::strchr(after, ']');
        if (!close || !table) {
            m_cursor = after;
            return 0;
        }
        const std::string command(after + 1, close);
        const int bang = close > after + 1 && close[-1] == '!' ? 1 : 0;
        std::string output;
        const char* end = nullptr;
        // A sign followed by a digit makes a number, so [+5] selects row 5, while [+] and [-]
        // alone are relative moves handled by the switch.
        const bool numeric = !command.empty() && command != "+" && command != "-"
                             && (text::IsDigit(command[0])
                                 || ((command[0] == '+' || command[0] == '-')
                                     && command.size() > 1 && text::IsDigit(command[1])));
        if (numeric) {
            const long n = sUtil::Str2Long(command.c_str(), &end);
            // Rows are counted from 1 in the script and from 0 in the manager: [3] asks for record
            // 2. Without all rows fetched, the table goes to its first row and steps n - 1 times,
            // here twice. A row that does not exist sets code -109.
            if (table->IsFetchAll()) {
                if (!fields->GetRecord(static_cast<int>(n - 1)))
                    SetSqlCode(-109);
                else
                    fields->SetFocusedRecord(static_cast<int>(n - 1));
            } else {
                table->MoveFirstEx();
                for (long i = 1; i < n && table->IsOnRow(); ++i)
                    ++*table;
                if (!table->IsOnRow())
                    SetSqlCode(-109);
            }
        } else if (!command.empty()) {
            switch (command[0]) {
            case '*':
                fields->Focused();
                break;
            // The step is tried only from a valid row. Starting off a row and stepping off the
            // last one both report -109.
            case '+':
                if (!table->IsOnRow())
                    SetSqlCode(-109);
                else if (!(++*table).IsOnRow())
                    SetSqlCode(-109);
                break;
            case '-':
                if (!table->IsOnRow())
                    SetSqlCode(-109);
                else if (!(--*table).IsOnRow())
                    SetSqlCode(-109);
                break;
            case ':':
                output = ":@" + Number(fields->Identity());
                break;
            // The number written can serve as a query name later: changeActivQueries accepts @1025
            // when a colon follows it.
            case 'a':
                output = "@" + Number(fields->Identity());
                break;
            case 'Q':
                output = table->GetRequerySql();
                break;
            case 'q':
                output = table->GetCompiledSQL();
                break;
            case 'b':
                output = Number(static_cast<long>(table->GetRowsetSize()));
                break;
            case 'c':
                output = Number(fields->GetSize());
                break;
            case 'f':
                output = Number(table->GetCurrentRecord() + table->GetFocusedRow());
                break;
            case 'g':
                output = Number(fields->IndexOf(fields->GetCurRecord()) + 1);
                break;
            case 'i':
                output = Number(fields->GetControl() ? fields->GetControl()->GetItemCount()
                                                     : fields->GetRecordsCount());
                break;
            case 'n':
                if (const char* name = fields->GetManagerName())
                    output = name;
                break;
            case 'r':
                output = Number(table->GetRecordCount());
                break;
            case 'u':
                if (sRuntimeHost* host = sRuntimeHost::Current())
                    host->Queries().upstack(fields);
                break;
            case 'x':
                output = Number(table->getCountRecords(false));
                break;
            // An unknown letter leaves output empty, and the replacement below still runs, so the
            // whole reference disappears from the text just as it does after a move.
            default:
                break;
            }
        }
        // The move may have run statements of its own: the place is found by offset.
        char* from = m_text + begin;
        char* to = from + (close - position) + 1;
        replaceString(from, to, output, false);
        return bang;
    }
    // The field form.
    std::string name;
    char* p = after;
    // The expression is worked out in a statement of its own, and its result, cut to a whole
    // number, becomes the field name: a result of 3 looks up @3. An empty result leaves the text
    // as it was, with the cursor behind the parenthesis.
    if (!skip && *p == '(') {
        char* close = sUtil::str_find_chr(p + 1, ')', 1);
        if (!close || !*close) {
            m_cursor = p + 1;
            return 0;
        }
        std::string expression(p, close + 1);
        sStatement calculated(expression.c_str(), m_connection);
        calculated.replaceString("MEMOS", "26001");
        calculated.replaceString("MEMO", "20001");
        std::string value;
        sUtil calculator;
        calculator.calc(value, calculated.getString());
        m_cursor = close + 1;
        if (value.empty())
            return 0;
        name = "@" + Number(std::atol(value.c_str()));
        p = close + 1;
    } else {
        while (*p && name.size() < 254 && IsNameCharacter(*p))
            name += *p++;
        // A name followed by a colon is the named-query form, which changeActivQueries handles, so
        // it is passed over here.
        if (*p == ':' && !skip) {
            m_cursor = p + 1;
            return 0;
        }
        // "+" followed by no digit ends the name: @a+b is the field a and the text +b.
        for (std::size_t i = 0; i < name.size(); ++i)
            if (name[i] == '+' && (i + 1 >= name.size() || !text::IsDigit(name[i + 1]))) {
                // The characters cut from the name go back to the text. For @a+b the name is a+b
                // with the plus at index 1, so p moves back 3 - 1 = 2 characters and stands on the
                // plus.
                p -= name.size() - i;
                name.resize(i);
                break;
            }
        if (!skip)
            name.insert(0, "@");
    }
    // Without skip the name already holds the added @, so a length of 1 means that nothing was
    // named and no lookup is made.
    const int number = name.size() > (skip ? 0u : 1u) ? fields->GetFieldNo(name.c_str()) : -1;
    sField* field = number >= 0 ? fields->GetsField(number) : nullptr;
    if (!field) {
        m_cursor = p;
        return 0;
    }
    std::string suffix;
    bool hasSuffix = false;
    char* end = p;
    // A bracket that is not closed is no suffix: end stays behind the name and the bracket remains
    // as ordinary text.
    if (*p == '[') {
        char* close = std::strchr(p, ']');
        if (close) {
            suffix.assign(p + 1, close);
            hasSuffix = true;
            end = close + 1;
        }
    }
    const bool null = fields->IsFieldNull(number);
    const std::string raw = fields->GetFldBuffer(number);
    std::string value;
    bool quote = false;
    const bool textual = field->IsItString();
    // A number's text goes as it stands only when it is a plain decimal number: NaN,
    // Infinity and the like are written as literals, never as SQL.
    const auto quoted = [&](const std::string& text) {
        if (textual || field->IsItDate())
            return true;
        return !field->IsItBinary() && !text.empty() && !text::EqualNoCase(text, NULLStr)
               && !interp::IsPlainNumber(text);
    };
    // Empty brackets ask for the raw value. A date 2024-05-01 10:30:00 is cut to 2024-05-01
    // without brackets but keeps its time with [], and the 0x prefix of binary data is likewise
    // added only without brackets.
    if (!hasSuffix || suffix.empty()) {
        value = raw;
        if (!hasSuffix && field->IsItDate())
            value = value.substr(0, value.find(' '));
        if (!hasSuffix && field->IsItBinary() && !null && !value.empty()
            && !text::StartsWithNoCase(value, "0x"))
            value.insert(0, "0x");
        quote = quoted(value);
    } else if (suffix == ".") {
        value = field->GetNoPointName();
    } else if (suffix[0] == '?' && m_bind && (m_mode & MarkersNumbered)) {
        // The value travels as a bound parameter, and a question mark takes its place. The digits
        // after the mark are passed on, so [?3] gives 3 and [?] gives 0.
        m_bind->Add(*fields, number, std::atoi(suffix.c_str() + 1));
        m_mode |= PlaceholderUsed;
        replaceString(position, end, "?", false);
        return 1;
    } else if (suffix[0] == '?') {
        // When parameters cannot be bound, the same suffix falls back to writing the value into
        // the text.
        value = raw;
        quote = quoted(value);
    } else if (suffix == "H" || suffix == "M") {
        // The field's own heading or mask, else the one stored for the database field.
        value = suffix == "H" ? field->GetFldHeading() : field->GetFldMask();
        sRuntimeHost* host = sRuntimeHost::Current();
        // The stored attribute is looked up only when the field has none of its own and its name
        // contains a dot.
        if (value.empty() && host && std::strchr(field->GetFldName(), '.'))
            host->GetAttrib(field->GetFldName(), suffix[0], value);
    } else if (suffix == "N" || suffix == "n") {
        value = field->GetFldName();
    } else if (suffix == "t") {
        field->GetFldTable(value);
    } else {
        // A suffix starting with a digit or a percent sign is a width, and its result is written
        // unquoted; other formats of a text field become literals.
        const bool width = text::IsDigit(suffix[0]) || suffix[0] == '%';
        value = field->GetFormatText(raw, suffix.c_str(),
                                     width ? sUtil::FormatWidth(suffix.c_str(), suffix.c_str())
                                           : 0);
        quote = !width && textual;
    }
    // A null becomes NULL only where a quoted literal would have stood. The quoting is finished
    // here, so replaceString must be told not to quote again.
    const std::string written = null && quote ? std::string(NULLStr)
                                : quote       ? interp::QuotedLiteral(value)
                                              : value;
    replaceString(position, end, written, false);
    return 1;
}

// Visits the queries from the last to the first and scans the text from its start for every one,
// so a reference written by one query can still be resolved by a query visited later. The result
// reads m_mode, so it also reports substitutions made before this call.
std::uint32_t sStatement::changeActivQueries()
{
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host || !valid() || !std::strchr(m_text, '@'))
        return 0;
    tabCollection& queries = host->Queries();
    for (std::size_t q = queries.GetSize(); q-- > 0;) {
        // A command run by substRecord can change the list of queries, so the index is checked
        // against its present size before use.
        if (q >= queries.GetSize())
            continue;
        aSelect* entry = queries.GetAt(q);
        sFieldsManager* fields = entry->Manager();
        if (!fields || !entry->valid())
            continue;
        const std::string name = entry->name();
        const std::string identity = "@" + Number(fields->Identity());
        std::size_t offset = 0;
        for (;;) {
            char* at = sUtil::str_find_chr(m_text + offset, '@', 4);
            if (!at || !*at)
                break;
            if (at[1] == '@') {
                offset = static_cast<std::size_t>(at - m_text) + 2;
                continue;
            }
            std::size_t length = 0;
            // The character behind the name must be a separator, or @query would also match the
            // start of @query1. The number form accepts only a colon.
            if (text::StartsWithNoCase(at, name)
                && (at[name.size()] == '.' || at[name.size()] == ':'))
                length = name.size();
            else if (std::strncmp(at, identity.c_str(), identity.size()) == 0
                     && at[identity.size()] == ':')
                length = identity.size();
            if (!length || (at > m_text && at[-1] == ':')) {
                offset = static_cast<std::size_t>(at - m_text) + 1;
                continue;
            }
            // The extra 1 covers the separator: for @1025:name the identity has 5 characters, skip
            // is 6, and the field name starts there.
            const int result = substRecord(fields, at, static_cast<int>(length) + 1);
            // A zero result with the cursor right behind the separator means that nothing was
            // consumed, so the search moves one character past the marker.
            if (m_cursor == at + length + 1 && !result)
                offset = static_cast<std::size_t>(at - m_text) + 1;
            else
                offset = static_cast<std::size_t>(m_cursor - m_text);
            if (offset > std::strlen(m_text))
                break;
        }
    }
    return m_mode & Substituted;
}
