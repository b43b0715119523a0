// The document router behind ins_Word, ins_Excel and ins_Excel_num.
#include "DocumentRouter.h"

#include "BuiltinHandlers.h"
#include "DocumentTemplates.h"
#include "DocxDocument.h"
#include "Sessions.h"
#include "TQuery.h"
#include "XlsxWorkbook.h"
#include "ZLibrary.h"

#include <quorstores/RookUserPath.h>

#include <cstring>
#include <memory>
#include <set>

namespace zdoc {
namespace {

// One less than RowFields::text, which leaves room for the terminating zero.
constexpr std::size_t TextLimit = 3999;

// The fields the row statements are bound to.
struct RowFields
{
    // Room for 29 characters and a zero; TargetOf cuts ids to the same length, so Copy does not
    // shorten them further.
    char id[30] = {};
    std::int32_t number = 0;
    char word[80] = {};
    std::int32_t row = 0;
    std::int32_t column = 0;
    char text[4000] = {};
    char isNumber[2] = {};
};

// The row statements hold the addresses of `fields` from their first use on, so the fields must
// stay in place for as long as either statement exists.
struct Router
{
    RowFields fields;
    // Counts the rows stored in either table while the library is loaded.
    std::int32_t rowNumber = 1;
    // The last Excel command word, at most 79 characters; RouteExcel falls back on it for a text
    // that starts with "__" but has no closing one.
    std::string word;
    std::unique_ptr<TQuery> wordRows;
    std::unique_ptr<TQuery> excelRows;
    // The ids whose rows of earlier sessions are gone, one delete per id and session.
    std::set<std::string> wordIdsCleared;
    std::set<std::string> excelIdsCleared;
};
Router g_router;

// Longer values are cut to size - 1 and the target is zero-terminated in every case; size must be
// at least 1.
void Copy(char* target, std::size_t size, const std::string& value)
{
    const std::size_t n = std::min(value.size(), size - 1);
    std::memcpy(target, value.data(), n);
    target[n] = 0;
}

// Before the session's first document: the report folder and template of the server's
// parameters, and the user's document folder.
void ReadTemplateParameters()
{
    std::string folder, name;
    TQuery& query = zsql::SupportQuery(
        "select dbo.get_Param('Zreport_rptdir'),dbo.get_Param('Zreport_Template') from dual",
        1);
    if (query.ExecSQL() == 0) {
        char buffer[280];
        // A negative length leaves the string empty, so the defaults below apply to it. 279 keeps
        // one byte of the buffer for the terminator.
        if (query.Asstring(1, buffer, 279) >= 0)
            folder = buffer;
        if (query.Asstring(2, buffer, 279) >= 0)
            name = buffer;
    }
    // Both values have been copied into strings by now; the query reference must not be used after
    // this.
    zsql::FreeSupportQuery();
    // This test must come before the folder gets its default, or both could not be empty here. A
    // folder given without a template name keeps the name empty.
    if (folder.empty() && name.empty())
        name = "empty";
    if (folder.empty())
        folder = "r";
    setTemplate(folder, name);
    setDocumentFolders(GetRookUserPath(false));
}

void StoreRow(bool excel, const std::string& id)
{
    Router& router = g_router;
    std::unique_ptr<TQuery>& statement = excel ? router.excelRows : router.wordRows;
    std::set<std::string>& cleared = excel ? router.excelIdsCleared : router.wordIdsCleared;
    RowFields& fields = router.fields;
    // Copied first because both the delete and the insert take the id from this buffer.
    Copy(fields.id, sizeof fields.id, id);
    // insert().second is true just for the first row of an id since RouterSessionStart. The old
    // rows are then deleted before the new one is stored; deleting on later calls would remove
    // this session's own rows.
    if (cleared.insert(id).second) {
        TQuery remove(excel ? "delete from hr_exp_excel where s_id = :sid"
                            : "delete from hr_exp_word where s_id = :sid",
                      1, 0);
        remove.bindParamByName(":sid", 12, sizeof fields.id, fields.id);
        remove.ExecSQL();
    }
    // Each statement is prepared and bound once, on the first row for its table. Later rows just
    // change the fields and execute again, which works because the addresses are bound. A failed
    // creation leaves null, and the next row tries again.
    if (!statement) {
        statement = newTQuery(
            excel ? "insert into hr_exp_excel(s_id, n, r, c, s1, isnum) "
                    "values(:sid, :n, :r, :c, :s1, nullif(:isnum, ''))"
                  : "insert into hr_exp_word(s_id, n, s0, s1) values(:sid, :n, :s0, :s1)",
            1, 0);
        if (!statement)
            return;
        statement->bindParamByName(":sid", 12, sizeof fields.id, fields.id);
        statement->bindParamByName(":n", 4, 4, &fields.number);
        statement->bindParamByName(":s1", 12, sizeof fields.text, fields.text);
        if (excel) {
            statement->bindParamByName(":r", 4, 4, &fields.row);
            statement->bindParamByName(":c", 4, 4, &fields.column);
            statement->bindParamByName(":isnum", 12, sizeof fields.isNumber, fields.isNumber);
        } else {
            statement->bindParamByName(":s0", 12, sizeof fields.word, fields.word);
        }
    }
    // The statement reads the field by address when it executes, so the number has to be there
    // before ExecSQL.
    fields.number = router.rowNumber;
    statement->ExecSQL();
    ++router.rowNumber;
    // State 1 means rows were stored. A state of 2, set when a document is filled directly, must
    // not be lowered, because RouterSessionEnd closes documents in that state.
    int& state = excel ? zsession::Documents().xlsx : zsession::Documents().docx;
    if (state == 0)
        state = 1;
}

// The id of a call: "0" or empty is the session's own.
std::string TargetOf(const zbuiltin::StringArgument& target)
{
    std::string id(target.text, std::min<std::size_t>(target.Length(), 29));
    // The session's id is cut to 29 characters as well, so both sources fit RowFields::id.
    if (id.empty() || id == "0")
        id = ZLibrary::Instance().m_sessionId.substr(0, 29);
    return id;
}

// While all three states are 0 no document has been touched in the session. The calls that follow
// set one of them, so the parameters are normally read once.
void BeforeFirstDocument()
{
    const zsession::DocumentStates& states = zsession::Documents();
    if (states.report == 0 && states.xlsx == 0 && states.docx == 0)
        ReadTemplateParameters();
}

void AnswerInto(Z2VM& machine, const zbuiltin::StringArgument& target, const std::string& answer)
{
    // Cut to the same limit as incoming texts; StoreOrReport then deals with the size of the
    // program's variable.
    zbuiltin::StoreOrReport(machine, target, answer.substr(0, TextLimit),
                            "strcpy(назнач, source)");
}

// An Excel call: (row, column, text or number) to the filler or to the rows.
double RouteExcel(Z2VM& machine, const zbuiltin::StringArgument& target, int row, int column,
                  const std::string& textGiven, const zbuiltin::StringArgument* answerTo,
                  bool number)
{
    // Looked at as written, before the session's id can replace it: "none" ends the call with
    // success and without reading parameters or changing state.
    std::string id(target.text, std::min<std::size_t>(target.Length(), 29));
    if (id == "none")
        return 1;
    id = TargetOf(target);
    BeforeFirstDocument();
    const std::string text = textGiven.substr(0, TextLimit);
    // These two ids send the call to the workbook filler at once; any other id becomes a row in
    // the table.
    if (id == "2" || id == "x") {
        std::string word = g_router.word;
        std::string argument;
        if (number) {
            word = "__SET_NUMBER__";
            argument = text;
        } else if (text == "__GET_STR__" || text == "__GET_FILE_NAME__") {
            // The two asking words are complete in themselves and carry no argument; the argument
            // string starts empty and receives the answer.
            word = text;
        } else if (text.compare(0, 2, "__") != 0) {
            // A text not starting with "__" is the plain content of the cell.
            word = "__SET_STR__";
            argument = text;
        } else {
            // "__WORD__argument"; a text without a second "__" is all argument of the
            // word left from the call before.
            const std::size_t second = text.find("__", 2);
            if (second != std::string::npos) {
                // "__OPEN__a.xlsx" has its second "__" at position 6, so the word is the first 8
                // characters, "__OPEN__", and the argument "a.xlsx".
                word = text.substr(0, second + 2);
                argument = text.substr(second + 2);
            } else {
                argument = text;
            }
        }
        // Kept for the next call; the present call goes on with the uncut word.
        g_router.word = word.substr(0, 79);
        // The trace level has to reach the filler before its first command of the session and
        // before each "__OPEN__". Level 0 sends nothing.
        if (zsession::Documents().xlsx == 0 || word == "__OPEN__") {
            const int level = xlsTraceLevel();
            if (level != 0) {
                std::string levelText = std::to_string(level);
                xlsxCommand(1, 1, "__SET_DEBUG__", levelText);
            }
        }
        xlsxCommand(row, column, word, argument);
        zsession::Documents().xlsx = 2;
        // The command leaves its answer in `argument`. InsExcelNum passes null for answerTo,
        // having no text variable to answer into.
        if (answerTo != nullptr && (word == "__GET_STR__" || word == "__GET_FILE_NAME__"))
            AnswerInto(machine, *answerTo, argument);
        return 1;
    }
    RowFields& fields = g_router.fields;
    fields.row = row;
    fields.column = column;
    Copy(fields.text, sizeof fields.text, text);
    // An empty mark is turned into a database null by the nullif in the insert, so number cells
    // alone carry "1".
    Copy(fields.isNumber, sizeof fields.isNumber, number ? "1" : "");
    StoreRow(true, id);
    return 1;
}

}

// Dropping the statements has them prepared again on the next row, and clearing the sets lets the
// first row of each id delete its old rows again. The row counter and the last word are kept.
void RouterSessionStart()
{
    g_router.wordRows.reset();
    g_router.excelRows.reset();
    g_router.wordIdsCleared.clear();
    g_router.excelIdsCleared.clear();
}

void RouterSessionEnd(bool unloading)
{
    if (unloading) {
        // Their destructors would talk to a connection that may be gone.
        [[maybe_unused]] TQuery* word = g_router.wordRows.release();
        // Released without destruction, and the return below also skips the closing commands.
        [[maybe_unused]] TQuery* excel = g_router.excelRows.release();
        return;
    }
    std::string nothing;
    // A document is closed here just when commands went to it directly (state 2) and its own state
    // is not -2; stored rows need no closing.
    if (zsession::Documents().docx == 2 && Docx().state != -2)
        docxCommand("__CLOSE__", nothing);
    if (zsession::Documents().xlsx == 2 && XlsxState() != -2)
        xlsxCommand(0, 0, "__CLOSE__", nothing);
    // Frees the row statements while their connection can still be used, and leaves the router
    // ready for another session.
    RouterSessionStart();
}

int textCommand(const std::string&, const std::string&)
{
    return 0;
}

int xlsTraceLevel()
{
    TQuery& query = zsql::SupportQuery("select dbo.get_Param('XLSTRACE') from dual", 1);
    // Stays 0, meaning no tracing, when the parameter query fails.
    int level = 0;
    if (query.ExecSQL() == 0)
        level = query.Aslong(1);
    zsql::FreeSupportQuery();
    return level;
}

}

namespace zbuiltin {

// Pops text, word and target in reverse call order, then takes one of three ways by the id: the
// document filler for "2" and "x", the report for "r", a table row for anything else.
double InsWord(Z2VM& machine)
{
    const StringArgument text = PopString(machine);
    const StringArgument word = PopString(machine);
    const StringArgument target = PopString(machine);
    const std::string id(target.text, std::min<std::size_t>(target.Length(), 29));
    if (id == "none")
        return 1;
    const std::string targetId = zdoc::TargetOf(target);
    zdoc::BeforeFirstDocument();
    // 79 characters and a zero fill RowFields::word exactly, so Copy below cuts nothing more.
    const std::string command(word.text, std::min<std::size_t>(word.Length(), 79));
    std::string argument(text.text, std::min(text.Length(), zdoc::TextLimit));
    zsession::DocumentStates& states = zsession::Documents();
    if (targetId == "2" || targetId == "x") {
        if (states.docx == 0 || command == "__OPEN__") {
            const int level = zdoc::xlsTraceLevel();
            if (level != 0) {
                std::string levelText = std::to_string(level);
                zdoc::docxCommand("__SET_DEBUG__", levelText);
            }
        }
        zdoc::docxCommand(command, argument);
        states.docx = 2;
        // The answer goes back into the program's own text argument, from which the command's
        // argument was copied.
        if (command == "__GET_FILE_NAME__")
            zdoc::AnswerInto(machine, text, argument);
        return 1;
    }
    if (targetId == "r") {
        zdoc::textCommand(command, argument);
        states.report = 2;
        return 1;
    }
    zdoc::RowFields& fields = zdoc::g_router.fields;
    // StoreRow inserts what lies in the shared fields, so word and text must be put there before
    // the call.
    zdoc::Copy(fields.word, sizeof fields.word, command);
    zdoc::Copy(fields.text, sizeof fields.text, argument);
    zdoc::StoreRow(false, targetId);
    return 1;
}

double InsExcel(Z2VM& machine)
{
    const StringArgument text = PopString(machine);
    const int column = static_cast<int>(machine.popNum());
    const int row = static_cast<int>(machine.popNum());
    const StringArgument target = PopString(machine);
    // The text is passed twice: as a copy to be written, and as the variable that receives the
    // answer of "__GET_STR__" and "__GET_FILE_NAME__".
    return zdoc::RouteExcel(machine, target, row, column,
                            std::string(text.text, text.Length()), &text, false);
}

double InsExcelNum(Z2VM& machine)
{
    const double value = machine.popDouble();
    const int column = static_cast<int>(machine.popNum());
    const int row = static_cast<int>(machine.popNum());
    const StringArgument target = PopString(machine);
    // The number travels as text with the number flag set: the filler gets it under
    // "__SET_NUMBER__", a table row gets the mark "1".
    return zdoc::RouteExcel(machine, target, row, column, numToStr(value), nullptr, true);
}

}
