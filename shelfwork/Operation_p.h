// One write of the library in one transaction of the designer's repository connection:
// the design locks it takes, what it changed, and why it was refused. Inside the library only.
#pragma once
#include <stockroom/TObject.h>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class CDatabaseEx;
class CResourceManager;

namespace shelfwork {

class Operation
{
public:
    Operation(CDatabaseEx& database, CResourceManager& manager);

    // The object's design lock, for the operation's length; false when any session
    // holds it already.
    bool Lock(std::int32_t kind, const std::string& name, int groupId, int replacementId = 0);
    void ReleaseLocks();

    // A statement of the system's dialect with the texts bound to its markers in order.
    void Execute(const std::string& sql, std::initializer_list<std::string_view> texts);
    bool HasRow(const std::string& sql, std::initializer_list<std::string_view> texts);
    // An INSERT of one row; the identity the server gave it, as text.
    std::string Insert(const std::string& sql, std::initializer_list<std::string_view> texts);
    // The first column of the first row as text; empty without a row or for a null.
    std::string Text(const std::string& sql, std::initializer_list<std::string_view> texts);

    // The cached copy of the object is stale once the operation commits.
    void Changed(std::int32_t kind, const std::string& name);
    void ForgetChanged();

    // Ends the work refused: 0, with the library's text (kind name and name as its
    // arguments) shown once nothing of the work remains.
    int Refuse(unsigned textId, std::int32_t kind, const std::string& name);
    // The same with a text of its own; an empty text: refused without a message (the
    // reason was shown already).
    int RefuseText(std::string text);
    void ShowRefusal() const;

    CResourceManager& Manager() { return m_manager; }

    CDatabaseEx& db;

private:
    struct Held
    {
        std::int32_t kind;
        std::string name;
        int groupId;
        int replacementId;
    };
    CResourceManager& m_manager;
    std::vector<Held> m_locks;
    TObjectArray m_changed;
    unsigned m_refusal = 0;
    std::array<std::string, 2> m_refusalArguments;
    std::string m_refusalText;
};

// Runs the work in a transaction of the host's connection, or inside the caller's. A
// refusal (0) or a failure leaves nothing of the work (shown); a failure inside the
// caller's transaction is raised for the caller to end it; the lost link ends the program.
// `committed` runs after the commit of the work's own transaction, or at once when it
// joined the caller's.
int RunOperation(const std::function<int(Operation&)>& work,
                 const std::function<void()>& committed = {});

}
