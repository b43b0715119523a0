// Speed of the statement rewriter on statement texts of the system's size: every
// statement on PostgreSQL passes it, so a 1 KB text must take microseconds.
#include <tsql/Rewriter.h>

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

namespace {

// About 1 KB of the system's kind of T-SQL: bracketed and Cyrillic names, TOP, CONVERT,
// LIKE, the @@ values, a subquery and an identity read after an insert.
std::string SampleStatement()
{
    return "SELECT TOP (50) o.[ObjectName] AS [Имя объекта], o.[id_ObjectType], "
           "CONVERT(VARCHAR(20), o.[EditDate], 104) AS [Изменён], o.[Editor], "
           "ISNULL(g.[GroupName], N'Без группы') AS [Группа], LEN(o.[Description]), "
           "CONVERT(INT, DATALENGTH(o.[ObjectData])) AS [Size] "
           "FROM [dbo].[xObjects] o LEFT JOIN [dbo].[xSegmentGroups] g ON g.[id_Group] = "
           "o.[DevID] WHERE o.[ObjectName] LIKE N'Справ%' AND o.[Creator] NOT LIKE '[_]%' "
           "AND o.[id_ObjectType] IN (SELECT [id_ObjectType] FROM [dbo].[xObjectTypes] "
           "WHERE [ObjectType] LIKE ? ) AND DATEDIFF(dd, o.[EditDate], getdate()) < 30 "
           "AND o.[Link] = 'it''s -- not a comment' /* [comment] */ "
           "ORDER BY o.[EditDate] DESC, o.[ObjectName]\n"
           "INSERT INTO [dbo].[xLock] ([id_ObjectType], [ObjectName], [id_Group], "
           "[id_Replacement], [spid], [HostName]) VALUES (1, N'Объект', 0, 0, @@SPID, "
           "CONVERT(VARCHAR, @@SERVERNAME))\n"
           "SELECT CONVERT(VARCHAR(256), SCOPE_IDENTITY()), CONVERT(int, @@trancount), "
           "[Наименование] = N'Значение', 0x0AFF";
}

// Rewrites the sample, repeated to the benchmark's argument in bytes.
void RewriteRepeated(benchmark::State& state, const std::string& sample)
{
    tsql::Rewriter rewriter;
    rewriter.Context().serverName = "host";
    tsql::RewriteResult result;
    std::string text = sample;
    while (text.size() < static_cast<std::size_t>(state.range(0)))
        text += "\n" + sample;
    for (auto _ : state) {
        rewriter.Rewrite(text, result);
        benchmark::DoNotOptimize(result.text.data());
    }
    if (!result.error.empty())
        state.SkipWithError(result.error.c_str());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}

void RewriteStatement(benchmark::State& state)
{
    RewriteRepeated(state, SampleStatement());
}
BENCHMARK(RewriteStatement)->Arg(1)->Arg(4096);

// About 1 KB of the forms a batch of the designer sends: an IF batch with a joined UPDATE,
// temporary tables, SELECT INTO, an identity insert, a joined DELETE, SET options and a
// key's definition.
std::string SampleBatch()
{
    return "IF NOT EXISTS (SELECT 1 FROM [dbo].[xModule_Object] WHERE [id_ObjectType] = 3 AND "
           "[ObjectName] = N'Справочник' AND [ModuleCode] = 'SKLAD')\r\n"
           "\tINSERT [dbo].[xModule_Object] ([id_ObjectType], [ObjectName], [ModuleCode]) "
           "VALUES (3, N'Справочник', 'SKLAD')\r\n"
           "ELSE UPDATE [xObjects]SET [Description] = OAB.[Description], [EditDate] = "
           "OAB.[EditDate] FROM [xObjects] O, [xObjAutobackup] OAB WHERE OAB.[id_Autobackup] = "
           "12 And O.[ObjectName] = OAB.[ObjectName]\r\n"
           "CREATE TABLE [dbo].[#xObjects_tmp] ([id_ObjectType] int NOT NULL, [ObjectName] "
           "varchar(256) COLLATE ci, [CRC] int)\r\n"
           "SELECT [ObjectName], [CRC] INTO #copy FROM [dbo].[#xObjects_tmp] WHERE [CRC] <> 0\r\n"
           "SET IDENTITY_INSERT [xUsers] ON\r\n"
           "INSERT INTO [dbo].[xUsers] ([id_User], [UserName]) VALUES (7, N'Кладовщик')\r\n"
           "SET IDENTITY_INSERT [xUsers] OFF\r\n"
           "DELETE FROM [dbo].[xLock] FROM [dbo].[xLock] L JOIN [dbo].[xObjects] O ON "
           "O.[ObjectName] = L.[ObjectName] WHERE L.[spid] = @@SPID\r\n"
           "SET ANSI_NULLS ON SET QUOTED_IDENTIFIER ON SET DATEFIRST 1\r\n"
           "ALTER TABLE [dbo].[xOptions] ADD PRIMARY KEY CLUSTERED ( [id_Option] ) WITH  "
           "FILLFACTOR = 90\r\n"
           "DROP TABLE [#copy] DROP TABLE [dbo].[#xObjects_tmp]";
}

void RewriteBatch(benchmark::State& state)
{
    RewriteRepeated(state, SampleBatch());
}
BENCHMARK(RewriteBatch)->Arg(1)->Arg(4096);

void RewriteShortQuery(benchmark::State& state)
{
    tsql::Rewriter rewriter;
    tsql::RewriteResult result;
    const std::string text = "SELECT TOP (1) [ResVer] FROM [dbo].[xRepositoryVer]";
    for (auto _ : state) {
        rewriter.Rewrite(text, result);
        benchmark::DoNotOptimize(result.text.data());
    }
}
BENCHMARK(RewriteShortQuery);

// Calls as the runtime sends them, the procedures' kinds known to the connection.
void RewriteProcedureCalls(benchmark::State& state)
{
    struct KnownProcedures final : tsql::ServerCatalog
    {
        tsql::ProcedureKind Kind(std::string_view) override { return tsql::ProcedureKind::Rows; }
        std::string IdentityColumn(std::string_view) override { return {}; }
    } procedures;
    tsql::Rewriter rewriter;
    rewriter.Context().catalog = &procedures;
    tsql::RewriteResult result;
    const std::string text = "exec dbo.des_getcurstation\n"
                             "EXEC [dbo].[des_readdesignerstring] @kind = 3, @id = ?, "
                             "@language = 2, @context = N'Окно'";
    for (auto _ : state) {
        rewriter.Rewrite(text, result);
        benchmark::DoNotOptimize(result.text.data());
    }
}
BENCHMARK(RewriteProcedureCalls);

}
