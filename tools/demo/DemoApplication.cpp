// The demonstration application, written through the resource manager and bound statements.
#include "demo/DemoApplication.h"

#include <odbc/CDBException.h>
#include <quordata/CArrayPointParam.h>
#include <quordata/CDatabaseEx.h>
#include <quordata/CDBFieldValue.h>
#include <stockroom/BRBrowserForm.h>
#include <stockroom/BRDialogForm.h>
#include <stockroom/BRMDIForm.h>
#include <stockroom/BRMenuForm.h>
#include <stockroom/BRModuleForm.h>
#include <stockroom/BRProcForm.h>
#include <stockroom/BRType.h>
#include <stockroom/CResourceManager.h>
#include <stockroom/ResultCodes.h>

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace demo {

namespace {

constexpr char IconName[] = "DEMO";

// Values bound as parameters; the buffers stay put until the statement has run.
class Bound
{
public:
    Bound& Text(const char* name, std::string_view value)
    {
        std::string& buffer = m_texts.emplace_back(value);
        buffer.push_back('\0');
        m_parameters.AddParam(name, reinterpret_cast<char**>(buffer.data()), buffer.size(),
                              SQL_VARCHAR, SQL_PARAM_INPUT);
        return *this;
    }
    Bound& Integer(const char* name, std::int32_t value)
    {
        m_integers.push_back(value);
        m_parameters.AddParam(name, &m_integers.back(), SQL_INTEGER, SQL_PARAM_INPUT);
        return *this;
    }
    Bound& Bytes(const char* name, const std::vector<std::uint8_t>& value)
    {
        std::vector<std::uint8_t>& buffer = m_bytes.emplace_back(value);
        SQLLEN& length = m_lengths.emplace_back(static_cast<SQLLEN>(buffer.size()));
        m_parameters.AddParam(name, reinterpret_cast<std::uint8_t**>(buffer.data()),
                              buffer.size(), &length, SQL_LONGVARBINARY, SQL_PARAM_INPUT);
        return *this;
    }
    void Run(CDatabaseEx& database, const char* sql) { database.ExecuteSQL_Ex(sql, &m_parameters); }
    bool Query(CDatabaseEx& database, const char* sql, CDBTypedPtrArrayEx<CDBFieldValue*>& row)
    {
        return database.GetOneRecord(sql, row, &m_parameters);
    }

private:
    CArrayPointParam m_parameters;
    std::deque<std::string> m_texts;
    std::deque<std::int32_t> m_integers;
    std::deque<std::vector<std::uint8_t>> m_bytes;
    std::deque<SQLLEN> m_lengths;
};

// The module's icon: a 32 by 32 picture in the icon file format.
std::vector<std::uint8_t> IconBytes()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x1F, 0x5F, 0xA8));
        painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
        painter.setBrush(QColor(0xF2, 0xB1, 0x34));
        painter.drawEllipse(QRectF(8, 8, 16, 16));
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "ico");
    if (!writer.write(image))
        throw std::runtime_error("Не удалось построить значок модуля");
    return {data.begin(), data.end()};
}

void Save(CResourceManager& manager, const BRItemForm& form)
{
    if (manager.SaveResource(form) != RM_OK)
        throw std::runtime_error("Не удалось сохранить объект " + form.m_objectName);
}

void SaveProcedure(CResourceManager& manager, const char* name, const char* description,
                   const char* text)
{
    BRProcForm procedure;
    procedure.m_objectType = BRTypeProc;
    procedure.m_objectName = name;
    procedure.m_description = description;
    procedure.m_developerId = DeveloperId;
    procedure.m_scriptText = text;
    Save(manager, procedure);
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

void WriteDemo(CDatabaseEx& database, CResourceManager& manager)
{
    Bound()
        .Text("devid", DeveloperId)
        .Text("company", "Демонстрационный разработчик")
        .Text("mail", "demo@example.invalid")
        .Run(database, "INSERT INTO [dbo].[xDevelopers] ([DevId], [CompanyName], [E_Mail]) "
                       "VALUES (CAST(? AS uniqueidentifier), ?, ?)");
    Bound()
        .Text("app", ApplicationName)
        .Text("version", "1.0")
        .Text("copyright", "Демонстрационное приложение")
        .Text("devid", DeveloperId)
        .Run(database, "INSERT INTO [dbo].[xApp] ([AppName], [AppVer], [CopyrightInfo], [DevId]) "
                       "VALUES (?, ?, ?, CAST(? AS uniqueidentifier))");
    // A table of an earlier demo stays with its rows.
    CDBTypedPtrArrayEx<CDBFieldValue*> row;
    database.GetOneRecord("SELECT OBJECT_ID('dbo.demo_log')", row);
    if (row.GetSize() == 0 || row[0]->m_varValue.m_dwType == DBVT_NULL)
        database.ExecuteSQL("CREATE TABLE [dbo].[demo_log] ("
                            "[id] int IDENTITY(1,1) PRIMARY KEY, [station] int NULL, "
                            "[note] varchar(255) NULL, "
                            "[logged] datetime NOT NULL DEFAULT getdate())");

    database.GetOneRecord("SELECT OBJECT_ID('dbo.demo_client')", row);
    if (row.GetSize() == 0 || row[0]->m_varValue.m_dwType == DBVT_NULL)
        database.ExecuteSQL("CREATE TABLE [dbo].[demo_client] ("
                            "[id] int IDENTITY(1,1) PRIMARY KEY, [name] varchar(60) NULL, "
                            "[birth] datetime NULL, [amount] numeric(12,2) NULL, "
                            "[kind] smallint NULL)");

    SaveProcedure(manager, HelloProcedure, "Приветствие и строка журнала",
                  "THIS Здравствуйте! Это демонстрационное приложение Quor.;\r\n"
                  "INSERT INTO dbo.demo_log (station, note) VALUES (CURSTATION, 'DEMO_HELLO')");
    SaveProcedure(manager, WaitProcedure,
                  "Долгий запрос: минута ожидания на сервере (F8 отменяет)",
                  "SELECT pg_sleep(60)");

    // The log's browser: the newest rows first, the last row's number in the title after
    // the module's picture.
    BRBrowserForm browser;
    browser.m_objectType = BRTypeBrowser;
    browser.m_objectName = LogBrowser;
    browser.m_description = "Журнал демонстрационного приложения";
    browser.m_developerId = DeveloperId;
    browser.m_title = std::string("\\4") + IconName + "/Журнал демо, запись @id";
    browser.m_windowTexts[1] = "SELECT id, station, note, logged FROM dbo.demo_log ORDER BY id DESC";
    browser.m_columns = {{0, 8, "Номер"}, {0, 10, "Станция"}, {0, 40, "Запись"}, {0, 20, "Время"}};
    // Wide enough for its columns, centred in the main frame.
    browser.m_windowRect = {0, 0, 720, 400};
    browser.m_placement = 1;
    Save(manager, browser);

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
    auto box = std::make_unique<RIDRectForm>();
    box->m_flags = RIDlgFieldForm::KindRect;
    box->m_rect = {4, 4, 340, 180};
    client.m_fields.push_back(std::move(box));
    const struct
    {
        int field;
        const char* label;
    } lines[] = {{1, "Фамилия"}, {2, "Дата рождения"}, {3, "Сумма"}, {4, "Вид"}};
    int top = 14;
    for (const auto& [field, label] : lines) {
        auto line = std::make_unique<RIDInputLineForm>();
        line->m_flags = RIDlgFieldForm::KindInputLine;
        line->m_fieldNumber = field;
        line->m_labelRect = {12, top, 120, top + 20};
        line->m_rect = {124, top, 330, top + 20};
        line->m_properties[1] = label;
        client.m_fields.push_back(std::move(line));
        top += 32;
    }
    Save(manager, client);

    BRMenuForm menu;
    menu.m_objectType = BRTypeMenu;
    menu.m_objectName = MenuName;
    menu.m_description = "Меню демонстрационного приложения";
    menu.m_developerId = DeveloperId;
    menu.m_items = {
        MenuItem(9, 0, "~Демо", "", 0, "Команды демонстрационного приложения"),
        MenuItem(5, 1, "~Привет", HelloProcedure, HelloHotKey, "Приветствие и строка журнала"),
        MenuItem(5, 1, "~Долгий запрос", WaitProcedure, WaitHotKey,
                 "Минута ожидания на сервере; F8 отменяет запрос"),
        MenuItem(1, 1, "~Журнал", LogBrowser, 0, "Записи журнала демонстрационного приложения"),
        MenuItem(4, 1, "~Рабочий стол", DeskWindow, 0, "Три журнала в одном окне"),
        MenuItem(6, 1, "~Клиент", ClientDialog, 0, "Карточка клиента"),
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

    const std::vector<std::uint8_t> icon = IconBytes();
    Bound()
        .Text("devid", DeveloperId)
        .Text("name", IconName)
        .Text("type", "ICO")
        .Integer("x", 32)
        .Integer("y", 32)
        .Bytes("data", icon)
        .Run(database, "INSERT INTO [dbo].[xImage] ([DevId], [Name], [Type], [Size_X], "
                       "[Size_Y], [Data]) VALUES (CAST(? AS uniqueidentifier), ?, ?, ?, ?, ?)");

    const std::pair<int, const char*> members[] = {
        {BRTypeMenu, MenuName},      {BRTypeProc, HelloProcedure},
        {BRTypeProc, WaitProcedure}, {BRTypeBrowser, LogBrowser},
        {BRTypeMDI, DeskWindow},     {BRTypeDialog, ClientDialog}};
    for (const auto& [kind, name] : members)
        Bound()
            .Text("module", ModuleCode)
            .Integer("kind", kind)
            .Text("name", name)
            .Run(database, "INSERT INTO [dbo].[xModule_Object] ([ModuleCode], "
                           "[id_ObjectType], [ObjectName]) VALUES (?, ?, ?)");
}

}

Outcome MakeDemoApplication(CDatabaseEx& database, std::string& message)
{
    CResourceManager manager;
    if (!database.IsOpen() || !manager.Init(&database, 0, 0, 0, 0)) {
        message = "Нет соединения с репозиторием";
        return Outcome::Failed;
    }
    manager.SetExtSegmentStatus(0);
    manager.SetUserPermitionsStatus(0);
    try {
        database.BeginTrans();
        // Asked inside the transaction, so that a second maker at the same time fails on
        // the module's key instead of writing a second demo.
        CDBTypedPtrArrayEx<CDBFieldValue*> row;
        if (Bound().Text("module", ModuleCode)
                .Query(database, "SELECT 1 FROM [dbo].[xModules] WHERE [ModuleCode] = ?", row)) {
            database.Rollback();
            message = "Модуль DEMO уже есть";
            return Outcome::AlreadyThere;
        }
        WriteDemo(database, manager);
        database.CommitTrans();
        message = "Демонстрационное приложение записано";
        return Outcome::Made;
    } catch (const CDBException& e) {
        message = e.m_strError;
    } catch (const std::exception& e) {
        message = e.what();
    }
    try {
        database.Rollback();
    } catch (const CDBException&) {
        // The connection is gone: the server has rolled the transaction back itself.
    }
    return Outcome::Failed;
}

}
