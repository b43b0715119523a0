// The statement buffer: growth, insertion, clause editing and the word searches.
#include "interpreter/sStatement.h"

#include "QuotingPairs.h"
#include "WordIndex.h"

#include "interpreter/sException.h"
#include "interpreter/sField.h"
#include "interpreter/sMemoSegments.h"
#include "interpreter/sUtil.h"

#include <text/CaseRules.h>
#include <time/COleDateTime.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

constexpr char Update[] = "UPDATE", Set[] = "SET", DeleteFrom[] = "DELETE FROM",
               Execute[] = "EXECUTE", Select[] = "SELECT", Into[] = "INTO", From[] = "FROM",
               Where[] = "WHERE", GroupBy[] = "GROUP BY", Having[] = "HAVING",
               Union[] = "UNION", OrderBy[] = "ORDER BY", ForCount[] = "FORCOUNT",
               Ge[] = ">=", Eq[] = "=", Le[] = "<=", Gt[] = ">", Lt[] = "<",
               Contains[] = "CONTAINS", BeginsWith[] = "BEGINS WITH", NoOperator[] = "",
               Like[] = "LIKE", LikeContains[] = "LIKE", LikeBegins[] = "LIKE",
               LikeEnds[] = "LIKE";
constexpr char And[] = "AND", Or[] = "OR", Asc[] = "ASC", Desc[] = "DESC",
               Distinct[] = "DISTINCT ", Comma[] = ",", BindMarker[] = "[?]", CallWord[] = "Call",
               SelectAll[] = "SELECT * FROM ";

using interp::IsDelimiter;

int ClauseIndex(const char* keyword)
{
    for (int i = 0; i < sStatement::ClauseCount; ++i)
        if (keyword == sStatement::s_table[i])
            return i;
    return -1;
}

bool IsComparison(const char* word)
{
    for (int i = sStatement::ClauseCount; i < sStatement::TableSize; ++i)
        if (word == sStatement::s_table[i])
            return true;
    return false;
}

// A whole word at `found` inside a text that begins at `text`.
bool IsWholeWordAt(const char* text, const char* found, std::string_view word)
{
    if (found > text) {
        const char before = found[-1];
        if (!IsDelimiter(before) || before == ':' || before == '@')
            return false;
    }
    return IsDelimiter(found[word.size()]) || word.back() == ' ';
}

const char* WholeWordFrom(const char* text, const char* from, std::string_view word, int level,
                          std::size_t* length)
{
    if (word.empty())
        return nullptr;
    for (const char* p = sUtil::stristr(from, word, level); p;
         p = sUtil::stristr(p + 1, word, level)) {
        if (IsWholeWordAt(text, p, word)) {
            if (length)
                *length = word.size();
            return p;
        }
    }
    return nullptr;
}

}

const char* const sStatement::s_table[TableSize] = {
    Update, Set, DeleteFrom, Execute, Select, Into, From, Where, GroupBy, Having, Union,
    OrderBy, ForCount, Ge, Eq, Le, Gt, Lt, Contains, BeginsWith, NoOperator, Like,
    LikeContains, LikeBegins, LikeEnds,
};
const char* const sStatement::UPDATE = Update;
const char* const sStatement::SET = Set;
const char* const sStatement::DELETE_FROM = DeleteFrom;
const char* const sStatement::EXECUTE = Execute;
const char* const sStatement::SELECT = Select;
const char* const sStatement::INTO = Into;
const char* const sStatement::FROM = From;
const char* const sStatement::WHERE = Where;
const char* const sStatement::GROUP_BY = GroupBy;
const char* const sStatement::HAVING = Having;
const char* const sStatement::UNION = Union;
const char* const sStatement::ORDER_BY = OrderBy;
const char* const sStatement::FORCOUNT = ForCount;
const char* const sStatement::GE = Ge;
const char* const sStatement::EQ = Eq;
const char* const sStatement::LE = Le;
const char* const sStatement::GT = Gt;
const char* const sStatement::LT = Lt;
const char* const sStatement::CONTAINS = Contains;
const char* const sStatement::BEGINS_WITH = BeginsWith;
const char* const sStatement::NO_OPERATOR = NoOperator;
const char* const sStatement::LIKE = Like;
const char* const sStatement::LIKE_CONTAINS = LikeContains;
const char* const sStatement::LIKE_BEGINS = LikeBegins;
const char* const sStatement::LIKE_ENDS = LikeEnds;
const char* const sStatement::AND = And;
const char* const sStatement::OR = Or;
const char* const sStatement::ASC = Asc;
const char* const sStatement::DESC = Desc;
const char* const sStatement::DISTINCT = Distinct;
const char* const sStatement::COMMA = Comma;
const char* const sStatement::BIND_MARKER = BindMarker;
const char* const sStatement::CALL = CallWord;
const char* const sStatement::SELECT_ALL = SelectAll;
const char* const sStatement::NULLStr = "NULL";
const char* const sStatement::EMPTYRUSSIAN = "(пусто)";
const char* const sStatement::Delimiters = interp::DelimiterSet;

std::uint32_t sStatement::s_oem_option = 0;

sStatement::sStatement(const char* text, sSqlManager* connection) : m_comparison(EQ)
{
    setData(text, nullptr, connection);
}

sStatement::sStatement(const char* text, std::uint32_t mode, sSqlManager* connection)
    : m_comparison(EQ)
{
    setData(text, nullptr, connection);
    m_mode |= mode;
}

sStatement::sStatement(const char* text, sTable* table, std::uint32_t mode)
    : m_comparison(EQ), m_mode(mode)
{
    setData(text, table, nullptr);
}

sStatement::sStatement(std::uint32_t mode) : m_comparison(EQ)
{
    setData("", nullptr, nullptr);
    m_mode |= mode;
}

sStatement::sStatement(Adopt, std::uint32_t mode, char* buffer, sSqlManager* connection)
    : m_comparison(EQ), m_connection(connection)
{
    if (buffer) {
        m_buffer.reset(buffer);
        m_capacity = static_cast<int>(std::strlen(buffer));
    } else {
        m_buffer = std::make_unique<char[]>(16);
        m_capacity = 15;
    }
    m_text = m_buffer.get();
    m_mode = mode | Valid;
    m_cursor = m_text;
}

sStatement::sStatement(const sMemoSegments& segment, sSqlManager* connection)
    : m_comparison(EQ), m_connection(connection)
{
    std::size_t length = segment.LengSegments();
    if (length == 0)
        length = 256;
    m_buffer = std::make_unique<char[]>(length + 1);
    m_text = m_buffer.get();
    m_capacity = static_cast<int>(length);
    sMemoSegments source = segment;
    const char* memo = source.Memos();
    std::memcpy(m_text, memo, std::min(std::strlen(memo), length));
    m_mode = Valid;
    m_cursor = m_text;
}

sStatement::sStatement(const sStatement& other) : m_comparison(EQ)
{
    setData("", nullptr, nullptr);
    *this = other;
}

sStatement& sStatement::operator=(const sStatement& other)
{
    if (this == &other || !other.valid())
        return *this;
    setData(other.m_text, other.m_table, nullptr);
    const std::size_t offset = other.m_cursor ? other.m_cursor - other.m_text : 0;
    m_cursor = m_text + std::min(offset, std::strlen(m_text));
    m_clause = other.m_clause;
    m_mode = other.m_mode;
    return *this;
}

sStatement::~sStatement() = default;

void sStatement::setData(const char* text, sTable* table, sSqlManager* connection)
{
    m_mode &= Keep | Raw | AsteriskMark | ShortNames;
    if (table)
        m_mode |= Source;
    m_table = table;
    m_connection = connection;
    m_comparison = EQ;
    m_cursor = nullptr;
    m_clause = nullptr;
    m_grow = 256;
    m_bind = nullptr;
    m_cookie = nullptr;
    InitNewStatement(text, false);
    if (text == SELECT_ALL) {
        m_mode &= ~Keep;
        F::From(*this);
    }
}

bool sStatement::InitNewStatement(const char* source, bool ownText)
{
    if (!source)
        return false;
    const std::size_t offset = m_cursor ? m_cursor - m_text : std::string::npos;
    if (!*source && m_text) {
        *m_text = 0;
        m_cursor = m_text;
        m_mode |= Valid;
        return true;
    }
    const std::size_t length = std::strlen(source);
    if (source != m_text && m_text && static_cast<std::size_t>(m_capacity) >= length) {
        std::memmove(m_text, source, length + 1);
        m_mode |= Valid;
    } else {
        const std::size_t wanted =
            std::max<std::size_t>(length + 128 + (ownText ? m_grow : 0), 512);
        auto buffer = std::make_unique<char[]>(wanted + 32);
        std::memcpy(buffer.get(), source, length + 1);
        m_buffer = std::move(buffer);
        m_text = m_buffer.get();
        m_capacity = static_cast<int>(wanted - 1);
        m_mode |= Valid;
    }
    m_cursor = m_text + (offset == std::string::npos ? length : std::min(offset, length));
    return true;
}

void sStatement::Grow(std::size_t needed)
{
    m_grow = static_cast<int>(needed);
    InitNewStatement(m_text, true);
}

void sStatement::SetCursor(std::size_t offset)
{
    if (m_text)
        m_cursor = m_text + std::min(offset, std::strlen(m_text));
}

char* sStatement::changeString()
{
    char* text = m_buffer.release();
    m_text = nullptr;
    m_cursor = nullptr;
    m_capacity = 0;
    m_mode &= ~Valid;
    return text;
}

std::string sStatement::getNewString() const
{
    return sUtil::newStr(m_text);
}

char* sStatement::skipexclam()
{
    return m_text && *m_text == '!' ? m_text + 1 : m_text;
}

char* sStatement::getSqlStatement()
{
    return sUtil::delBlankEnter(skipexclam());
}

std::string sStatement::getNewSqlStatement()
{
    return sUtil::newStr(getSqlStatement());
}

char* sStatement::setPosStatement(char c, int level)
{
    char* found = sUtil::str_find_chr(m_text, c, level);
    if (found)
        m_cursor = found;
    return found;
}

char* sStatement::setPosStatement(const char* text, int level)
{
    char* found = sUtil::stristr(m_text, text ? text : "", level);
    if (found)
        m_cursor = found;
    return found;
}

sStatement& sStatement::delComment(bool a, bool b)
{
    if (m_text) {
        sUtil::delComment(m_text, b, a);
        SetCursor(m_cursor ? m_cursor - m_text : 0);
    }
    return *this;
}

sStatement& sStatement::delLastASTERISK(int kind)
{
    if (m_text) {
        sUtil::memCharMove(m_text, sUtil::delLastASTERISK(m_text, kind));
        SetCursor(0);
    }
    return *this;
}

sStatement& sStatement::delLastBracket()
{
    if (m_text) {
        sUtil::memCharMove(m_text, sUtil::delLastBracket(m_text));
        SetCursor(0);
    }
    return *this;
}

sStatement& sStatement::delStrAsterisk()
{
    if (!m_text)
        return *this;
    char* start = m_text;
    while (*start == ' ')
        ++start;
    if (*start == '\'' || *start == '"') {
        char* close = std::strchr(start + 1, *start);
        if (close)
            *close = 0;
        sUtil::memCharMove(m_text, start + 1);
        SetCursor(0);
    }
    return *this;
}

char* sStatement::inputString(std::string_view text)
{
    if (!m_text)
        return nullptr;
    if (!m_cursor)
        m_cursor = m_text;
    for (;;) {
        if (char* after = sUtil::insstr(m_cursor, text, m_text + m_capacity)) {
            m_cursor = after;
            return m_cursor;
        }
        Grow(text.size());
    }
}

sStatement& sStatement::AgregatAdd(sStatement& statement, const char* text)
{
    if (!statement.valid() || !text || !*text)
        return statement;
    if (!statement.m_cursor)
        statement.m_cursor = statement.m_text;
    if (!(statement.m_mode & Raw) && statement.m_cursor != statement.m_text
        && statement.m_cursor[-1] != ' ' && *text != ' ')
        statement.inputString(" ");
    statement.inputString(text);
    if (!(statement.m_mode & Raw) && *statement.m_cursor && *statement.m_cursor != ' ') {
        statement.inputString(" ");
        --statement.m_cursor;
    }
    return statement;
}

sStatement& sStatement::AgregatValue(sStatement& statement, const char* text)
{
    if (statement.valid() && text)
        AgregatAdd(statement, text);
    return statement;
}

sStatement& sStatement::AgregatValueString(sStatement& statement, const char* text)
{
    if (!text)
        return AgregatAdd(statement, "''");
    std::string value = text;
    const char* kind = statement.m_comparison;
    if (kind == LIKE_CONTAINS || kind == LIKE_BEGINS || kind == LIKE_ENDS) {
        text::Trim(value, " ");
        if (kind != LIKE_BEGINS)
            value.insert(0, 1, '%');
        if (kind != LIKE_ENDS)
            value += '%';
    }
    std::string literal = "'";
    for (char c : value) {
        literal += c;
        if (c == '\'')
            literal += '\'';
    }
    literal += '\'';
    return AgregatAdd(statement, literal.c_str());
}

sStatement& sStatement::AgregatWhere(sStatement& statement, const char* text)
{
    if (!text || !*text)
        return statement;
    statement.m_mode |= Keep;
    F::Where(statement);
    statement + AND;
    return statement + text;
}

sStatement& sStatement::AgregatFormat(sStatement& statement, const char* text)
{
    if (!statement.valid())
        return statement;
    statement.inputString("[]");
    return statement.ApplyManip(clManip(AgregatAdd, text));
}

sStatement& sStatement::AgregatCompare(sStatement& statement, const char* comparison)
{
    statement.m_comparison = comparison;
    return statement;
}

sStatement& sStatement::concat(const char* text)
{
    if (!m_text || !text)
        return *this;
    char* end = m_text + std::strlen(m_text);
    if (m_cursor != end)
        m_cursor = end;
    inputString(text);
    return *this;
}

sStatement& sStatement::strzcpy(const char* text, int n)
{
    if (!valid() || !text || n <= 0)
        return *this;
    return concat(std::string(text, strnlen(text, static_cast<std::size_t>(n))).c_str());
}

sStatement& sStatement::putBlank(int n, char c)
{
    if (n > 0)
        concat(std::string(static_cast<std::size_t>(n), c).c_str());
    return *this;
}

sStatement& sStatement::center_text(int width, const char* text, int align, char c)
{
    if (width <= 0)
        return *this;
    const std::string_view value(text ? text : "");
    const std::size_t w = static_cast<std::size_t>(width);
    const std::string_view shown = value.substr(0, w);
    std::string field(w, c);
    std::size_t left = 0;
    if (align > 0)
        left = w - shown.size();
    else if (align == 0)
        left = (w - shown.size()) / 2;
    field.replace(left, shown.size(), shown);
    return concat(field.c_str());
}

sStatement& sStatement::operator+(const char* text)
{
    if (!valid() || !text)
        return *this;
    if (!m_cursor)
        m_cursor = m_text;
    if (text == DISTINCT)
        return AgregatAdd(*this, text);
    if (IsComparison(text)) {
        m_comparison = text;
        return AgregatAdd(*this, text);
    }
    if ((text == AND || text == OR) && !(m_mode & ItemWritten))
        return *this;
    if (m_mode & (List | Assignments)) {
        if ((m_mode & ItemWritten) && text != ASC && text != DESC)
            inputString(",");
        if (m_mode & Assignments)
            m_mode &= ~ItemWritten;
        else
            m_mode |= ItemWritten;
    } else if (m_mode & Conditions) {
        m_mode |= ItemWritten;
    }
    return AgregatAdd(*this, text);
}

sStatement& sStatement::operator-(const char* text)
{
    if (!valid() || !text || !*text)
        return *this;
    if (ClauseIndex(text) >= 0)
        delKeyWord(text, "");
    else
        delKeyWord(m_clause, text);
    return *this;
}

sStatement& sStatement::operator+(const COleDateTime& date)
{
    return AgregatValueString(*this, date.Format("%Y-%m-%d %H:%M:%S").c_str());
}

sStatement& sStatement::operator-(const sField& field)
{
    return *this - GetFldName(field);
}

const char* sStatement::GetFldName(const sField& field) const
{
    return (m_mode & ShortNames) ? field.GetNoPointName() : field.GetFldName();
}

sStatement& sStatement::operator+(Manipulator manipulator)
{
    m_mode |= Keep;
    return manipulator(*this);
}

sStatement& sStatement::operator-(Manipulator manipulator)
{
    m_mode &= ~Keep;
    return manipulator(*this);
}

sStatement& sStatement::operator+(const clManip& manipulator)
{
    m_mode |= Keep;
    return ApplyManip(manipulator);
}

sStatement& sStatement::operator-(const clManip& manipulator)
{
    m_mode &= ~Keep;
    return ApplyManip(manipulator);
}

sStatement& sStatement::ApplyManip(const clManip& manipulator)
{
    if (!valid())
        return *this;
    if (!m_cursor)
        m_cursor = m_text;
    if (m_cursor != m_text) {
        --m_cursor;
        while (m_cursor > m_text && *m_cursor == ' ')
            --m_cursor;
    }
    const std::uint32_t saved = m_mode;
    m_mode |= Raw;
    manipulator.m_function(*this, manipulator.m_argument);
    m_mode = saved;
    if (*m_cursor)
        ++m_cursor;
    return *this;
}

sStatement& sStatement::operator<<(char c)
{
    inputString(std::string_view(&c, 1));
    return *this;
}

sStatement& sStatement::operator<<(int value)
{
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    inputString(std::string_view(digits, result.ptr - digits));
    return *this;
}

sStatement& sStatement::operator<<(long value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    inputString(std::string_view(digits, result.ptr - digits));
    return *this;
}

sStatement& sStatement::operator<<(const char* text)
{
    if (valid() && m_cursor && *m_cursor)
        m_cursor = m_text + std::strlen(m_text);
    return AgregatAdd(*this, text);
}

void sStatement::AddNumber(const char* digits)
{
    if (m_mode & List)
        *this + digits;
    else
        AgregatAdd(*this, digits);
}

sStatement& sStatement::operator-(char c)
{
    const char text[2] = {c, 0};
    return AgregatAdd(*this, text);
}

sStatement& sStatement::operator-(short value)
{
    return *this - static_cast<int>(value);
}

sStatement& sStatement::operator-(unsigned short value)
{
    return *this - static_cast<int>(value);
}

sStatement& sStatement::operator-(int value)
{
    return *this - static_cast<long long>(value);
}

sStatement& sStatement::operator-(unsigned value)
{
    return *this - static_cast<unsigned long long>(value);
}

sStatement& sStatement::operator-(long value)
{
    return *this - static_cast<long long>(value);
}

sStatement& sStatement::operator-(unsigned long value)
{
    return *this - static_cast<unsigned long long>(value);
}

sStatement& sStatement::operator-(long long value)
{
    char digits[24] = {};
    std::to_chars(digits, digits + sizeof digits - 1, value);
    AddNumber(digits);
    return *this;
}

sStatement& sStatement::operator-(unsigned long long value)
{
    char digits[24] = {};
    std::to_chars(digits, digits + sizeof digits - 1, value);
    AddNumber(digits);
    return *this;
}

sStatement& sStatement::operator-(double value)
{
    char digits[80];
    std::snprintf(digits, sizeof digits, "%.65g", value);
    AddNumber(digits);
    return *this;
}

void sStatement::DeleteRange(char* from, char* to)
{
    if (to > from)
        sUtil::memCharMove(from, to);
}

void sStatement::putKeyWord(const char* keyword)
{
    const int index = ClauseIndex(keyword);
    if (index < 0 || !valid())
        return;
    std::size_t length = 0;
    if (char* found = wordWhole(m_text, keyword, 1, &length)) {
        m_cursor = found + length;
    } else {
        char* at = nullptr;
        for (int i = index + 1; i < ClauseCount && !at; ++i)
            at = wordWhole(m_text, s_table[i], 1);
        m_cursor = at ? at : m_text + std::strlen(m_text);
        AgregatAdd(*this, keyword);
    }
    m_clause = keyword;
    m_mode &= ~ItemWritten;
    char* end = findEndField(m_cursor);
    if (end - m_cursor > 1) {
        if (m_mode & Keep) {
            m_cursor = end;
            m_mode |= ItemWritten;
        } else {
            DeleteRange(m_cursor, end);
            // The clause that follows keeps its blank.
            if (*m_cursor && *m_cursor != ' ') {
                inputString(" ");
                --m_cursor;
            }
        }
    }
    m_mode &= ~Keep;
}

char* sStatement::findEndField(char* position)
{
    char* end = sUtil::str_find_chr(position, ';', 2);
    if (!end)
        end = position + std::strlen(position);
    if (*position) {
        for (int i = 0; i < ClauseCount; ++i) {
            const char* at = WholeWordFrom(m_text, position, s_table[i], 1, nullptr);
            if (at && at < end)
                end = const_cast<char*>(at);
        }
    }
    return end;
}

char* sStatement::endPtr(char*& out, char* position, const char* keyword)
{
    std::size_t length = 0;
    const char* found = WholeWordFrom(m_text, position, keyword, 1, &length);
    if (!found) {
        out = nullptr;
        return nullptr;
    }
    out = const_cast<char*>(found) + length;
    return findEndField(out);
}

std::string sStatement::getKeyWord(const char* keyword)
{
    char* body = nullptr;
    char* end = valid() ? endPtr(body, m_text, keyword) : nullptr;
    if (!end)
        return {};
    std::string copy(body, end);
    sUtil::delBlankEnter(copy.data());
    copy.resize(std::strlen(copy.c_str()));
    return copy;
}

int sStatement::delKeyWord(const char* keyword, const char* name)
{
    if (!keyword || !*keyword || !valid())
        return 0;
    std::size_t keywordLength = 0;
    char* found = wordWhole(m_text, keyword, 1, &keywordLength);
    if (!found)
        return 0;
    char* body = found + keywordLength;
    char* end = findEndField(body);
    const bool isClause = ClauseIndex(keyword) >= 0;
    const bool emptyName = !name || !*name;
    if (emptyName && !isClause) {
        DeleteRange(found, body);
        m_cursor = found;
        return 1;
    }
    if (name == AND || name == OR) {
        m_cursor = body;
        *this + name;
        m_cursor = body;
        return 1;
    }
    if (!emptyName && end - body > 1) {
        const std::string_view word(name);
        char* start = nullptr;
        for (char* p = const_cast<char*>(WholeWordFrom(m_text, body, word, 2, nullptr));
             p && p < end;
             p = const_cast<char*>(WholeWordFrom(m_text, p + 1, word, 2, nullptr)))
            start = p;
        if (!start)
            return 1;
        // A function call around the name goes whole.
        for (;;) {
            char* before = start;
            while (before > m_text && before[-1] == ' ')
                --before;
            if (before == m_text || before[-1] != '(')
                break;
            char* parenthesis = before - 1;
            char* nameEnd = parenthesis;
            while (nameEnd > m_text && nameEnd[-1] == ' ')
                --nameEnd;
            char* nameStart = nameEnd;
            while (nameStart > m_text && IsValidChar(nameStart[-1]))
                --nameStart;
            start = nameStart < nameEnd ? nameStart : parenthesis;
        }
        char* const item = start;
        bool atCondition = true;
        bool commaBefore = false;
        char* back = start;
        while (back > body && back[-1] == ' ')
            --back;
        if (back > body && back[-1] == ',') {
            start = back - 1;
            atCondition = false;
            commaBefore = true;
        } else {
            char* wordStart = back;
            while (wordStart > body && IsValidChar(wordStart[-1]))
                --wordStart;
            const std::string_view previous(wordStart, back - wordStart);
            if (text::EqualNoCase(previous, "AND") || text::EqualNoCase(previous, "OR")) {
                start = wordStart;
                atCondition = false;
            }
        }
        // The searches start at the item at level 1, so the parentheses of a call around
        // the name are passed whole.
        const bool listClause = keyword == SELECT || keyword == FROM || keyword == ORDER_BY
                                || keyword == GROUP_BY;
        char* stop = end;
        const auto nearer = [&](const char* candidate) {
            if (candidate && *candidate && candidate < stop)
                stop = const_cast<char*>(candidate);
        };
        nearer(WholeWordFrom(m_text, item + 1, "AND", 1, nullptr));
        nearer(WholeWordFrom(m_text, item + 1, "OR", 1, nullptr));
        if (commaBefore || listClause)
            nearer(sUtil::str_find_chr(item, ',', 1));
        nearer(sUtil::str_find_chr(item, ')', 1));
        const bool closesGroup = *stop == ')';
        if (atCondition && !closesGroup && stop < end) {
            char* after = stop;
            if (*after == ',') {
                ++after;
                while (*after == ' ')
                    ++after;
                stop = after;
            } else {
                for (const char* follower : {"ASC", "DESC", "AND", "OR"}) {
                    const std::size_t n = std::strlen(follower);
                    if (text::StartsWithNoCase(after, follower) && IsDelimiter(after[n])) {
                        after += n;
                        while (*after == ' ')
                            ++after;
                        stop = after;
                        break;
                    }
                }
            }
        }
        DeleteRange(start, stop);
        if (!*start)
            while (start > m_text && start[-1] == ' ')
                *--start = 0;
        m_cursor = start;
        end = findEndField(found + keywordLength);
        if (end - (found + keywordLength) > 1)
            return 1;
    }
    // The keyword with its whole body; a blank left before the end of the text goes too.
    char* clauseEnd = findEndField(found + keywordLength);
    DeleteRange(found, clauseEnd);
    if (!*found) {
        while (found > m_text && found[-1] == ' ')
            --found;
        *found = 0;
    } else if (found > m_text && found[-1] == ' ' && *found == ' ') {
        DeleteRange(found, found + 1);
    }
    m_cursor = found;
    return 1;
}

char* sStatement::del_string(const char* name, bool fromCursor, int level)
{
    if (!valid() || !name || !*name)
        return nullptr;
    std::size_t length = 0;
    char* from = fromCursor && m_cursor ? m_cursor : m_text;
    char* found = const_cast<char*>(WholeWordFrom(m_text, from, name, level, &length));
    if (!found)
        return nullptr;
    DeleteRange(found, found + length);
    m_cursor = found;
    char* after = found;
    while (*after == ' ')
        ++after;
    return after;
}

int sStatement::BuildHintWhere(const char* condition)
{
    static constexpr std::string_view Marker = "/*{&&}*/";
    if (!valid())
        return 0;
    int found = 0;
    std::size_t offset = 0;
    while (char* at = const_cast<char*>(WholeWordFrom(m_text, m_text + offset, Marker, 1,
                                                       nullptr))) {
        const std::string replacement =
            std::string(" ") + (condition ? condition : "") + " and " + std::string(Marker) + " ";
        const std::size_t start = at - m_text;
        DeleteRange(at, at + Marker.size());
        m_cursor = m_text + start;
        inputString(replacement);
        // Past the marker just written, which stays for further conditions.
        offset = (m_cursor - m_text);
        found = 1;
    }
    return found;
}

int sStatement::PrepareBindParam()
{
    if (m_mode & MarkersNumbered)
        return -1;
    if (!m_bind || !valid())
        return 0;
    int count = 0;
    for (char* at = std::strstr(m_text, BindMarker); at; at = std::strstr(at, BindMarker)) {
        char digits[16];
        const auto result = std::to_chars(digits, digits + sizeof digits, ++count);
        m_cursor = at + 2;
        inputString(std::string_view(digits, result.ptr - digits));
        at = m_cursor;
    }
    if (count)
        m_mode |= MarkersNumbered;
    return count;
}

const char* sStatement::wordWhole(const char* text, std::string_view word, int level,
                                  std::size_t* length)
{
    return text ? WholeWordFrom(text, text, word, level, length) : nullptr;
}

char* sStatement::wordWhole(char* text, std::string_view word, int level, std::size_t* length)
{
    return const_cast<char*>(wordWhole(static_cast<const char*>(text), word, level, length));
}

const char* sStatement::wordWholeFrom(const char* text, const char* from, std::string_view word,
                                      int level, std::size_t* length)
{
    return text && from ? WholeWordFrom(text, from, word, level, length) : nullptr;
}

const char* sStatement::wordBegin(const char* text, std::string_view word, std::size_t* length,
                                  const char* delimiters)
{
    if (!text || word.empty())
        return nullptr;
    while (*text && static_cast<unsigned char>(*text) < '!')
        ++text;
    if (text::ToUpper(*text) != text::ToUpper(word.front())
        || !text::StartsWithNoCase(std::string_view(text, strnlen(text, word.size())), word))
        return nullptr;
    const char next = text[word.size()];
    const bool delimited =
        !next || (delimiters ? std::strchr(delimiters, next) != nullptr : IsDelimiter(next));
    if (!delimited)
        return nullptr;
    if (length)
        *length = word.size();
    return text;
}

bool sStatement::IsValidChar(char c)
{
    return !IsDelimiter(c);
}

bool sStatement::nextChar_doPreView(const char* chars, const char* set)
{
    for (const char* p = chars ? chars : ""; *p; ++p)
        if (!std::strchr(set ? set : "", *p))
            return false;
    return true;
}

sStatement& F::Select(sStatement& statement)
{
    if (!statement.valid())
        ThrowScriptError(8005, statement.m_text ? statement.m_text : "");
    statement.m_mode &= sStatement::Valid | sStatement::Keep;
    statement.m_mode |= sStatement::List | sStatement::Source;
    statement.putKeyWord(sStatement::SELECT);
    return statement;
}

sStatement& F::From(sStatement& statement)
{
    if (!statement.valid())
        return statement;
    statement.m_mode &= ~(sStatement::List | sStatement::Conditions | sStatement::Source
                          | sStatement::Assignments);
    statement.m_mode |= sStatement::List | sStatement::Source;
    statement.putKeyWord(sStatement::FROM);
    return statement;
}

sStatement& F::Where(sStatement& statement)
{
    if (!statement.valid())
        return statement;
    statement.m_mode &= ~(sStatement::List | sStatement::Conditions | sStatement::Assignments);
    statement.m_mode |= sStatement::Conditions;
    statement.putKeyWord(sStatement::WHERE);
    return statement;
}

sStatement& F::Having(sStatement& statement)
{
    if (!statement.valid())
        return statement;
    statement.m_mode &= ~(sStatement::List | sStatement::Assignments);
    statement.m_mode |= sStatement::Conditions;
    statement.putKeyWord(sStatement::HAVING);
    return statement;
}

sStatement& F::Set(sStatement& statement)
{
    if (!statement.valid())
        return statement;
    statement.m_mode &= ~(sStatement::List | sStatement::Conditions | sStatement::Assignments);
    statement.m_mode |= sStatement::Assignments;
    statement.putKeyWord(sStatement::SET);
    return statement;
}

sStatement& F::Order(sStatement& statement)
{
    if (!statement.valid())
        ThrowScriptError(8005, statement.m_text ? statement.m_text : "");
    statement.m_mode &= ~(sStatement::List | sStatement::Conditions | sStatement::Assignments);
    statement.m_mode |= sStatement::List;
    statement.putKeyWord(sStatement::ORDER_BY);
    return statement;
}

sStatement& F::Exec(sStatement& statement)
{
    if (!statement.valid())
        ThrowScriptError(8005, statement.m_text ? statement.m_text : "");
    statement.m_mode &= sStatement::Valid;
    statement.m_mode |= sStatement::List | sStatement::Source | sStatement::Call;
    // The call word has no place in the clause order: it opens where it stands, else at
    // the end of the text.
    std::size_t length = 0;
    if (char* found = sStatement::wordWhole(statement.m_text, sStatement::CALL, 1, &length)) {
        statement.m_cursor = found + length;
    } else {
        statement.m_cursor = statement.m_text + std::strlen(statement.m_text);
        sStatement::AgregatAdd(statement, sStatement::CALL);
    }
    statement.m_clause = sStatement::CALL;
    statement.m_mode &= ~sStatement::ItemWritten;
    return statement;
}

sStatement& F::Count(sStatement& statement)
{
    return statement.GetAgregatString("COUNT()", nullptr);
}

sSelectAll::sSelectAll(const char* fields, const char* table) : sStatement("!$", nullptr)
{
    *this << SELECT << fields << FROM << table;
}

sSelectAll::sSelectAll(const char* table) : sStatement(SELECT_ALL, nullptr)
{
    *this << table;
}

sSelectAll::sSelectAll(const char* table, const char* field, int isNumber, const void* value)
    : sStatement(SELECT_ALL, nullptr)
{
    *this << table << WHERE << field << EQ;
    if (isNumber) {
        std::int32_t number = 0;
        std::memcpy(&number, value, sizeof number);
        *this - static_cast<int>(number);
    } else {
        AgregatValueString(*this, static_cast<const char*>(value));
    }
}

sSelectAll::~sSelectAll() = default;

sUpperStatement::sUpperStatement(const char* fields, const char* table) : sSelectAll(table)
{
    clrState(Keep);
    F::Select(*this);
    *this + fields;
    setState(Upper);
}

sUpperStatement::sUpperStatement(const char* table) : sSelectAll(table)
{
    setState(Upper);
}

sUpperStatement::~sUpperStatement() = default;

char* sDelString::Reserve(std::size_t length)
{
    if (m_buffer && m_capacity < length)
        m_buffer.reset();
    if (!m_buffer) {
        m_capacity = length + 128;
        m_buffer = std::make_unique<char[]>(m_capacity);
    }
    std::memset(m_buffer.get(), 0, m_capacity);
    return m_buffer.get();
}

char* sDelString::Copy(const char* text)
{
    const std::size_t length = text ? std::strlen(text) : 0;
    char* buffer = Reserve(length);
    if (text)
        std::memcpy(buffer, text, length + 1);
    return buffer;
}
