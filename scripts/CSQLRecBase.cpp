// The catalog recordsets: the queries of the catalog views, names bound as parameters.
#include <scripts/CSQLRecBase.h>

#include <scripts/CatalogContext.h>

#include "ScriptText_p.h"

#include <except/CException.h>

// OBJECT_ID(?) stands in a subquery: the server then finds the object once, not once for
// every catalog row it compares.

namespace {

// Names of the catalog are at most 128 characters; a parameter grows with its text.
constexpr int NameSize = 255;

}

// Either takes a connection of its own from the pool, read forward only, or uses the shared one
// with snapshots. m_pooled is set only in the first case, and the destructor goes by it when it
// decides whether there is something to give back.
CSQLRecBase::CSQLRecBase()
{
    if (CatalogOwnConnections()) {
        m_pooled = AcquireCatalogDatabase();
        m_pDatabase = m_pooled;
        m_nDefaultType = forwardOnly;
    } else {
        m_pDatabase = CatalogSharedDatabase();
        m_nDefaultType = snapshot;
    }
}

// Closes first and gives the connection back after that, so the next user does not get one with
// this recordset still open on it. An exception leaving a destructor would end the program, so a
// CException from Close() stops here.
CSQLRecBase::~CSQLRecBase()
{
    try {
        if (IsOpen())
            Close();
    } catch (const CException&) {
        // Closing a recordset whose connection failed has nothing left to tell.
    }
    if (m_pooled != nullptr)
        ReleaseCatalogDatabase(m_pooled);
}

// m_bDetail is 0 for the list of names, 1 for one object and AllObjects for the details of all at
// once; the last two both go to GetDetailSQL(), which tells them apart. Classes that override this
// method need not have all three forms.
std::string CSQLRecBase::GetDefaultSQL()
{
    return m_bDetail ? GetDetailSQL() : GetListSQL();
}

// Parameters are bound before Open(), which runs the query. Each BindParameters() has to supply
// exactly as many values as the query has question marks in the same mode, and in their order.
void CSQLRecBase::OpenCatalog()
{
    BindParameters();
    Open(AFX_DB_USE_DEFAULT_TYPE, GetDefaultSQL().c_str(), readOnly);
}

// Reads one object and tells whether a row was found. The mode and the names are set before
// OpenCatalog(), since both the query and the parameters depend on them. A null name or schema
// becomes empty, and an empty schema then means dbo.
bool CSQLRecBase::OpenDetail(const char* schema, const char* name)
{
    SetDetail(1);
    m_strObjectName = name != nullptr ? name : "";
    m_strSchemaName = schema != nullptr ? schema : "";
    OpenCatalog();
    return !IsEOF();
}

// A negative result gives an empty string, so the caller cannot tell it from a column that is
// really empty.
std::string CSQLRecBase::Text(short column)
{
    std::string text;
    if (GetFieldData(column, text, -1) < 0)
        text.clear();
    return text;
}

// As with Text(), a negative result cannot be told from a stored value, here 0.
std::int32_t CSQLRecBase::Long(short column)
{
    std::int32_t value = 0;
    if (GetFieldData(column, value) < 0)
        value = 0;
    return value;
}

// The default applies only here, when a parameter or a name is built; m_strSchemaName itself stays
// empty.
std::string CSQLRecBase::DetailSchema() const
{
    return m_strSchemaName.empty() ? std::string("dbo") : m_strSchemaName;
}

void CSQLRecBase::BindText(const std::string& text)
{
    AddParamValue(text.c_str(), SQL_PARAM_INPUT, NameSize, SQL_VARCHAR, 0);
}

void CSQLRecBase::BindLong(std::int32_t value)
{
    AddParamValue(value, SQL_PARAM_INPUT);
}

// OBJECT_ID takes schema and name as one string and splits it at the dots. Each part goes through
// Bracketed() before they are joined, so a dot within a name is not meant to split it.
void CSQLRecBase::BindObjectName(const std::string& schema, const std::string& name)
{
    BindText(scripts::Bracketed(schema) + "." + scripts::Bracketed(name));
}

// There is one form only, whatever m_bDetail says, and no parameters. Tables of the same name in
// different schemas may come in either order, as only the name is sorted.
std::string CSQLRecTables::GetDefaultSQL()
{
    return "SELECT T.name, T.object_id, S.name as SchemaName, S.schema_id FROM sys.tables T "
           "join sys.schemas S on T.schema_id = S.schema_id ORDER BY T.name ASC";
}

// The type code is put into the text and not bound, so it has to be a plain code without quotes.
// The join with sys.sql_modules leaves out objects that have no SQL definition.
std::string CSQLRecModuleObjects::GetListSQL()
{
    return std::string("SELECT OBJ.name, SCHEMA_NAME( OBJ.schema_id ) SchemaName FROM "
                       "sys.objects AS OBJ INNER JOIN sys.sql_modules AS MOD ON "
                       "OBJ.object_id = MOD.object_id WHERE OBJ.type = '") +
           GetTypeCode() + "' ORDER BY OBJ.name ASC";
}

// Text() and Long() read columns by number, so the order of the columns here is part of the
// contract with the callers. With AllObjects the condition on name and schema falls away, and its
// two question marks with it.
std::string CSQLRecModuleObjects::GetDetailSQL()
{
    return std::string("SELECT OBJ.name, SCH.name AS SchemaName,  MOD.definition, "
                       "MOD.uses_ansi_nulls, MOD.uses_quoted_identifier FROM sys.objects AS "
                       "OBJ INNER JOIN sys.sql_modules AS MOD ON OBJ.object_id = "
                       "MOD.object_id INNER JOIN sys.schemas SCH ON OBJ.schema_id = "
                       "SCH.schema_id WHERE OBJ.type = '") +
           GetTypeCode() + "'" +
           (m_bDetail == AllObjects ? "" : " AND OBJ.name = ? AND SCH.name = ?") +
           " ORDER BY OBJ.name ASC ";
}

// Only the query for one object has question marks: name first, then schema. Exchanged, they would
// look for an object named "dbo" in a schema with the object's name. The list and AllObjects must
// bind nothing.
void CSQLRecModuleObjects::BindParameters()
{
    if (m_bDetail == 1) {
        BindText(m_strObjectName);
        BindText(DetailSchema());
    }
}

std::string CSQLRecUserTypes::GetListSQL()
{
    return "SELECT TYPES.name AS UserName, SCHEMA_NAME( TYPES.schema_id ) AS SchemaName "
           "FROM sys.types TYPES WHERE TYPES.is_user_defined = 1 ORDER BY TYPES.name ASC";
}

// SystemName is the built-in type on which the user's type is based. A default or rule id of 0
// means that there is none, and the CASE gives an empty string for it instead of NULL.
std::string CSQLRecUserTypes::GetDetailSQL()
{
    return "SELECT TYPES.name AS UserName, SCHEMA_NAME( TYPES.schema_id ) AS SchemaName, "
           "TYPE_NAME( TYPES.system_type_id ) AS SystemName, TYPES.max_length AS MaxLen, "
           "TYPES.precision AS [Precision], TYPES.scale AS [Scale], TYPES.is_nullable AS "
           "[IsNull], CASE WHEN TYPES.default_object_id = 0 THEN '' ELSE "
           "OBJECT_NAME(TYPES.default_object_id) END AS [Default], CASE WHEN "
           "TYPES.rule_object_id = 0 THEN '' ELSE OBJECT_NAME(TYPES.rule_object_id) END AS "
           "[Rule] FROM sys.types TYPES WHERE TYPES.is_user_defined = 1 " +
           std::string(m_bDetail == AllObjects ? ""
                                               : "AND TYPES.name = ? AND TYPES.schema_id = "
                                                 "SCHEMA_ID(?) ") +
           "ORDER BY TYPES.name ASC";
}

// SCHEMA_ID() takes the bare schema name, so name and schema are bound separately and without
// brackets, unlike the argument of OBJECT_ID.
void CSQLRecUserTypes::BindParameters()
{
    if (m_bDetail == 1) {
        BindText(m_strObjectName);
        BindText(DetailSchema());
    }
}

// sys.key_constraints also holds the unique constraints; the type 'PK' leaves them out.
std::string CSQLRecPKeys::GetListSQL()
{
    return "SELECT PK.name AS Name, SCHEMA_NAME( PK.schema_id ) as NameSchema FROM "
           "sys.key_constraints PK WHERE PK.type = 'PK' ORDER BY PK.Name ASC ";
}

// Both forms return the same seven columns in the same places. For all objects the constants ''
// and 0 stand where the caller has to fill in the values, so the same reading code fits both.
std::string CSQLRecPKeys::GetDetailSQL()
{
    // All objects: the table's name, fill factor and clustering are left to the caller,
    // as OBJECT_NAME and INDEXPROPERTY read a whole view for every row.
    if (m_bDetail == AllObjects)
        return "SELECT PK.name AS Name, SCHEMA_NAME( PK.schema_id ) as NameSchema, "
               "PK.parent_object_id AS IdTable, '' AS TableName, PK.unique_index_id AS IdInd, "
               "0 AS [FillFactor], 0 AS Clastered FROM sys.key_constraints PK WHERE PK.type = "
               "'PK' ORDER BY PK.Name ASC ";
    // INDEXPROPERTY is asked with the constraint's name because the index behind a primary key
    // bears the same name.
    return "SELECT PK.name AS Name, SCHEMA_NAME( PK.schema_id ) as NameSchema, "
           "PK.parent_object_id AS IdTable, OBJECT_NAME( PK.parent_object_id ) AS TableName, "
           "PK.unique_index_id AS IdInd, INDEXPROPERTY( PK.parent_object_id, "
           "PK.name,'IndexFillFactor') AS [FillFactor], INDEXPROPERTY( PK.parent_object_id, "
           "PK.name,'IsClustered') AS Clastered FROM sys.key_constraints PK WHERE PK.type = "
           "'PK' AND PK.name = ? AND PK.schema_id = SCHEMA_ID(?) ORDER BY PK.Name ASC ";
}

// The name bound is that of the key, not of its table.
void CSQLRecPKeys::BindParameters()
{
    if (m_bDetail == 1) {
        BindText(m_strObjectName);
        BindText(DetailSchema());
    }
}

// DISTINCT lists a table once however many foreign keys it has. There is no ORDER BY, so a caller
// must not count on an order.
std::string CSQLRecForeignKeysTables::GetDefaultSQL()
{
    return "SELECT DISTINCT OBJECT_NAME( FK.parent_object_id ) AS Name, SCHEMA_NAME( "
           "O.schema_id ) as NameSchema FROM sys.foreign_keys FK INNER JOIN sys.objects O ON "
           "FK.parent_object_id = O.object_id ";
}

// Sorting by the parent table keeps the keys of one table together; within a table their order is
// open.
std::string CSQLRecForeignKeys::GetListSQL()
{
    return "SELECT FK.name AS FKName, SCHEMA_NAME( FK.schema_id ) AS FKNameSchema FROM "
           "sys.foreign_keys FK ORDER BY FK.parent_object_id ASC ";
}

// The parameter of the single form is the table that holds the keys, not a key. It therefore
// returns all keys of that table, possibly several rows, sorted by name.
std::string CSQLRecForeignKeys::GetDetailSQL()
{
    // The referenced table's schema follows, for REFERENCES [schema].[table], then the key's
    // id. All objects: the tables' names and schemas are left to the caller.
    if (m_bDetail == AllObjects)
        return "SELECT\tFK.name AS FKName, SCHEMA_NAME( FK.schema_id ) AS FKNameSchema, "
               "FK.parent_object_id AS ParentTableId, '' AS ParentTableName, "
               "FK.referenced_object_id AS ReferencedTableId, '' AS ReferencedTableName, "
               "FK.key_index_id AS ReferencedIndexId, FK.update_referential_action AS "
               "UpdateAction, FK.delete_referential_action AS DeleteAction, '' AS "
               "ReferencedTableSchema, FK.object_id AS FKId FROM sys.foreign_keys FK ORDER BY "
               "FK.parent_object_id ASC, FK.name ASC ";
    // The referenced table may lie in another schema than the key, so its schema is looked up
    // through sys.objects. The columns stand in the same places as in the form for all objects.
    return "SELECT\tFK.name AS FKName, SCHEMA_NAME( FK.schema_id ) AS FKNameSchema, "
           "FK.parent_object_id AS ParentTableId, OBJECT_NAME( FK.parent_object_id ) AS "
           "ParentTableName, FK.referenced_object_id AS ReferencedTableId, OBJECT_NAME( "
           "FK.referenced_object_id ) AS ReferencedTableName, FK.key_index_id AS "
           "ReferencedIndexId, FK.update_referential_action AS UpdateAction, "
           "FK.delete_referential_action AS DeleteAction, SCHEMA_NAME( (SELECT TOP 1 "
           "OBJS.schema_id FROM sys.objects OBJS WHERE OBJS.object_id = "
           "FK.referenced_object_id) ) AS ReferencedTableSchema, FK.object_id AS FKId FROM "
           "sys.foreign_keys FK WHERE FK.parent_object_id = (SELECT OBJECT_ID( ? )) ORDER BY "
           "FK.parent_object_id ASC, FK.name ASC ";
}

// m_strObjectName has to hold the table's name here. In list mode nothing is bound, as that query
// has no question mark.
void CSQLRecForeignKeys::BindParameters()
{
    if (m_bDetail == 1)
        BindObjectName(DetailSchema(), m_strObjectName);
}

// Gives the pairs of column and referenced column. For one key they come in the key's own order;
// for all keys the key's id is added as a third column and sorted first, so the rows of one key
// follow each other and can be split where the id changes.
std::string CSQLRecForeignKeyColumnsParent::GetDefaultSQL()
{
    return "SELECT COL_NAME( FKColumns.parent_object_id, FKColumns.parent_column_id ) AS "
           "ColName, COL_NAME( FKColumns.referenced_object_id, "
           "FKColumns.referenced_column_id ) AS RefColName" +
           std::string(m_bDetail == AllObjects
                           ? ", FKColumns.constraint_object_id AS FKId FROM "
                             "sys.foreign_key_columns FKColumns ORDER BY "
                             "FKColumns.constraint_object_id ASC, "
                           : " FROM sys.foreign_key_columns FKColumns WHERE "
                             "FKColumns.constraint_object_id = (SELECT OBJECT_ID(?)) ORDER BY ") +
           "FKColumns.constraint_column_id ASC ";
}

// This class has no list form: a mode of 0 also gets the query with the question mark. So the test
// is against AllObjects and not for 1, and m_strObjectName must be the name of the key.
void CSQLRecForeignKeyColumnsParent::BindParameters()
{
    if (m_bDetail != AllObjects)
        BindObjectName(DetailSchema(), m_strObjectName);
}

// For one index only the column names come back, in key order. For all indexes the table's id and
// the index's id are added and sorted first, which keeps the columns of one index together.
std::string CSQLRecIndexColumns::GetDefaultSQL()
{
    if (m_bDetail == AllObjects)
        return "SELECT COL_NAME( INDCOL.object_id, INDCOL.column_id ) AS ColName, "
               "INDCOL.object_id AS ObjectId, INDCOL.index_id AS IndexId FROM "
               "sys.index_columns AS INDCOL ORDER BY INDCOL.object_id ASC, INDCOL.index_id "
               "ASC, INDCOL.key_ordinal ASC ";
    return "SELECT COL_NAME( INDCOL.object_id, INDCOL.column_id ) AS ColName FROM "
           "sys.index_columns AS INDCOL WHERE INDCOL.object_id = ? AND INDCOL.index_id = ? "
           "ORDER BY INDCOL.key_ordinal ASC ";
}

// The order must follow the question marks: object, then index. Both ids have to be set before
// OpenCatalog() is called.
void CSQLRecIndexColumns::BindParameters()
{
    if (m_bDetail == AllObjects)
        return;
    BindLong(m_nObjectId);
    BindLong(m_nIndexId);
}

// The two forms have different columns, so code that reads one cannot read the other. The form for
// all objects returns each index with its table's id, primary keys included. The other leaves
// primary keys out, and also what is neither clustered nor nonclustered, such as a heap.
std::string CSQLRecIndexes::GetDefaultSQL()
{
    // All objects: what INDEXPROPERTY tells of each index of each table.
    if (m_bDetail == AllObjects)
        return "SELECT I.object_id AS TableId, I.name AS Name, I.fill_factor AS [FillFactor], "
               "CASE WHEN I.type = 1 THEN 1 ELSE 0 END AS Clastered FROM sys.indexes I";
    // The tables' names come from CSQLRecTables: a join of the two views here is planned
    // as a scan of the objects for every index.
    return "SELECT I.name AS Name, I.index_id AS IndexId, I.object_id AS TableId, I.type AS "
           "[Type], I.type_desc AS TypeDesc, I.is_unique [IsUnique], (SELECT DS.name FROM "
           "sys.data_spaces DS WHERE DS.data_space_id = I.data_space_id) AS DataSpaceName, "
           "I.fill_factor AS [Fillfactor] FROM sys.indexes I WHERE I.is_primary_key = 0 AND "
           "(I.type_desc = 'CLUSTERED' OR I.type_desc = 'NONCLUSTERED' ) ORDER BY I.name ASC";
}

std::string CSQLRecChecks::GetListSQL()
{
    return "SELECT CH.name AS Name, SCHEMA_NAME( CH.schema_id ) AS NameSchema FROM "
           "sys.check_constraints CH ORDER BY CH.object_id ASC";
}

// Here the single form looks for the constraint by its own name, while the foreign keys are looked
// up by their table. The table's id is added only for all objects and stands last, so the first
// five columns keep their places in both forms.
std::string CSQLRecChecks::GetDetailSQL()
{
    // All objects: the table's name and schema are left to the caller; its id comes last.
    if (m_bDetail == AllObjects)
        return "SELECT  CH.name AS Name, SCHEMA_NAME( CH.schema_id ) AS NameSchema, '' AS "
               "NameTable, '' AS NameTableSchema, CH.definition AS Definition, "
               "CH.parent_object_id AS IdTable FROM sys.check_constraints CH ORDER BY "
               "CH.object_id ASC";
    // The constraint's schema and the table's are separate columns; the second is looked up from
    // the parent object's id.
    return "SELECT  CH.name AS Name, SCHEMA_NAME( CH.schema_id ) AS NameSchema, OBJECT_NAME( "
           "CH.parent_object_id ) AS NameTable,  SCHEMA_NAME( (SELECT TOP 1 OBJS.schema_id "
           "FROM sys.objects OBJS WHERE OBJS.object_id = CH.parent_object_id) ) AS "
           "NameTableSchema,  CH.definition AS Definition FROM sys.check_constraints CH "
           "WHERE CH.object_id = (SELECT OBJECT_ID(?)) ORDER BY CH.object_id ASC";
}

// The name goes out as schema and constraint in one string, since a constraint is an object of its
// own for OBJECT_ID.
void CSQLRecChecks::BindParameters()
{
    if (m_bDetail == 1)
        BindObjectName(DetailSchema(), m_strObjectName);
}

// The names are fixed in the text: another built-in schema would be returned like a user's until
// it is added here.
std::string CSQLRecSchemas::GetDefaultSQL()
{
    // Schema ids here are the server's own numbers, not SQL Server's 5 to 16383 of the
    // user schemas: the built-in schemas are named instead.
    return "SELECT [name] FROM sys.schemas SCH WHERE SCH.[name] NOT IN ('dbo', 'guest', "
           "'INFORMATION_SCHEMA', 'sys', 'tsql', 'pg_catalog', 'public') ORDER BY "
           "SCH.[name]";
}

// The first sixteen columns are the same in both forms; the form for all objects adds the table's
// id as the seventeenth. The join goes by user_type_id, which is unique. By system_type_id a
// column would appear once for the built-in type and again for each user type based on it.
std::string CSQLRecColumns::GetDefaultSQL()
{
    // All objects: identity, computed column and table come from their own queries, as
    // the subqueries here would read their views once for every column.
    if (m_bDetail == AllObjects)
        return "SELECT\tCOL.name AS NameCol, TYPE.name AS NameType, TYPE.is_user_defined AS "
               "IsUser, COL.max_length AS MaxLen, COL.precision AS Prec, COL.scale AS Scale, "
               "COL.is_identity AS IsIdent, 0 AS Seed, 0 AS Increment, COL.is_nullable AS "
               "[IsNull], COL.is_computed AS [IsComputed], 0 AS [IsComputedPersisted], '' AS "
               "[ComputeDefinition], COL.collation_name AS [Collation], CASE WHEN "
               "COL.default_object_id = 0 THEN '' ELSE OBJECT_NAME(COL.default_object_id) END "
               "AS [Default], CASE WHEN COL.rule_object_id = 0 THEN '' ELSE "
               "OBJECT_NAME(COL.rule_object_id) END AS [Rule], COL.object_id AS IdTable FROM "
               "sys.columns as COL INNER JOIN sys.types AS TYPE ON COL.user_type_id = "
               "TYPE.user_type_id ORDER BY COL.object_id ASC, COL.column_id ASC";
    // The subqueries for seed, increment and definition matter only for identity and computed
    // columns; the others get 0 or an empty string. Sorting by column_id gives the columns in the
    // table's own order.
    return "SELECT\tCOL.name AS NameCol, TYPE.name AS NameType, TYPE.is_user_defined AS "
           "IsUser, COL.max_length AS MaxLen, COL.precision AS Prec, COL.scale AS Scale, "
           "COL.is_identity AS IsIdent, CASE WHEN COL.is_identity = 0 THEN 0 ELSE (SELECT "
           "seed_value FROM sys.identity_columns WHERE object_id = COL.object_id AND name = "
           "COL.name) END AS Seed, CASE WHEN COL.is_identity = 0 THEN 0 ELSE (SELECT "
           "increment_value FROM sys.identity_columns WHERE object_id = COL.object_id AND "
           "name = COL.name) END AS Increment, COL.is_nullable AS [IsNull], COL.is_computed "
           "AS [IsComputed], CASE WHEN COL.is_computed = 0 THEN 0 ELSE (SELECT is_persisted "
           "FROM sys.computed_columns WHERE object_id = COL.object_id AND name = COL.name) "
           "END AS [IsComputedPersisted], CASE WHEN COL.is_computed = 0 THEN '' ELSE (SELECT "
           "definition FROM sys.computed_columns WHERE object_id = COL.object_id AND name = "
           "COL.name) END AS [ComputeDefinition], COL.collation_name AS [Collation], CASE "
           "WHEN COL.default_object_id = 0 THEN '' ELSE OBJECT_NAME(COL.default_object_id) "
           "END AS [Default], CASE WHEN COL.rule_object_id = 0 THEN '' ELSE "
           "OBJECT_NAME(COL.rule_object_id) END AS [Rule] FROM sys.columns  as COL INNER "
           "JOIN sys.types AS TYPE ON  COL.user_type_id = TYPE.user_type_id  WHERE "
           "COL.object_id = (SELECT OBJECT_ID(?)) ORDER BY COL.column_id ASC";
}

// Supplies the seed and increment that CSQLRecColumns leaves at 0 for all objects. The rows are
// matched by table id and column name, and as there is no ORDER BY, not by their position.
std::string CSQLRecIdentityColumns::GetDefaultSQL()
{
    return "SELECT IC.object_id AS IdTable, IC.name AS NameCol, IC.seed_value AS Seed, "
           "IC.increment_value AS Increment FROM sys.identity_columns IC";
}

// The counterpart for computed columns: whether the value is persisted, and the definition, again
// matched by table id and column name.
std::string CSQLRecComputedColumns::GetDefaultSQL()
{
    return "SELECT CC.object_id AS IdTable, CC.name AS NameCol, CC.is_persisted AS "
           "[IsComputedPersisted], CC.definition AS [ComputeDefinition] FROM "
           "sys.computed_columns CC";
}

// As there is no list form, a mode of 0 runs the query for one table and needs its parameter as
// well.
void CSQLRecColumns::BindParameters()
{
    if (m_bDetail != AllObjects)
        BindObjectName(DetailSchema(), m_strObjectName);
}

// FILEGROUP_NAME turns the data space's id into a name, as an id means nothing on another
// database.
std::string CSQLRecFullTextCatalogs::GetDefaultSQL()
{
    return "SELECT F.name AS Name, F.is_default, F.is_accent_sensitivity_on, FILEGROUP_NAME( "
           "F.data_space_id ) as FileGroupName FROM sys.fulltext_catalogs F ORDER BY "
           "F.fulltext_catalog_id ASC";
}

// Gives the indexed table, its unique key index and the catalog by name. ObjectId comes along
// because the query for the indexed columns takes that id as its parameter.
std::string CSQLRecFullTextCatalogIndexes::GetDefaultSQL()
{
    return "SELECT FI.object_id AS ObjectId, T.name AS NameTable, SCHEMA_NAME( T.schema_id ) "
           "AS NameTableSchema, (SELECT I.name FROM sys.indexes I WHERE I.object_id = "
           "FI.object_id AND I.index_id = FI.unique_index_id ) AS NameIndex, (SELECT FC.name "
           "FROM sys.fulltext_catalogs FC WHERE FC.fulltext_catalog_id = "
           "FI.fulltext_catalog_id ) AS NameFullTextCatalog, FI.change_tracking_state_desc, "
           "FI.is_enabled FROM sys.fulltext_indexes FI INNER JOIN sys.tables T ON "
           "FI.object_id = T.object_id ORDER BY FI.object_id ASC";
}

// Needs m_nObjectId to be set before opening, whatever the mode. The columns come in the table's
// order.
std::string CSQLRecFullTextCatalogIndexColumns::GetDefaultSQL()
{
    return "SELECT COL_NAME(FTC.object_id, FTC.column_id ) AS Name, FTC.type_column_id, "
           "FTC.language_id  FROM sys.fulltext_index_columns FTC WHERE FTC.object_id = ? "
           "ORDER BY FTC.column_id ASC ";
}

void CSQLRecFullTextCatalogIndexColumns::BindParameters()
{
    BindLong(m_nObjectId);
}

// Returns the type code in one row, or no row if the object does not exist: OBJECT_ID then gives
// NULL, and a comparison with NULL is never true.
std::string CSQLRecGetObjectType::GetDefaultSQL()
{
    return "SELECT O.type FROM sys.objects O WHERE O.object_id = (SELECT OBJECT_ID(?)) ";
}

// Bound in each mode, as the query has its question mark in each mode.
void CSQLRecGetObjectType::BindParameters()
{
    BindObjectName(DetailSchema(), m_strObjectName);
}

// The condition 1=0 lets the server describe the columns without returning a row, so the fields
// can be counted cheaply. OpenDetail() therefore gives false here even if the view exists. A name
// after FROM cannot be a parameter, so both parts go into the text through Bracketed().
std::string CSQLRecViewCountFields::GetDefaultSQL()
{
    return "SELECT * FROM " + scripts::Bracketed(DetailSchema()) + "." +
           scripts::Bracketed(m_strObjectName) + " WHERE 1=0";
}
