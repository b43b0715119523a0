-- InstApp_DropStruct.sql: the temporary tables of the installation go.

DROP TABLE [#quortmp_xModule_Object]
GO
DROP TABLE [#quortmp_xObjectsDel]
GO
DROP TABLE [#quortmp_xApp]
GO
DROP TABLE [#quortmp_xDevelopers]
GO
DROP TABLE [#quortmp_xAssembly]
GO
DROP TABLE [#quortmp_xHelp]
GO
DROP TABLE [#quortmp_xImage]
GO
DROP TABLE [#quortmp_x_report]
GO
DROP TABLE [#quortmp_xModules]
GO
DROP TABLE [#quortmp_xObjects]
GO
DROP TABLE [#quortmp_Protocol]
GO
DROP TABLE [#quortmp_Options]
GO
