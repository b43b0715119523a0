IF NOT EXISTS (SELECT 1 FROM sys.types WHERE name = 'code' AND schema_id = SCHEMA_ID('dbo') ) 
BEGIN 
	CREATE TYPE [dbo].[code] FROM [varchar](10) NOT NULL
END
GO

