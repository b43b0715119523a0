CREATE TABLE #t (id int, name varchar(20), data image)
INSERT INTO #t (id, name, data) VALUES (1, N'O''K', 0x0AfF),
(-20, NULL, NULL), (0, 'a	b', 0x), (-0, '\', 0x01)
INSERT #t (id) VALUES (1), (007), (DEFAULT)
