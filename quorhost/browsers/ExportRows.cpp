// One export's run: its file, its rows and its one message.
#include "ExportRows_p.h"

#include <folders/Folders.h>
#include <folders/WholeFile.h>
#include <grid/sColumn.h>
#include <grid/sShowTable.h>
#include <launcher/Launcher.h>
#include <quorpanes/CProgressDlg.h>
#include <shell/RunFolder.h>
#include <text/Format.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace browsers {

namespace {

// The progress window is moved (and asked for Cancel) once per this many rows: each move
// handles the waiting events, which costs more than a row.
constexpr int ProgressStride = 64;

}

// The run keeps only a reference to the grid, so the grid must outlive it. No file is reserved
// until Begin.
ExportRun::ExportRun(sColumn& grid, std::string_view extension)
    : m_grid(grid), m_extension(extension)
{
}

// Only Open sets m_done, so a return before it, or an exception, removes the reserved file here.
ExportRun::~ExportRun()
{
    if (!m_done && !m_path.empty())
        std::remove(folders::ToOsPath(m_path).c_str());
}

bool ExportRun::Begin(bool ownWrites)
{
    m_path = shell::UniqueRunFile("Untitled", m_extension);
    if (m_path.empty()) {
        Fail("The export file cannot be made in the temporary folder.");
        return false;
    }
    // Without its own writes m_file stays null. Finish uses m_file unchecked, so such a caller
    // must end with Open instead.
    if (!ownWrites)
        return true;
    m_file = std::make_unique<folders::WholeFile>(folders::ToOsPath(m_path));
    if (!m_file->IsOpen()) {
        Fail(text::Format("The export file \"%s\" cannot be written: %s.", m_path.c_str(),
                          std::strerror(m_file->Error())));
        return false;
    }
    return true;
}

void ExportRun::Fail(std::string_view message)
{
    // The first failure wins: later calls show no second message.
    if (m_failed)
        return;
    m_failed = true;
    m_file.reset();
    if (!m_path.empty())
        std::remove(folders::ToOsPath(m_path).c_str());
    if (!message.empty())
        ui::AppMessageBox(message, MB_OK | MB_ICONERROR);
}

bool ExportRun::Flush()
{
    // With nothing to write, the answer is whether the run failed earlier. This also lets Rows
    // succeed for a caller that writes the file itself and leaves the buffer empty.
    if (!m_file || m_buffer.empty())
        return !m_failed;
    // The message is built before Fail is entered, because Fail drops m_file and Error() still
    // needs it.
    if (!m_file->Write(m_buffer)) {
        Fail(text::Format("The export file \"%s\" cannot be written: %s.", m_path.c_str(),
                          std::strerror(m_file->Error())));
        return false;
    }
    // The string is emptied, not replaced, so a reference taken from Buffer() stays valid between
    // writes.
    m_buffer.clear();
    return true;
}

bool ExportRun::ReadAllRows(sColumn& grid)
{
    auto* table = dynamic_cast<sShowTable*>(&grid);
    if (!table)
        return true;
    table->OnRecordAll();
    return !(table->m_fetchState & sShowTable::Broken);
}

bool ExportRun::Rows(const std::function<void(const sOneRecord&)>& row)
{
    if (!ReadAllRows(m_grid)) {
        // The grid has told the user why.
        Fail({});
        return false;
    }
    std::unique_ptr<CProgressDlg> progress(
        CProgressDlg::CreateProgressDlg(9, nullptr, m_grid.parentWidget()));
    const int count = m_grid.GetItemCount();
    if (progress) {
        // For 200 rows the range is 0 to 201 and the positions set are 0, 64, 128 and 192.
        progress->SetRange(0, count + 1);
        progress->SetStep(1);
        progress->Show(true);
    }
    for (int r = 0; r < m_grid.GetItemCount(); ++r) {
        if (progress && r % ProgressStride == 0) {
            // Cancel is no failure: the loop ends, the rows so far are flushed and the caller goes
            // on to finish a shorter file.
            if (progress->IsCanceled())
                break;
            progress->SetPos(r);
        }
        const sOneRecord* record = m_grid.GetRecord(r);
        if (!record)
            break;
        row(*record);
        // Counted after the callback, so inside it RowCount() is the zero-based number of the
        // current row. OnRunExcel computes its sheet rows from that.
        ++m_rows;
        if (m_buffer.size() >= 65536 && !Flush())
            return false;
    }
    if (progress)
        progress->DestroyWindow();
    return Flush();
}

bool ExportRun::Finish()
{
    if (!Flush())
        return false;
    if (!m_file->Commit()) {
        Fail(text::Format("The export file \"%s\" cannot be written: %s.", m_path.c_str(),
                          std::strerror(m_file->Error())));
        return false;
    }
    m_file.reset();
    return Open();
}

bool ExportRun::Open()
{
    // Set before the launch: when no program opens the file, it stays at the path named in the
    // message.
    m_done = true;
    if (!launcher::OpenFile(m_path)) {
        ui::AppMessageBox(text::Format("The desktop has no program to open \"%s\".",
                                       m_path.c_str()),
                          MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

}
