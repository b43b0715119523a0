// The object tree's script texts from the catalog, and texts put on the clipboard or
// dragged.
#include "quordata/ObjectScripts.h"

#include "ObjectScripts_p.h"

#include "quordata/CCatalogRecordset.h"

#include <odbc/CDatabase.h>
#include <text/Format.h>
#include <ui/QtText.h>

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QMimeData>
#include <QPointer>

#include <sqlext.h>

#include <type_traits>
#include <vector>

namespace quordata {
namespace {

// The rows of CColumns or CProcedureColumns for one object.
template <class Catalog>
std::vector<ScriptColumn> CatalogColumns(CDatabase& database, const std::string& owner,
                                         const std::string& name)
{
    const std::string catalog = database.GetDatabaseName();
    const CatalogPatterns patterns(database, owner, name);
    Catalog rows(&database);
    std::vector<ScriptColumn> out;
    // An Open that gives false yields an empty list, which callers cannot tell from an object
    // without columns.
    if (!rows.Open(catalog.c_str(), patterns.Owner(), patterns.Object(), nullptr))
        return out;
    for (; !rows.IsEOF(); rows.MoveNext()) {
        ScriptColumn column{rows.m_strColumnName,
                            rows.m_strTypeName + SizeSuffix(rows.m_nDataType, rows.m_lPrecision),
                            0, rows.m_nNullable};
        // The column type exists for a routine's rows alone; for the columns of a table `kind`
        // keeps the 0 set above.
        if constexpr (std::is_same_v<Catalog, CProcedureColumns>)
            column.kind = rows.m_nColumnType;
        out.push_back(std::move(column));
    }
    return out;
}

std::vector<ScriptColumn> ColumnsOf(CDatabase& database, const std::string& item)
{
    std::string owner, name;
    SplitItemText(item, owner, name);
    return TableColumns(database, owner, name);
}

std::vector<ScriptColumn> ParametersOf(CDatabase& database, const std::string& item)
{
    std::string owner, name;
    SplitItemText(item, owner, name);
    return RoutineParameters(database, owner, name);
}

std::string Placeholder(const ScriptColumn& column)
{
    return "<" + column.name + "," + column.type + ">";
}

template <class Part>
std::string Joined(const std::vector<ScriptColumn>& columns, Part part,
                   bool (*keep)(const ScriptColumn&) = nullptr)
{
    // `first` is cleared only once something has been appended, so skipped columns leave no stray
    // comma: a return value followed by inputs @a and @b gives "@a, @b" with NameOf and IsInput. A
    // null `keep` takes every column.
    std::string out;
    bool first = true;
    for (const ScriptColumn& column : columns) {
        if (keep && !keep(column))
            continue;
        if (!first)
            out += ", ";
        out += part(column);
        first = false;
    }
    return out;
}

bool IsInput(const ScriptColumn& column)
{
    // The catalog also lists a routine's return value and result columns. They have other kinds,
    // so they fail this test and the one in IsArgument.
    return column.kind == SQL_PARAM_INPUT || column.kind == SQL_PARAM_INPUT_OUTPUT;
}

bool IsArgument(const ScriptColumn& column)
{
    return IsInput(column) || column.kind == SQL_PARAM_OUTPUT;
}

const std::string& NameOf(const ScriptColumn& column)
{
    return column.name;
}

}

std::vector<ScriptColumn> TableColumns(CDatabase& database, const std::string& owner,
                                       const std::string& name)
{
    return CatalogColumns<CColumns>(database, owner, name);
}

std::vector<ScriptColumn> RoutineParameters(CDatabase& database, const std::string& owner,
                                            const std::string& name)
{
    return CatalogColumns<CProcedureColumns>(database, owner, name);
}

std::string CatalogPattern(CDatabase& database, const std::string& name)
{
    char escape[8] = {};
    SQLSMALLINT length = 0;
    // With a closed connection, or a driver that has no escape, the name goes out as it is, and a
    // "_" in it then still matches any character.
    if (!database.IsOpen()
        || !SQL_SUCCEEDED(SQLGetInfo(database.m_hdbc, SQL_SEARCH_PATTERN_ESCAPE, escape,
                                     sizeof escape, &length))
        || escape[0] == 0)
        return name;
    std::string pattern;
    pattern.reserve(name.size() + 4);
    for (char c : name) {
        // The escape character is itself escaped, or it would change the meaning of the character
        // after it. With "\" as the escape, "my_table" becomes "my\_table".
        if (c == '_' || c == '%' || c == escape[0])
            pattern += escape;
        pattern += c;
    }
    return pattern;
}

void SplitItemText(const std::string& item, std::string& owner, std::string& name)
{
    // Only the first dot counts: "dbo.a.b" gives "dbo" and "a.b", while "orders" gives an empty
    // owner and "orders". `owner` is written before `name` is taken from `item`, so `owner` must
    // not be the same string as `item`.
    const std::size_t dot = item.find('.');
    if (dot == std::string::npos) {
        owner.clear();
        name = item;
    } else {
        owner = item.substr(0, dot);
        name = item.substr(dot + 1);
    }
}

std::string SizeSuffix(int dataType, std::int32_t precision)
{
    // A varchar of precision 50 gets "(50)". Types outside this list, decimal among them, get no
    // suffix, so their precision does not show in the scripts or the tree.
    switch (dataType) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_BINARY:
    case SQL_VARBINARY:
        return text::Format("(%d)", static_cast<int>(precision));
    default:
        return {};
    }
}

bool ScriptSelect(CDatabase& database, const std::string& item, std::string& text)
{
    std::string owner, name;
    SplitItemText(item, owner, name);
    const std::vector<ScriptColumn> columns = ColumnsOf(database, item);
    // Unlike the insert and update, a select needs no column list: without columns it falls back
    // to "*" and still succeeds. An item without an owner gives "db..name", which T-SQL reads as
    // the default schema.
    text = "SELECT " + (columns.empty() ? std::string("*") : Joined(columns, NameOf)) + " FROM "
           + database.GetDatabaseName() + "." + owner + "." + name;
    return true;
}

bool ScriptInsert(CDatabase& database, const std::string& item, std::string& text)
{
    const std::vector<ScriptColumn> columns = ColumnsOf(database, item);
    // With no columns there is nothing to list or to set, so the call fails and leaves `text` as
    // it was.
    if (columns.empty())
        return false;
    text = "INSERT INTO " + database.GetDatabaseName() + "." + item + "("
           + Joined(columns, NameOf) + ")" + "VALUES(" + Joined(columns, Placeholder) + ")";
    return true;
}

bool ScriptUpdate(CDatabase& database, const std::string& item, std::string& text)
{
    const std::vector<ScriptColumn> columns = ColumnsOf(database, item);
    if (columns.empty())
        return false;
    // Each column is set to its own placeholder, as in "id=<id,int>, name=<name,varchar(50)>". The
    // condition is a placeholder as well, so the statement cannot run before it has been edited.
    text = "UPDATE  " + database.GetDatabaseName() + "." + item + " SET "
           + Joined(columns, [](const ScriptColumn& c) { return c.name + "=" + Placeholder(c); })
           + " WHERE <Search conditions,,>";
    return true;
}

bool ScriptDelete(CDatabase& database, const std::string& item, std::string& text)
{
    // Built from the item's text without reading the columns, so it succeeds for an object that
    // has none.
    text = "DELETE FROM " + database.GetDatabaseName() + "." + item
           + " WHERE <Search conditions,,>";
    return true;
}

bool ScriptExecute(CDatabase& database, const std::string& item, bool function,
                   std::string& text)
{
    const std::vector<ScriptColumn> parameters = ParametersOf(database, item);
    const std::string object = database.GetDatabaseName() + "." + item;
    if (function) {
        // The return value of a function is listed among its parameters; IsInput keeps it out of
        // the argument list.
        text = "SELECT " + object + "(" + Joined(parameters, Placeholder, IsInput) + ")";
        return true;
    }
    if (database.Dialect() == odbc::ServerDialect::PostgreSql) {
        // A batch with variables cannot run on PostgreSQL; a procedure is called with its
        // arguments in place, its output arguments included.
        text = "CALL " + object + "(" + Joined(parameters, Placeholder, IsArgument) + ")";
        return true;
    }
    text = ProcedureBatch(object, parameters);
    return true;
}

std::string ProcedureBatch(const std::string& procedure,
                           const std::vector<ScriptColumn>& parameters)
{
    // For "db.dbo.p" with an input @a int and an output @b int, the result is the lines "DECLARE
    // @RC int", "DECLARE @a int", "DECLARE @b int", the comment line, and "EXEC @RC = db.dbo.p @a,
    // @b OUTPUT". The declarations and the call are built side by side in one pass, so both keep
    // the catalog's order.
    std::string declarations = "DECLARE @RC int\n";
    std::string call = "-- Set parameter values\nEXEC @RC = " + procedure + " ";
    bool first = true;
    for (const ScriptColumn& parameter : parameters) {
        if (!IsArgument(parameter))
            continue;
        if (!first) {
            declarations += "\n";
            call += ", ";
        }
        declarations += "DECLARE " + parameter.name + " " + parameter.type;
        call += parameter.name;
        // Input-output parameters need the keyword as much as plain outputs: without it T-SQL
        // passes the value in but does not hand the changed one back.
        if (parameter.kind != SQL_PARAM_INPUT)
            call += " OUTPUT";
        first = false;
    }
    return declarations + "\n" + call;
}

}

namespace {

QMimeData* TextData(const char* text)
{
    // The caller must hand the object on to an owner. The clipboard and a drag each take ownership
    // of theirs, so one object cannot serve both.
    auto* data = new QMimeData;
    data->setText(ui::ToQString(text));
    return data;
}

}

void _CopyToClipboard(const char* text)
{
    if (!text)
        return;
    QGuiApplication::clipboard()->setMimeData(TextData(text));   // the clipboard owns it
}

void _CopyTextToDragObj(const char* text, QObject* source)
{
    if (!text)
        return;
    _CopyToClipboard(text);
    // exec() runs an event loop in which the source, the parent of the drag, may be destroyed and
    // take the drag with it. The QPointer then turns null and the deleteLater() below is skipped.
    // Without a source the application object serves as the parent.
    QPointer<QDrag> drag = new QDrag(source ? source : QCoreApplication::instance());
    drag->setMimeData(TextData(text));   // the drag owns it
    drag->exec(Qt::CopyAction);
    if (drag)
        drag->deleteLater();
}
