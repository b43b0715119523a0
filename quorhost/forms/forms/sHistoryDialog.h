// The pick list of an input line's value history: a small resizable dialog under the line
// with one grid over the history's list; OK or a double click hands the chosen value to
// the line.
#pragma once
#include <grid/sColumn.h>
#include <ui/CDialog.h>

#include <cstdint>
#include <string>

class sField;
class sInputLine;

class sHistoryList : public sColumn
{
public:
    // List flags.
    enum ListFlag : std::uint32_t {
        FromQuery = 0x1,
        RecordCurrent = 0x4,
        DoNotRecord = 0x8,
        SetUp = 0x80,
    };

    sHistoryList(sInputLine* line, std::string historyText, std::string currentText);
    ~sHistoryList() override;

    // The columns and rows from the history's list; false when there is no list.
    bool Init(sField* field);
    // The current text recorded when the list asks for it, then every value in the grid.
    void FillList(const std::string& currentText);
    // The value of the selected and focused row to the line; false when none is sent.
    bool SendSelected();
    // The value column spread over the width.
    void ResizeColumn(int width);

    std::uint32_t m_listFlags = 0;
    sFieldsManager* m_list = nullptr;
    std::string m_historyText;
    std::string m_currentText;
    std::int32_t m_maxCount = 17;
    std::int16_t m_column = 0;
    sInputLine* m_line;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class sHistoryDialog : public CDialog
{
public:
    sHistoryDialog(sInputLine* line, const std::string& historyText,
                   const std::string& currentText, sField* field, const std::string& caption,
                   QWidget* parent = nullptr);
    ~sHistoryDialog() override;

    sHistoryList& List() { return m_list; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    sHistoryList m_list;
    sField* m_field;
    const std::string& m_caption;
    sInputLine* m_line;
};
