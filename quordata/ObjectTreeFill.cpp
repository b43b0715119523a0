// The object tree's items from the catalog. Every filler appends in the order of its
// result; one whose result is empty from the start takes its owner's expand button away.
#include "ObjectTreeFill_p.h"

#include "ObjectScripts_p.h"

#include "quordata/CCatalogRecordset.h"
#include "quordata/CDatabaseEx.h"
#include "quordata/CODBCRecord.h"
#include "quordata/DatabaseObjectTree.h"
#include "quordata/FieldExchangeEx.h"
#include "quordata/RecordsetLists.h"
#include "quordata/SchemaQueries.h"
#include "quordata/ServerQueries.h"

#include <ui/CWaitCursor.h>
#include <ui/QtText.h>

#include <QTreeWidget>

#include <sqlext.h>

#include <cstdlib>
#include <set>
#include <utility>

namespace quordata {
namespace {

constexpr int KindRole = Qt::UserRole;
constexpr int SelectedImageRole = Qt::UserRole + 1;
constexpr int PictureSize = 16;

// A folder's name is also its key: ExpandObjectTreeItem compares the folder's text with these
// names to choose the query, so a name must be changed in both places.
struct ObjectFolder
{
    const char* name;
    eObjectDBType kind;
};

// Under the database item, in this order.
constexpr ObjectFolder ObjectFolders[] = {
    {"User Tables", dbUserTable},
    {"System Tables", dbSystemTable},
    {"Views", dbView},
    {"Stored Procedures", dbProcedure},
    {"User Functions", dbFunction},
};

// The rows of a query of text columns.
class TextRows : public CRecordset
{
public:
    TextRows(CDatabase* database, unsigned columns) : CRecordset(database), m_values(columns)
    {
        // The field count must match the number of values that DoFieldExchange goes through; both
        // come from `columns`, which must equal the number of columns the query selects.
        m_nFields = columns;
    }

    void DoFieldExchange(CFieldExchange* pFX) override
    {
        pFX->SetFieldType(CFieldExchange::outputColumn);
        // The values are told apart by position and not by name: m_values[0] takes the first
        // column of the result, m_values[1] the second.
        for (std::string& value : m_values)
            RFX_Text_Ntv(pFX, "value", value, 255, SQL_VARCHAR, 0);
    }

    std::vector<std::string> m_values;
};

const char* Restriction(const std::string& owner)
{
    // For the catalog calls that take plain names, where CatalogPatterns would put in unwanted
    // escapes. The pointer belongs to `owner` and holds only as long as that string lives
    // unchanged.
    return owner.empty() ? nullptr : owner.c_str();
}

QTreeWidgetItem* AddFolder(QTreeWidget& tree, QTreeWidgetItem* parent, const char* name,
                           int selectedImage, const TreePictures& pictures)
{
    return AddTreeItem(tree, parent, name, NodeFolder, selectedImage, pictures);
}

void AddNames(QTreeWidget& tree, QTreeWidgetItem* folder, const std::vector<std::string>& names,
              int kind, const TreePictures& pictures)
{
    // One number serves as the item's kind and as both its pictures.
    for (const std::string& name : names)
        AddTreeItem(tree, folder, name, kind, kind, pictures);
}

// No row from the start: the item has nothing to expand.
void MarkEmpty(QTreeWidgetItem& item)
{
    item.setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

void FillTables(QTreeWidget& tree, QTreeWidgetItem& owner, CDatabaseEx& database,
                const char* tableType, int kind, const TreePictures& pictures)
{
    CWaitCursor wait;
    const std::string catalog = database.GetDatabaseName();
    // The owner item's text is the schema name. An empty one, as used for servers other than SQL
    // Server, becomes a null pointer and so lists the tables of all owners. `patterns` has to be a
    // named object, because Owner() points into it during Open.
    const CatalogPatterns patterns(database, DatabaseObjectTree::ItemText(&owner), {});
    CTables tables(&database);
    // After an Open that gives false the expand button stays, so the item can be expanded again;
    // only a result that is really empty removes it.
    if (!tables.Open(catalog.c_str(), patterns.Owner(), nullptr, tableType))
        return;
    if (tables.IsEOF())
        MarkEmpty(owner);
    // The last argument gives the table an expand button though it has no children yet;
    // ExpandObjectTreeItem reads them when they are asked for.
    for (; !tables.IsEOF(); tables.MoveNext())
        AddTreeItem(tree, &owner, tables.m_strOwner + "." + tables.m_strTableName, kind, kind,
                    pictures, true);
}

// The procedures of the database as schema and name: PostgreSQL's driver reports every
// routine as a function, so procedures are told apart by the server's own catalog.
std::set<std::pair<std::string, std::string>> PostgreSqlProcedures(CDatabaseEx& database)
{
    std::set<std::pair<std::string, std::string>> procedures;
    TextRows rows(&database, 2);
    rows.Open(CRecordset::forwardOnly,
              "SELECT n.nspname, p.proname FROM pg_catalog.pg_proc p JOIN "
              "pg_catalog.pg_namespace n ON n.oid = p.pronamespace WHERE p.prokind = 'p'",
              CRecordset::readOnly);
    // Schema and name are kept together, since two schemas may each have a routine of the same
    // name. Overloads of a procedure collapse into one entry.
    for (; !rows.IsEOF(); rows.MoveNext())
        procedures.emplace(rows.m_values[0], rows.m_values[1]);
    return procedures;
}

// Procedures are of type 1, functions of type 0 (or, where the driver gives no type, the
// number behind a ";" of the name); on PostgreSQL functions are of type 2.
void FillRoutines(QTreeWidget& tree, QTreeWidgetItem& owner, CDatabaseEx& database,
                  bool functions, const TreePictures& pictures)
{
    CWaitCursor wait;
    const std::string catalog = database.GetDatabaseName();
    const CatalogPatterns patterns(database, DatabaseObjectTree::ItemText(&owner), {});
    const bool postgreSql = database.Dialect() == odbc::ServerDialect::PostgreSql;
    CProcedures routines(&database);
    if (!routines.Open(catalog.c_str(), patterns.Owner(), nullptr))
        return;
    // This looks at routines of both sorts. A schema that has procedures but no functions keeps
    // the expand button under "User Functions", though nothing is added there.
    if (routines.IsEOF()) {
        MarkEmpty(owner);
        return;
    }
    // The extra query runs only on PostgreSQL, and only once there is a routine to classify.
    const auto procedures = postgreSql ? PostgreSqlProcedures(database)
                                       : std::set<std::pair<std::string, std::string>>();
    for (; !routines.IsEOF(); routines.MoveNext()) {
        const std::string& fullName = routines.m_strProcedureName;
        const std::size_t semicolon = fullName.find(';');
        // Without a semicolon the position is npos and substr gives the whole name. "Total;0"
        // gives the name "Total" and, if the driver reports -1 as the type, type 0, a function;
        // "Total;1" would be a procedure.
        const std::string name = fullName.substr(0, semicolon);
        int type = routines.m_nProcedureType;
        if (type == -1 && semicolon != std::string::npos)
            type = std::atoi(fullName.c_str() + semicolon + 1);
        // This must come before the choice below: the driver reports type 2 for a PostgreSQL
        // procedure too, which would otherwise be listed among the functions.
        if (postgreSql && procedures.count({routines.m_strOwner, name}))
            type = SQL_PT_PROCEDURE;
        // A routine of type 2 on a server other than PostgreSQL matches neither folder and is left
        // out of the tree.
        const bool wanted = functions ? (type == SQL_PT_UNKNOWN
                                         || (postgreSql && type == SQL_PT_FUNCTION))
                                      : type == SQL_PT_PROCEDURE;
        if (wanted)
            AddTreeItem(tree, &owner, routines.m_strOwner + "." + name,
                        functions ? NodeFunction : NodeProcedure,
                        functions ? NodeFunction : NodeProcedure, pictures, true);
    }
}

void FillColumns(QTreeWidget& tree, QTreeWidgetItem& folder, CDatabaseEx& database,
                 const std::string& owner, const std::string& name, const TreePictures& pictures)
{
    CWaitCursor wait;
    // The columns are read into a list before the first item is added. A column "name" of type
    // varchar and size 50 starts as "name (varchar(50),", followed by the text for its
    // nullability.
    for (const ScriptColumn& column : TableColumns(database, owner, name))
        AddTreeItem(tree, &folder,
                    column.name + " (" + column.type + ","
                        + GetNulableColName(static_cast<std::int16_t>(column.nullable)) + ")",
                    NodeColumn, NodeColumn, pictures);
}

void FillIndexes(QTreeWidget& tree, QTreeWidgetItem& folder, CDatabaseEx& database,
                 const std::string& owner, const std::string& name, const TreePictures& pictures)
{
    CWaitCursor wait;
    const std::string catalog = database.GetDatabaseName();
    CStatistics statistics(&database);
    // SQLStatistics takes the owner and table as plain names, not as patterns, so they are passed
    // without escapes; an escaped "my\_table" would find nothing.
    if (!statistics.Open(catalog.c_str(), Restriction(owner), name.c_str(), SQL_INDEX_ALL,
                         SQL_ENSURE))
        return;
    std::set<std::string> indexes;   // an index of several columns has a row per column
    // SQLStatistics can also return a row about the table itself, which has no index name; the
    // test drops it. The set also puts the names in sorted order, whatever the order of the rows.
    for (; !statistics.IsEOF(); statistics.MoveNext())
        if (!statistics.m_strIndexName.empty())
            indexes.insert(statistics.m_strIndexName);
    AddNames(tree, &folder, {indexes.begin(), indexes.end()}, NodeIndex, pictures);
}

void FillConstraints(QTreeWidget& tree, QTreeWidgetItem& folder, CDatabaseEx& database,
                     const std::string& owner, const std::string& name,
                     const TreePictures& pictures)
{
    CWaitCursor wait;
    const std::string catalog = database.GetDatabaseName();
    // A key over several columns has a row for each of them, and the set reduces these to one
    // entry. The primary key is added to the tree before the set is cleared and used again, so it
    // stands above the foreign keys.
    std::set<std::string> keys;
    CPrimaryKeys primary(&database);
    if (primary.Open(catalog.c_str(), Restriction(owner), name.c_str()))
        for (; !primary.IsEOF(); primary.MoveNext())
            keys.insert(primary.m_strOwner + "." + primary.m_strPrimaryKeyName + " (primary key)");
    AddNames(tree, &folder, {keys.begin(), keys.end()}, NodeKey, pictures);
    keys.clear();
    CForeignKeys foreign(&database);
    // The first three arguments describe the table referred to, the last three the table that
    // holds the foreign key. Giving only the latter finds this table's own keys.
    if (foreign.Open(nullptr, nullptr, nullptr, catalog.c_str(), Restriction(owner), name.c_str()))
        for (; !foreign.IsEOF(); foreign.MoveNext())
            keys.insert(foreign.m_strForeignOwner + "." + foreign.m_strForeignKeyName
                        + " (foreign key)");
    AddNames(tree, &folder, {keys.begin(), keys.end()}, NodeKey, pictures);
}

// The tables that refer to this one, then those it refers to. "No table" is a null
// argument: the PostgreSQL driver takes an empty text as a table of no name.
void FillDependencies(QTreeWidget& tree, QTreeWidgetItem& folder, CDatabaseEx& database,
                      const std::string& owner, const std::string& name,
                      const TreePictures& pictures)
{
    CWaitCursor wait;
    const std::string catalog = database.GetDatabaseName();
    CForeignKeys referring(&database);
    // With only the first three arguments given, the rows are the foreign keys of other tables
    // that point here, so the item's text comes from the foreign side of the row. The second query
    // below reverses both.
    if (referring.Open(catalog.c_str(), Restriction(owner), name.c_str(), nullptr, nullptr,
                       nullptr))
        for (; !referring.IsEOF(); referring.MoveNext())
            AddTreeItem(tree, &folder, referring.m_strForeignOwner + "." + referring.m_strForeignTable,
                        NodeReferencingTable, NodeReferencingTable, pictures);
    CForeignKeys referred(&database);
    if (referred.Open(nullptr, nullptr, nullptr, catalog.c_str(), Restriction(owner),
                      name.c_str()))
        for (; !referred.IsEOF(); referred.MoveNext())
            AddTreeItem(tree, &folder, referred.m_strPrimaryOwner + "." + referred.m_strPrimaryTable,
                        NodeReferencedTable, NodeReferencedTable, pictures);
}

void FillParameters(QTreeWidget& tree, QTreeWidgetItem& folder, CDatabaseEx& database,
                    const std::string& owner, const std::string& name,
                    const TreePictures& pictures)
{
    CWaitCursor wait;
    // Nothing is filtered out here, unlike in ScriptExecute: a return value or a result column is
    // listed as well, and the text for its kind tells it from the parameters.
    for (const ScriptColumn& parameter : RoutineParameters(database, owner, name))
        AddTreeItem(tree, &folder,
                    parameter.name + " (" + parameter.type + ","
                        + GetColProcTypeName(static_cast<std::int16_t>(parameter.kind)) + ","
                        + GetNulableColName(static_cast<std::int16_t>(parameter.nullable)) + ")",
                    NodeParameter, NodeParameter, pictures);
}

void FillTypes(QTreeWidget& tree, QTreeWidgetItem* database, CDatabaseEx& connection,
               const TreePictures& pictures)
{
    QTreeWidgetItem* userTypes = AddFolder(tree, database, "User Defined Data Types",
                                           NodeFolder, pictures);
    QTreeWidgetItem* systemTypes = AddFolder(tree, database, "System Data Types", NodeFolder,
                                             pictures);
    // One recordset serves both folders. Requery runs the same SELECT with the changed filter and
    // the same sort, by the first column, so the filter has to be set before it. The two
    // conditions leave no gap and no overlap: id 256 goes to the system types, 257 to the user
    // types.
    TextRows types(&connection, 1);
    types.m_strFilter = "user_type_id>=257";
    types.m_strSort = "1";
    types.Open(CRecordset::forwardOnly, "SELECT name FROM sys.types", CRecordset::readOnly);
    for (; !types.IsEOF(); types.MoveNext())
        AddTreeItem(tree, userTypes, types.m_values[0], NodeDataType, NodeDataType, pictures);
    types.m_strFilter = "user_type_id<257";
    types.Requery();
    for (; !types.IsEOF(); types.MoveNext())
        AddTreeItem(tree, systemTypes, types.m_values[0], NodeDataType, NodeDataType, pictures);
}

}

void TreePictures::Load(const QPixmap& strip)
{
    // Cleared before the test, so loading a null strip removes the earlier pictures, and Icon then
    // gives empty icons.
    m_pictures.clear();
    if (strip.isNull())
        return;
    QPixmap masked = strip;
    // Pixels of exactly this cyan become transparent. The mask is set on a copy, as the caller's
    // strip is const.
    masked.setMask(strip.createMaskFromColor(QColor(0, 255, 255), Qt::MaskInColor));
    // Only whole pictures are cut: a strip 40 pixels wide gives two, at 0 and 16, and its last 8
    // columns are ignored.
    for (int x = 0; x + PictureSize <= masked.width(); x += PictureSize)
        m_pictures.push_back(masked.copy(x, 0, PictureSize, PictureSize));
}

QIcon TreePictures::Icon(int image, int selectedImage) const
{
    const auto picture = [this](int index) {
        // The test for a negative index comes before the cast, which would turn -1 into a huge
        // number. An index outside the strip gives a null picture instead of an error.
        return index >= 0 && static_cast<std::size_t>(index) < m_pictures.size()
                   ? m_pictures[static_cast<std::size_t>(index)]
                   : QPixmap();
    };
    const QPixmap normal = picture(image);
    // Without a normal picture the icon is empty, even if the selected one exists. A missing
    // selected picture merely leaves the icon with its normal one.
    if (normal.isNull())
        return {};
    QIcon icon(normal);
    const QPixmap selected = picture(selectedImage);
    if (!selected.isNull())
        icon.addPixmap(selected, QIcon::Selected);
    return icon;
}

QTreeWidgetItem* AddTreeItem(QTreeWidget& tree, QTreeWidgetItem* parent, const std::string& text,
                             int image, int selectedImage, const TreePictures& pictures,
                             bool hasChildren)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, ui::ToQString(text));
    SetTreeItemImages(*item, image, selectedImage, pictures);
    // The indicator is forced on because Qt by default shows it only for an item that has
    // children, and these are not read until the item is expanded.
    if (hasChildren)
        item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    // The parent, or the tree for a top-level item, takes ownership; the returned pointer is for
    // adding children and must not be deleted while the item is in the tree.
    if (parent)
        parent->addChild(item);
    else
        tree.addTopLevelItem(item);
    return item;
}

void SetTreeItemImages(QTreeWidgetItem& item, int image, int selectedImage,
                       const TreePictures& pictures)
{
    // The picture number is stored as the item's kind too, so changing an item's normal picture
    // through this function also changes its kind.
    item.setData(0, KindRole, image);
    item.setData(0, SelectedImageRole, selectedImage);
    item.setIcon(0, pictures.Icon(image, selectedImage));
}

void FillObjectTree(QTreeWidget& tree, CDatabaseEx& database, const TreePictures& pictures)
{
    const bool sqlServer = IsMS_SQL_Server(&database);
    std::string serverName;
    database.GetServerName(serverName);
    QTreeWidgetItem* server = AddTreeItem(tree, nullptr, serverName, NodeServer, NodeServer,
                                          pictures);
    QTreeWidgetItem* root = AddTreeItem(tree, server, database.GetDatabaseName(), NodeDatabase,
                                        NodeDatabase, pictures);
    server->setExpanded(true);

    // Only the folders and their owners are made here. The tables, views and routines are read
    // when an owner is expanded, which spares a large database the cost of listing everything at
    // once.
    for (const ObjectFolder& objectFolder : ObjectFolders) {
        QTreeWidgetItem* folder = AddFolder(tree, root, objectFolder.name, NodeFolder, pictures);
        // A new list for each folder, as the owners are asked for by the kind of object the folder
        // holds.
        std::vector<std::string> owners;
        if (sqlServer)
            GetListOwnerNames(&database, owners, objectFolder.kind);
        else
            owners.emplace_back();   // one owner of no name lists the objects of all owners
        for (const std::string& owner : owners)
            AddTreeItem(tree, folder, owner, NodeOwner, NodeOwner, pictures, true);
    }

    if (sqlServer) {
        FillTypes(tree, root, database, pictures);
        std::vector<std::string> names;
        GetListUsersDB(&database, names);
        AddNames(tree, AddFolder(tree, root, "Users", NodeFolder, pictures), names, NodeUser,
                 pictures);
        // The list is emptied before each new use, so the users do not turn up again among the
        // roles.
        names.clear();
        GetListRolesDB(&database, names, false);
        AddNames(tree, AddFolder(tree, root, "Roles", NodeFolder, pictures), names, NodeRole,
                 pictures);
        names.clear();
        // The last argument is what separates the two calls: false for the roles, true for the
        // application roles.
        GetListRolesDB(&database, names, true);
        AddNames(tree, AddFolder(tree, root, "Application roles", NodeFolder, pictures), names,
                 NodeRole, pictures);
    } else {
        QTreeWidgetItem* types = AddFolder(tree, root, "Defined Data Types", NodeFolder,
                                           pictures);
        CGetTypeInfo typeInfo(&database);
        // Outside SQL Server the types come from the driver's own list and share a single folder,
        // with no division into user and system types.
        if (typeInfo.Open(SQL_ALL_TYPES))
            for (; !typeInfo.IsEOF(); typeInfo.MoveNext())
                AddTreeItem(tree, types, typeInfo.m_strTypeName, NodeDataType, NodeDataType,
                            pictures);
    }
}

void ExpandObjectTreeItem(QTreeWidget& tree, QTreeWidgetItem& item, CDatabaseEx& database,
                          const TreePictures& pictures)
{
    // Children present mean the item has been filled before, so expanding it again neither queries
    // the server nor doubles its items. Later changes in the database do not show while these
    // children remain.
    if (item.childCount() > 0)
        return;
    const int kind = DatabaseObjectTree::Kind(&item);
    std::string owner, name;
    // For a table, view or routine the text "dbo.orders" gives the owner "dbo" and the name
    // "orders". The owner case below does not use these two: its fillers take the item's whole
    // text as the schema.
    SplitItemText(DatabaseObjectTree::ItemText(&item), owner, name);
    switch (kind) {
    case NodeTable:
    case NodeView:
        FillColumns(tree, *AddFolder(tree, &item, "Columns", NodeFolderOpen, pictures), database,
                    owner, name, pictures);
        // Views stop at their columns; the other three folders are made for tables alone.
        if (kind == NodeTable) {
            FillIndexes(tree, *AddFolder(tree, &item, "Indexes", NodeFolderOpen, pictures),
                        database, owner, name, pictures);
            FillConstraints(tree, *AddFolder(tree, &item, "Constraints", NodeFolderOpen, pictures),
                            database, owner, name, pictures);
            FillDependencies(tree,
                             *AddFolder(tree, &item, "Dependencies", NodeFolderOpen, pictures),
                             database, owner, name, pictures);
        }
        break;
    case NodeProcedure:
    case NodeFunction:
        FillParameters(tree, *AddFolder(tree, &item, "Parameters", NodeFolderOpen, pictures),
                       database, owner, name, pictures);
        break;
    case NodeOwner: {
        // An owner item does not know what it should list, so the folder above it decides. This
        // relies on owner items always having a parent, as FillObjectTree creates them.
        const std::string folder = DatabaseObjectTree::ItemText(item.parent());
        // System tables get the same kind as user tables, so they expand into the same four
        // folders; only the table type passed to the catalog differs.
        if (folder == "User Tables")
            FillTables(tree, item, database, "'TABLE'", NodeTable, pictures);
        else if (folder == "System Tables")
            FillTables(tree, item, database, "'SYSTEM TABLE'", NodeTable, pictures);
        else if (folder == "Views")
            FillTables(tree, item, database, "'VIEW'", NodeView, pictures);
        else if (folder == "Stored Procedures")
            FillRoutines(tree, item, database, false, pictures);
        else if (folder == "User Functions")
            FillRoutines(tree, item, database, true, pictures);
        break;
    }
    default:
        break;
    }
}

}
