// The rights of the user on a loaded object, and the composition of its code sections
// with the user's extra segments.
#include "CBRItem.h"

#include "Messages.h"
#include "stockroom/ModuleEntry.h"
#include "stockroom/ScriptText.h"

#include <odbc/CDBException.h>
#include <quorcore/CErrorHandler.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/FatalDBError.h>
#include <text/Format.h>
#include <ui/MainWindow.h>
#include <ui/MessageBoxStyles.h>

#include <gatehouse/TPOptions.h>

#include <vector>

using namespace stockroom;

namespace {

// Function numbers for CheckFunction. A refusal of the first fails the loading of rights, while a
// refusal of the other two only clears the menu or status line name.
constexpr std::uint32_t UseObject = 1;
constexpr std::uint32_t UseMenu = 2;
constexpr std::uint32_t UseStatusLine = 3;
constexpr std::uint32_t RightsInitFailed = 122;

// Gives null for null options as well as for an unset callback, so callers need one test before
// they call it.
void (*CallbackOf(const TLoadOptions* options))(const char*)
{
    return options ? options->MessageCallback : nullptr;
}

// The terminating zero is not blank, so the loop that skips blanks in a character buffer stops at
// its end.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Tries placements 1 to 3. Callers use it to decide whether a text the record lacks has to be
// composed all the same.
bool HasSegmentOfKind(const CExtraSegments& segments, std::int32_t kind)
{
    for (std::int32_t placement = 1; placement <= 3; ++placement)
        if (segments.Find(kind, placement, nullptr))
            return true;
    return false;
}

// The end of the parenthesis that opens at `open`, quoted texts passed over; npos when it
// never closes.
std::size_t MatchingParenthesis(const std::string& text, std::size_t open)
{
    // In "(a, ')'); x" the quote at 4 jumps to its partner at 6, so the parenthesis at 5 is not
    // counted and the result is 7.
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\'' || c == '"') {
            const std::size_t close = text.find(c, i + 1);
            // A quote without a partner is passed over as an ordinary character and the scan goes
            // on behind it.
            if (close != std::string::npos)
                i = close;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return i;
        }
    }
    return std::string::npos;
}

}

// The callback hears only of refusals, and only with the trace flag set and a trace text given.
// The pointer it receives is valid just for the duration of the call.
bool CBRItem::CheckFunction(std::uint32_t function, bool mute, void (*callback)(const char*))
{
    // The earlier mode is kept and put back below, so a muted check does not unmute permissions
    // that were muted before it.
    const bool previous = mute ? m_permissions.SetMuteMode(true) : false;
    std::string trace;
    const bool allowed = m_permissions.MayUseFunction(function, &trace, ui::MainWindow());
    if (!allowed && m_permissions.GetOptions()->m_traceFlag && !trace.empty() && callback)
        callback(trace.c_str());
    if (mute)
        m_permissions.SetMuteMode(previous);
    return allowed;
}

// A null name stands for the current database user, while a given name is returned unchanged, even
// if empty. An empty result means failure to the callers, which then give up the composition.
std::string CBRItem::SegmentUser(CDatabaseEx* database, const char* userName)
{
    if (userName)
        return userName;
    try {
        return database->GetCurrentuser();
    } catch (const CDBException& e) {
        // The error is reported here and goes no further as an exception; callers see only the
        // empty name.
        FatalDBError(e);
        GetModuleErrorHandler().ErrMessageBox(e, ui::MainWindow(), nullptr, MB_ICONERROR);
        return {};
    }
}

// The right of use is asked only after the rights have loaded, and regardless of the CheckRights
// option, which the module version does consult.
bool CBRWindowItem::LoadPermissions(CDatabaseEx* database, const TLoadOptions* options,
                                    const char* userName)
{
    return m_permissions.Load(database, nullptr, static_cast<std::uint32_t>(GetType()),
                              GetForm().m_objectName.c_str(), userName)
           && CheckFunction(UseObject, false, CallbackOf(options));
}

bool CBRMenu::LoadPermissions(CDatabaseEx* database, const TLoadOptions* options,
                              const char* userName)
{
    return m_permissions.Load(database, nullptr, BRTypeMenu, m_form.m_objectName.c_str(),
                              userName)
           && CheckFunction(UseObject, false, CallbackOf(options));
}

// Unlike windows and menus, a module shows a message when its rights fail to load, and the right
// of use is asked only when the options request it. With null options, loaded rights are enough.
bool CBRModule::LoadPermissions(CDatabaseEx* database, const TLoadOptions* options,
                                const char* userName)
{
    if (!m_permissions.Load(database, nullptr, BRTypeModule, m_form.m_objectName.c_str(),
                            userName)) {
        ShowLibraryString(RightsInitFailed, {}, MB_OK);
        return false;
    }
    if (options && options->CheckRights)
        return CheckFunction(UseObject, false, CallbackOf(options));
    return true;
}

// Loads nothing, so m_permissions is not filled by this call.
bool CBRProc::LoadPermissions(CDatabaseEx*, const TLoadOptions*, const char*)
{
    return true;
}

bool CBRZScript::LoadPermissions(CDatabaseEx*, const TLoadOptions*, const char*)
{
    return true;
}

// The order matters: names are cleared by rights, comments stripped, segments loaded, and only
// then are the texts composed. A false return comes before composition, but the first two steps
// have already changed the form.
bool CBRWindowItem::ApplyExtraSegments(CDatabaseEx* database, const TLoadOptions* options,
                                       const char* userName)
{
    BRWindowItemForm& form = GetWindowForm();
    if (options && options->CheckRights) {
        // A refused right does not fail the object; it loads without its menu, and the later link
        // collection finds no name to report.
        if (!form.m_menuName.empty() && !CheckFunction(UseMenu, false, CallbackOf(options)))
            form.m_menuName.clear();
        if (!form.m_statusLineName.empty()
            && !CheckFunction(UseStatusLine, false, CallbackOf(options)))
            form.m_statusLineName.clear();
    }
    for (auto& [number, text] : form.m_windowTexts)
        StripComments(text, false, false);
    const std::string user = SegmentUser(database, userName);
    // A load result of 1 is the failure value; any other result goes on to the composition.
    if (user.empty()
        || m_extraSegments.Load(database, GetType(), form.m_objectName.c_str(), user.c_str())
               == 1)
        return false;
    ComposeTexts(options);
    return true;
}

// Joins one text with the segments of a kind and returns the flags of Compose, or 0 when there was
// neither text nor segment.
int CBRWindowItem::ComposeText(std::int32_t number, std::int32_t kind, bool trace,
                               const TLoadOptions* options, bool storeOnlyWhenApplied)
{
    auto& texts = GetWindowForm().m_windowTexts;
    const auto found = texts.find(number);
    // A missing text with a segment is composed from an empty string and then gets an entry;
    // without one the map stays as it was.
    if (found == texts.end() && !HasSegmentOfKind(m_extraSegments, kind))
        return 0;
    std::string composed;
    const int flags = m_extraSegments.Compose(kind, found == texts.end() ? std::string()
                                                                          : found->second,
                                              composed, trace);
    // Without tracing, the user's notice about applied segments is sent from here, if there is a
    // message and a callback to take it.
    if (!trace) {
        std::string notice;
        if (m_extraSegments.LoadedMessage(kind, flags, notice) && CallbackOf(options))
            CallbackOf(options)(notice.c_str());
    }
    // With storeOnlyWhenApplied, flags of 0 leave the stored text exactly as it was, even if
    // Compose produced something.
    if (!storeOnlyWhenApplied || flags != 0)
        texts[number] = std::move(composed);
    return flags;
}

// Takes a trigger text apart, composes its BEFORE block and its main statements with segments of
// separate kinds, and puts it together again. Parameters (a), block x and statements y give
// "(a);BEFORE{x};y".
void CBRWindowItem::MergeTriggerSegments(int trigger, BRDialogForm& form,
                                         const TLoadOptions* options)
{
    (void)options;
    struct Trigger
    {
        std::int32_t text;
        std::int32_t beforeKind;
        std::int32_t afterKind;
    };
    // The index is 0 for update, 1 for delete and 2 for insert, matching text keys 3, 4 and 5 in
    // the dialog's LinkTexts. Index 2 thus composes text 5 with kinds 5 and 8.
    static constexpr Trigger Triggers[] = {{3, 6, 9}, {4, 7, 10}, {5, 5, 8}};
    if (trigger < 0 || trigger > 2)
        return;
    const Trigger& t = Triggers[trigger];
    auto& texts = form.m_windowTexts;
    const auto found = texts.find(t.text);
    if (found == texts.end() && !HasSegmentOfKind(m_extraSegments, t.beforeKind)
        && !HasSegmentOfKind(m_extraSegments, t.afterKind))
        return;

    // The parts: a parameter header, a BEFORE block with its bracket, the main statements.
    std::string header;
    bool hasHeader = false;
    std::string block;
    char bracket = '{';
    std::string statements;
    if (found != texts.end() && found->second.size() >= 3) {
        // The split helpers work on a writable, zero-terminated buffer. The parts are copied into
        // strings before it goes out of scope, so no pointer into it survives this block.
        std::vector<char> buffer(found->second.begin(), found->second.end());
        buffer.push_back('\0');
        char* text = buffer.data();
        char* rest = text;
        if (*text == '(') {
            rest = SplitStatement(text);
            header = text;
            hasHeader = true;
        }
        std::size_t length = 0;
        if (const char* word = StartsWithKeyword(rest, "BEFORE", &length)) {
            // The keyword is returned as a const pointer into rest; going through its offset gives
            // a writable pointer to the character behind the word.
            char* after = rest + (word - rest) + length;
            while (IsBlank(*after))
                ++after;
            if (*after == '(' || *after == '{') {
                bracket = *after;
                // The main statements have to be split off first, since the bracket stripping that
                // follows should see the block alone.
                char* next = SplitAt(after, ';', 1);
                char* inner = StripOuterBrackets(after, false);
                block = StripComments(inner, true, false);
                statements = next;
            } else {
                // Without a bracket everything after the keyword is the block and there are no
                // main statements; it is written back with the default brace.
                block = after;
            }
        } else {
            statements = rest;
        }
    }
    std::string before;
    m_extraSegments.Compose(t.beforeKind, block, before, true);
    std::string main;
    m_extraSegments.Compose(t.afterKind, statements, main, true);
    std::string out;
    if (hasHeader)
        out += header + ";";
    // An empty composed block drops the keyword too. Otherwise the bracket found in the source is
    // used again, with its matching partner.
    if (!before.empty()) {
        out += "BEFORE";
        out += bracket;
        out += before;
        out += bracket == '(' ? ')' : '}';
        out += ";";
    }
    out += main;
    texts[t.text] = std::move(out);
}

// Text 7 is handled apart from the others because only its statements take segments, while its
// parameter list must stay in front.
void CBRDialog::ComposeTexts(const TLoadOptions* options)
{
    for (int trigger = 0; trigger < 3; ++trigger)
        MergeTriggerSegments(trigger, m_form, options);
    ComposeText(8, 4, true, options);
    auto& texts = m_form.m_windowTexts;
    const auto let = texts.find(7);
    if (let != texts.end() || HasSegmentOfKind(m_extraSegments, 1)) {
        std::string text = let == texts.end() ? std::string() : let->second;
        std::size_t start = 0;
        while (start < text.size() && IsBlank(text[start]))
            ++start;
        text.erase(0, start);
        // Without an opening parenthesis the whole text counts as parameters. For "(a, b); c = 1"
        // the parenthesis closes at 5, so the parameters are "a, b" and the statements " c = 1".
        std::string parameters = text;
        std::string statements;
        if (!text.empty() && text.front() == '(') {
            const std::size_t close = MatchingParenthesis(text, 0);
            if (close == std::string::npos) {
                // Never closed: the rest is the parameter list.
                parameters = text.substr(1);
            } else {
                parameters = text.substr(1, close - 1);
                // The search starts at the closing parenthesis, so a semicolon inside the
                // parameter list does not cut it.
                const std::size_t semicolon = text.find(';', close);
                if (semicolon != std::string::npos)
                    statements = text.substr(semicolon + 1);
            }
        }
        std::string composed;
        m_extraSegments.Compose(1, statements, composed, true);
        // The parentheses are written even for an empty list: a missing text with a segment
        // becomes "(); " followed by the composed statements.
        texts[7] = text::Format("(%s); %s", parameters.c_str(), composed.c_str());
    }
    ComposeText(11, 3, true, options);
    ComposeText(10, 2, true, options);
}

void CBRBrowser::ComposeTexts(const TLoadOptions* options)
{
    ComposeText(3, 11, false, options);
    ComposeText(4, 12, false, options);
    ComposeText(5, 4, true, options);
    auto& texts = m_form.m_windowTexts;
    // The context menu is ended with a semicolon before composition, so that a segment placed
    // after it starts a new entry. An empty menu is left empty.
    if (const auto menu = texts.find(6); menu != texts.end() && !menu->second.empty()
                                         && menu->second.back() != ';')
        menu->second += ';';
    ComposeText(6, 13, false, options);
    ComposeText(10, 3, true, options);
    ComposeText(9, 2, true, options);
}

void CBRMDI::ComposeTexts(const TLoadOptions* options)
{
    ComposeText(1, 2, true, options);
    // The top and bottom SQL are rewritten only when a segment applied, unlike those of the
    // browser, which are stored after each composition.
    ComposeText(2, 11, false, options, true);
    ComposeText(3, 12, false, options, true);
    ComposeText(4, 4, true, options);
}

// Comments are stripped only after the segments have loaded, so a false return leaves the script
// untouched, in contrast to the windows.
bool CBRProc::ApplyExtraSegments(CDatabaseEx* database, const TLoadOptions*, const char* userName)
{
    const std::string user = SegmentUser(database, userName);
    if (user.empty()
        || m_extraSegments.Load(database, BRTypeProc, m_form.m_objectName.c_str(), user.c_str())
               == 1)
        return false;
    StripComments(m_form.m_scriptText, false, false);
    std::string composed;
    m_extraSegments.Compose(2, m_form.m_scriptText, composed, true);
    m_form.m_scriptText = std::move(composed);
    return true;
}

bool CBRModule::ApplyExtraSegments(CDatabaseEx* database, const TLoadOptions* options,
                                   const char* userName)
{
    const std::string user = SegmentUser(database, userName);
    if (user.empty()
        || m_extraSegments.Load(database, BRTypeModule, m_form.m_objectName.c_str(),
                                user.c_str())
               == 1)
        return false;
    // Tracing is requested only when a callback is present. The constructor and destructor take
    // segments of kinds 14 and 15, and their comments are not stripped here.
    const bool trace = CallbackOf(options) != nullptr;
    std::string composed;
    m_extraSegments.Compose(14, m_form.m_constructorText, composed, trace);
    m_form.m_constructorText = std::move(composed);
    m_extraSegments.Compose(15, m_form.m_destructorText, composed, trace);
    m_form.m_destructorText = std::move(composed);
    return true;
}

// Menus take no segments: success is reported without asking for the user or the database.
bool CBRMenu::ApplyExtraSegments(CDatabaseEx*, const TLoadOptions*, const char*)
{
    return true;
}

bool CBRZScript::ApplyExtraSegments(CDatabaseEx*, const TLoadOptions*, const char*)
{
    return true;
}
