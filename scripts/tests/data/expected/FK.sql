ALTER TABLE [dbo].[it's] ADD 
 	FOREIGN KEY 
	( 
		[region] 
	) REFERENCES [sales].[regions] 
	( 
		[code] 
	)  
GO 

ALTER TABLE [dbo].[orders] ADD 
 	FOREIGN KEY 
	( 
		[customer_id] 
	) REFERENCES [dbo].[customers] 
	( 
		[id] 
	)  ON DELETE  CASCADE 
GO 

