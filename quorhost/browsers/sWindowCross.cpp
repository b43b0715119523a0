// The cross-tab window: the three queries of the document's CROSS text read and pivoted
// into a field manager of the window's own, which the grid shows.
#include "browsers/sWindow.h"

#include "browsers/CrossTab.h"

#include <except/CException.h>
#include <grid/sShowTable.h>
#include <interpreter/sField.h>
#include <interpreter/sFieldsManager.h>
#include <interpreter/sRuntimeHost.h>
#include <interpreter/sTable.h>
#include <interpreter/sUtil.h>
#include <odbc/CRecordset.h>
#include <shell/CLaunchpadApp.h>
#include <shell/CLaunchpadDoc.h>

// Splits the document's CROSS text into queries, reads each one over a single connection, pivots
// the results in memory and hands the grid a field manager filled from the pivot. The window keeps
// that manager in m_crossFields, because the records added to the grid come from it. The answer is
// 1 only once those records are added; each failure exit answers 0. Exits before ResetColumns
// leave the old columns standing, though m_viewTable is already cleared by the first query.
int sWindow::ConstractCrossTab(CLaunchpadDoc* document, const CBRItem* item)
{
    if (!document)
        return 0;
    const browsers::CrossTabText text = browsers::ParseCrossTab(document->GetTableSQL());
    m_viewTable = nullptr;
    sTable* own = document->GetsTable();
    CLaunchpadApp* app = CLaunchpadApp::App();
    // A document with a table uses that table's connection even if it is null; the application's
    // first connection serves only a document without a table.
    sSqlManager* connection = own ? own->sqlManager() : app ? app->GetFirstConnect() : nullptr;
    if (!connection || text.dataQuery.empty())
        return 0;
    browsers::CrossRows columns;
    browsers::CrossRows rows;
    browsers::CrossRows data;
    std::string heading;
    std::unique_ptr<sTable> dataTable;
    try {
        const auto read = [connection](const std::string& query, browsers::CrossRows& into,
                                       std::unique_ptr<sTable>* keep) {
            auto table = std::make_unique<sTable>(connection, nullptr);
            if (table->Open(CRecordset::snapshot, query.c_str(), CRecordset::readOnly, false) != 1)
                return false;
            // The rows are copied out while the table is open, so they outlive it: with no keep
            // pointer the table is destroyed on return.
            into = browsers::ReadCrossRows(*table);
            if (keep)
                *keep = std::move(table);
            return true;
        };
        std::unique_ptr<sTable> columnTable;
        if (!read(text.columnQuery, columns, &columnTable))
            return 0;
        // The first field is titled by the column query's heading column.
        if (sFieldsManager* fields = columnTable->GetFields(); fields && fields->GetSize() > 1)
            if (const sField* field = fields->GetsField(1); field && field->GetFldHeading())
                heading = field->GetFldHeading();
        // An empty row query is allowed and leaves rows empty, while one that fails to open ends
        // the build.
        if (!text.rowQuery.empty() && !read(text.rowQuery, rows, nullptr))
            return 0;
        // This table is kept because the value field used below as the pattern for FillCrossTab
        // belongs to its field manager.
        if (!read(text.dataQuery, data, &dataTable))
            return 0;
    } catch (CException& error) {
        sUtil::ReportError(error, true, connection, false);
        return 0;
    }
    sFieldsManager* dataFields = dataTable->GetFields();
    if (!dataFields || data.columns < 3)
        return 0;
    const sField* value = dataFields->GetsField(2);
    if (!value)
        return 0;
    // Integer values (ODBC's integer, small, tiny and big integer types) sum in 64 bits.
    const int type = value->GetTypeFromODBC();
    // For example, type -5 (big integer) sets the flag, while type 8 (double) leaves it false.
    const bool integer = type == 4 || type == 5 || type == -6 || type == -5;
    const browsers::CrossTab tab = browsers::BuildCrossTab(
        text.flags, heading, columns, rows, data, browsers::CrossValue{integer},
        sRuntimeHost::s_language);
    if (!tab.ok) {
        if (!tab.error.empty())
            sUtil::ErrorBox(-97, tab.error.c_str());
        return 0;
    }
    auto manager = std::make_unique<sFieldsManager>(nullptr, nullptr);
    browsers::FillCrossTab(tab, *value, *manager);
    manager->SetDocument(document);
    // The grid leaves the old rows before their manager goes.
    ResetColumns();
    m_crossFields.reset();
    // Bits are only added here: GridLines comes in when no item was passed.
    m_grid->m_BitOptions |= sColumn::EmptyForNull | (item ? 0u : sColumn::GridLines);
    if (m_grid->BuildByFieldsManager(manager.get()) != 1)
        return 0;
    // Moving the unique_ptr does not move the manager itself, so the pointer the grid was built
    // with stays valid.
    m_crossFields = std::move(manager);
    for (int r = 0; r < m_crossFields->GetRecordsCount(); ++r)
        m_grid->AddRecord(m_crossFields->GetRecord(r), 0, -1);
    m_grid->m_fetchState |= sShowTable::AtStart | sShowTable::AllFetched;
    return 1;
}
