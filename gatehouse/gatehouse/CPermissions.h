// A user's rights on one object of the application, or on the system: the functions the
// user may use, loaded once per object and then asked many times, with the denial texts
// and the trace lines of the functions refused.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CDatabase;
class QWidget;
struct TPOptions;

class CPermissions
{
public:
    CPermissions();

    // Fills the functions the user (null: the connection's current user) may use on the
    // object of the type (6: the system, whose object name is ignored). A null connection
    // is the library's current one; messages go over `wnd`. False, with every function
    // denied, for refused input (said in a box even when muted) or a failed query.
    bool Load(CDatabase* db, QWidget* wnd, std::uint32_t type, const char* objectName,
              const char* userName);
    // The same for the object with that number in [xvUP_Objects].
    bool Load(CDatabase* db, QWidget* wnd, std::uint32_t type, std::uint32_t objectId,
              const char* userName);

    // On a denial: shows the denial text when the options ask for it (always for the
    // system functions and the use of the object) and fills `trace`, when given and the
    // trace option is on, with the trace line. A muted set does neither.
    bool MayUseFunction(std::uint32_t function, std::string* trace, QWidget* wnd);

    // Returns the previous mode.
    bool SetMuteMode(bool mute);
    const TPOptions* GetOptions() const { return m_options; }
    // From now on the set reads the caller's record, which must outlive it; its flags are
    // also copied into the library's global options.
    void SetOptions(TPOptions* options);

    // The user the last Load asked for: the name given, or the current user as the
    // server named it; empty before a Load that reached the server.
    const std::string& GetUserName() const { return m_userName; }

protected:
    void GetMessageString(std::uint32_t function, std::string& text) const;
    void GetTraceString(std::uint32_t function, std::string& text) const;
    static void GetTraceStringFunc(std::uint32_t function, std::string& text);
    static void GetStringObjectType(std::uint32_t type, std::string& text);
    static bool IsInputCorrect(std::uint32_t type, const char* name);
    static bool IsSystemFunc(std::uint32_t function);
    static bool GetObjectName(CDatabase* db, QWidget* wnd, std::string& name,
                              std::uint32_t type, std::uint32_t objectId);

private:
    void AskSysadmin(CDatabase* db, QWidget* wnd);

    const TPOptions* m_options;
    std::vector<std::uint32_t> m_allowedFunctions;
    std::string m_objectName;
    bool m_mute = false;
    bool m_sysadmin = false;
    std::uint32_t m_objectType = 0xFFFFFFFF;
    std::string m_userName;
};
