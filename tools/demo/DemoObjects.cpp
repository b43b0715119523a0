// The demo's stored objects, in the formats the designer writes: procedures, browsers, a
// tree browser, dialogs with a lookup and triggers, an MDI window, a Z procedure, charts,
// the menu and the module with its icon and members.
#include "DemoWriting_p.h"

#include "demo/DemoApplication.h"

#include <stockroom/BRBrowserForm.h>
#include <stockroom/BRDialogForm.h>
#include <stockroom/BRMDIForm.h>
#include <stockroom/BRMenuForm.h>
#include <stockroom/BRModuleForm.h>
#include <stockroom/BRProcForm.h>
#include <stockroom/BRType.h>
#include <stockroom/BRZScriptForm.h>
#include <stockroom/CResourceManager.h>
#include <stockroom/ResultCodes.h>
#include <tallyman/TallymanExports.h>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace demo {

namespace {

constexpr char IconName[] = "DEMO";
// The command mask of the editing browsers: insert, update, delete, first, last, count.
constexpr std::int32_t EditingMask = 0x1 | 0x2 | 0x4 | 0x200 | 0x400 | 0x2000;
// The same without insert and delete, for the read-only lists.
constexpr std::int32_t ReadingMask = 0x200 | 0x400 | 0x2000;
// The script error of the card's refusal, whose stored text is the message itself.
constexpr int RefusalError = 5601;

void SaveProcedure(CResourceManager& manager, const char* name, const char* description,
                   const std::string& text)
{
    BRProcForm procedure;
    procedure.m_objectType = BRTypeProc;
    procedure.m_objectName = name;
    procedure.m_description = description;
    procedure.m_developerId = DeveloperId;
    procedure.m_scriptText = text;
    Save(manager, procedure);
}

BRBrowserForm Browser(const char* name, const char* description, const char* title,
                      const char* sql, std::vector<RIBColForm> columns)
{
    BRBrowserForm browser;
    browser.m_objectType = BRTypeBrowser;
    browser.m_objectName = name;
    browser.m_description = description;
    browser.m_developerId = DeveloperId;
    browser.m_title = title;
    browser.m_windowTexts[1] = sql;
    browser.m_columns = std::move(columns);
    browser.m_windowRect = {0, 0, 760, 420};
    browser.m_placement = 1;
    return browser;
}

std::unique_ptr<RIDInputLineForm> Line(int field, const char* label, int top, int width = 220,
                                       std::int32_t options = 0)
{
    auto line = std::make_unique<RIDInputLineForm>();
    line->m_flags = RIDlgFieldForm::KindInputLine;
    line->m_fieldNumber = field;
    line->m_inputOptions = options;
    line->m_labelRect = {12, top, 140, top + 20};
    line->m_rect = {148, top, 148 + width, top + 20};
    line->m_properties[1] = label;
    return line;
}

std::unique_ptr<RIDRectForm> Box(int left, int top, int right, int bottom)
{
    auto box = std::make_unique<RIDRectForm>();
    box->m_flags = RIDlgFieldForm::KindRect;
    box->m_rect = {left, top, right, bottom};
    return box;
}

// The log, its desk and the client's dialog of the first demo, and its two procedures.
void WriteFirstObjects(CResourceManager& manager)
{
    SaveProcedure(manager, HelloProcedure, "Приветствие и строка журнала",
                  "THIS Здравствуйте! Это демонстрационное приложение Quor.;\r\n"
                  "INSERT INTO dbo.demo_log (station, note) VALUES (CURSTATION, 'DEMO_HELLO')");
    SaveProcedure(manager, WaitProcedure,
                  "Долгий запрос: минута ожидания на сервере (F8 отменяет)",
                  "SELECT pg_sleep(60)");

    // The log's browser: the newest rows first, the last row's number in the title after
    // the module's picture.
    BRBrowserForm log = Browser(LogBrowser, "Журнал демонстрационного приложения",
                                "", "SELECT id, station, note, logged FROM dbo.demo_log ORDER BY id DESC",
                                {{0, 8, "Номер"}, {0, 10, "Станция"}, {0, 40, "Запись"}, {0, 20, "Время"}});
    log.m_title = std::string("\\4") + IconName + "/Журнал демо, запись @id";
    log.m_windowRect = {0, 0, 720, 400};
    Save(manager, log);

    // The desk: the log three times, one row above and two panes side by side below; a
    // statement writes a row as it opens, the close text another as it closes.
    BRMDIForm desk;
    desk.m_objectType = BRTypeMDI;
    desk.m_objectName = DeskWindow;
    desk.m_description = "Три журнала в одном окне";
    desk.m_developerId = DeveloperId;
    desk.m_title = "Рабочий стол демо";
    desk.m_windowRect = {0, 0, 900, 560};
    desk.m_placement = 1;
    desk.m_windowTexts[1] = std::string("{-1, 2, 1, 2};\r\n")
                            + "BROWSER " + LogBrowser + " (0, 0, 880, 240);\r\n"
                            + "BROWSER " + LogBrowser + " (0, 0, 440, 240);\r\n"
                            + "BROWSER " + LogBrowser + " (0, 0, 440, 240);\r\n"
                            + "INSERT INTO dbo.demo_log (station, note) "
                              "VALUES (CURSTATION, 'desk opened')";
    desk.m_windowTexts[4] = "INSERT INTO dbo.demo_log (station, note) "
                            "VALUES (CURSTATION, 'desk closed')";
    Save(manager, desk);

    // The client's dialog: a framed box with one labelled line per column but the identity.
    BRDialogForm client;
    client.m_objectType = BRTypeDialog;
    client.m_objectName = ClientDialog;
    client.m_description = "Карточка клиента";
    client.m_developerId = DeveloperId;
    client.m_title = "Клиент @id";
    client.m_windowTexts[1] = "SELECT id, name, birth, amount, kind FROM dbo.demo_client ORDER BY id";
    client.m_windowRect = {0, 0, 460, 190};
    client.m_placement = 1;
    client.m_fields.push_back(Box(4, 4, 340, 180));
    const struct
    {
        int field;
        const char* label;
    } lines[] = {{1, "Фамилия"}, {2, "Дата рождения"}, {3, "Сумма"}, {4, "Вид"}};
    int top = 14;
    for (const auto& [field, label] : lines) {
        auto line = Line(field, label, top, 206);
        line->m_labelRect = {12, top, 120, top + 20};
        line->m_rect = {124, top, 330, top + 20};
        client.m_fields.push_back(std::move(line));
        top += 32;
    }
    Save(manager, client);
}

// The customers' help page, written again with the demo; its id.
std::int32_t WriteCustomersHelp(CDatabaseEx& database)
{
    const std::string text =
        "Клиенты демонстрационного приложения\r\n\r\n"
        "Список показывает клиентов с их городами, телефонами и кредитными лимитами. "
        "Enter или F2 открывают карточку клиента, Ins - карточку нового клиента. "
        "Отрицательный кредитный лимит карточка не сохраняет.\r\n\r\n"
        "Поиск: начните набирать текст в нужной колонке.";
    Bound().Text("name", CustomersHelp).Run(database,
                                            "DELETE FROM [dbo].[x_help] WHERE [name_help] = ?");
    Bound()
        .Text("name", CustomersHelp)
        .Bytes("memo", std::vector<std::uint8_t>(text.begin(), text.end()))
        .Run(database, "INSERT INTO [dbo].[x_help] ([id_language], [name_help], [memo]) "
                       "VALUES (1, ?, ?)");
    CDBTypedPtrArrayEx<CDBFieldValue*> row;
    if (!Bound().Text("name", CustomersHelp).Query(
            database, "SELECT max([id_help]) FROM [dbo].[x_help] WHERE [name_help] = ?", row)
        || row.GetSize() == 0 || row[0]->m_varValue.m_dwType != DBVT_LONG)
        throw std::runtime_error("Не удалось записать страницу справки");
    return row[0]->m_varValue.m_lVal;
}

// The customers: their browser with its dialog, the cities' browser the lookup chooses in,
// and the customer's orders for the dialog's tab.
void WriteCustomers(CDatabaseEx& database, CResourceManager& manager)
{
    BRBrowserForm customers = Browser(
        CustomersBrowser, "Клиенты демонстрационного приложения", "Клиенты",
        // The key column is named by its table, so that its condition fits the card's query.
        "SELECT demo_customers.id, demo_customers.name, demo_cities.name AS city, "
        "demo_customers.phone, demo_customers.credit_limit, demo_customers.created FROM "
        "dbo.demo_customers LEFT JOIN dbo.demo_cities ON demo_cities.id = "
        "demo_customers.city_id ORDER BY demo_customers.name",
        {{0x1, 6, "Код"}, {0, 34, "Клиент"}, {0, 22, "Город"}, {0, 24, "Телефон"},
         {0, 20, "Кредитный лимит"}, {0, 26, "Создан"}});
    customers.m_dialogName = CustomerDialog;
    customers.m_secondOptions = EditingMask;
    customers.m_helpNumber = WriteCustomersHelp(database);
    Save(manager, customers);

    BRBrowserForm cities = Browser(CitiesBrowser, "Города для выбора в карточке клиента",
                                   "Города", "SELECT id, name FROM dbo.demo_cities ORDER BY name",
                                   {{0x1, 6, "Код"}, {0, 30, "Город"}});
    cities.m_windowRect = {0, 0, 360, 300};
    cities.m_secondOptions = ReadingMask;
    Save(manager, cities);

    BRBrowserForm orders = Browser(
        CustomerOrdersBrowser, "Заказы клиента в его карточке", "Заказы клиента",
        "SELECT o.id, o.ordered, o.note, (SELECT sum(l.quantity * l.price) FROM "
        "dbo.demo_order_lines l WHERE l.order_id = o.id) AS total FROM dbo.demo_orders o "
        "WHERE o.customer_id = @id ORDER BY o.ordered",
        {{0x1, 6, "Номер"}, {0, 18, "Дата"}, {0, 24, "Примечание"}, {0, 12, "Сумма"}});
    orders.m_secondOptions = ReadingMask;
    Save(manager, orders);

    // The customer's card: the name, the city through its lookup, the phone and the limit
    // with their masks, what is left of the limit, and a tab with the customer's orders.
    // Updates and inserts refuse a negative limit.
    BRDialogForm card;
    card.m_objectType = BRTypeDialog;
    card.m_objectName = CustomerDialog;
    card.m_description = "Карточка клиента с заказами";
    card.m_developerId = DeveloperId;
    card.m_title = "Клиент: @name";
    card.m_windowTexts[1] =
        "SELECT id, name, city_id, phone [x20] \"Телефон\", credit_limit [%12.2] "
        "\"Кредитный лимит\" FROM dbo.demo_customers ORDER BY id";
    const std::string refusal = "BEFORE {IF #credit_limit < 0 THEN ERROR "
                                + std::to_string(RefusalError)
                                + " Кредитный лимит не может быть отрицательным}";
    card.m_windowTexts[3] = refusal;   // update
    card.m_windowTexts[5] = refusal;   // insert
    card.m_windowRect = {0, 0, 560, 420};
    card.m_placement = 1;
    card.m_fields.push_back(Box(4, 4, 540, 190));
    card.m_fields.push_back(Line(1, "Наименование", 16, 360));
    auto city = Line(2, "Город", 48, 220, RIDInputLineForm::InputLookup);
    city->m_properties[2] =
        std::string("SELECT id, name FROM dbo.demo_cities ORDER BY name; ") + CitiesBrowser;
    city->m_drawOrMemoOptions = 1;
    city->m_data = 0;
    card.m_fields.push_back(std::move(city));
    card.m_fields.push_back(Line(3, "Телефон", 80, 160));
    card.m_fields.push_back(Line(4, "Кредитный лимит", 112, 140));
    // A calculated line: what is left of the limit after the customer's orders, again
    // whenever the limit is changed.
    auto left = Line(0, "Остаток лимита", 144, 140, RIDInputLineForm::InputLookup);
    left->m_properties[2] =
        "@credit_limit - coalesce((SELECT sum(l.quantity * l.price) FROM dbo.demo_orders o "
        "JOIN dbo.demo_order_lines l ON l.order_id = o.id WHERE o.customer_id = @id), 0)";
    left->m_drawOrMemoOptions = 1;
    left->m_data = 0;
    card.m_fields.push_back(std::move(left));
    // The tab's one page is the browser of the customer's orders.
    auto tabs = std::make_unique<RIDTabForm>();
    tabs->m_flags = RIDlgFieldForm::KindTab;
    tabs->m_rect = {4, 198, 540, 400};
    tabs->m_count = 1;
    tabs->m_properties[1] = std::string("BROWSER ") + CustomerOrdersBrowser;
    card.m_fields.push_back(std::move(tabs));
    Save(manager, card);
    // The same card over no rows, so that it opens for a new customer; a customer not
    // written yet has no orders, so it has no orders tab and nothing left of a limit.
    card.m_fields.pop_back();
    card.m_fields.pop_back();
    card.m_objectName = NewCustomerDialog;
    card.m_description = "Карточка нового клиента";
    card.m_title = "Новый клиент";
    card.m_windowTexts[1] =
        "SELECT id, name, city_id, phone [x20] \"Телефон\", credit_limit [%12.2] "
        "\"Кредитный лимит\" FROM dbo.demo_customers WHERE 1 = 0";
    Save(manager, card);
    // The refusal's code shows its own text; a text the user stored for it stays.
    Bound()
        .Integer("code", RefusalError)
        .Integer("again", RefusalError)
        .Run(database, "INSERT INTO [dbo].[x$error] ([error], [text], [id_language]) SELECT ?, "
                       "'%s', 1 WHERE NOT EXISTS (SELECT 1 FROM [dbo].[x$error] WHERE [error] = ? "
                       "AND [id_language] = 1)");

    SaveProcedure(manager, NewCustomerProcedure, "Новый клиент в его карточке",
                  // A new record (8), not modal (0x200000).
                  std::string("DIALOG ") + NewCustomerDialog + ", " + std::to_string(0x200008));
}

// The goods with their pictures, the orders as a tree under their customers and the
// million movements.
void WriteLists(CResourceManager& manager)
{
    BRBrowserForm goods = Browser(GoodsBrowser, "Товары с картинками", "Товары",
                                  "SELECT id, name, price, picture FROM dbo.demo_goods ORDER BY id",
                                  {{0x1, 6, "Код"}, {0, 30, "Товар"}, {0, 12, "Цена"},
                                   {0, 8, "Картинка"}});
    goods.m_dialogName = GoodsDialog;
    goods.m_secondOptions = EditingMask;
    Save(manager, goods);

    // The goods' card shows the picture, a row of the demo's own file table.
    BRDialogForm card;
    card.m_objectType = BRTypeDialog;
    card.m_objectName = GoodsDialog;
    card.m_description = "Карточка товара с картинкой";
    card.m_developerId = DeveloperId;
    card.m_title = "Товар: @name";
    card.m_windowTexts[1] = "SELECT id, name, price [%10.2], picture FROM dbo.demo_goods ORDER BY id";
    card.m_windowRect = {0, 0, 520, 240};
    card.m_placement = 1;
    card.m_fields.push_back(Line(1, "Товар", 16, 200));
    card.m_fields.push_back(Line(2, "Цена", 48, 100));
    auto picture = Line(3, "Картинка", 80, 0, 0x4 | 0x400);
    picture->m_labelRect = {12, 80, 140, 100};
    picture->m_rect = {148, 80, 268, 200};
    picture->m_properties[2] = "demo_pictures";
    card.m_fields.push_back(std::move(picture));
    Save(manager, card);

    BRBrowserForm orders = Browser(
        OrdersTree, "Заказы под их клиентами", "Заказы",
        "TREE 0x101 SELECT id, name FROM dbo.demo_customers ORDER BY name "
        "TREE 0x1 SELECT id, 'Заказ № ' + CAST(id AS varchar(10)) + ' от ' + "
        "CONVERT(varchar(10), ordered, 104) AS title FROM dbo.demo_orders WHERE customer_id = "
        "@id ORDER BY ordered",
        {{0, 40, "Код"}, {0, 260, "Клиент или заказ"}});
    orders.m_windowRect = {0, 0, 480, 420};
    Save(manager, orders);

    BRBrowserForm movements = Browser(
        MovementsBrowser, "Миллион движений товаров", "Движения",
        "SELECT m.id, m.moved, g.name AS goods, m.quantity, m.amount FROM "
        "dbo.demo_movements m JOIN dbo.demo_goods g ON g.id = m.goods_id ORDER BY m.id",
        {{0x1, 12, "Номер"}, {0, 26, "Время"}, {0, 26, "Товар"}, {0, 14, "Количество"},
         {0, 16, "Сумма"}});
    movements.m_secondOptions = ReadingMask;
    Save(manager, movements);
}

// The Z procedure that writes a sum in words, compiled on the repository's connection.
void WriteWords(CDatabaseEx& database, CResourceManager& manager)
{
    BRZScriptForm words;
    words.m_objectName = WordsProgram;
    words.m_description = "Сумма прописью";
    words.m_developerId = DeveloperId;
    // The sum is the first field of the global record; a second field "show" shows it.
    words.m_zText =
        "{ string a[40], m[10], w[250], q[400]; number n;\r\n"
        "  LogParamStr(1, a); LogParamStr(2, m); strnum(a, n); numAlpha(n, 250, w);\r\n"
        "  sput(q, \"ALIAS DEMO_TOTAL = '%s'\", a); DO_SQL(q);\r\n"
        "  sput(q, \"ALIAS DEMO_IN_WORDS = '%s'\", w); DO_SQL(q);\r\n"
        "  if (strcmp(m, \"show\") == 0) {\r\n"
        "    sput(q, \"THIS Сумма последнего заказа %s: %s\", a, w); DO_SQL(q); }\r\n"
        "  return 0; }";
    std::string errors;
    const int compiled = ZCompileExtFunc(&database, WordsProgram, words.m_zText.c_str(), &errors,
                                         &words.m_compiledCode, nullptr, nullptr);
    // The library keeps the connection it compiled on; the maker's goes when it is done.
    ZConnectionGoes(&database);
    if (compiled != 0)
        throw std::runtime_error("Не удалось скомпилировать " + std::string(WordsProgram) + ": "
                                 + errors);
    Save(manager, words);
}

// The order's report, its sum in words and the chart of sales by month.
void WriteReports(CDatabaseEx& database, CResourceManager& manager)
{
    const std::string order = "(SELECT max(id) FROM dbo.demo_orders)";
    // The last order's sum in the global record, for the Z procedure. The record of a run
    // before goes first: an open global record keeps its row and is not read again.
    const auto total = [&](const char* mode) {
        return "DESTROY @@;\r\n@@ SELECT CAST(sum(quantity * price) AS varchar(20)) AS total, '"
               + std::string(mode) + "' AS mode FROM dbo.demo_order_lines WHERE order_id = "
               + order + ";\r\nUDF Z " + WordsProgram + ";\r\n";
    };
    SaveProcedure(manager, OrderReportProcedure, "Отчёт по последнему заказу",
                  total("report") + "PREVIEW Заказ;\r\n"
                  "PREVIEW SELECT o.id, o.ordered, c.name FROM dbo.demo_orders o JOIN "
                  "dbo.demo_customers c ON c.id = o.customer_id WHERE o.id = " + order + ";\r\n"
                  "PREVIEW SELECT g.name, l.quantity, l.price, l.quantity * l.price FROM "
                  "dbo.demo_order_lines l JOIN dbo.demo_goods g ON g.id = l.goods_id WHERE "
                  "l.order_id = " + order + " ORDER BY l.id;\r\n"
                  "PREVIEW :DEMO_TOTAL;\r\n"
                  "PREVIEW :DEMO_IN_WORDS;\r\n"
                  "PREVIEW");
    SaveProcedure(manager, WordsProcedure, "Сумма последнего заказа прописью", total("show"));

    // The chart: one bar a month, the sum of the month's order lines.
    Bound().Text("name", SalesChart).Run(database, "DELETE FROM [dbo].[X_CHART_VIEW] WHERE [Name] = ?");
    Bound().Text("name", SalesChart).Run(database, "DELETE FROM [dbo].[X_CHART_FRAME] WHERE [Name] = ?");
    Bound()
        .Text("name", SalesChart)
        .Text("title", "Продажи по месяцам")
        .Text("x", "Месяц")
        .Text("y", "Сумма, руб.")
        .Integer("type", 3)
        .Text("query", "SELECT to_char(o.ordered, 'YYYY-MM') AS month, sum(l.quantity * l.price) "
                       "AS total FROM dbo.demo_orders o JOIN dbo.demo_order_lines l ON "
                       "l.order_id = o.id GROUP BY to_char(o.ordered, 'YYYY-MM') ORDER BY 1")
        .Run(database, "INSERT INTO [dbo].[X_CHART_VIEW] ([Name], [Title], [X_Name], [Y_Name], "
                       "[Chart_Type], [Query], [Fmt_AxisY], [ID_HELP]) "
                       "VALUES (?, ?, ?, ?, ?, ?, '', 0)");
    Bound()
        .Text("name", SalesChart)
        .Text("title", "Продажи по месяцам")
        .Text("view", SalesChart)
        .Run(database, "INSERT INTO [dbo].[X_CHART_FRAME] ([Name], [NumRow], [Title], [LeftPos], "
                       "[TopPos], [Size_X], [Size_Y], [ShowOptions], [View_Col_1_Type], "
                       "[View_Col_1], [View_Col_1_Timer]) VALUES (?, 0, ?, -1, -1, -1, -1, 0, 0, "
                       "?, 0)");
    SaveProcedure(manager, SalesChartProcedure, "Продажи по месяцам",
                  std::string("XCHART ") + SalesChart);
}

RIMenuItemForm MenuItem(int kind, int level, const char* caption, const char* object,
                        int hotKey, const char* hint)
{
    RIMenuItemForm item;
    item.m_itemKind = kind;
    item.m_level = level;
    item.m_caption = caption;
    item.m_objectName = object;
    item.m_hotKey = hotKey;
    item.m_hint = hint;
    return item;
}

void WriteMenuAndModule(CDatabaseEx& database, CResourceManager& manager)
{
    BRMenuForm menu;
    menu.m_objectType = BRTypeMenu;
    menu.m_objectName = MenuName;
    menu.m_description = "Меню демонстрационного приложения";
    menu.m_developerId = DeveloperId;
    menu.m_items = {
        MenuItem(9, 0, "~Демо", "", 0, "Команды демонстрационного приложения"),
        MenuItem(1, 1, "~Клиенты", CustomersBrowser, 0, "Клиенты: поиск, фильтр, карточка"),
        MenuItem(1, 1, "~Товары", GoodsBrowser, 0, "Товары с картинками"),
        MenuItem(1, 1, "~Заказы", OrdersTree, 0, "Заказы под их клиентами"),
        MenuItem(1, 1, "Дви~жения", MovementsBrowser, 0, "Миллион движений товаров"),
        MenuItem(5, 1, "~Новый клиент", NewCustomerProcedure, 0, "Карточка нового клиента"),
        MenuItem(5, 1, "~Отчёт по заказу", OrderReportProcedure, 0,
                 "Отчёт по последнему заказу"),
        MenuItem(5, 1, "Продажи по ~месяцам", SalesChartProcedure, 0, "График продаж"),
        MenuItem(5, 1, "Сумма ~прописью", WordsProcedure, 0,
                 "Сумма последнего заказа прописью"),
        MenuItem(8, 1, "", "", 0, ""),
        MenuItem(5, 1, "~Привет", HelloProcedure, HelloHotKey, "Приветствие и строка журнала"),
        MenuItem(5, 1, "~Долгий запрос", WaitProcedure, WaitHotKey,
                 "Минута ожидания на сервере; F8 отменяет запрос"),
        MenuItem(1, 1, "~Журнал", LogBrowser, 0, "Записи журнала демонстрационного приложения"),
        MenuItem(4, 1, "~Рабочий стол", DeskWindow, 0, "Три журнала в одном окне"),
        MenuItem(6, 1, "К~лиент", ClientDialog, 0, "Карточка клиента"),
    };
    Save(manager, menu);

    BRModuleForm module;
    module.m_objectType = BRTypeModule;
    module.m_objectName = ModuleCode;
    module.m_moduleName = "Демонстрационный модуль";
    module.m_description = "Модуль демонстрационного приложения";
    module.m_developerId = DeveloperId;
    // The browser's event procedure is a procedure of the session, made as the module
    // starts: it gets the event's code, the field's value, the field's number and a text,
    // and the codes of activation and closing leave a row.
    module.m_constructorText = std::string("PROC ") + LogBrowserProcedure
                               + " = { (ev_code, ev_value, ev_field, ev_text); "
                                 "IF ev_code == 42 OR ev_code == 4 THEN "
                                 "INSERT INTO dbo.demo_log (station, note) "
                                 "VALUES (CURSTATION, 'log ev_code') };\r\n"
                                 "ARM DEMO";
    module.m_destructorText = "INSERT INTO dbo.demo_log (station, note) "
                              "VALUES (CURSTATION, 'exit')";
    module.m_moduleIcon = IconName;
    Save(manager, module);
    Bound()
        .Text("app", ApplicationName)
        .Text("module", ModuleCode)
        .Run(database, "UPDATE [dbo].[xModules] SET [AppName] = ? WHERE [ModuleCode] = ?");

    const std::vector<std::uint8_t> icon = PictureBytes(32, 0xFF1F5FA8, 0xFFF2B134, 2, "ico");
    Bound()
        .Text("devid", DeveloperId)
        .Text("name", IconName)
        .Text("type", "ICO")
        .Integer("x", 32)
        .Integer("y", 32)
        .Bytes("data", icon)
        .Run(database, "INSERT INTO [dbo].[xImage] ([DevId], [Name], [Type], [Size_X], "
                       "[Size_Y], [Data]) VALUES (CAST(? AS uniqueidentifier), ?, ?, ?, ?, ?)");

    for (const auto& [kind, name] : Members)
        Bound()
            .Text("module", ModuleCode)
            .Integer("kind", kind)
            .Text("name", name)
            .Run(database, "INSERT INTO [dbo].[xModule_Object] ([ModuleCode], "
                           "[id_ObjectType], [ObjectName]) VALUES (?, ?, ?)");
}

}

void Save(CResourceManager& manager, const BRItemForm& form)
{
    if (manager.SaveResource(form) != RM_OK)
        throw std::runtime_error("Не удалось сохранить объект " + form.m_objectName);
}

std::vector<std::uint8_t> PictureBytes(int size, std::uint32_t background, std::uint32_t mark,
                                       int shape, const char* format)
{
    // A bitmap has no transparency: its corners are white.
    const bool opaque = std::string_view(format) == "bmp";
    QImage image(size, size, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    image.fill(opaque ? QColor(Qt::white) : QColor(Qt::transparent));
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(background));
        const qreal edge = size / 32.0;
        painter.drawRoundedRect(QRectF(edge, edge, size - 2 * edge, size - 2 * edge), 6 * edge,
                                6 * edge);
        painter.setBrush(QColor::fromRgba(mark));
        const QRectF inner(size / 4.0, size / 4.0, size / 2.0, size / 2.0);
        switch (shape) {
        case 0:
            painter.drawRect(inner);
            break;
        case 1: {
            const QPointF points[] = {{inner.center().x(), inner.top()},
                                      {inner.right(), inner.bottom()},
                                      {inner.left(), inner.bottom()}};
            painter.drawPolygon(points, 3);
            break;
        }
        case 3:
            painter.drawRoundedRect(inner, 2 * edge, 2 * edge);
            break;
        default:
            painter.drawEllipse(inner);
            break;
        }
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        throw std::runtime_error("Не удалось построить картинку");
    return {data.begin(), data.end()};
}

void WriteObjects(CDatabaseEx& database, CResourceManager& manager)
{
    WriteFirstObjects(manager);
    WriteCustomers(database, manager);
    WriteLists(manager);
    WriteWords(database, manager);
    WriteReports(database, manager);
    WriteMenuAndModule(database, manager);
}

}
