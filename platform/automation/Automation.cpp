// Values, late-bound calls by name, the base of our objects and the table of classes.
#include "automation/Automation.h"

#include <except/CException.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <text/Hex.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

namespace automation {
namespace {

// Ends a conversion that has no answer; [[noreturn]] lets callers finish with this call and no
// return value. The text names the type asked for, not the one held.
[[noreturn]] void Mismatch(const char* what)
{
    throw COleException(DISP_E_TYPEMISMATCH,
                        text::Format("Несовместимый тип значения: %s.", what));
}

// Takes the whole trimmed text or nothing: " 42 " gives 42, while "42 kg" stops at the blank and
// is refused, as is an empty text. `value` may be changed even when the result is false.
bool ParseNumber(const std::string& textValue, double& value)
{
    const std::string_view trimmed = text::TrimView(textValue);
    if (trimmed.empty())
        return false;
    const std::string copy(trimmed);
    char* end = nullptr;
    value = std::strtod(copy.c_str(), &end);
    return end && *end == '\0';
}

// Builds the number from the highest digit down: "1F" is 1 * 16 + 15 = 31. No digits count as a
// failure. Overflow is not checked: 16 digits fit, and ParseGuid passes 8 at most.
bool ReadHex(std::string_view digits, std::uint64_t& value)
{
    value = 0;
    for (char c : digits) {
        const int digit = text::HexDigitValue(c);
        if (digit < 0)
            return false;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    return !digits.empty();
}

}

bool Guid::operator==(const Guid& other) const
{
    return data1 == other.data1 && data2 == other.data2 && data3 == other.data3
           && std::memcmp(data4, other.data4, sizeof data4) == 0;
}

bool ParseGuid(std::string_view guidText, Guid& guid)
{
    // {8-4-4-4-12}
    if (guidText.size() != 38 || guidText.front() != '{' || guidText.back() != '}'
        || guidText[9] != '-' || guidText[14] != '-' || guidText[19] != '-'
        || guidText[24] != '-')
        return false;
    std::uint64_t value = 0;
    // Filled aside and copied out at the end, so a text that fails halfway leaves the caller's
    // guid as it was.
    Guid parsed;
    if (!ReadHex(guidText.substr(1, 8), value))
        return false;
    parsed.data1 = static_cast<std::uint32_t>(value);
    if (!ReadHex(guidText.substr(10, 4), value))
        return false;
    parsed.data2 = static_cast<std::uint16_t>(value);
    if (!ReadHex(guidText.substr(15, 4), value))
        return false;
    parsed.data3 = static_cast<std::uint16_t>(value);
    for (int i = 0; i < 8; ++i) {
        // The last eight bytes lie in two groups: bytes 0 and 1 at 20 and 22, then, past the dash
        // at 24, bytes 2 to 7 at 25 to 35. The pair at 35 ends just before the brace at 37.
        const std::size_t at = i < 2 ? 20 + 2 * i : 25 + 2 * (i - 2);
        if (!ReadHex(guidText.substr(at, 2), value))
            return false;
        parsed.data4[i] = static_cast<std::uint8_t>(value);
    }
    guid = parsed;
    return true;
}

std::string GuidText(const Guid& guid)
{
    return text::Format("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.data1,
                        guid.data2, guid.data3, guid.data4[0], guid.data4[1], guid.data4[2],
                        guid.data4[3], guid.data4[4], guid.data4[5], guid.data4[6],
                        guid.data4[7]);
}

// The type says which field holds the value: m_integer for truth values, integers and error
// statuses, m_real for the floating types and dates. The other fields stay at their defaults, and
// operator== depends on that, because it compares them all.
Variant::Variant(bool value) : m_type(VarType::Bool), m_integer(value ? 1 : 0) {}
Variant::Variant(std::int32_t value) : m_type(VarType::Int32), m_integer(value) {}
Variant::Variant(double value) : m_type(VarType::Double), m_real(value) {}
Variant::Variant(std::string value) : m_type(VarType::Text), m_text(std::move(value)) {}
// Without this overload a string literal would become a bool, since the language prefers
// pointer-to-bool to a conversion through std::string. A null pointer makes an empty text.
Variant::Variant(const char* value) : m_type(VarType::Text), m_text(value ? value : "") {}
Variant::Variant(DispatchPtr object) : m_type(VarType::Dispatch), m_object(std::move(object)) {}

Variant Variant::Null()
{
    Variant value;
    value.m_type = VarType::Null;
    return value;
}

// Widened into the same field as Int32, so the conversions treat both alike. The type still counts
// in a comparison: Int16(5) is not equal to an Int32 of 5.
Variant Variant::Int16(std::int16_t number)
{
    Variant value;
    value.m_type = VarType::Int16;
    value.m_integer = number;
    return value;
}

Variant Variant::Float(float number)
{
    Variant value;
    value.m_type = VarType::Float;
    value.m_real = number;
    return value;
}

Variant Variant::Date(double oleDate)
{
    Variant value;
    value.m_type = VarType::Date;
    value.m_real = oleDate;
    return value;
}

Variant Variant::Error(std::int32_t status)
{
    Variant value;
    value.m_type = VarType::Error;
    value.m_integer = status;
    return value;
}

Variant Variant::Array(std::vector<Variant> items)
{
    Variant value;
    value.m_type = VarType::Array;
    value.m_array = std::make_shared<const std::vector<Variant>>(std::move(items));
    return value;
}

// A value that is no array gives a shared empty vector, so callers can loop over the result
// without asking for the type first.
const std::vector<Variant>& Variant::ArrayItems() const
{
    static const std::vector<Variant> none;
    return m_array ? *m_array : none;
}

bool Variant::IsMissing() const
{
    return m_type == VarType::Error && m_integer == DISP_E_PARAMNOTFOUND;
}

// Text is tried as the words true and false in any case, then as a number: " TRUE " and "2" are
// true, "0" is false, and "yes" or an empty text is a mismatch. Null, errors, objects and arrays
// are mismatches too.
bool Variant::ToBool() const
{
    switch (m_type) {
    case VarType::Empty: return false;
    case VarType::Bool:
    case VarType::Int16:
    case VarType::Int32: return m_integer != 0;
    case VarType::Float:
    case VarType::Double:
    case VarType::Date: return m_real != 0;
    case VarType::Text: {
        if (text::EqualNoCase(text::TrimView(m_text), "true"))
            return true;
        if (text::EqualNoCase(text::TrimView(m_text), "false"))
            return false;
        double number = 0;
        if (ParseNumber(m_text, number))
            return number != 0;
        break;
    }
    default: break;
    }
    Mismatch("логическое");
}

std::int32_t Variant::ToInt32() const
{
    const double number = ToDouble();
    // Rounded to even, as automation rounds.
    const double rounded = std::nearbyint(number);
    // Written as a negation so that NaN, for which both comparisons are false, is turned away too.
    // The test must come before the cast, which is undefined for a value out of range. It looks at
    // the rounded number: 2147483647.4 becomes 2147483647 and passes.
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        Mismatch("целое");
    return static_cast<std::int32_t>(rounded);
}

double Variant::ToDouble() const
{
    switch (m_type) {
    case VarType::Empty: return 0;
    // True is -1 as a number, by the automation convention, though m_integer holds 1; ToInt32 goes
    // through here and gives -1 as well.
    case VarType::Bool: return m_integer ? -1 : 0;
    case VarType::Int16:
    case VarType::Int32: return static_cast<double>(m_integer);
    case VarType::Float:
    case VarType::Double:
    case VarType::Date: return m_real;
    case VarType::Text: {
        double number = 0;
        if (ParseNumber(m_text, number))
            return number;
        break;
    }
    default: break;
    }
    Mismatch("число");
}

std::string Variant::ToText() const
{
    switch (m_type) {
    case VarType::Empty: return {};
    case VarType::Bool: return m_integer ? "True" : "False";
    case VarType::Int16:
    case VarType::Int32: return std::to_string(m_integer);
    // A float widened to double shows digits it did not have: 0.1f is held as 0.100000001490116,
    // and seven digits bring back "0.1". Doubles get 15 digits, at which 0.1 + 0.2 reads "0.3".
    case VarType::Float: return text::Format("%.7g", m_real);
    case VarType::Double:
    case VarType::Date: return text::Format("%.15g", m_real);
    case VarType::Text: return m_text;
    default: break;
    }
    Mismatch("текст");
}

DispatchPtr Variant::ToDispatch() const
{
    if (m_type == VarType::Dispatch)
        return m_object;
    if (m_type == VarType::Empty || m_type == VarType::Null)
        return nullptr;
    Mismatch("объект");
}

std::int32_t Variant::ErrorStatus() const
{
    return m_type == VarType::Error ? static_cast<std::int32_t>(m_integer) : 0;
}

// An exact comparison with no conversion: an Int32 of 1 and a Double of 1 differ. Objects are
// compared by pointer, arrays item by item through this same operator. A value holding NaN does
// not equal even itself.
bool Variant::operator==(const Variant& other) const
{
    return m_type == other.m_type && m_integer == other.m_integer && m_real == other.m_real
           && m_text == other.m_text && m_object == other.m_object
           && ArrayItems() == other.ArrayItems();
}

IDispatch::~IDispatch() = default;
ISpecifyPropertyPages::~ISpecifyPropertyPages() = default;

IPersistStorage::~IPersistStorage() = default;

namespace {

// Asks for the member and its argument names in a single call, because an argument's id has a
// meaning only for its member. On return ids[0] is the member and ids[i + 1] is named[i]. A list
// of another length counts as a failure, since InvokeByName indexes it without a check.
std::vector<DISPID> IdsOf(IDispatch& object, std::string_view member,
                          const std::vector<std::pair<std::string, Variant>>& named)
{
    std::vector<std::string> names{std::string(member)};
    for (const auto& argument : named)
        names.push_back(argument.first);
    std::vector<DISPID> ids;
    if (object.GetIDsOfNames(names, ids) != 0 || ids.size() != names.size()) {
        std::string unknown(member);
        for (std::size_t i = 0; i < ids.size() && i < names.size(); ++i)
            if (ids[i] < 0 && i > 0) {
                unknown = names[i];
                break;
            }
        throw COleException(DISP_E_UNKNOWNNAME,
                            "Неизвестное имя \"" + unknown + "\" у объекта автоматизации.");
    }
    return ids;
}

Variant InvokeByName(IDispatch& object, std::string_view member, InvokeKind kind,
                     std::vector<Variant> arguments,
                     std::vector<std::pair<std::string, Variant>> named)
{
    const std::vector<DISPID> ids = IdsOf(object, member, named);
    DispParams params;
    params.arguments = std::move(arguments);
    for (std::size_t i = 0; i < named.size(); ++i)
        params.named.emplace_back(ids[i + 1], std::move(named[i].second));
    return object.Invoke(ids[0], kind, params);
}

}

Variant Call(IDispatch& object, std::string_view method, std::vector<Variant> arguments,
             std::vector<std::pair<std::string, Variant>> named)
{
    return InvokeByName(object, method, InvokeKind::Method, std::move(arguments),
                        std::move(named));
}

Variant Get(IDispatch& object, std::string_view property, std::vector<Variant> arguments)
{
    return InvokeByName(object, property, InvokeKind::PropertyGet, std::move(arguments), {});
}

void Put(IDispatch& object, std::string_view property, Variant value)
{
    InvokeByName(object, property, InvokeKind::PropertyPut, {std::move(value)}, {});
}

// Lays the arguments out by parameter position, starting with every one missing. With parameters
// a, b, c, one positional argument 1 and a named 5 for id 2 give 1, missing, 5. A named argument
// replaces a positional one at the same place.
Arguments::Arguments(const std::vector<std::string>& parameters, const DispParams& params)
    : m_values(parameters.size(), Variant::Missing())
{
    if (params.arguments.size() > parameters.size())
        throw COleException(DISP_E_BADPARAMCOUNT, "Слишком много аргументов.");
    for (std::size_t i = 0; i < params.arguments.size(); ++i)
        m_values[i] = params.arguments[i];
    for (const auto& [id, value] : params.named) {
        if (id < 0 || static_cast<std::size_t>(id) >= parameters.size())
            throw COleException(DISP_E_PARAMNOTFOUND, "Нет аргумента с таким именем.");
        m_values[static_cast<std::size_t>(id)] = value;
    }
}

const Variant& Arguments::operator[](std::size_t position) const
{
    static const Variant missing = Variant::Missing();
    return position < m_values.size() ? m_values[position] : missing;
}

// An argument passed explicitly as the missing value counts as not given, the same as one left
// out.
bool Arguments::Has(std::size_t position) const
{
    return position < m_values.size() && !m_values[position].IsMissing();
}

DispatchObject::~DispatchObject() = default;

// A member's id is its place in m_members plus 1; a named argument's id is its place among that
// member's parameters, from 0. Ids stay good because AddMethod and AddProperty append at the end.
// An unknown member leaves every id at -1; an unknown argument leaves its own at -1 and the search
// goes on for the rest.
std::int32_t DispatchObject::GetIDsOfNames(const std::vector<std::string>& names,
                                           std::vector<DISPID>& ids)
{
    ids.assign(names.size(), -1);
    if (names.empty())
        return DISP_E_UNKNOWNNAME;
    const Member* member = nullptr;
    for (std::size_t i = 0; i < m_members.size(); ++i)
        if (text::EqualNoCase(m_members[i].name, names[0])) {
            // The search stops at the first match, so of two members with the same name the later
            // one cannot be reached by name.
            member = &m_members[i];
            ids[0] = static_cast<DISPID>(i + 1);
            break;
        }
    if (!member)
        return DISP_E_UNKNOWNNAME;
    std::int32_t result = 0;
    for (std::size_t n = 1; n < names.size(); ++n) {
        for (std::size_t p = 0; p < member->parameters.size(); ++p)
            if (text::EqualNoCase(member->parameters[p], names[n]))
                ids[n] = static_cast<DISPID>(p);
        if (ids[n] < 0)
            result = DISP_E_UNKNOWNNAME;
    }
    return result;
}

Variant DispatchObject::Invoke(DISPID id, InvokeKind kind, const DispParams& params)
{
    if (id < 1 || static_cast<std::size_t>(id) > m_members.size())
        throw COleException(DISP_E_MEMBERNOTFOUND, "У объекта нет такого члена.");
    const Member& member = m_members[static_cast<std::size_t>(id - 1)];
    switch (kind) {
    case InvokeKind::Method:
    case InvokeKind::PropertyGet:
        // A method answers a call and a property read alike, so Get with arguments reaches a
        // member added by AddMethod. A getter takes no arguments: given any, the read ends in the
        // exception below.
        if (member.method)
            return member.method(Arguments(member.parameters, params));
        if (member.getter && params.arguments.empty() && params.named.empty())
            return member.getter();
        break;
    case InvokeKind::PropertyPut: {
        // The value comes alone, positional or named as a put's value.
        const bool positional = params.arguments.size() == 1 && params.named.empty();
        const bool named = params.arguments.empty() && params.named.size() == 1
                           && params.named.front().first == DISPID_PROPERTYPUT;
        if (member.setter && (positional || named)) {
            member.setter(positional ? params.arguments.front() : params.named.front().second);
            return {};
        }
        break;
    }
    }
    throw COleException(DISP_E_MEMBERNOTFOUND,
                        "Член \"" + member.name + "\" не допускает такого обращения.");
}

void DispatchObject::AddMethod(std::string name, std::vector<std::string> parameters,
                               Method method)
{
    m_members.push_back({std::move(name), std::move(parameters), std::move(method), {}, {}});
}

// An empty setter makes the property read-only: a put then throws DISP_E_MEMBERNOTFOUND.
void DispatchObject::AddProperty(std::string name, Getter getter, Setter setter)
{
    m_members.push_back({std::move(name), {}, {}, std::move(getter), std::move(setter)});
}

namespace {

struct ClassTable
{
    std::mutex mutex;
    std::vector<ClassInfo> classes;
};

// A function-local static is built on first use, so classes can be registered from the
// initialisers of other files, whatever order those run in.
ClassTable& TheTable()
{
    static ClassTable table;
    return table;
}

}

// Refuses an entry with no factory, a class id already present, or a program id that matches a
// known one in any case. Several classes may go without a program id. The search and the addition
// share one lock, so two threads cannot both add the same class.
bool RegisterClass(ClassInfo info)
{
    if (!info.factory)
        return false;
    ClassTable& table = TheTable();
    std::lock_guard lock(table.mutex);
    for (const ClassInfo& known : table.classes)
        if (known.classId == info.classId
            || (!info.programId.empty() && text::EqualNoCase(known.programId, info.programId)))
            return false;
    table.classes.push_back(std::move(info));
    return true;
}

bool UnregisterClass(const Guid& classId)
{
    // The class's functions end after the lock is let go: what they hold may call the
    // table as it goes.
    std::optional<ClassInfo> removed;
    ClassTable& table = TheTable();
    // Locals end in reverse order, so the lock, declared after `removed`, is released first. With
    // the two swapped, the class's functions would end under the mutex, which is not recursive,
    // and a call back into the table would lock it twice.
    std::lock_guard lock(table.mutex);
    for (auto it = table.classes.begin(); it != table.classes.end(); ++it)
        if (it->classId == classId) {
            removed = std::move(*it);
            table.classes.erase(it);
            return true;
        }
    return false;
}

std::vector<ClassInfo> Classes()
{
    ClassTable& table = TheTable();
    std::lock_guard lock(table.mutex);
    return table.classes;
}

// The result is a copy made under the lock, so it stays usable after the class is unregistered.
std::optional<ClassInfo> FindClass(const Guid& classId)
{
    ClassTable& table = TheTable();
    std::lock_guard lock(table.mutex);
    for (const ClassInfo& known : table.classes)
        if (known.classId == classId)
            return known;
    return std::nullopt;
}

std::optional<ClassInfo> FindClass(std::string_view programId)
{
    ClassTable& table = TheTable();
    std::lock_guard lock(table.mutex);
    // An empty program id matches nothing; without the test it would find the first class
    // registered without one.
    for (const ClassInfo& known : table.classes)
        if (!programId.empty() && text::EqualNoCase(known.programId, programId))
            return known;
    return std::nullopt;
}

DispatchPtr CreateObject(const Guid& classId)
{
    // The factory runs outside the table's lock: it may register or look up classes.
    const std::optional<ClassInfo> info = FindClass(classId);
    return info ? info->factory() : nullptr;
}

DispatchPtr CreateObject(std::string_view programId)
{
    const std::optional<ClassInfo> info = FindClass(programId);
    return info ? info->factory() : nullptr;
}

namespace {

struct RunningObjects
{
    std::mutex mutex;
    std::vector<std::pair<Guid, DispatchPtr>> objects;
};

RunningObjects& TheRunningObjects()
{
    static RunningObjects running;
    return running;
}

}

void RegisterActiveObject(const Guid& classId, const DispatchPtr& object)
{
    DispatchPtr replaced;   // ends after the lock, as in RevokeActiveObject
    RunningObjects& running = TheRunningObjects();
    std::lock_guard lock(running.mutex);
    for (auto& [id, held] : running.objects)
        if (id == classId) {
            // The old pointer is handed to `replaced` and not simply overwritten, where the object
            // could end with the mutex still held.
            replaced = std::exchange(held, object);
            return;
        }
    running.objects.emplace_back(classId, object);
}

void RevokeActiveObject(const Guid& classId)
{
    // The object may end with its entry, and its end may call the table again: it goes
    // after the lock is let go.
    DispatchPtr revoked;
    RunningObjects& running = TheRunningObjects();
    std::lock_guard lock(running.mutex);
    for (auto it = running.objects.begin(); it != running.objects.end(); ++it)
        if (it->first == classId) {
            revoked = std::move(it->second);
            running.objects.erase(it);
            break;
        }
}

// Null means that no object is registered for the class, or that a null pointer was.
DispatchPtr GetActiveObject(const Guid& classId)
{
    RunningObjects& running = TheRunningObjects();
    std::lock_guard lock(running.mutex);
    for (const auto& [id, held] : running.objects)
        if (id == classId)
            return held;
    return nullptr;
}

}
