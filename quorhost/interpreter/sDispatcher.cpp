// The dispatcher of one statement: its keyword among the 67 of the script language, the
// substitution of script values where the statement takes them, its executor, and plain
// SQL sent to the server under the one ODBC lock.
#include "interpreter/sSqlManager.h"

#include "InterpreterText.h"

#include "interpreter/aAlias.h"
#include "interpreter/sDelBindParam.h"
#include "interpreter/sException.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sStatement.h"
#include "interpreter/sString.h"
#include "interpreter/sUtil.h"
#include "interpreter/sXSet.h"

#include <odbc/CDBException.h>
#include <odbc/Savepoint.h>
#include <odbc/Statement.h>
#include <quordata/FatalDBError.h>
#include <quorkit/RookMessageBox.h>
#include <text/CaseRules.h>
#include <text/Secret.h>
#include <text/CodePages.h>
#include <text/Format.h>
#include <tsql/Rewriter.h>
#include <ui/MessageBoxStyles.h>

#include <cstring>
#include <iterator>
#include <string_view>

namespace {

// The statement keywords in their fixed order: the index selects the executor, the first
// match in this order wins. Indices 1 to 24 receive their text without substitution.
constexpr std::string_view Keywords[] = {
    "PREVIEW", "LET", "LOCAL", "ALIAS", "IF", "FREE", "FREEPROC", "WHILE", "DO", "DESTROY",
    "NEXT", "_INSERT", "_DELETE", "PREVIOUS", "LAST", "GOTO", "COMMIT", "ROLLBACK",
    "BEGIN TRANSACTION", "@@", "PROCLOCAL", "PROC", "SQL", "ARRAY", "STABLE", "BREAK",
    "RETURN", "VB", "XML", "J", "THIS", "DELPREVIEW", "SWITCH", "ErrorON", "ErrorOFF", "ERROR",
    "_UPDATE", "UPDATE", "INSERT INTO", "DELETE FROM", "SET", "EXECUTE", "Exec", "Call",
    "DRAWFIELD", "DISCOM", "ENCOM", "DISFIELD", "ENFIELD", "SHOW", "EDIT", "LPT", "PRN", "MSG",
    "PUT", "DIALOG", "BROWSER", "MDI", "REPORT", "KEY", "UDF", "CON", "ARM", "SYSTEM",
    "SHOWSQL", "XAPPLROLE", "XCHART",
};

// RunKeyword and the constants below select executors by position, so an inserted or removed
// keyword shifts the numbers after it. The assertion catches a changed count but not a changed
// order.
static_assert(std::size(Keywords) == 67);

// One past the last keyword: a text that matches none and goes to the server.
constexpr int PlainIndex = 67;
// These four must stay equal to the positions of LET, IF, WHILE and THIS in the table.
constexpr int LetIndex = 1;
constexpr int IfIndex = 4;
constexpr int WhileIndex = 7;
constexpr int ThisIndex = 30;
// Differs from PlainIndex in that no keyword search decided it. Both are substituted and end in
// PlainSql.
constexpr int NoIndex = -1;

// The text the status line shows for a statement outside SQL-debug and trace modes.
const char* const ServerWord = "Сервер";

// Decides where a word ends. Letters, digits and the underscore are not in the list, so "LETTER"
// is not LET, while "SET@x" does begin with SET. The end of the text counts as a delimiter.
bool IsWordDelimiter(char c)
{
    return !c || std::strchr(" @,()[]{}!\";\t\r\n'-*/=<>?\\+|:%.^", c) != nullptr;
}

// The index of the statement's keyword, or PlainIndex.
int MatchKeyword(const char* text, std::size_t& length)
{
    const char first = text::ToUpper(*text);
    for (int i = 0; i < static_cast<int>(std::size(Keywords)); ++i) {
        // The first letter is compared first, which rejects most entries cheaply. It works because
        // the text's letter is raised to upper case and the table's entries begin with a capital,
        // "_" or "@".
        const std::string_view keyword = Keywords[i];
        if (keyword.front() != first)
            continue;
        // A one-letter keyword matches on that letter alone, with no delimiter asked after it.
        if (keyword.size() == 1) {
            length = 1;
            return i;
        }
        const std::string_view rest = keyword.substr(1);
        // The length is bounded by strnlen, so a text shorter than the keyword is not read past
        // its end.
        if (!text::StartsWithNoCase(std::string_view(text + 1, strnlen(text + 1, rest.size())),
                                    rest))
            continue;
        if (!IsWordDelimiter(text[keyword.size()]))
            continue;
        length = keyword.size();
        return i;
    }
    return PlainIndex;
}

bool BeginsWithWord(const char* text, const char* word)
{
    return sStatement::wordBegin(text, word) != nullptr;
}

// The values a statement's substitution bound, for the one text the statement sends; the
// ones before come back at its end.
class PendingBindsScope
{
public:
    // The initializers save the old pointer before the body replaces it. Passing nullptr hides the
    // outer statement's values from a nested one, and the destructor brings them back on an
    // exception too.
    PendingBindsScope(sDelBindParam*& held, sDelBindParam* binds) : m_held(held), m_saved(held)
    {
        held = binds;
    }
    ~PendingBindsScope() { m_held = m_saved; }
    PendingBindsScope(const PendingBindsScope&) = delete;
    PendingBindsScope& operator=(const PendingBindsScope&) = delete;

private:
    sDelBindParam*& m_held;
    sDelBindParam* m_saved;
};


}

// Throws in every case, so callers need no return after it. The message shows at most 60
// characters of the statement, while the exception keeps it whole.
void interp::ThrowUnavailable(const char* statement)
{
    std::string head = sUtil::skipBlank(statement ? statement : "");
    if (head.size() > 60)
        head.resize(60);
    sException error(interp::OwnMessageCode, statement ? statement : "");
    error.m_strError = text::FillArguments("Оператор не выполняется этой версией среды: %s",
                                           {head});
    throw error;
}

void sSqlManager::Unavailable(const char* statement)
{
    interp::ThrowUnavailable(statement);
}

namespace {

// "J.name(arguments)" and "J.(parameters) {body}": the argument binder reads the variables
// its arguments name, so their text is not substituted first.
bool IsEngineProcedure(int index, const char* text)
{
    if (index < 27 || index > 29)
        return false;
    // The skipped length is that of the keyword: 2 for VB, 1 for J and 3 for XML. "J.name(1)"
    // leaves ".name(1)" and is an engine procedure, and blanks before the point are allowed.
    const char* after = sUtil::skipBlank(text + (index == 27 ? 2 : index == 29 ? 1 : 3));
    return *after == '.';
}

}

// Runs one statement: finds its index, substitutes values where that index allows it, finds the
// arguments and calls the executor. After a substitution the caller's statement pointer is moved
// into texts.buffer, so it holds as long as texts does and until the next substitution. With a
// piece, the index and the argument offset found in one run are used again in the next.
int sSqlManager::sqlCompile(Scratch& texts, char*& statement, bool dotFlag, Piece* piece)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    if (host)
        host->SetExecutingConnect(this);
    // The mark ErrorStatement sets belongs to one statement, so it is cleared before the next
    // begins.
    ClrMode(ProcessedOperatorErrorBit);
    texts.binds.shutdown();
    // A copy is needed for the statement view, because the steps below change the text in place.
    // It is made just when that view is on.
    std::string received;
    if (sRuntimeHost::is_showSql_On())
        received = statement;
    bool redispatch = false;
    // The loop runs a second time for a "+" statement alone: its text is first substituted and
    // then dispatched by the keyword the result begins with.
    for (;;) {
        int index = NoIndex;
        char* text = statement;
        while (*text == ' ')
            ++text;
        if (piece && piece->index != Piece::Unknown) {
            index = piece->index;
        } else if (dotFlag) {
            // Under the dot flag just these four words have an index. Anything else belongs to the
            // host's objects and leaves the dispatcher here.
            if (BeginsWithWord(text, "VB"))
                index = 27;
            else if (BeginsWithWord(text, "J"))
                index = 29;
            else if (BeginsWithWord(text, "XML"))
                index = 28;
            else if (BeginsWithWord(text, "THIS"))
                index = ThisIndex;
            else if (host)
                return host->ObjectStatement(*this, statement);
            else
                Unavailable(statement);
        } else {
            // The sign is overwritten with a blank, so the second pass does not meet it again.
            if (*text == '+') {
                *text = ' ';
                redispatch = true;
                while (*text == ' ')
                    ++text;
            }
            const char* named = sUtil::skipNameSql(text);
            const char* prefixed = text;
            if (*prefixed == '!')
                ++prefixed;
            if (*prefixed == '$')
                ++prefixed;
            const bool queryName = *prefixed == '@' || *prefixed == '#';
            // A text marked with "$" is either a Call, with index 43, or is sent without a
            // keyword.
            if (*text == '$' || (text[0] == '!' && text[1] == '$')) {
                index = text::StartsWithNoCase(named, "Call") ? 43 : NoIndex;
            } else if (BeginsWithWord(named, "SELECT") || BeginsWithWord(named, "Exec")) {
                // Rows into variables: the INTO executor, on the text as written; the step
                // debugger sees that text first.
                if (sStatement::wordWhole(text, "INTO", 1)) {
                    if (sRuntimeHost::is_showSql_On() && host) {
                        host->NotifyMainWindow(1, received.c_str());
                        host->NotifyMainWindow(2, statement);
                    }
                    return doInsert(statement);
                }
                // A query after a name with "@@" goes to the executor of global tables. After a
                // name with a single "@" or "#" it is refused with an exception.
                if (prefixed[0] == '@' && prefixed[1] == '@')
                    index = 19;
                else if (queryName)
                    Unavailable(statement);
                else
                    index = named[0] == 'S' || named[0] == 's' ? PlainIndex : 42;
            } else if (*text == '>') {
                if (sRuntimeHost::is_showSql_On() && host) {
                    host->NotifyMainWindow(1, received.c_str());
                    host->NotifyMainWindow(2, text);
                }
                return doPreView(text + 1, 0);
            } else {
                std::size_t length = 0;
                index = MatchKeyword(named, length);
                // MatchKeyword may have found a keyword after the name, but a name in front is
                // accepted for index 19 alone.
                if (queryName && index != 19)
                    Unavailable(statement);
            }
            // The same text dispatches the same way; a "+" statement's text is new each time.
            if (piece && !redispatch)
                piece->index = index;
            // Without the piece nothing of the second pass is kept, neither the index nor the
            // argument offset.
            if (redispatch)
                piece = nullptr;
        }

        // Indices 1 to 24 get their text as written, because their executors work on the names in
        // it and not on the values.
        const bool substituted =
            (index == 0 || index >= 25 || index == NoIndex) && !IsEngineProcedure(index, text);
        if (substituted) {
            if (!texts.substitution)
                texts.substitution = std::make_unique<sStatement>();
            sStatement& substitution = *texts.substitution;
            substitution.setData(statement, nullptr, this);
            substitution.SetCookieAlias(GetLocalOn() ? static_cast<void*>(m_cookieAlias)
                                                     : nullptr);
            // The values of an earlier pass are dropped first, so the list holds just those of
            // this text.
            texts.binds.shutdown();
            substitution.SetBindParam(&texts.binds);
            substitution.subst();
            // The substitution object stays in texts for later statements, so it is detached from
            // the list as soon as this text is done.
            substitution.SetBindParam(nullptr);
            texts.buffer.assign(substitution.getString());
            statement = texts.buffer.data();
        }

        char* run = statement;
        while (*run == ' ')
            ++run;
        if (*run == '!')
            ++run;
        if (*run == '$')
            ++run;
        // Fewer than 3 characters are no statement. The result is then the current value of
        // SQL_CODE, or 0 without a host or without that variable.
        if (std::strlen(run) < 3) {
            const aAlias* code = host ? host->GetaAlias("SQL_CODE", nullptr) : nullptr;
            long value = 0;
            if (code)
                *code >> value;
            return static_cast<int>(value);
        }
        if (redispatch) {
            redispatch = false;
            // The text is now an ordinary one, so the second pass looks for its keyword even if
            // the first was reached through the dot.
            dotFlag = false;
            continue;
        }
        if (sRuntimeHost::is_showSql_On() && host) {
            host->NotifyMainWindow(1, received.c_str());
            host->NotifyMainWindow(2, run);
        }
        if (!is_transaction_On())
            StatusLine(((sRuntimeHost::m_flags & 0x40) || (sRuntimeHost::m_trace & 1))
                           ? run
                           : ServerWord,
                       this);

        // The arguments: the text after the keyword and the blanks after it. THIS shows
        // what follows the one character after its keyword (the blank, comma or dot).
        char* arguments = run;
        // A piece's text not substituted has its arguments where they were the last time.
        const bool kept = piece && !substituted;
        // The offset is kept and not a pointer, since the text may lie elsewhere at the next run.
        // For "LET a=1" it is 4: three letters and one blank.
        if (kept && piece->argumentsAt >= 0) {
            arguments = statement + piece->argumentsAt;
        } else if (index >= 0 && index < PlainIndex) {
            char* keywordAt = const_cast<char*>(sUtil::skipNameSql(run));
            arguments = keywordAt + Keywords[index].size();
            if (index == ThisIndex) {
                if (*arguments)
                    ++arguments;
            } else {
                while (*arguments == ' ')
                    ++arguments;
            }
        }
        if (kept)
            piece->argumentsAt = static_cast<int>(arguments - statement);
        // A LET of a script run again finds its parsed assignments at its piece.
        if (index == LetIndex && piece)
            return RunLet(*piece, arguments);
        // Values the substitution bound go with the statement this keyword sends.
        PendingBindsScope binds(m_pendingBinds, texts.binds.GetSize() > 0 ? &texts.binds : nullptr);
        // The kept forms need a text that is the same at each run, hence the test for a piece that
        // was not substituted.
        if (index == IfIndex && kept && interp::KeptForms())
            return RunKeptIf(*piece, statement);
        if (index == WhileIndex && kept && interp::KeptForms())
            return RunKeptWhile(*piece, arguments);
        return RunKeyword(texts, index, statement, arguments);
    }
}

// Splits an IF into its condition and its two branches once, so later runs skip the search. The
// form is set to IfText at the start and to IfKept at the very end, so each early return leaves
// the piece on the ordinary path through RunIf.
void sSqlManager::KeepIfParts(Piece& piece, const char* statement)
{
    // The cuts of RunKeyword and doIf, made on a copy: they depend on the text alone.
    piece.ifForm = Piece::IfText;
    // The cuts below write zeros into the text, so they are made on a copy and the script's own
    // text stays whole.
    std::string text = statement;
    char* from = const_cast<char*>(sStatement::wordBegin(text.data(), "IF"));
    if (!from)
        from = text.data();
    char* condition = from + 2;
    std::size_t length = 0;
    char* then = sStatement::wordWhole(condition, "THEN", 1, &length);
    // Without a THEN there is nothing to split, and RunIf deals with the text.
    if (!then)
        return;
    char* branch = then + length;
    std::size_t elseLength = 0;
    char* otherwise = sStatement::wordWhole(branch, "ELSE", 1, &elseLength);
    *then = 0;
    // The zero written over THEN ends the condition here: "IF a=1 THEN ..." keeps " a=1 ". The
    // ELSE was already searched for from behind that place.
    piece.ifCondition = condition;
    piece.elseRuns = false;
    piece.elseBranch.clear();
    if (otherwise) {
        // Its closing brace lies after the ELSE, which ends the branch before it.
        char* other = otherwise + elseLength;
        // An ELSE followed by fewer than 3 characters does not run, the same limit sqlCompile puts
        // on a statement.
        piece.elseRuns = std::strlen(sUtil::skipBlank(other)) >= 3;
        if (piece.elseRuns)
            piece.elseBranch = sUtil::del_figurn(other, false);
        *otherwise = 0;
    }
    piece.thenBranch = sUtil::del_figurn(branch, false);
    // RunScript removes a branch's comments before it runs it; a text it refuses takes
    // that path, which reports the refusal when the branch is taken.
    try {
        for (std::string* script : {&piece.thenBranch, &piece.elseBranch}) {
            sUtil::delComment(script->data(), true, false);
            // The comments are removed within the buffer, which can leave the string longer than
            // its text. The size is brought back to the first zero.
            script->resize(std::strlen(script->c_str()));
        }
    } catch (const sException&) {
        return;
    }
    piece.ifForm = Piece::IfKept;
}

int sSqlManager::RunIf(char* statement)
{
    char* from = const_cast<char*>(sStatement::wordBegin(statement, "IF"));
    if (!from)
        from = statement;
    // An answer of -1 means that a branch is left in the buffer and has to be run. With any other
    // answer the IF is done and gives 0.
    if (doIf(from) != -1)
        return 0;
    return RunScript(from, true);
}

int sSqlManager::RunKeptIf(Piece& piece, char* statement)
{
    // The split is tried once per piece. A piece that ended as IfText is not tried again.
    if (piece.ifForm == Piece::IfUnknown)
        KeepIfParts(piece, statement);
    if (piece.ifForm != Piece::IfKept)
        return RunIf(statement);
    return RunIfParts(piece);
}

int sSqlManager::RunIfParts(Piece& piece)
{
    // The branch is not changed by its run: the kept text serves every pass.
    if (prepareIf(piece.ifCondition.c_str()))
        return RunScript(piece.thenBranch.data(), false, &piece.thenPieces);
    // A false condition without a branch to run gives 0.
    return piece.elseRuns ? RunScript(piece.elseBranch.data(), false, &piece.elsePieces) : 0;
}

// Tells whether RunKeptPiece may take the piece. A LET needs parsed assignments of the current
// generation, and an IF needs its parts kept. With debug mode, one of the tested trace bits or the
// statement view on, the answer is false, so the long path reports the statement.
bool sSqlManager::IsKeptPiece(const Piece& piece) const
{
    // What the dispatcher and the trace would do besides running the list or the IF's
    // parts: nothing while neither the trace, the step debugger nor the statement view is
    // on.
    const bool kept = piece.index == LetIndex
                          ? piece.assignments
                                && piece.assignmentsGeneration == m_assignmentsGeneration
                          : piece.index == IfIndex && piece.ifForm == Piece::IfKept;
    return kept
           && !((sRuntimeHost::m_flags & 0x40) || (sRuntimeHost::m_trace & (0x8000 | 0x1000 | 1))
                || sRuntimeHost::is_showSql_On());
}

// To be called just after IsKeptPiece said yes: it uses piece.assignments without testing the
// pointer. The steps before the branch or the assignments repeat those of sqlCompile and must be
// changed together with them.
int sSqlManager::RunKeptPiece(Scratch& texts, Piece& piece)
{
    // sqlCompile (and RunLet) for a text they have seen: the same steps, without copying
    // the text and finding its keyword and arguments again.
    if (sRuntimeHost* host = sRuntimeHost::Current())
        host->SetExecutingConnect(this);
    ClrMode(ProcessedOperatorErrorBit);
    texts.binds.shutdown();
    // The fixed word is enough here, since the modes that would show the statement's own text make
    // IsKeptPiece refuse the piece.
    if (!is_transaction_On() && sRuntimeHost::is_info_On())
        StatusLine(ServerWord, this);
    if (piece.index == IfIndex) {
        // Nothing was substituted: the branch sends no values bound before it.
        PendingBindsScope binds(m_pendingBinds, nullptr);
        return RunIfParts(piece);
    }
    if (piece.assignments->items.empty())
        return 0;
    // The quick form changes no mode: the scope of the others would leave them as they are.
    if (int result = 0; QuickLet(*piece.assignments, result))
        return result;
    sSqlManagerModeScope modes(*this, nullptr);
    return execString(*piece.assignments, 0);
}

// Calls the executor for an index and passes on its result. Negative results are codes for the
// script runner, such as -112 after a begun transaction. Positive ones from some executors are
// error codes and are thrown here. The statement comes by reference because a call replaces its
// text. Indices without a case go to RunHostKeyword.
int sSqlManager::RunKeyword(Scratch& texts, int index, char*& statement, char* arguments)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    switch (index) {
    case 1:
        return doLet(arguments, nullptr, nullptr, 0);
    case 2: {
        int code = 0;
        // A true answer means the prefix form was handled and code holds its result. Otherwise the
        // text is an ordinary declaration, made as a local one.
        if (doPrefixLocal(arguments, code)) {
            if (code > 0)
                ThrowException(code, arguments);
            return code;
        }
        return doAlias(arguments, 1);
    }
    case 3:
        return doAlias(arguments, 0);
    case 4:
        return RunIf(statement);
    case 5:
    case 6: {
        if (!host)
            return 0;
        // FREE and FREEPROC differ just in the collection the names are removed from.
        Collection_Alias& collection =
            index == 5 ? host->FixedVariables() : host->RuntimeProcedures();
        return host->doFree(arguments, collection) >= 0 ? -204 : 0;
    }
    case 9:
        return host && host->doFree(arguments, host->Queries()) >= 0 ? -107 : 0;
    case 19:
        return host ? host->SetGlobalTable(statement) : 0;
    case 7:
        return doWhile(arguments);
    case 8:
        return doDoWhile(arguments);
    case 15: {
        // The label is copied because it is trimmed in place, and the signal carries it to whoever
        // looks for it.
        std::string label = arguments;
        sUtil::rtrun(label.data());
        label.resize(std::strlen(label.c_str()));
        return Signal(-98, label);
    }
    case 16:
    case 17: {
        std::string name = arguments;
        text::Trim(name);
        // A COMMIT or ROLLBACK whose name is not that of the open transaction does nothing and
        // gives 0. Without names both sides are empty and match.
        if (!text::EqualNoCase(name, m_transactionName))
            return 0;
        if (index == 16)
            return CommitTrans() ? -113 : 0;
        return Rollback() ? -114 : 0;
    }
    case 18: {
        // The name is stored after the start succeeded, so a failed start leaves the former name
        // in place.
        if (!BeginTrans())
            return 0;
        std::string name = arguments;
        text::Trim(name);
        if (name.size() > 39)
            name.resize(39);
        m_transactionName = name;
        return -112;
    }
    case 10:
        // The number selects the operation in doNext: 0 NEXT, 1 _UPDATE, 2 _INSERT, 3 _DELETE, 4
        // PREVIOUS, 5 LAST.
        return doNext(arguments, 0, statement);
    case 11:
        return doNext(arguments, 2, statement);
    case 12:
        return doNext(arguments, 3, statement);
    case 13:
        return doNext(arguments, 4, statement);
    case 14:
        return doNext(arguments, 5, statement);
    case 24: {
        const int result = dosTable(arguments, false);
        if (result > 0)
            ThrowException(result, statement);
        return result;
    }
    case 36:
        return doNext(arguments, 1, statement);
    case 20:
    case 21:
        return doProc(arguments, index == 20);
    case 22:
        return SqlBlock(arguments);
    case 23:
        return doArray(arguments);
    case 25:
        return BreakStatement(arguments);
    case 26:
        return doReturn(arguments, false);
    case ThisIndex:
        return doThis(arguments);
    case 32: {
        // Just the answer -219 leaves text in the statement to be run as a script. Any other ends
        // the SWITCH with 0.
        if (doSwitch(statement) != -219)
            return 0;
        return RunScript(statement, true);
    }
    case 33:
        error_On(0);
        return 0;
    case 34:
        error_Off();
        return 0;
    case 35:
        return ErrorStatement(arguments);
    case 37:
    case 39:
        // In debug mode an UPDATE or DELETE FROM without a WHERE would touch the whole table, so
        // the user is asked first. Any answer but yes gives -100 and nothing is sent.
        if ((sRuntimeHost::m_flags & 0x40) && !sStatement::wordWhole(statement, "WHERE", 1)) {
            sString question;
            question.LoadStringA(index == 37 ? 120 : 119);
            question += statement;
            if (RookMessageBox(question.c_str(), 2, 6, nullptr, nullptr, nullptr) != IDYES)
                return -100;
        }
        return PlainSql(statement, index);
    case 38:
        return PlainSql(statement, index);
    case 40: {
        // doSet takes the SET forms of the script language. A result of 0 means it was none of
        // them, and the text goes to the server as its own SET.
        const int result = doSet(arguments);
        if (result != 0)
            return result;
        return PlainSql(statement, index);
    }
    case 41: {
        char* from = const_cast<char*>(sUtil::skipNameSql(statement));
        return exec_proc_fun(from, &statement);
    }
    case 42:
        // SQL Server knows Exec itself. For other servers the statement falls through and becomes
        // an ODBC call escape.
        if (IsMsSqlServer())
            return PlainSql(statement, index);
        [[fallthrough]];
    case 43: {
        // The arguments may point into texts.buffer, so the call is built in a string of its own
        // before that buffer is replaced.
        std::string call = MakeCallString(arguments);
        texts.buffer = std::move(call);
        statement = texts.buffer.data();
        // Index 43 keeps PlainSql from searching the finished call for EXECUTE and STRUCTURE.
        return PlainSql(statement, 43);
    }
    case PlainIndex:
    case NoIndex:
        return PlainSql(statement, index);
    default:
        return RunHostKeyword(index, statement, arguments);
    }
}

// Runs the block on a second connection opened like this one, so it has a session of its own. If
// that connection cannot be opened, the block runs here as an ordinary script.
int sSqlManager::SqlBlock(char* arguments)
{
    char* block = sUtil::del_figurn(arguments, false);
    std::string text = block;
    auto clone = std::make_unique<sSqlManager>(*this, nullptr);
    if (!clone->OpenLikeMe(*this, 2))
        return RunScript(text.data(), true);
    const int result = clone->sqlPrepare(text.data(), true);
    clone.reset();
    if (sRuntimeHost* host = sRuntimeHost::Current())
        host->SetExecutingConnect(this);
    return result;
}

// Ends a loop or a function, with a value if one is given. Signal -100 is a plain break and -99
// leaves a function with its result. The value is tried as a variable or field reference, then as
// an expression in parentheses, then as a query, and otherwise taken as literal text.
int sSqlManager::BreakStatement(char* arguments)
{
    char* value = const_cast<char*>(sUtil::skipBlank(arguments));
    if (!*value) {
        if (!is_intoFunction_On())
            return is_intoException_On() ? -100 : Signal(-100, "");
        return Signal(-99, "");
    }
    // Outside a function and an exception handler nobody receives the value: it is handed to
    // doReturn and the break goes on as a plain one.
    if (!is_intoFunction_On() && !is_intoException_On()) {
        doReturn(value, false);
        return -100;
    }
    if (*value == ':') {
        int type = 0;
        sField* field = nullptr;
        aAlias* variable = nullptr;
        sRuntimeHost* host = sRuntimeHost::Current();
        // The reference is trimmed on a copy, so that the text is still whole for the literal
        // branch if no variable or field is found.
        std::string reference = value;
        sUtil::rtrun(reference.data());
        reference.resize(std::strlen(reference.c_str()));
        const char* found = host ? host->GetVarText(reference.c_str(), type, field, variable)
                                 : nullptr;
        if (found && (variable || field))
            return Signal(-99, found);
    }
    std::string result;
    if (*value == '(') {
        sUtil calculator;
        calculator.calc(result, value);
    } else if (text::StartsWithNoCase(value, "SELECT") || text::StartsWithNoCase(value, "Exec")
               || text::StartsWithNoCase(value, "Call")) {
        // The query's first row, its columns joined, is the value; a query that does not
        // open has been reported.
        if (!read_sql_string(value, result, nullptr))
            ThrowException(8009, value);
        // The blank after the last column separates nothing.
        if (!result.empty() && result.back() == ' ')
            result.pop_back();
    } else {
        result = value;
        sUtil::putCtrlCode(result.data(), false);
        // Replacing the control codes can shorten the text within its buffer, so the size follows
        // the new end.
        result.resize(std::strlen(result.c_str()));
    }
    return Signal(-99, result);
}

// Raises an error from the script. "ERROR 50 text" gives code 50 and the message "text". Without a
// leading number, or with 0, the code is 8009 and the whole argument is the message. With errors
// switched off it does nothing.
int sSqlManager::ErrorStatement(char* arguments)
{
    if (is_error_Off())
        return 0;
    const char* rest = arguments;
    std::int32_t code = sUtil::Str2Long(arguments, &rest);
    if (code == 0) {
        rest = arguments;
        doReturn(arguments, true);
        code = 8009;
    }
    // Inside an exception handler the code is returned and not thrown, and SQL_CODE is left alone.
    if (is_intoException_On())
        return 8009;
    put_sql_code_1(code);
    SetMode(ProcessedOperatorErrorBit);
    const std::string message = sUtil::skipBlank(rest);
    ThrowException(static_cast<std::int16_t>(code), message.c_str());
}

// Takes the last script forms out of a text, EXECUTE, STRUCTURE and USE, and sends what remains. A
// call with index 43 skips the first two searches, since its text is already complete.
int sSqlManager::PlainSql(char*& statement, int index)
{
    char* text = statement;
    while (*text == ' ')
        ++text;
    // Declared out here because text may point into it until the statement is copied into sql.
    std::string expanded;
    if (index != 43) {
        std::size_t length = 0;
        if (char* execute = sStatement::wordWhole(text, "EXECUTE", 1, &length))
            return exec_proc_fun(execute, &statement);
        if (sStatement::wordWhole(text, "STRUCTURE", 0)) {
            expanded = text;
            const int result = doCreate(expanded);
            if (result > 0)
                ThrowException(result, statement);
            text = expanded.data();
        }
    }
    if (*text == '!')
        ++text;
    if (*text == '$')
        ++text;
    std::string sql = text;
    if (sRuntimeHost::s_setup & 0x10)
        interp::LowerOutsideQuotes(sql);
    if (BeginsWithWord(sql.c_str(), "USE")) {
        std::string workstation;
        std::size_t length = 0;
        // The part after "@@" names a workstation and is not for the server: "USE base @@ ARM1"
        // sends "USE base " and passes on "ARM1". The name is copied before the resize cuts it
        // off.
        if (const char* at = sStatement::wordWhole(sql.c_str(), "@@", 1, &length)) {
            const std::size_t offset = static_cast<std::size_t>(at - sql.c_str());
            workstation = sUtil::skipBlank(sql.c_str() + offset + length);
            sql.resize(offset);
        }
        return UseDatabase(sql, workstation);
    }
    return ExecuteDirect(sql);
}

// Sends one text, with its bound values if there are any, and reads its results to the end. It
// gives 0 on success and -1 for an error the script has switched off. Other errors are shown with
// their SQL and thrown on. The lock is held from setting the options until the cursor is closed.
int sSqlManager::ExecuteDirect(std::string_view text)
{
    odbc::Statement& statement = WorkingStatement();
    // The view that is sent may point into this string, so it is declared outside the try blocks
    // and lives through the call.
    std::string oem;
    odbc::TextDialect dialect = odbc::TextDialect::TSql;
    const std::string_view sent = TextToSend(text, oem, dialect);
    sLockCritical lock(statement.Handle(), sXSet::m_crit_ODBC);
    OnSetOptions(statement.Handle());
    const bool errorsOff = is_error_Off() != 0;
    try {
        // A statement whose errors the script lets pass must not take the open
        // transaction's earlier work with it.
        odbc::Savepoint savepoint(*this);
        try {
            if (m_pendingBinds) {
                sDelBindParam* binds = m_pendingBinds;
                // The pointer is cleared before the first use, so the values go with one
                // statement, even if this one fails.
                m_pendingBinds = nullptr;
                statement.Prepare(sent, dialect);
                binds->BindParam(statement.Handle());
                statement.Execute();
                // The bindings point into the caller's list, which the next statement empties. The
                // working statement must not keep them.
                SQLFreeStmt(statement.Handle(), SQL_RESET_PARAMS);
            } else {
                statement.ExecuteDirect(sent, dialect);
            }
            // Errors of later results appear just when they are read, so this stays inside the
            // inner try, where the savepoint can still undo the statement.
            statement.DrainResults();
        } catch (const CDBException&) {
            if (!errorsOff)
                throw;
            // Undoes this statement alone, so the script can go on in the same transaction.
            savepoint.RollBack();
            statement.CloseCursor();
            return -1;
        }
        savepoint.Release();
    } catch (const CDBException&) {
        if (!errorsOff)
            sUtil::ShowNativeSql(this, std::string(text).c_str());
        // Ends whatever the failed statement still has under way, so the shared working statement
        // can be used for the next text.
        statement.Cancel();
        statement.CloseCursor();
        throw;
    }
    statement.CloseCursor();
    return 0;
}

namespace interp {

// Lowers keywords and names but leaves literals and quoted names as they are: "SELECT 'AB' FROM
// [T1]" becomes "select 'AB' from [T1]". A doubled quote inside a literal closes it and opens it
// again at once, so 'It''s' stays whole.
void LowerOutsideQuotes(std::string& text)
{
    char close = 0;
    for (char& c : text) {
        if (close) {
            if (c == close)
                close = 0;
            continue;
        }
        if (c == '\'' || c == '"')
            close = c;
        else if (c == '[')
            close = ']';
        else
            c = text::ToLower(c);
    }
}

}

// Gives the text in the form the connection sends. Without the OEM mode that is the caller's own
// text, and held stays unused. With it the view points into held. The caller therefore keeps both
// alive while the view is in use.
std::string_view sSqlManager::TextToSend(std::string_view text, std::string& held,
                                         odbc::TextDialect& dialect)
{
    if (!is_Oem2Ansi_On())
        return text;
    // The server's page is OEM for this connection alone: the text is rewritten first and
    // then converted, so names and literals keep their code page 1251 rules.
    tsql::RewriteResult rewrite;
    const std::string_view rewritten = StatementText(text, dialect, rewrite);
    if (!rewrite.error.empty())
        throw CDBException(SQL_ERROR, rewrite.error + "\n");
    held = text::Cp1251ToCodePage(rewritten, text::CodePage::Oem866);
    // The text has already been rewritten, so the changed dialect keeps the statement from
    // rewriting it a second time.
    dialect = odbc::TextDialect::Native;
    return held;
}

// Changes the database of this connection and, when a workstation is named, moves the host's
// resource connection along and starts that workstation. The conditions are checked before the old
// session is closed, so a refused USE changes nothing.
int sSqlManager::UseDatabase(std::string_view text, std::string_view workstation)
{
    if (Dialect() == odbc::ServerDialect::SqlServer) {
        ExecuteDirect(text);
    } else {
        // PostgreSQL switches databases only by a new session: the connection opens again
        // on the named database, with nothing of the old session left to lose.
        std::string name(text::TrimView(text.substr(3)));
        if (name.size() >= 2 && ((name.front() == '[' && name.back() == ']')
                                 || (name.front() == '"' && name.back() == '"')))
            name = name.substr(1, name.size() - 2);
        if (name.empty())
            throw CDBException(SQL_ERROR, "USE: не указана база данных\n");
        if (IsTransactionPending() || is_transaction_On())
            throw CDBException(SQL_ERROR,
                               "USE: смена базы данных невозможна внутри транзакции\n");
        if (!GetRecordsets().empty())
            throw CDBException(SQL_ERROR,
                               "USE: смена базы данных невозможна при открытых запросах\n");
        std::string previous = m_strConnect;
        std::string next = previous;
        SetPartOfString(next, "Database=", name.c_str());
        // The working statement belongs to the session about to end, so it is released before the
        // connection opens again.
        m_statement.reset();
        try {
            CDatabaseEx::OpenEx(next.c_str(), noOdbcDialog);
        } catch (const CDBException&) {
            // The old database again, so the connection stays usable.
            CDatabaseEx::OpenEx(previous.c_str(), noOdbcDialog);
            SetLockTimeout();
            // A connection string can hold a password, so both copies are overwritten on this path
            // and on the successful one.
            text::Wipe(previous);
            text::Wipe(next);
            throw;
        }
        text::Wipe(previous);
        text::Wipe(next);
        // The timeout is a setting of the session, and the new session does not have it yet.
        SetLockTimeout();
        m_database = GetDatabaseName();
    }
    ReadServerDbName(false);
    if (workstation.empty())
        return 0;
    sRuntimeHost* host = sRuntimeHost::Current();
    sSqlManager* repository = host ? host->GetResourceConnect() : nullptr;
    if (!repository)
        return 0;
    // When the resource connection is another one, it gets the same USE. A result of 1 or more
    // stops here, before any document is closed.
    if (repository != this) {
        std::string again(text);
        const int result = repository->sqlPrepare(again.data(), true);
        if (result >= 1)
            return 0;
    }
    host->CloseLookUpDocuments();
    host->SetResourceDB(true);
    // A view need not end in a zero, so the name is copied into a string for the call below.
    const std::string arm(workstation);
    host->doARM(arm.c_str());
    return 0;
}

// Builds the ODBC call escape from a name and its arguments: "p" gives "{call p}", "p(1)" gives
// "{call p(1)}", and "p 1,2" gets its parentheses as "{call p( 1,2)}". A null pointer counts as an
// empty text.
std::string sSqlManager::MakeCallString(const char* call)
{
    const char* name = sUtil::skipBlank(call ? call : "");
    const char* end = name;
    // The cast matters for national letters, which would be negative as signed characters and end
    // the name. Anything up to the blank ends it, and so does the limit of 256 characters.
    while (static_cast<unsigned char>(*end) > ' ' && *end != '(' && end - name < 256)
        ++end;
    std::string text = "{call ";
    text.append(name, end);
    if (*end) {
        if (*end == '(') {
            text += end;
        } else {
            text += '(';
            text += end;
            text += ')';
        }
    }
    text += '}';
    return text;
}

void sSqlManager::StatusLine(const char* text, sSqlManager* connection)
{
    // A script thread's connection shows nothing (and touches none of what the interface
    // thread keeps). The same text as the one shown last changes nothing; a buffer used
    // again may hold another. Every statement comes here: what shows nothing is answered
    // first.
    if (connection && connection->GetThread())
        return;
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host || !sRuntimeHost::is_info_On() || sRuntimeHost::GetExitInstanse()
        || sRuntimeHost::GetExit() || (connection && connection == host->GetResourceConnect()))
        return;
    // The address is compared before the text because that is cheaper. It may belong to a buffer
    // that is gone, so it is compared but not read through. The contents are in shownText.
    static const char* shown = nullptr;
    static std::string shownText;
    if (text == shown && text && shownText == text)
        return;
    if (host->IsTerminalMode())
        return;
    // Recorded after the last test that can refuse, so a text that was not shown is not taken for
    // the one on the line.
    shown = text;
    shownText = text ? text : "";
    host->SetStatusText(text ? text : "");
}

// Translates one set of result codes into another. A code without a case comes back unchanged, so
// 0 stays 0.
int sSqlManager::FromWinCmdToDOS(int result)
{
    switch (result) {
    case 1: return 10;
    case 2: return 11;
    case 3: return 14;
    case 4: return 16;
    case 5: return 15;
    case 6: return 12;
    case 7: return 13;
    case 8: return 4;
    case 1024: return 112;
    case 1025: return 113;
    case 1026: return 114;
    default: return result;
    }
}

// Tells whether a code lies in one of the listed ranges, both ends included: 12 falls into {10,
// 16} and gives true, 17 lies between two ranges and gives false. A single code is written as a
// range with equal ends.
bool sSqlManager::IsMessageCode(int code)
{
    static constexpr struct Range
    {
        int from;
        int to;
    } Codes[] = {
        {3, 5},       {10, 16},     {20, 23},     {25, 25},     {29, 29},     {31, 31},
        {33, 36},     {39, 49},     {67, 71},     {112, 114},   {117, 120},   {2008, 2009},
        {2019, 2019}, {2021, 2021}, {2026, 2027}, {2035, 2037}, {2041, 2041}, {2047, 2047},
        {2053, 2054}, {2071, 2071}, {2089, 2092}, {2099, 2099}, {2120, 2121}, {2123, 2123},
        {2125, 2126}, {2128, 2128}, {2136, 2137}, {2141, 2141}, {2147, 2151}, {2153, 2154},
        {2156, 2165}, {2167, 2171}, {2199, 2199}, {2201, 2203},
    };
    for (const Range& range : Codes)
        if (code >= range.from && code <= range.to)
            return true;
    return false;
}
