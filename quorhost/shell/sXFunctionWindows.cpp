// WINDOW, TREE, DIALOG and MDI: the window a call names, its sub-command, and the operations
// of the view's operation set that carry it out.
#include "shell/CBRItem.h"
#include "shell/CLaunchpadApp.h"
#include "shell/CLaunchpadDoc.h"
#include "shell/ObjectCache.h"
#include "shell/WindowOperations.h"
#include "shell/sFormView.h"
#include "shell/sXFunction.h"

#include <interpreter/aSelect.h>
#include <interpreter/sField.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sString.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <stockroom/CResourceManager.h>
#include <text/CaseRules.h>
#include <text/Format.h>

#include <cstdlib>
#include <optional>
#include <string>

// Runs script commands on open windows. ReadCall turns a call into a view, a position in one of
// these name tables and an argument list; OperationsOf then finds the view of the same document
// that can do the work, and the handler for the family runs the command. The first three handlers
// repeat their table's order in a local enumeration, so the two must change together. Closing by
// name also works without an open window, by dropping the stored object from the caches. A window
// that is needed but not found ends in an exception with the family's own code.
const char* const sXFunction::WindowNames[10] = {
    "Next", "Close", "Find", "Check", "editcol", "sum", "FLAT", "ParentName", "Insert", "Delete"};
const char* const sXFunction::TreeNames[11] = {
    "GetParentText", "Expand", "ExpandAll", "Level", "Find", "winmsg", "winput", "FLAT",
    "ParentName", "Insert", "Delete"};
const char* const sXFunction::DialogNames[15] = {
    "Insert", "Close", "Find", "WinDoc", "Next", "Prev", "Last", "First", "Count", "Cur",
    "Focus", "Add", "Del", "ParentName", "ExecWB"};
const char* const sXFunction::MdiNames[10] = {
    "Close", "Next", "Prev", "Last", "First", "Count", "Cur", "Focus", "Add", "Del"};

namespace {

constexpr std::int32_t BrowserKind = 33023;
constexpr std::int32_t DialogKinds = 66052;
constexpr std::int32_t MdiKind = 33026;
constexpr std::int32_t FlatListCode = 2169;

// The window a call names, its sub-command and the arguments after it.
struct Call
{
    std::string name;       // the window argument, trimmed
    sFormView* view = nullptr;
    CLaunchpadDoc* document = nullptr;
    int command = 0;
    sParamStringArray arguments;
};

Call ReadCall(const char* text, std::int32_t kinds, const char* const* names, int count)
{
    Call call;
    // The text is cut in place while it is read, so the window search below gets a fresh copy of
    // the full text.
    std::string whole = text ? text : "";
    char* at = whole.data();
    char* rest = sUtil::NextChr(at, ',', 1);
    call.name = sUtil::delBlankEnter(at);
    std::string again = text ? text : "";
    CLaunchpadDoc::FindActivView(again.c_str(), call.view, kinds);
    call.document = call.view ? call.view->GetDocument() : nullptr;
    const char* afterName = sXFunction::GetFunctionIndex(rest, names, count, call.command);
    // The text between the sub-command's name and the next comma is not read.
    std::string arguments = afterName ? afterName : "";
    // For "orders, Find, 12, id" the name is "orders", the command is Find and the list starts at
    // "12", so argument 0 is the first one after the sub-command.
    char* list = sUtil::NextChr(arguments.data(), ',', 1);
    call.arguments.FillStringArray(list, false);
    return call;
}

// The view of the document that offers the operation set, the view itself first.
template <class Operations>
Operations* OperationsOf(sFormView* view)
{
    // The call's view may be only one of several on its document, so the document's other views
    // are asked when it lacks the operations. The result is null if none has them, and callers
    // must test it.
    if (auto* own = dynamic_cast<Operations*>(view))
        return own;
    CLaunchpadDoc* document = view ? view->GetDocument() : nullptr;
    if (!document)
        return nullptr;
    sFormView* other = document->FindViewByRunTimeClass(
        [](const QWidget& widget) { return dynamic_cast<const Operations*>(&widget) != nullptr; });
    return dynamic_cast<Operations*>(other);
}

// Marked as not returning, which lets callers use the view or operation set after the check
// without another test.
[[noreturn]] void Missing(std::int32_t code, const char* text)
{
    sSqlManager::ThrowException(code, text ? text : "");
}

std::string Number(int value)
{
    return std::to_string(value);
}

// WINDOW's sum over the rows of the list: a field's values, or an expression over each row.
std::string SumOfRows(shell::BrowserListOperations& list, sSqlManager& connection,
                      const std::string& fieldName, const std::string& expression, int mode)
{
    // Done before the rows are counted, so that the count is taken after the change.
    if (mode == 1)
        list.SetCheckBox(128, 0);
    const int rows = list.RowCount();
    sFieldsManager* fields = list.ListFields();
    // An empty list gives an empty text and not "0", so a script can tell "nothing to add" from a
    // sum of zero.
    if (rows == 0 || !fields)
        return {};
    int field = -1;
    bool whole = false;
    // An expression takes precedence, and then the field name is not looked at. Without one the
    // field must exist and be neither a date nor a text, or the answer is empty.
    if (expression.empty()) {
        field = fields->GetFieldNo(fieldName.c_str());
        const sField* description = field >= 0 ? fields->GetsField(field) : nullptr;
        if (!description || description->IsItDate() || description->IsItString())
            return {};
        // Whole-number fields are added as 64-bit integers, which keeps large sums exact where a
        // double would round beyond 2^53.
        whole = description->IsItInt();
    }
    double realSum = 0;
    long long wholeSum = 0;
    for (int row = 0; row < rows; ++row) {
        sOneRecord* record = list.RowRecord(row);
        if (!record)
            continue;
        // The expression takes its values from the focused record, so this must come before the
        // statement is filled. The focus is not put back after the loop.
        fields->SetFocusedRecord(record);
        if (!expression.empty()) {
            // Built anew for each row, because adding the fields changes the statement itself.
            sStatement statement(expression.c_str(), &connection);
            statement + *fields;
            sUtil calculator;
            double value = 0;
            calculator.calc(value, statement);
            realSum += value;
        } else if (whole) {
            // A text that does not start with a number counts as 0, so empty values do not disturb
            // the sum.
            wholeSum += std::strtoll(record->GetFldText(field), nullptr, 10);
        } else {
            realSum += std::strtod(record->GetFldText(field), nullptr);
        }
    }
    return whole ? std::to_string(wholeSum) : std::string(sString(realSum));
}

}

void CLaunchpadApp::DropResourceItem(std::int32_t kind, const std::string& name)
{
    // One lock covers both removals, so no other holder of it sees the object gone from one store
    // but still in the other.
    std::lock_guard lock(SharedState());
    // The function passed to Remove says whether an item has to stay, hence the negation. The
    // resource manager's copy is cleared even if the cache holds no such item.
    if (CBRItem* item = m_cache->FindByName(kind, name))
        m_cache->Remove(item, [this](const CBRItem* held) { return !CanDeleteResource(held); });
    m_resourceManager->ClearCach(kind, name.c_str());
}

std::string sXFunction::GetOwnerName(sFormView* view, int mode)
{
    CLaunchpadDoc* document = view ? view->GetDocument() : nullptr;
    if (!document)
        return {};
    // Bit 1 is tested first, so mode 3 acts like mode 1: the document's name, or its title when it
    // has none. Mode 2 gives the identity of the fields, such as "@42", and mode 0 the name of the
    // select entry.
    if (mode & 1) {
        const std::string name = document->GetNameDocument();
        return name.empty() ? document->GetTitle() : name;
    }
    sTable* table = document->GetsTable();
    sFieldsManager* fields = table ? table->GetFields() : nullptr;
    if (!fields)
        return {};
    if (mode & 2)
        return text::Format("@%ld", static_cast<long>(fields->Identity()));
    const aSelect* entry = aSelect::GetaSelect(fields);
    return entry ? entry->name() : std::string();
}

void sXFunction::CloseViewFrame(sFormView* view)
{
    CLaunchpadDoc* document = view ? view->GetDocument() : nullptr;
    sRuntimeHost* host = sRuntimeHost::Current();
    if (!document || !host)
        return;
    // A modal frame ends its run with the cancel code; any other closes.
    host->PostCloseWindow(document);
    // The close is only posted, so waiting messages are run here to let it take effect before the
    // script goes on. The view may be gone afterwards; callers must not use it again.
    CLaunchpadApp::PumpWaitingMessages(false);
}

int sXFunction::ToggleFlatList(QWidget* view, const std::string& text)
{
    sRuntimeHost* host = sRuntimeHost::Current();
    // Sent and not posted, so the mode read below already reflects the change. An empty text
    // changes nothing and only asks for the current mode.
    if (host && view && !text.empty())
        host->SendUserMessage(view, FlatListCode, text.c_str());
    auto* list = dynamic_cast<shell::BrowserListOperations*>(view);
    if (!list)
        if (auto* form = dynamic_cast<sFormView*>(view))
            list = OperationsOf<shell::BrowserListOperations>(form);
    // -1 means that neither the view nor its document has a list.
    return list ? list->FlatMode() : -1;
}

std::int32_t sXFunction::xWindow(CDatabaseEx* database, char* text, std::string* result,
                                 QWidget*, ValueOf)
{
    sSqlManager& connection = Connection(database);
    Call call = ReadCall(text, BrowserKind, WindowNames, 10);
    enum { Next, Close, Find, Check, EditCol, Sum, Flat, ParentName, Insert, Delete };
    if (!call.view) {
        // With no such window open, closing means forgetting the stored object of that name. Names
        // starting with "@" do not name a stored object and end in the exception.
        if (call.command == Close && !call.name.empty() && call.name[0] != '@') {
            if (CLaunchpadApp* app = CLaunchpadApp::App())
                app->DropResourceItem(2, call.name);
            return 0;
        }
        Missing(8081, text);
    }
    // Answered before the list is looked for, since the owner's name needs only the document.
    if (call.command == ParentName)
        return ReturnValue(connection, result, GetOwnerName(call.view, call.arguments.GetAtInt(0)));
    shell::BrowserListOperations* list = OperationsOf<shell::BrowserListOperations>(call.view);
    if (!list)
        Missing(8081, text);
    const sParamStringArray& a = call.arguments;
    std::string value;
    switch (call.command) {
    case Next: {
        const int asked = a.GetAtInt(0);
        // Rows count from 1 for scripts and from 0 in the list: 5 asks for row index 4, and 0 or
        // nothing asks for the row after the focused one.
        const int target = asked > 0 ? asked - 1 : list->FocusedRow() + 1;
        // Blocks are fetched until the row exists. If 50 is asked for and the data ends at 30
        // rows, code -109 is set, index 29 gets the focus and the answer is "30".
        while (!list->FocusRow(target)) {
            if (!list->FetchNextBlock()) {
                connection.put_sql_code_1(-109);
                if (list->RowCount() > 0)
                    list->FocusRow(list->RowCount() - 1);
                break;
            }
        }
        value = Number(list->FocusedRow() + 1);
        break;
    }
    case Close:
        CloseViewFrame(call.view);
        break;
    case Find: {
        sFieldsManager* fields = list->ListFields();
        // A list without fields passes -1 as the field number.
        const int field = fields ? fields->GetFieldNo(a.GetAtString(1).c_str()) : -1;
        value = Number(list->FillAndSeek(a.GetAtString(0), field, a.GetAtInt(2)));
        break;
    }
    case Check:
        value = Number(list->SetCheckBox(a.GetAtInt(0), a.GetAtInt(1)));
        break;
    case EditCol:
        // EditCol may have written to the value before it failed, so anything but 1 empties it
        // again.
        if (list->EditCol(a.GetAtString(0), a.GetAtString(1), a.GetAtString(2), value) != 1)
            value.clear();
        break;
    case Sum:
        value = SumOfRows(*list, connection, a.GetAtString(0), a.GetAtString(1), a.GetAtInt(2));
        break;
    case Flat:
        value = Number(ToggleFlatList(call.view, a.GetAtString(0)));
        break;
    default:
        // Insert and Delete are recognised and carry out nothing.
        break;
    }
    return ReturnValue(connection, result, value);
}

std::int32_t sXFunction::xTree(CDatabaseEx* database, char* text, std::string* result,
                               QWidget*, ValueOf)
{
    sSqlManager& connection = Connection(database);
    Call call = ReadCall(text, BrowserKind, TreeNames, 11);
    enum { GetParentText, Expand, ExpandAll, Level, Find, WinMsg, WinPut, Flat, ParentName,
           Insert, Delete };
    if (!call.view)
        Missing(8080, text);
    if (call.command == ParentName)
        return ReturnValue(connection, result, GetOwnerName(call.view, call.arguments.GetAtInt(0)));
    shell::TreeOperations* tree = OperationsOf<shell::TreeOperations>(call.view);
    // The two message commands also work on a view without a tree and then go to the view itself.
    // Every other command below uses the tree without a further test.
    const bool message = call.command == WinMsg || call.command == WinPut;
    if (!tree && !message)
        Missing(8080, text);
    const sParamStringArray& a = call.arguments;
    sRuntimeHost* host = sRuntimeHost::Current();
    std::string value;
    switch (call.command) {
    case GetParentText:
        if (!tree->GetParentText(a.GetAtInt(1), value))
            value = a.GetAtString(1);
        break;
    case Expand:
        tree->ExpandAll(a.GetAtInt(0));
        break;
    case ExpandAll:
        // The same operation as Expand, with the fixed argument 3.
        tree->ExpandAll(3);
        break;
    case Level:
        value = Number(tree->Level());
        break;
    case Find:
        value = tree->FindText(a.GetAtString(0), a.GetAtString(1), a.GetAtInt(2)) ? "1" : "0";
        break;
    case WinMsg:
    case WinPut: {
        QWidget* target = call.view;
        // Inner view 1 is preferred and view 0 is the substitute; if the tree has neither, nothing
        // is sent.
        if (tree)
            target = tree->InnerView(1) ? tree->InnerView(1) : tree->InnerView(0);
        const std::string argument = a.GetAtString(1);
        if (host && target) {
            // A sent message is handled before the call returns, so a pointer to the local text is
            // enough. A posted one is handled later, so it takes a string of its own.
            if (call.command == WinMsg)
                host->SendUserMessage(target, a.GetAtInt(0), argument.empty() ? nullptr
                                                                              : argument.c_str());
            else
                host->PostUserMessage(target, a.GetAtInt(0),
                                      argument.empty() ? std::nullopt
                                                       : std::optional<std::string>(argument));
        }
        break;
    }
    case Flat:
        // Works on the tree's inner view 0, not on the call's view as WINDOW does.
        value = Number(ToggleFlatList(tree->InnerView(0), a.GetAtString(0)));
        break;
    case Insert:
        value = tree->InsertItem(a.GetAtString(0), a.GetAtInt(1)) ? "1" : "0";
        break;
    case Delete:
        value = tree->DeleteBranch(a.GetAtInt(0)) ? "1" : "0";
        break;
    default:
        break;
    }
    return ReturnValue(connection, result, value);
}

namespace {

// The page commands shared by DIALOG and MDI: the page's index, or -1 (and 0 pages) without
// a page view.
std::optional<int> PageCommand(shell::PageOperations* pages, const char* name,
                               const sParamStringArray& a)
{
    const std::string command = name;
    const auto is = [&command](const char* word) { return text::EqualNoCase(command, word); };
    // Tested before the null check, so that a missing page view counts as 0 pages and not as -1.
    if (is("Count"))
        return pages ? pages->PageTotal() : 0;
    if (!pages)
        return -1;
    if (is("Next"))
        return pages->SelectPage(0xE902);
    if (is("Prev"))
        return pages->SelectPage(0xE903);
    if (is("Last"))
        return pages->SelectPage(0xE901);
    if (is("First"))
        return pages->SelectPage(0xE900);
    if (is("Cur"))
        return pages->CurrentPageIndex();
    if (is("Focus"))
        return pages->FocusPage(a.GetAtString(0), a.GetAtInt(1) != 0);
    // Add passes true when its second argument is 0 or absent, while Focus and Del pass true when
    // theirs is not 0.
    if (is("Add"))
        return pages->AddPageOf(a.GetAtString(0), a.GetAtInt(1) == 0);
    if (is("Del"))
        return pages->DeletePage(a.GetAtString(0), a.GetAtInt(1) != 0);
    // No value means the name is not a page command; both callers turn that into -1.
    return std::nullopt;
}

}

std::int32_t sXFunction::xDialog(CDatabaseEx* database, char* text, std::string* result,
                                 QWidget*, ValueOf)
{
    sSqlManager& connection = Connection(database);
    Call call = ReadCall(text, DialogKinds, DialogNames, 15);
    enum { Insert, Close, Find, WinDoc, Next, Prev, Last, First, Count, Cur, Focus, Add, Del,
           ParentName, ExecWB };
    if (!call.view) {
        // As in WINDOW, closing a dialog that is not open drops the stored object, here of kind 1.
        if (call.command == Close && !call.name.empty() && call.name[0] != '@') {
            if (CLaunchpadApp* app = CLaunchpadApp::App())
                app->DropResourceItem(1, call.name);
            return 0;
        }
        Missing(8082, text);
    }
    const sParamStringArray& a = call.arguments;
    std::string value;
    // May be null at this point. Close, ParentName and Find do without it, so the test comes only
    // after them.
    shell::DialogOperations* dialog = OperationsOf<shell::DialogOperations>(call.view);
    switch (call.command) {
    case Close:
        CloseViewFrame(call.view);
        return ReturnValue(connection, result, value);
    case ParentName:
        return ReturnValue(connection, result, GetOwnerName(call.view, a.GetAtInt(0)));
    case Find:
        // Recognised; it carries out nothing.
        return ReturnValue(connection, result, value);
    default:
        break;
    }
    if (!dialog)
        Missing(8082, text);
    switch (call.command) {
    case Insert:
        value = Number(dialog->ChangeInsertToUpdate());
        break;
    case WinDoc: {
        CLaunchpadApp* app = CLaunchpadApp::App();
        CLaunchpadDoc* browser = app ? app->FindDocument(a.GetAtString(0).c_str(), BrowserKind)
                                     : nullptr;
        // The answer is "1" only if the named browser is open and could be linked; otherwise it
        // stays empty.
        if (browser && dialog->LinkBrowser(*browser))
            value = "1";
        break;
    }
    case ExecWB:
        // On failure the call ends with 0 and no result is passed on.
        if (!dialog->ExecWB(a, value))
            return 0;
        break;
    default: {
        const std::optional<int> page = PageCommand(dialog->PageView(), DialogNames[call.command], a);
        int number = page.value_or(-1);
        // Pages count from 1 in a function's result; the count stays as it is.
        if (call.command != Count && number >= 0 && connection.is_intoFunction_On())
            ++number;
        value = Number(number);
        break;
    }
    }
    return ReturnValue(connection, result, value);
}

std::int32_t sXFunction::xMDI(CDatabaseEx* database, char* text, std::string* result,
                              QWidget*, ValueOf)
{
    sSqlManager& connection = Connection(database);
    Call call = ReadCall(text, MdiKind, MdiNames, 10);
    // 0 is the position of "Close" in MdiNames, so that name has to stay first.
    const bool close = call.command == 0;
    // "@" alone is no MDI window.
    if (call.name == "@")
        call.view = nullptr;
    CLaunchpadApp* app = CLaunchpadApp::App();
    if (close) {
        std::string objectName = call.name;
        // The document's name is read before the frame closes, because the document may no longer
        // exist afterwards.
        if (call.view) {
            if (CLaunchpadDoc* document = call.view->GetDocument())
                objectName = document->GetNameDocument();
            CloseViewFrame(call.view);
        } else if (call.name.empty() || call.name[0] == '@') {
            Missing(8079, text);
        }
        // Unlike WINDOW and DIALOG, closing an open MDI window also drops its stored object. A
        // document without a name leaves the caches untouched.
        if (app && !objectName.empty())
            app->DropResourceItem(3, objectName);
        return ReturnValue(connection, result, "");
    }
    auto* pages = call.view ? OperationsOf<shell::PageOperations>(call.view) : nullptr;
    if (!pages)
        Missing(8079, text);
    const std::optional<int> page = PageCommand(pages, MdiNames[call.command], call.arguments);
    // The page index goes back as it is, and a command that gave no value becomes "-1".
    return ReturnValue(connection, result, Number(page.value_or(-1)));
}
