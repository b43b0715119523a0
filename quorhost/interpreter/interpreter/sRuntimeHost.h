// The runtime as the interpreter sees it: the application's variables and run-time
// procedures, its interface language and settings, and the look-ups the interpreter asks
// of it. The runtime's application derives from it, tests derive hosts of their own; one
// host is current per process.
#pragma once
#include "interpreter/Collection_Alias.h"

#include <cstdint>
#include <string>
#include <string_view>

class sException;
class sField;

class sRuntimeHost
{
public:
    // Becomes the current host; the previous one is current again when this one ends.
    sRuntimeHost();
    virtual ~sRuntimeHost();
    sRuntimeHost(const sRuntimeHost&) = delete;
    sRuntimeHost& operator=(const sRuntimeHost&) = delete;

    // The current host, or null before one exists.
    static sRuntimeHost* Current();

    // The first entries of the fixed variables are the system variables, which freeing
    // "*" and raising a window's scope leave in place.
    static constexpr int SystemVariableCount = 19;
    // The application's global variables (system variables first).
    Collection_Alias& FixedVariables() { return m_fixAlias; }
    // Procedures defined by scripts while the application runs, one variable each.
    Collection_Alias& RuntimeProcedures() { return m_procedures; }
    int fixAlias() const { return static_cast<int>(m_fixAlias.GetSize()); }

    // A global variable by name in a scope (null: every scope), or null.
    virtual aAlias* GetaAlias(const char* name, void* cookie);
    const char* GetText(const char* name, void* cookie);

    // A reference in script text: a colon and a variable name gives the variable's text and
    // type (a variable whose text is itself a colon and "@" is followed further); a text
    // without the colon is returned unchanged; nothing found gives null.
    virtual const char* GetVarText(const char* text, int& type, sField*& field,
                                   aAlias*& variable);

    // A text of the database's text table by id and kind; false when it holds none.
    virtual bool GetHint(std::uint32_t id, int kind, std::string& text);
    // A field attribute ("db.table.column", letter); false when there is none.
    virtual bool GetAttrib(std::string_view column, char letter, std::string& text);
    // The date format of the main connection; empty when it has none.
    virtual std::string ConnectionDateFormat() const;
    // Shows a script error to the user.
    virtual void ReportError(const sException& error);

    // The calculator's result mask: the value of _LETMASK, refreshed before statements run.
    void RefreshLetMask();
    const std::string& LetMask() const { return m_letMask; }

    // The interface language: above 1 the database's texts, above 2 "NULL" in place of
    // "(пусто)".
    static int s_language;
    // Trace bits: 0x10 watches the variables named by the debugging statement.
    static std::uint32_t m_trace;
    // Application flags: 0x10 leaves control-code escapes as written.
    static std::uint32_t m_flags;

private:
    Collection_Alias m_fixAlias;
    Collection_Alias m_procedures;
    std::string m_letMask;
    sRuntimeHost* m_previous;
};
