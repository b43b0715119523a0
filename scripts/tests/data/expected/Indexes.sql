CREATE   INDEX [ix_orders_customer] ON [dbo].[orders]([customer_id], [quantity])  WITH  FILLFACTOR = 80 ON [PRIMARY]
GO 

CREATE UNIQUE  INDEX [uq_customers_name] ON [dbo].[customers]([name]) ON [PRIMARY]
GO 

