// The demo's tables: each made with its sample rows when it is missing, kept with whatever
// rows it holds when it is there.
#include "DemoWriting_p.h"

#include <cstdint>
#include <string>

namespace demo {

namespace {

// Creates the tables that are absent and fills each straight after its creation, so a table found
// in place is neither altered nor refilled. WriteTables drives it: it first completes the session
// objects, then walks the Tables list in order and picks the filling step by table name. Small
// tables get constant INSERT texts, pictures go in as bound parameters, and movements are
// generated by the server. The order of the list matters, because later rows refer to identity
// numbers and picture names written earlier. The work runs on the caller's connection, and no
// transaction is opened here.
struct Table
{
    // Without the schema: TableMissing adds "dbo." itself, and WriteTables compares this text to
    // choose the rows. It has to match the name inside the CREATE text, or the table would be
    // looked for under one name and made under another.
    const char* name;
    const char* create;
};

// The cities and customers: names with "Ё" and apostrophes, a customer without a phone and
// one whose credit limit is zero.
constexpr const char* CitiesRows =
    "INSERT INTO [dbo].[demo_cities] ([id], [name]) VALUES (1, 'Москва'), "
    "(2, 'Санкт-Петербург'), (3, 'Орёл'), (4, 'Королёв'), (5, 'Нью-Йорк')";
// No id is given, so a fresh table numbers these rows 1 to 5 in the order written, and the orders
// refer to those numbers. Reordering the rows would hand the orders to other customers. The second
// column is a city id from the cities above: 3 puts the first customer in Орёл. A doubled
// apostrophe stores a single one.
constexpr const char* CustomersRows =
    "INSERT INTO [dbo].[demo_customers] ([name], [city_id], [phone], [credit_limit], "
    "[created]) VALUES "
    "('Ёлкин Пётр Семёнович', 3, '+7 486 255-12-34', 50000.00, '2026-01-12 10:00:00'), "
    "('Д''Артаньян Шарль', 1, NULL, 0.00, '2026-01-20 12:30:00'), "
    "('ООО «Берёзка»', 2, '+7 812 310-00-01', 125000.50, '2026-02-03 09:15:00'), "
    "('О''Коннор Мэри', 5, '+1 212 555-01-99', 7500.00, '2026-02-17 16:45:00'), "
    "('Соловьёва Алёна', 4, '+7 495 123-45-67', 20000.00, '2026-03-05 11:20:00')";
// The goods; each picture is a row of the demo's file table, the goods' picture its key.
constexpr const char* GoodsRows =
    "INSERT INTO [dbo].[demo_goods] ([name], [price], [picture]) "
    "SELECT g.name, g.price, p.id FROM (VALUES "
    "(1, 'Чай «Ёжик»', 150.00), (2, 'Кофе в зёрнах', 890.50), (3, 'Мёд липовый', 420.00), "
    "(4, 'Сахар-рафинад', 75.25)) AS g (n, name, price) "
    "JOIN [dbo].[demo_pictures] p ON p.name = 'goods-' + CAST(g.n AS varchar(2)) ORDER BY g.n";
// Twelve orders over six months of 2026, two or three lines each.
constexpr const char* OrdersRows =
    "INSERT INTO [dbo].[demo_orders] ([customer_id], [ordered], [note]) VALUES "
    "(1, '2026-01-15 10:00:00', 'Первый заказ'), (2, '2026-01-28 14:00:00', NULL), "
    "(3, '2026-02-05 09:30:00', 'Оптом'), (1, '2026-02-19 11:00:00', NULL), "
    "(4, '2026-03-02 15:10:00', 'Доставка в Нью-Йорк'), (5, '2026-03-21 10:40:00', NULL), "
    "(3, '2026-04-07 13:00:00', 'Оптом'), (2, '2026-04-25 17:20:00', 'Срочно'), "
    "(1, '2026-05-12 12:00:00', NULL), (5, '2026-05-30 09:05:00', 'Подарок'), "
    "(3, '2026-06-09 16:00:00', 'Оптом'), (4, '2026-06-26 10:30:00', NULL)";
// Order and goods ids are the identity numbers of freshly filled tables. For example (3, 2, 12,
// 890.50) is the third order, twelve of the second goods at its listed price. The tables have no
// foreign keys, so a wrong number here would be stored without an error.
constexpr const char* OrderLinesRows =
    "INSERT INTO [dbo].[demo_order_lines] ([order_id], [goods_id], [quantity], [price]) VALUES "
    "(1, 1, 2, 150.00), (1, 3, 1, 420.00), (2, 2, 1, 890.50), (2, 4, 3, 75.25), "
    "(3, 1, 40, 150.00), (3, 2, 12, 890.50), (3, 4, 100, 75.25), (4, 3, 2, 420.00), "
    "(5, 2, 2, 890.50), (5, 1, 5, 150.00), (6, 3, 1, 420.00), (6, 4, 2, 75.25), "
    "(7, 2, 20, 890.50), (7, 3, 10, 420.00), (8, 1, 1, 150.00), (8, 2, 1, 890.50), "
    "(9, 4, 4, 75.25), (9, 3, 3, 420.00), (10, 1, 3, 150.00), (10, 3, 2, 420.00), "
    "(11, 1, 60, 150.00), (11, 2, 15, 890.50), (11, 4, 80, 75.25), (12, 2, 1, 890.50), "
    "(12, 4, 1, 75.25)";

// Pictures stand before goods because the goods' INSERT joins them; the other way round it would
// name a table not yet made. A new table with sample rows also needs its own branch in
// WriteTables; demo_log and demo_client have none and start empty.
const Table Tables[] = {
    {"demo_log", "CREATE TABLE [dbo].[demo_log] ([id] int IDENTITY(1,1) PRIMARY KEY, "
                 "[station] int NULL, [note] varchar(255) NULL, "
                 "[logged] datetime NOT NULL DEFAULT getdate())"},
    {"demo_client", "CREATE TABLE [dbo].[demo_client] ([id] int IDENTITY(1,1) PRIMARY KEY, "
                    "[name] varchar(60) NULL, [birth] datetime NULL, "
                    "[amount] numeric(12,2) NULL, [kind] smallint NULL)"},
    {"demo_cities", "CREATE TABLE [dbo].[demo_cities] ([id] int NOT NULL PRIMARY KEY, "
                    "[name] varchar(60) NOT NULL)"},
    {"demo_customers",
     "CREATE TABLE [dbo].[demo_customers] ([id] int IDENTITY(1,1) PRIMARY KEY, "
     "[name] varchar(80) NOT NULL, [city_id] int NULL, [phone] varchar(20) NULL, "
     "[credit_limit] numeric(12,2) NOT NULL DEFAULT 0, "
     "[created] datetime NOT NULL DEFAULT getdate())"},
    {"demo_pictures",
     "CREATE TABLE [dbo].[demo_pictures] ([id] int IDENTITY(1,1) PRIMARY KEY, "
     "[name] varchar(255) NULL, [filename] varchar(255) NULL, [extention] varchar(255) NULL, "
     "[description] varchar(255) NULL, [filesize] int NULL, "
     "[date_edit] datetime NULL DEFAULT getdate(), [data] varbinary(max) NULL)"},
    {"demo_goods", "CREATE TABLE [dbo].[demo_goods] ([id] int IDENTITY(1,1) PRIMARY KEY, "
                   "[name] varchar(80) NOT NULL, [price] numeric(12,2) NOT NULL, "
                   "[picture] int NULL)"},
    {"demo_orders", "CREATE TABLE [dbo].[demo_orders] ([id] int IDENTITY(1,1) PRIMARY KEY, "
                    "[customer_id] int NOT NULL, [ordered] datetime NOT NULL, "
                    "[note] varchar(120) NULL)"},
    {"demo_order_lines",
     "CREATE TABLE [dbo].[demo_order_lines] ([id] int IDENTITY(1,1) PRIMARY KEY, "
     "[order_id] int NOT NULL, [goods_id] int NOT NULL, [quantity] int NOT NULL, "
     "[price] numeric(12,2) NOT NULL)"},
    // The key is added after the rows: one index build instead of a million inserts into it.
    {"demo_movements", "CREATE TABLE [dbo].[demo_movements] ([id] int NOT NULL, "
                       "[moved] datetime NOT NULL, [goods_id] int NOT NULL, "
                       "[quantity] int NOT NULL, [amount] numeric(12,2) NOT NULL)"},
};

// The goods' pictures: four coloured marks in the demo's file table, as bitmap files,
// which every picture field reads.
void WritePictures(CDatabaseEx& database)
{
    // The entries follow the numbering in GoodsRows: tea, coffee, honey, sugar. Moving one gives
    // its picture to another of the goods.
    const struct
    {
        std::uint32_t background;
        std::uint32_t mark;
        int shape;
        const char* description;
    } pictures[] = {
        {0xFFE8F3E0, 0xFF3C8D2F, 0, "Чай"},
        {0xFFF1E4D3, 0xFF6B3E1E, 1, "Кофе"},
        {0xFFFFF4CC, 0xFFE0A100, 2, "Мёд"},
        {0xFFEEF2F7, 0xFF8C9BB0, 3, "Сахар"},
    };
    // Yields the names goods-1 to goods-4, which GoodsRows builds again from its own numbers. The
    // join there is an inner one, so goods whose picture name is not found would be left out
    // silently.
    int number = 1;
    for (const auto& picture : pictures) {
        // The format asked for here has to agree with the ".bmp" file name and the 'bmp' extension
        // stored below.
        const std::vector<std::uint8_t> bytes =
            PictureBytes(96, picture.background, picture.mark, picture.shape, "bmp");
        const std::string name = "goods-" + std::to_string(number++);
        // The question marks are filled by position, so the calls keep the order name, filename,
        // description, filesize, data; the extension is a literal and takes no parameter. The
        // temporary object lives to the end of the whole expression, so its buffers outlast the
        // statement.
        Bound()
            .Text("name", name)
            .Text("file", name + ".bmp")
            .Text("description", picture.description)
            .Integer("size", static_cast<std::int32_t>(bytes.size()))
            .Bytes("data", bytes)
            .Run(database, "INSERT INTO [dbo].[demo_pictures] ([name], [filename], [extention], "
                           "[description], [filesize], [data]) VALUES (?, ?, 'bmp', ?, ?, ?)");
    }
}

// The movements: generated on the server in one statement, a row every 30 seconds from
// the start of 2025, over the four goods.
void WriteMovements(CDatabaseEx& database, int movements)
{
    // A million rows are one bulk job of the server's: its statements have no time limit of
    // the connection's, which the connection gets back afterwards whatever happens.
    struct NoTimeLimit
    {
        CDatabaseEx& database;
        // Read before the constructor's body sets the limit to zero, and after the reference above
        // is bound, since members are initialised in the order they are declared. Swapping the two
        // would read through an unbound reference.
        const std::uint32_t limit = database.m_dwQueryTimeout;
        explicit NoTimeLimit(CDatabaseEx& db) : database(db) { database.SetQueryTimeout(0); }
        // Runs when the function is left, by an exception too, so the key build and ANALYZE below
        // are also free of the limit.
        ~NoTimeLimit() { database.SetQueryTimeout(limit); }
    } noTimeLimit(database);
    // Row 1 is moved at 00:00:30, goods 2, quantity 2, amount 2 * 890.50 = 1781.00. The CASE
    // repeats the prices of GoodsRows, shifted by one: remainder 0 is goods 1. A million rows end
    // on 14 December 2025. A count of zero gives no rows. The product g * 30 is an int, so a count
    // above 71,582,788 would overflow and fail the statement.
    Bound()
        .Integer("count", movements)
        .Run(database,
             "INSERT INTO [dbo].[demo_movements] ([id], [moved], [goods_id], [quantity], "
             "[amount]) SELECT g, CAST('2025-01-01' AS datetime) + make_interval(0, 0, 0, 0, 0, 0, g * 30), "
             "1 + g % 4, 1 + g % 10, (1 + g % 10) * CASE g % 4 WHEN 0 THEN 150.00 "
             "WHEN 1 THEN 890.50 WHEN 2 THEN 420.00 ELSE 75.25 END "
             "FROM generate_series(1, CAST(? AS int)) AS g");
    // The ids come from one series and do not repeat, so the key finds no duplicates.
    database.ExecuteSQL("ALTER TABLE [dbo].[demo_movements] ADD PRIMARY KEY ([id])");
    // Gives the planner statistics on the rows just loaded, instead of leaving it to guess their
    // number and spread.
    database.ExecuteSQL("ANALYZE [dbo].[demo_movements]");
}

// What a Z procedure's session calls on the server: its number, its audit numbers and its
// named values. Each is made only when the database has none of that name, so an
// application's own versions stay.
struct ServerObject
{
    // A query of one value that is NULL when the object is absent; to_regclass and to_regprocedure
    // return NULL for an unknown name instead of failing. Functions are looked up with their
    // argument types, so one of the same name with other arguments does not count as present.
    const char* check;
    const char* create;
};

// Each object comes after those it uses, because PostgreSQL by default checks the body of an SQL
// function when it is created: the sequence before audsid_nextval, sessionid and session_params
// before the functions on parameters. Values are kept per server process number, and putting a
// name again replaces its value. Such numbers can be reused, so rows of ended sessions could show
// up in a later one until delnonactiveseance deletes them.
const ServerObject ZSessionObjects[] = {
    {"SELECT to_regclass('dbo.audsid_sequence')", "CREATE SEQUENCE dbo.audsid_sequence"},
    {"SELECT to_regprocedure('dbo.audsid_nextval()')",
     "CREATE FUNCTION dbo.audsid_nextval() RETURNS bigint LANGUAGE sql AS "
     "$$ SELECT nextval('dbo.audsid_sequence') $$"},
    {"SELECT to_regprocedure('dbo.sessionid()')",
     "CREATE FUNCTION dbo.sessionid() RETURNS varchar(30) LANGUAGE sql AS "
     "$$ SELECT CAST(pg_backend_pid() AS varchar(30)) $$"},
    {"SELECT to_regclass('dbo.session_params')",
     "CREATE TABLE dbo.session_params (session_id varchar(30) NOT NULL, "
     "name varchar(128) NOT NULL, value varchar(4000), PRIMARY KEY (session_id, name))"},
    {"SELECT to_regprocedure('dbo.put_param(varchar, varchar)')",
     "CREATE FUNCTION dbo.put_param(p_name varchar, p_value varchar) RETURNS void LANGUAGE sql "
     "AS $$ INSERT INTO dbo.session_params (session_id, name, value) VALUES (dbo.sessionid(), "
     "p_name, p_value) ON CONFLICT (session_id, name) DO UPDATE SET value = EXCLUDED.value $$"},
    {"SELECT to_regprocedure('dbo.get_param(varchar)')",
     "CREATE FUNCTION dbo.get_param(p_name varchar) RETURNS varchar LANGUAGE sql AS "
     "$$ SELECT value FROM dbo.session_params WHERE session_id = dbo.sessionid() AND "
     "name = p_name $$"},
    {"SELECT to_regprocedure('dbo.del_param(varchar)')",
     "CREATE FUNCTION dbo.del_param(p_name varchar) RETURNS void LANGUAGE sql AS "
     "$$ DELETE FROM dbo.session_params WHERE session_id = dbo.sessionid() AND "
     "(p_name = '-all-' OR name = p_name) $$"},
    {"SELECT to_regprocedure('dbo.delnonactiveseance(varchar)')",
     "CREATE FUNCTION dbo.delnonactiveseance(p_kind varchar) RETURNS void LANGUAGE sql AS "
     "$$ DELETE FROM dbo.session_params WHERE session_id NOT IN (SELECT CAST(pid AS "
     "varchar(30)) FROM pg_stat_activity) $$"},
};

// Every object is probed separately, so a database holding only some of them gets just the rest.
void WriteZSessionObjects(CDatabaseEx& database)
{
    for (const ServerObject& object : ZSessionObjects) {
        CDBTypedPtrArrayEx<CDBFieldValue*> row;
        database.GetOneRecord(object.check, row);
        // The size is tested first, as there is no row[0] to look at when no record came back.
        if (row.GetSize() == 0 || row[0]->m_varValue.m_dwType == DBVT_NULL)
            database.ExecuteSQL(object.create, odbc::TextDialect::Native);
    }
}

}

// Takes the bare name: "demo_goods" asks for OBJECT_ID('dbo.demo_goods'). The name is pasted into
// the SQL literal as it stands, so it must not contain an apostrophe.
bool TableMissing(CDatabaseEx& database, const char* table)
{
    CDBTypedPtrArrayEx<CDBFieldValue*> row;
    database.GetOneRecord((std::string("SELECT OBJECT_ID('dbo.") + table + "')").c_str(), row);
    return row.GetSize() == 0 || row[0]->m_varValue.m_dwType == DBVT_NULL;
}

// The count matters only when demo_movements is made in this call; an existing table keeps its
// size whatever is passed. If filling a table fails after its CREATE, the caller's transaction has
// to be rolled back, otherwise the next call would find the table and leave it without its rows.
void WriteTables(CDatabaseEx& database, int movements)
{
    WriteZSessionObjects(database);
    for (const Table& table : Tables) {
        // Presence alone decides: a table that is there but empty stays empty.
        if (!TableMissing(database, table.name))
            continue;
        database.ExecuteSQL(table.create);
        // A std::string, so that the comparisons below look at the characters and not at the
        // pointers.
        const std::string name = table.name;
        if (name == "demo_cities")
            database.ExecuteSQL(CitiesRows);
        else if (name == "demo_customers")
            database.ExecuteSQL(CustomersRows);
        else if (name == "demo_pictures")
            WritePictures(database);
        else if (name == "demo_goods")
            database.ExecuteSQL(GoodsRows);
        else if (name == "demo_orders")
            database.ExecuteSQL(OrdersRows);
        else if (name == "demo_order_lines")
            database.ExecuteSQL(OrderLinesRows);
        else if (name == "demo_movements")
            WriteMovements(database, movements);
    }
}

}
