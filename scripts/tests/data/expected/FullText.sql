IF (SELECT SERVERPROPERTY ( 'IsFullTextInstalled' ) ) = 1
BEGIN
IF (SELECT DATABASEPROPERTY(DB_NAME(), N'IsFullTextEnabled')) <> 1 
	exec sp_fulltext_database N'enable' 

END