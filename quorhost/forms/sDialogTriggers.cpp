// The dialog form's triggers: the assignment, before and after parts of its record texts,
// run with the record's old and edited values as the named record sets "@old" and "@new";
// the INIT text of a new record, the TAB text of a field left, the END and Cancel texts.
#include "FieldReferences_p.h"
#include "forms/sDialog.h"

#include "forms/sLookUp.h"

#include <except/CException.h>
#include <interpreter/aSelect.h>
#include <interpreter/sException.h>
#include <interpreter/sField.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <odbc/CDBException.h>
#include <odbc/Savepoint.h>
#include <quordata/FatalDBError.h>
#include <controls/sLabel.h>
#include <controls/sStaticText.h>
#include <shell/CLaunchpadApp.h>
#include <shell/sDialogDoc.h>

#include <QApplication>
#include <QPointer>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// The cast keeps bytes above 127 from turning negative, where char is signed, and passing as
// blanks. NUL, tab and line breaks all count as blank.
bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

// Returns a copy, so the result may replace the very string the view points into, as WithoutPair
// does with its own argument.
std::string Trimmed(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

// Declared ahead because PastPair and FindOutsidePairs call each other: a bracket is passed by
// searching for its closing partner, and that search passes the pairs nested inside it.
std::size_t PastPair(std::string_view text, std::size_t open);

// The first `wanted` from `from` on outside quotes and brackets, or npos.
std::size_t FindOutsidePairs(std::string_view text, std::size_t from, char wanted)
{
    // The step is left out of the loop head because a pair moves i past its end in one go. In
    // "(a;b);c" a search for ';' jumps from 0 to 5 and answers 5, not 2.
    for (std::size_t i = from; i < text.size();) {
        const char c = text[i];
        // Tested before the opening characters, so a search for a closing bracket ends at its own
        // level; a closing bracket that was not asked for is passed as plain text.
        if (c == wanted)
            return i;
        if (c == '\'' || c == '"' || c == '(' || c == '{' || c == '[') {
            i = PastPair(text, i);
            // A pair that never closes ends the whole search with npos, so a wanted character
            // after it is not reported.
            if (i == std::string_view::npos)
                return i;
        } else {
            ++i;
        }
    }
    return std::string_view::npos;
}

// The position after the quote or bracket pair that opens at `open`, or npos.
std::size_t PastPair(std::string_view text, std::size_t open)
{
    // The character at `open` must exist and be one of the five opening ones; anything but a
    // quote, "(" or "{" is treated as "[".
    const char first = text[open];
    if (first == '\'' || first == '"') {
        for (std::size_t i = open + 1; i < text.size(); ++i)
            if (text[i] == first) {
                // A doubled quote stands for one quote inside the literal and does not end it:
                // 'it''s' is a single literal, and the answer for it is 7.
                if (i + 1 < text.size() && text[i + 1] == first)
                    ++i;
                else
                    return i + 1;
            }
        return std::string_view::npos;
    }
    const char close = first == '(' ? ')' : first == '{' ? '}' : ']';
    const std::size_t at = FindOutsidePairs(text, open + 1, close);
    return at == std::string_view::npos ? at : at + 1;
}

// The first ";" outside quotes and brackets, or npos.
std::size_t StatementEnd(std::string_view text)
{
    return FindOutsidePairs(text, 0, ';');
}

// The text without an enclosing ( ) or { } pair.
std::string WithoutPair(std::string text)
{
    text = Trimmed(text);
    // The pair has to span the whole text. "(a)+(b)" stays as it is, since its first pair ends at
    // 3 and not at 7. One layer comes off per call, so "((a))" gives "(a)".
    if (text.size() >= 2 && (text.front() == '(' || text.front() == '{')
        && PastPair(text, 0) == text.size())
        return Trimmed(std::string_view(text).substr(1, text.size() - 2));
    return text;
}

bool IsNameCharacter(char c)
{
    return sField::IsAlNum(c) || c == '_';
}

// The trigger's field references made references to the two named record sets: "@name"
// the value before editing, "#name" the edited one. Only names of the record's fields are
// taken, outside quoted literals; the interpreter writes each value as its quoted literal
// when the statement runs, so no value is read as statement text.
std::string ToNamedSets(std::string_view text, sFieldsManager& fields)
{
    std::string out;
    // Each reference replaced grows by four characters, "@x" to "@old.x", so eight of them fit the
    // reserve; more only cost another allocation.
    out.reserve(text.size() + 32);
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\'' || c == '"') {
            const std::size_t past = PastPair(text, i);
            // A literal that is not closed runs to the end of the text and is copied unchanged,
            // references and all.
            const std::size_t end = past == std::string_view::npos ? text.size() : past;
            out.append(text.substr(i, end - i));
            i = end;
            continue;
        }
        // A sign that follows ":" or "@" belongs to another notation and is left alone, so
        // "@@name" passes through unchanged.
        if ((c == '@' || c == '#') && i + 1 < text.size() && IsNameCharacter(text[i + 1])
            && !(i > 0 && (text[i - 1] == ':' || text[i - 1] == '@'))) {
            std::size_t end = i + 1;
            while (end < text.size() && IsNameCharacter(text[end]))
                ++end;
            const std::string name(text.substr(i + 1, end - i - 1));
            // A name followed by ".", ":", "(" or "[" is not a plain field reference. This also
            // keeps a reference already written as "@old.price" from being rewritten, even if a
            // field is called "old".
            const bool qualified = end < text.size() && (text[end] == '.' || text[end] == ':'
                                                        || text[end] == '(' || text[end] == '[');
            // All-digit names such as "@1" stay as written even if a field bears that name. With a
            // field "price", "@price > 5" becomes "@old.price > 5"; without one, the sign is
            // copied and the name follows it character by character.
            if (!qualified && !std::all_of(name.begin(), name.end(), [](char d) { return d >= '0' && d <= '9'; }) && fields.GetFieldNo(name.c_str()) >= 0) {
                out += c == '@' ? "@old." : "@new.";
                out += name;
                i = end;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

// The document whose script runs, the connection's and the application's, for the scope.
class TriggerScope
{
public:
    // Takes over the state a script depends on: active document, connection alias, local flag and
    // cursor. The constructor notes the earlier values before it changes them, and the object must
    // outlive every statement that relies on them.
    TriggerScope(CLaunchpadDoc* document, sFieldsManager* fields, sSqlManager* connection)
        : m_connection(connection)
    {
        if ((m_app = CLaunchpadApp::App())) {
            m_savedDocument = m_app->GetLocalDocument();
            m_app->SetActiveDocument(document);
        }
        if (m_connection) {
            // Read before the fields set the alias on this connection; read afterwards, the
            // destructor could put back the trigger's own state instead of the caller's.
            m_alias = m_connection->GetCookieAlias();
            m_local = m_connection->GetLocalOn() != 0;
            if (fields)
                fields->SetCookieAlias(m_connection, document);
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // Undoes the constructor's steps in reverse order. It runs on early returns and on exceptions
    // too, so the script's errors leave through DoTrigger and DoInitSQL with the caller's state
    // restored.
    ~TriggerScope()
    {
        QApplication::restoreOverrideCursor();
        if (m_connection) {
            m_connection->SetCookieAlias(m_alias);
            m_local ? m_connection->SetLocalOn() : m_connection->ClrLocalOn();
        }
        if (m_app)
            m_app->SetActiveDocument(m_savedDocument);
    }
    TriggerScope(const TriggerScope&) = delete;
    TriggerScope& operator=(const TriggerScope&) = delete;

private:
    CLaunchpadApp* m_app = nullptr;
    // Guarded, because a script may close the document that was active before; the application is
    // then given null and not a dangling pointer.
    QPointer<CLaunchpadDoc> m_savedDocument;
    sSqlManager* m_connection;
    CLaunchpadDoc* m_alias = nullptr;
    bool m_local = false;
};

// The assignments to the record's fields, which may read fields only; 8009 with the
// assignments' text when they fail.
int AssignFields(sSqlManager& connection, std::string assignments, const std::string& text,
                 sFieldsManager* target, sFieldsManager* source)
{
    // The value ModeOn returns goes back to ModeOff on both ways out, so the restriction to fields
    // does not outlast this call.
    const std::uint32_t was = connection.ModeOn(sSqlManager::OnlyUsesFieldBit);
    int result = 0;
    try {
        // doLet is given a writable buffer, which is why the assignments come by value; `text`
        // stays as written for the error message.
        result = connection.doLet(assignments.data(), target, source, 0);
    } catch (...) {
        connection.ModeOff(sSqlManager::OnlyUsesFieldBit, was);
        throw;
    }
    connection.ModeOff(sSqlManager::OnlyUsesFieldBit, was);
    // Only a positive result is a failure here; zero and negative ones go back to the caller.
    if (result > 0)
        sSqlManager::ThrowException(8009, text.c_str());
    return result;
}

// The interpreter's codes that end a trigger as done: BREAK, a skip and a plain RETURN.
bool EndsTriggerAsDone(const CException& error)
{
    // The pointer form of the cast gives null for other exception classes, so a database error is
    // not mistaken for a script's ending.
    const auto* script = dynamic_cast<const sException*>(&error);
    if (!script)
        return false;
    const int code = script->m_code;
    // A -99 with text is a RETURN with a value and does not count as done. It leaves DoTrigger as
    // an exception, which the cancel branch of OnCloseBrowser relies on.
    return code == -100 || code == -98 || (code == -99 && script->m_strText.empty());
}

}

// Cuts "(assignments); BEFORE {block}; rest" into its three parts. "(#a=1); BEFORE {x}; y" gives
// let "#a=1", before "x" and after "y". Null outputs are skipped, and a part that is absent leaves
// its output untouched, so callers pass empty strings. The answer is the bracket that opened the
// BEFORE block, or "{" without one.
char sDialog::SplitTriggerText(const std::string& text, std::string* let, std::string* before,
                               std::string* after)
{
    if (text.size() < 3)
        return '{';
    std::string rest = Trimmed(text);
    // Only a leading "(" marks assignments. Without a ";" after them they are the whole text, and
    // nothing remains for the other parts.
    if (!rest.empty() && rest.front() == '(') {
        const std::size_t end = StatementEnd(rest);
        if (let)
            *let = WithoutPair(rest.substr(0, end));
        rest = end == std::string::npos ? std::string() : Trimmed(rest.substr(end + 1));
    }
    std::size_t length = 0;
    // Without the word BEFORE, everything left over is the after part.
    if (!sStatement::wordBegin(rest.c_str(), "BEFORE", &length)) {
        if (after && !rest.empty())
            *after = rest;
        return '{';
    }
    std::string block = Trimmed(std::string_view(rest).substr(length));
    // An unbracketed BEFORE takes all the rest, semicolons included, and leaves no after part:
    // "BEFORE x; y" gives before "x; y".
    if (block.empty() || (block.front() != '(' && block.front() != '{')) {
        if (before && !block.empty())
            *before = block;
        return '{';
    }
    const char opened = block.front();
    // Semicolons inside the block do not end it. In "{a; b}; c" the end is found at 6, so both
    // statements stay in the before part.
    const std::size_t end = StatementEnd(block);
    std::string body = WithoutPair(block.substr(0, end));
    sUtil::delComment(body.data(), false, false);
    // delComment edits the buffer in place and cannot shorten the string itself, so the text is
    // read again through c_str() up to its first NUL.
    body = Trimmed(body.c_str());
    if (before && !body.empty())
        *before = body;
    if (end != std::string::npos) {
        std::string tail = Trimmed(std::string_view(block).substr(end + 1));
        if (after && !tail.empty())
            *after = tail;
    }
    return opened;
}

// Opens the rewriting to code outside this file, so that quotes, qualified names and unknown names
// are treated there just as in the triggers.
std::string forms::FieldReferencesToNamedSets(std::string_view text, sFieldsManager& fields)
{
    return ToNamedSets(text, fields);
}

// Runs one pass of a trigger. An action that needs both passes calls it twice, with `before` true
// and then false: the first pass runs the assignments and the BEFORE block, the second only the
// after part. PhaseLetOnly stops after the assignments. Script endings that count as done are
// absorbed here, other errors reach the caller.
void sDialog::DoTrigger(int index, std::uint32_t action, bool before, std::uint32_t phase)
{
    if (index < 0 || index >= static_cast<int>(m_triggers.size()))
        return;
    // A copy, so the text stays whole even if the entry in m_triggers changes while the script
    // runs.
    const std::string text = m_triggers[static_cast<std::size_t>(index)];
    if (text.size() <= 3)
        return;
    CLaunchpadDoc* document = GetDocument();
    sTable* table = GetRecordset();
    sSqlManager* connection = table ? table->sqlManager() : nullptr;
    if (!document || !connection)
        return;
    sFieldsManager* fields = table->GetFields();
    if (before && !(phase & PhaseLetOnly)) {
        // The record's fields may have gone with a re-opened record set.
        if (!fields || !sFieldsManager::ValidPtr(fields))
            sSqlManager::ThrowException(8098, text.c_str());
        if (sRuntimeHost* host = sRuntimeHost::Current())
            host->Queries().upstack(fields);
        // Only bits 1 to 5 of the action are handed to the script: 0x61 arrives as 0x20.
        connection->put_Int_Alias("DLGACTION", static_cast<std::int32_t>(action & 0x3E), 0);
    }
    if (!fields)
        return;
    TriggerScope scope(document, fields, connection);
    std::string let;
    std::string beforePart;
    std::string afterPart;
    SplitTriggerText(text, &let, &beforePart, &afterPart);
    if (before && !let.empty()) {
        // The assignments read the edited values, "#" as "@", and may name fields only.
        std::string assignments = let;
        // Changes a copy in place; `let` keeps the text as it was written, for the message of
        // error 8009.
        sUtil::changeReshotka(assignments.data());
        AssignFields(*connection, assignments, let, fields, fields);
    }
    if (phase & PhaseLetOnly)
        return;
    try {
        RunTriggerStatement(before ? beforePart : afterPart);
    } catch (CException& error) {
        // A database error is shown to FatalDBError first and then goes through the same test as
        // the others.
        if (const auto* database = dynamic_cast<const CDBException*>(&error))
            FatalDBError(*database);
        if (!EndsTriggerAsDone(error))
            throw;
    }
}

// Runs one part of a trigger against the current record. A part under three characters counts as
// empty, which is how DoTrigger may pass on a part that SplitTriggerText did not find.
void sDialog::RunTriggerStatement(const std::string& statement)
{
    const std::string body = Trimmed(statement);
    if (body.size() < 3)
        return;
    sTable* table = GetRecordset();
    sFieldsManager* fields = table ? table->GetFields() : nullptr;
    sSqlManager* connection = table ? table->sqlManager() : nullptr;
    if (!fields || !connection)
        return;
    sOneRecord& record = table->WriteRecord();
    // The copy serves twice: "@new" reads it, so writes the statement makes to the record do not
    // shift the values it compares with, and the record is put back from it when the statement
    // ends in an exception.
    sOneRecord edited = record;
    // The two record sets live for the statement only.
    sFieldsManager newSet(*fields, "@new", &edited);
    sFieldsManager oldSet(*fields, "@old", &m_oldRecord);
    std::string text = ToNamedSets(body, *fields);
    // Inside an open transaction a failed statement takes back only its own work, or the
    // transaction is marked lost and nothing of it can be committed.
    std::optional<odbc::Savepoint> savepoint;
    if (connection->IsTransactionPending())
        savepoint.emplace(*connection);
    try {
        // The rewritten text is what runs, while the error carries the trigger's own wording,
        // which its writer will recognise.
        const int result = connection->sqlPrepare(text.data(), true);
        if (result > 0)
            sSqlManager::ThrowException(8009, body.c_str());
    } catch (CException& error) {
        // Done for each CException, BREAK and RETURN included: values the script set in the record
        // are dropped, even where its database work is kept below.
        record = edited;
        if (savepoint) {
            // BREAK, a skip and a plain RETURN are normal endings, so their database work stays in
            // the transaction; other errors take it back to the savepoint.
            if (EndsTriggerAsDone(error))
                savepoint->Release();
            else
                savepoint->RollBack();
        }
        // DoTrigger decides whether this ending is a success, so both kinds are passed on.
        throw;
    }
    if (savepoint)
        savepoint->Release();
}

// Answers 1 when there is an INIT text, -1 when there is none or the document or table is missing,
// and 0 after an error, which is reported here and not thrown. The parent's values are copied
// first, so the text can build on them or replace them.
int sDialog::DoInitSQL()
{
    CLaunchpadDoc* document = GetDocument();
    sTable* table = GetRecordset();
    if (!document || !table)
        return -1;
    try {
        // A record made for a parent's row starts with the parent's values of its names.
        if (CLaunchpadDoc* parent = document->GetParentDoc();
            parent && (parent->m_sdOptions & 0x10) && parent->GetsTable())
            table->CopyByName(*parent->GetsTable(), false, nullptr, nullptr);
        const std::string text = Trimmed(m_triggers[WrkInit]);
        const int result = text.empty() ? -1 : 1;
        // A text that does not open with "(" is taken as assignments in whole. "(a); b" splits
        // into the assignments "a" and the script "b".
        std::string let = text;
        std::string script;
        if (!text.empty() && text.front() == '(') {
            const std::size_t end = StatementEnd(text);
            let = WithoutPair(text.substr(0, end));
            if (end != std::string::npos)
                script = Trimmed(text.substr(end + 1));
        }
        sFieldsManager* fields = table->GetFields();
        CLaunchpadApp* app = CLaunchpadApp::App();
        sSqlManager* connection = app ? app->GetFirstConnect() : table->sqlManager();
        if (!connection || !fields)
            return result;
        TriggerScope scope(document, fields, table->sqlManager());
        int assigned = 0;
        if (let.size() >= 3) {
            // Assignments read from the parent's fields when the document has them, otherwise from
            // the record's own.
            sFieldsManager* source = document->GetParentsFieldsManager();
            assigned = AssignFields(*connection, let, let, fields, source ? source : fields);
        }
        if (assigned <= 0 && script.size() >= 3) {
            std::string run = ToNamedSets(script, *fields);
            sOneRecord& record = table->WriteRecord();
            // "@new" and "@old" share one copy, since a record just being made has no earlier
            // values to compare with.
            sOneRecord current = record;
            sFieldsManager newSet(*fields, "@new", &current);
            sFieldsManager oldSet(*fields, "@old", &current);
            const int ran = connection->sqlPrepare(run.data(), true);
            if (ran > 0)
                sSqlManager::ThrowException(8009, script.c_str());
        }
        return result;
    } catch (CException& error) {
        sUtil::ReportError(error, true, table->sqlManager(), false);
        return 0;
    }
}

// A result of 1 does not prove that the text ran: it is also the answer without a document and
// when the controls' data cannot be collected.
int sDialog::DoTabSQL(std::int16_t field)
{
    CLaunchpadDoc* document = GetDocument();
    sTable* table = GetRecordset();
    if (!document)
        return 1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Takes the wait cursor off on every way out, exceptions included; Qt stacks override cursors,
    // so each set needs its own restore.
    struct Restore
    {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    document->SetActiveView(this);
    // A field number with its high bit set, such as -1, skips collecting the controls' data.
    if (!(static_cast<std::uint16_t>(field) & 0x8000) && !UpdateData(true))
        return 1;
    m_options |= WindowsCollected;
    // The text may close this dialog. Once the pointer is null no member may be touched, so only
    // the local result is returned.
    QPointer<sDialog> self(this);
    const int result = document->DoTabSQL(field, table ? table->GetFields() : nullptr);
    if (result <= 0 || !self)
        return result;
    // The script steers the refresh through these bits: 0x1000 leaves the static texts alone,
    // 0x2000 leaves the linked documents unread.
    const std::int32_t seek = sSqlManager::Get_Seek(0);
    if (!(seek & 0x1000))
        for (sStaticText* text : m_client->findChildren<sStaticText*>())
            if (!dynamic_cast<sLabel*>(text))
                text->OnUserMsg(2091, 0);
    if (!(seek & 0x2000))
        document->ReReadLinkDoc(0x80);
    return 1;
}

void sDialog::SetSdOptions(CLaunchpadDoc* document, std::uint16_t bits)
{
    m_options |= bits;
    if (!document)
        return;
    // The document receives all options gathered so far, not just the new bits, so those set
    // earlier without a document arrive now. Only the new bits decide whether it turns modal.
    document->m_sdOptions |= m_options;
    if (bits & (0x400 | 0x800))
        document->SetModal();
}

// Answers a browser's or a close's request by code. For 14, 16, 256 and 512 the same code back
// means it was carried out; 32 means refused or failed, 64 that nothing here handled it.
std::intptr_t sDialog::OnCloseBrowser(std::int32_t code, const ViewArg& argument)
{
    switch (code) {
    case 1:
        // A lookup's browser chose a row: the lookup over its record set takes it.
        if (CLaunchpadDoc* browser = argument.GetDocument())
            for (const QPointer<sLookUp>& lookup : m_lookUps)
                if (lookup && lookup->GetsTable() && lookup->GetsTable() == browser->GetsTable())
                    return lookup->TakeBrowserRow();
        return 0;
    case 14: {
        QWidget* window = argument.GetView();
        for (const auto& link : m_links)
            if (link && link->m_control && link->m_control == window) {
                // Leaving the field may destroy the dialog and its links with it, so the loop is
                // not resumed and the fields are recalculated only if the dialog still exists.
                QPointer<sDialog> self(this);
                DoTabSQL(link->m_fieldNo);
                if (self)
                    ReCalcFields(true);
                return 14;
            }
        return 64;
    }
    case 16:
        return UpdateData(true) ? 16 : 32;
    case 256: {
        if (m_triggers[WrkEnd].empty())
            return 256;
        // The END text runs once: a close empties it, so does a failure.
        const bool once = argument.GetKind() == ViewArg::None || argument.GetNumber() == 0;
        try {
            // Runs as an after pass, so only the after part of the END text takes effect.
            DoTrigger(WrkEnd, m_mode, false, PhaseAll);
        } catch (CException& error) {
            // After a failure the close is refused once: the next request finds no text and gets
            // 256, so a faulty script cannot hold the window open.
            m_triggers[WrkEnd].clear();
            sUtil::ReportError(error, true, GetRecordset() ? GetRecordset()->sqlManager() : nullptr,
                               false);
            return 32;
        }
        // An argument with a non-zero number keeps the text, and it runs again at the next
        // request.
        if (once)
            m_triggers[WrkEnd].clear();
        return 256;
    }
    case 512: {
        if (!(m_mode & 0x20) || m_triggers[WrkDelete].empty())
            return 512;
        // Collected first, so the Cancel text sees the edited values. A failure does not stop the
        // script; it only turns the final answer into 32.
        const bool collected = UpdateData(true) != 0;
        CLaunchpadDoc* document = GetDocument();
        sTable* table = GetRecordset();
        sSqlManager* connection = table ? table->sqlManager() : nullptr;
        sSqlManager::Put_Result(11);
        if (document)
            document->SetModifiedFlag(false);
        bool began = false;
        try {
            // The before pass runs ahead of the transaction opened here, so the rollback below
            // covers only the after pass.
            DoTrigger(WrkDelete, m_mode, true, PhaseAll);
            began = BeginOwnTransaction();
            DoTrigger(WrkDelete, m_mode, false, PhaseAll);
            // Only a transaction begun here is ended here, and only while it is still open, as the
            // script may have ended it itself.
            if (began && connection && connection->IsTransactionPending())
                connection->CommitTrans();
        } catch (CException& error) {
            // Only a RETURN with a value gets this far, since DoTrigger absorbs the plain one. Its
            // work is committed like that of a normal ending, but the answer is 1024.
            if (const auto* script = dynamic_cast<const sException*>(&error);
                script && script->m_code == -99) {
                // A script's return with a value confirms the cancel.
                if (began && connection && connection->IsTransactionPending())
                    connection->CommitTrans();
                return 1024;
            }
            if (began && connection && connection->IsTransactionPending())
                connection->Rollback();
            sUtil::ReportError(error, true, connection, false);
            return 32;
        }
        return collected ? 512 : 32;
    }
    default:
        return 64;
    }
}
