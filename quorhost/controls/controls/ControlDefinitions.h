// The numbers the runtime's forms, fields and controls share: the internal messages and
// their codes, the dialog modes, the field options, the sentinels and the text delimiters.
// Scripts and stored objects see some of them, so they keep their values.
#pragma once
#include <cstdint>

namespace controls {

// Internal messages of the runtime windows. Inside the program they are virtual calls with
// the same payload; the numbers stay where scripts send them.
enum UserMessage : std::uint32_t {
    UM_DIALOGSAVE = 0x80EA,
    UM_SETDATA = 0x80EB,
    UM_GETDATA = 0x80EC,
    UM_ISLOOKUP = 0x80ED,
    UM_CLOSEBROWSER = 0x80EF,
    UM_USERMSG = 0x80F0,
    UM_GETDLGSPACE = 0x80F8,
    UM_SETMODIFYITEM = 0x8B0,
    UM_GETMODIFY = 0x662,
    UM_SETMODIFY = 0x663,
    UM_SHOWCODE = 0x7FFF,
    // To the main window: open the object in the designer, show help.
    UM_EDITOBJECT = 0x498,
    UM_SHOWHELP = 0x41B,
};

// Codes of UM_USERMSG that the controls answer or send.
enum UserMessageCode : std::int32_t {
    CodeReevaluateSql = 2091,
    CodeHideField = 2147,
    CodeShowField = 2148,
    CodeHotLetter = 2163,
};

// The document's action word (TYPE_ACTION).
enum DialogMode : std::uint32_t {
    ModeShow = 0x01,
    ModeUpdate = 0x02,
    ModeDelete = 0x04,
    ModeInsert = 0x08,
    ModeReadOnlyView = 0x10,
    ModeOkDialog = 0x20,
    ModeNoEvents = 0x40,
    ModeClosing = 0x8000,
};

// Options of dialog fields.
enum FieldOption : std::uint32_t {
    FieldHidden = 0x1,
    FieldHistory = 0x2,
    FieldLookup = 0x4,
    FieldDisabled = 0x8,
    FieldReadOnly = 0x10,
    FieldPassword = 0x20,
    FieldNoReread = 0x80,
    FieldButton = 0x100,
    FieldNotUpdated = 0x200,
    FieldNoFilter = 0x800,
    FieldLinkedLookup = 0x2000,
    FieldCalculated = 0x4000,
};

// No row, no marked column; row-change processing suspended.
inline constexpr int NoRow = -777;
inline constexpr int SuspendRowChange = -776;

// A picture reference in a text starts with this character (or the two characters "\4");
// a menu item's caption and its object name are separated by the other.
inline constexpr char xIconDelimeter = '\x04';
inline constexpr char xNameDelimeter = '\x05';
// Longest picture name a text may carry.
inline constexpr int PictureNameLength = 80;

// Colour numbers of the settings' colour table that the controls use.
inline constexpr std::uint32_t ColorDisabledBack = 247;
inline constexpr std::uint32_t ColorEditBack = 248;
inline constexpr std::uint32_t ColorEditText = 249;
inline constexpr std::uint32_t ColorStatusText = 252;
inline constexpr std::uint32_t ColorStaticBack = 255;

// Commands of the main frame that take their code as the second parameter.
inline constexpr std::uint32_t FrameCommand = 33022;
inline constexpr std::uint32_t FrameCommandLinked = 33032;

}
