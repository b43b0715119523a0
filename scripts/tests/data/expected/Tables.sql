SET NOCOUNT ON
GO

INSERT INTO [dbo].[quor_TableScripts] ([NameSchema], [NameTable], [Script]) VALUES ('dbo', 'customers', 'CREATE TABLE [dbo].[customers] ( 	[id] [int] IDENTITY(1, 1) NOT NULL,	[name] [varchar](60) COLLATE ci  NOT NULL,	[note] [text] COLLATE ci  NULL,	[price] [numeric](12, 2) NULL,	[created] [datetime] NULL,	[code] [code] NULL )')
INSERT INTO [dbo].[quor_TableScripts] ([NameSchema], [NameTable], [Script]) VALUES ('dbo', 'it''s', 'CREATE TABLE [dbo].[it''s] ( 	[k] [int] NOT NULL,	[region] [char](3) NULL )')
INSERT INTO [dbo].[quor_TableScripts] ([NameSchema], [NameTable], [Script]) VALUES ('dbo', 'orders', 'CREATE TABLE [dbo].[orders] ( 	[id] [int] IDENTITY(100, 10) NOT NULL,	[customer_id] [int] NOT NULL,	[quantity] [smallint] NOT NULL,	[amount] [numeric](12, 2) NULL,	[total] AS (amount * (quantity)::numeric) PERSISTED NULL,	[label] AS (''it''''s ''::text || (id)::text) PERSISTED NULL )')
INSERT INTO [dbo].[quor_TableScripts] ([NameSchema], [NameTable], [Script]) VALUES ('sales', 'regions', 'CREATE TABLE [sales].[regions] ( 	[code] [char](3) NOT NULL,	[title] [varchar](40) NOT NULL )')

SET NOCOUNT OFF
GO
