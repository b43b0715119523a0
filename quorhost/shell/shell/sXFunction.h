// The built-in functions of the script language ("x" and a family name): the handlers of
// the families, the routines they share (sub-command names, argument lists, variable
// references, the SQL routine, the named counter) and the argument list of one call.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class CDatabaseEx;
class QWidget;
class sFieldsManager;
class sFormView;
class sSqlManager;
struct RIMenuItemForm;
namespace interp {
class ScriptEngine;
}

// The argument list of one call: element i is argument i, as text.
class sParamStringArray : public std::vector<std::string>
{
public:
    // Appends the arguments of the text: cut at each comma outside quotes and brackets,
    // trimmed outside quotes, a ":" reference resolved and any other stripped of its
    // enclosing quotes. An empty argument between commas counts, a trailing comma adds
    // none. With `list` the text first ends at its first ";" outside quotes and brackets
    // and what follows it is returned; without, the text's start. The text is cut in place.
    char* FillStringArray(char* text, bool list);
    // "" and 0 for an index that is not below the count; numbers decimal or hexadecimal.
    std::string GetAtString(int index) const;
    std::int32_t GetAtInt(int index) const;
};

class sXFunction
{
public:
    using ValueOf = bool (*)(const char* name, std::string& text);

    // The families: connection, the argument text (cut in place), the result text, the
    // parent window (null from a script) and the value callback; 0 or a result code.
    static std::int32_t xUtil(CDatabaseEx* connection, char* text, std::string* result,
                              QWidget* parent, ValueOf valueOf);
    static std::int32_t xDate(CDatabaseEx* connection, char* text, std::string* result,
                              QWidget* parent, ValueOf valueOf);
    static std::int32_t xEditZProc(CDatabaseEx* connection, char* text, std::string* result,
                                   QWidget* parent, ValueOf valueOf);
    static std::int32_t xGetId(CDatabaseEx* connection, char* text, std::string* result,
                               QWidget* parent, ValueOf valueOf);
    static std::int32_t xInvisible(CDatabaseEx* connection, char* text, std::string* result,
                                   QWidget* parent, ValueOf valueOf);
    // The script engines: each call runs its text on a host of its own (VBScript is not
    // available: 8009 after its message; XML runs JScript).
    static std::int32_t xVB(CDatabaseEx* connection, char* text, std::string* result,
                            QWidget* parent, ValueOf valueOf);
    static std::int32_t xXML(CDatabaseEx* connection, char* text, std::string* result,
                             QWidget* parent, ValueOf valueOf);
    static std::int32_t xJ(CDatabaseEx* connection, char* text, std::string* result,
                           QWidget* parent, ValueOf valueOf);
    // Leading blanks and control characters skipped, a text not in quotes read as a
    // reference (GetVarText); in the function-call state the engine's value of the text
    // as an expression goes back, otherwise the text runs as script text with the engine
    // lent to the connection for its kind (1 VBScript, 2 JScript, 4 XML).
    static std::int32_t RunEngineText(const char* text, sSqlManager& connection,
                                      interp::ScriptEngine& engine, int kind,
                                      std::string* result);
    static std::int32_t xDoSql(CDatabaseEx* connection, char* text, std::string* result,
                               QWidget* parent, ValueOf valueOf);
    static std::int32_t xDoExec(CDatabaseEx* connection, char* text, std::string* result,
                                QWidget* parent, ValueOf valueOf);
    static std::int32_t xArr(CDatabaseEx* connection, char* text, std::string* result,
                             QWidget* parent, ValueOf valueOf);
    static std::int32_t xDoEvent(CDatabaseEx* connection, char* text, std::string* result,
                                 QWidget* parent, ValueOf valueOf);
    static std::int32_t xLogin(CDatabaseEx* connection, char* text, std::string* result,
                               QWidget* parent, ValueOf valueOf);
    static std::int32_t xTable(CDatabaseEx* connection, char* text, std::string* result,
                               QWidget* parent, ValueOf valueOf);
    static std::int32_t xPermissions(CDatabaseEx* connection, char* text, std::string* result,
                                     QWidget* parent, ValueOf valueOf);
    static std::int32_t xPriviledgedRole(CDatabaseEx* connection, char* text,
                                         std::string* result, QWidget* parent, ValueOf valueOf);
    static std::int32_t xQueryNamesList(CDatabaseEx* connection, char* text,
                                        std::string* result, QWidget* parent, ValueOf valueOf);

    // The window families: "window, sub-command, arguments" on a browser window (WINDOW,
    // TREE), a dialog form (DIALOG) or an MDI window (MDI), found by name, "@query" or "@"
    // (the current document; not for MDI). 8081, 8080, 8082 and 8079 when the window or its
    // view is missing. Results go back in the function-call state.
    static std::int32_t xWindow(CDatabaseEx* connection, char* text, std::string* result,
                                QWidget* parent, ValueOf valueOf);
    static std::int32_t xTree(CDatabaseEx* connection, char* text, std::string* result,
                              QWidget* parent, ValueOf valueOf);
    static std::int32_t xDialog(CDatabaseEx* connection, char* text, std::string* result,
                                QWidget* parent, ValueOf valueOf);
    static std::int32_t xMDI(CDatabaseEx* connection, char* text, std::string* result,
                             QWidget* parent, ValueOf valueOf);
    // The view's document (mode bit 0: its object name, else its title); without bit 0 the
    // name of its record set, or with bit 1 "@" and the record set's number. Empty for none.
    static std::string GetOwnerName(sFormView* view, int mode);
    // The frame of the view's document closes (a modal one ends its run) and the waiting
    // messages are handled.
    static void CloseViewFrame(sFormView* view);
    // With a text the view is sent code 2169 and the text; 1 when its list is flat, 0 when
    // not, -1 without a list.
    static int ToggleFlatList(QWidget* view, const std::string& text);

    // FILE and REPORT: one routine with the file store kind of each (4 files, 2 reports).
    static std::int32_t xFile(CDatabaseEx* connection, char* text, std::string* result,
                              QWidget* parent, ValueOf valueOf);
    static std::int32_t xReport(CDatabaseEx* connection, char* text, std::string* result,
                                QWidget* parent, ValueOf valueOf);
    static std::int32_t xFileCommon(CDatabaseEx* connection, char* text, std::string* result,
                                    int defaultKind, ValueOf valueOf);
    // The store kind a kind name gives: "Picture" 1, "Report" 2, "Doc" 3, "Customize" 6
    // (any case), else the family's default.
    static int FileStoreKindOf(const std::string& name, int defaultKind);
    // The sub-commands Load, Unload, Delete, EDIT and Open on the database file store.
    static std::int32_t xFileStore(sSqlManager& connection, int index,
                                   const sParamStringArray& arguments, int kind,
                                   std::string* result);

    // The scanner functions, one an operation of xTWAIN: operation (a name of TwainNames),
    // the call text (arguments only for SaveToFile and SaveToDB) and the result text.
    // Results go back in the function-call state; every call returns 0.
    static std::int32_t xTWAIN(CDatabaseEx* connection, const char* operation, char* text,
                               std::string* result);
    static std::int32_t xTwain_Scan(CDatabaseEx* connection, char* text, std::string* result,
                                    QWidget* parent, ValueOf valueOf);
    static std::int32_t xTwain_ScanModal(CDatabaseEx* connection, char* text,
                                         std::string* result, QWidget* parent, ValueOf valueOf);
    static std::int32_t xTwain_SelectSource(CDatabaseEx* connection, char* text,
                                            std::string* result, QWidget* parent,
                                            ValueOf valueOf);
    static std::int32_t xTwain_SaveToFile(CDatabaseEx* connection, char* text,
                                          std::string* result, QWidget* parent, ValueOf valueOf);
    static std::int32_t xTwain_SaveToDB(CDatabaseEx* connection, char* text, std::string* result,
                                        QWidget* parent, ValueOf valueOf);
    static std::int32_t xTwain_CheckScanner(CDatabaseEx* connection, char* text,
                                            std::string* result, QWidget* parent,
                                            ValueOf valueOf);
    static std::int32_t xTwain_IsPicture(CDatabaseEx* connection, char* text,
                                         std::string* result, QWidget* parent, ValueOf valueOf);
    static std::int32_t xTwain_Release(CDatabaseEx* connection, char* text, std::string* result,
                                       QWidget* parent, ValueOf valueOf);
    static std::int32_t xTwain_CopyToClipboard(CDatabaseEx* connection, char* text,
                                               std::string* result, QWidget* parent,
                                               ValueOf valueOf);

    // A menu of the object cache from a text "mode, name, menu text": S tests for it (0, or
    // -109 when missing), D drops it from the caches (0, -109), C creates it (-201 when it
    // exists), any other mode creates it when missing; C and the others then parse the menu
    // text into its items: -221, 0 for an empty text, 8009 after its message for a SELECT
    // text. An item line of an unknown command kind raises 8042. The interface thread.
    static std::int32_t CompileMenu(sSqlManager* connection, const char* text);
    // Appends the item lines of the text to `items` at `level`: "I, text, KIND command, ,
    // , t5, t6, t7" a command item, "S, text, t2" a group whose following lines lie one
    // level deeper, an empty text or any other letter a separator.
    static void ParseMenuItems(std::vector<RIMenuItemForm>& items, int level, char* text);

    // The call texts as the trace may show them: UTIL's PWD value and the passwords of
    // PROLE's creation and activation replaced.
    static std::string MaskUtilCall(std::string_view arguments);
    static std::string MaskRoleCall(std::string_view arguments);

    // A sub-command at the start of the text (blanks and one ":" skipped): the first name
    // of the table that the text begins with, ignoring case, followed by a delimiter of
    // statement text or the end. Its index and the rest after it and its blanks; raises
    // 8042 with the text when no name matches.
    static const char* GetFunctionIndex(const char* text, const char* const* names, int count,
                                        int& index);
    // The first word (its first character always, then up to a blank, "{", "(" or a line
    // end) and the rest after the blanks that follow it.
    static const char* GetNamesTable(std::string& word, const char* text);
    // A reference resolved: ":name" a variable's text, ":@query.field" a field's (a memo
    // field's segments joined); anything else, or a reference to nothing, is a literal
    // without its enclosing quotes.
    static std::string GetVarText(std::string_view text);
    // The whole text of the memo value of the manager's current record (the recordset's own
    // record without one): every segment of its chain, one after another.
    static std::string JoinedMemo(sFieldsManager& fields);
    // The runtime keeps no repository ids of menu items: always 0.
    static std::int32_t GetResIdObject(sSqlManager* connection, const char* name, int type);

    // Runs the text on the connection. After leading blanks, a "$" or the whole word GO
    // (outside quotes) makes the run direct: the text is cut into batches at each GO, each
    // sent as it stands, the last through ExecuteSQLAndFetch. Otherwise it runs as script
    // text. A text that is a ":name" reference runs the variable's value. Outside a
    // function call the code is the result; inside one (the connection's function-call
    // state) a failing direct batch raises 8009 and the value goes to `returned`: the
    // fetched text of the last batch, else the code as text. Database errors raise.
    static int xDoSqlCommon(sSqlManager* connection, const char* text, bool direct,
                            std::string* returned = nullptr);

    // The named counter "name, block size": the next number, reserved from the repository
    // connection's dbo.des_autoinc a block at a time; -1 when the server gives a negative
    // base (the cache then left as it was). One lock keeps the cache whole across threads.
    static std::int32_t GetAutoInc(sSqlManager& connection, const char* text);
    // The counter cache emptied (tests: a new run).
    static void ForgetAutoInc();

    // The interpreter's connection of a handler's argument; raises 8009 for none.
    static sSqlManager& Connection(CDatabaseEx* connection);
    // A value that goes back only in the function-call state: through the result text the
    // caller signals with. In the statement form it is dropped.
    static std::int32_t ReturnValue(sSqlManager& connection, std::string* result,
                                    std::string value);
    // A value that always goes back: in the function-call state through the result text,
    // otherwise as the return signal, which ends the running script text.
    static std::int32_t ReturnAlways(sSqlManager& connection, std::string* result,
                                     std::string value);

    // The sub-command names of the families, in the order of their indexes.
    static const char* const UtilNames[53];
    static const char* const TableNames[21];
    static const char* const ArrNames[4];
    static const char* const LoginNames[3];
    static const char* const TwainNames[9];
    static const char* const FileNames[20];
    static const char* const WindowNames[10];
    static const char* const TreeNames[11];
    static const char* const DialogNames[15];
    static const char* const MdiNames[10];

private:
    static std::mutex s_autoIncLock;
};
