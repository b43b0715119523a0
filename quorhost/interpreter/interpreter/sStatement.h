// The growable text buffer of one statement while it is built, edited, substituted and run:
// an insertion cursor, a mode word, clause editing through stream-style operators and the
// manipulators of F, and the substitution of script values into the text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace interp {
class WordIndex;
}

class aAlias;
class COleDateTime;
class Collection_Alias;
class sDelBindParam;
class sFieldsManager;
class sField;
class sMemoSegments;
class sSqlManager;
class sStatement;
class sTable;

// A manipulator with a text argument: the function applied with it.
class clManip
{
public:
    using Function = sStatement& (*)(sStatement&, const char*);
    clManip(Function function, const char* argument) : m_function(function), m_argument(argument)
    {
    }
    Function m_function;
    const char* m_argument;
};

// A manipulator waiting for its argument.
class clManip_str
{
public:
    explicit clManip_str(clManip::Function function) : m_function(function) {}
    clManip operator()(const char* argument) const { return clManip(m_function, argument); }
    clManip::Function m_function;
};

class sStatement
{
public:
    using Manipulator = sStatement& (*)(sStatement&);

    // Bits of the mode word.
    enum Mode : std::uint32_t {
        List = 0x1,
        Keep = 0x2,
        ItemWritten = 0x4,
        Conditions = 0x8,
        Source = 0x10,
        Assignments = 0x20,
        Valid = 0x40,
        Call = 0x80,
        Raw = 0x100,
        AsteriskMark = 0x200,
        ShortNames = 0x400,
        Substituted = 0x800,
        SubstituteLiterals = 0x2000,
        Upper = 0x4000,
        PlaceholderUsed = 0x10000,
        MarkersNumbered = 0x20000,
    };

    // The clause keywords in their SQL order, then the comparison operators. Words are
    // recognised by these addresses, not by their text.
    static constexpr int ClauseCount = 13;
    static constexpr int TableSize = 25;
    static const char* const s_table[TableSize];
    static const char* const UPDATE;
    static const char* const SET;
    static const char* const DELETE_FROM;
    static const char* const EXECUTE;
    static const char* const SELECT;
    static const char* const INTO;
    static const char* const FROM;
    static const char* const WHERE;
    static const char* const GROUP_BY;
    static const char* const HAVING;
    static const char* const UNION;
    static const char* const ORDER_BY;
    static const char* const FORCOUNT;
    static const char* const GE;
    static const char* const EQ;
    static const char* const LE;
    static const char* const GT;
    static const char* const LT;
    static const char* const CONTAINS;
    static const char* const BEGINS_WITH;
    static const char* const NO_OPERATOR;
    static const char* const LIKE;
    static const char* const LIKE_CONTAINS;
    static const char* const LIKE_BEGINS;
    static const char* const LIKE_ENDS;
    static const char* const AND;
    static const char* const OR;
    static const char* const ASC;
    static const char* const DESC;
    static const char* const DISTINCT;
    static const char* const COMMA;
    static const char* const BIND_MARKER;
    static const char* const CALL;
    // The whole-table select; a statement set to it stands after its FROM.
    static const char* const SELECT_ALL;
    static const char* const NULLStr;
    static const char* const EMPTYRUSSIAN;
    static const char* const Delimiters;

    sStatement(const char* text, sSqlManager* connection);
    sStatement(const char* text, std::uint32_t mode, sSqlManager* connection);
    sStatement(const char* text, sTable* table, std::uint32_t mode);
    explicit sStatement(std::uint32_t mode = 0);
    // Takes the buffer (allocated with new[]) as its own text without copying.
    struct Adopt
    {
    };
    sStatement(Adopt, std::uint32_t mode, char* buffer, sSqlManager* connection);
    sStatement(const sMemoSegments& segment, sSqlManager* connection);
    // A copy has a text of its own.
    sStatement(const sStatement& other);
    sStatement& operator=(const sStatement& other);
    virtual ~sStatement();

    void setData(const char* text, sTable* table, sSqlManager* connection);

    operator char*() { return m_text; }
    operator const char*() const { return m_text; }
    char* getString() { return m_text; }
    const char* getString() const { return m_text; }
    char* getCurPos() { return m_cursor; }
    int Capacity() const { return m_capacity; }
    // Hands the buffer over (to be freed with delete[]); the statement keeps none.
    char* changeString();
    std::string getNewString() const;
    std::uint32_t getState(std::uint32_t mask) const { return m_mode & mask; }
    void setState(std::uint32_t bits) { m_mode |= bits; }
    void clrState(std::uint32_t bits) { m_mode &= ~bits; }
    void setAsterisk() { clrState(AsteriskMark); }
    void clrAsterisk() { setState(AsteriskMark); }
    void setPointName() { clrState(ShortNames); }
    void clrPointName() { setState(ShortNames); }
    std::uint32_t doSubstTable() const { return m_mode & Substituted; }
    bool valid() const { return (m_mode & Valid) != 0; }
    void SetBindParam(sDelBindParam* list) { m_bind = list; }
    sDelBindParam* GetBindParam() const { return m_bind; }
    void SetCookieAlias(void* owner) { m_cookie = owner; }
    void* GetCookieAlias() const { return m_cookie; }
    sSqlManager* Connection() const { return m_connection; }
    sTable* Table() const { return m_table; }
    const char* Comparison() const { return m_comparison; }
    const char* CurrentClause() const { return m_clause; }
    // Moves the cursor to the offset (clamped to the text).
    void SetCursor(std::size_t offset);

    char* skipexclam();
    char* getSqlStatement();
    std::string getNewSqlStatement();
    char* setPosStatement(char c, int level);
    char* setPosStatement(const char* text, int level);
    sStatement& delComment(bool a, bool b);
    sStatement& delLastASTERISK(int kind);
    sStatement& delLastBracket();
    // The text without its enclosing quotes when it begins with one.
    sStatement& delStrAsterisk();

    // Inserts at the cursor and leaves the cursor after the text; grows the buffer.
    char* inputString(std::string_view text);
    static sStatement& AgregatAdd(sStatement& statement, const char* text);
    static sStatement& AgregatValue(sStatement& statement, const char* text);
    // The text as an SQL string literal, with the current LIKE kind's "%" signs.
    static sStatement& AgregatValueString(sStatement& statement, const char* text);
    static sStatement& AgregatWhere(sStatement& statement, const char* text);
    static sStatement& AgregatFormat(sStatement& statement, const char* text);
    static sStatement& AgregatCompare(sStatement& statement, const char* comparison);
    sStatement& concat(const char* text);
    sStatement& strzcpy(const char* text, int n);
    sStatement& putBlank(int n, char c = ' ');
    sStatement& center_text(int width, const char* text, int align, char c = ' ');

    sStatement& operator+(const char* text);
    sStatement& operator-(const char* text);
    sStatement& operator+(const COleDateTime& date);
    sStatement& operator-(const sField& field);
    sStatement& operator+(Manipulator manipulator);
    sStatement& operator-(Manipulator manipulator);
    sStatement& operator+(const clManip& manipulator);
    sStatement& operator-(const clManip& manipulator);
    sStatement& ApplyManip(const clManip& manipulator);

    sStatement& operator<<(char c);
    sStatement& operator<<(int value);
    sStatement& operator<<(long value);
    sStatement& operator<<(const char* text);
    sStatement& operator-(char c);
    sStatement& operator-(short value);
    sStatement& operator-(unsigned short value);
    sStatement& operator-(int value);
    sStatement& operator-(unsigned value);
    sStatement& operator-(long value);
    sStatement& operator-(unsigned long value);
    sStatement& operator-(long long value);
    sStatement& operator-(unsigned long long value);
    sStatement& operator-(double value);

    const char* GetFldName(const sField& field) const;

    // Clause editing.
    void putKeyWord(const char* keyword);
    int delKeyWord(const char* keyword, const char* name);
    // The clause's body, trimmed; empty when the text lacks the clause.
    std::string getKeyWord(const char* keyword);
    char* findEndField(char* position);
    char* endPtr(char*& out, char* position, const char* keyword);
    char* del_string(const char* name, bool fromCursor, int level);
    int BuildHintWhere(const char* condition);
    int BuildWhere() { return 0; }
    int PrepareBindParam();

    // The aggregate query of a SELECT: the select list replaced, grouping and order gone.
    sStatement& GetAgregatString(const char* function, const char* column);
    sStatement& agregat(const char* distinct, const char* function);
    // The value turned by the format code at the start of `code`; no value: unchanged.
    static bool GetFormatString(std::string& out, const char* value, const char* code,
                                bool noWidth, int type, const COleDateTime* date);

    // Substitution: with a record set, the fields of its current record first; then the
    // variables and the globals.
    std::uint32_t subst(sTable* table = nullptr);
    std::uint32_t changeActivAlias();
    std::uint32_t changeAlias(const Collection_Alias& collection, const void* scope);
    // The global pass: every "@@" followed by a procedure's name and its bracketed
    // arguments is replaced by the value the procedure hands back with BREAK.
    std::uint32_t changeActivTable();
    // The named-query pass: "@query." or "@query:" and a field name or a command, and the
    // same after "@" and a manager's identity with ":".
    std::uint32_t changeActivQueries();
    // The record pass: "@field" and "@[command]" of the manager's current record.
    sStatement& operator+(sFieldsManager& fields);
    // One field reference or command at the position, its name `skip` characters on; 1 when
    // the scan goes on at the cursor.
    int substRecord(sFieldsManager* fields, char* position, int skip);
    // One "@@" reference at the position; 1 when the text changed. Error 8025 for a call
    // without its closing bracket.
    int substFunction(sFieldsManager* fields, char* position);
    // The call at the position (after "@@"): -1 when one was run (its value in `out`, its
    // end in `end`), 0 when the reference is no call, 1 without a closing bracket.
    static int GetStrFunction(std::string& out, const char* position, sSqlManager* connection,
                              const char*& end);
    // Replaces the span by the value, quoted by the rule; the cursor is left after it.
    char* replaceString(char* start, char* end, std::string_view value, bool quote,
                        char quoteCharacter = '\'');
    int replaceString(const char* word, const char* value);

    // Word search.
    static char* wordWhole(char* text, std::string_view word, int level,
                           std::size_t* length = nullptr);
    static const char* wordWhole(const char* text, std::string_view word, int level,
                                 std::size_t* length = nullptr);
    // The same, searching from `from` inside the text that begins at `text`.
    static const char* wordWholeFrom(const char* text, const char* from, std::string_view word,
                                     int level, std::size_t* length = nullptr);
    static const char* wordBegin(const char* text, std::string_view word,
                                 std::size_t* length = nullptr,
                                 const char* delimiters = nullptr);
    static bool IsValidChar(char c);
    static bool nextChar_doPreView(const char* chars, const char* set);

    // The process-wide option word: 0x1 texts already in the ANSI page, 0x2 (the OEM bit)
    // conversion between the OEM and ANSI pages.
    static void SetOption(std::uint32_t bits) { s_oem_option |= bits; }
    static void ClrOption(std::uint32_t bits) { s_oem_option &= ~bits; }
    static std::uint32_t GetOption(std::uint32_t mask) { return s_oem_option & mask; }
    static void SetOemConvert() { SetOption(2); }

private:
    friend struct F;
    bool InitNewStatement(const char* source, bool ownText);
    void Grow(std::size_t needed);
    void DeleteRange(char* from, char* to);
    int SubstituteVariable(aAlias& variable, char* position, std::size_t nameLength);
    int substFormatString(std::string_view value, char* position, std::size_t nameLength,
                          int type, const COleDateTime* date);
    void AddNumber(const char* digits);

    void* m_cookie = nullptr;
    std::unique_ptr<char[]> m_buffer;
    // The buffer's text; kept beside the owner for the many raw walks over it.
    char* m_text = nullptr;
    int m_capacity = 0;
    char* m_cursor = nullptr;
    const char* m_comparison = nullptr;
    const char* m_clause = nullptr;
    std::uint32_t m_mode = 0;
    int m_grow = 256;
    sSqlManager* m_connection = nullptr;
    sTable* m_table = nullptr;
    sDelBindParam* m_bind = nullptr;
    // The value being written; kept so that substitution allocates nothing per reference.
    std::string m_scratch;
    // The words of the text for the variable pass, and the span the last replacement took.
    std::unique_ptr<interp::WordIndex> m_index;
    std::size_t m_replacedFrom = 0;
    std::size_t m_replacedOldEnd = 0;
    std::size_t m_replacedNewEnd = 0;

    static std::uint32_t s_oem_option;
};

// The clause manipulators: applied with "+" they keep the clause's body, with "-" they
// replace it.
struct F
{
    static sStatement& Select(sStatement& statement);
    static sStatement& From(sStatement& statement);
    static sStatement& Where(sStatement& statement);
    static sStatement& Set(sStatement& statement);
    static sStatement& Order(sStatement& statement);
    static sStatement& Having(sStatement& statement);
    static sStatement& Exec(sStatement& statement);
    static sStatement& Count(sStatement& statement);
};

// "!$SELECT fields FROM table", "SELECT * FROM table" or a select of one row by a field.
class sSelectAll : public sStatement
{
public:
    sSelectAll(const char* fields, const char* table);
    explicit sSelectAll(const char* table);
    sSelectAll(const char* table, const char* field, int isNumber, const void* value);
    sSelectAll(const sSelectAll& other) = default;
    sSelectAll& operator=(const sSelectAll& other) = default;
    ~sSelectAll() override;
};

class sUpperStatement : public sSelectAll
{
public:
    sUpperStatement(const char* fields, const char* table);
    explicit sUpperStatement(const char* table);
    sUpperStatement(const sUpperStatement& other) = default;
    sUpperStatement& operator=(const sUpperStatement& other) = default;
    ~sUpperStatement() override;
};

// A character buffer reserved for a length, cleared when it is handed out.
class sDelString
{
public:
    sDelString() = default;
    sDelString(const sDelString&) = delete;
    sDelString& operator=(const sDelString&) = delete;
    char* Reserve(std::size_t length);
    char* Copy(const char* text);
    char* Buffer() const { return m_buffer.get(); }
    std::size_t Capacity() const { return m_capacity; }

private:
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_capacity = 0;
};
