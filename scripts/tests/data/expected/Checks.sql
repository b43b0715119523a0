ALTER TABLE [dbo].[customers] WITH NOCHECK ADD CHECK (price >= (0)::numeric) 
GO

