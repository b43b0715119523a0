// The demonstration application: the version check and the one transaction that writes it.
#include "demo/DemoApplication.h"

#include "DemoWriting_p.h"

#include <odbc/CDBException.h>
#include <stockroom/CResourceManager.h>
#include <text/CaseRules.h>

#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace demo {

namespace {

// Whether version text `a` is older than `b`, part by part ("1.10" is newer than "1.9").
bool Older(std::string_view a, std::string_view b)
{
    while (!a.empty() || !b.empty()) {
        const auto part = [](std::string_view& text) {
            const std::size_t point = text.find('.');
            const long value = std::strtol(std::string(text.substr(0, point)).c_str(), nullptr, 10);
            text = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
            return value;
        };
        const long left = part(a);
        const long right = part(b);
        if (left != right)
            return left < right;
    }
    return false;
}

std::string Text(const CDBFieldValue& value)
{
    std::string text;
    if (value.m_varValue.m_dwType != DBVT_NULL)
        value.m_varValue.GetData(text, 0);
    return text;
}

// The developer and the application of this version.
void WriteApplication(CDatabaseEx& database)
{
    CDBTypedPtrArrayEx<CDBFieldValue*> row;
    if (!Bound().Text("devid", DeveloperId)
             .Query(database, "SELECT 1 FROM [dbo].[xDevelopers] WHERE [DevId] = "
                              "CAST(? AS uniqueidentifier)", row))
        Bound()
            .Text("devid", DeveloperId)
            .Text("company", "Демонстрационный разработчик")
            .Text("mail", "demo@example.invalid")
            .Run(database, "INSERT INTO [dbo].[xDevelopers] ([DevId], [CompanyName], [E_Mail]) "
                           "VALUES (CAST(? AS uniqueidentifier), ?, ?)");
    Bound()
        .Text("app", ApplicationName)
        .Text("version", Version)
        .Text("copyright", "Демонстрационное приложение")
        .Text("devid", DeveloperId)
        .Run(database, "INSERT INTO [dbo].[xApp] ([AppName], [AppVer], [CopyrightInfo], [DevId]) "
                       "VALUES (?, ?, ?, CAST(? AS uniqueidentifier))");
}

// The demo's objects that are there already, of the demo's developer, are removed to be
// written anew; an object of another developer under one of the demo's names stops the
// demo, so that nothing of the user's is written over.
void RemoveOwnObjects(CDatabaseEx& database)
{
    for (const auto& [kind, name] : Members) {
        CDBTypedPtrArrayEx<CDBFieldValue*> row;
        if (!Bound().Integer("kind", kind).Text("name", name).Query(
                database, "SELECT [ObjectData] FROM [dbo].[xObjects] WHERE [id_ObjectType] = ? "
                          "AND [ObjectName] = ?", row))
            continue;
        std::vector<std::uint8_t> data;
        if (row.GetSize() > 0)
            row[0]->m_varValue.GetData(data);
        std::string developer;
        std::int32_t protection = 0;
        if (!CResourceManager::GetDevIdFromObjectData(kind, data, developer, protection)
            || !text::EqualNoCase(developer, DeveloperId))
            throw std::runtime_error(std::string("Объект ") + name
                                     + " уже есть и принадлежит другому разработчику; "
                                       "демонстрационное приложение не записано");
        Bound().Integer("kind", kind).Text("name", name).Run(
            database, "DELETE FROM [dbo].[xObjects] WHERE [id_ObjectType] = ? AND [ObjectName] = ?");
    }
}

// What an older demo stored of its own besides its objects: its module with the
// memberships, its icon and its application. Every table stays.
void RemoveOlderDemo(CDatabaseEx& database)
{
    Bound().Text("module", ModuleCode)
        .Run(database, "DELETE FROM [dbo].[xModule_Object] WHERE [ModuleCode] = ?");
    Bound().Text("module", ModuleCode)
        .Run(database, "DELETE FROM [dbo].[xModules] WHERE [ModuleCode] = ?");
    Bound().Text("devid", DeveloperId)
        .Run(database, "DELETE FROM [dbo].[xImage] WHERE [DevId] = CAST(? AS uniqueidentifier) "
                       "AND [Name] = 'DEMO'");
    Bound().Text("app", ApplicationName)
        .Run(database, "DELETE FROM [dbo].[xApp] WHERE [AppName] = ?");
}

}

Outcome MakeDemoApplication(CDatabaseEx& database, std::string& message, int movements)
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
        const bool there = Bound().Text("module", ModuleCode).Query(
            database,
            "SELECT a.[AppVer] FROM [dbo].[xModules] m LEFT JOIN [dbo].[xApp] a ON "
            "a.[AppName] = m.[AppName] WHERE m.[ModuleCode] = ?",
            row);
        if (there && !Older(row.GetSize() > 0 ? Text(*row[0]) : std::string(), Version)) {
            database.Rollback();
            message = "Модуль DEMO уже есть";
            return Outcome::AlreadyThere;
        }
        if (there)
            RemoveOlderDemo(database);
        RemoveOwnObjects(database);
        WriteApplication(database);
        WriteTables(database, movements);
        WriteObjects(database, manager);
        database.CommitTrans();
        message = there ? "Демонстрационное приложение обновлено до версии " + std::string(Version)
                        : "Демонстрационное приложение записано";
        return there ? Outcome::Replaced : Outcome::Made;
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
