-- InstApp_Scenary.sql: applies the temporary tables of the installation to the repository
-- in the installation's transaction: rows that exist are updated, the others inserted, the
-- objects to delete deleted, the links of the exported objects replaced when the file asks,
-- with one history row and one protocol row per object.

SELECT set_config('quor.installation', '1', 1 = 1)
GO
SELECT set_config('quor.disable_archive', '1', 1 = 1) FROM [#quortmp_Options]
    WHERE [Name] = 'DISABLE_ARCHIVE' AND [Value] = '1'
GO
-- [xObjects]
INSERT INTO [#quortmp_Protocol] ([Shift], [MsgText])
    SELECT 1, CASE WHEN EXISTS (SELECT 1 FROM [dbo].[xObjects] R WHERE R.[id_ObjectType] = T.[id_ObjectType] AND R.[ObjectName] = T.[ObjectName])
        THEN 'Обновлен: ' ELSE 'Добавлен: ' END + CASE T.[id_ObjectType] WHEN 1 THEN 'Диалоги' WHEN 2 THEN 'Списки' WHEN 3 THEN 'MDI-окна' WHEN 4 THEN 'Процедуры' WHEN 5 THEN 'Меню' WHEN 12 THEN 'Z процедуры' ELSE 'Объекты' END + ' : ' + ISNULL(T.[ObjectName], '')
    FROM [#quortmp_xObjects] T
GO
INSERT INTO [dbo].[xImportHistory] ([id_ImportFile], [id_ObjectType], [ObjectName],
    [DevID_old], [DevID_new], [Operation])
    SELECT (SELECT TOP 1 CAST([Value] AS int) FROM [#quortmp_Options] WHERE [Name] = 'ID_IMPORTFILE'), T.[id_ObjectType], ISNULL(T.[ObjectName], ''),
        (SELECT TOP 1 R.[DevId] FROM [dbo].[xObjects] R WHERE R.[id_ObjectType] = T.[id_ObjectType] AND R.[ObjectName] = T.[ObjectName]), T.[DevId],
        CASE WHEN EXISTS (SELECT 1 FROM [dbo].[xObjects] R WHERE R.[id_ObjectType] = T.[id_ObjectType] AND R.[ObjectName] = T.[ObjectName])
            THEN 'UPDATE' ELSE 'INSERT' END
    FROM [#quortmp_xObjects] T
GO
UPDATE R SET [Description] = T.[Description],
    [Creator] = T.[Creator],
    [CreateDate] = T.[CreateDate],
    [Editor] = T.[Editor],
    [EditDate] = T.[EditDate],
    [Link] = T.[Link],
    [FileName] = T.[FileName],
    [CRC] = T.[CRC],
    [DevId] = T.[DevId],
    [ObjectData] = T.[ObjectData],
    [CompiledData] = T.[CompiledData]
    FROM [dbo].[xObjects] R INNER JOIN [#quortmp_xObjects] T ON R.[id_ObjectType] = T.[id_ObjectType] AND R.[ObjectName] = T.[ObjectName]
GO
INSERT INTO [dbo].[xObjects] ([id_ObjectType], [ObjectName], [Description], [Creator], [CreateDate], [Editor], [EditDate], [Link], [FileName], [CRC], [DevId], [ObjectData], [CompiledData])
    SELECT T.[id_ObjectType], T.[ObjectName], T.[Description], T.[Creator], T.[CreateDate], T.[Editor], T.[EditDate], T.[Link], T.[FileName], T.[CRC], T.[DevId], T.[ObjectData], T.[CompiledData]
    FROM [#quortmp_xObjects] T WHERE NOT EXISTS (SELECT 1 FROM [dbo].[xObjects] R WHERE R.[id_ObjectType] = T.[id_ObjectType] AND R.[ObjectName] = T.[ObjectName])
GO
-- [xModules]
INSERT INTO [#quortmp_Protocol] ([Shift], [MsgText])
    SELECT 1, CASE WHEN EXISTS (SELECT 1 FROM [dbo].[xModules] R WHERE R.[ModuleCode] = T.[ModuleCode])
        THEN 'Обновлен: ' ELSE 'Добавлен: ' END + 'Модули' + ' : ' + ISNULL(T.[ModuleCode], '')
    FROM [#quortmp_xModules] T
GO
INSERT INTO [dbo].[xImportHistory] ([id_ImportFile], [id_ObjectType], [ObjectName],
    [DevID_old], [DevID_new], [Operation])
    SELECT (SELECT TOP 1 CAST([Value] AS int) FROM [#quortmp_Options] WHERE [Name] = 'ID_IMPORTFILE'), 11, ISNULL(T.[ModuleCode], ''),
        (SELECT TOP 1 R.[DevID] FROM [dbo].[xModules] R WHERE R.[ModuleCode] = T.[ModuleCode]), T.[DevID],
        CASE WHEN EXISTS (SELECT 1 FROM [dbo].[xModules] R WHERE R.[ModuleCode] = T.[ModuleCode])
            THEN 'UPDATE' ELSE 'INSERT' END
    FROM [#quortmp_xModules] T
GO
UPDATE R SET [ModuleName] = T.[ModuleName],
    [Creator] = T.[Creator],
    [CreateDate] = T.[CreateDate],
    [Editor] = T.[Editor],
    [EditDate] = T.[EditDate],
    [Description] = T.[Description],
    [Link] = T.[Link],
    [FileName] = T.[FileName],
    [CRC] = T.[CRC],
    [DevID] = T.[DevID],
    [AppName] = T.[AppName],
    [ObjectData] = T.[ObjectData]
    FROM [dbo].[xModules] R INNER JOIN [#quortmp_xModules] T ON R.[ModuleCode] = T.[ModuleCode]
GO
INSERT INTO [dbo].[xModules] ([ModuleCode], [ModuleName], [Creator], [CreateDate], [Editor], [EditDate], [Description], [Link], [FileName], [CRC], [DevID], [AppName], [ObjectData])
    SELECT T.[ModuleCode], T.[ModuleName], T.[Creator], T.[CreateDate], T.[Editor], T.[EditDate], T.[Description], T.[Link], T.[FileName], T.[CRC], T.[DevID], T.[AppName], T.[ObjectData]
    FROM [#quortmp_xModules] T WHERE NOT EXISTS (SELECT 1 FROM [dbo].[xModules] R WHERE R.[ModuleCode] = T.[ModuleCode])
GO
-- [x_report]
INSERT INTO [#quortmp_Protocol] ([Shift], [MsgText])
    SELECT 1, CASE WHEN EXISTS (SELECT 1 FROM [dbo].[x_report] R WHERE R.[name_report] = T.[name_report] AND R.[extention] = T.[extention])
        THEN 'Обновлен: ' ELSE 'Добавлен: ' END + 'Отчеты' + ' : ' + ISNULL(T.[name_report], '')
    FROM [#quortmp_x_report] T
GO
INSERT INTO [dbo].[xImportHistory] ([id_ImportFile], [id_ObjectType], [ObjectName],
    [DevID_old], [DevID_new], [Operation])
    SELECT (SELECT TOP 1 CAST([Value] AS int) FROM [#quortmp_Options] WHERE [Name] = 'ID_IMPORTFILE'), 10, ISNULL(T.[name_report], ''),
        (SELECT TOP 1 R.[DevId] FROM [dbo].[x_report] R WHERE R.[name_report] = T.[name_report] AND R.[extention] = T.[extention]), T.[DevId],
        CASE WHEN EXISTS (SELECT 1 FROM [dbo].[x_report] R WHERE R.[name_report] = T.[name_report] AND R.[extention] = T.[extention])
            THEN 'UPDATE' ELSE 'INSERT' END
    FROM [#quortmp_x_report] T
GO
UPDATE R SET [filename] = T.[filename],
    [description] = T.[description],
    [owner] = T.[owner],
    [filesize] = T.[filesize],
    [state] = T.[state],
    [zipsize] = T.[zipsize],
    [date_edit] = T.[date_edit],
    [DevId] = T.[DevId],
    [data] = T.[data]
    FROM [dbo].[x_report] R INNER JOIN [#quortmp_x_report] T ON R.[name_report] = T.[name_report] AND R.[extention] = T.[extention]
GO
INSERT INTO [dbo].[x_report] ([name_report], [extention], [filename], [description], [owner], [filesize], [state], [zipsize], [date_edit], [DevId], [data])
    SELECT T.[name_report], T.[extention], T.[filename], T.[description], T.[owner], T.[filesize], T.[state], T.[zipsize], T.[date_edit], T.[DevId], T.[data]
    FROM [#quortmp_x_report] T WHERE NOT EXISTS (SELECT 1 FROM [dbo].[x_report] R WHERE R.[name_report] = T.[name_report] AND R.[extention] = T.[extention])
GO
-- [xImage]
INSERT INTO [#quortmp_Protocol] ([Shift], [MsgText])
    SELECT 1, CASE WHEN EXISTS (SELECT 1 FROM [dbo].[xImage] R WHERE R.[Name] = T.[Name] AND R.[DevId] = T.[DevId])
        THEN 'Обновлен: ' ELSE 'Добавлен: ' END + 'Пиктограммы' + ' : ' + ISNULL(T.[Name], '')
    FROM [#quortmp_xImage] T
GO
INSERT INTO [dbo].[xImportHistory] ([id_ImportFile], [id_ObjectType], [ObjectName],
    [DevID_old], [DevID_new], [Operation])
    SELECT (SELECT TOP 1 CAST([Value] AS int) FROM [#quortmp_Options] WHERE [Name] = 'ID_IMPORTFILE'), 14, ISNULL(T.[Name], ''),
        (SELECT TOP 1 R.[DevId] FROM [dbo].[xImage] R WHERE R.[Name] = T.[Name] AND R.[DevId] = T.[DevId]), T.[DevId],
        CASE WHEN EXISTS (SELECT 1 FROM [dbo].[xImage] R WHERE R.[Name] = T.[Name] AND R.[DevId] = T.[DevId])
            THEN 'UPDATE' ELSE 'INSERT' END
    FROM [#quortmp_xImage] T
GO
UPDATE R SET [Type] = T.[Type],
    [Size_X] = T.[Size_X],
    [Size_Y] = T.[Size_Y],
    [Data] = T.[Data]
    FROM [dbo].[xImage] R INNER JOIN [#quortmp_xImage] T ON R.[Name] = T.[Name] AND R.[DevId] = T.[DevId]
GO
INSERT INTO [dbo].[xImage] ([Name], [DevId], [Type], [Size_X], [Size_Y], [Data])
    SELECT T.[Name], T.[DevId], T.[Type], T.[Size_X], T.[Size_Y], T.[Data]
    FROM [#quortmp_xImage] T WHERE NOT EXISTS (SELECT 1 FROM [dbo].[xImage] R WHERE R.[Name] = T.[Name] AND R.[DevId] = T.[DevId])
GO
-- [xHelp]
INSERT INTO [#quortmp_Protocol] ([Shift], [MsgText])
    SELECT 1, CASE WHEN EXISTS (SELECT 1 FROM [dbo].[xHelp] R WHERE R.[HelpFileName] = T.[HelpFileName] AND R.[DevID] = T.[DevID])
        THEN 'Обновлен: ' ELSE 'Добавлен: ' END + 'Файлы помощи' + ' : ' + ISNULL(T.[HelpFileName], '')
    FROM [#quortmp_xHelp] T
GO
INSERT INTO [dbo].[xImportHistory] ([id_ImportFile], [id_ObjectType], [ObjectName],
    [DevID_old], [DevID_new], [Operation])
    SELECT (SELECT TOP 1 CAST([Value] AS int) FROM [#quortmp_Options] WHERE [Name] = 'ID_IMPORTFILE'), 8, ISNULL(T.[HelpFileName], ''),
        (SELECT TOP 1 R.[DevID] FROM [dbo].[xHelp] R WHERE R.[HelpFileName] = T.[HelpFileName] AND R.[DevID] = T.[DevID]), T.[DevID],
        CASE WHEN EXISTS (SELECT 1 FROM [dbo].[xHelp] R WHERE R.[HelpFileName] = T.[HelpFileName] AND R.[DevID] = T.[DevID])
            THEN 'UPDATE' ELSE 'INSERT' END
    FROM [#quortmp_xHelp] T
GO
UPDATE R SET [InstallDate] = T.[InstallDate],
    [HelpFileData] = T.[HelpFileData]
    FROM [dbo].[xHelp] R INNER JOIN [#quortmp_xHelp] T ON R.[HelpFileName] = T.[HelpFileName] AND R.[DevID] = T.[DevID]
GO
INSERT INTO [dbo].[xHelp] ([HelpFileName], [DevID], [InstallDate], [HelpFileData])
    SELECT T.[HelpFileName], T.[DevID], ISNULL(T.[InstallDate], getdate()), T.[HelpFileData]
    FROM [#quortmp_xHelp] T WHERE NOT EXISTS (SELECT 1 FROM [dbo].[xHelp] R WHERE R.[HelpFileName] = T.[HelpFileName] AND R.[DevID] = T.[DevID])
GO
-- [xAssembly]
INSERT INTO [#quortmp_Protocol] ([Shift], [MsgText])
    SELECT 1, CASE WHEN EXISTS (SELECT 1 FROM [dbo].[xAssembly] R WHERE R.[AssemblyName] = T.[AssemblyName])
        THEN 'Обновлен: ' ELSE 'Добавлен: ' END + 'Сборки .NET' + ' : ' + ISNULL(T.[AssemblyName], '')
    FROM [#quortmp_xAssembly] T
GO
INSERT INTO [dbo].[xImportHistory] ([id_ImportFile], [id_ObjectType], [ObjectName],
    [DevID_old], [DevID_new], [Operation])
    SELECT (SELECT TOP 1 CAST([Value] AS int) FROM [#quortmp_Options] WHERE [Name] = 'ID_IMPORTFILE'), 13, ISNULL(T.[AssemblyName], ''),
        (SELECT TOP 1 R.[DevId] FROM [dbo].[xAssembly] R WHERE R.[AssemblyName] = T.[AssemblyName]), T.[DevId],
        CASE WHEN EXISTS (SELECT 1 FROM [dbo].[xAssembly] R WHERE R.[AssemblyName] = T.[AssemblyName])
            THEN 'UPDATE' ELSE 'INSERT' END
    FROM [#quortmp_xAssembly] T
GO
UPDATE R SET [Editor] = T.[Editor],
    [EditDate] = T.[EditDate],
    [Description] = T.[Description],
    [CRC] = T.[CRC],
    [DevId] = T.[DevId],
    [AssemblyData] = T.[AssemblyData]
    FROM [dbo].[xAssembly] R INNER JOIN [#quortmp_xAssembly] T ON R.[AssemblyName] = T.[AssemblyName]
GO
INSERT INTO [dbo].[xAssembly] ([AssemblyName], [Editor], [EditDate], [Description], [CRC], [DevId], [AssemblyData])
    SELECT T.[AssemblyName], T.[Editor], T.[EditDate], T.[Description], T.[CRC], T.[DevId], T.[AssemblyData]
    FROM [#quortmp_xAssembly] T WHERE NOT EXISTS (SELECT 1 FROM [dbo].[xAssembly] R WHERE R.[AssemblyName] = T.[AssemblyName])
GO
-- [xDevelopers]
INSERT INTO [#quortmp_Protocol] ([Shift], [MsgText])
    SELECT 1, CASE WHEN EXISTS (SELECT 1 FROM [dbo].[xDevelopers] R WHERE R.[DevId] = T.[DevId])
        THEN 'Обновлен: ' ELSE 'Добавлен: ' END + 'Разработчики' + ' : ' + ISNULL(T.[CompanyName], '')
    FROM [#quortmp_xDevelopers] T
GO
INSERT INTO [dbo].[xImportHistory] ([id_ImportFile], [id_ObjectType], [ObjectName],
    [DevID_old], [DevID_new], [Operation])
    SELECT (SELECT TOP 1 CAST([Value] AS int) FROM [#quortmp_Options] WHERE [Name] = 'ID_IMPORTFILE'), 15, ISNULL(T.[CompanyName], ''),
        (SELECT TOP 1 R.[DevId] FROM [dbo].[xDevelopers] R WHERE R.[DevId] = T.[DevId]), T.[DevId],
        CASE WHEN EXISTS (SELECT 1 FROM [dbo].[xDevelopers] R WHERE R.[DevId] = T.[DevId])
            THEN 'UPDATE' ELSE 'INSERT' END
    FROM [#quortmp_xDevelopers] T
GO
UPDATE R SET [CompanyName] = T.[CompanyName],
    [E_mail] = T.[E_mail],
    [Logotype] = T.[Logotype],
    [SupportLetterTemplate] = T.[SupportLetterTemplate],
    [PageAbout] = T.[PageAbout]
    FROM [dbo].[xDevelopers] R INNER JOIN [#quortmp_xDevelopers] T ON R.[DevId] = T.[DevId]
GO
INSERT INTO [dbo].[xDevelopers] ([DevId], [CompanyName], [E_mail], [Logotype], [SupportLetterTemplate], [PageAbout])
    SELECT T.[DevId], T.[CompanyName], T.[E_mail], T.[Logotype], T.[SupportLetterTemplate], T.[PageAbout]
    FROM [#quortmp_xDevelopers] T WHERE NOT EXISTS (SELECT 1 FROM [dbo].[xDevelopers] R WHERE R.[DevId] = T.[DevId])
GO
-- [xApp]
INSERT INTO [#quortmp_Protocol] ([Shift], [MsgText])
    SELECT 1, CASE WHEN EXISTS (SELECT 1 FROM [dbo].[xApp] R WHERE R.[AppName] = T.[AppName])
        THEN 'Обновлен: ' ELSE 'Добавлен: ' END + 'Приложения' + ' : ' + ISNULL(T.[AppName], '')
    FROM [#quortmp_xApp] T
GO
INSERT INTO [dbo].[xImportHistory] ([id_ImportFile], [id_ObjectType], [ObjectName],
    [DevID_old], [DevID_new], [Operation])
    SELECT (SELECT TOP 1 CAST([Value] AS int) FROM [#quortmp_Options] WHERE [Name] = 'ID_IMPORTFILE'), 16, ISNULL(T.[AppName], ''),
        (SELECT TOP 1 R.[DevID] FROM [dbo].[xApp] R WHERE R.[AppName] = T.[AppName]), T.[DevID],
        CASE WHEN EXISTS (SELECT 1 FROM [dbo].[xApp] R WHERE R.[AppName] = T.[AppName])
            THEN 'UPDATE' ELSE 'INSERT' END
    FROM [#quortmp_xApp] T
GO
UPDATE R SET [AppVer] = T.[AppVer],
    [CopyrightInfo] = T.[CopyrightInfo],
    [DevID] = T.[DevID]
    FROM [dbo].[xApp] R INNER JOIN [#quortmp_xApp] T ON R.[AppName] = T.[AppName]
GO
INSERT INTO [dbo].[xApp] ([AppName], [AppVer], [CopyrightInfo], [DevID])
    SELECT T.[AppName], T.[AppVer], T.[CopyrightInfo], T.[DevID]
    FROM [#quortmp_xApp] T WHERE NOT EXISTS (SELECT 1 FROM [dbo].[xApp] R WHERE R.[AppName] = T.[AppName])
GO
-- Deletions
INSERT INTO [#quortmp_Protocol] ([Shift], [MsgText])
    SELECT 1, 'Удален: ' + D.[ObjectName]
    FROM [#quortmp_xObjectsDel] D WHERE EXISTS (SELECT 1 FROM [dbo].[xObjects] R WHERE D.[id_ObjectType] IN (1, 2, 3, 4, 5, 12) AND R.[id_ObjectType] = D.[id_ObjectType] AND R.[ObjectName] = D.[ObjectName])
GO
INSERT INTO [dbo].[xImportHistory] ([id_ImportFile], [id_ObjectType], [ObjectName],
    [DevID_old], [DevID_new], [Operation])
    SELECT (SELECT TOP 1 CAST([Value] AS int) FROM [#quortmp_Options] WHERE [Name] = 'ID_IMPORTFILE'), D.[id_ObjectType], D.[ObjectName],
        (SELECT TOP 1 R.[DevId] FROM [dbo].[xObjects] R WHERE D.[id_ObjectType] IN (1, 2, 3, 4, 5, 12) AND R.[id_ObjectType] = D.[id_ObjectType] AND R.[ObjectName] = D.[ObjectName]), NULL, 'DELETE'
    FROM [#quortmp_xObjectsDel] D WHERE EXISTS (SELECT 1 FROM [dbo].[xObjects] R WHERE D.[id_ObjectType] IN (1, 2, 3, 4, 5, 12) AND R.[id_ObjectType] = D.[id_ObjectType] AND R.[ObjectName] = D.[ObjectName])
GO
DELETE R FROM [dbo].[xObjects] R INNER JOIN [#quortmp_xObjectsDel] D ON D.[id_ObjectType] IN (1, 2, 3, 4, 5, 12) AND R.[id_ObjectType] = D.[id_ObjectType] AND R.[ObjectName] = D.[ObjectName]
GO
INSERT INTO [#quortmp_Protocol] ([Shift], [MsgText])
    SELECT 1, 'Удален: ' + D.[ObjectName]
    FROM [#quortmp_xObjectsDel] D WHERE EXISTS (SELECT 1 FROM [dbo].[xModules] R WHERE D.[id_ObjectType] = 11 AND R.[ModuleCode] = D.[ObjectName])
GO
INSERT INTO [dbo].[xImportHistory] ([id_ImportFile], [id_ObjectType], [ObjectName],
    [DevID_old], [DevID_new], [Operation])
    SELECT (SELECT TOP 1 CAST([Value] AS int) FROM [#quortmp_Options] WHERE [Name] = 'ID_IMPORTFILE'), D.[id_ObjectType], D.[ObjectName],
        (SELECT TOP 1 R.[DevID] FROM [dbo].[xModules] R WHERE D.[id_ObjectType] = 11 AND R.[ModuleCode] = D.[ObjectName]), NULL, 'DELETE'
    FROM [#quortmp_xObjectsDel] D WHERE EXISTS (SELECT 1 FROM [dbo].[xModules] R WHERE D.[id_ObjectType] = 11 AND R.[ModuleCode] = D.[ObjectName])
GO
DELETE R FROM [dbo].[xModules] R INNER JOIN [#quortmp_xObjectsDel] D ON D.[id_ObjectType] = 11 AND R.[ModuleCode] = D.[ObjectName]
GO
INSERT INTO [#quortmp_Protocol] ([Shift], [MsgText])
    SELECT 1, 'Удален: ' + D.[ObjectName]
    FROM [#quortmp_xObjectsDel] D WHERE EXISTS (SELECT 1 FROM [dbo].[x_report] R WHERE D.[id_ObjectType] = 10 AND R.[name_report] = D.[ObjectName] AND R.[extention] = ISNULL(D.[ReportExt], ''))
GO
INSERT INTO [dbo].[xImportHistory] ([id_ImportFile], [id_ObjectType], [ObjectName],
    [DevID_old], [DevID_new], [Operation])
    SELECT (SELECT TOP 1 CAST([Value] AS int) FROM [#quortmp_Options] WHERE [Name] = 'ID_IMPORTFILE'), D.[id_ObjectType], D.[ObjectName],
        (SELECT TOP 1 R.[DevId] FROM [dbo].[x_report] R WHERE D.[id_ObjectType] = 10 AND R.[name_report] = D.[ObjectName] AND R.[extention] = ISNULL(D.[ReportExt], '')), NULL, 'DELETE'
    FROM [#quortmp_xObjectsDel] D WHERE EXISTS (SELECT 1 FROM [dbo].[x_report] R WHERE D.[id_ObjectType] = 10 AND R.[name_report] = D.[ObjectName] AND R.[extention] = ISNULL(D.[ReportExt], ''))
GO
DELETE R FROM [dbo].[x_report] R INNER JOIN [#quortmp_xObjectsDel] D ON D.[id_ObjectType] = 10 AND R.[name_report] = D.[ObjectName] AND R.[extention] = ISNULL(D.[ReportExt], '')
GO
INSERT INTO [#quortmp_Protocol] ([Shift], [MsgText])
    SELECT 1, 'Удален: ' + D.[ObjectName]
    FROM [#quortmp_xObjectsDel] D WHERE EXISTS (SELECT 1 FROM [dbo].[xImage] R WHERE D.[id_ObjectType] = 14 AND R.[Name] = D.[ObjectName] AND R.[DevId] = D.[DevID])
GO
INSERT INTO [dbo].[xImportHistory] ([id_ImportFile], [id_ObjectType], [ObjectName],
    [DevID_old], [DevID_new], [Operation])
    SELECT (SELECT TOP 1 CAST([Value] AS int) FROM [#quortmp_Options] WHERE [Name] = 'ID_IMPORTFILE'), D.[id_ObjectType], D.[ObjectName],
        (SELECT TOP 1 R.[DevId] FROM [dbo].[xImage] R WHERE D.[id_ObjectType] = 14 AND R.[Name] = D.[ObjectName] AND R.[DevId] = D.[DevID]), NULL, 'DELETE'
    FROM [#quortmp_xObjectsDel] D WHERE EXISTS (SELECT 1 FROM [dbo].[xImage] R WHERE D.[id_ObjectType] = 14 AND R.[Name] = D.[ObjectName] AND R.[DevId] = D.[DevID])
GO
DELETE R FROM [dbo].[xImage] R INNER JOIN [#quortmp_xObjectsDel] D ON D.[id_ObjectType] = 14 AND R.[Name] = D.[ObjectName] AND R.[DevId] = D.[DevID]
GO
INSERT INTO [#quortmp_Protocol] ([Shift], [MsgText])
    SELECT 1, 'Удален: ' + D.[ObjectName]
    FROM [#quortmp_xObjectsDel] D WHERE EXISTS (SELECT 1 FROM [dbo].[xHelp] R WHERE D.[id_ObjectType] = 8 AND R.[HelpFileName] = D.[ObjectName] AND R.[DevID] = D.[DevID])
GO
INSERT INTO [dbo].[xImportHistory] ([id_ImportFile], [id_ObjectType], [ObjectName],
    [DevID_old], [DevID_new], [Operation])
    SELECT (SELECT TOP 1 CAST([Value] AS int) FROM [#quortmp_Options] WHERE [Name] = 'ID_IMPORTFILE'), D.[id_ObjectType], D.[ObjectName],
        (SELECT TOP 1 R.[DevID] FROM [dbo].[xHelp] R WHERE D.[id_ObjectType] = 8 AND R.[HelpFileName] = D.[ObjectName] AND R.[DevID] = D.[DevID]), NULL, 'DELETE'
    FROM [#quortmp_xObjectsDel] D WHERE EXISTS (SELECT 1 FROM [dbo].[xHelp] R WHERE D.[id_ObjectType] = 8 AND R.[HelpFileName] = D.[ObjectName] AND R.[DevID] = D.[DevID])
GO
DELETE R FROM [dbo].[xHelp] R INNER JOIN [#quortmp_xObjectsDel] D ON D.[id_ObjectType] = 8 AND R.[HelpFileName] = D.[ObjectName] AND R.[DevID] = D.[DevID]
GO
INSERT INTO [#quortmp_Protocol] ([Shift], [MsgText])
    SELECT 1, 'Удален: ' + D.[ObjectName]
    FROM [#quortmp_xObjectsDel] D WHERE EXISTS (SELECT 1 FROM [dbo].[xAssembly] R WHERE D.[id_ObjectType] = 13 AND R.[AssemblyName] = D.[ObjectName])
GO
INSERT INTO [dbo].[xImportHistory] ([id_ImportFile], [id_ObjectType], [ObjectName],
    [DevID_old], [DevID_new], [Operation])
    SELECT (SELECT TOP 1 CAST([Value] AS int) FROM [#quortmp_Options] WHERE [Name] = 'ID_IMPORTFILE'), D.[id_ObjectType], D.[ObjectName],
        (SELECT TOP 1 R.[DevId] FROM [dbo].[xAssembly] R WHERE D.[id_ObjectType] = 13 AND R.[AssemblyName] = D.[ObjectName]), NULL, 'DELETE'
    FROM [#quortmp_xObjectsDel] D WHERE EXISTS (SELECT 1 FROM [dbo].[xAssembly] R WHERE D.[id_ObjectType] = 13 AND R.[AssemblyName] = D.[ObjectName])
GO
DELETE R FROM [dbo].[xAssembly] R INNER JOIN [#quortmp_xObjectsDel] D ON D.[id_ObjectType] = 13 AND R.[AssemblyName] = D.[ObjectName]
GO
DELETE L FROM [dbo].[xModule_Object] L INNER JOIN [#quortmp_xObjectsDel] D
    ON (D.[id_ObjectType] = 11 AND L.[ModuleCode] = D.[ObjectName])
    OR (D.[id_ObjectType] = L.[id_ObjectType] AND L.[ObjectName] = D.[ObjectName])
GO
-- Links of the exported objects, when the file carries them
DELETE L FROM [dbo].[xModule_Object] L INNER JOIN [#quortmp_xModules] M
    ON L.[ModuleCode] = M.[ModuleCode] WHERE EXISTS (SELECT 1 FROM [#quortmp_Options] WHERE [Name] = 'UPDATE_MODULE_LINKS' AND [Value] = '1')
GO
DELETE L FROM [dbo].[xModule_Object] L INNER JOIN [#quortmp_xObjects] O
    ON L.[id_ObjectType] = O.[id_ObjectType] AND L.[ObjectName] = O.[ObjectName] WHERE EXISTS (SELECT 1 FROM [#quortmp_Options] WHERE [Name] = 'UPDATE_MODULE_LINKS' AND [Value] = '1')
GO
INSERT INTO [dbo].[xModule_Object] ([ModuleCode], [id_ObjectType], [ObjectName])
    SELECT DISTINCT T.[ModuleCode], T.[id_ObjectType], T.[ObjectName]
    FROM [#quortmp_xModule_Object] T WHERE EXISTS (SELECT 1 FROM [#quortmp_Options] WHERE [Name] = 'UPDATE_MODULE_LINKS' AND [Value] = '1') AND NOT EXISTS (SELECT 1
        FROM [dbo].[xModule_Object] L WHERE L.[ModuleCode] = T.[ModuleCode]
        AND L.[id_ObjectType] = T.[id_ObjectType] AND L.[ObjectName] = T.[ObjectName])
GO
