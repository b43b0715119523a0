SELECT [Name]--c
FROM [dbo].[Fixed] WHERE [a]BETWEEN 1AND 1 AND [Kind]IS NOT 