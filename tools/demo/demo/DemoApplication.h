// The demonstration application: customers, cities, goods with pictures, orders with their
// lines and a million movements, with their browsers, a tree of orders, dialogs with a
// lookup and triggers, a text report, a chart, a Z procedure, the first demo's log, desk and
// client, the menu DEMO and the module DEMO with its icon and memberships. Written in one
// transaction when the module is missing or of an older version; tables that are there keep
// their rows.
#pragma once
#include <string>
#include <utility>

class CDatabaseEx;

namespace demo {

// The demo's version, kept as the version of its application; a repository with an older
// one gets the demo's objects anew.
inline constexpr char Version[] = "2.2";
inline constexpr char ModuleCode[] = "DEMO";
inline constexpr char MenuName[] = "DEMO";
inline constexpr char HelloProcedure[] = "DEMO_HELLO";
inline constexpr char WaitProcedure[] = "DEMO_WAIT";
inline constexpr char LogBrowser[] = "DEMO_LOG";
// An MDI window of three log panes: one row above, two side by side below; opening and
// closing it each leave a row.
inline constexpr char DeskWindow[] = "DEMO_DESK";
// The dialog of a client of dbo.demo_client (identity id, name, birth date, amount, kind).
inline constexpr char ClientDialog[] = "DEMO_CLIENT";
// The browser's event procedure, made by the module's start text: a row in demo_log when
// the window is activated (42) and when it closes (4).
inline constexpr char LogBrowserProcedure[] = "B:DEMO_LOG";
// dbo.demo_customers in a browser that edits through the customer's card.
inline constexpr char CustomersBrowser[] = "DEMO_CUSTOMERS";
// The card: name, city (a lookup), phone, credit limit, the limit a month, the orders.
inline constexpr char CustomerDialog[] = "DEMO_CUSTOMER";
// The customers' help page of [x_help], the browser's help (F1).
inline constexpr char CustomersHelp[] = "Демо: клиенты";
// The card over no rows, for a new customer.
inline constexpr char NewCustomerDialog[] = "DEMO_NEW_CUSTOMER_CARD";
inline constexpr char CitiesBrowser[] = "DEMO_CITIES";
inline constexpr char CustomerOrdersBrowser[] = "DEMO_CUSTOMER_ORDERS";
inline constexpr char NewCustomerProcedure[] = "DEMO_NEW_CUSTOMER";
inline constexpr char GoodsBrowser[] = "DEMO_GOODS";
inline constexpr char GoodsDialog[] = "DEMO_GOODS_CARD";
// Customers and under each its orders.
inline constexpr char OrdersTree[] = "DEMO_ORDERS";
inline constexpr char MovementsBrowser[] = "DEMO_MOVEMENTS";
// The Z procedure that puts a sum in words into the variable DEMO_IN_WORDS: a variable of
// the program's own name would stand for the program in the next call of it.
inline constexpr char WordsProgram[] = "DEMO_WORDS";
inline constexpr char WordsProcedure[] = "DEMO_ORDER_WORDS";
inline constexpr char OrderReportProcedure[] = "DEMO_ORDER_REPORT";
// The chart and its one-cell window, and the procedure that opens it.
inline constexpr char SalesChart[] = "DEMO_SALES";
inline constexpr char SalesChartProcedure[] = "DEMO_SALES_CHART";
inline constexpr char ApplicationName[] = "Демонстрация Quor";
// The demo's developer: one fixed id, so every repository's demo is the same developer's.
inline constexpr char DeveloperId[] = "6D3A1C2E-5B7F-4E21-9C0D-3F8A2B1E4D5C";
// Hot keys as the menu stores them: F5 and F11 (virtual keys 0x74, 0x7A). F6 to F9 stay
// free: a hot key there is a browser's record procedure and takes the browsers' own
// editing away.
inline constexpr int HelloHotKey = 0x74;
inline constexpr int WaitHotKey = 0x7A;
// The rows of the generated movements table.
inline constexpr int Movements = 1000000;
// The movements tests write: enough rows for more than a screen, written in moments.
inline constexpr int TestMovements = 2000;

// The module's members, by object kind and name.
inline constexpr std::pair<int, const char*> Members[] = {
    {1, ClientDialog},         {1, CustomerDialog},        {1, GoodsDialog},
    {1, NewCustomerDialog},
    {2, LogBrowser},           {2, CustomersBrowser},      {2, CitiesBrowser},
    {2, CustomerOrdersBrowser}, {2, GoodsBrowser},         {2, OrdersTree},
    {2, MovementsBrowser},     {3, DeskWindow},            {4, HelloProcedure},
    {4, WaitProcedure},        {4, NewCustomerProcedure},  {4, OrderReportProcedure},
    {4, WordsProcedure},       {4, SalesChartProcedure},   {5, MenuName},
    {12, WordsProgram},
};

// Made: written into a repository without the demo; Replaced: an older demo's objects
// replaced; AlreadyThere: this version or a newer one is there and nothing was written.
enum class Outcome { Made, Replaced, AlreadyThere, Failed };

// Writes the demo on the open repository connection. With Failed nothing stays written and
// `message` says why (code page 1251). `movements` is the size of the generated table.
Outcome MakeDemoApplication(CDatabaseEx& database, std::string& message,
                            int movements = Movements);

}
