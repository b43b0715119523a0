// IF, WHILE, DO and SWITCH: each works on its own statement's text, finds its parts by
// whole words outside quotes and brackets, and runs the chosen text through the loop.
// Conditions of one "==" test are decided here, any other by the server, unless its
// substituted text compares two whole numbers, whose answer is known without asking.
#include "interpreter/sSqlManager.h"

#include "InterpreterText.h"

#include "interpreter/aAlias.h"
#include "interpreter/sException.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sStatement.h"
#include "interpreter/sUtil.h"
#include "interpreter/sXSet.h"

#include <odbc/CDBException.h>
#include <odbc/Statement.h>
#include <text/CaseRules.h>
#include <text/CodePages.h>
#include <tsql/Rewriter.h>

#include <sql.h>
#include <sqlext.h>

#include <cstring>
#include <string_view>

namespace {

// A whole number of at most 18 digits with an optional sign, blanks around it skipped.
bool ReadWholeNumber(std::string_view& text, long long& value)
{
    std::size_t at = 0;
    while (at < text.size() && static_cast<unsigned char>(text[at]) <= ' ')
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    const std::size_t digits = at;
    value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - digits < 18)
        value = value * 10 + (text[at++] - '0');
    if (at == digits || (at < text.size() && text[at] >= '0' && text[at] <= '9'))
        return false;
    if (negative)
        value = -value;
    while (at < text.size() && static_cast<unsigned char>(text[at]) <= ' ')
        ++at;
    text.remove_prefix(at);
    return true;
}

// The comparison operator the text begins with, or empty.
std::string_view ComparisonAt(std::string_view text)
{
    static constexpr std::string_view operators[] = {"<=", ">=", "<>", "!=", "<", ">", "="};
    for (std::string_view candidate : operators)
        if (text.substr(0, candidate.size()) == candidate)
            return candidate;
    return {};
}

bool Holds(std::string_view op, long long left, long long right)
{
    if (op == "<=")
        return left <= right;
    if (op == ">=")
        return left >= right;
    if (op == "<>" || op == "!=")
        return left != right;
    if (op == "<")
        return left < right;
    if (op == ">")
        return left > right;
    return left == right;
}

// A condition that after substitution is one comparison of two whole numbers ("2 <= 10000"):
// the server would answer as this does, so no statement is sent for it.
bool CompareWholeNumbers(std::string_view text, bool& holds)
{
    long long left = 0;
    long long right = 0;
    if (!ReadWholeNumber(text, left))
        return false;
    const std::string_view op = ComparisonAt(text);
    if (op.empty())
        return false;
    text.remove_prefix(op.size());
    if (!ReadWholeNumber(text, right) || !text.empty())
        return false;
    holds = Holds(op, left, right);
    return true;
}

// One side of a comparison as the substituted text would give it: a whole number that one
// word of the text (a number or a variable holding one) stands for. Past 2^53 a double
// holds no longer every whole number, and the text path decides.
bool WholeSide(sUtil& calculator, sUtil::Terms& terms, const void* scope, long long& value)
{
    double number = 0;
    bool point = false;
    if (sUtil::OneWordNumber(terms, scope, number, point)) {
        if (point)
            return false;
    } else if (calculator.Calculate(number, terms, scope) != -1 || terms.terms.size() != 1
               || calculator.ResultType() == AliasReal) {
        return false;
    }
    if (!(number > -9007199254740992.0) || !(number < 9007199254740992.0))
        return false;
    value = static_cast<long long>(number);
    return true;
}

// A side of one word that WholeSide takes without the calculator: its whole number.
bool OneWordWhole(const sUtil::Terms& terms, const void* scope, long long& value)
{
    double number = 0;
    bool point = false;
    if (!sUtil::OneWordNumber(terms, scope, number, point) || point
        || !(number > -9007199254740992.0) || !(number < 9007199254740992.0))
        return false;
    value = static_cast<long long>(number);
    return true;
}

// One side of a local test as the substituted text would give its number.
bool SideNumber(sUtil& calculator, sUtil::Terms& terms, const void* scope, double& number)
{
    bool point = false;
    return sUtil::OneWordNumber(terms, scope, number, point)
           || calculator.Calculate(number, terms, scope) == -1;
}

// Trailing blanks and control characters cut off in place.
void TrimRight(char* text)
{
    std::size_t length = std::strlen(text);
    while (length > 0 && static_cast<unsigned char>(text[length - 1]) <= ' ')
        text[--length] = 0;
}

// One outer pair of braces removed; parentheses stay.
char* RemoveBraces(char* text)
{
    char* start = const_cast<char*>(sUtil::skipBlank(text));
    if (*start != '{')
        return text;
    char* last = start + std::strlen(start);
    while (last > start && static_cast<unsigned char>(last[-1]) <= ' ')
        --last;
    if (last - 1 <= start || last[-1] != '}')
        return text;
    last[-1] = 0;
    return start + 1;
}

// The first "==" outside quotes, brackets and braces.
char* FindEquality(char* text)
{
    for (char* p = sUtil::str_find_chr(text, '=', 2); p && *p;
         p = sUtil::str_find_chr(p + 1, '=', 2))
        if (p[1] == '=')
            return p;
    return nullptr;
}

// The first part in parentheses outside braces, quotes and brackets, else the first in
// braces; null when there is neither.
char* FirstBlock(char* text)
{
    char* block = sUtil::str_find_chr(text, '(', 2);
    if (!block || !*block)
        block = sUtil::str_find_chr(text, '{', 1);
    return block && *block ? block : nullptr;
}

// The closer of the block that opens at `open`; null without one.
char* BlockEnd(char* open)
{
    if (!open)
        return nullptr;
    char* end = sUtil::str_find_chr(open + 1, *open == '(' ? ')' : '}', 1);
    return end && *end ? end : nullptr;
}

// The block of one outer pair of braces or parentheses, with its comments removed.
char* LoopBody(char* text)
{
    char* body = sUtil::del_figurn(text, false);
    return sUtil::delComment(body, false, false);
}

}

int sSqlManager::prepareIf(std::string_view given)
{
    ScratchFrame frame(*this);
    Scratch& texts = frame.texts;
    // What the text alone decides is kept for a loop's next pass.
    if (texts.conditionKey != given) {
        texts.conditionKey.assign(given);
        texts.conditionBody.assign(given);
        char* body = RemoveBraces(texts.conditionBody.data());
        texts.conditionBody.erase(0, static_cast<std::size_t>(body - texts.conditionBody.data()));
        texts.conditionBody.resize(std::strlen(texts.conditionBody.c_str()));
        // A DEFAULT clause names a query whose record the condition reads; the clause
        // ends the condition.
        texts.conditionDefault.clear();
        std::size_t length = 0;
        if (const char* clause =
                sStatement::wordWhole(texts.conditionBody.c_str(), "DEFAULT", 1, &length)) {
            const std::size_t at = static_cast<std::size_t>(clause - texts.conditionBody.c_str());
            std::string name = texts.conditionBody.substr(at + length);
            const std::size_t comma = name.find(',');
            if (comma != std::string::npos)
                name.resize(comma);
            text::Trim(name);
            texts.conditionDefault = name;
            texts.conditionBody.resize(at);
            TrimRight(texts.conditionBody.data());
            texts.conditionBody.resize(std::strlen(texts.conditionBody.c_str()));
        }
        texts.conditionLocal = FindEquality(texts.conditionBody.data())
                               && !sStatement::wordWhole(texts.conditionBody.c_str(), "OR", 1)
                               && !sStatement::wordWhole(texts.conditionBody.c_str(), "AND", 1);
        // The sides as the substituted text will be cut, before the values are written in.
        std::string sides = texts.conditionBody;
        texts.leftSide.clear();
        texts.rightSide.clear();
        if (char* op = FindEquality(sides.data())) {
            texts.inequality = op > sides.data() && op[-1] == '!';
            *(texts.inequality ? op - 1 : op) = 0;
            TrimRight(sides.data());
            char* right = sUtil::del_figurn(op + 2, false);
            TrimRight(right);
            texts.leftSide = sides.c_str();
            texts.rightSide = right;
        }
        // One comparison of two words: "==" is the local test's, a FROM part the server's.
        texts.relation = {};
        if (!texts.conditionLocal && texts.conditionDefault.empty()
            && !sStatement::wordWhole(texts.conditionBody.c_str(), "FROM", 1)) {
            const std::string& body = texts.conditionBody;
            const std::size_t at = body.find_first_of("<>=!");
            const std::string_view op =
                at == std::string::npos ? std::string_view() : ComparisonAt(body.substr(at));
            if (!op.empty() && body.find_first_of("<>=!", at + op.size()) == std::string::npos) {
                texts.relation = op;
                texts.leftSide = body.substr(0, at);
                texts.rightSide = body.substr(at + op.size());
            }
        }
        texts.leftTerms.Keep(texts.leftSide);
        texts.rightTerms.Keep(texts.rightSide);
    }
    sFieldsManager* defaults = nullptr;
    if (!texts.conditionDefault.empty()) {
        defaults = sRuntimeHost::findsFieldsManager(texts.conditionDefault.c_str());
        if (!defaults)
            ThrowException(8027, texts.conditionDefault.c_str());
    }

    // The variables as the substitution below sees them.
    void* const scope = GetLocalOn() ? static_cast<void*>(m_cookieAlias) : nullptr;
    if (texts.conditionLocal) {
        // Sides of whole numbers and variables holding them compare from their terms: sides
        // of one word each without a calculator.
        double leftTerm = 0;
        double rightTerm = 0;
        bool point = false;
        if (interp::KeptForms() && !defaults
            && sUtil::OneWordNumber(texts.leftTerms, scope, leftTerm, point)
            && sUtil::OneWordNumber(texts.rightTerms, scope, rightTerm, point))
            return ((leftTerm == rightTerm) != texts.inequality) ? 1 : 0;
        sUtil terms;
        if (interp::KeptForms() && !defaults
            && SideNumber(terms, texts.leftTerms, scope, leftTerm)
            && SideNumber(terms, texts.rightTerms, scope, rightTerm))
            return ((leftTerm == rightTerm) != texts.inequality) ? 1 : 0;
        if (!texts.condition2)
            texts.condition2 = std::make_unique<sStatement>();
        sStatement& substituted = *texts.condition2;
        substituted.setData(texts.conditionBody.c_str(), nullptr, this);
        substituted.setState(sStatement::SubstituteLiterals | sStatement::Raw);
        substituted.SetCookieAlias(scope);
        if (defaults)
            substituted + *defaults;
        substituted.subst();
        char* value = substituted.getString();
        char* op = FindEquality(value);
        if (!op)
            return 0;
        const bool inequality = op > value && op[-1] == '!';
        char* right = op + 2;
        *(inequality ? op - 1 : op) = 0;
        TrimRight(value);
        right = sUtil::del_figurn(right, false);
        TrimRight(right);
        bool holds;
        sUtil calculator;
        double leftNumber = 0;
        double rightNumber = 0;
        if (*right != '"' && *right != '\'' && calculator.calc(leftNumber, value) == -1
            && calculator.calc(rightNumber, right) == -1) {
            holds = leftNumber == rightNumber;
        } else {
            std::string& leftText = texts.leftText;
            std::string& rightText = texts.rightText;
            calculator.calc(leftText, value);
            calculator.calc(rightText, right);
            holds = text::EqualNoCase(leftText, rightText);
        }
        return (holds != inequality) ? 1 : 0;
    }

    // Two words standing for whole numbers compare here as the text path below would
    // find them written in, unless the trace is to show that text.
    if (interp::KeptForms() && !texts.relation.empty() && !defaults
        && !(sRuntimeHost::m_flags & 0x40) && !(sRuntimeHost::m_trace & 0x8000)) {
        long long left = 0;
        long long right = 0;
        if (OneWordWhole(texts.leftTerms, scope, left)
            && OneWordWhole(texts.rightTerms, scope, right))
            return Holds(texts.relation, left, right) ? 1 : 0;
        sUtil calculator;
        if (WholeSide(calculator, texts.leftTerms, scope, left)
            && WholeSide(calculator, texts.rightTerms, scope, right))
            return Holds(texts.relation, left, right) ? 1 : 0;
    }

    // The server decides: "==" is "=", a FROM part gives the tables.
    std::string& copy = texts.condition;
    copy.assign(texts.conditionBody);
    char* text = copy.data();
    for (char* p = FindEquality(text); p; p = FindEquality(p + 2))
        p[1] = ' ';
    std::string from;
    std::size_t length = 0;
    if (char* at = sStatement::wordWhole(text, "FROM", 1, &length)) {
        from = at;
        *at = 0;
    }
    sStatement query("SELECT 1", this);
    if (from.empty()) {
        query << " WHERE " << text;
    } else {
        query.setData(("SELECT 1 " + from).c_str(), nullptr, this);
        sStatement::AgregatWhere(query, text);
    }
    query.SetCookieAlias(scope);
    if (defaults)
        query + *defaults;
    query.subst();
    std::string sql = query.getString();
    constexpr std::string_view bare = "SELECT 1 WHERE ";
    bool holds = false;
    if (from.empty() && std::string_view(sql).substr(0, bare.size()) == bare
        && CompareWholeNumbers(std::string_view(sql).substr(bare.size()), holds)) {
        interp::Trace(text, -1, 0);
        interp::Trace(sql, -1, 0);
        interp::Trace(from, 1, holds ? 1 : 0);
        return holds ? 1 : 0;
    }
    if (sRuntimeHost::s_setup & 0x10)
        interp::LowerOutsideQuotes(sql);
    interp::Trace(text, -1, 0);
    interp::Trace(sql, -1, 0);
    odbc::Statement& statement = WorkingStatement();
    std::string oem;
    odbc::TextDialect dialect = odbc::TextDialect::TSql;
    const std::string_view sent = TextToSend(sql, oem, dialect);
    struct CursorClose
    {
        odbc::Statement& statement;
        ~CursorClose() { statement.CloseCursor(); }
    } close{statement};
    sLockCritical lock(statement.Handle(), sXSet::m_crit_ODBC);
    OnSetOptions(statement.Handle());
    statement.ExecuteDirect(sent, dialect);
    const SQLRETURN fetched = odbc::Call([&] { return SQLFetch(statement.Handle()); });
    if (fetched == SQL_SUCCESS_WITH_INFO || fetched == SQL_NO_DATA)
        return 0;
    statement.Check(fetched);
    std::int32_t value = 0;
    SQLLEN indicator = 0;
    const SQLRETURN read = odbc::Call([&] {
        return SQLGetData(statement.Handle(), 1, SQL_C_SLONG, &value, sizeof value, &indicator);
    });
    interp::Trace(from, 1, value);
    if (read == SQL_SUCCESS_WITH_INFO || read == SQL_NO_DATA)
        return 0;
    statement.Check(read);
    return 1;
}

int sSqlManager::doIf(char* text)
{
    char* condition = text + 2;
    std::size_t length = 0;
    char* then = sStatement::wordWhole(condition, "THEN", 1, &length);
    if (!then)
        ThrowException(8012, text);
    char* branch = then + length;
    std::size_t elseLength = 0;
    char* otherwise = sStatement::wordWhole(branch, "ELSE", 1, &elseLength);
    *then = 0;
    if (prepareIf(condition)) {
        if (otherwise)
            *otherwise = 0;
    } else {
        if (!otherwise)
            return 0;
        branch = otherwise + elseLength;
        if (std::strlen(sUtil::skipBlank(branch)) < 3)
            return 0;
    }
    branch = sUtil::del_figurn(branch, false);
    sUtil::memCharMove(text, branch);
    return -1;
}

int sSqlManager::doWhile(char* text)
{
    std::size_t length = 0;
    char* then = sStatement::wordWhole(text, "THEN", 1, &length);
    if (!then)
        ThrowException(8012, text);
    std::string body = LoopBody(then + length);
    *then = 0;
    const std::string condition = text;
    // The body is split once for the passes of this run.
    std::vector<Piece> pieces;
    return RunWhile(condition, body.data(), &pieces);
}

int sSqlManager::RunWhile(std::string_view condition, char* body, std::vector<Piece>* kept)
{
    bool ran = false;
    int result = 0;
    while (prepareIf(condition)) {
        ran = true;
        if (!RunPass(body, result, kept))
            return result;
    }
    return ran ? -202 : -109;
}

void sSqlManager::KeepLoopParts(Piece& piece, const char* arguments)
{
    // doWhile's cuts, made on a copy: they depend on the text alone.
    piece.loopForm = Piece::LoopText;
    std::string text = arguments;
    std::size_t length = 0;
    char* then = sStatement::wordWhole(text.data(), "THEN", 1, &length);
    if (!then)
        return;
    // A body whose comments doWhile refuses takes its path, which reports the refusal.
    try {
        piece.loopBody = LoopBody(then + length);
    } catch (const sException&) {
        return;
    }
    *then = 0;
    piece.loopCondition = text.c_str();
    piece.loopPieces.clear();
    piece.loopForm = Piece::LoopKept;
}

int sSqlManager::RunKeptWhile(Piece& piece, char* arguments)
{
    if (piece.loopForm == Piece::LoopUnknown)
        KeepLoopParts(piece, arguments);
    if (piece.loopForm != Piece::LoopKept)
        return doWhile(arguments);
    // Neither the condition nor the body is changed by a pass: the kept texts serve every
    // run of the statement, and the body's split with them.
    return RunWhile(piece.loopCondition, piece.loopBody.data(), &piece.loopPieces);
}

int sSqlManager::doDoWhile(char* text)
{
    std::size_t length = 0;
    char* word = sStatement::wordWhole(text, "WHILE", 1, &length);
    if (!word)
        ThrowException(8013, text);
    const std::string condition = word + length;
    *word = 0;
    std::string body = LoopBody(text);
    std::vector<Piece> pieces;
    int result = 0;
    do {
        if (!RunPass(body.data(), result, &pieces))
            return result;
    } while (prepareIf(std::string_view(condition)));
    return -202;
}

bool sSqlManager::RunPass(char* body, int& result, std::vector<Piece>* kept)
{
    // The loop does not change the text it runs, so one copy serves every pass.
    const int pass = RunScript(body, false, kept);
    if (SignalPending()) {
        result = pass;
        return false;
    }
    if (pass > 0 || pass == -100) {
        result = pass > 0 ? 8009 : -100;
        return false;
    }
    result = pass;
    return true;
}

int sSqlManager::doSwitch(char* statement)
{
    std::size_t wordLength = 0;
    char* text = const_cast<char*>(sStatement::wordBegin(statement, "SWITCH", &wordLength));
    text = text ? text + wordLength : statement;
    // The block: the first part in parentheses outside braces, quotes and brackets, else the
    // first in braces.
    char* block = FirstBlock(text);
    char* end = BlockEnd(block);
    if (!end)
        ThrowException(8040, text);
    std::string cases(block + 1, end);
    sUtil::delComment(cases.data(), false, false);
    cases.resize(std::strlen(cases.c_str()));
    std::string selector(text, block);
    sUtil::delBlankEnter(selector.data());
    selector.resize(std::strlen(selector.c_str()));
    if (!selector.empty() && selector.front() == ':')
        selector.erase(0, 1);
    sStatement value(selector.c_str(), this);
    value.subst();
    std::string label = value.getString();
    if (!label.empty() && label.front() == '!')
        label.erase(0, 1);
    text::Trim(label);
    std::size_t length = 0;
    char* found = label.empty() ? nullptr
                                : sStatement::wordWhole(cases.data(), label, 1, &length);
    if (!found)
        found = sStatement::wordWhole(cases.data(), "DEFAULT", 1, &length);
    if (!found)
        return 0;
    // The label's own block when it follows the label; else the first in parentheses after
    // it, else the first in braces.
    char* after = const_cast<char*>(sUtil::skipBlank(found + length));
    char* open = *after == '(' || *after == '{' ? after : FirstBlock(after);
    char* caseEnd = BlockEnd(open);
    if (!caseEnd)
        ThrowException(8040, text);
    *caseEnd = 0;
    sUtil::memCharMove(statement, open + 1);
    return -219;
}
