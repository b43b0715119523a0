// Late-bound objects in place of automation: members found by name, called with values and
// named arguments, and a process-wide table of the classes that can be created by class id
// or program id (the plug-in loader fills it; controls bring their property pages).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QWidget;

namespace automation {

using DISPID = std::int32_t;

// Status codes of failed calls, with the numbers callers test.
inline constexpr std::int32_t DISP_E_MEMBERNOTFOUND = static_cast<std::int32_t>(0x80020003);
inline constexpr std::int32_t DISP_E_PARAMNOTFOUND = static_cast<std::int32_t>(0x80020004);
inline constexpr std::int32_t DISP_E_TYPEMISMATCH = static_cast<std::int32_t>(0x80020005);
inline constexpr std::int32_t DISP_E_UNKNOWNNAME = static_cast<std::int32_t>(0x80020006);
inline constexpr std::int32_t DISP_E_EXCEPTION = static_cast<std::int32_t>(0x80020009);
inline constexpr std::int32_t DISP_E_NONAMEDARGS = static_cast<std::int32_t>(0x80020007);
inline constexpr std::int32_t DISP_E_OVERFLOW = static_cast<std::int32_t>(0x8002000A);
inline constexpr std::int32_t DISP_E_UNKNOWNLCID = static_cast<std::int32_t>(0x8002000C);
inline constexpr std::int32_t DISP_E_BADPARAMCOUNT = static_cast<std::int32_t>(0x8002000E);
inline constexpr std::int32_t DISP_E_PARAMNOTOPTIONAL = static_cast<std::int32_t>(0x8002000F);
inline constexpr std::int32_t REGDB_E_CLASSNOTREG = static_cast<std::int32_t>(0x80040154);
inline constexpr std::int32_t MK_E_UNAVAILABLE = static_cast<std::int32_t>(0x800401E3);
inline constexpr std::int32_t E_FAIL = static_cast<std::int32_t>(0x80004005);

// The id under which a property put's value goes as a named argument.
inline constexpr std::int32_t DISPID_PROPERTYPUT = -3;

// A class identifier; its text is the braced form "{01234567-89AB-CDEF-0123-456789ABCDEF}".
struct Guid
{
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::uint8_t data4[8] = {};

    bool operator==(const Guid& other) const;
};
// False for anything but the braced form (either case of hex digits).
bool ParseGuid(std::string_view text, Guid& guid);
std::string GuidText(const Guid& guid);   // upper-case digits

class IDispatch;
// An object is shared by everyone who holds it, as a counted reference is; it lives while
// one holder does.
using DispatchPtr = std::shared_ptr<IDispatch>;

// The kinds of value a call takes and gives, with the numbers of the automation types.
enum class VarType : std::uint16_t {
    Empty = 0, Null = 1, Int16 = 2, Int32 = 3, Float = 4, Double = 5, Date = 7, Text = 8,
    Dispatch = 9, Error = 10, Bool = 11,
    Array = 0x200C,   // a one-dimensional array of values, from 0
};

class Variant
{
public:
    Variant() = default;
    Variant(bool value);
    Variant(std::int32_t value);
    Variant(double value);
    Variant(std::string value);              // code page 1251
    Variant(const char* value);
    Variant(DispatchPtr object);
    static Variant Null();
    static Variant Int16(std::int16_t value);
    static Variant Float(float value);
    static Variant Date(double oleDate);
    static Variant Error(std::int32_t status);
    static Variant Array(std::vector<Variant> items);
    // An omitted optional argument.
    static Variant Missing() { return Error(DISP_E_PARAMNOTFOUND); }

    VarType Type() const { return m_type; }
    bool IsMissing() const;
    // Conversions as automation makes them; a value that cannot be converted raises
    // COleException with DISP_E_TYPEMISMATCH.
    bool ToBool() const;
    std::int32_t ToInt32() const;
    double ToDouble() const;
    std::string ToText() const;
    DispatchPtr ToDispatch() const;
    std::int32_t ErrorStatus() const;
    // The items of an array; none for any other value.
    const std::vector<Variant>& ArrayItems() const;

    bool operator==(const Variant& other) const;

private:
    VarType m_type = VarType::Empty;
    std::int64_t m_integer = 0;
    double m_real = 0;
    std::string m_text;
    DispatchPtr m_object;
    std::shared_ptr<const std::vector<Variant>> m_array;
};

enum class InvokeKind { Method = 1, PropertyGet = 2, PropertyPut = 4 };

// Positional arguments in their order, then named ones by the ids of their names. A
// property put's value is the last positional argument or the one named DISPID_PROPERTYPUT.
struct DispParams
{
    std::vector<Variant> arguments;
    std::vector<std::pair<DISPID, Variant>> named;
};

class IDispatch
{
public:
    virtual ~IDispatch();
    // The ids of a member (first name) and of its arguments' names; DISP_E_UNKNOWNNAME when
    // one is unknown, 0 when all are known. Names compare without regard to case.
    virtual std::int32_t GetIDsOfNames(const std::vector<std::string>& names,
                                       std::vector<DISPID>& ids) = 0;
    // Raises COleDispatchException when the object refused the call and said why, and
    // COleException with a status for a member, argument or type it does not take.
    virtual Variant Invoke(DISPID member, InvokeKind kind, const DispParams& params) = 0;
};

// Late-bound calls by name: the member's and the named arguments' ids are looked up first
// (COleException with DISP_E_UNKNOWNNAME when one is unknown).
Variant Call(IDispatch& object, std::string_view method, std::vector<Variant> arguments = {},
             std::vector<std::pair<std::string, Variant>> named = {});
Variant Get(IDispatch& object, std::string_view property, std::vector<Variant> arguments = {});
void Put(IDispatch& object, std::string_view property, Variant value);

// The arguments a member of a DispatchObject gets, by the position of its parameters: a
// named argument is found under its parameter's position, an omitted one is Missing.
class Arguments
{
public:
    Arguments(const std::vector<std::string>& parameters, const DispParams& params);
    const Variant& operator[](std::size_t position) const;
    bool Has(std::size_t position) const;
    std::size_t Count() const { return m_values.size(); }

private:
    std::vector<Variant> m_values;
};

// A base for objects of ours: members are registered with their parameters' names.
class DispatchObject : public IDispatch
{
public:
    ~DispatchObject() override;
    std::int32_t GetIDsOfNames(const std::vector<std::string>& names,
                               std::vector<DISPID>& ids) override;
    Variant Invoke(DISPID member, InvokeKind kind, const DispParams& params) override;

protected:
    using Method = std::function<Variant(const Arguments&)>;
    using Getter = std::function<Variant()>;
    using Setter = std::function<void(const Variant&)>;
    void AddMethod(std::string name, std::vector<std::string> parameters, Method method);
    // A null setter makes the property read-only.
    void AddProperty(std::string name, Getter getter, Setter setter = {});

private:
    struct Member
    {
        std::string name;
        std::vector<std::string> parameters;
        Method method;
        Getter getter;
        Setter setter;
    };
    std::vector<Member> m_members;
};

// A property page of a class: its title and a maker of its widget over an object.
struct PropertyPage
{
    std::string title;
    std::function<QWidget*(QWidget& parent, const DispatchPtr& object)> make;
};

// An object that names its own property pages implements this beside IDispatch.
class ISpecifyPropertyPages
{
public:
    virtual ~ISpecifyPropertyPages();
    virtual std::vector<PropertyPage> GetPages() = 0;
};

// An object that keeps its properties implements this beside IDispatch: a fresh state, its
// state into bytes, and its state back from bytes it saved before. Each gives false when
// it cannot (bytes it does not read, a state it cannot write); a refused load leaves the
// object as it was.
class IPersistStorage
{
public:
    virtual ~IPersistStorage();
    virtual bool InitNew() = 0;
    virtual bool Save(std::string& bytes) = 0;
    virtual bool Load(std::string_view bytes) = 0;
};

struct ClassInfo
{
    Guid classId;
    std::string programId;      // "Library.Class"
    std::string name;           // shown to the user
    bool control = false;       // can sit in a window
    bool programmable = false;  // scripts may drive it
    std::function<DispatchPtr()> factory;
    std::vector<PropertyPage> pages;
    // The window of a control over an object of the class, a child of `parent`; null for
    // a class that has no window.
    std::function<QWidget*(QWidget& parent, const DispatchPtr& object)> window;
    // The library the class came from, as its registrar names it; empty for the program's
    // own classes.
    std::string libraryFile;
};

// The process-wide table. False when the class id or the program id (compared without
// regard to case) is registered already, or the class has no factory.
bool RegisterClass(ClassInfo info);
bool UnregisterClass(const Guid& classId);
// In the order of registration.
std::vector<ClassInfo> Classes();
std::optional<ClassInfo> FindClass(const Guid& classId);
std::optional<ClassInfo> FindClass(std::string_view programId);
// A new object of the class; null when the class is not registered or its factory made
// none.
DispatchPtr CreateObject(const Guid& classId);
DispatchPtr CreateObject(std::string_view programId);

// The running objects of the process, by class id, which clients attach to: an object that
// serves others registers itself (a second registration of the class replaces the first)
// and revokes itself before it goes. Null when none of the class runs.
void RegisterActiveObject(const Guid& classId, const DispatchPtr& object);
void RevokeActiveObject(const Guid& classId);
DispatchPtr GetActiveObject(const Guid& classId);

}
