// How a field control of a form takes part in the exchange between the form's record and
// its windows: the exchange record handed to the control, the answers it gives, and the
// interface a control implements to format, check and store its own value.
#pragma once
#include <cstdint>
#include <string>

// Message numbers of the exchange where stored data and other windows see them.
enum : std::uint32_t {
    UM_SETDATA = 0x80EB,
    UM_GETDATA = 0x80EC,
    UM_GETMODIFY = 0x662,
    UM_SETMODIFY = 0x663,
};

// One field's exchange: the work text owned by the form for the call, the record's text of
// the field (for a memo field, the work text again) with its null mark, and the form's mode.
struct DataExchangeRecord
{
    std::string* work = nullptr;
    std::string* value = nullptr;
    std::uint32_t mode = 0;
    // In: the record's value is NULL. Out (saving): the value stored is NULL.
    bool null = false;
};

// Answers of a control to the saving exchange (UM_SETDATA).
enum SetDataAnswer : int {
    SetDataFormReads = 0,    // the form takes the window text itself
    SetDataInvalid = 2,      // the value is refused (the user was told); the exchange fails
    SetDataStored = 3,       // the control stored the value through the value slot
    SetDataWritten = 5,      // the control wrote its content into the value slot
    SetDataSkip = 6,         // nothing to take from this field
};

// Answers of a control to the loading exchange (UM_GETDATA).
enum GetDataAnswer : int {
    GetDataFormShows = 0,    // the form puts the record's text into the window
    GetDataShown = 4,        // the control showed the value itself
    // Any other answer: the control wrote the text to show into the work text.
};

class sFieldExchange
{
public:
    virtual ~sFieldExchange() = default;
    // UM_SETDATA: the window's value is about to be taken into the record.
    virtual int OnSetData(bool memo, DataExchangeRecord& exchange) = 0;
    // UM_GETDATA: the record's value is about to be shown in the window.
    virtual int OnGetData(bool memo, DataExchangeRecord& exchange) = 0;
    // UM_GETMODIFY and UM_SETMODIFY: the control's own modified mark.
    virtual bool GetModify() const = 0;
    virtual void SetModify(bool modified) = 0;
};
