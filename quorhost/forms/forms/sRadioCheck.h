// A radio or check group of a form: a group box with one button per item of a list, bound
// to one field of the form's record. With radio buttons the field holds the number of the
// chosen button (from 0), with check boxes a mask, bit 0 for the first box. A null value
// checks nothing and writes nothing until the user clicks.
#pragma once
#include "forms/FieldExchange.h"

#include <quorkit/CGroupBoxCtrl.h>

#include <QPointer>

#include <cstdint>
#include <string>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QFont;
class sFieldsManager;

class sRadioCheck : public quorkit::CGroupBoxCtrl, public sFieldExchange
{
public:
    // The item option that runs the field's linked statement when the value changes.
    static constexpr std::uint32_t OptLinkedStatement = 0x10;
    // No value exchanged yet.
    static constexpr std::uint32_t NoValue = 0xFFFFFFFF;

    sRadioCheck(bool check, sFieldsManager* fields, std::int16_t fieldNo, std::string source);
    ~sRadioCheck() override;

    // The list's items read from the source: the list itself (items separated by carriage
    // returns), "@" and a statement whose substituted text is the list, or "+" and a SELECT
    // or Exec whose rows' first column are the items (on the repository connection).
    // Database errors raise.
    static std::vector<std::string> ReadItems(const std::string& source);
    // One button per item in columns inside `rect` (its right edge becomes the first
    // column's), each taking the next id; 1 when the source has an item, else 0.
    int CreateButtons(QWidget* parent, QRect& rect, std::uint32_t& nextId, const QFont* font,
                      std::uint32_t options, std::int16_t gap);
    // The list's texts given anew to the buttons, in order; whether each button got one.
    bool ChangeButtonsText(const std::string& source);

    void SetValue(std::uint32_t value);
    std::uint32_t GetValue() const;
    int GetCountButton() const { return static_cast<int>(m_buttons.size()); }
    QAbstractButton* ButtonAt(int index) const;
    bool IsChanged(std::uint32_t value) const { return value != m_lastValue; }
    bool IsEmpty() const { return m_empty; }
    void SetCheck() { m_isCheck = true; }
    void SetRadio() { m_isCheck = false; }

    int OnSetData(bool memo, DataExchangeRecord& exchange) override;
    int OnGetData(bool memo, DataExchangeRecord& exchange) override;
    bool GetModify() const override;
    void SetModify(bool) override {}

    // The label's notices: 2147 hides the buttons, 2148 shows them.
    int OnUserMsg(int code);

protected:
    void changeEvent(QEvent* event) override;

private:
    // A user's click on a button: a change is the form's edit, and with the linked
    // statement option the form runs it.
    void OnClicked(int index);
    void RunLinkedStatement();

    std::vector<QPointer<QAbstractButton>> m_buttons;
    std::vector<int> m_lastCheck;
    QButtonGroup* m_group = nullptr;
    bool m_isCheck = false;
    std::uint32_t m_lastValue = NoValue;
    sFieldsManager* m_fields = nullptr;
    std::int16_t m_fieldNumber = 0;
    std::string m_source;
    bool m_empty = true;
    std::uint32_t m_options = 0;
};
