// to_Excel of 50,000 rows of six columns (int, two varchar, numeric, date, timestamp) from
// the fixture through the xlsx filler, beside the same rows read through the SQL layer,
// written as sheet XML by a plain loop and packed with libzip.
#include "DocumentTemplates.h"
#include "QueryExport.h"
#include "TQuery.h"
#include "ZLibrary.h"

#include <quordata/CDatabaseEx.h>

#include <folders/Folders.h>
#include <office/Package.h>
#include <office/Workbook.h>
#include <testing/TestDatabase.h>
#include <testing/TestEnvironment.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

constexpr const char* Query
    = "SELECT id, name, code, amount, day, stamp FROM dbo.bench_export_rows ORDER BY id";

struct BenchDatabase
{
    BenchDatabase()
    {
        testsupport::InitTestEnvironment();
        db.OpenEx(testsupport::TestConnectString("QuorBench").c_str());
        db.ExecuteSQL("CREATE TABLE dbo.bench_export_rows AS SELECT g AS id, "
                      "md5(g::text)::varchar(40) AS name, ('К' || g % 97)::varchar(8) AS code, "
                      "(g * 1.5)::numeric(12,2) AS amount, date '2020-01-01' + g % 3000 AS day, "
                      "timestamp '2020-01-01' + g * interval '1 second' AS stamp "
                      "FROM generate_series(1, 50000) g",
                      odbc::TextDialect::Native);
        ZLibrary::Install();
        ZLibrary::Instance().Keep(&db, false);
        ZLibrary::Instance().m_sessionId = "1";
        zdoc::setDocumentFolders(folders::FromOsPath(folder.Path()));
        zdoc::Templates().outputFolder = folders::FromOsPath(folder.Path());
    }
    ~BenchDatabase() { ZLibrary::Instance().Forget(&db); }
    CDatabaseEx db;
    testsupport::TemporaryFolder folder;
};

BenchDatabase& Bench()
{
    static BenchDatabase bench;
    return bench;
}

void ToExcel(benchmark::State& state)
{
    BenchDatabase& bench = Bench();
    const std::string target = folders::FromOsPath(bench.folder.Path()) + "export.xlsx";
    for (auto _ : state) {
        std::filesystem::remove(folders::ToOsPath(target));
        if (zdoc::exportQueryToXlsx(target, "Rows", Query) != 0)
            state.SkipWithError("the export failed");
    }
}

void PlainLoop(benchmark::State& state)
{
    BenchDatabase& bench = Bench();
    const std::string target = bench.folder.Path() + "plain.xlsx";
    char value[2001];
    for (auto _ : state) {
        TQuery query(Query, 20, 1);
        query.ExecSQL();
        std::string sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"http://"
                            "schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
        for (int row = 3; query.endFlag() == 0; ++row) {
            sheet += "<row r=\"" + std::to_string(row) + "\">";
            for (int i = 1; i <= 6; ++i) {
                query.Asstring(i, value, 2000);
                sheet += "<c r=\"" + office::Workbook::CellName(row, i + 1)
                         + "\" t=\"inlineStr\"><is><t>" + office::XmlText(value) + "</t></is></c>";
            }
            sheet += "</row>";
            if (query.Next() < 0)
                break;
        }
        sheet += "</sheetData></worksheet>";
        office::Package package;
        package.Set("xl/worksheets/sheet1.xml", std::move(sheet));
        std::string error;
        if (!office::WritePackage(target, package, error))
            state.SkipWithError("the pack failed");
    }
}

}

BENCHMARK(ToExcel)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainLoop)->Unit(benchmark::kMillisecond);
