// Reading a chart layout and activating a window's layouts and charts.
#include "tools/CSpliterFrameResource.h"

#include "tools/CViewChartResource.h"
#include "tools/ChartRecordsets.h"

#include <quordata/FatalDBError.h>

#include <odbc/CDBException.h>
#include <text/CaseRules.h>
#include <text/Format.h>
#include <ui/CWaitCursor.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>

#include <optional>

namespace tools {

// Reads a chart layout from the database as a grid of named cells and activates it with everything
// it refers to. ActivateChartFrame loads one layout, puts it in the frame map, then walks its
// cells, calling itself for nested layouts and loading a chart for the others. The whole recursion
// shares both maps, so a chart already present is not loaded again and a nested layout met a
// second time stops the run. Load leaves its failure text in the object, and the activation shows
// it. The comparison here ignores case, so names that differ only in case count as equal.
bool NameLess::operator()(const std::string& left, const std::string& right) const
{
    return text::CompareNoCase(left, right) < 0;
}

}

namespace {

std::string Trimmed(const std::string& text)
{
    return std::string(text::TrimView(text));
}

}

// The quoted name is the one read so far, so it is empty when loading fails before the first row.
// A null message leaves the second line blank.
void CSpliterFrameResource::SetError(const char* message)
{
    m_strError =
        text::Format("X_CHART_FRAME : '%s'\n%s", m_strName.c_str(), message ? message : "");
}

bool CSpliterFrameResource::Load(CDatabase* db, const char* name)
{
    // The old content goes first, so a failed reload cannot show the previous layout. After a
    // later failure m_rows may hold the rows read before it, so go by the return value.
    m_strName.clear();
    m_strTitle.clear();
    m_rows.clear();
    if (!name || !*name) {
        SetError("Отсутствует имя ресурса");
        return false;
    }
    try {
        CX_CHART_FRAME frame(db);
        frame.SetNameFilter(name);
        frame.Open(CRecordset::snapshot, nullptr,
                   CRecordset::readOnly | CRecordset::executeDirect);
        if (frame.IsEOF()) {
            SetError(text::Format("Ошибочное имя ресурса : '%s'", name).c_str());
            return false;
        }
        // Starts at the widest possible row; the first row narrows it for the rows that follow.
        int columns = CX_CHART_FRAME::Cells;
        for (int row = 0; !frame.IsEOF(); ++row, frame.MoveNext()) {
            if (row == 0) {
                m_strName = Trimmed(frame.m_Name);
                m_strTitle = Trimmed(frame.m_Title);
                m_nShowOptions = frame.m_ShowOptions;
                // One -1 among the four numbers means no stored position, and m_rect then keeps
                // its value. Otherwise sizes become edges: left 10, top 20, size 300 by 200 gives
                // 10, 20, 310, 220.
                const bool stored = frame.m_LeftPos != -1 && frame.m_TopPos != -1
                                    && frame.m_Size_X != -1 && frame.m_Size_Y != -1;
                if (stored) {
                    m_rect[0] = frame.m_LeftPos;
                    m_rect[1] = frame.m_TopPos;
                    m_rect[2] = frame.m_LeftPos + frame.m_Size_X;
                    m_rect[3] = frame.m_TopPos + frame.m_Size_Y;
                }
            }
            // Rows past the limit are dropped without an error.
            if (row >= MostRows)
                break;
            CSpliterItemWndArray cells;
            for (int j = 1; j <= columns; ++j) {
                CSpliterItemWnd cell;
                const int index = j - 1;
                // A cell needs both a name and a type; with either one null its name stays empty
                // and it counts as missing.
                const bool taken = !frame.IsFieldNull(&frame.m_View_Col[index])
                                   && !frame.IsFieldNull(&frame.m_View_Col_Type[index]);
                if (taken) {
                    cell.m_bFrame = frame.m_View_Col_Type[index] != 0;
                    cell.m_strName = Trimmed(frame.m_View_Col[index]);
                    cell.m_nSeconds = frame.IsFieldNull(&frame.m_View_Col_Timer[index])
                                          ? 0
                                          : frame.m_View_Col_Timer[index];
                }
                // The first gap in row 0 sets the width: with cells 1 and 2 filled and 3 empty,
                // columns becomes 2. Later rows must fill that many cells, and anything beyond
                // them is not read.
                if (cell.m_strName.empty()) {
                    if (row == 0 && j == 1) {
                        SetError("Не определены View");
                        return false;
                    }
                    if (row == 0) {
                        columns = static_cast<int>(cells.size());
                        break;
                    }
                    SetError(text::Format("Не определены View для колонки %d", frame.m_NumRow)
                                 .c_str());
                    return false;
                }
                cells.push_back(cell);
            }
            m_rows.push_back(cells);
        }
        // A one-cell layout has to hold a chart, not another layout.
        if (m_rows.size() == 1 && m_rows[0].size() == 1 && m_rows[0][0].m_bFrame) {
            SetError("Единственный элемент должен быть X_CHART_VIEW");
            return false;
        }
        return true;
    } catch (const CDBException& e) {
        FatalDBError(e);
        SetError(e.m_strError.c_str());
    } catch (const std::exception&) {
        SetError("Неопределенная ошибка загрузки ресурса");
    }
    return false;
}

void DeleteFrameResources(CFrameResourceMap& frames)
{
    frames.clear();
}

void DeleteViewResources(CViewResourceMap& charts)
{
    charts.clear();
}

bool ActivateChartFrame(CDatabase* db, const char* name, CFrameResourceMap& frames,
                        CViewResourceMap& charts)
{
    // The optional lets this call end its wait cursor before a message box opens.
    std::optional<CWaitCursor> wait(std::in_place);
    auto layout = std::make_unique<CSpliterFrameResource>();
    if (!layout->Load(db, name)) {
        wait.reset();
        ui::AppMessageBox(layout->GetError(), MB_ICONERROR);
        return false;
    }
    // Stored before its cells are walked, so that a nested cell naming this layout finds it in the
    // map. The object is on the heap, so the reference survives later insertions.
    CSpliterFrameResource& stored = *(frames[name ? name : ""] = std::move(layout));
    for (const auto& row : stored.m_rows) {
        for (const auto& cell : row) {
            if (cell.m_bFrame) {
                // Stops endless recursion: if A holds B and B holds A, A is found here while B is
                // walked. A layout used in two cells without a cycle is refused as well.
                if (frames.count(cell.m_strName)) {
                    DeleteFrameResources(frames);
                    DeleteViewResources(charts);
                    wait.reset();
                    ui::AppMessageBox(
                        text::Format("X_CHART_VIEW : '%s'\nДублирование ресурсов, которое может "
                                     "привести к зацикливанию алгоритма!",
                                     name),
                        MB_ICONERROR);
                    return false;
                }
                if (!ActivateChartFrame(db, cell.m_strName.c_str(), frames, charts))
                    return false;
                continue;
            }
            if (charts.count(cell.m_strName))
                continue;
            auto chart = std::make_unique<CViewChartResource>();
            if (!chart->Load(db, cell.m_strName.c_str())) {
                wait.reset();
                ui::AppMessageBox(chart->GetError(), MB_ICONERROR);
                // One failing chart empties both maps, so no half-activated set remains. This also
                // destroys the layout being walked, so the return must follow at once.
                DeleteFrameResources(frames);
                DeleteViewResources(charts);
                return false;
            }
            const std::string key = chart->GetName();
            charts[key] = std::move(chart);
        }
    }
    return true;
}
