SET QUOTED_IDENTIFIER ON
SET ANSI_NULLS ON
GO 

IF OBJECT_ID( '[dbo].[f_double]', 'FN') IS NOT NULL 
DROP FUNCTION [dbo].[f_double] 
GO


CREATE OR REPLACE FUNCTION dbo.f_double(value integer)
 RETURNS integer
 LANGUAGE sql
AS $function$SELECT value * 2$function$

GO

SET QUOTED_IDENTIFIER ON
SET ANSI_NULLS ON
GO
