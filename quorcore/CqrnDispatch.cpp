// The late-bound automation clients and our browser application class.
#include "quorcore/CqrnDispatch.h"

#include <except/CException.h>
#include <launcher/Launcher.h>
#include <text/Format.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <algorithm>
#include <limits>
#include <memory>

using automation::DispatchPtr;
using automation::DISPID;
using automation::InvokeKind;
using automation::Variant;

namespace quorcore {

// Registration, the running object and "Quit" all use this one id. StartInstance finds a browser
// object made earlier only because they agree.
const automation::Guid BrowserApplicationClassId = {
    0x6D1F3C2A, 0x4B0E, 0x4E55, {0x9A, 0x51, 0x0C, 0x7E, 0x2B, 0x61, 0x3D, 0x48}};

}

namespace {

constexpr std::size_t MessageLength = 511;
constexpr char BrowserProgramId[] = "InternetExplorer.Application";

// The web browser application: the addresses go to the desktop's browser, which is a
// program of its own, so the application has no window ("HWND" 0) and its "Visible" is
// only kept. It is the running object of its class from its making to its "Quit".
class BrowserApplication : public automation::DispatchObject,
                           public std::enable_shared_from_this<BrowserApplication>
{
public:
    BrowserApplication()
    {
        // Only the first argument, the address, is used; the other names are declared so that
        // callers may pass them. A refused address becomes a dispatch exception, which InvokeId
        // shows and throws on as a COleException, so SetURL reports the failure by throwing and
        // not by returning false.
        AddMethod("Navigate", {"URL", "Flags", "TargetFrameName", "PostData", "Headers"},
                  [](const automation::Arguments& arguments) {
                      const std::string address = arguments[0].ToText();
                      if (!launcher::OpenAddress(address))
                          throw COleDispatchException(
                              0, "Адрес \"" + address + "\" некому открыть: у рабочего стола "
                                 "нет программы для него.");
                      return Variant();
                  });
        AddProperty("Visible", [this] { return Variant(m_visible); },
                    [this](const Variant& value) { m_visible = value.ToBool(); });
        AddProperty("HWND", [] { return Variant(std::int32_t{0}); });
        AddMethod("Quit", {}, [](const automation::Arguments&) {
            automation::RevokeActiveObject(quorcore::BrowserApplicationClassId);
            return Variant();
        });
    }

private:
    bool m_visible = false;
};

// The variable exists for its initializer, which registers the class during static initialization,
// so that Create can find the program id later without a set-up call.
const bool browserRegistered = automation::RegisterClass({
    quorcore::BrowserApplicationClassId,
    BrowserProgramId,
    "Веб-браузер",
    false,
    true,
    [] {
        auto browser = std::make_shared<BrowserApplication>();
        // Registered as the running object as soon as it is made, so a second wrapper can reach it
        // through StartInstance and close it.
        automation::RegisterActiveObject(quorcore::BrowserApplicationClassId, browser);
        return DispatchPtr(browser);
    },
    {},
    {},
    {},
});

}

// Slot 0 of m_Names is kept for the member's name, which LookUp fills in. The names of named
// arguments follow from slot 1, and their ids land at the same positions in m_DispIds.
CqrnDispatch::CqrnDispatch() : m_Names(1) {}

CqrnDispatch::CqrnDispatch(DispatchPtr object) : m_pDispatch(std::move(object)), m_Names(1) {}

CqrnDispatch::~CqrnDispatch()
{
    Detach();
}

void CqrnDispatch::Detach()
{
    // The object is shared: letting go of it drops this wrapper's share, released or not.
    m_pDispatch.reset();
    m_NameCache.clear();
}

// The pending arguments were meant for the previous object, so the counts go to zero and the names
// shrink to the member's slot. The counts alone decide what is pending; old values stay in their
// slots until overwritten.
void CqrnDispatch::SetDispatch(DispatchPtr object)
{
    m_pDispatch = std::move(object);
    m_nArgCount = 0;
    m_nNamedArgCount = 0;
    m_Names.resize(1);
    m_nRelease = 1;
}

void CqrnDispatch::SetDispatch(CqrnDispatch& other, const char* property)
{
    // Arguments still pending in `other` would otherwise be sent along with the property get.
    other.ClearAllArgs();
    Variant value;
    other.PropertyGet(property, &value, QRN_DEFAULT_OPTIONS);
    // A value that is not an object leaves this wrapper empty. The value is held locally, so
    // `other` may be this same wrapper.
    SetDispatch(value.Type() == automation::VarType::Dispatch ? value.ToDispatch() : nullptr);
}

// Only finds the class id and makes no object. It must succeed before StartAppServer,
// StartInstance or IsRunning, which all go by m_clsid. An unknown program id leaves the earlier
// class id in place.
bool CqrnDispatch::Create(const char* programId)
{
    const std::optional<automation::ClassInfo> info =
        automation::FindClass(programId ? programId : "");
    if (!info)
        return false;
    m_clsid = info->classId;
    return true;
}

// The parameter is ignored, so the 1 and the 4 that the callers pass make no difference. When no
// object can be made, the wrapper keeps the one it had.
bool CqrnDispatch::StartAppServer(std::uint32_t)
{
    DispatchPtr object = automation::CreateObject(m_clsid);
    if (!object)
        return false;
    m_pDispatch = std::move(object);
    return true;
}

// The one place where arguments are queued. It returns 0, and queues nothing, once MaxArguments
// are pending. InvokeId takes named values from the leading end of the handed order, so in the
// default order positional arguments must be added before a named one.
int CqrnDispatch::AddArgumentCommon(Variant value, const char* name, std::uint32_t flags)
{
    if (m_nArgCount >= MaxArguments)
        return 0;
    m_Args[static_cast<std::size_t>(m_nArgCount)] = std::move(value);
    m_ArgFlags[static_cast<std::size_t>(m_nArgCount)] = flags;
    ++m_nArgCount;
    if (name) {
        m_Names.push_back(name);
        ++m_nNamedArgCount;
    }
    return 1;
}

int CqrnDispatch::AddArgumentDispatch(DispatchPtr object, const char* name, std::uint32_t flags)
{
    return AddArgumentCommon(Variant(std::move(object)), name, flags);
}

int CqrnDispatch::AddArgumentInt2(int value, const char* name, std::uint32_t flags)
{
    // Keeps the low 16 bits, so values out of range wrap: 40000 becomes -25536 and 65536 becomes
    // 0.
    return AddArgumentCommon(Variant::Int16(static_cast<std::int16_t>(value & 0xFFFF)), name,
                             flags);
}

int CqrnDispatch::AddArgumentLong(std::int32_t value, const char* name, std::uint32_t flags)
{
    return AddArgumentCommon(Variant(value), name, flags);
}

int CqrnDispatch::AddArgumentULong(std::uint32_t value, const char* name, std::uint32_t flags)
{
    // The values have no unsigned kind: one past the signed range keeps its value as a
    // double.
    if (value > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        return AddArgumentCommon(Variant(static_cast<double>(value)), name, flags);
    return AddArgumentCommon(Variant(static_cast<std::int32_t>(value)), name, flags);
}

int CqrnDispatch::AddArgumentBool(int value, const char* name, std::uint32_t flags)
{
    return AddArgumentCommon(Variant(value != 0), name, flags);
}

int CqrnDispatch::AddArgumentDouble(double value, const char* name, std::uint32_t flags)
{
    return AddArgumentCommon(Variant(value), name, flags);
}

int CqrnDispatch::AddArgumentCString(const char* text, const char* name, std::uint32_t flags)
{
    return AddArgumentCommon(Variant(text ? text : ""), name, flags);
}

int CqrnDispatch::AddArgumentCString(bool skipEmpty, const char* text, const char* name,
                                     std::uint32_t flags)
{
    // A skipped text takes no slot, so positional arguments added later move up by one. The 0
    // returned here looks the same as that of a full argument list.
    if (skipEmpty && (!text || !*text))
        return 0;
    return AddArgumentCString(text, name, flags);
}

int CqrnDispatch::AddArgumentBSTR(const std::string& text, const char* name, std::uint32_t flags)
{
    return AddArgumentCommon(Variant(text), name, flags);
}

int CqrnDispatch::AddArgumentCStringArray(const std::vector<std::string>& texts,
                                          const char* name, std::uint32_t flags)
{
    std::vector<Variant> items;
    items.reserve(texts.size());
    for (const std::string& text : texts)
        items.emplace_back(text);
    return AddArgumentCommon(Variant::Array(std::move(items)), name, flags);
}

void CqrnDispatch::ClearVariant(Variant& value)
{
    value = Variant();
}

void CqrnDispatch::ReleaseVariant(Variant& value)
{
    // A value owns what it holds (a text, an array) or shares it (an object): letting it
    // go releases it.
    value = Variant();
}

void CqrnDispatch::ClearAllArgs()
{
    for (int index = 0; index < m_nArgCount; ++index) {
        Variant& value = m_Args[static_cast<std::size_t>(index)];
        // Both ways empty the slot. An object that is also held elsewhere lives on, since only
        // this share of it goes.
        if (m_ArgFlags[static_cast<std::size_t>(index)] & QRN_ARG_NOT_OWNED)
            ClearVariant(value);
        else
            ReleaseVariant(value);
        m_ArgFlags[static_cast<std::size_t>(index)] = 0;
    }
    m_nArgCount = 0;
    m_nNamedArgCount = 0;
    // Shrinks to the member's slot and not to nothing, because LookUp writes m_Names[0] without
    // checking.
    m_Names.resize(1);
}

// Besides returning the member's id, this stores the ids of the pending named arguments in
// m_DispIds. A call by id does no lookup of its own, so with named arguments it relies on a GetID
// made while the same names were pending.
DISPID CqrnDispatch::GetID(const DispatchPtr& object, const char* name, std::uint32_t options)
{
    return LookUp(object, name, options, true);
}

// Turns a member name into its id, from the cache when it can, else by asking the object. Without
// an object it returns the id left in slot 0 by an earlier call; InvokeId then sends nothing, so
// that id is not used for a call.
DISPID CqrnDispatch::LookUp(const DispatchPtr& object, const char* name, std::uint32_t options,
                            bool withNamedArguments)
{
    if (!object)
        return m_DispIds[0];
    const std::string member = name ? name : "";
    // The cache knows the member's id only: with named arguments pending, their ids come
    // from the object again, so that each value goes to its own parameter.
    const bool named = withNamedArguments && m_nNamedArgCount > 0;
    if (!m_bDisableMapping && !member.empty() && !named) {
        const auto found = m_NameCache.find(member);
        if (found != m_NameCache.end())
            return found->second;
    }
    m_Names[0] = member;
    // The pending names go along only with named arguments; without any they are the
    // member's alone and need no copy.
    std::vector<std::string> copied;
    // This arises for a put while named arguments are pending: from {"Visible", "X"} only
    // {"Visible"} is asked for, and the pending names themselves stay untouched.
    if (!named && m_Names.size() > 1)
        copied.assign(m_Names.begin(), m_Names.begin() + 1);
    const std::vector<std::string>& names = copied.empty() ? m_Names : copied;
    std::vector<DISPID> ids;
    std::int32_t status = 0;
    try {
        status = object->GetIDsOfNames(names, ids);
    } catch (const COleException&) {
        throw;
    } catch (const std::exception& e) {
        throw COleException(automation::E_FAIL, e.what());
    }
    // An answer with too few or too many ids counts as an unknown name, as the ids could not be
    // matched to the names.
    if (status != 0 || ids.size() != names.size()) {
        if (!(options & QRN_NO_MESSAGE))
            ShowException(member.c_str(), status != 0 ? status : automation::DISP_E_UNKNOWNNAME,
                          nullptr, 0);
        return 0;
    }
    // For the names {"Open", "ReadOnly"} and the ids {7, 2}, slot 0 gets 7 and slot 1 gets 2;
    // InvokeId reads the argument ids from slot 1 on.
    for (std::size_t index = 0; index < ids.size() && index < m_DispIds.size(); ++index)
        m_DispIds[index] = ids[index];
    // Only a successful lookup is cached, so a name that failed is asked of the object again next
    // time.
    if (!m_bDisableMapping && !member.empty())
        m_NameCache[member] = ids[0];
    return ids[0];
}

DISPID CqrnDispatch::Invoke(const DispatchPtr& object, const char* name, Variant* result,
                            InvokeKind kind, std::uint32_t options)
{
    // A put sends its value alone, named as the put's value: the names of any named
    // arguments do not go with it.
    const DISPID id = LookUp(object, name, options, kind != InvokeKind::PropertyPut);
    InvokeId(object, id, result, kind, options, name ? name : "");
    return id;
}

int CqrnDispatch::Invoke(const DispatchPtr& object, DISPID id, Variant* result, InvokeKind kind,
                         std::uint32_t options)
{
    // The empty member name makes error texts fall back to the number, as in "Number member:5".
    return InvokeId(object, id, result, kind, options, std::string());
}

// All calls end here. It returns 1 when the object was called and 0 when there is none; a failed
// call leaves by a COleException. Without QRN_CLEAR_ARGS the arguments stay pending and go out
// again with the next call.
int CqrnDispatch::InvokeId(const DispatchPtr& object, DISPID id, Variant* result,
                           InvokeKind kind, std::uint32_t options, const std::string& member)
{
    if (!object) {
        if (options & QRN_CLEAR_ARGS)
            ClearAllArgs();
        return 0;
    }
    m_DispIds[0] = id;
    // Emptied before the call, so a failure cannot leave an old value that looks like a result.
    if (result)
        ClearVariant(*result);
    const bool put = kind == InvokeKind::PropertyPut;
    const int namedCount = put ? 1 : m_nNamedArgCount;

    // The arguments as automation hands them: last added first (unless the caller added
    // them in that order), the named ones leading. Positional parameters count from the
    // end of that order. Arguments cleared after the call are moved, not copied.
    const bool reversed = m_nArgCount > 1 && !m_bArgsInCallOrder;
    const bool moved = (options & QRN_CLEAR_ARGS) != 0;
    const auto handed = [&](int index) -> Variant {
        Variant& value =
            m_Args[static_cast<std::size_t>(reversed ? m_nArgCount - 1 - index : index)];
        return moved ? std::move(value) : value;
    };
    automation::DispParams params;
    // The minimum covers a put with no argument pending, where there is no value to name. For a
    // put with an index and then a value added, the value goes out under DISPID_PROPERTYPUT and
    // the index stays positional.
    const int named = std::min(namedCount, m_nArgCount);
    for (int index = 0; index < named; ++index)
        params.named.emplace_back(put ? automation::DISPID_PROPERTYPUT : m_DispIds[index + 1],
                                  handed(index));
    params.arguments.reserve(static_cast<std::size_t>(m_nArgCount - named));
    // Walks the handed order backwards, which restores the order of the parameters: with A, B and
    // a named N, it visits index 2 and 1 and pushes A, then B.
    for (int index = m_nArgCount - 1; index >= named; --index)
        params.arguments.push_back(handed(index));

    try {
        Variant value = object->Invoke(id, kind, params);
        // Moved arguments leave used-up values in their slots, so every way out of the call,
        // including the handlers below, must clear them when this option is set. Otherwise the
        // next call would send them.
        if (options & QRN_CLEAR_ARGS)
            ClearAllArgs();
        if (result && !put)
            *result = std::move(value);
        return 1;
    } catch (const COleDispatchException& e) {
        if (options & QRN_CLEAR_ARGS)
            ClearAllArgs();
        // The object's own explanation is shown whatever the options say. It names no
        // source: the member stands for it.
        const std::string source = member.empty() ? text::Format("Number member:%d", id) : member;
        // For "Navigate" failing with the description D, the exception carries "Navigate:D" and
        // the message reads "EXCEPTION: Navigate:D". The description is already part of the text,
        // so no exception information is passed on.
        const std::string text = source + ":" + e.m_strDescription;
        ShowException(text.c_str(), automation::DISP_E_EXCEPTION, nullptr, 0);
        throw COleException(automation::DISP_E_EXCEPTION, text);
    } catch (const COleException& e) {
        if (options & QRN_CLEAR_ARGS)
            ClearAllArgs();
        if (!(options & QRN_NO_MESSAGE))
            ShowException(text::Format("Number member:%d", id).c_str(), e.m_sc, nullptr, 0);
        throw COleException(e.m_sc, e.GetErrorMessage());
    } catch (const std::exception& e) {
        if (options & QRN_CLEAR_ARGS)
            ClearAllArgs();
        // Other standard exceptions are turned into a COleException without a message, so callers
        // have one type to catch for them.
        throw COleException(automation::E_FAIL, e.what());
    }
}

DISPID CqrnDispatch::Method(const char* name, Variant* result, std::uint32_t options)
{
    return Invoke(m_pDispatch, name, result, InvokeKind::Method, options);
}

DISPID CqrnDispatch::Method(DISPID id, Variant* result, std::uint32_t options)
{
    Invoke(m_pDispatch, id, result, InvokeKind::Method, options);
    // The caller gets back the id it passed, not InvokeId's 1 or 0, so a call on an empty wrapper
    // looks the same as one that was made.
    return id;
}

DISPID CqrnDispatch::Method(const char* name, CqrnDispatch& result, std::uint32_t options)
{
    return CallWithResultWrapper(name, result, InvokeKind::Method, options);
}

DISPID CqrnDispatch::PropertyGet(const char* name, Variant* result, std::uint32_t options)
{
    return Invoke(m_pDispatch, name, result, InvokeKind::PropertyGet, options);
}

DISPID CqrnDispatch::PropertyGet(DISPID id, Variant* result, std::uint32_t options)
{
    Invoke(m_pDispatch, id, result, InvokeKind::PropertyGet, options);
    return id;
}

DISPID CqrnDispatch::PropertyGet(const char* name, CqrnDispatch& result, std::uint32_t options)
{
    return CallWithResultWrapper(name, result, InvokeKind::PropertyGet, options);
}

// The value to put must already be queued, as the last argument added in the default order.
DISPID CqrnDispatch::PropertyPut(const char* name, std::uint32_t options)
{
    return Invoke(m_pDispatch, name, nullptr, InvokeKind::PropertyPut, options);
}

DISPID CqrnDispatch::PropertyPut(DISPID id, std::uint32_t options)
{
    Invoke(m_pDispatch, id, nullptr, InvokeKind::PropertyPut, options);
    return id;
}

DISPID CqrnDispatch::CallWithResultWrapper(const char* name, CqrnDispatch& result,
                                           InvokeKind kind, std::uint32_t options)
{
    Variant value;
    const DISPID id = Invoke(m_pDispatch, name, &value, kind, options);
    // Runs only after a call that did not throw, so on failure `result` keeps its object. A result
    // that is not an object empties the wrapper, and its pending arguments are dropped either way.
    result.SetDispatch(value.Type() == automation::VarType::Dispatch ? value.ToDispatch()
                                                                     : nullptr);
    return id;
}

// Builds the text alone, apart from the showing in ShowException. `information` may be null:
// DISP_E_EXCEPTION then gives just "EXCEPTION: " and the name. The argument index matters only for
// the two statuses that print it.
std::string CqrnDispatch::ExceptionText(const char* name, std::int32_t status,
                                        const COleDispatchException* information,
                                        unsigned argumentIndex)
{
    const char* s = name ? name : "";
    const unsigned argument = argumentIndex;
    std::string text;
    switch (status) {
    case automation::DISP_E_MEMBERNOTFOUND:
        text = text::Format("%s: method or property not found.", s);
        break;
    case automation::DISP_E_PARAMNOTFOUND:
        text = text::Format("%s: Argument not found, argument %d.", s, argument);
        break;
    case automation::DISP_E_TYPEMISMATCH:
        text = text::Format("%s: Type mismatch, argument %d.", s, argument);
        break;
    case automation::DISP_E_UNKNOWNNAME:
        text = text::Format("%s: Unknown name or named argument.", s);
        break;
    case automation::DISP_E_NONAMEDARGS:
        text = text::Format("%s: Object implementation does not support named arguments.", s);
        break;
    case automation::DISP_E_EXCEPTION:
        if (information)
            text = text::Format("%s: Error %d: ", s, information->m_wCode)
                   + (information->m_strDescription.empty() ? std::string("<<No Description>>")
                                                            : information->m_strDescription);
        else
            text = text::Format("EXCEPTION: %s", s);
        break;
    case automation::DISP_E_OVERFLOW:
        text = text::Format("%s: Overflow while coercing argument values.", s);
        break;
    case automation::DISP_E_UNKNOWNLCID:
        text = text::Format("%s: The locale ID is unknown.", s);
        break;
    case automation::DISP_E_BADPARAMCOUNT:
        text = text::Format("%s: Incorrect number of arguments.", s);
        break;
    case automation::DISP_E_PARAMNOTOPTIONAL:
        text = text::Format("%s: Missing a required parameter.", s);
        break;
    default:
        text = text::Format("%s: Unknown error=%x occured.", s, static_cast<unsigned>(status));
        break;
    }
    // Object descriptions can be of any length, so the finished text is cut to its first 511
    // bytes, which drops the end of the description and keeps the member's name in front.
    if (text.size() > MessageLength)
        text.resize(MessageLength);
    return text;
}

void CqrnDispatch::ShowException(const char* name, std::int32_t status,
                                 const COleDispatchException* information,
                                 unsigned argumentIndex)
{
    ui::AppMessageBox(ExceptionText(name, status, information, argumentIndex), MB_ICONERROR);
}

CqrnAuto::CqrnAuto() = default;

CqrnAuto::CqrnAuto(DispatchPtr object) : CqrnDispatch(std::move(object)) {}

CqrnAuto::~CqrnAuto() = default;

int CqrnAuto::StartApp()
{
    return StartAppServer(1) ? 1 : 0;
}

// Attaches to an object that is already running and never makes one. When none is found it returns
// 0 and the wrapper keeps what it held.
int CqrnAuto::StartInstance()
{
    DispatchPtr running = automation::GetActiveObject(m_clsid);
    if (!running)
        return 0;
    m_pDispatch = std::move(running);
    return 1;
}

int CqrnAuto::IsRunning()
{
    return automation::GetActiveObject(m_clsid) ? 1 : 0;
}

// Sends "Quit" but keeps the wrapper's share of the object; Detach or the destructor lets go of
// it. On an empty wrapper nothing is sent.
DISPID CqrnAuto::Close()
{
    return Method("Quit", nullptr, QRN_DEFAULT_OPTIONS);
}

CqrnIExplorer::CqrnIExplorer() = default;

CqrnIExplorer::~CqrnIExplorer() = default;

int CqrnIExplorer::Open()
{
    if (!Create(BrowserProgramId))
        return 0;
    return StartApp();
}

int CqrnIExplorer::StartApp()
{
    return StartAppServer(4) ? 1 : 0;
}

// The result is true whenever the calls return; a failure comes as the exception thrown by
// InvokeId.
bool CqrnIExplorer::SetVisible(bool visible, bool toTop)
{
    AddArgumentInt2(visible ? 1 : 0);
    PropertyPut("Visible", QRN_DEFAULT_OPTIONS);
    if (visible && toTop) {
        Variant window;
        PropertyGet("HWND", &window, QRN_DEFAULT_OPTIONS);
    }
    return true;
}

bool CqrnIExplorer::SetURL(const char* url)
{
    AddArgumentCString(url);
    Method("Navigate", nullptr, QRN_DEFAULT_OPTIONS);
    return true;
}

DISPID CqrnIExplorer::Close()
{
    // An empty wrapper first attaches to the running browser object, so a fresh one can close what
    // another opened. If none runs, the wrapper stays empty, "Quit" goes nowhere and the result is
    // still 1.
    if (!m_pDispatch && Create(BrowserProgramId))
        StartInstance();
    CqrnAuto::Close();
    return 1;
}
