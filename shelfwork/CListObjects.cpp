// The object list's rows.
#include "shelfwork/CListObjects.h"

#include "ListText_p.h"
#include "shelfwork/LibraryFrame.h"
#include "shelfwork/TObjectBrowser.h"

#include <quordata/CDatabaseEx.h>
#include <text/Format.h>
#include <ui/Resources.h>

#include <QIcon>

namespace {

constexpr int NotCompiledImage = 12;

const char* const Columns =
    "O.[id_ObjectType], OT.[ObjectType], O.[ObjectName], O.[Creator], O.[CreateDate], "
    "O.[Editor], O.[EditDate], O.[Description], O.[Link], O.[FileName], O.[CRC], "
    "CASE WHEN O.[CompiledData] IS NOT NULL AND DATALENGTH(O.[CompiledData]) > 0 THEN 1 "
    "ELSE 0 END AS [CompiledZ], O.[DevId] ";

}

std::string shelfwork::QuotedText(const std::string& text)
{
    std::string quoted;
    for (const char c : text) {
        quoted += c;
        if (c == '\'')
            quoted += '\'';
    }
    return quoted;
}

std::string shelfwork::ListDateText(CRecordset& rows, TIMESTAMP_STRUCT& date)
{
    if (rows.IsFieldNull(&date))
        return {};
    return text::Format("%02d.%02d.%04d %02d:%02d", date.day, date.month, date.year, date.hour,
                        date.minute);
}

std::string ContainsCondition(const char* column, const std::string& text)
{
    std::string pattern;
    for (const char c : text) {
        if (c == '\\' || c == '%' || c == '_' || c == '[')
            pattern += '\\';
        pattern += c;
    }
    return std::string(column) + " LIKE '%" + shelfwork::QuotedText(pattern) + "%' ESCAPE '\\'";
}

CListObjects::CListObjects(TObjectBrowser* buffer, CDatabase* database, QWidget* parent)
    : CListBase(database ? database : static_cast<CDatabase*>(GetAppDatabase()), GetLibraryErrorHandler(),
                GetAppGlobalOptions(), GetAppConfigProfile(), GetAppSearchHistory(), parent),
      m_rows(m_pDB), m_buffer(buffer)
{
    InstallCommands();
}

CListObjects::~CListObjects() = default;

void CListObjects::Init()
{
    CListBase::Init();
    struct Column
    {
        const char* caption;
        int width;
        const char* field;
        EFilterType filter;
    };
    static const Column columns[] = {
        {"Имя объекта", 150, "[ObjectName]", ftText},
        {"Создал", 100, "[Creator]", ftText},
        {"Дата создания", 100, "[CreateDate]", ftDate},
        {"Редактировал", 100, "[Editor]", ftText},
        {"Дата редактирования", 100, "[EditDate]", ftDate},
        {"Комментарий", 400, "[Description]", ftText},
        {"Страница помощи", 100, "[Link]", ftText},
        {"Файл помощи", 100, "[FileName]", ftText},
        {"CRC", 100, "[CRC]", ftText},
        {"Идентификатор разработчика", 100, "[DevId]", ftText},
    };
    int index = 0;
    for (const Column& column : columns)
        InsertColumn(index++, column.caption, LVCFMT_LEFT, column.width, column.field,
                     column.filter);
}

void CListObjects::InitImageList()
{
    CSetResourceHandle resources(&shelfwork::LibraryResources());
    m_Images.Create(16, 16);
    for (const unsigned id : {2026u, 2028u, 2029u, 2034u, 2030u, 2092u, 2092u, 2092u, 2092u,
                              2092u, 2032u, 2092u, 2093u})
        m_Images.Add(ui::LoadIcon(id).pixmap(16, 16));
}

void CListObjects::GetSQL(std::string& sql)
{
    if (m_moduleScope == "@FREE" || m_moduleScope == "@ALL_AND_FREE") {
        sql = std::string("SELECT ") + Columns
              + "FROM [xObjects] O, [xObjectTypes] OT WHERE O.[id_ObjectType] = "
                "OT.[id_ObjectType]";
        if (m_moduleScope == "@FREE")
            sql += " AND NOT EXISTS (SELECT 1 FROM [xModule_Object] MO WHERE O.[id_ObjectType] "
                   "= MO.[id_ObjectType] AND O.[ObjectName] = MO.[ObjectName])";
    } else {
        sql = std::string("SELECT DISTINCT ") + Columns
              + "FROM [xObjects] O, [xObjectTypes] OT, [xModule_Object] MO WHERE "
                "O.[id_ObjectType] = OT.[id_ObjectType] AND O.[id_ObjectType] = "
                "MO.[id_ObjectType] AND O.[ObjectName] = MO.[ObjectName]";
        if (m_moduleScope != "@ALL")
            sql += " AND MO.[ModuleCode] = '" + shelfwork::QuotedText(m_moduleScope) + "'";
    }
    if (m_kind > 0)
        sql += text::Format(" AND O.[id_ObjectType] = %d", m_kind);
}

bool CListObjects::InsertRow(CRecordset* recordset, LVITEM& item)
{
    auto& rows = static_cast<CRecSetObjectsAll&>(*recordset);
    bool select = false;
    if (m_buffer && !m_buffer->m_arrObjects.empty()) {
        const int found = m_buffer->m_arrObjects.Find(TObject(rows.m_objectTypeId, rows.m_objectName));
        if (found >= 0) {
            m_buffer->m_arrObjects.erase(m_buffer->m_arrObjects.begin() + found);
            select = true;
        }
    }
    const bool notCompiled = rows.m_objectTypeId == BRTypeZScript && !rows.m_compiledZ;
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.pszText = rows.m_objectName.c_str();
    item.iImage = notCompiled ? NotCompiledImage : rows.m_objectTypeId - 1;
    item.lParam = rows.m_objectTypeId;
    const int row = InsertItem(item);
    SetItemText(row, 1, rows.m_creator.c_str());
    SetItemText(row, 2, shelfwork::ListDateText(rows, rows.m_createDate).c_str());
    SetItemText(row, 3, rows.m_editor.c_str());
    SetItemText(row, 4, shelfwork::ListDateText(rows, rows.m_editDate).c_str());
    SetItemText(row, 5, rows.m_description.c_str());
    SetItemText(row, 6, rows.m_link.c_str());
    SetItemText(row, 7, rows.m_fileName.c_str());
    SetItemText(row, 8, text::Format("%d", rows.m_crc).c_str());
    SetItemText(row, 9, rows.m_devId.c_str());
    if (select)
        m_rowsToSelect.push_back(row);
    return true;
}

void CListObjects::ResetData(int kind, const char* moduleScope, const char* moduleCaption)
{
    m_kind = kind;
    m_moduleScope = moduleScope ? moduleScope : "";
    const bool keep = !m_buffer || m_buffer->m_arrObjects.empty();
    m_rowsToSelect.clear();
    CListBase::ResetData(keep, -1);
    // The rows of the buffer's objects, once the list holds them all.
    for (const int row : m_rowsToSelect)
        SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_rowsToSelect.clear();
    const int first = GetNextItem(-1, LVNI_SELECTED);
    if (first >= 0)
        EnsureVisible(first);
    if (m_buffer)
        m_buffer->m_arrObjects.clear();
    m_moduleCaption = moduleCaption ? moduleCaption : "";
}

void CListObjects::SetNameFilter(const char* text, bool reload)
{
    SetFilter(ContainsCondition("[ObjectName]", text ? text : "").c_str(), reload);
}

int CListObjects::GetCurData()
{
    if (!m_buffer)
        return 0;
    m_buffer->m_arrObjects.clear();
    for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = GetNextItem(row, LVNI_SELECTED))
        m_buffer->m_arrObjects.emplace_back(static_cast<std::int32_t>(GetItemData(row)),
                                            GetItemText(row, 0));
    return static_cast<int>(m_buffer->m_arrObjects.size());
}

void CListObjects::DeleteObjectsFromList(const TObjectArray* objects)
{
    if (!objects)
        return;
    for (const TObject& object : *objects) {
        const int row = Find(object.m_name.c_str(), 0, -1, false, 1);
        if (row >= 0)
            DeleteItem(row);
    }
}
