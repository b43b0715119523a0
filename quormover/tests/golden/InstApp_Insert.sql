--InstApp_Insert.sql

--OPTIONS

GO

INSERT INTO [#quortmp_Options] ([Name], [Value]) VALUES ('UPDATE_MODULE_LINKS', '1')

GO

INSERT INTO [#quortmp_Options] ([Name], [Value]) VALUES ('DISABLE_ARCHIVE', '1')

GO

--INSERT OBJECTS

GO

INSERT INTO [dbo].[#quortmp_xObjects]
([id_ObjectType], [ObjectName], [Description], [Creator], [CreateDate],[Editor], [EditDate], [Link], [FileName],  [CRC], [DevId],[ObjectData], [CompiledData])
VALUES(5,'Расчет O''K','Описание','Автор','2020-01-02T03:04:05','Редактор',NULL,NULL,'calc.txt',77,'11111111-2222-3333-4444-555555555555',0x0102,0x)

GO

INSERT INTO [dbo].[#quortmp_xModules]
([ModuleCode], [ModuleName], [Creator], [CreateDate], [Editor], [EditDate], [Description], [Link], [FileName], [CRC], [DevID], [AppName],[ObjectData])
VALUES('Gold','Золото','Автор','2020-01-02T03:04:05','Редактор','2020-02-03T04:05:06',NULL,NULL,NULL,0,NULL,'Склад',0xAB)

GO

INSERT INTO [dbo].[#quortmp_x_report]
([name_report], [filename], [extention], [description], [owner], [filesize], [state], [zipsize], [date_edit], [DevId],[data])
VALUES('Акт O''K','akt.rpt','r''pt',NULL,'Редактор',3,NULL,2,'2021-02-03T04:05:06','11111111-2222-3333-4444-555555555555',0x010203)

GO

INSERT INTO [dbo].[#quortmp_xImage]
([DevId], [Name], [Type], [Size_X], [Size_Y],[Data])
VALUES('11111111-2222-3333-4444-555555555555','Значок','ico',16,NULL,0x)

GO

INSERT INTO [dbo].[#quortmp_xHelp]
([DevID], [HelpFileName], [InstallDate],[HelpFileData])
VALUES('11111111-2222-3333-4444-555555555555','Справка.chm','2020-01-02T10:00:00',0xABCD)

GO

INSERT INTO [dbo].[#quortmp_xAssembly]
([AssemblyName], [Editor], [EditDate], [Description], [CRC], [DevId],[AssemblyData])
VALUES('Gold.dll','Редактор','2022-05-06T00:00:00','Сборка',5,NULL,0x00FF)

GO

INSERT INTO [dbo].[#quortmp_xDevelopers]
([DevId], [CompanyName], [E_mail],[Logotype], [SupportLetterTemplate], [PageAbout])
VALUES('11111111-2222-3333-4444-555555555555','ООО ''Ромашка''',NULL,0x424D,NULL,0x)

GO

INSERT INTO [dbo].[#quortmp_xApp]
([AppName], [AppVer], [CopyrightInfo], [DevID])
VALUES('Склад','1.0',NULL,'11111111-2222-3333-4444-555555555555')

GO

--DELETE OBJECTS

GO

INSERT dbo.[#quortmp_xObjectsDel] ([id_ObjectType], [ObjectName], [ReportExt], [DevID])VALUES( 3, 'Старый O''K', NULL, NULL )

GO

INSERT dbo.[#quortmp_xObjectsDel] ([id_ObjectType], [ObjectName], [ReportExt], [DevID])VALUES( 11, 'OldMod', NULL, NULL )

GO

INSERT dbo.[#quortmp_xObjectsDel] ([id_ObjectType], [ObjectName], [ReportExt], [DevID])VALUES( 10, 'OldRep', 'r''pt', NULL )

GO

INSERT dbo.[#quortmp_xObjectsDel] ([id_ObjectType], [ObjectName], [ReportExt], [DevID])VALUES( 14, 'OldPic', NULL, '11111111-2222-3333-4444-555555555555' )

GO

INSERT dbo.[#quortmp_xObjectsDel] ([id_ObjectType], [ObjectName], [ReportExt], [DevID])VALUES( 8, 'Old.chm', NULL, '11111111-2222-3333-4444-555555555555' )

GO

INSERT dbo.[#quortmp_xObjectsDel] ([id_ObjectType], [ObjectName], [ReportExt], [DevID])VALUES( 13, 'Old.dll', NULL, NULL )

GO

--RELATIONS

GO

INSERT INTO [dbo].[#quortmp_xModule_Object] ([id_ObjectType],[ObjectName],[ModuleCode]) VALUES( 5, 'Расчет O''K', 'Gold' )

GO

--HISTORY

GO

INSERT INTO [dbo].[xImportFiles] ([DevID], [Company], [Comments]) VALUES ('11111111-2222-3333-4444-555555555555', 'ООО ''Ромашка''', 'Тест')
INSERT INTO [#quortmp_Options] ([Name], [Value]) SELECT 'ID_IMPORTFILE', convert (varchar(100), SCOPE_IDENTITY())

GO

