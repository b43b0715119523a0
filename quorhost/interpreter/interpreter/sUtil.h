// The interpreter's text routines (searches that step over quotes and brackets, cutting,
// trimming, comments, numbers, case), the value formats, and the expression calculator,
// whose state an sUtil object holds. Texts are zero-terminated code page 1251 buffers,
// changed in place unless a routine returns a new text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include <string_view>
#include <vector>

class aAlias;
class CException;
class CPermissions;
class QWidget;
class sField;
class sFieldsManager;
class sSqlManager;
class sTable;

class sUtil
{
public:
    // Quoting levels: how many of the pairs {} "" [] '' () a search steps over. Level 1
    // all five; 0 and 2 the first four; 3 three; 4 braces and double quotes; 5 braces;
    // 6 and above none.
    static int PairCount(int level);

    // Search; each gives a position in the text or null.
    static char* strqchr(char* text, char c, int pairCount);
    static char* str_find_chr(char* text, char c, int level, bool below = false);
    static const char* str_find_chr(const char* text, char c, int level, bool below = false);
    static char* stristr(char* text, std::string_view word, int level);
    static const char* stristr(const char* text, std::string_view word, int level);
    static char* strichr(char* text, char c, int level);
    // Cuts the text at c (outside the level's pairs) and gives the rest after it; without
    // c the end of the text.
    static char* NextChr(char* text, char c, int level);
    static char* str_tok(char* text, const char* separators);
    static const char* skipNameSql(const char* text);
    // Blanks, one "!" and one "$" skipped.
    static const char* skipQueryMarks(const char* text);
    static bool isItOnlyLocalSubst(const char* text);
    // Splits "db.table.field" in place: gives the database (or null), table and field.
    static char* GetDbTableField(char* text, char*& table, char*& field);
    // The reference at the cursor, resolved by the host; the cursor moves to its end.
    static const char* GetVarText(const char*& cursor, int& type, sField*& field,
                                  aAlias*& variable);

    // Cutting and trimming.
    static char* delBlankEnter(char* text, int length = 0);
    static char* delBlank(char* text, int length = 0);
    static char* rtrun(char* text, int length = 0);
    static char* delStrAsterisk(char* text, bool trim = false);
    static char* del_figurn(char* text, bool trim = false);
    // Error 824 for a missing or misplaced closing bracket, 8023 for text after it.
    static char* delLastASTERISK(char* text, int kind);
    static char* changeReshotka(char* text);
    static char* deltilda(char* out, const char* text);
    static std::string& deltilda(std::string& out, const char* text);
    static int replaceStrimString(char* text, std::string_view word, std::string_view replacement);
    static char* delComment(char* text, bool removeHints, bool keepWords);

    // Copying and moving.
    static std::string newStr(const char* text);
    static char* strzcpy(char* out, const char* text, int n);
    static char* memCharMove(char* out, const char* text);
    static char* makeHole(char* text, int length, int n);
    static char* insstr(char* position, std::string_view text, const char* limit);

    // Case and numbers.
    static char ToUpper(char c);
    static char ToLower(char c);
    static char* strUpper(char* text, int n = 0);
    static char* strLower(char* text, int n = 0);
    static std::int32_t Str2Long(const char* text, const char** end = nullptr);
    // A dotted name in double quotes: "." between its parts, ".." as the owner dbo (the
    // current database's name is the only one PostgreSQL takes before it).
    static std::string QuoteDottedName(std::string_view name);
    // The same where the connection's server takes quoted dotted names and the name has a
    // dot; otherwise the name as it is.
    static std::string QuoteDottedName(std::string_view name, sSqlManager* connection);
    static double GetDoubleValue(const char* text);
    // A string expression: quoted parts, braced parts, "*" for a blank and ":name" values;
    // error 8022 for a name not found.
    static std::string& AddString(std::string& out, const char* text, bool escapes);

    // Small routines of the statement engine.
    static int CmpStr(const char* left, const char* right);
    static int CmpNStr(const char* left, const char* right, int n);
    static int isItStrNull(const char* text);
    static int isItSubst(const char* text);
    static const char* skipBlank(const char* text);
    static const char* skipNoBlank(const char* text);
    static char* LastBracket(char* text);
    static char* delLastBracket(char* text);
    static char* word_in_bracet(char* text);
    static char* all_stristr(char* text, std::string_view word);
    static char* one_stristr(char* text, std::string_view word);
    static char* strEndchr(char* text, char c, int level);
    static char* strNextchr(char* text, char c, int level);
    static char* all_Nextchr(char* text, char c);
    static char* find_next_tchk(char* text);
    static char* find_next_zpt(char* text);
    static char* get_point_number(char* text, long& number, char c);

    // Value formats. A width or precision of a format code lies within FormatBound either
    // side of 0: one beyond it raises the interpreter's error naming the code, before
    // anything is made.
    static constexpr int FormatBound = 32767;
    // The number at the start of the text (blanks, a sign, digits, as atoi reads them),
    // checked against FormatBound; `code` is the format code it came from.
    static int FormatWidth(const char* text, const char* code);
    static std::string centerText(const char* value, int width, const char* format, int type);
    static std::string wrapString(const char* text, int width, char breakCharacter, int flags);
    static std::string toAlpha(const char* number, int flags);
    static std::string strMonth(int month, int flags);
    static std::string strWeekDay(int day, int flags);
    static char* putCtrlCode(char* text, bool keepBrackets, int* outFlag = nullptr);
    static std::string del_var_Asterisk(const char* text);

    // Script SQL outside the dispatcher and the one way errors are reported.
    // The last script and the last statement, kept while tracing.
    static std::string s_last_sql;
    static std::string s_last_sql_string;
    // Turns an exception into the interpreter's result code: the trace, _STRERROR, and a
    // message box with the text stored for the code (its "%s" filled with the details)
    // unless silent or the connection's errors are off. Control codes, 8009, 9999 and 0 of
    // the interpreter are not shown. With keep the exception is marked as reported (the
    // fallback text and code 8009), so no later report shows it again. A lost link ends
    // the program (FatalDBError) and raises.
    static int ReportError(CException& error, bool keep, sSqlManager* connection, bool silent);
    // Stretches the window to its parent's right edge (flag 0x1000) and bottom edge
    // (0x2000), 2 pixels inside; applied only when both sides exceed 17 pixels. The flags
    // are off while it runs, so a resize it causes does not stretch again.
    static void OnSizeXY(QWidget* window, std::uint32_t& flags);
    // Reports a script error of the code with the text as its detail.
    static int ErrorBox(int code, const char* text);
    // "***Error:%d***": the text of an error without a stored one.
    static std::string FallbackText(int code);
    // Traces the text as given and as the driver translates it (code 8009).
    static void ShowNativeSql(sSqlManager* connection, const char* text);
    // Traces the system's last error with the text; the error number, 0 when none.
    static int PutOSErrorInDebug(const char* text);
    static void PutInDebug(const char* text);
    // In place: quotes (unless kept) and comments removed; the last statement longer than
    // two characters, blanks skipped.
    static char* GetLastSql(char* text, bool keepQuotes);
    // Prepares the text of a browser or recordset: its statements before the last run as
    // one script on the connection (the fields of `fields`' current record written in),
    // and the last, without an enclosing pair of braces or parentheses, is the query.
    // A "TAB" statement is taken out into `tab` when one is given. A text that is an "@@"
    // statement opens the global table, which `global` receives, and gives its query.
    // With `returnOnly` nothing runs. False when a statement failed (reported).
    static bool DoSql(const char* text, std::string& query, std::string* tab, sTable** global,
                      sFieldsManager* fields, bool returnOnly, sSqlManager* connection);
    // The content of the hint "/*{name …}*/" of an SQL text; 1 when it has one.
    static int GetSqlHint(std::string& out, const char* sql, const char* name);
    // The columns of the text's query ("$" hint, else its last statement), qualified with
    // the table of its FROM clause, described without running it; false for a text whose
    // query is no SELECT (after an empty box) or that cannot be prepared (reported).
    static bool GetSelectColumnNames(const char* text, std::vector<std::string>& names);
    // Whether the user may use the function: the permission object answers (muted for
    // the question when silent); a refusal's reason goes to the trace. No permission
    // object: refused.
    static bool MayUseFunction(CPermissions* permissions, std::uint32_t function, bool silent);
    // The access-rights manager of the permission library (linked, never loaded by name)
    // on the object of the function's kind; the library checks the user's right to it
    // first. Its result.
    static int GatehouseInterface(sSqlManager* connection, int function, const char* name);

    // A descendant's text: every whole word "parent." and the name (parent.SQL) becomes
    // the parent's part without its comments, "!" for an empty part. False when the text
    // held no such word.
    static bool Inherit(const char* name, std::string& text, const char* part);
    // A part of a trigger text "(LET); BEFORE {…}; AFTER": 0 the LET statement (only when the
    // text starts with "("), 1 the BEFORE text (only when a BEFORE statement is there), 2
    // the statement after them; trimmed, without an enclosing pair of braces or brackets.
    // The part is in `part`; null when there is none (or for another number).
    static const char* GetPartOfString(int number, std::string& part, const char* text);

    // The calculator.
    sUtil() = default;
    sUtil(const sUtil&) = default;
    sUtil& operator=(const sUtil&) = default;
    virtual ~sUtil();
    // -1 when a number was computed (its text in out), 1 for a string expression, 0 on a
    // syntax or arithmetic error (out: the expression when it failed at its start, else
    // empty).
    int calc(std::string& out, const char* expression);
    // The double form: the first expression's value; 1 when it began with a string.
    int calc(double& out, const char* expression);
    // The value, or 0 after the error has been reported.
    double calc(const char* expression, int type);
    int ResultType() const { return result_type; }

    // A token as the calculator reads it.
    struct Fed
    {
        int token;
        double number;
    };
    // An expression of numbers, one-word variables, blanks and operators, or a text of
    // quoted literals, read once from its text for a statement that runs again.
    struct Terms
    {
        struct Term
        {
            int token;
            double number;
            // A word of the text (a number or a variable's name) or a number with a point,
            // else null.
            const char* word;
            std::size_t length;
            // The variable the word names, as the variable pass would find it.
            aAlias* variable;
            // A number with a point: its digits are two words of the text.
            bool point;
        };
        // One step of the expression in postfix order: a term's number pushed, or an
        // operator applied to the numbers on top.
        struct Step
        {
            int operation;
            std::uint32_t term;
        };
        // The expression the terms are read from, when first worked out.
        void Keep(std::string_view expression)
        {
            text = expression;
            read = false;
        }
        std::string text;
        bool read = false;
        std::vector<Term> terms;
        // The text holds a number with a point, which makes the result Real.
        bool point = false;
        // The terms as one expression that takes every token, in the order the calculator
        // works it out; empty for any other (the calculator then reads the tokens). A
        // value's sign, a token of its own in the text, stands only where a sign is read
        // as a negation, so the steps hold for every value.
        std::vector<Step> steps;
        std::size_t depth = 0;
        // The positions of the terms that are variables, for the steps.
        std::vector<std::uint32_t> operands;
        // What the operators make of the result's type: "%", "//" and "|" a Long, "/" a
        // Real unless a Long operator made it one.
        bool longOperator = false;
        bool division = false;
        // A text expression without references (it begins with a quote or a brace): its
        // value, worked out under the escape setting it was worked out with.
        bool literal = false;
        bool literalKnown = false;
        bool literalEscapes = false;
        bool literalConstant = false;
        std::string literalValue;
        // The name table and the scope the words were looked up in, and whether each was
        // found a number or a variable.
        std::uint64_t stamp = 0;
        const void* scope = nullptr;
        bool named = false;
        std::vector<Fed> fed;
    };
    // The text form for an expression without writing the values into the text, the
    // variables seen from the scope as the variable pass sees them (null: every scope):
    // the kind, text and result type that calc(out, expression) gives for the text with
    // the variables' values written in, when each variable (text, Long or Real) holds a
    // plain decimal number (digits with at most one point, a sign before them), a text
    // expression names no variable and no reference, and nothing fails; else 0, and the
    // caller takes the text path.
    int calc(std::string& out, Terms& terms, std::string_view expression,
             const void* scope = nullptr);
    // The double form of an expression of numbers likewise: -1 with the first
    // expression's value, else 0.
    int calc(double& out, Terms& terms, std::string_view expression,
             const void* scope = nullptr);
    // For the expression the terms keep (Terms::Keep), the number form of the text form:
    // -1 with the number (ResultType() its type), whose text WriteNumber makes, when the
    // terms give one; 1 for a text expression, its text in out; else 0.
    int Calculate(double& number, std::string& out, Terms& terms, const void* scope);
    // The double form for the expression the terms keep.
    int Calculate(double& out, Terms& terms, const void* scope);
    // Terms of one word (a number or a variable holding one: a condition's side), while the
    // name table and the scope are the ones the word was looked up in: the number Calculate
    // gives and whether it has a point, which makes Calculate's result Real, without
    // feeding the terms. False when the terms are to be calculated.
    static bool OneWordNumber(const Terms& terms, const void* scope, double& number,
                              bool& point);
    // What execString takes from Calculate, WholeText and WriteNumber for kept steps fed
    // before in the name table and scope of now, without a result mask: the number, the
    // type the operators and operands make (0 for none), and whether its text is the
    // digits of the whole number beside it.
    struct QuickNumber
    {
        double number = 0;
        int type = 0;
        bool whole = false;
        long long integer = 0;
    };
    // False, with nothing assigned, where the terms are to be fed (a table or scope since
    // changed, a value that is no plain number, a division by zero, no steps).
    static bool WorkOut(Terms& terms, const void* scope, QuickNumber& result);
    // The value of a text expression that Calculate gives as it stands (a quoted literal),
    // fed before in the name table and scope of now under the escape setting of now; null
    // where Calculate is to be asked.
    static const std::string* LiteralValue(const Terms& terms, const void* scope);
    // The text of a number the terms gave, as the text form writes it.
    void WriteNumber(double number, std::string& out) { WriteResult(number, out); }
    // Whether that text is the digits of a whole number as std::to_chars writes them (no
    // mask, no point), and the number.
    bool WholeText(double number, long long& whole) const;

private:
    enum Token : int { Number = 0, End = 1, Bad = 2, Negation = 3, IntegerDivision = 4,
                       StringToken = 5, DateToken = 6 };
    struct TermCompiler;
    int WriteResult(double result, std::string& text);
    // What Feed found: the text path is to take the expression, the steps or the tokens
    // are to be worked out, or the expression is a text expression that the variable pass
    // leaves as it is.
    enum class Reading { TextPath, Steps, Tokens, Literal };
    // The terms' numbers (with Steps) or tokens for the variables' values now.
    Reading Feed(Terms& terms, const void* scope);
    static void Keep(Terms& terms, std::string_view expression)
    {
        if (!terms.read || terms.text != expression)
            terms.Keep(expression);
    }
    // Reads the terms of a new text: a text expression is marked as one; anything else
    // than blanks, operators, words and numbers with a point leaves no terms.
    static void ReadTerms(Terms& terms);
    // The steps of terms that make one expression.
    static void CompileTerms(Terms& terms);
    // Works out the steps over the numbers Feed left in the terms' fed list; false on a
    // division by zero.
    static bool StepsOver(const Terms& terms, double& result);
    // Runs the calculator over the tokens fed (only the first expression when first);
    // false when it fails.
    bool RunFed(double& result, bool first);
    // Either of the two above for what Feed found.
    bool Run(const Terms& terms, Reading reading, double& result, bool first)
    {
        return reading == Reading::Steps ? StepsOver(terms, result) : RunFed(result, first);
    }
    int get_token();
    // The tokens get_token leaves out of its quick path: references, and numbers the quick
    // reading cannot take.
    int ReferenceToken();
    int OtherToken();
    double expr();
    double term();
    double prim();
    int Evaluate(const char* expression, std::string* text, double* value);

    const char* input = nullptr;
    int token = End;
    double number = 0;
    int count = 0;
    int result_type = 0;
    const char* start = nullptr;
    // Tokens read from here instead of input (Terms), up to the End token.
    const Fed* fed = nullptr;

};
