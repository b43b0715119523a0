INSERT INTO [dbo].[U] ([a], [Kind]) EXEC dbo.items 20, 'k'
SELECT DISTINCT [a] FROM 