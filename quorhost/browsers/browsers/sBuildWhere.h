// The filter and sort builder of a table browser: the fields of the grid (or of the
// recordset) with their sort marks, one line per condition joined by AND/OR lines, with
// parentheses and negation, and the WHERE and ORDER BY texts run again on the recordset.
#pragma once
#include <ui/CDialog.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QListWidget;
class sColumn;
class sField;
class sInputLine;
class sTable;
namespace quorkit {
class CCheckListCtrl;
}

class sBuildWhere : public CDialog
{
public:
    // Control ids of the template, for the browser window and the tests.
    enum Id : int {
        IdFields = 1094,
        IdUniqueButton = 1095,
        IdUniqueValues = 1040,
        IdUniqueLabel = 1096,
        IdFieldFunctionCheck = 1097,
        IdFieldFunction = 1117,
        IdFieldFunctionSql = 1098,
        IdValueFunctionCheck = 1099,
        IdValueFunction = 1118,
        IdValueFunctionSql = 1100,
        IdFieldCaption = 1106,
        IdOperation = 1146,
        IdValue = 1113,
        IdSqlStandard = 1103,
        IdEscapeLabel = 1124,
        IdEscape = 1123,
        IdAddValue = 1121,
        IdAllValues = 1122,
        IdAddCondition = 1055,
        IdConnectiveMode = 1111,
        IdExcept = 1119,
        IdLines = 1041,
        IdOpenParen = 1107,
        IdCloseParen = 1108,
        IdToggleConnective = 1120,
        IdRemoveOpenParen = 1109,
        IdRemoveCloseParen = 1110,
        IdRemoveLine = 1112,
        IdApply = 1125,
    };

    // The recordset and the grid are the browser's (the grid may be null).
    sBuildWhere(sTable* table, sColumn* grid, QWidget* parent = nullptr);
    ~sBuildWhere() override;

    int DoModal() override;
    // Empties the word lists that follow the interface language; the next builder
    // reloads them.
    static void FreeStringLists();

    // The built filter: shown lines and their SQL texts.
    const std::vector<std::string>& SqlLines() const { return m_sqlLines; }
    std::vector<std::string> ShownLines() const;
    sInputLine* ValueLine() const { return m_value; }

    // The commands of the controls, as their clicks run them.
    void OnAddCondition();
    void OnAddValue();
    void OnAllValues();
    void OnOpenParen();
    void OnCloseParen();
    void OnRemoveOpenParen();
    void OnRemoveCloseParen();
    void OnToggleConnective();
    void OnExcept();
    void OnRemoveLine();
    void OnSqlStandard();
    void OnUniqueValues();
    void OnSortFirst();
    void OnSortLast();
    void OnApply();
    // Selects a field row, an operation and a filter line as the user does.
    void SelectField(int row);
    void SelectOperation(int index);
    void SelectLine(int line);

    // The query of a field's distinct values from the recordset's statement; empty, with
    // the message shown, when a column of a UNION's first part is not found.
    std::string BuildDistinctQuery(const std::string& statement, const std::string& sqlName);

protected:
    bool OnInitDialog() override;
    void OnCancel() override;
    void OnCommand(int id) override;

private:
    struct Row
    {
        std::string sqlName;
        std::string caption;
        std::uint32_t checks = 0;
        int field = 0;
    };

    void FillFieldList(bool afresh);
    void FieldChanged();
    void FillOperationCombo();
    bool IsTextField() const;
    // The value's SQL text; false when it is refused (the user was told).
    bool GetValueText(std::string& shown, std::string& sql);
    std::string QuoteValue(const std::string& value) const;
    // The ESCAPE clause of a pattern condition from edit 1123 (empty without one); false,
    // the user told, for an apostrophe.
    bool EscapeClause(std::string& clause) const;
    // The operand wrapped in the function of the box; false for a function that is not
    // one of the table's.
    bool ApplyFunction(int boxId, std::string& operand, bool quote, bool& refused) const;
    bool CanNegate(int line) const;
    void SetLineButtons();
    void SetMultiValue(bool on, bool in);
    void SetApplyState();
    void MoveRow(int by);
    void ReplaceLine(int line, const std::string& shown, const std::string& sql);
    std::string ShownLine(int line) const;
    const std::vector<std::string>& OperationList(bool sql) const;
    QWidget* Item(int id) const { return GetDlgItem(id); }

    sTable* m_table;
    sColumn* m_grid;
    std::vector<Row> m_rows;
    std::vector<std::string> m_sqlLines;
    std::vector<std::string> m_columnTitles;
    quorkit::CCheckListCtrl* m_fields = nullptr;
    QComboBox* m_operations = nullptr;
    QListWidget* m_lines = nullptr;
    sInputLine* m_value = nullptr;
    sField* m_current = nullptr;
    int m_currentNo = -1;
    bool m_fieldFunction = false;
    bool m_valueFunction = false;
    bool m_andMode = true;
    bool m_noValue = false;
    bool m_multiValue = false;
    bool m_multiIn = false;
    bool m_parenAdded = false;
    bool m_failed = false;
    int m_uniqueRow = -1;
    int m_operation = 0;
    int m_lastLine = -1;
};
