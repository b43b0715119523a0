// The recordset's reads of memo segments and the conversion of a record for a connection
// whose server keeps its texts in the OEM page.
#include "interpreter/sTable.h"

#include "interpreter/sField.h"
#include "interpreter/sMemoSegments.h"
#include "interpreter/sSqlManager.h"

#include <text/CodePages.h>

#include <cstring>

int sTable::GetSegment(int n, std::string& text)
{
    text.clear();
    if (m_memoColumn < 0)
        return 0;
    sOneRecord& record = m_fields && m_fields->GetCurRecord() ? *m_fields->GetCurRecord()
                                                              : m_record;
    sSegmentArray& memo = record.Memo();
    const bool whole = n == 0 || n == sFieldsManager::MemoSegment || n == sFieldsManager::MemoText;
    if (m_state & NoSegments) {
        if (whole)
            text.assign(reinterpret_cast<const char*>(memo.GetData()), memo.GetSize());
        return 1;
    }
    const sMemoSegments segment = memo.First()[whole ? 0 : sMemoSegments::Translate(n)];
    if (segment) {
        const char* bytes = reinterpret_cast<const char*>(segment.Memo());
        text.assign(bytes, strnlen(bytes, segment.Length()));
    }
    return 1;
}

bool sTable::CharToOemA()
{
    sSqlManager* connection = sqlManager();
    if (!connection || !connection->is_Oem2Ansi_On())
        return false;
    sOneRecord& record = WriteRecord();
    for (int i = 0; i < static_cast<int>(record.GetCount()); ++i) {
        if (i == m_memoColumn || record.IsNull(i))
            continue;
        const sField* field = m_fields ? m_fields->GetsField(i) : nullptr;
        if (field && (field->IsItInteger() || field->IsItDate()))
            continue;
        const std::uint8_t marks = record.GetMarks(i);
        const bool cut = record.IsCut(i);
        record.SetFldText(i, text::Cp1251ToCodePage(record.GetFldText(i), text::CodePage::Oem866));
        record.SetMarks(i, marks);
        if (cut)
            record.MarkCut(i);
    }
    return true;
}
