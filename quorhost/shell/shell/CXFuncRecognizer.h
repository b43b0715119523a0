// Function groups called by name inside one built-in: the call text is the function name
// and its parameters, split at plain commas; a bad call is shown in a box, never raised.
// The permission functions and the privileged role functions are two such groups.
#pragma once
#include <gatehouse/CPRoleManager.h>
#include <quorcore/CSList.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class sSqlManager;

class CXFuncRecognizer
{
public:
    // The codes of the base; groups add their own from 21 on.
    enum Code { Ok = 0, NotFound = 1, Syntax = 2, ParameterCount = 3, Unknown = 4 };

    struct TFuncDescr : public TListItem
    {
        TFuncDescr(const char* name, int id, int minimum, int maximum)
            : m_name(name), m_id(id), m_minParams(minimum), m_maxParams(maximum)
        {
        }
        const char* m_name;
        // 1-based within the group.
        int m_id;
        int m_minParams;
        int m_maxParams;
    };

    CXFuncRecognizer() = default;
    virtual ~CXFuncRecognizer();
    CXFuncRecognizer(const CXFuncRecognizer&) = delete;
    CXFuncRecognizer& operator=(const CXFuncRecognizer&) = delete;

    // Runs the call: the function's value goes to `result` ("%d" for numbers and flags); a
    // call that fails shows its error text in a box with an OK button.
    void Recognize(sSqlManager* connection, const char* text, std::string& result);
    int FunctionCount() const { return m_functions.Count(); }

protected:
    // Fills the descriptors; called once, at the first call.
    virtual void RegisterFunctions() = 0;
    // Element 0 is the function name, the parameters follow.
    virtual int ExecuteFunction(sSqlManager* connection, int id,
                                const std::vector<std::string>& elements,
                                std::string& result) = 0;
    // The text of a code (the call text and its elements given); false for a code the
    // group does not know, the text then left empty.
    virtual bool GetErrorText(int code, const char* text, const std::vector<std::string>& elements,
                              std::string& message);
    void AddFunction(const char* name, int id, int minimum, int maximum);

private:
    CSList m_functions;
};

// The permission library's options, clean-up and copies, through its entry points found
// by name in a library loaded for the call.
class CPermissionsWrapper : public CXFuncRecognizer
{
public:
    // The library's file, as scripts have always named it.
    static constexpr const char* LibraryName = "Gatehouse.dll";
    enum Code { LibraryMissing = 21, EntryPointMissing = 22 };

protected:
    void RegisterFunctions() override;
    int ExecuteFunction(sSqlManager* connection, int id, const std::vector<std::string>& elements,
                        std::string& result) override;
    bool GetErrorText(int code, const char* text, const std::vector<std::string>& elements,
                      std::string& message) override;
};

// A privileged role manager that scripts reach by its handle, on the connection that made it.
class CXRole : public CPRoleManager
{
public:
    CXRole(sSqlManager* connection, std::int32_t handle);
    std::int32_t Handle() const { return m_handle; }
    const sSqlManager* Connection() const { return m_connection; }

private:
    sSqlManager* m_connection;
    std::int32_t m_handle;
};

// The privileged role functions; the application holds one for the run. Handles come from
// a process-wide count from 1, so no two objects share one.
class CRoleManager : public CXFuncRecognizer
{
public:
    enum Code { BadHandle = 21 };

    CRoleManager();
    ~CRoleManager() override;

    // The objects made on a connection that ends go with it.
    void ConnectionEnds(const sSqlManager* connection);
    CXRole* Find(std::int32_t handle) const;
    std::size_t Count() const { return m_roles.size(); }

protected:
    void RegisterFunctions() override;
    int ExecuteFunction(sSqlManager* connection, int id, const std::vector<std::string>& elements,
                        std::string& result) override;
    bool GetErrorText(int code, const char* text, const std::vector<std::string>& elements,
                      std::string& message) override;

private:
    std::vector<std::unique_ptr<CXRole>> m_roles;
};
