// The statements that drive the runtime's windows through the host: DIALOG, BROWSER and MDI
// open them, MSG, PUT and KEY address them, DISCOM and ENCOM switch their commands,
// DRAWFIELD, DISFIELD and ENFIELD a dialog's fields, CON the progress window, XCHART the
// chart window.
#include "interpreter/sSqlManager.h"

#include "InterpreterText.h"

#include "interpreter/aAlias.h"
#include "interpreter/sFieldsManager.h"
#include "interpreter/sException.h"
#include "interpreter/sRuntimeHost.h"
#include "interpreter/sStatement.h"
#include "interpreter/sUtil.h"

#include <quorkit/RookMessageBox.h>
#include <text/CaseRules.h>
#include <text/Format.h>

#include <QPointer>
#include <QWidget>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Statement numbers as RunWindowStatement receives them. Its switch spells the same values as bare
// case labels, so a changed number has to change in both places.
constexpr int DrawField = 44;
constexpr int DisCom = 45;
constexpr int DisField = 47;
constexpr int EnField = 48;
constexpr int Msg = 53;
constexpr int Put = 54;

// The views' user message asks the window for its command interface (DISCOM, ENCOM) and
// for a redraw of all fields (DRAWFIELD *).
constexpr std::int32_t CommandsChanged = 20;
constexpr std::int32_t RedrawFields = 2092;
// MSG without a quoted argument sends this command and passes the script's number as its
// parameter.
constexpr std::uint32_t FrameCommand = 33022;

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

// The text up to its first comma outside quotes and brackets (trimmed) and the rest after
// the comma (empty without one).
std::string CutItem(const std::string& text, std::string& rest)
{
    // The comma is found in the buffer of text itself, so its distance from c_str() is a valid
    // index for both substr calls below.
    const char* comma = sUtil::str_find_chr(text.c_str(), ',', 1);
    if (!comma) {
        rest.clear();
        return interp::Trimmed(text);
    }
    const std::size_t at = static_cast<std::size_t>(comma - text.c_str());
    rest = text.substr(at + 1);
    return interp::Trimmed(text.substr(0, at));
}

// The number after the first comma outside quotes, 0 without one; `found` tells whether
// there was a comma.
std::uint32_t NumberAfterComma(const char* text, bool* found = nullptr)
{
    const char* comma = sUtil::str_find_chr(text ? text : "", ',', 1);
    if (found)
        *found = comma != nullptr;
    if (!comma)
        return 0;
    // The cast keeps the bit pattern, so a script's -1 arrives as a mask with every option bit
    // set.
    return static_cast<std::uint32_t>(sUtil::Str2Long(sUtil::skipBlank(comma + 1)));
}

// The value of the script variable SQL_CODE, or 0 while no such variable exists.
long CurrentSqlCode(sRuntimeHost& host)
{
    long value = 0;
    if (const aAlias* code = host.GetaAlias("SQL_CODE", nullptr))
        *code >> value;
    return value;
}

// The format takes two placeholders, filled in this order: the message number, then the statement
// text.
void Warn(sRuntimeHost& host, const char* format, long code, const std::string& text)
{
    host.PutInDebug(text::FillArguments(format, {std::to_string(code), text}), 0, 0);
}

}

// Removes one matching outer pair of quotes after trimming. Blanks inside the quotes survive, and
// 'abc" with unlike ends comes back as it stands. The length test keeps a lone quote from counting
// as both ends of a pair.
std::string interp::Unquoted(std::string text)
{
    text::Trim(text);
    if (text.size() >= 2 && IsQuote(text.front()) && text.back() == text.front())
        return text.substr(1, text.size() - 2);
    return text;
}

// Resolves the leading item of text to a window. The item is cut off when it starts with @ or
// names a window that is found; otherwise text stays whole, so a caller can read that item as the
// first entry of its own list. With noDefault a null return means that nothing was named; without
// it the active window document, then the local one, stands in.
QWidget* sSqlManager::GetRecipientWindow(std::string& text, sFieldsManager*& record,
                                         CLaunchpadDoc*& document, std::int32_t kinds,
                                         bool noDefault)
{
    record = nullptr;
    document = nullptr;
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host)
        return nullptr;
    std::string rest;
    const std::string item = CutItem(text, rest);
    if (!item.empty() && item.front() == '@') {
        // An item with @ can only be a record, so it is consumed even if the lookup below fails
        // and null is returned.
        text = rest;
        record = sRuntimeHost::findsFieldsManager(item.c_str());
        if (!record)
            return nullptr;
        document = record->GetDocument();
        // A record may still point to a document the host no longer counts as live; such a pointer
        // is dropped before it is used for a window.
        if (document && !host->IsLiveDocument(document))
            document = nullptr;
        // A tree view showing the record wins over the document's window. The document stays set
        // beside it, which doPutKeyMsg uses to choose between views and window.
        if (QWidget* tree = host->QueryTreeView(record))
            return tree;
        return document ? host->DocumentWindow(document) : nullptr;
    }
    if (!item.empty()) {
        document = host->FindWindowDocument(interp::Unquoted(item).c_str(), kinds);
        if (document) {
            text = rest;
            return host->DocumentWindow(document);
        }
    }
    if (noDefault)
        return nullptr;
    document = host->GetActiveWindowDocument();
    if (!document)
        document = host->GetLocalDocument();
    return document ? host->DocumentWindow(document) : nullptr;
}

// The window named after INTO. An empty name, an unknown one and a document without a window all
// give the fallback.
QWidget* sSqlManager::GetIntoWindow(const char* text, QWidget* fallback)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host)
        return fallback;
    const std::string name = interp::Unquoted(text ? text : "");
    CLaunchpadDoc* document = name.empty() ? nullptr : host->FindWindowDocument(name.c_str(), 0);
    QWidget* window = document ? host->DocumentWindow(document) : nullptr;
    return window ? window : fallback;
}

// Ends a statement with code -100. While is_intoException_On() holds, the code is just returned
// and the text is not signalled again.
int sSqlManager::BreakOut(std::string_view text)
{
    return is_intoException_On() ? -100 : Signal(-100, text);
}

// Runs DIALOG. The number after the comma is added to own, which picks the command and decides on
// modality; the host gets just the caller's options plus one fixed bit. Bit 0x40000 or noOptions
// makes the number in the text ignored.
int sSqlManager::doDialog(char* text, std::int32_t command, bool noOptions,
                          std::uint32_t options, bool modeless)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host)
        return 0;
    // sXSet::GetSqlManager prefers the executing connection to the active one, so code that asks
    // for it while the window opens gets this connection.
    host->SetExecutingConnect(this);
    sSqlManagerModeScope scope(*this, 0, 0);
    std::uint32_t own = options;
    if (!noOptions && !(options & 0x40000))
        own |= NumberAfterComma(text);
    // Any of the bits 2, 4 and 8 selects the sibling command: "Orders,2" with options 0 gives own
    // = 2, and 33024 becomes 33028.
    if (own & 0xe) {
        if (command == 33024)
            command = 33028;
        else if (command == 33034)
            command = 33038;
    }
    return RunWindow(text, command, options | 0x2000000, own, true, modeless, options);
}

// Runs BROWSER and MDI, which differ in the command number. Unlike in doDialog, a number in the
// text replaces the caller's options in own instead of being added to them; without a comma the
// options stay.
int sSqlManager::doBrowser(char* text, std::int32_t command, bool noOptions,
                           std::uint32_t options)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host)
        return 0;
    host->SetExecutingConnect(this);
    sSqlManagerModeScope scope(*this, 0, 0);
    std::uint32_t own = options;
    if (!noOptions) {
        bool comma = false;
        const std::uint32_t number = NumberAfterComma(text, &comma);
        if (comma)
            own = number;
    }
    std::uint32_t passed = options | 0x2000000;
    if (own & 0x100)
        passed |= 0x4000000;
    // Without bit 0x4000 the command is swapped: plain "Orders" turns 33033 into 33023, while
    // "Orders,16384" keeps 33033.
    if (!(own & 0x4000)) {
        if (command == 33033)
            command = 33023;
        else if (command == 33036)
            command = 33026;
    }
    return RunWindow(text, command, passed, own, false, false, options);
}

// Opens the window, places it and either leaves it open or runs it until it ends. Callers must
// have checked that a current host exists, since it is dereferenced here without a test. The
// return value is a status; the outcome of a modal run goes to Put_Result.
int sSqlManager::RunWindow(char* text, std::int32_t command, std::uint32_t passed,
                           std::uint32_t own, bool dialog, bool modeless,
                           std::uint32_t callerBits)
{
    sRuntimeHost& host = *sRuntimeHost::Current();
    // The owner of a modal run is the child that was active before the window came.
    QWidget* const owner = host.GetActiveChildFrame();
    std::string opened = text ? text : "";
    QWidget* into = nullptr;
    // "Orders INTO 'Main'" opens Orders in the place of the window Main. The name is read before
    // the resize, which cuts it off the same buffer; the 4 is the length of INTO. If Main is not
    // found, the owner serves as the place.
    if (const char* at = sStatement::wordWhole(opened.c_str(), "INTO", 1)) {
        const std::size_t cut = static_cast<std::size_t>(at - opened.c_str());
        into = GetIntoWindow(opened.c_str() + cut + 4, owner);
        opened.resize(cut);
        text::TrimRight(opened);
    }
    // A window that did not open ends the statement with 0, not with an error code.
    CLaunchpadDoc* document = host.OpenWindow(command, opened.c_str(), passed);
    if (!document)
        return 0;
    const sWindowState state = host.GetWindowState(document);
    if (!state.hasFrame)
        return 8009;
    // A failed dialog is closed through a posted request, a failed browser at once. Either way the
    // statement reports 0.
    if (state.failed) {
        if (dialog)
            host.PostCloseWindow(document);
        else
            host.CloseWindowDocument(document);
        return 0;
    }
    if (state.handled)
        return 0;
    if (into)
        host.PlaceWindowLike(document, into);
    bool modal = false;
    if (dialog) {
        // A dialog is modal unless bit 0x200000 or the caller says otherwise. Inside a function it
        // is modal regardless.
        modal = is_intoFunction_On() || !((own & 0x200000) || modeless);
        if (own & 0x200000)
            host.ClearWindowModal(document);
    } else {
        // A browser is modeless unless something asks for a modal run: the runtime's modal state,
        // the window's own modal bits, option 0x20 or a surrounding function. Bit 0x2000 from the
        // caller overrules all of these.
        modal = !(callerBits & 0x2000)
                && ((sRuntimeHost::GetModal() && !(own & 0x200000) && !(state.flags & 0x2000))
                    || (state.modal & 0x10000020) || (own & 0x20) || is_intoFunction_On());
    }
    // A modeless window stays open after the statement, and no result is put.
    if (!modal) {
        host.ActivateWindow(document);
        return 0;
    }
    const int result = host.RunWindowModal(document, owner);
    if (result == -99) {
        // A function returned from inside the window: its value is on the connection of
        // the window's recordset.
        sSqlManager* connection = host.WindowConnection(document);
        // The value is copied out before the close, because the connection it is read from goes
        // with the window being closed.
        const std::string value = (connection ? connection : this)->BreakValue();
        host.CloseWindowDocument(document);
        return Signal(-99, value);
    }
    host.CloseWindowDocument(document);
    // The closing command is translated to the script's numbering before it becomes the result.
    Put_Result(FromWinCmdToDOS(result));
    return 0;
}

// Runs CON, whose text is an optional number and an optional message. With a progress window open,
// "5,'Loading'" updates both; without one it opens the window with them.
int sSqlManager::doCon(const char* text, int)
{
    if (GetThread())
        return 0;
    // A cancel by the user takes effect here, at the script's next CON, by breaking out of the
    // script.
    if (m_progress && IsProgressCanceled())
        return BreakOut("");
    const char* at = sUtil::skipBlank(text ? text : "");
    const char* end = at;
    const std::int32_t number = sUtil::Str2Long(at, &end);
    // Tells an explicit 0 from a missing number, as Str2Long moves end only past digits it has
    // read.
    const bool numbered = end != at;
    if (numbered) {
        // CON -1 sets the mode bit and leaves the progress window as it is; text after the number
        // is ignored.
        if (number == -1) {
            SetMode(ProgressBit);
            return 0;
        }
        at = sUtil::skipBlank(end);
        if (*at == ',')
            at = sUtil::skipBlank(at + 1);
    }
    std::string status = interp::Unquoted(at);
    // putCtrlCode edits the buffer in place and may leave a shorter string, so the size is then
    // set back to the terminating zero.
    sUtil::putCtrlCode(status.data(), false);
    status.resize(std::strlen(status.c_str()));
    // Neither number nor message is the closing form. In the other cases an empty message beside a
    // number is passed as null to an open window, and a message without a number starts a new
    // window at 0.
    if (!numbered && status.empty())
        toScrollBar(4, 0, nullptr);
    else if (!m_progress)
        toScrollBar(1, numbered ? number : 0, status.c_str());
    else if (numbered)
        toScrollBar(2, number, status.empty() ? nullptr : status.c_str());
    else
        toScrollBar(3, 0, status.c_str());
    return 0;
}

// Runs DISCOM and ENCOM; any statement number other than DisCom enables. A text starting with @@
// addresses no particular view, so the host gets a null view with each name.
int sSqlManager::doDisEnCom(char* text, int statement)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host)
        return 0;
    const bool disable = statement == DisCom;
    std::string rest = sUtil::skipBlank(text ? text : "");
    QWidget* view = nullptr;
    if (rest.compare(0, 2, "@@") == 0) {
        rest.erase(0, 2);
    } else {
        sFieldsManager* record = nullptr;
        CLaunchpadDoc* document = nullptr;
        view = GetRecipientWindow(rest, record, document, 0, true);
        // No window was named, so rest is still whole and its first item counts as a command name:
        // "Save,Print" acts on both commands of the active view.
        if (!view)
            view = host->GetActiveView();
        if (!view)
            return 0;
    }
    for (const std::string& item : interp::SplitList(rest)) {
        std::string name;
        sUtil::deltilda(name, interp::Unquoted(item).c_str());
        // Blank entries are skipped, such as the one before the comma in "@@,Save".
        if (!name.empty())
            host->SetCommandDisabled(view, name, disable);
    }
    // The view is told once, after the whole list, so that it sees the final state of the
    // commands.
    if (view) {
        host->SendUserMessage(view, CommandsChanged, nullptr);
        host->UpdateCommandState(view);
    }
    return 0;
}

// Runs DRAWFIELD, DISFIELD and ENFIELD on the fields of one record. The text has to start with an
// @ item: a plain window name leaves record null and breaks out like an unknown record.
int sSqlManager::doDisEnDrawField(char* text, int statement)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host)
        return 0;
    std::string rest = text ? text : "";
    sFieldsManager* record = nullptr;
    CLaunchpadDoc* document = nullptr;
    QWidget* window = GetRecipientWindow(rest, record, document, 66052, true);
    if (!record || !window)
        return BreakOut(text ? text : "");
    sDialogFields* dialog = host->GetDialogFields(window);
    if (!dialog)
        return 8074;
    // Without the right to function 9, ENFIELD changes nothing and still reports success.
    if (statement == EnField && !dialog->MayUseFunction(9))
        return 0;
    bool first = true;
    for (const std::string& item : interp::SplitList(rest)) {
        const std::string name = interp::Unquoted(item);
        if (name.empty())
            continue;
        if (name == "*") {
            if (statement == DrawField)
                host->SendUserMessage(window, RedrawFields, nullptr);
            else
                dialog->EnableAll(statement == EnField);
            continue;
        }
        const int field = record->GetFieldNo(name.c_str());
        // DRAWFIELD passes over a name the record does not have, whereas the other two statements
        // stop there with 347. Fields handled before that stop keep their new state, and the
        // closing step after the loop is not reached.
        if (statement == DrawField) {
            if (field < 0)
                continue;
            // The controls' reload may write DLGFIELD; the script's value stays.
            aAlias* variable = host->GetaAlias("DLGFIELD", nullptr);
            const std::string kept = variable ? variable->GetText() : "";
            dialog->Reload(field);
            // The variable is looked up again because the reload may have replaced it; the old
            // pointer is written through only if it is still the registered one.
            if (variable && host->GetaAlias("DLGFIELD", nullptr) == variable)
                *variable = kept.c_str();
            // One notification per statement, sent after the first field that was reloaded.
            if (first)
                dialog->NotifyChanged();
            first = false;
            continue;
        }
        if (field < 0 || dialog->Enable(field, statement == EnField) == 0)
            return 347;
    }
    if (statement == EnField)
        dialog->UpdateTabs();
    else if (statement == DisField)
        dialog->Focus();
    return 0;
}

// Runs MSG, PUT and KEY over a list of groups: number, target, optional quoted argument. For
// "100,@,'abc',200,Main" the first round takes 100, @ and abc and leaves "200,Main" for the
// second. The return value is SQL_CODE as read after the last message MSG sent, or 0 if none was.
int sSqlManager::doPutKeyMsg(char* text, int statement)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host || sRuntimeHost::GetExitInstanse())
        return 0;
    if (!is_transaction_On() && !GetThread())
        StatusLine("", this);
    // MSG holds back the updates of its first target's frame until the statement ends,
    // on every path.
    // A window the message deleted is never touched: the host hears null for it.
    struct UpdateLock
    {
        sRuntimeHost& host;
        // Kept apart from window because a QPointer turns null when its widget is deleted, and the
        // lock must be released even then.
        bool taken = false;
        QPointer<QWidget> window;
        ~UpdateLock()
        {
            if (taken)
                host.LockWindowUpdate(window.data(), false);
        }
    } lock{*host, false, {}};
    int result = 0;
    std::string rest = sUtil::skipBlank(text ? text : "");
    while (!interp::Trimmed(rest).empty()) {
        const char* at = sUtil::skipBlank(rest.c_str());
        const char* end = at;
        const std::int32_t code = sUtil::Str2Long(at, &end);
        // No number could be read here. For PUT and KEY that ends the list.
        if (end == at) {
            if (statement != Msg)
                return result;
            // MSG without a number is a message box.
            std::string message = interp::Trimmed(at);
            // These defaults hold for a message without brackets and for options left empty.
            int kind = 2;
            int style = 518;
            std::string caption;
            std::string second;
            // In "[Go on?],1,,Title" the message is Go on?, kind becomes 1, style keeps 518
            // because its place is empty, and caption is Title. Without a closing bracket
            // everything after the opening one is the message.
            if (!message.empty() && message.front() == '[') {
                const std::size_t close = message.find(']');
                std::string after =
                    close == std::string::npos ? std::string() : message.substr(close + 1);
                message = message.substr(1, close == std::string::npos ? std::string::npos
                                                                       : close - 1);
                after = interp::Trimmed(after);
                // Just the one comma after the bracket is dropped; a second one marks an empty
                // kind.
                if (!after.empty() && after.front() == ',')
                    after.erase(0, 1);
                const std::vector<std::string> items = interp::SplitList(after);
                if (items.size() > 0 && !items[0].empty())
                    kind = sUtil::Str2Long(interp::Unquoted(items[0]).c_str());
                if (items.size() > 1 && !items[1].empty())
                    style = sUtil::Str2Long(interp::Unquoted(items[1]).c_str());
                if (items.size() > 2)
                    caption = interp::Unquoted(items[2]);
                if (items.size() > 3)
                    second = interp::Unquoted(items[3]);
            }
            const int button =
                host->ScriptMessageBox(interp::Unquoted(message), kind, style, caption, second);
            const int mapped = FromWinCmdToDOS(button);
            // Inside a function the pressed button becomes the function's value and ends it, so no
            // result is put.
            if (is_intoFunction_On())
                return Signal(-99, std::to_string(mapped));
            Put_Result(mapped);
            return 0;
        }
        std::string group = sUtil::skipBlank(end);
        if (!group.empty() && group.front() == ',')
            group.erase(0, 1);
        const std::string shown = interp::Trimmed(group);
        std::string after;
        const std::string target = CutItem(group, after);
        QWidget* window = nullptr;
        CLaunchpadDoc* document = nullptr;
        bool toViews = false;
        // A bare @ means the active view and has to be caught here, since GetRecipientWindow would
        // look it up as a record. Without an active view the statement ends quietly.
        if (target == "@") {
            window = host->GetActiveView();
            if (!window)
                return result;
        } else if (target.compare(0, 2, "@@") == 0) {
            window = host->GetMainWindow();
        } else {
            std::string item = target;
            sFieldsManager* record = nullptr;
            // Just an empty target may fall back to the active window. A name that is not found
            // has to give null, or the message would reach a window the script did not mean.
            window = GetRecipientWindow(item, record, document, 0, !target.empty());
            toViews = record && document;
        }
        // A record with a live document is enough even without a window, as its message goes to
        // the document's views. Otherwise the list ends here, and groups already handled stay
        // handled.
        if (!window && !toViews) {
            Warn(*host, "Warning! Для конструкции \"MSG %s, %s ; \" - не найдено окно или запрос",
                 code, shown);
            return result;
        }
        if (!IsMessageCode(code)) {
            Warn(*host, "Warning! Для конструкции \"MSG %s, %s ; \" - неверный номер команды",
                 code, shown);
            return result;
        }
        std::optional<std::string> argument;
        const std::string next = interp::Trimmed(after);
        // Quotes alone mark an argument. An unquoted item is left in rest as the number of the
        // next group.
        if (!next.empty() && IsQuote(next.front())) {
            std::string remaining;
            // An empty pair of quotes still sets the optional, so it counts as an argument and
            // differs from none.
            argument = interp::Unquoted(CutItem(next, remaining));
            rest = std::move(remaining);
        } else {
            rest = after;
        }
        if (statement == Msg) {
            // Later targets are not locked: the flag stays set after the first lock, even if that
            // window has gone since.
            if (!lock.taken) {
                lock.window = window ? window : host->DocumentWindow(document);
                lock.taken = !lock.window.isNull();
                if (lock.taken)
                    host->LockWindowUpdate(lock.window, true);
            }
            // The form picks the channel: "100,@" sends FrameCommand with 100 as parameter,
            // "100,@,'THIS'" sends command 100 itself with 0, and other text travels as a user
            // message. A record's document takes precedence over these three.
            if (toViews)
                host->SendToViews(document, code, argument ? argument->c_str() : nullptr);
            else if (!argument)
                host->SendWindowCommand(window, FrameCommand, code);
            else if (text::EqualNoCase(*argument, "THIS"))
                host->SendWindowCommand(window, static_cast<std::uint32_t>(code), 0);
            else
                host->SendUserMessage(window, code, argument->c_str());
            // Read after each send, so that handlers of the message can report back through
            // SQL_CODE.
            result = static_cast<int>(CurrentSqlCode(*host));
            Put_Result(-1);
        } else if (statement == Put) {
            // The posted message owns its copy of the argument until it is handled.
            if (window)
                host->PostUserMessage(window, code, argument);
        }
    }
    return result;
}

// Runs XCHART. Every quote is dropped, inner ones too, unlike in Unquoted: 'Sales "A"' names the
// window Sales A. An empty name shows a message and gives 8009, as does a window that cannot be
// opened.
int sSqlManager::doChart(const char* text)
{
    std::string name;
    for (const char* p = text ? text : ""; *p; ++p)
        if (!IsQuote(*p))
            name += *p;
    name = interp::Trimmed(name);
    if (name.empty()) {
        RookMessageBox("Отсутствует имя окна в XChart", 1, 1, nullptr, nullptr, nullptr);
        return 8009;
    }
    sRuntimeHost* host = sRuntimeHost::Current();
    return host && host->OpenChartWindow(name) ? 0 : 8009;
}

// Entry for the window statements, which hands the work to RunWindowStatement on the right thread.
// Without a host there is no thread to switch to, so the statement runs on the caller's.
int sSqlManager::RunWindowKeyword(int index, char*& statement, char* arguments)
{
    // Windows and boxes belong to the interface thread: a worker's statement runs there
    // while the worker waits.
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!host)
        return RunWindowStatement(index, statement, arguments);
    int result = 0;
    // The lambda may capture locals by reference because the call returns after it has run. False
    // means that it did not run, so result holds nothing and an exception is raised instead.
    if (!host->RunOnInterfaceThread(
            [&] { result = RunWindowStatement(index, statement, arguments); }))
        throw sException(8009, std::string());
    return result;
}

// Maps the statement number to its executor. Several numbers share one executor, which then tells
// them apart by index.
int sSqlManager::RunWindowStatement(int index, char*& statement, char* arguments)
{
    switch (index) {
    case 0:
        return doPreView(arguments, 0);
    case 31:
        return delPreView(arguments);
    case 44:
    case 47:
    case 48:
        return doDisEnDrawField(arguments, index);
    case 45:
    case 46:
        return doDisEnCom(arguments, index);
    case 49:
    case 50:
    case 51:
    case 52: {
        // One bit for each statement, by position: 49 gives 1, 50 gives 2, 51 gives 4 and 52 gives
        // 8.
        static constexpr int Modes[] = {1, 2, 4, 8};
        return doShow(arguments, 0, Modes[index - 49]);
    }
    case 53:
    case 54:
    case 59:
        return doPutKeyMsg(arguments, index);
    case 55:
        return doDialog(arguments, 33024, false, 0, false);
    case 56:
        return doBrowser(arguments, 33033, false, 0);
    case 57:
        return doBrowser(arguments, 33036, false, 0);
    case 61:
        return doCon(arguments, 0);
    case 64:
        return doShowSQL(arguments);
    case 66:
        return doChart(arguments);
    // No value is returned after this call, so Unavailable has to leave by an exception.
    default:
        // A statement without an executor in this build.
        Unavailable(statement);
    }
}
