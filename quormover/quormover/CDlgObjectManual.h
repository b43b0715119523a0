// The key of an object typed by hand: each "Добавить" appends one row to the list.
#pragma once
#include <quormover/CommonExpObject.h>

#include <ui/CDialog.h>

#include <cstdint>
#include <string>

class CListExp;
class QComboBox;

class CDlgObjectManual : public CDialog
{
public:
    static constexpr std::uint32_t TemplateId = 19003;
    static constexpr int NameId = 22004;
    static constexpr int NameLabelId = 22005;
    static constexpr int DevIdId = 9015;
    static constexpr int TypeComboId = 19022;
    static constexpr int AddId = 19012;
    // The longest name or extension part of a report.
    static constexpr std::size_t LongestPart = 255;

    // The list is the dialog's parent as well.
    CDlgObjectManual(const CommonExpObject& key, CListExp& list);
    ~CDlgObjectManual() override;

    int DoModal() override;
    // The update step of the modal loop: "Добавить" and the developer id field.
    void UpdateControls();
    void OnAdd();
    // A report's text split as a file name: name and extension; false (the user told)
    // when a part is longer than 255 characters.
    static bool SplitReportName(const std::string& text, std::string& name,
                                std::string& extension);

    CommonExpObject m_key;
    std::string m_strName;
    std::string m_strDevID;

protected:
    bool OnInitDialog() override;
    void OnCommand(int id) override;

private:
    CListExp& m_list;
    QComboBox* m_typeCombo = nullptr;
    int m_kind;
};
