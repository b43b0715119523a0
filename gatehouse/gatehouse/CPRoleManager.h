// Privileged roles: application roles that the library creates and registers, the logins
// allowed into each with a password of their own, and their activation through the host.
#pragma once
#include <cstdint>
#include <string>

class CDatabase;
class QWidget;

class CPRoleManager
{
public:
    // Status bits of GetStatus.
    static constexpr std::uint32_t StatusOnServer = 1;
    static constexpr std::uint32_t StatusRegistered = 2;
    static constexpr std::uint32_t StatusFailed = 4;

    // Error codes.
    static constexpr std::uint32_t ErrorNone = 0;
    static constexpr std::uint32_t ErrorNotMember = 1;
    static constexpr std::uint32_t ErrorQuery = 2;
    static constexpr std::uint32_t ErrorParameter = 3;
    static constexpr std::uint32_t ErrorPassword = 4;
    static constexpr std::uint32_t ErrorCancelled = 5;

    // Neither the connection nor the window is owned.
    CPRoleManager(CDatabase* database, QWidget* parent, bool messages);
    CPRoleManager(const CPRoleManager& other) = default;
    CPRoleManager& operator=(const CPRoleManager& other) = default;

    void SetDatabase(CDatabase* database) { m_database = database; }
    void SetMuteMode(bool mute) { m_messages = !mute; }
    std::uint32_t GetErrorCode() const { return m_errorCode; }
    // The code's text, and on a line of its own the detail when there is one.
    void GetErrorString(std::string& text) const;

    std::uint32_t GetStatus(const char* role);
    // Makes the role and registers it with the description. With a password (an empty one
    // is a password too) the connection's login is let into the role with it, in the same
    // transaction and kept as AddUser keeps a login's password; never in the clear.
    bool Create(const char* role, const char* description, const char* password = nullptr);
    bool Drop(const char* role);
    bool GetDescription(const char* role, std::string& description);
    bool SetDescription(const char* role, const char* description);
    bool AddUser(const char* role, const char* login, const char* password);
    // Asks for the login and its password first (code 5 on Cancel).
    bool x_AddUser(const char* role, const char* title);
    bool RemoveUser(const char* role, const char* login);
    bool SetUserPassword(const char* role, const char* login, const char* password);
    // Asks for the new password first (code 5 on Cancel).
    bool x_SetUserPassword(const char* role, const char* login, const char* title);
    bool IsMember(const char* role, const char* login);
    // Checks the session login's own password for the role (a null one is asked for),
    // then asks the host program to activate the role on its connections (none
    // registered: code 2).
    bool Activate(const char* role, const char* password);

    // The application role's password, derived from its name with the machine's password
    // tables; the same in every program of the machine. False (after a box) when a digest
    // cannot be made. The password is the caller's to wipe.
    static bool GeneratePassword(const char* role, std::string& password);

protected:
    void ClearErrorState();
    void ErrMessageBox();
    // The user hash of the servers without the compatibility schema's login passwords.
    std::uint32_t GenerateUserHash(const char* role, const char* login, const char* password);
    // The stored mark of (role, login): 0 without a row; a failed read gives 0 and code 2.
    std::uint32_t LoadUserHash(const char* role, const char* login);
    // The password dialog of an activation; false on Cancel.
    bool GetUserPassword(const char* role, const char* login, std::string& password);

private:
    bool OnPostgreSql() const;
    // Records code 2 with the statement as detail and returns false.
    bool QueryFailed(const std::string& statement);
    bool CheckAndActivate(const char* role, const std::string& login, const char* password,
                          std::uint32_t stored);
    bool CheckedWriteLogin(const char* role, const char* login, const char* password,
                           bool update);
    bool WriteLogin(const char* role, const char* login, const char* password, bool update);
    // The login's row and password for the role, in the caller's transaction; `statement`
    // gets the row's statement. Raises CDBException; false when no hash can be made.
    bool RunLoginStatements(const char* role, const char* login, const char* password,
                            bool update, std::string& statement);

    QWidget* m_parent;
    bool m_messages;
    CDatabase* m_database;
    std::uint32_t m_errorCode = ErrorNone;
    std::string m_errorDetail;
};
