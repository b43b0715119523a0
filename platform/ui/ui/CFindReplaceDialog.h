// The one modeless find and replace dialog of the system, in place of the window system's
// common dialog: the text to find (and its replacement), whole word, match case and the
// direction. Its owner hears of "find next", "replace", "replace all" and of the dialog's
// closing through signals, and reads the user's choices from the dialog meanwhile.
#pragma once
#include <ui/CDialog.h>

#include <cstdint>
#include <string>
#include <string_view>

// The dialog's flags, with the common dialog's values: the choices, which notification is
// being sent, and which choices are disabled (FR_NO…) or hidden (FR_HIDE…).
inline constexpr std::uint32_t FR_DOWN = 0x00000001;
inline constexpr std::uint32_t FR_WHOLEWORD = 0x00000002;
inline constexpr std::uint32_t FR_MATCHCASE = 0x00000004;
inline constexpr std::uint32_t FR_FINDNEXT = 0x00000008;
inline constexpr std::uint32_t FR_REPLACE = 0x00000010;
inline constexpr std::uint32_t FR_REPLACEALL = 0x00000020;
inline constexpr std::uint32_t FR_DIALOGTERM = 0x00000040;
inline constexpr std::uint32_t FR_NOUPDOWN = 0x00000400;
inline constexpr std::uint32_t FR_NOMATCHCASE = 0x00000800;
inline constexpr std::uint32_t FR_NOWHOLEWORD = 0x00001000;
inline constexpr std::uint32_t FR_HIDEUPDOWN = 0x00004000;
inline constexpr std::uint32_t FR_HIDEMATCHCASE = 0x00008000;
inline constexpr std::uint32_t FR_HIDEWHOLEWORD = 0x00010000;

class CFindReplaceDialog : public CDialog
{
    Q_OBJECT

public:
    // The control ids of its templates, as the common dialog numbers them.
    enum ControlId : int {
        IdFindWhat = 1152,
        IdReplaceWith = 1153,
        IdWholeWord = 1040,
        IdMatchCase = 1041,
        IdUp = 1056,
        IdDown = 1057,
        IdDirection = 1072,
        IdReplace = 1024,
        IdReplaceAll = 1025,
    };

    CFindReplaceDialog();
    ~CFindReplaceDialog() override;

    using CDialog::Create;

    // Makes the dialog (find only, or find and replace), presets it with the texts (code
    // page 1251) and the flags, and shows it beside `parent`'s window, which owns it. The
    // dialog deletes itself once it has closed: keep a QPointer to it. False when its
    // template cannot be had; the object is then deleted later as well.
    bool Create(bool findDialogOnly, std::string_view findWhat,
                std::string_view replaceWith = {}, std::uint32_t flags = FR_DOWN,
                QWidget* parent = nullptr);

    // The user's choices as they stand.
    std::string GetFindString() const;
    std::string GetReplaceString() const;
    bool SearchDown() const;
    bool MatchCase() const;
    bool MatchWholeWord() const;
    // The notification last sent (FR_FINDNEXT, FR_REPLACE, FR_REPLACEALL, FR_DIALOGTERM),
    // as the common dialog's flags tell it.
    bool FindNext() const { return (m_flags & FR_FINDNEXT) != 0; }
    bool ReplaceCurrent() const { return (m_flags & FR_REPLACE) != 0; }
    bool ReplaceAll() const { return (m_flags & FR_REPLACEALL) != 0; }
    bool IsTerminating() const { return (m_flags & FR_DIALOGTERM) != 0; }
    // The choices and the notification bits, as the common dialog's Flags.
    std::uint32_t Flags() const { return m_flags; }

signals:
    // Find next: the default button or Enter (only with a text to find).
    void FindNextRequested();
    void ReplaceRequested();
    void ReplaceAllRequested();
    // The dialog is closing (Cancel, Escape, the close box, or close()); it is deleted
    // afterwards. Sent once.
    void Closing();

protected:
    // Closed while hidden as well: the owner hears of it all the same.
    void closeEvent(QCloseEvent* event) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnCommand(int id) override;

private:
    void Notify(std::uint32_t notification);
    void TakeChoices();
    void EnableButtons();

    std::uint32_t m_flags = FR_DOWN;
    std::string m_findWhat;
    std::string m_replaceWith;
    bool m_terminated = false;
};
