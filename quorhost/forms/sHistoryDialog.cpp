// The pick list of a value history and its grid.
#include "forms/sHistoryDialog.h"

#include "forms/sHistory.h"
#include "forms/sInputLine.h"

#include <interpreter/sField.h>
#include <text/CaseRules.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBoxStyles.h>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>

#include <utility>

namespace {
constexpr int ListId = 1073;
constexpr std::int32_t UnnamedCount = 32000;
}

sHistoryList::sHistoryList(sInputLine* line, std::string historyText, std::string currentText)
    : m_historyText(std::move(historyText)), m_currentText(std::move(currentText)), m_line(line)
{
}

sHistoryList::~sHistoryList()
{
    // The rows are the history's: they stay in its list.
    if (m_list && sFieldsManager::ValidPtr(m_list))
        m_list->FreeControl(this);
}

bool sHistoryList::Init(sField* field)
{
    const sHistoryText split = SplitHistoryText(m_historyText);
    std::int32_t count = split.count;
    if (split.name.empty()) {
        // The unnamed history: its values in one column, every one shown.
        m_list = &UnnamedHistoryList();
        if (m_list->GetSize() == 0 && !m_list->AddStringField("VALUE", "", ""))
            return false;
        count = UnnamedCount;
    } else {
        bool isQuery = false;
        m_list = LoadHistoryList(split.name, split.source, isQuery, field);
        if (!m_list)
            return false;
        if (isQuery)
            m_listFlags |= FromQuery;
    }
    if (split.count > 0)
        m_column = static_cast<std::int16_t>(split.count - 1);
    if (!BuildByFieldsManager(m_list))
        return false;
    if (!(m_listFlags & FromQuery)) {
        if (!(m_listFlags & DoNotRecord))
            m_listFlags |= RecordCurrent;
        m_maxCount = count < 1 ? 17 : count;
    } else if (!(m_listFlags & RecordCurrent)) {
        m_listFlags |= DoNotRecord;
    }
    FillList(m_currentText);
    m_listFlags |= SetUp;
    return true;
}

void sHistoryList::FillList(const std::string& currentText)
{
    const std::string_view shown = text::TrimView(currentText);
    if (!shown.empty() && (m_listFlags & RecordCurrent) && m_list->GetSize() > m_column) {
        bool found = false;
        for (int i = 0; i < m_list->GetRecordsCount() && !found; ++i) {
            const sOneRecord* record = m_list->GetRecord(i);
            found = record && m_column < static_cast<int>(record->GetCount())
                    && text::EqualNoCase(record->GetFldText(m_column), shown);
        }
        if (!found) {
            if (!(m_listFlags & FromQuery) && m_list->GetRecordsCount() > m_maxCount)
                m_list->FreeRecord(m_list->GetRecord(0));
            m_list->GetNewRecord()->SetFldText(m_column, shown);
        }
    }
    std::vector<sOneRecord*> records;
    for (int i = 0; i < m_list->GetRecordsCount(); ++i)
        records.push_back(m_list->GetRecord(i));
    AppendRecords(records);
    if (const sColumnInfo* info = GetFieldInfo(m_column); info && info->key >= 0)
        m_CurColumn = static_cast<std::uint16_t>(info->key);
    // An even count asks for the values in order, an odd one keeps the order of recording.
    if (!(m_listFlags & FromQuery) && m_maxCount % 2 == 0)
        OnButtonOrder();
}

bool sHistoryList::SendSelected()
{
    if (!m_line)
        return false;
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !selectionModel()
        || !selectionModel()->isRowSelected(current.row(), current.parent()))
        return false;
    const sOneRecord* record = GetRecord(current.row());
    if (!record || m_column < 0 || m_column >= static_cast<int>(record->GetCount()))
        return false;
    m_line->OnCloseBrowser(1, record->GetFldText(m_column));
    return true;
}

void sHistoryList::ResizeColumn(int width)
{
    const int columns = model() ? model()->columnCount() : 0;
    if (columns <= 0 || width <= 0)
        return;
    for (int c = 0; c < columns; ++c)
        setColumnWidth(c, width / columns);
}

void sHistoryList::mouseDoubleClickEvent(QMouseEvent* event)
{
    sColumn::mouseDoubleClickEvent(event);
    if (auto* dialog = dynamic_cast<CDialog*>(window()))
        dialog->SendCommand(IDOK);
}

sHistoryDialog::sHistoryDialog(sInputLine* line, const std::string& historyText,
                               const std::string& currentText, sField* field,
                               const std::string& caption, QWidget* parent)
    : CDialog(237, parent), m_list(line, historyText, currentText), m_field(field),
      m_caption(caption), m_line(line)
{
}

sHistoryDialog::~sHistoryDialog() = default;

void sHistoryDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate && ui::DialogItem(*this, ListId) != &m_list)
        ui::SubclassDlgItem(m_list, *this, ListId);
}

bool sHistoryDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_list.Init(m_field)) {
        EndDialog(IDCANCEL);
        return false;
    }
    if (m_line)
        move(m_line->mapToGlobal(QPoint(0, m_line->height() + 2)));
    m_list.setGeometry(rect());
    m_list.setFocus();
    m_list.ResizeColumn(width() - 4);
    m_list.SetCurrentRow(0);
    return false;
}

void sHistoryDialog::OnOK()
{
    m_list.SendSelected();
    EndDialog(IDOK);
}

void sHistoryDialog::resizeEvent(QResizeEvent* event)
{
    CDialog::resizeEvent(event);
    if (m_list.parentWidget() == this) {
        m_list.setGeometry(rect());
        m_list.ResizeColumn(width() - 4);
    }
}
