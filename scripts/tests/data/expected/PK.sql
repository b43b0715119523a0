ALTER TABLE [dbo].[customers] ADD 
	PRIMARY KEY NONCLUSTERED 
	( 
		[id] 
	)  
GO 

ALTER TABLE [dbo].[it's] ADD 
	PRIMARY KEY NONCLUSTERED 
	( 
		[k] 
	)  
GO 

ALTER TABLE [dbo].[orders] ADD 
	PRIMARY KEY NONCLUSTERED 
	( 
		[id] 
	)  
GO 

ALTER TABLE [sales].[regions] ADD 
	PRIMARY KEY NONCLUSTERED 
	( 
		[code] 
	) WITH  FILLFACTOR = 90  
GO 

