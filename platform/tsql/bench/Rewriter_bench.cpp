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

void RewriteStatement(benchmark::State& state)
{
    tsql::Rewriter rewriter;
    rewriter.Context().serverName = "host";
    tsql::RewriteResult result;
    std::string text = SampleStatement();
    while (text.size() < static_cast<std::size_t>(state.range(0)))
        text += "\n" + SampleStatement();
    for (auto _ : state) {
        rewriter.Rewrite(text, result);
        benchmark::DoNotOptimize(result.text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(RewriteStatement)->Arg(1)->Arg(4096);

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
    struct KnownProcedures final : tsql::ProcedureCatalog
    {
        tsql::ProcedureKind Kind(std::string_view) override { return tsql::ProcedureKind::Rows; }
    } procedures;
    tsql::Rewriter rewriter;
    rewriter.Context().procedures = &procedures;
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
