// A 10 MB T-SQL script with Cyrillic names loaded into the code text model and coloured
// whole by its language, beside QScintilla's own SQL lexer on the same text, read and
// converted the same way, in the same run; and each half alone.
#include <quillset/LanguageFiles.h>
#include <quillset/SECEditEx.h>
#include <quillset/SECEditLangConfig.h>
#include <text/Cp1251.h>
#include <text/Format.h>
#include <waypoint/ProfilePaths.h>

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Times loading and syntax colouring of one generated SQL script in two editors, SECEditEx and
// QScintilla with QsciLexerSQL. ScriptPath prepares the process and writes the script on its first
// call, and later calls reuse that file. LoadModel and LoadSqlLexerEditor each read it afresh, so
// the load benchmarks include disk reading and conversion. The colour-only benchmarks load once
// before their timed loop and repeat just the colouring.
constexpr std::size_t ScriptBytes = 10 * 1024 * 1024;

// The folders of a program of its own (home, settings, the program folder with the SQL
// language), removed at exit.
const std::string& Folder()
{
    static const std::string folder = [] {
        // mkdtemp replaces the X characters in place, so the pattern must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/quillset-bench-XXXXXX";
        std::string made = ::mkdtemp(pattern) ? pattern : "/tmp";
        std::atexit([] { std::filesystem::remove_all(Folder()); });
        // The trailing slash lets callers append a file name directly.
        return made + "/";
    }();
    return folder;
}

void Prepare()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    const std::string folder = Folder();
    // The environment must be set before the QApplication below is constructed: Qt chooses its
    // platform plugin there, and offscreen lets the run do without a display.
    for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR"})
        ::setenv(variable, folder.c_str(), 1);
    ::setenv("QUOR_PROGRAM_DIR", (folder + "program/").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // copy_file does not create missing folders, so the target folder has to exist first.
    std::filesystem::create_directories(folder + "program/EditorsINI");
    std::filesystem::copy_file(std::string(QUILLSET_LANGUAGES) + "/sql.ini",
                               folder + "program/EditorsINI/sql.ini");
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so these are
    // static like the application itself.
    static int argc = 1;
    static char name[] = "Quillset_bench";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
    InitWaypoint(nullptr, nullptr);
    LoadSecINIConfig("EditorsINI\\");
}

// Stored procedures over tables and columns with Russian names, strings and comments.
const std::string& ScriptPath()
{
    static const std::string path = [] {
        Prepare();
        std::string script;
        script.reserve(ScriptBytes + 4096);
        // Whole blocks are added until the size is reached, so the script ends slightly above
        // ScriptBytes. The block number makes each procedure name differ, while the compared
        // quantity wraps at 1000: block 1234 gives 234.5.
        for (int block = 0; script.size() < ScriptBytes; ++block)
            script += text::Format(
                "-- Остатки товаров на складах, раздел %d\r\n"
                "create procedure [dbo].[ОстаткиСклада%d] @Склад int, @Дата datetime\r\n"
                "as\r\n"
                "begin\r\n"
                "  select t.[Наименование], sum(o.[Количество]) as [Итого],\r\n"
                "         'Остаток на ' + convert(varchar(20), max(o.[Дата]), 104)\r\n"
                "         as [Примечание]\r\n"
                "    from [dbo].[Остатки] o\r\n"
                "   inner join [dbo].[Товары] t on t.[Код] = o.[КодТовара]\r\n"
                "   where o.[Склад] = @Склад and o.[Дата] <= @Дата /* только проведённые */\r\n"
                "     and o.[Количество] > %d.5\r\n"
                "   group by t.[Наименование]\r\n"
                "   order by 2 desc\r\n"
                "end\r\n"
                "go\r\n",
                block, block, block % 1000);
        const std::string file = Folder() + "script.sql";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned.
        std::ofstream(file, std::ios::binary) << script;
        return file;
    }();
    return path;
}

std::unique_ptr<SECEditEx> LoadModel()
{
    auto model = std::make_unique<SECEditEx>();
    model->SetLanguage("SQL");
    model->ReadFile(ScriptPath().c_str());
    return model;
}

// The same text as QScintilla's SQL lexer gets it: read, converted to UTF-8, loaded.
std::unique_ptr<QsciScintilla> LoadSqlLexerEditor()
{
    QFile file(QString::fromStdString(ScriptPath()));
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    const std::string utf8 = text::Cp1251ToUtf8(std::string_view(bytes.constData(),
                                                                 bytes.size()));
    auto editor = std::make_unique<QsciScintilla>();
    // The text appended below is UTF-8, so the editor must be in that mode to read the Cyrillic
    // characters correctly.
    editor->setUtf8(true);
    // setLexer does not take ownership; the editor is passed as parent so that the lexer is
    // deleted with it.
    editor->setLexer(new QsciLexerSQL(editor.get()));
    editor->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT,
                          static_cast<unsigned long>(utf8.size()), utf8.data());
    return editor;
}

void Colour(QsciScintilla& editor)
{
    // Clears the existing styles first, so that each call colours the whole text again; the end
    // position -1 below means the end of the document.
    editor.SendScintilla(QsciScintillaBase::SCI_CLEARDOCUMENTSTYLE);
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
}

void BM_SECEditEx_LoadAndColour(benchmark::State& state)
{
    // Called before the loop so that writing the script and starting Qt are not timed.
    ScriptPath();
    for (auto _ : state) {
        std::unique_ptr<SECEditEx> model = LoadModel();
        model->ColourWhole();
        // Reads a colour near the end of the text, which keeps the result in use.
        benchmark::DoNotOptimize(model->ColorGroupAt(model->GetLastLine() - 2, 4));
    }
    // Counts the nominal ScriptBytes for each iteration, not the slightly larger file, so the
    // throughput is a little understated.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ScriptBytes));
}
BENCHMARK(BM_SECEditEx_LoadAndColour)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QsciLexerSQL_LoadAndColour(benchmark::State& state)
{
    ScriptPath();
    for (auto _ : state) {
        // The editor lives for one iteration, so its construction and destruction are timed along
        // with loading and colouring.
        std::unique_ptr<QsciScintilla> editor = LoadSqlLexerEditor();
        Colour(*editor);
        benchmark::DoNotOptimize(
            editor->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, 100UL));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ScriptBytes));
}
BENCHMARK(BM_QsciLexerSQL_LoadAndColour)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SECEditEx_Load(benchmark::State& state)
{
    ScriptPath();
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadModel());
}
BENCHMARK(BM_SECEditEx_Load)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SECEditEx_Colour(benchmark::State& state)
{
    // Loaded outside the loop to keep reading and conversion out of the figure.
    std::unique_ptr<SECEditEx> model = LoadModel();
    for (auto _ : state) {
        model->LanguageSettingsChanged();   // the styles go and come again
        model->ColourWhole();
    }
}
BENCHMARK(BM_SECEditEx_Colour)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QsciLexerSQL_Colour(benchmark::State& state)
{
    // One editor serves all iterations; Colour resets its styles itself, so no reload is needed
    // between them.
    std::unique_ptr<QsciScintilla> editor = LoadSqlLexerEditor();
    for (auto _ : state)
        Colour(*editor);
}
BENCHMARK(BM_QsciLexerSQL_Colour)->Unit(benchmark::kMillisecond)->UseRealTime();

}
