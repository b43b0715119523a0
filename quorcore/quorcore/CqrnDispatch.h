// Late-bound automation clients over the objects of platform/automation: CqrnDispatch
// holds one object, finds its members' ids by name (with a cache per wrapper), collects
// typed and named arguments (at most 15), calls methods and reads and writes properties,
// and shows the failures of calls in message boxes before it throws COleException.
// CqrnAuto starts an object of a class, attaches to the running one and quits it;
// CqrnIExplorer drives the web browser application, a class of ours that hands the
// addresses to the desktop's browser.
#pragma once
#include <automation/Automation.h>

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class COleDispatchException;

// Options of the calls (their last argument).
inline constexpr std::uint32_t QRN_CLEAR_ARGS = 2;    // clear the arguments after the call
inline constexpr std::uint32_t QRN_NO_MESSAGE = 4;    // show no name or call failure
// What the wrappers' own calls use: clear the arguments, show the messages.
inline constexpr std::uint32_t QRN_DEFAULT_OPTIONS = 11;
// An argument's flag: the wrapper does not own its value.
inline constexpr std::uint32_t QRN_ARG_NOT_OWNED = 1;

// The identifier IDispatch's own interface has: the class id a wrapper of a given object
// keeps.
inline constexpr automation::Guid IID_IDispatch = {
    0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class CqrnDispatch
{
public:
    static constexpr int MaxArguments = 15;

    CqrnDispatch();
    explicit CqrnDispatch(automation::DispatchPtr object);
    virtual ~CqrnDispatch();
    CqrnDispatch(const CqrnDispatch&) = delete;
    CqrnDispatch& operator=(const CqrnDispatch&) = delete;

    // A new wrapper of the kind (none in the base).
    virtual CqrnDispatch* CreateObject() { return nullptr; }

    // Lets go of the object (the wrapper's share of it) and empties the cache.
    void Detach();
    void SetReleaseDefault(int release) { m_nRelease = release; }
    // The cache is neither read nor filled from now on.
    void DisableMapping() { m_bDisableMapping = true; }
    // Holds the object; the counts of arguments are cleared.
    void SetDispatch(automation::DispatchPtr object);
    // Holds the object that the other wrapper's property gives (its pending arguments are
    // cleared first).
    void SetDispatch(CqrnDispatch& other, const char* property);
    // The class id of a program id of the class table; false when it has none.
    bool Create(const char* programId);
    // A new object of the class id; false when none could be made. The class context of
    // the window system means nothing here: every class of the table is made in the
    // process.
    bool StartAppServer(std::uint32_t classContext);
    const automation::Guid& GetClsid() const { return m_clsid; }
    const automation::DispatchPtr& GetDispatch() const { return m_pDispatch; }
    void SetArgumentsInCallOrder(bool callOrder) { m_bArgsInCallOrder = callOrder; }

    // Arguments: each takes the value, a name for a named argument (null: positional) and
    // the argument's flags; 1 when added, 0 when not (15 pending already).
    int AddArgumentCommon(automation::Variant value, const char* name, std::uint32_t flags);
    int AddArgumentDispatch(automation::DispatchPtr object, const char* name = nullptr,
                            std::uint32_t flags = 0);
    // The low 16 bits.
    int AddArgumentInt2(int value, const char* name = nullptr, std::uint32_t flags = 0);
    int AddArgumentLong(std::int32_t value, const char* name = nullptr, std::uint32_t flags = 0);
    // A value past the signed range goes as a double.
    int AddArgumentULong(std::uint32_t value, const char* name = nullptr,
                         std::uint32_t flags = 0);
    // -1 for any value but 0, 0 for 0.
    int AddArgumentBool(int value, const char* name = nullptr, std::uint32_t flags = 0);
    int AddArgumentDouble(double value, const char* name = nullptr, std::uint32_t flags = 0);
    // Code page 1251.
    int AddArgumentCString(const char* text, const char* name = nullptr,
                           std::uint32_t flags = 0);
    // Nothing (and 0) for an empty text when `skipEmpty`.
    int AddArgumentCString(bool skipEmpty, const char* text, const char* name = nullptr,
                           std::uint32_t flags = 0);
    int AddArgumentBSTR(const std::string& text, const char* name = nullptr,
                        std::uint32_t flags = 0);
    // An array of texts from 0.
    int AddArgumentCStringArray(const std::vector<std::string>& texts, const char* name = nullptr,
                                std::uint32_t flags = 0);
    // Marks the value empty.
    static void ClearVariant(automation::Variant& value);
    // Releases the value: whatever it held is let go, and it is empty.
    static void ReleaseVariant(automation::Variant& value);
    void ClearAllArgs();
    int GetArgumentCount() const { return m_nArgCount; }
    int GetNamedArgumentCount() const { return m_nNamedArgCount; }

    // The member's id: from the cache when the name is known and no named argument is
    // pending, else asked of the object with the named arguments' names; 0 (shown unless
    // QRN_NO_MESSAGE) when the object does not know them all. Without an object, the
    // member id of the last call.
    automation::DISPID GetID(const automation::DispatchPtr& object, const char* name,
                             std::uint32_t options);
    // Calls the member (by name: GetID first, and the call also for id 0, the default
    // member). By id: 1 on success; 0 without an object; a failure is shown (unless
    // QRN_NO_MESSAGE, except a refusal the object explains) and thrown as COleException.
    automation::DISPID Invoke(const automation::DispatchPtr& object, const char* name,
                              automation::Variant* result, automation::InvokeKind kind,
                              std::uint32_t options);
    int Invoke(const automation::DispatchPtr& object, automation::DISPID id,
               automation::Variant* result, automation::InvokeKind kind,
               std::uint32_t options);

    automation::DISPID Method(const char* name, automation::Variant* result = nullptr,
                              std::uint32_t options = QRN_DEFAULT_OPTIONS);
    automation::DISPID Method(automation::DISPID id, automation::Variant* result = nullptr,
                              std::uint32_t options = QRN_DEFAULT_OPTIONS);
    // The other wrapper holds the object the call gives.
    automation::DISPID Method(const char* name, CqrnDispatch& result,
                              std::uint32_t options = QRN_DEFAULT_OPTIONS);
    automation::DISPID PropertyGet(const char* name, automation::Variant* result,
                                   std::uint32_t options = QRN_DEFAULT_OPTIONS);
    automation::DISPID PropertyGet(automation::DISPID id, automation::Variant* result,
                                   std::uint32_t options = QRN_DEFAULT_OPTIONS);
    automation::DISPID PropertyGet(const char* name, CqrnDispatch& result,
                                   std::uint32_t options = QRN_DEFAULT_OPTIONS);
    // Writes the pending argument (the last added) as the property's value.
    automation::DISPID PropertyPut(const char* name, std::uint32_t options = QRN_DEFAULT_OPTIONS);
    automation::DISPID PropertyPut(automation::DISPID id,
                                   std::uint32_t options = QRN_DEFAULT_OPTIONS);

    // The message of a failed call by the status code, in a box with the error icon; the
    // text is cut to 511 characters.
    static std::string ExceptionText(const char* name, std::int32_t status,
                                     const COleDispatchException* information,
                                     unsigned argumentIndex);
    static void ShowException(const char* name, std::int32_t status,
                              const COleDispatchException* information, unsigned argumentIndex);

protected:
    bool m_bArgsInCallOrder = false;
    automation::Guid m_clsid = IID_IDispatch;
    automation::DispatchPtr m_pDispatch;
    int m_nRelease = 1;
    int m_nArgCount = 0;
    int m_nNamedArgCount = 0;
    std::array<automation::Variant, MaxArguments> m_Args;
    // The member's id, then the named arguments'.
    std::array<automation::DISPID, MaxArguments + 1> m_DispIds{};
    // The member's name, then the named arguments'.
    std::vector<std::string> m_Names;
    std::array<std::uint32_t, MaxArguments> m_ArgFlags{};
    std::unordered_map<std::string, automation::DISPID> m_NameCache;
    bool m_bDisableMapping = false;

private:
    automation::DISPID LookUp(const automation::DispatchPtr& object, const char* name,
                              std::uint32_t options, bool withNamedArguments);
    int InvokeId(const automation::DispatchPtr& object, automation::DISPID id,
                 automation::Variant* result, automation::InvokeKind kind, std::uint32_t options,
                 const std::string& member);
    automation::DISPID CallWithResultWrapper(const char* name, CqrnDispatch& result,
                                             automation::InvokeKind kind,
                                             std::uint32_t options);
};

class CqrnAuto : public CqrnDispatch
{
public:
    CqrnAuto();
    explicit CqrnAuto(automation::DispatchPtr object);
    ~CqrnAuto() override;

    CqrnDispatch* CreateObject() override { return new CqrnAuto; }
    // An object of the class id; 1 on success.
    virtual int StartApp();
    // Attaches to the running object of the class id; 1 on success.
    virtual int StartInstance();
    // 1 when an object of the class id runs.
    virtual int IsRunning();
    // Calls "Quit".
    virtual automation::DISPID Close();
};

class CqrnIExplorer : public CqrnAuto
{
public:
    CqrnIExplorer();
    ~CqrnIExplorer() override;

    // Finds "InternetExplorer.Application" and starts it; 0 when it is not in the table.
    int Open();
    int StartApp() override;
    // "Visible" as a 2-byte integer 1 or 0. Bringing the window to the top has no window
    // to act on: the desktop's browser is a program of its own ("HWND" is 0). True.
    bool SetVisible(bool visible, bool toTop);
    // "Navigate" with the address; true.
    bool SetURL(const char* url);
    // Without an object, attaches to the running one first; then "Quit". 1.
    automation::DISPID Close() override;
};

namespace quorcore {
// The class id of our "InternetExplorer.Application": its Navigate opens the address
// with the desktop's browser, its Visible is kept, its HWND is 0.
extern const automation::Guid BrowserApplicationClassId;
}
