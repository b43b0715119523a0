SET QUOTED_IDENTIFIER ON
SET ANSI_NULLS ON
GO 

IF OBJECT_ID( '[dbo].[p_touch]', 'P') IS NOT NULL 
DROP PROCEDURE [dbo].[p_touch] 
GO


CREATE OR REPLACE PROCEDURE dbo.p_touch(IN customer integer)
 LANGUAGE sql
AS $procedure$UPDATE dbo.customers SET note = note WHERE id = customer$procedure$

GO

SET QUOTED_IDENTIFIER ON
SET ANSI_NULLS ON
GO
