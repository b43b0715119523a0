-- InstApp_CreateStruct.sql: the temporary tables that InstApp_Insert.sql fills, on the
-- installation's own connection.

CREATE TABLE [#quortmp_Options] ([Name] varchar(100) NOT NULL, [Value] varchar(100) NULL)
GO
CREATE TABLE [#quortmp_Protocol] ([id] int IDENTITY(1,1) NOT NULL, [Shift] int NOT NULL,
    [MsgText] varchar(max) NULL)
GO
CREATE TABLE [#quortmp_xObjects] ([id_ObjectType] int NOT NULL,
    [ObjectName] varchar(255) NOT NULL, [Description] text NULL, [Creator] varchar(255) NULL,
    [CreateDate] datetime NULL, [Editor] varchar(255) NULL, [EditDate] datetime NULL,
    [Link] varchar(255) NULL, [FileName] varchar(255) NULL, [CRC] int NULL,
    [DevId] uniqueidentifier NULL, [ObjectData] image NULL, [CompiledData] image NULL)
GO
CREATE TABLE [#quortmp_xModules] ([ModuleCode] varchar(255) NOT NULL,
    [ModuleName] varchar(255) NULL, [Creator] varchar(255) NULL, [CreateDate] datetime NULL,
    [Editor] varchar(255) NULL, [EditDate] datetime NULL, [Description] text NULL,
    [Link] varchar(255) NULL, [FileName] varchar(255) NULL, [CRC] int NULL,
    [DevID] uniqueidentifier NULL, [AppName] varchar(260) NULL, [ObjectData] image NULL)
GO
CREATE TABLE [#quortmp_x_report] ([name_report] varchar(255) NOT NULL,
    [filename] varchar(255) NULL, [extention] varchar(255) NOT NULL,
    [description] varchar(255) NULL, [owner] varchar(255) NULL, [filesize] int NULL,
    [state] int NULL, [zipsize] int NULL, [date_edit] datetime NULL,
    [DevId] uniqueidentifier NULL, [data] image NULL)
GO
CREATE TABLE [#quortmp_xImage] ([DevId] uniqueidentifier NOT NULL,
    [Name] varchar(255) NOT NULL, [Type] varchar(255) NULL, [Size_X] int NULL,
    [Size_Y] int NULL, [Data] image NULL)
GO
CREATE TABLE [#quortmp_xHelp] ([DevID] uniqueidentifier NOT NULL,
    [HelpFileName] varchar(255) NOT NULL, [InstallDate] datetime NULL,
    [HelpFileData] image NULL)
GO
CREATE TABLE [#quortmp_xAssembly] ([AssemblyName] varchar(255) NOT NULL,
    [Editor] varchar(255) NULL, [EditDate] datetime NULL, [Description] varchar(255) NULL,
    [CRC] int NULL, [DevId] uniqueidentifier NULL, [AssemblyData] image NULL)
GO
CREATE TABLE [#quortmp_xDevelopers] ([DevId] uniqueidentifier NOT NULL,
    [CompanyName] varchar(512) NULL, [E_mail] varchar(512) NULL, [Logotype] image NULL,
    [SupportLetterTemplate] image NULL, [PageAbout] image NULL)
GO
CREATE TABLE [#quortmp_xApp] ([AppName] varchar(260) NOT NULL, [AppVer] varchar(255) NULL,
    [CopyrightInfo] text NULL, [DevID] uniqueidentifier NULL)
GO
CREATE TABLE [#quortmp_xObjectsDel] ([id_ObjectType] int NOT NULL,
    [ObjectName] varchar(255) NOT NULL, [ReportExt] varchar(255) NULL,
    [DevID] uniqueidentifier NULL)
GO
CREATE TABLE [#quortmp_xModule_Object] ([id_ObjectType] int NOT NULL,
    [ObjectName] varchar(255) NOT NULL, [ModuleCode] varchar(255) NOT NULL)
GO
