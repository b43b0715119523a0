// The deferred actions an installation leaves in [dbo].[xDeferredAction] for the designer
// to carry out, each marked passed once done; the runtime refuses to start while some are
// pending. What an action does is the designer's business: here they are only read and
// marked.
#pragma once
#include <odbc/CRecordset.h>

#include <cstdint>
#include <string>
#include <vector>

class CDatabaseEx;

// The rows of [dbo].[xDeferredAction]: by default the pending ones ("[Passed] <> 1"), in
// the order of [id_Action].
class CxDeferredActionRec : public CRecordset
{
public:
    explicit CxDeferredActionRec(CDatabase* database);

    std::string GetDefaultConnect() override { return ""; }
    std::string GetDefaultSQL() override { return "[dbo].[xDeferredAction]"; }
    void DoFieldExchange(CFieldExchange* pFX) override;

    std::int32_t m_idAction = 0;
    std::string m_command;
    std::string m_arguments;
    std::string m_description;
    std::int32_t m_passed = 0;
};

struct CDeferredAction
{
    std::int32_t m_id = 0;
    std::string m_command;
    std::string m_arguments;
    std::string m_description;
    std::int32_t m_passed = 0;   // 1 when carried out
};

class CDeferredActions
{
public:
    // A place in the list; null after the last action.
    using POSITION = const void*;

    // Loads the pending actions, or with `all` every row ([Passed] NULL counts as 0).
    // Every operation raises CInvalidArgException when the connection is missing or
    // closed; database errors raise CDBException.
    CDeferredActions(CDatabaseEx* database, bool all);

    int GetCountAction() const;
    POSITION GetFirstAction() const;
    // The action at `position`, which moves on to the next one.
    CDeferredAction& GetNexAction(POSITION& position);

    // Marks the loaded action of that id passed, here and in its row; an id that was not
    // loaded changes nothing.
    void SetActionPassed(std::int32_t id);
    // Once every loaded action is passed and no row is pending any more, deletes the
    // passed rows and answers true. A row added meanwhile, even between the check and the
    // delete, is not passed and stays.
    bool ClearPassedActions();

private:
    void RequireOpenConnection() const;

    CDatabaseEx* m_database;
    std::vector<CDeferredAction> m_actions;
};
