// The data-bound input line of a form: one unit edit bound to one field of the form's
// record set. It shows the field's value as text by the field's type (dates through the
// date mask, numbers and texts as they stand), takes the edited text back as a value,
// refuses an unreadable date, and marks itself modified only when the user edits it.
#pragma once
#include "forms/FieldExchange.h"

#include <controls/CqrnUnitEdit.h>
#include <controls/UserMessage.h>
#include <quorkit/CButtonIco.h>
#include <shell/CLaunchpadApp.h>

#include <cstdint>
#include <string>

class sField;
class sFieldsManager;

class sInputLine : public CqrnUnitEdit, public sFieldExchange, public shell::InputHistory,
                   public controls::UserMessageTarget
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
        StateKeepCaret = 0x2000,
        StateMaskedDate = 0x8000,
        StateRequiredChecked = 0x10000,
        StateNoRequiredCheck = 0x20000,
        StateCompleted = 0x100000,
        StateNoSignPercent = 0x200000,
    };
    // The coded requests a script sends the line through its form.
    enum UserCode : std::int32_t { CodeAddState = 54, CodeClearState = 55, CodeTextLimit = 67,
                                   CodeDoubleClick = 46 };
    // The icons of the line's button: the form's lookup icon, the history list, the
    // calendar and the calculator.
    enum Icon : std::uint32_t { IconLookup = 162, IconHistory = 247, IconCalendar = 248,
                                IconCalculator = 249 };
    // The picker's message, and the value a picker chose.
    static constexpr std::uint32_t UM_SHOWCODE = 0x7FFF;
    static constexpr std::uint32_t UM_CLOSEBROWSER = 0x80EF;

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

    // 54 and 55 set and clear state bits (the line is read-only exactly while bit 0x1 is
    // set), 67 limits the text to the value's length (0 lifts the limit); answered with the
    // code, 0 for any other.
    std::intptr_t OnUserMsg(std::int32_t code, std::intptr_t value) override;
    int GetTextLimit() const { return m_textLimit; }

    sField* GetField() const { return m_field; }
    std::int16_t GetFieldNo() const { return m_fieldNo; }
    const std::string& GetName() const { return m_name; }
    std::uint32_t GetOptions() const { return m_options; }
    std::uint32_t GetState() const { return m_state; }
    // For the dialogs that set their line up themselves (the locator).
    void SetOptions(std::uint32_t options) { m_options = options; }
    void SetState(std::uint32_t state) { m_state = state; }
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

    // The mask of a percent form "%W.D": a sign place when asked, |W| digit places grouped by
    // the user's grouping, the decimal separator and D places.
    static std::string PercentMask(int width, int decimals, bool sign);

    // The line's history: the history text, else the name, else the line's caption; the
    // line then keeps a history (a password line never does).
    std::string SetHistory(const std::string& name, const std::string& history);
    const std::string& GetHistory() const { return m_history; }
    // Completion while typing: the typed text completed from the history, the completed
    // part selected. False when the line has no list (nothing more to do for it).
    bool SeekInHistory() override;
    // The icon button at the line's right edge, for a line with a history, a lookup or
    // the button option (a password line gets none); it takes the next control id. With
    // `shrink` the line gives the button its width, else the text keeps clear of it.
    // 1 when made, 0 otherwise.
    int CreateButton(QWidget* parent, std::uint32_t& nextId, std::uint32_t iconId, bool shrink);
    CButtonIco* Button() const { return m_button.data(); }
    std::uint32_t ButtonIcon() const { return m_buttonIcon; }
    void EnableDisableIcon(bool enable);
    // The picker of the line (the button or Down): the history list, the calculator for a
    // number, the calendar for a date; 1 when one ran, 0 when the line has none.
    virtual int OnShowCode(int code, std::intptr_t argument);
    // A value chosen in a picker (code 1): the line takes it as typed; 1 taken.
    int OnCloseBrowser(int code, const std::string& text);
    // The required-value check: 1 when the field is required, empty and the user was told
    // (string 118; the focus stays on the line), else 0.
    int IsFieldNull(bool strict);
    // The focus to the next control after the line.
    void SelectNext(QWidget* parent, bool moveFocus);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // A double click asks the form (code 46) first.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The user edited the text: the line is modified and the form hears of it.
    void OnEdited();
    // A number through the field's display mask; 4 when shown so, 0 when the line shows
    // the value as it stands (no mask, or a value the mask cannot hold whole).
    int ShowNumberByMask(const std::string& value, const std::string& mask);
    // The number of a masked line in the server's form.
    std::string MaskedNumberText() const;
    // A value set by a picker: the line is modified and the form hears of it.
    void TakenFromPicker();
    // The application stops completing this line's text.
    void StopWatch();
    // Whether the line is the one the application completes.
    bool IsWatched() const;

protected:
    sFieldsManager* m_fieldsManager;
    std::int16_t m_fieldNo;
    std::string m_name;
    sField* m_field;
    std::uint32_t m_options;
    std::uint32_t m_state = 0;
    // The length a script limited the text to; 0 none.
    int m_textLimit = 0;
    // The record's value when it was last shown, for a date whose time the line keeps.
    std::string m_shownValue;
    // Ctrl+Y asked for NULL since the value was shown.
    bool m_null = false;
    std::string m_history;
    // The button is a child of the line's parent: it may go first with it.
    QPointer<CButtonIco> m_button;
    std::uint32_t m_buttonIcon = 0;
    bool m_shrunk = false;
    bool m_numberMasked = false;
};
