// The base of our spreadsheet and word-processor objects: the members of a class sit in
// one table, so an object costs no more than its own state (scripts make a range or a
// cell object for every statement), and the table's default member answers id 0.
#pragma once
#include <automation/Automation.h>
#include <except/CException.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quorcore {

template <class T>
class OfficeObject : public automation::IDispatch
{
public:
    using Variant = automation::Variant;
    using Arguments = automation::Arguments;

    struct Member
    {
        const char* name;
        std::vector<std::string> parameters;
        // A property's value or a method's call; null: the member cannot be read.
        Variant (T::*get)(const Arguments&);
        // A property's new value; null: read-only.
        void (T::*put)(const Variant&);
    };

    std::int32_t GetIDsOfNames(const std::vector<std::string>& names,
                               std::vector<automation::DISPID>& ids) override;
    Variant Invoke(automation::DISPID id, automation::InvokeKind kind,
                   const automation::DispParams& params) override;
};

// Names compare without regard to case.
bool SameName(const std::string& left, const char* right);

// Writes a package to a new file with a unique name in the user's temporary folder and
// hands it to the desktop; COleDispatchException says why when either fails.
void ShowOnDesktop(const std::function<bool(const std::string& osPath, std::string& error)>& save,
                   const char* prefix, const char* extension);
// A file name as scripts give it (code page 1251) as the OS takes it; a name without an
// extension gets the given one.
std::string FileNameOf(const automation::Variant& value, const char* extension);
// Throws the refusal scripts see: COleDispatchException with the text.
[[noreturn]] void Refuse(const std::string& text);

// The object is no longer its class's running object (when it was).
void StopRunning(const automation::Guid& classId, const automation::IDispatch& object);

// One workbook or document and the file it was opened from or saved to; closed, it refuses
// every call with `ClosedText`.
template <class Content, const char* ClosedText>
struct OfficeFile
{
    Content content;
    std::string osPath;
    bool closed = false;

    void CheckOpen() const
    {
        if (closed)
            Refuse(ClosedText);
    }
    void SaveTo(const std::string& path)
    {
        std::string error;
        if (!content.Save(path, error))
            Refuse(error);
        osPath = path;
    }
};

// The files an application has open, in the order they were opened, and the active one.
template <class File>
struct OpenFiles
{
    using FilePtr = std::shared_ptr<File>;
    std::vector<FilePtr> all;
    FilePtr active;

    void Open(const FilePtr& file)
    {
        all.push_back(file);
        active = file;
    }
    void Forget(const FilePtr& file)
    {
        std::erase(all, file);
        if (active == file)
            active = all.empty() ? nullptr : all.back();
    }
    const FilePtr& Active(const char* noneText) const
    {
        if (!active)
            Refuse(noneText);
        return active;
    }
    // Each open file, as it is now, to the desktop.
    void ShowAll(const char* prefix, const char* extension) const
    {
        for (const FilePtr& file : all)
            ShowOnDesktop(
                [&file](const std::string& path, std::string& error) {
                    return file->content.Save(path, error);
                },
                prefix, extension);
    }
    // What was not saved goes.
    void CloseAll()
    {
        for (const FilePtr& file : all)
            file->closed = true;
        all.clear();
        active.reset();
    }
};

template <class T>
std::int32_t OfficeObject<T>::GetIDsOfNames(const std::vector<std::string>& names,
                                            std::vector<automation::DISPID>& ids)
{
    ids.assign(names.size(), -1);
    const std::vector<Member>& members = T::Members();
    const Member* member = nullptr;
    for (std::size_t i = 0; i < members.size() && !names.empty(); ++i)
        if (SameName(names[0], members[i].name)) {
            member = &members[i];
            ids[0] = static_cast<automation::DISPID>(i + 1);
            break;
        }
    if (!member)
        return automation::DISP_E_UNKNOWNNAME;
    std::int32_t result = 0;
    for (std::size_t n = 1; n < names.size(); ++n) {
        for (std::size_t p = 0; p < member->parameters.size(); ++p)
            if (SameName(names[n], member->parameters[p].c_str()))
                ids[n] = static_cast<automation::DISPID>(p);
        if (ids[n] < 0)
            result = automation::DISP_E_UNKNOWNNAME;
    }
    return result;
}

template <class T>
automation::Variant OfficeObject<T>::Invoke(automation::DISPID id, automation::InvokeKind kind,
                                            const automation::DispParams& params)
{
    const std::vector<Member>& members = T::Members();
    std::size_t index = static_cast<std::size_t>(id) - 1;
    if (id == 0 && T::DefaultMember >= 0)
        index = static_cast<std::size_t>(T::DefaultMember);
    else if (id < 1 || index >= members.size())
        throw COleException(automation::DISP_E_MEMBERNOTFOUND, "У объекта нет такого члена.");
    const Member& member = members[index];
    T& self = static_cast<T&>(*this);
    if (kind == automation::InvokeKind::PropertyPut) {
        // The value comes alone, positional or named as a put's value.
        const bool positional = params.arguments.size() == 1 && params.named.empty();
        const bool named = params.arguments.empty() && params.named.size() == 1
                           && params.named.front().first == automation::DISPID_PROPERTYPUT;
        if (member.put && (positional || named)) {
            (self.*member.put)(positional ? params.arguments.front()
                                          : params.named.front().second);
            return {};
        }
    } else if (member.get) {
        return (self.*member.get)(Arguments(member.parameters, params));
    }
    throw COleException(automation::DISP_E_MEMBERNOTFOUND,
                        std::string("Член \"") + member.name + "\" не допускает такого обращения.");
}

}
