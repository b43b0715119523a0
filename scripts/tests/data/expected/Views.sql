SET QUOTED_IDENTIFIER ON
SET ANSI_NULLS ON
GO 

IF OBJECT_ID( '[dbo].[v_orders]', 'V') IS NOT NULL 
DROP VIEW [dbo].[v_orders] 
GO


CREATE VIEW dbo.v_orders AS
 SELECT o.id,
    c.name
   FROM (orders o
     JOIN customers c ON ((c.id = o.customer_id)))
  WHERE ((c.name)::text <> 'it''s'::text);
GO

SET QUOTED_IDENTIFIER ON
SET ANSI_NULLS ON
GO
