// The libraries and objects scripts call: the DLL built-in over the loaded libraries, the
// objects registered by name (OCX, OCXFREE and the statements of object syntax), what a
// call gives back to a script variable, and the classes a library brought, whose objects
// go before the library does.
#include "shell/CLaunchpadApp.h"

#include "shell/AutomationObjects.h"
#include "shell/CqrnOcx.h"

#include <except/CException.h>
#include <interpreter/aAlias.h>
#include <interpreter/sException.h>
#include <interpreter/sSqlManager.h>
#include <interpreter/sStatement.h>
#include <interpreter/sUtil.h>
#include <quorstores/CExternDLL.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <time/COleDateTime.h>
#include <ui/QtText.h>

#include <QDate>
#include <QLocale>

#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_map>

namespace {

// The registered objects by the upper-cased name, with the name as it was given.
struct Registered
{
    std::string name;
    std::unique_ptr<CqrnDispatch> object;
};
std::map<std::string, Registered>& Objects()
{
    static std::map<std::string, Registered> objects;
    return objects;
}

// The classes each loaded library added to the class table at its load.
std::map<const CExternDLL*, std::vector<automation::Guid>>& LibraryClasses()
{
    static std::map<const CExternDLL*, std::vector<automation::Guid>> classes;
    return classes;
}

std::string Trimmed(std::string_view text)
{
    return std::string(text::TrimView(text));
}

[[noreturn]] void Fail(int code, const std::string& text)
{
    sSqlManager::ThrowException(code, text.c_str());
}

// The text of a call's result as a script variable holds it.
bool ResultText(const automation::Variant& value, std::string& text)
{
    switch (value.Type()) {
    case automation::VarType::Empty:
        text.clear();
        return true;
    case automation::VarType::Int16:
    case automation::VarType::Int32:
        text = std::to_string(value.ToInt32());
        return true;
    case automation::VarType::Double:
        text = text::Format("%.15g", value.ToDouble());
        return true;
    case automation::VarType::Float:
        text = text::Format("%f", value.ToDouble());
        return true;
    case automation::VarType::Date: {
        COleDateTime date(value.ToDouble());
        const QDate day(date.GetYear(), date.GetMonth(), date.GetDay());
        text = CLaunchpadApp::s_strShortDate.empty()
                   ? ui::FromQString(QLocale().toString(day, QLocale::ShortFormat))
                   : ui::FromQString(day.toString(ui::ToQString(CLaunchpadApp::s_strShortDate)));
        return true;
    }
    case automation::VarType::Text:
        text = value.ToText();
        return true;
    case automation::VarType::Bool:
        text = value.ToBool() ? "true" : "false";
        return true;
    default:
        return false;
    }
}

// A member of a path: its name, the text inside its brackets and that text's items.
struct Member
{
    std::string name;
    bool brackets = false;
    std::string arguments;
    std::vector<std::string> items;
};

Member ReadMember(std::string text)
{
    Member member;
    const char* bracket = sUtil::str_find_chr(text.c_str(), '(', 6);
    if (!bracket) {
        member.name = Trimmed(text);
        return member;
    }
    member.brackets = true;
    member.name = Trimmed(std::string_view(text).substr(0, bracket - text.c_str()));
    std::string inside = text.substr(static_cast<std::size_t>(bracket - text.c_str()));
    member.arguments = sUtil::del_figurn(inside.data(), true);
    member.items = SplitItems(member.arguments, ',', false);
    return member;
}

// Changes with every change of the registry: a wrapper found under a name while it stays
// is the one the name has.
std::uint64_t& RegistryGeneration()
{
    static std::uint64_t generation = 0;
    return generation;
}

// What a path's last run found: its object by the name it had, and the wrappers of the
// sub-objects by their place in the path, made of that object's kind. Between runs the
// wrappers hold no object, so nothing lives longer than the statement that asked for it.
struct Binding
{
    std::uint64_t generation = 0;
    std::string name;
    CqrnDispatch* object = nullptr;
    std::vector<std::unique_ptr<CqrnDispatch>> subObjects;
    bool running = false;
};

// The object and the members a statement's text names.
struct ObjectPath
{
    // A leading dot: the statement's current object.
    bool current = false;
    // False when neither a dot nor a bracket follows the object's name.
    bool named = true;
    std::string name;
    std::vector<Member> members;
    Binding binding;
};

ObjectPath ReadPath(const std::string& target)
{
    ObjectPath path;
    std::string rest;
    if (!target.empty() && target[0] == '.') {
        path.current = true;
        rest = target.substr(1);
    } else {
        const char* dot = sUtil::str_find_chr(target.c_str(), '.', 1);
        const char* bracket = dot ? nullptr : sUtil::str_find_chr(target.c_str(), '(', 6);
        if (!dot && !bracket) {
            path.named = false;
            return path;
        }
        const std::size_t end = static_cast<std::size_t>((dot ? dot : bracket) - target.c_str());
        path.name = Trimmed(std::string_view(target).substr(0, end));
        rest = target.substr(dot ? end + 1 : end);
    }
    for (const std::string& member : SplitItems(rest, '.', true))
        path.members.push_back(ReadMember(member));
    return path;
}

// One statement's text as read once: what is set and from what; the paths are read when a
// run first needs them.
struct StatementForm
{
    explicit StatementForm(const std::string& text);
    ObjectPath& TargetPath()
    {
        if (!targetPath)
            targetPath = std::make_unique<ObjectPath>(ReadPath(target));
        return *targetPath;
    }
    ObjectPath& ValuePath()
    {
        if (!valuePath)
            valuePath = std::make_unique<ObjectPath>(ReadPath(value));
        return *valuePath;
    }

    std::string statement;
    std::string target;
    // After "=", the blanks skipped; trimmed as a put's argument.
    std::string value;
    std::string argument;
    bool assigned = false;
    // "name = ..." or ". = ...": whether the registry holds the name decides between a read
    // into a variable, a release and a put.
    bool byRegistry = false;
    bool releases = false;
    std::unique_ptr<ObjectPath> targetPath;
    std::unique_ptr<ObjectPath> valuePath;
};

StatementForm::StatementForm(const std::string& text) : statement(text)
{
    const std::string body = text[0] == '!' ? text.substr(1) : text;
    target = body;
    if (const char* equals = sUtil::str_find_chr(body.c_str(), '=', 1)) {
        const std::size_t at = static_cast<std::size_t>(equals - body.c_str());
        target = body.substr(0, at);
        text::TrimRight(target);
        value = std::string(sUtil::skipBlank(body.c_str() + at + 1));
        assigned = true;
    }
    argument = Trimmed(value);
    byRegistry = assigned && (target == "." || !sUtil::str_find_chr(target.c_str(), '.', 1));
    releases = text::EqualNoCase(argument, "NULL");
}

// A text of statements as read once: each part a script text ("$"), a creation (it holds
// the word AS) or a member statement.
struct ScriptForm
{
    struct Part
    {
        std::string text;
        bool script = false;
        bool creates = false;
        std::unique_ptr<StatementForm> form;
    };
    std::vector<Part> parts;
};

struct TextHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const
    {
        return std::hash<std::string_view>{}(text);
    }
};

// The texts read, by the text as given. A part in use stays while its run lasts, whatever
// becomes of the table meanwhile.
std::shared_ptr<ScriptForm> FormOf(std::string_view text)
{
    static std::unordered_map<std::string, std::shared_ptr<ScriptForm>, TextHash, std::equal_to<>>
        forms;
    if (const auto found = forms.find(text); found != forms.end())
        return found->second;
    std::string all(text);
    sUtil::delComment(all.data(), false, false);
    all.resize(std::strlen(all.c_str()));
    auto form = std::make_shared<ScriptForm>();
    for (std::string& statement : SplitItems(all, ';', false)) {
        ScriptForm::Part part;
        part.script = statement[0] == '$';
        part.creates = !part.script && statement[0] != '!' && statement[0] != '.'
                       && sStatement::wordWhole(statement.c_str(), "AS", 1);
        part.text = std::move(statement);
        form->parts.push_back(std::move(part));
    }
    // Texts made anew each time (substituted ones) must not fill the memory.
    constexpr std::size_t Kept = 512;
    if (forms.size() >= Kept)
        forms.clear();
    forms.emplace(std::string(text), form);
    return form;
}

// Runs one statement's member path: the object, its sub-objects and the last member.
class MemberStatement
{
public:
    MemberStatement(sSqlManager& connection, std::string& currentName)
        : m_connection(connection), m_currentName(currentName)
    {
    }
    ~MemberStatement();

    void Run(StatementForm& form);

private:
    CqrnDispatch* Object(ObjectPath& path, const std::string& statement);
    // The sub-object the property of the object at `place` gives; the object itself for an
    // empty name.
    CqrnDispatch* SubObject(std::size_t place, CqrnDispatch& object, const std::string& property);
    void Store(const std::string& receiver, const automation::Variant& value,
               const std::string& statement);

    sSqlManager& m_connection;
    std::string& m_currentName;
    Binding m_own;
    Binding* m_binding = nullptr;
};

MemberStatement::~MemberStatement()
{
    if (!m_binding)
        return;
    for (const std::unique_ptr<CqrnDispatch>& sub : m_binding->subObjects)
        if (sub) {
            sub->ClearAllArgs();
            sub->Detach();
        }
    m_binding->running = false;
}

CqrnDispatch* MemberStatement::Object(ObjectPath& path, const std::string& statement)
{
    // A path run again inside its own run (a call that runs a script) keeps to wrappers
    // of its own.
    m_binding = path.binding.running ? &m_own : &path.binding;
    Binding& binding = *m_binding;
    binding.running = true;
    if (path.current) {
        if (m_currentName.empty())
            Fail(8057, statement);
    } else if (!path.named) {
        Fail(8056, statement);
    }
    const std::string& name = path.current ? m_currentName : path.name;
    if (!binding.object || binding.generation != RegistryGeneration() || binding.name != name) {
        binding.object = nullptr;
        binding.subObjects.clear();
        CqrnDispatch* object = CLaunchpadApp::FindOcx(name.c_str());
        if (!object)
            Fail(8057, statement);
        binding.object = object;
        binding.name = name;
        binding.generation = RegistryGeneration();
    }
    if (!path.current)
        m_currentName = path.name;
    return binding.object;
}

CqrnDispatch* MemberStatement::SubObject(std::size_t place, CqrnDispatch& object,
                                         const std::string& property)
{
    if (property.empty())
        return &object;
    std::vector<std::unique_ptr<CqrnDispatch>>& subObjects = m_binding->subObjects;
    if (subObjects.size() <= place)
        subObjects.resize(place + 1);
    std::unique_ptr<CqrnDispatch>& sub = subObjects[place];
    if (!sub) {
        sub.reset(object.CreateObject());
        if (!sub)
            sub = std::make_unique<CqrnAuto>();
        // It holds a new object at each run: names found for one are not kept for the next.
        sub->DisableMapping();
    }
    object.PropertyGet(property.c_str(), *sub);
    return sub.get();
}

void MemberStatement::Store(const std::string& receiver, const automation::Variant& value,
                            const std::string& statement)
{
    if (value.Type() == automation::VarType::Dispatch) {
        // An object goes into a plain server wrapper under the receiving name.
        auto wrapper = std::make_unique<CqrnAuto>(value.ToDispatch());
        CLaunchpadApp::RegisterOcx(receiver, std::move(wrapper));
        return;
    }
    std::string text;
    if (!ResultText(value, text))
        Fail(8067, statement);
    m_connection.putAlias(receiver.c_str(), text.c_str(), nullptr, 0, AliasString, 0);
}

void MemberStatement::Run(StatementForm& form)
{
    const std::string& statement = form.statement;
    bool assigned = form.assigned;
    std::string receiver;
    ObjectPath* path = nullptr;
    if (form.byRegistry) {
        if (form.target.empty())
            Fail(8068, form.value);
        if (form.target != "." && !CLaunchpadApp::FindOcx(form.target.c_str())) {
            receiver = form.target;   // read mode: the variable receives the value on the right
            path = &form.ValuePath();
            assigned = false;
        } else if (form.releases) {
            const std::string name = form.target == "." ? m_currentName : form.target;
            if (name.empty())
                Fail(8057, statement);
            CLaunchpadApp::FreeOcx(name.c_str());
            if (text::EqualNoCase(name, m_currentName))
                m_currentName.clear();
            return;
        }
    }
    if (!path)
        path = &form.TargetPath();

    CqrnDispatch* object = Object(*path, statement);
    const std::uint64_t found = RegistryGeneration();
    const std::vector<Member>& members = path->members;
    int code = 0;
    try {
        std::string ignored;
        for (std::size_t i = 0; i + 1 < members.size(); ++i) {
            const Member& member = members[i];
            if (member.brackets)
                AddDispatchItems(*object, member.items, ignored);
            object = SubObject(i, *object, member.name);
            if (!object->GetDispatch())
                Fail(8057, statement);
        }
        const Member& last = members.back();
        automation::Variant result;
        bool hasResult = false;
        if (last.brackets) {
            if (!receiver.empty()) {
                AddDispatchItems(*object, last.items, ignored);
                object->PropertyGet(last.name.c_str(), &result);
                hasResult = true;
            } else if (assigned) {
                AddDispatchItems(*object, last.items, ignored);
                CqrnDispatch* sub = SubObject(members.size() - 1, *object, last.name);
                if (!sub->GetDispatch())
                    Fail(8057, statement);
                AddDispatchArgument(*sub, form.argument);
                sub->PropertyPut(automation::DISPID{0});
            } else {
                if (AddDispatchItems(*object, last.items, receiver) == 1)
                    hasResult = true;
                object->Method(last.name.c_str(), hasResult ? &result : nullptr);
            }
        } else if (!receiver.empty()) {
            object->PropertyGet(last.name.c_str(), &result);
            hasResult = true;
        } else if (assigned) {
            AddDispatchArgument(*object, form.argument);
            object->PropertyPut(last.name.c_str());
        } else {
            object->Method(last.name.c_str());
        }
        if (hasResult)
            Store(receiver, result, statement);
    } catch (const sException&) {
        // The arguments of a failed call do not go with the object's next one.
        if (RegistryGeneration() == found)
            object->ClearAllArgs();
        throw;
    } catch (CException& error) {
        if (!dynamic_cast<COleException*>(&error) && !dynamic_cast<COleDispatchException*>(&error))
            sUtil::ReportError(error, false, &m_connection, false);
        code = 8059;
    } catch (const std::exception&) {
        code = 8059;
    }
    if (code) {
        if (RegistryGeneration() == found)
            object->ClearAllArgs();
        Fail(code, statement);
    }
}

}

CqrnDispatch* CLaunchpadApp::FindOcx(const char* name)
{
    const auto found = Objects().find(text::ToUpper(Trimmed(name ? name : "")));
    return found == Objects().end() ? nullptr : found->second.object.get();
}

void CLaunchpadApp::RegisterOcx(const std::string& name, std::unique_ptr<CqrnDispatch> object)
{
    // A wrapper registered there before goes, after the new one took its place.
    ++RegistryGeneration();
    Registered& slot = Objects()[text::ToUpper(name)];
    slot.name = name;
    std::unique_ptr<CqrnDispatch> previous = std::move(slot.object);
    slot.object = std::move(object);
}

bool CLaunchpadApp::FreeOcx(const char* name)
{
    const auto found = Objects().find(text::ToUpper(Trimmed(name ? name : "")));
    if (found == Objects().end())
        return false;
    ++RegistryGeneration();
    std::unique_ptr<CqrnDispatch> object = std::move(found->second.object);
    Objects().erase(found);
    return true;
}

std::vector<std::string> CLaunchpadApp::OcxNames()
{
    std::vector<std::string> names;
    for (const auto& [key, entry] : Objects())
        names.push_back(entry.name);
    return names;
}

void CLaunchpadApp::FreeAllOcx()
{
    // Taken out first: a wrapper's end may call back into the registry.
    ++RegistryGeneration();
    std::map<std::string, Registered> objects = std::move(Objects());
    Objects().clear();
    objects.clear();
}

void CLaunchpadApp::ReleaseLibraryClasses(const CExternDLL* library)
{
    const auto found = LibraryClasses().find(library);
    if (found == LibraryClasses().end())
        return;
    const std::vector<automation::Guid> classes = std::move(found->second);
    LibraryClasses().erase(found);
    // The objects of the library's classes, and the classes, go while its code is there.
    std::vector<std::unique_ptr<CqrnDispatch>> released;
    for (auto entry = Objects().begin(); entry != Objects().end();) {
        const CqrnDispatch& object = *entry->second.object;
        bool ofLibrary = false;
        for (const automation::Guid& classId : classes)
            ofLibrary = ofLibrary || object.GetClsid() == classId;
        if (ofLibrary) {
            ++RegistryGeneration();
            released.push_back(std::move(entry->second.object));
            entry = Objects().erase(entry);
        } else {
            ++entry;
        }
    }
    released.clear();
    for (const automation::Guid& classId : classes) {
        automation::RevokeActiveObject(classId);
        automation::UnregisterClass(classId);
    }
}

std::int32_t CLaunchpadApp::xDoDLL(CDatabaseEx*, char* text, std::string*, QWidget*,
                                   bool (*)(const char*, std::string&))
{
    CLaunchpadApp* app = App();
    if (!app)
        return 0;
    CExternDLLPtrArrayEx& libraries = app->LoadedLibraries();
    std::string call = text ? text : "";
    char* import = sStatement::wordWhole(call.data(), "IMPORT", 1);
    std::string list;
    if (import) {
        list = import + 6;
        *import = '\0';
    }
    std::string path = Trimmed(call.c_str());
    path = sUtil::delStrAsterisk(path.data(), true);
    int index = libraries.FindItem(path.c_str());
    if (!import) {
        if (index < 0)
            Fail(8050, path);
        ReleaseLibraryClasses(libraries[index]);
        libraries.DestroyItem(index);
        return 0;
    }
    CExternDLL* library = index >= 0 ? libraries[index] : nullptr;
    if (!library) {
        const std::size_t slash = path.find_last_of("/\\");
        const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
        if (text::EqualNoCase(file, "QuorAssembly.dll")) {
            sException error(8100, path.c_str());
            error.m_strError = "Мост к сборкам .NET в этой среде недоступен: библиотека \""
                               + path + "\" не загружается.";
            throw error;
        }
        std::vector<automation::Guid> before;
        for (const automation::ClassInfo& info : automation::Classes())
            before.push_back(info.classId);
        auto made = std::make_unique<CExternDLL>(path.c_str());
        if (!made->IsOpened())
            Fail(8054, path);
        std::vector<automation::Guid> added;
        for (const automation::ClassInfo& info : automation::Classes()) {
            bool known = false;
            for (const automation::Guid& classId : before)
                known = known || classId == info.classId;
            if (!known)
                added.push_back(info.classId);
        }
        library = made.get();
        if (!added.empty())
            LibraryClasses()[library] = std::move(added);
        libraries.Add(made.release());
    }
    for (const std::string& item : SplitItems(list, ',', false)) {
        char* end = nullptr;
        const long number = std::strtol(item.c_str(), &end, 10);
        bool found = false;
        if (number > 0 && end && !*end) {
            // An ordinal: its low 16 bits in place of a name, as the loader takes them.
            found = library->IsFunExist(reinterpret_cast<const char*>(
                static_cast<std::uintptr_t>(number & 0xFFFF)));
        } else {
            found = library->IsFunExist(text::ToLower(item).c_str());
        }
        if (!found)
            Fail(8055, item);
    }
    return 0;
}

std::int32_t CLaunchpadApp::xOcxMethod(CDatabaseEx* database, char* text, std::string*,
                                       QWidget*, bool (*)(const char*, std::string&))
{
    sSqlManager* connection = dynamic_cast<sSqlManager*>(database);
    return xOcxMethodProperty(connection, text);
}

std::int32_t CLaunchpadApp::xFreeOcx(CDatabaseEx*, char* text, std::string*, QWidget*,
                                     bool (*)(const char*, std::string&))
{
    const std::string names = Trimmed(text ? text : "");
    if (names == "*") {
        FreeAllOcx();
        return -104;
    }
    bool released = false;
    for (const std::string& name : SplitItems(names, ',', false)) {
        if (!FreeOcx(name.c_str()))
            Fail(8050, name);
        released = true;
    }
    return released ? -104 : 0;
}

int CLaunchpadApp::xOcxMethodProperty(sSqlManager* connection, const char* text)
{
    const std::shared_ptr<ScriptForm> form = FormOf(text ? text : "");
    std::string currentName;
    for (ScriptForm::Part& part : form->parts) {
        const std::string& statement = part.text;
        if (part.script) {
            std::string script = statement.substr(1);
            if (connection && connection->sqlPrepare(script.data(), true) > 0)
                return 8009;
            continue;
        }
        if (m_trace & 0x1000)
            if (sRuntimeHost* host = sRuntimeHost::Current())
                host->PutInDebug(statement, 0, 0);
        // A text without the word AS creates nothing.
        if (part.creates) {
            CqrnDispatch* object = nullptr;
            std::string name;
            if (xDoOcx(connection, statement.c_str(), object, 0, nullptr, nullptr, nullptr,
                       &name)
                <= 0) {
                currentName = name;
                continue;
            }
        }
        if (!connection)
            Fail(8059, statement);
        if (!part.form)
            part.form = std::make_unique<StatementForm>(statement);
        MemberStatement(*connection, currentName).Run(*part.form);
    }
    return 0;
}

int CLaunchpadApp::xDoOcx(sSqlManager*, const char* text, CqrnDispatch*& object,
                          std::uint32_t style, const QRect* rectangle, QWidget* parent,
                          std::string* names, std::string* createdName)
{
    object = nullptr;
    std::string whole = text ? text : "";
    char* as = sStatement::wordWhole(whole.data(), "AS", 1);
    if (!as)
        return 8050;
    std::string name = as + 2;
    *as = '\0';
    std::string source = Trimmed(whole.c_str());
    std::string placement;
    if (char* into = sStatement::wordWhole(name.data(), "INTO", 1)) {
        placement = Trimmed(into + 4);
        *into = '\0';
        name.resize(std::strlen(name.c_str()));
    }
    name = Trimmed(name);
    if (name.empty() || name.find('.') != std::string::npos)
        Fail(8050, text ? text : "");
    if (createdName)
        *createdName = name;

    // The placement: window, x, y, width, height, style.
    QRect placed;
    if (!placement.empty()) {
        std::vector<std::string> items = SplitItems(placement, ',', true);
        items.resize(6);
        sFieldsManager* record = nullptr;
        CLaunchpadDoc* document = nullptr;
        std::string window = items[0];
        parent = sSqlManager::GetRecipientWindow(window, record, document, -1, false);
        const int x = std::atoi(items[1].c_str());
        const int y = std::atoi(items[2].c_str());
        placed = QRect(QPoint(x, y), QSize(std::atoi(items[3].c_str()),
                                           std::atoi(items[4].c_str())));
        rectangle = &placed;
        style = static_cast<std::uint32_t>(std::strtoul(items[5].c_str(), nullptr, 0));
    }

    if (CqrnDispatch* registered = FindOcx(name.c_str())) {
        if (parent)
            if (auto* control = dynamic_cast<CqrnOcx*>(registered))
                control->SetWindowParams(style, rectangle, parent);
        if (auto* server = dynamic_cast<CqrnAuto*>(registered); server && !server->GetDispatch()) {
            if (server->IsRunning() ? !server->StartInstance() : !server->StartApp())
                Fail(8052, text ? text : "");
        }
        object = registered;
        return 0;
    }

    // A property of a registered object read into a wrapper of its class.
    if (const char* dot = sUtil::str_find_chr(source.c_str(), '.', 1)) {
        const std::string owner = Trimmed(std::string_view(source).substr(0, dot - source.c_str()));
        if (CqrnDispatch* base = FindOcx(owner.c_str())) {
            Member member = ReadMember(dot + 1);
            std::unique_ptr<CqrnDispatch> sub = CreateAutomationObject(4, base);
            try {
                if (member.brackets)
                    AddDispatchArguments(*base, member.arguments, true);
                base->PropertyGet(member.name.c_str(), *sub);
            } catch (const sException&) {
                throw;
            } catch (const std::exception&) {
                Fail(8059, text ? text : "");
            }
            if (!sub->GetDispatch())
                Fail(8057, text ? text : "");
            object = sub.get();
            RegisterOcx(name, std::move(sub));
            if (names)
                *names += (names->empty() ? "" : ",") + name;
            return -2;
        }
    }

    std::unique_ptr<CqrnDispatch> made = CreateAutomationObject(AutomationKindOf(name.c_str()),
                                                                nullptr);
    if (!made || !made->Create(source.c_str()))
        Fail(8051, source);
    auto* server = dynamic_cast<CqrnAuto*>(made.get());
    if (auto* control = dynamic_cast<CqrnOcx*>(made.get()))
        control->SetWindowParams(style, rectangle, parent);
    if (server) {
        if (server->IsRunning()) {
            if (!server->StartInstance())
                Fail(8053, text ? text : "");
        } else if (!server->StartApp()) {
            Fail(8052, text ? text : "");
        }
    }
    object = made.get();
    RegisterOcx(name, std::move(made));
    if (names)
        *names += (names->empty() ? "" : ",") + name;
    return -1;
}

int CLaunchpadApp::ObjectStatement(sSqlManager& connection, const char* statement)
{
    return xOcxMethodProperty(&connection, statement);
}

const char* CLaunchpadApp::GetVarText(const char* text, int& type, sField*& field,
                                      aAlias*& variable)
{
    if (text && text[0] == ':' && text[1] != '@' && FindOcx(text + 1)) {
        type = AliasObject;
        field = nullptr;
        variable = nullptr;
        return text + 1;
    }
    return sRuntimeHost::GetVarText(text, type, field, variable);
}
