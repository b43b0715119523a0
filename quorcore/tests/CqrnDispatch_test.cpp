// The automation wrappers against objects of platform/automation: arguments handed last
// added first, booleans as -1 and 0, one name asked once while the cache is on, a put's
// one named argument, failures shown or not as the options say and always thrown, and
// the browser application handing addresses to the desktop.
#include <quorcore/CqrnDispatch.h>

#include <except/CException.h>
#include <testing/Launches.h>
#include <testing/ModalDriver.h>
#include <ui/MessageBoxStyles.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using automation::Variant;
using testsupport::ModalDriver;

// A server that records how it is asked and called.
class Recorder : public automation::DispatchObject
{
public:
    // "Run" names its three parameters so that a call can fill them by place or by name, and it
    // answers with a text that tells which were filled: "x;-;z;" means the first and third arrived
    // and the second was left out.
    Recorder()
    {
        AddMethod("Run", {"First", "Second", "Third"}, [](const automation::Arguments& args) {
            std::string seen;
            // Has is asked before the value is read, so a parameter that was left out gives "-"
            // and not an access to a missing value. The bound of 3 must match the number of
            // parameter names declared above.
            for (std::size_t i = 0; i < 3; ++i)
                seen += (args.Has(i) ? args[i].ToText() : std::string("-")) + ";";
            return Variant(seen);
        });
        // Both functions work on this object's own m_caption, so a test can read the field
        // directly to see what a put delivered.
        AddProperty("Caption", [this] { return Variant(m_caption); },
                    [this](const Variant& value) { m_caption = value.ToText(); });
        // Does nothing with its arguments: the tests that call it look at what Invoke recorded in
        // m_calls.
        AddMethod("Take", {"A", "B", "C"}, [](const automation::Arguments&) { return Variant(); });
        // The return type is written out because the body only throws; left to deduction it would
        // be void, which gives no Variant.
        AddMethod("Refuse", {}, [](const automation::Arguments&) -> Variant {
            throw COleDispatchException(7, "нельзя");
        });
        // Makes a fresh Recorder per call, so the object handed back is never the one that was
        // asked. The new object's constructor merely registers this function, so nothing recurses.
        AddMethod("Child", {}, [](const automation::Arguments&) {
            return Variant(automation::DispatchPtr(std::make_shared<Recorder>()));
        });
        // Counts the request and leaves the object alive, which lets a test read m_quits after the
        // application was closed.
        AddMethod("Quit", {}, [this](const automation::Arguments&) {
            ++m_quits;
            return Variant();
        });
    }

    std::int32_t GetIDsOfNames(const std::vector<std::string>& names,
                               std::vector<automation::DISPID>& ids) override
    {
        // Recorded before the base class is asked, so a lookup that fails is counted as well.
        m_lookups.push_back(names);
        return DispatchObject::GetIDsOfNames(names, ids);
    }
    Variant Invoke(automation::DISPID member, automation::InvokeKind kind,
                   const automation::DispParams& params) override
    {
        // Stores a copy of the parameters, taken before the call runs: it stays readable after the
        // wrapper has cleared its arguments, and a call that throws leaves its record too.
        m_calls.push_back(params);
        return DispatchObject::Invoke(member, kind, params);
    }

    // One entry per lookup: the member's name first, then the names of the named arguments sent
    // with it.
    std::vector<std::vector<std::string>> m_lookups;
    // One entry per Invoke, the latest at the back. A reference into an entry holds until the next
    // call, since push_back may move the elements.
    std::vector<automation::DispParams> m_calls;
    std::string m_caption;
    int m_quits = 0;
};

// Runs the same three values through both order settings, then mixes a positional argument with a
// named one. "Run" answers in parameter order, so a wrong order shows up in the text.
TEST(CqrnDispatch, ArgumentsAreHandedLastAddedFirstAsAutomationExpects)
{
    auto server = std::make_shared<Recorder>();
    CqrnDispatch wrapper(server);
    // A wrapper built on a ready object was told no class, and reports the general dispatch
    // interface instead.
    EXPECT_EQ(wrapper.GetClsid(), IID_IDispatch);
    wrapper.AddArgumentCString("a");
    wrapper.AddArgumentCString("b");
    wrapper.AddArgumentCString("c");
    Variant result;
    wrapper.Method("Run", &result);
    // Handed as c, b, a, automation's order: the object reads a, b, c.
    EXPECT_EQ(result.ToText(), "a;b;c;");
    EXPECT_EQ(wrapper.GetArgumentCount(), 0);   // the wrappers' own options clear them

    // A caller that added them in automation's order already keeps it.
    wrapper.SetArgumentsInCallOrder(true);
    // With the call order set the wrapper does not turn the list round: c, b, a goes out as c, b,
    // a, just what the first call sent after turning a, b, c.
    wrapper.AddArgumentCString("c");
    wrapper.AddArgumentCString("b");
    wrapper.AddArgumentCString("a");
    wrapper.Method("Run", &result);
    EXPECT_EQ(result.ToText(), "a;b;c;");

    // Named arguments come after the positional ones.
    wrapper.SetArgumentsInCallOrder(false);
    wrapper.AddArgumentCString("x");
    // The value is tied to its parameter by name, so it lands in the third place although it is
    // the second one added. "Second" gets nothing and reads as "-".
    wrapper.AddArgumentCString("z", "Third");
    wrapper.Method("Run", &result);
    EXPECT_EQ(result.ToText(), "x;-;z;");
    // The size is asserted first because front() on an empty list is undefined.
    ASSERT_EQ(server->m_calls.back().named.size(), 1u);
    // The pair holds the parameter's id and its value. Parameter ids count from 0 in declaration
    // order: First is 0, Second 1, Third 2.
    EXPECT_EQ(server->m_calls.back().named.front().first, 2);
}

TEST(CqrnDispatch, ValuesGoAsTheirKinds)
{
    auto server = std::make_shared<Recorder>();
    CqrnDispatch wrapper(server);
    // Any nonzero int means true, and automation's true has all bits set: 5 goes out as -1, not as
    // 5 or 1.
    wrapper.AddArgumentBool(5);
    wrapper.AddArgumentBool(0);
    // Only the low 16 bits survive: 0x12345 becomes 0x2345, which is 9029.
    wrapper.AddArgumentInt2(0x12345);
    wrapper.Method("Take", nullptr);
    // In the recorded call index 0 is the argument added first, so the checks below follow the
    // order of the Add calls. The reference is used up before the next Method call adds another
    // entry.
    const std::vector<Variant>& sent = server->m_calls.back().arguments;
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].Type(), automation::VarType::Bool);
    EXPECT_EQ(sent[0].ToInt32(), -1);
    EXPECT_EQ(sent[1].ToInt32(), 0);
    EXPECT_EQ(sent[2].Type(), automation::VarType::Int16);
    EXPECT_EQ(sent[2].ToInt32(), 0x2345);

    // An unsigned value goes as Int32 while it fits. 4000000000 is above 2147483647 and goes as
    // Double, which holds every 32-bit integer exactly, so the comparison below needs no
    // tolerance.
    wrapper.AddArgumentULong(5);
    wrapper.AddArgumentULong(4000000000u);
    wrapper.AddArgumentCStringArray({"один", "два"});
    wrapper.Method("Take", nullptr);
    // Taken anew from the back: the earlier reference may have been invalidated when this call was
    // recorded.
    const std::vector<Variant>& more = server->m_calls.back().arguments;
    EXPECT_EQ(more[0].Type(), automation::VarType::Int32);
    EXPECT_EQ(more[1].Type(), automation::VarType::Double);
    EXPECT_EQ(more[1].ToDouble(), 4000000000.0);
    ASSERT_EQ(more[2].ArrayItems().size(), 2u);
    EXPECT_EQ(more[2].ArrayItems()[1].ToText(), "два");

    // An empty text may be left out; no more than 15 arguments.
    EXPECT_EQ(wrapper.AddArgumentCString(true, ""), 0);
    // The flag decides about an empty text: true leaves it out and returns 0, false adds it and
    // returns 1. One argument is therefore held when the loop starts.
    EXPECT_EQ(wrapper.AddArgumentCString(false, ""), 1);
    // Starts at 1 because the empty text already takes one of the places: 14 numbers bring the
    // count to 15.
    for (int i = 1; i < CqrnDispatch::MaxArguments; ++i)
        EXPECT_EQ(wrapper.AddArgumentLong(i), 1);
    // A full list refuses the next argument by returning 0, without an exception, and what it
    // already holds stays as it was.
    EXPECT_EQ(wrapper.AddArgumentLong(16), 0);
    EXPECT_EQ(wrapper.GetArgumentCount(), 15);
    wrapper.ClearAllArgs();
    EXPECT_EQ(wrapper.GetArgumentCount(), 0);
}

// Counts the lookups that reach the server. The cache belongs to names asked alone; a call with
// named arguments goes to the server again.
TEST(CqrnDispatch, ANameIsAskedOnceWhileTheCacheIsOn)
{
    auto server = std::make_shared<Recorder>();
    CqrnDispatch wrapper(server);
    // This is the one lookup that the server sees. The repeated GetID and the PropertyGet below
    // take the id from the cache, so three uses leave m_lookups at 1.
    const automation::DISPID first = wrapper.GetID(server, "Caption", QRN_DEFAULT_OPTIONS);
    EXPECT_EQ(wrapper.GetID(server, "Caption", QRN_DEFAULT_OPTIONS), first);
    wrapper.PropertyGet("Caption", nullptr);
    EXPECT_EQ(server->m_lookups.size(), 1u);
    // Without an object: the member of the last call.
    EXPECT_EQ(wrapper.GetID(nullptr, "anything", QRN_DEFAULT_OPTIONS), first);

    // Named arguments are always looked up with the member, so each value finds its own
    // parameter even when an earlier call named others.
    Variant result;
    // First "Third" is named, then "Second". Were the ids of the first call reused, "s" would land
    // in the third place and the answer would be "-;-;s;".
    wrapper.AddArgumentCString("t", "Third");
    wrapper.Method("Run", &result);
    wrapper.AddArgumentCString("s", "Second");
    wrapper.Method("Run", &result);
    EXPECT_EQ(result.ToText(), "-;s;-;");
    // One for "Caption", one for "Run" with "Third", one for "Run" with "Second".
    EXPECT_EQ(server->m_lookups.size(), 3u);
    EXPECT_EQ(server->m_lookups.back(), (std::vector<std::string>{"Run", "Second"}));
    wrapper.Method("Run", &result);
    EXPECT_EQ(server->m_lookups.size(), 3u);   // no named argument: the cache

    // With the mapping off even a name already known is asked again: the two reads of "Caption"
    // raise the count from 3 to 5.
    wrapper.DisableMapping();
    wrapper.PropertyGet("Caption", nullptr);
    wrapper.PropertyGet("Caption", nullptr);
    EXPECT_EQ(server->m_lookups.size(), 5u);
}

// Checks the shape automation expects of a property put: the new value travels as a named argument
// under the reserved id DISPID_PROPERTYPUT.
TEST(CqrnDispatch, APutSendsOneArgumentNamedAsThePutsValue)
{
    auto server = std::make_shared<Recorder>();
    CqrnDispatch wrapper(server);
    // The name "Second" is given on purpose. A put has to ignore it, since its value can carry no
    // other name than the put's own.
    wrapper.AddArgumentCString("Заголовок", "Second");
    wrapper.PropertyPut("Caption");
    ASSERT_EQ(server->m_calls.size(), 1u);
    // "Caption" was asked alone; had the argument's name been sent along, the list would hold
    // "Second" too.
    EXPECT_EQ(server->m_lookups.back(), std::vector<std::string>{"Caption"});
    const automation::DispParams& put = server->m_calls.back();
    ASSERT_EQ(put.named.size(), 1u);
    EXPECT_EQ(put.named.front().first, automation::DISPID_PROPERTYPUT);
    EXPECT_EQ(put.named.front().second.ToText(), "Заголовок");
    // The value must not be sent a second time as a positional argument.
    EXPECT_TRUE(put.arguments.empty());
    EXPECT_EQ(server->m_caption, "Заголовок");
}

// Separates three things: whether a box is shown, whether the arguments are cleared, and whether
// an exception is thrown. The options steer the first two; a failed Method call throws in all the
// cases below.
TEST(CqrnDispatch, FailuresAreShownAsTheOptionsSayAndAlwaysThrown)
{
    auto server = std::make_shared<Recorder>();
    CqrnDispatch wrapper(server);
    {
        ModalDriver driver;
        driver
            .AnswerMessageBox(IDOK,
                              [](const ui::MessageBoxRequest& box) {
                                  // The first box comes from the failed lookup, which still knows
                                  // the member's name.
                                  EXPECT_EQ(box.text, "Nope: Unknown name or named argument.");
                                  EXPECT_EQ(box.style, MB_ICONERROR);
                              })
            .AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
                // The lookup gave 0 and the call went on with that number, so the second box can
                // name the member by its id alone.
                EXPECT_EQ(box.text, "Number member:0: method or property not found.");
            });
        try {
            wrapper.Method("Nope", nullptr);
            // Reached only when Method returns normally; without this line a call that does not
            // throw would pass unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (const COleException& e) {
            // The status is that of the call, not of the lookup: DISP_E_UNKNOWNNAME was shown in
            // the first box, but it is not what the caller catches.
            EXPECT_EQ(e.m_sc, automation::DISP_E_MEMBERNOTFOUND);
        }
    }
    {
        ModalDriver silent;   // no box may come
        wrapper.AddArgumentLong(1);
        // Options that are passed replace the defaults, so clearing has to be asked for by name
        // beside QRN_NO_MESSAGE.
        EXPECT_THROW(wrapper.Method("Nope", nullptr, QRN_NO_MESSAGE | QRN_CLEAR_ARGS),
                     COleException);
        EXPECT_EQ(wrapper.GetArgumentCount(), 0);   // cleared although it failed
        wrapper.AddArgumentLong(1);
        // Without QRN_CLEAR_ARGS the argument survives the failure. The caller then has to clear
        // it before the next call, as the test does below.
        EXPECT_THROW(wrapper.Method("Nope", nullptr, QRN_NO_MESSAGE), COleException);
        EXPECT_EQ(wrapper.GetArgumentCount(), 1);
        wrapper.ClearAllArgs();
        // A lookup on its own reports failure by returning 0 and throws nothing.
        EXPECT_EQ(wrapper.GetID(server, "Nope", QRN_NO_MESSAGE), 0);
    }
    {
        // The object's own refusal is shown whatever the options.
        ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            // The text joins the member's name and the description the object gave; the object's
            // code 7 does not appear in it.
            EXPECT_EQ(box.text, "EXCEPTION: Refuse:нельзя");
        });
        try {
            wrapper.Method("Refuse", nullptr, QRN_NO_MESSAGE | QRN_CLEAR_ARGS);
            ADD_FAILURE() << "no exception";
        } catch (const COleException& e) {
            // The caller sees the general status for an exception raised inside the object, as a
            // COleException.
            EXPECT_EQ(e.m_sc, automation::DISP_E_EXCEPTION);
        }
    }
    // A wrapper that holds no object and is handed none returns 0 from Invoke: no box, no
    // exception.
    CqrnDispatch empty;
    EXPECT_EQ(empty.Invoke(nullptr, 1, nullptr, automation::InvokeKind::Method,
                           QRN_DEFAULT_OPTIONS),
              0);
}

// One row per status, with the member named "M" and the argument number fixed at 2. The number
// shows up just in the two messages about a particular argument.
TEST(CqrnDispatch, EveryStatusHasItsMessage)
{
    // The rows keep pointers to these two, so they must live as long as the table. The second has
    // an empty description, for which the message puts a placeholder.
    const COleDispatchException described(12, "Файл занят");
    const COleDispatchException silent(3, "");
    struct Case
    {
        std::int32_t status;
        const COleDispatchException* information;
        const char* text;
    };
    // DISP_E_EXCEPTION appears three times because its text depends on the information: code and
    // description, code with the placeholder, or, with a null pointer, the member's name alone
    // after "EXCEPTION: ".
    const Case cases[] = {
        {automation::DISP_E_MEMBERNOTFOUND, nullptr, "M: method or property not found."},
        {automation::DISP_E_PARAMNOTFOUND, nullptr, "M: Argument not found, argument 2."},
        {automation::DISP_E_TYPEMISMATCH, nullptr, "M: Type mismatch, argument 2."},
        {automation::DISP_E_UNKNOWNNAME, nullptr, "M: Unknown name or named argument."},
        {automation::DISP_E_NONAMEDARGS, nullptr,
         "M: Object implementation does not support named arguments."},
        {automation::DISP_E_EXCEPTION, &described, "M: Error 12: Файл занят"},
        {automation::DISP_E_EXCEPTION, &silent, "M: Error 3: <<No Description>>"},
        {automation::DISP_E_EXCEPTION, nullptr, "EXCEPTION: M"},
        {automation::DISP_E_OVERFLOW, nullptr, "M: Overflow while coercing argument values."},
        {automation::DISP_E_UNKNOWNLCID, nullptr, "M: The locale ID is unknown."},
        {automation::DISP_E_BADPARAMCOUNT, nullptr, "M: Incorrect number of arguments."},
        {automation::DISP_E_PARAMNOTOPTIONAL, nullptr, "M: Missing a required parameter."},
        {automation::E_FAIL, nullptr, "M: Unknown error=80004005 occured."},
    };
    for (const Case& c : cases) {
        // Names the row in the output when a comparison fails, since all rows share one check.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CqrnDispatch::ExceptionText("M", c.status, c.information, 2), c.text);
    }
    // The finished text is cut at 511 characters. A member name of 600 fills that by itself, so
    // the explanation after it is lost.
    EXPECT_EQ(CqrnDispatch::ExceptionText(std::string(600, 'x').c_str(),
                                          automation::DISP_E_MEMBERNOTFOUND, nullptr, 0)
                  .size(),
              511u);
}

// Covers the two ways to fill a wrapper from another one: from a method's result and from a
// property.
TEST(CqrnDispatch, AnotherWrapperHoldsTheObjectACallGives)
{
    auto server = std::make_shared<Recorder>();
    CqrnDispatch wrapper(server);
    CqrnDispatch child;
    wrapper.Method("Child", child);
    // Asserted because the object is dereferenced further down.
    ASSERT_NE(child.GetDispatch(), nullptr);
    EXPECT_NE(child.GetDispatch(), wrapper.GetDispatch());
    child.AddArgumentCString("из ребёнка");
    child.PropertyPut("Caption");
    // The cast holds because "Child" makes a Recorder. The text is in the child's own caption, so
    // the put went to the new object.
    EXPECT_EQ(static_cast<Recorder&>(*child.GetDispatch()).m_caption, "из ребёнка");

    CqrnDispatch second;
    wrapper.AddArgumentLong(1);   // cleared before the read
    // The property is read and its value is not an object, which leaves the second wrapper empty
    // instead of failing.
    second.SetDispatch(wrapper, "Caption");
    EXPECT_EQ(second.GetDispatch(), nullptr);   // a text is no object
    EXPECT_EQ(wrapper.GetArgumentCount(), 0);
    // The wrapper lets go of its object; the test's own shared pointer still keeps the server
    // alive.
    wrapper.Detach();
    EXPECT_EQ(wrapper.GetDispatch(), nullptr);
}

// The same id serves for registering the class, announcing the running object and removing both
// again, so the steps of the test meet in one entry.
const automation::Guid RecorderId = {0x11112222, 0x3333, 0x4444,
                                     {0x55, 0x55, 0x66, 0x66, 0x77, 0x77, 0x88, 0x88}};

// Follows an application's life in order: the class is found, nothing runs yet, one is started and
// closed, and then a second wrapper attaches to an object announced as running.
TEST(CqrnAuto, StartsAttachesAndQuits)
{
    // Asserted because the rest depends on the class being known. The function given here makes a
    // new Recorder whenever the class is started.
    ASSERT_TRUE(automation::RegisterClass({RecorderId, "QuorTest.Recorder", "Recorder", false,
                                           true, [] {
                                               return automation::DispatchPtr(
                                                   std::make_shared<Recorder>());
                                           },
                                           {}, {}, {}}));
    CqrnAuto application;
    // An unknown program name makes Create return false, and the same wrapper can then be given a
    // good one.
    EXPECT_FALSE(application.Create("QuorTest.Missing"));
    ASSERT_TRUE(application.Create("QuorTest.Recorder"));
    EXPECT_EQ(application.GetClsid(), RecorderId);
    // Create found the class but started nothing. StartInstance looks for a running object and
    // returns 0 without one; StartApp is what makes a new one.
    EXPECT_EQ(application.IsRunning(), 0);
    EXPECT_EQ(application.StartInstance(), 0);
    ASSERT_EQ(application.StartApp(), 1);
    // The plain pointer owns nothing: reading m_quits after Close relies on the wrapper still
    // holding the object.
    auto* server = static_cast<Recorder*>(application.GetDispatch().get());
    application.Close();
    EXPECT_EQ(server->m_quits, 1);

    // Closing did not take the object from its wrapper, so it can be announced here as the running
    // one for the second wrapper to find.
    automation::RegisterActiveObject(RecorderId, application.GetDispatch());
    CqrnAuto attached;
    attached.Create("QuorTest.Recorder");
    EXPECT_EQ(attached.IsRunning(), 1);
    ASSERT_EQ(attached.StartInstance(), 1);
    // The very same object, so attaching made no second one.
    EXPECT_EQ(attached.GetDispatch(), application.GetDispatch());
    automation::RevokeActiveObject(RecorderId);
    // The caller owns what CreateObject returns, hence the unique_ptr. The dynamic_cast checks
    // that the new wrapper is a CqrnAuto, not a bare CqrnDispatch.
    std::unique_ptr<CqrnDispatch> made(attached.CreateObject());
    EXPECT_NE(dynamic_cast<CqrnAuto*>(made.get()), nullptr);
    // The class list is shared by the whole process, so the entry is taken out before other tests
    // run.
    automation::UnregisterClass(RecorderId);
}

TEST(CqrnIExplorer, HandsTheAddressToTheDesktopsBrowser)
{
    // The list of launches outlives a test, and the size check below would count old entries.
    testsupport::ClearLaunches();
    CqrnIExplorer browser;
    ASSERT_EQ(browser.Open(), 1);
    EXPECT_EQ(browser.GetClsid(), quorcore::BrowserApplicationClassId);
    EXPECT_TRUE(browser.SetVisible(true, true));
    Variant visible;
    browser.PropertyGet("Visible", &visible);
    EXPECT_TRUE(visible.ToBool());
    Variant window;
    browser.PropertyGet("HWND", &window);
    // The object has no window of its own to report, as the page opens in the desktop's browser.
    EXPECT_EQ(window.ToInt32(), 0);
    EXPECT_TRUE(browser.SetURL("https://example.org/путь?a=1&b=2"));
    const std::vector<launcher::Request> launches = testsupport::Launches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].target, launcher::Target::Address);
    // The address arrives unchanged: neither the Cyrillic letters nor the "&" are escaped on the
    // way.
    EXPECT_EQ(launches[0].what, "https://example.org/путь?a=1&b=2");

    // A desktop without a browser: the object says so, and the call throws.
    testsupport::SetLaunchResult(false);
    {
        ModalDriver driver;
        driver.AnswerMessageBox(IDOK, [](const ui::MessageBoxRequest& box) {
            // rfind with position 0 tests for a beginning, which leaves the wording after
            // "Navigate:" open.
            EXPECT_EQ(box.text.rfind("EXCEPTION: Navigate:", 0), 0u);
        });
        EXPECT_THROW(browser.SetURL("https://example.org"), COleException);
    }
    // The setting is global; left at false it would make launches fail in later tests.
    testsupport::SetLaunchResult(true);

    // Another wrapper without an object attaches to the running application and quits it.
    CqrnIExplorer other;
    // This wrapper was never opened, so Close first has to find the running application.
    // Afterwards the wrapper still holds that object, while the list of active objects no longer
    // does.
    EXPECT_EQ(other.Close(), 1);
    EXPECT_EQ(other.GetDispatch(), browser.GetDispatch());
    EXPECT_EQ(automation::GetActiveObject(quorcore::BrowserApplicationClassId), nullptr);
}

}
