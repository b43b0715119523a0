// The text report a connection writes with PREVIEW: an RTF, HTML or plain text file made of
// lines and pages, with head and foot procedures at page breaks and query rows as
// delimited lines, shown in its viewer when it ends.
#pragma once
#include <interpreter/sRuntimeHost.h>

#include "tools/TemporaryFiles.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class sSqlManager;
class sTable;

class sPreView : public sTextReport
{
public:
    // Bits of the state word; the low four are the show mode (1 show, 2 edit, 4 printer
    // port, 8 printer).
    enum State : std::uint32_t {
        ShowMask = 0xF,
        Owned = 0x10,
        SourceNamed = 0x20,
        NoTarget = 0x40,
        DefinitionsClosed = 0x80,
        FromShow = 0x100,
        Rtf = 0x200,
        PageBreak = 0x400,
        InHeader = 0x800,
        InFooter = 0x1000,
        Quiet = 0x2000,
        Html = 0x4000,
        BuiltInRtf = 0x8000,
        NoSource = 0x10000,
        Ending = 0x20000,
        BuiltInHtml = 0x40000,
        Written = 0x80000,
        Opened = 0x100000,
        NotShown = 0x200000,
        // The user cancelled: whatever ends the report, it is not shown.
        Cancelled = 0x400000,
    };

    static constexpr const char* SourceQuery =
        "@preview Select * From x_preview Where station = CurStation";
    static constexpr int LinesPerPage = 32766;

    // The low byte of `state` starts the state word (16 for PREVIEW: owned).
    sPreView(sSqlManager& connection, int state);
    ~sPreView() override;

    // The interpreter's side: PREVIEW opens with its text, SHOW and its siblings show a
    // file (or a report opened from their text) at once.
    bool Open(const char* text, int mode) override;
    bool DefineHeadFoot(const char* text) override { return define_fot_head(text); }
    void OutString(const char* text, int style) override;
    void OutValue(const char* text) override;
    void OutSelect(const char* query) override;
    void SetMode(int mode) override;
    void Finish(int argument) override { Delete(argument); }
    int Show(const char* file) override;

    // Parses the open form, opens the source query and creates the file.
    bool Open(const char* text, bool fromShow);
    bool define_fot_head(const char* text);
    void NewLine(bool flush, bool noCheck);
    void NewPage(bool flush, bool convert);
    void put_cur_page(bool reset);
    // A progress event to the connection's progress display; above 0 when the user
    // cancelled. An HTML line is shown without its tags.
    int toScrollBar(int kind, int value, const char* text);
    // Ends the report: 0 a normal end (the file is shown), any other code an end after an
    // error or a cancel (not shown).
    void Delete(int code);
    // Opens the finished file in its viewer; -215 for a built-in viewer.
    int doShow(const char* path);

    // The temporary files of reports, each listed once; deleted at exit. Safe from any
    // thread.
    static void AddTmpFile(const std::string& path);
    static void RemoveAllTmpFile();
    static std::vector<std::string> TemporaryFiles();
    static tools::TemporaryFiles m_files;
    // The text with the current time appended ("SSMMHH").
    static std::string GetTempFileNameA(const std::string& text);

    std::uint32_t GetState() const { return m_state; }
    const std::string& GetFilePath() const { return m_path; }
    const std::string& GetViewer() const { return m_viewer; }
    const std::string& GetDelimiter() const { return m_delimiter; }

private:
    // Appends a value as plain text: the output's markup characters escaped.
    void AppendValue(std::string_view value);
    // Writes the line and page put_cur_page last gave to CURLINE and CURPAGE, when not
    // written yet.
    void SetCounters();
    void WriteBuffer(bool flush);
    void RunProcedure(std::string& text, std::uint32_t mark);
    void ConvertOem();
    void CreateFile(const std::string& target, bool temporaryViewer);

    static constexpr std::streamsize FileBufferBytes = 256 << 10;

    sSqlManager& m_connection;
    // The file's buffer outlives the file, which may flush into it when it closes.
    std::unique_ptr<char[]> m_fileBuffer;
    std::ofstream m_file;
    std::string m_path;
    std::string m_line;
    std::string m_viewer;
    // The report's name as the script gave it: the title of its window.
    std::string m_name;
    std::uint32_t m_state = 0;
    std::unique_ptr<sTable> m_source;
    int m_lineCount = 0;
    int m_pageCount = 0;
    std::string m_header;
    std::string m_footer;
    std::string m_delimiter = "|";
    bool m_temporaryViewer = false;
    // While a query's rows are written the counters are set only when a script may read
    // them (SetCounters), not at every row.
    bool m_countersDeferred = false;
    bool m_countersPending = false;
    std::pair<std::int32_t, std::int32_t> m_counters;
};
