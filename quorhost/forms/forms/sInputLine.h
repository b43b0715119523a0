// The data-bound input line of a form: one unit edit bound to one field of the form's
// record set. It shows the field's value as text by the field's type (dates through the
// date mask, numbers and texts as they stand), takes the edited text back as a value,
// refuses an unreadable date, and marks itself modified only when the user edits it.
#pragma once
#include "forms/FieldExchange.h"

#include <controls/CqrnUnitEdit.h>

#include <cstdint>
#include <string>

class sField;
class sFieldsManager;

class sInputLine : public CqrnUnitEdit, public sFieldExchange
{
public:
    // Option bits of the dialog field.
    enum Option : std::uint32_t {
        OptHidden = 0x1,
        OptHistory = 0x2,
        OptLookup = 0x4,
        OptDisabled = 0x8,
        OptReadOnly = 0x10,
        OptPassword = 0x20,
        OptNoHistory = 0x80,
        OptButton = 0x100,
        OptNotUpdated = 0x200,
        OptCalculated = 0x4000,
    };
    // Lines whose values are never recorded in a history: disabled, read-only, no history
    // and password lines.
    static constexpr std::uint32_t NoHistoryMask = 0x98 | OptPassword;

    // State bits.
    enum State : std::uint32_t {
        StateReadOnly = 0x1,
        StateDate = 0x4,
        StateDecimal = 0x8,
        StateInteger = 0x10,
        StateModified = 0x80,
        StateChecking = 0x800,
        StateMaskedDate = 0x8000,
    };

    // The setup flag that lets dates and numbers stay empty.
    static constexpr std::uint32_t SetupEmptyValues = 0x10000000;

    sInputLine(QWidget* parent, sField* field, std::uint32_t options, sFieldsManager* fields,
               std::int16_t fieldNo, std::string name);
    ~sInputLine() override;

    int OnSetData(bool memo, DataExchangeRecord& exchange) override;
    int OnGetData(bool memo, DataExchangeRecord& exchange) override;
    bool GetModify() const override { return (m_state & StateModified) != 0; }
    void SetModify(bool modified) override;

    // The value of the line as it would be written: 6 nothing to write, 3 the value (and its
    // null mark) written into the exchange, 2 refused (the user was told).
    int SetDataNoHistory(DataExchangeRecord& exchange);

    sField* GetField() const { return m_field; }
    std::int16_t GetFieldNo() const { return m_fieldNo; }
    const std::string& GetName() const { return m_name; }
    std::uint32_t GetOptions() const { return m_options; }
    std::uint32_t GetState() const { return m_state; }
    bool IsPassword() const { return (m_options & OptPassword) != 0; }
    // Whether the line's values go into its value history.
    bool KeepsHistory() const
    {
        return (m_options & OptHistory) && !(m_options & NoHistoryMask);
    }
    // The text the runtime trace may show of the line: a password line shows none.
    std::string TraceText() const;
    // The message of an unreadable date (117 day first, 121 month first).
    static std::string DateErrorText(const std::string& name, const std::string& value);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The user edited the text: the line is modified and the form hears of it.
    void OnEdited();

    sFieldsManager* m_fieldsManager;
    std::int16_t m_fieldNo;
    std::string m_name;
    sField* m_field;
    std::uint32_t m_options;
    std::uint32_t m_state = 0;
    // The record's value when it was last shown, for a date whose time the line keeps.
    std::string m_shownValue;
    // Ctrl+Y asked for NULL since the value was shown.
    bool m_null = false;
};
