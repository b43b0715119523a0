// The statements over object and module rows that several operations of the library share.
#pragma once

namespace stockroom {

// Every module row, all twelve columns; a filter of the code may follow.
inline constexpr const char* ModuleRowsStatement =
    "SELECT [ModuleCode], [ModuleName], [Creator], [CreateDate], [Editor], [EditDate], "
    "[Description], [Link], [FileName], [ObjectData], [CRC] , [DevID] FROM [dbo].[xModules] ";
// The row of one module, by its code.
inline constexpr const char* ModuleRowStatement =
    "SELECT [ModuleCode], [ModuleName], [Creator], [CreateDate], [Editor], [EditDate], "
    "[Description], [Link], [FileName], [ObjectData], [CRC] , [DevID] FROM [dbo].[xModules] "
    "WHERE [ModuleCode] = ? ";
// Every base object row, all thirteen columns.
inline constexpr const char* ObjectRowsStatement =
    "SELECT [id_ObjectType], [ObjectName], [Description], [Creator], [CreateDate], [Editor], "
    "[EditDate], [Link], [FileName], [ObjectData], [CompiledData], [CRC], [DevId] FROM "
    "[dbo].[xObjects]";
// The row of one base object, by kind and name.
inline constexpr const char* ObjectRowStatement =
    "SELECT [id_ObjectType], [ObjectName], [Description], [Creator], [CreateDate], [Editor], "
    "[EditDate], [Link], [FileName], [ObjectData], [CompiledData], [CRC] , [DevID] FROM "
    "[dbo].[xObjects] WHERE [id_ObjectType] = ? And [ObjectName] = ?";
// The count of base objects and modules.
inline constexpr const char* CountObjectsStatement =
    "SELECT (SELECT COUNT(id_ObjectType) FROM [dbo].[xObjects])+(SELECT COUNT(ModuleCode) "
    "FROM [dbo].[xModules])";

}
