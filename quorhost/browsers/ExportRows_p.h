// One export's run: the file reserved under a name of its own in the run folder and written
// whole, the grid's rows read through to their end under a progress window, one message
// for a failure, and no file left behind unless the export finished.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class CProgressDlg;
class sColumn;
class sOneRecord;

namespace folders {
class WholeFile;
}

namespace browsers {

class ExportRun
{
public:
    ExportRun(sColumn& grid, std::string_view extension);
    ~ExportRun();
    ExportRun(const ExportRun&) = delete;
    ExportRun& operator=(const ExportRun&) = delete;

    // Reserves the file, opened for the run's own writes unless the caller writes it
    // whole itself (at Path(), then Open()); false after its message.
    bool Begin(bool ownWrites = true);
    // The bytes not written yet; written whenever a row is done.
    std::string& Buffer() { return m_buffer; }
    // Reads every row of the grid into it (a table grid first reads to its end) and calls
    // the function per row; a cancelled progress window ends the rows early. False when
    // reading or writing failed (reported once).
    bool Rows(const std::function<void(const sOneRecord&)>& row);
    // The rows read so far.
    int RowCount() const { return m_rows; }
    // Writes what is left, gives the file its name and opens it; false after its message.
    bool Finish();
    // For writers that make the file themselves: the path it must have (code page 1251).
    const std::string& Path() const { return m_path; }
    // Finishes a file the caller wrote at Path(): it is opened, or removed on failure.
    bool Open();
    // Reports a failure once and removes the file.
    void Fail(std::string_view message);

    // The rows of a grid that a table grid first reads to their end; false when that read
    // failed (the grid has reported it).
    static bool ReadAllRows(sColumn& grid);

private:
    bool Flush();

    sColumn& m_grid;
    std::string m_extension;
    std::string m_path;
    std::string m_buffer;
    std::unique_ptr<folders::WholeFile> m_file;
    bool m_failed = false;
    bool m_done = false;
    int m_rows = 0;
};

}
