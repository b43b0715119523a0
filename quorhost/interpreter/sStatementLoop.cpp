// The statement loop: script text split into statements and handed to the dispatcher,
// labels and GOTO, TRACE, the control signals, and what a failure does (rollback, OnError
// or OnBreak once, the report where it is first handled, 8009 to the runs above).
#include "interpreter/sSqlManager.h"

#include "InterpreterText.h"

#include "interpreter/aAlias.h"
#include "interpreter/sException.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sStatement.h"
#include "interpreter/sString.h"
#include "interpreter/sUtil.h"

#include <except/CException.h>
#include <odbc/CDBException.h>
#include <quordata/FatalDBError.h>
#include <quorkit/RookMessageBox.h>
#include <text/Format.h>

#include <memory>
#include <string>

#include <cerrno>
#include <cstring>

struct sSqlManager::Outcome
{
    enum Kind {
        Return,     // the run ends with the result
        Rethrow,    // the same exception passes up
        Raise8009,  // the runs above see an error already reported
        Signal,     // a control signal is pending and passes up
    } kind;
    int result;
};

namespace {



bool KeepsLastSql()
{
    return (sRuntimeHost::m_trace & 1) || (sRuntimeHost::m_flags & 0x40);
}

bool IsHeadEnd(char c)
{
    return !c || c == ' ' || c == '(' || c == '[' || c == '{' || c == '\'' || c == '"' || c == ';'
           || c == '@';
}

char* SkipControls(char* p)
{
    while (*p && static_cast<unsigned char>(*p) <= ' ')
        ++p;
    return p;
}

// A format of the string table with its "%ld", "%d" and "%s" filled in that order; the
// format never reaches printf, since a language above 1 reads it from the database.
std::string FillNumbers(std::string format, long number, int level, const std::string& text)
{
    if (const std::size_t at = format.find("%ld"); at != std::string::npos)
        format.replace(at, 3, std::to_string(number));
    if (const std::size_t at = format.find("%d"); at != std::string::npos)
        format.replace(at, 2, std::to_string(level));
    return text::FillArguments(format, {text});
}

// The label's place: after the first whole word of the name directly followed by ":".
char* FindLabel(char* script, const std::string& label)
{
    std::size_t length = 0;
    for (char* at = sStatement::wordWhole(script, label, 1, &length); at;
         at = sStatement::wordWhole(at + length, label, 1, &length)) {
        if (at[length] == ':')
            return at + length + 1;
        if (!length)
            break;
    }
    return nullptr;
}

}

inline bool sSqlManager::SqlCodeHolds(long code) const
{
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host || !m_sqlCode || m_sqlCodeGeneration != host->FixedVariables().Generation()
        || m_sqlCode->GetType() != AliasLong)
        return false;
    const void* value = m_sqlCode->GetTypedData();
    return value && *static_cast<const std::int32_t*>(value) == code;
}

// Every statement sets it: it stands beside the loop, which the compiler can then fit it
// into.
void sSqlManager::put_sql_code_1(long code)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host)
        return;
    Collection_Alias& variables = host->FixedVariables();
    if (!m_sqlCode || m_sqlCodeGeneration != variables.Generation()) {
        m_sqlCode = aAlias::GetaAlias("SQL_CODE", variables, 0, nullptr);
        m_sqlCodeGeneration = variables.Generation();
    }
    if (!m_sqlCode) {
        variables.Add(std::make_unique<aAlias>(code, "SQL_CODE", nullptr));
        m_sqlCode = nullptr;
        return;
    }
    if (m_sqlCode->GetType() == AliasLong) {
        const void* value = m_sqlCode->GetTypedData();
        if (value && *static_cast<const std::int32_t*>(value) == code)
            return;
    }
    *m_sqlCode = code;
}

int sSqlManager::Signal(int code, std::string_view text)
{
    m_signal = code;
    m_signalText.assign(text);
    return code;
}

void sSqlManager::ClearSignal()
{
    m_signal = 0;
    m_signalText.clear();
}

void sSqlManager::ThrowSignal()
{
    const int code = m_signal;
    std::string text = std::move(m_signalText);
    ClearSignal();
    throw sException(code, std::move(text));
}

void sSqlManager::ThrowException(int code, const char* text, aAlias* value)
{
    const std::string given = text ? text : "";
    if (text && !interp::IsSignalCode(code) && code != -97)
        interp::Trace(given, 0, code);
    throw sException(code, given, value);
}

int sSqlManager::sqlPrepare(char* text, bool removeComments)
{
    const int result = RunScript(text, removeComments);
    // A signal no run of this call handled leaves as the exception it is.
    if (SignalPending())
        ThrowSignal();
    return result;
}

int sSqlManager::EndRun(const Outcome& outcome)
{
    if (outcome.kind == Outcome::Raise8009)
        throw sException(8009, std::string());
    if (outcome.kind == Outcome::Signal)
        return m_signal;
    put_sql_code_1(outcome.result);
    SetLevelToZero(outcome.result);
    return outcome.result;
}

int sSqlManager::RunScript(char* script, bool removeComments, std::vector<Piece>* kept)
{
    if (!script)
        return 0;
    if (removeComments) {
        try {
            sUtil::delComment(script, true, false);
        } catch (sException& e) {
            if (m_level > 0)
                throw;
            SetLevelToZero(0);
            sUtil::ReportError(e, false, this, false);
            return 8009;
        }
    }
    if (!*script)
        return 0;
    if (KeepsLastSql())
        sUtil::s_last_sql = script;
    char* pointer = script;
    ScratchFrame frame(*this);
    Scratch& texts = frame.texts;
    ++m_level;
    for (;;) {
        int result = 0;
        try {
            bool codePut = false;
            result = RunStatements(texts, script, pointer, result, kept, codePut);
            if (!SignalPending()) {
                --m_level;
                if (!codePut)
                    put_sql_code_1(result);
                SetLevelToZero(result);
                return result;
            }
        } catch (sException& e) {
            FatalDBError(e);
            if (interp::IsSignalCode(e.m_code)) {
                Signal(e.m_code, e.m_strText);
            } else {
                --m_level;
                if (e.m_code == 9999) {
                    if (m_level > 0) {
                        try {
                            Rollback();
                        } catch (const std::exception&) {
                        }
                        --m_level;
                    }
                    SetLevelToZero(0);
                    return 9999;
                }
                const std::string statement = texts.current ? *texts.current : std::string();
                const Outcome outcome = CatchError(e.m_code, true, &e, statement.c_str(), script);
                if (outcome.kind == Outcome::Rethrow)
                    throw;
                return EndRun(outcome);
            }
        } catch (CException& e) {
            if (auto* db = dynamic_cast<CDBException*>(&e))
                FatalDBError(*db);
            --m_level;
            const std::string statement = texts.current ? *texts.current : std::string();
            const Outcome outcome = CatchError(8009, false, &e, statement.c_str(), script);
            if (outcome.kind == Outcome::Rethrow)
                throw;
            return EndRun(outcome);
        } catch (...) {
            // Anything else: the work of the transaction cannot be trusted.
            if (m_level < 1) {
                m_level = 0;
                try {
                    Rollback();
                } catch (CException& failure) {
                    sUtil::ReportError(failure, false, this, false);
                }
                put_sql_code_1(8009);
                SetLevelToZero(8009);
                return 8009;
            }
            try {
                Rollback();
            } catch (CException& failure) {
                sUtil::ReportError(failure, false, this, false);
            }
            --m_level;
            if (sRuntimeHost::m_flags & 0x40) {
                if (sRuntimeHost* host = sRuntimeHost::Current()) {
                    host->NotifyMainWindow(4, nullptr);
                    host->BringDesignerToFront();
                }
                sString format;
                format.LoadStringA(116);
                const std::string message = FillNumbers(format, errno, m_level + 1,
                                                        texts.current ? *texts.current
                                                                      : std::string());
                RookMessageBox(message.c_str(), 1, 1, nullptr, nullptr, nullptr);
            }
            SetLevelToZero(0);
            throw sException(8009, std::string());
        }

        // A control signal reached this run.
        --m_level;
        if (m_signal == -99) {
            SetLevelToZero(0);
            return -99;
        }
        if (m_signal == -98) {
            const std::string label = m_signalText;
            if (label.empty() || m_level < 0) {
                ClearSignal();
                SetLevelToZero(0);
                return -100;
            }
            char* found = FindLabel(script, label);
            if (!found)
                return -98;
            ClearSignal();
            pointer = found;
            ++m_level;
            continue;
        }
        const std::string statement = m_signalText;
        ClearSignal();
        const Outcome outcome = CatchError(-100, true, nullptr, statement.c_str(), script);
        if (outcome.kind == Outcome::Rethrow)
            return Signal(-100, statement);
        return EndRun(outcome);
    }
}

void sSqlManager::AddScratch()
{
    m_scratch.push_back(std::make_unique<Scratch>());
}

char* sSqlManager::SplitStatement(char* pointer, Piece& piece)
{
    piece.kind = Piece::Short;
    piece.dot = false;
    piece.index = Piece::Unknown;
    piece.argumentsAt = -1;
    piece.ifForm = Piece::IfUnknown;
    piece.text.clear();
    char* p = SkipControls(pointer);
    if (!*p) {
        piece.kind = Piece::End;
        return p;
    }
    // TRACE writes its text and runs nothing.
    std::size_t wordLength = 0;
    if (sStatement::wordBegin(p, "TRACE", &wordLength)) {
        char* end = sUtil::str_find_chr(p + wordLength, ';', 1);
        char* text = p + wordLength;
        while (*text == ' ')
            ++text;
        const char* stop = end ? end : text + std::strlen(text);
        piece.kind = Piece::Trace;
        piece.text.assign(text, static_cast<std::size_t>(stop - text));
        return end ? SkipControls(end + 1) : const_cast<char*>(stop);
    }
    while (*p == ' ')
        ++p;
    // The head word: a dot makes an object call, a colon ends a label.
    char* start = p;
    char* headEnd = p;
    for (;; ++headEnd) {
        const char c = *headEnd;
        if (IsHeadEnd(c))
            break;
        if (c == '.') {
            piece.dot = true;
            break;
        }
        if (c == ':') {
            start = headEnd + 1;
            ++headEnd;
            break;
        }
    }
    char* end = sUtil::str_find_chr(headEnd, ';', 1);
    char* stop = end ? end : headEnd + std::strlen(headEnd);
    const std::size_t length = static_cast<std::size_t>(stop - start);
    if (length >= 3) {
        piece.text.assign(start, length);
        sUtil::delComment(piece.text.data(), true, false);
        piece.text.resize(std::strlen(piece.text.c_str()));
        piece.kind = piece.text.size() >= 3 ? Piece::Statement : Piece::Empty;
    }
    piece.last = !end;
    return end ? end + 1 : stop;
}

void sSqlManager::SplitScript(char* script, std::vector<Piece>& pieces)
{
    // The pieces change only once the whole text is split: a statement whose comments are
    // refused leaves no part of a split to be taken for the script's next time.
    std::vector<Piece> split;
    for (char* p = script;;) {
        split.emplace_back();
        Piece& piece = split.back();
        p = SplitStatement(p, piece);
        if (piece.kind == Piece::End || piece.last)
            break;
    }
    pieces.swap(split);
}

int sSqlManager::RunStatements(Scratch& texts, char* script, char*& pointer, int result,
                               std::vector<Piece>* kept, bool& codePut)
{
    // A text run again (a loop's body) is split once: its pieces depend on nothing else.
    // The caller that keeps them has them split at the first run; other texts are split
    // again unless they are the last or the one before it that this level split.
    const bool whole = pointer == script;
    kept = whole && interp::KeptForms() ? kept : nullptr;
    if (kept) {
        if (kept->empty())
            SplitScript(script, *kept);
    } else if (whole && texts.splitScript != script) {
        // The split before serves again when it is of this text.
        if (interp::KeptForms()) {
            texts.pieces.swap(texts.otherPieces);
            texts.splitScript.swap(texts.otherScript);
        }
        if (texts.splitScript != script) {
            SplitScript(script, texts.pieces);
            texts.splitScript = script;
        }
    }
    std::vector<Piece>& pieces = kept ? *kept : texts.pieces;
    std::size_t next = 0;
    for (;;) {
        // A piece outside the kept split lives in the frame, so that the statement's text
        // is still there for the handlers of its failure.
        Piece* piece = &texts.single;
        codePut = false;
        if (whole) {
            if (next >= pieces.size())
                break;
            piece = &pieces[next++];
        } else {
            pointer = SplitStatement(pointer, texts.single);
        }
        if (piece->kind == Piece::End)
            break;
        if (piece->kind == Piece::Trace) {
            if (sRuntimeHost* host = sRuntimeHost::Current())
                host->PutInDebug(piece->text, 0, 0);
        } else if (piece->kind == Piece::Short) {
            if (GetBreakOnZero())
                break;
        } else if (piece->kind == Piece::Statement) {
            texts.current = &piece->text;
            if (whole && interp::KeptForms() && IsKeptPiece(*piece)) {
                result = RunKeptPiece(texts, *piece);
            } else {
                std::string& buffer = texts.buffer;
                buffer.assign(piece->text);
                interp::Trace(buffer, -1, 0);
                if (KeepsLastSql())
                    sUtil::s_last_sql_string = buffer;
                char* statement = buffer.data();
                result = sqlCompile(texts, statement, piece->dot, whole ? piece : nullptr);
            }
            if (SignalPending())
                return result;
            if (!SqlCodeHolds(result))
                put_sql_code_1(result);
            if (result > 0 && !is_error_Off())
                ThrowException(result, piece->text.c_str());
            if (result == -100) {
                if (GetThread())
                    break;
                return Signal(-100, piece->text);
            }
            interp::Trace(piece->text, 1, result);
            codePut = !interp::Tracing();
        }
        if (piece->last || (!whole && !*pointer))
            break;
    }
    return result;
}

sSqlManager::Outcome sSqlManager::CatchError(int code, bool scriptException,
                                             const CException* exception,
                                             const char* statementText, const char* scriptText)
{
    if (!scriptException)
        code = 8009;
    interp::Trace(scriptText ? scriptText : statementText, 1, code);
    const bool errorsOff = is_error_Off() != 0;
    if (errorsOff)
        code = -100;
    int result = code;
    if (code != -100) {
        try {
            Rollback();
        } catch (CException& failure) {
            sUtil::ReportError(failure, false, this, false);
        }
        // The caller handles the failure: it passes up at every level, shown to nobody.
        if (is_quietReports_On()) {
            if (m_level <= 0) {
                m_level = 0;
                put_sql_code_1(code);
                SetLevelToZero(code);
            }
            return {Outcome::Rethrow, code};
        }
        // An error reported below: OnError runs here too, and the runs above see 8009.
        if (scriptException && code == 8009) {
            int ignored = 0;
            if (!is_intoErrBreak_On() && RunErrorProcedure("OnError", 8009, ignored)
                && SignalPending())
                return {Outcome::Signal, m_signal};
            if (m_level > 0)
                return {Outcome::Rethrow, 8009};
            m_level = 0;
            return {Outcome::Return, 8009};
        }
    }
    if (!is_intoErrBreak_On()
        && RunErrorProcedure(code == -100 ? "OnBreak" : "OnError", code, result)
        && SignalPending())
        return {Outcome::Signal, m_signal};
    if (code != -100) {
        if (auto* script = dynamic_cast<const sException*>(exception)) {
            sException copy = *script;
            sUtil::ReportError(copy, false, this, false);
        } else if (auto* db = dynamic_cast<const CDBException*>(exception)) {
            CDBException copy = *db;
            sUtil::ReportError(copy, false, this, false);
        } else if (exception) {
            CException copy = *exception;
            sUtil::ReportError(copy, false, this, false);
        }
    } else if (!errorsOff && m_level > 0) {
        return {Outcome::Rethrow, -100};
    }
    if (m_level <= 0) {
        m_level = 0;
        return {Outcome::Return, result};
    }
    if (result != -100)
        return {Outcome::Raise8009, 8009};
    return {Outcome::Return, -100};
}

bool sSqlManager::RunErrorProcedure(const char* name, int code, int& result)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host)
        return false;
    CLaunchpadDoc* document = GetLocalOn() ? m_cookieAlias : nullptr;
    // A run-time procedure is freed once it ran; a stored one is read again next time.
    std::string text;
    const bool runtime = host->GetProc(name, document) != nullptr;
    if (runtime)
        text = host->GetProc(name, document)->GetText();
    else if (!host->LoadStoredProcedure(name, false, text))
        return false;
    const std::uint32_t before = intoErrBreak_On();
    put_sql_code_1(code);
    struct Release
    {
        sSqlManager& connection;
        sRuntimeHost& host;
        const char* name;
        CLaunchpadDoc* document;
        bool runtime;
        std::uint32_t before;
        ~Release()
        {
            if (runtime)
                host.RuntimeProcedures().free(host.GetProc(name, document));
            connection.intoErrBreak_Off(before);
        }
    } release{*this, *host, name, document, runtime, before};
    result = RunScript(text.data(), true);
    return true;
}

void sSqlManager::SetLevelToZero(int result)
{
    if (m_level <= 0) {
        m_level = 0;
        (void)result;
        ClrMode(ErrorOffBit | CtrlAliasBit | ProgressBit | LocalOnBit | OnlyUsesFieldBit);
        EndRunProgress();
        if (sRuntimeHost::s_configured_wait_interval)
            sRuntimeHost::s_wait_interval = sRuntimeHost::s_configured_wait_interval;
        if (sRuntimeHost* host = sRuntimeHost::Current())
            host->freeLocal(this, false);
    }
    if (!is_transaction_On() && sRuntimeHost::is_info_On())
        StatusLine("", this);
}
