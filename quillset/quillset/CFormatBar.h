// The rich-text format bar: font name and size boxes and the buttons of the character and
// paragraph formats. It asks its owner for the selection's format and hands changes over
// as character-format records, through signals.
#pragma once
#include <quillset/RichEditFormats.h>

#include <QComboBox>
#include <QToolBar>

#include <string>

namespace ui {
class CommandRouter;
}

class CWordPadView;

// A combo box of the bar: its text as the item or the edit text.
class CLocalComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CLocalComboBox(QWidget* parent = nullptr);
    std::string GetTheText() const;
    // Selects the first item equal to the text (or, when not exact, starting with it);
    // without one the edit shows the text.
    void SetTheText(const std::string& text, bool exact);
    bool HasFocus() const;
};

// The font names of the font database, sorted.
class CFontComboBoxRTF : public CLocalComboBox
{
    Q_OBJECT
public:
    explicit CFontComboBoxRTF(QWidget* parent = nullptr);
    void FillFonts();
    void MatchFont(const std::string& name);
};

// The point sizes: 16 standard sizes; values exchanged in twips.
class CSizeComboBoxRTF : public CLocalComboBox
{
    Q_OBJECT
public:
    explicit CSizeComboBoxRTF(QWidget* parent = nullptr);
    void EnumFontSizes(const std::string& faceName);
    // "" for a negative value, "10.5" for an odd number of half points, else "10".
    static std::string TwipsToPointString(int twips);
    // -1 for an empty text, -2 for one that is no number, 0 for a negative one.
    int GetTwipSize() const;
    void SetTwipSize(int twips);
    void InsertSize(int twips);

    int m_twipsLast = 0;
};

class CFormatBar : public QToolBar
{
    Q_OBJECT
public:
    static constexpr std::uint32_t BarId = 18393;
    static constexpr std::uint32_t FontComboId = 18165;
    static constexpr std::uint32_t SizeComboId = 18166;

    // The bar's buttons are the actions of `router` (the owner's commands); `buttons` is
    // the number of entries of the bar's list to show (0: all 14).
    CFormatBar(ui::CommandRouter& router, QWidget* parent = nullptr, int buttons = 0);

    // Re-reads the owner's format into the combo boxes (not while one has the focus).
    void SyncToView();
    // Makes `view` the bar's owner: the bar reads and sets the view's selection format,
    // hands the focus back to it and follows its selection.
    void FollowView(CWordPadView& view);
    // The colour menu under the bar's colour button; the colour chosen goes to `target`.
    void PopUpColorMenu(ui::CommandRouter& target);
    void SetCharFormat(const CCharFormat& format);

    CFontComboBoxRTF& FontCombo() { return *m_fontCombo; }
    CSizeComboBoxRTF& SizeCombo() { return *m_sizeCombo; }

signals:
    // The owner fills the record with the selection's format.
    void GetCharFormat(CCharFormat& format);
    // The owner applies the record's masked members to the selection.
    void SetCharFormatRequested(const CCharFormat& format);
    // Enter, Escape or a closed list: the owner takes the focus back.
    void ReturnRequested();

private:
    void OnFontNameChange();
    void OnFontSizeChange();
    bool eventFilter(QObject* watched, QEvent* event) override;

    CFontComboBoxRTF* m_fontCombo;
    CSizeComboBoxRTF* m_sizeCombo;
};

// Makes the bar for `owner` (a rich-text view or any window with the same signals' partner)
// inside `parent`; false when it cannot be made.
bool CreateFormatBar(QWidget* parent, CFormatBar*& bar, ui::CommandRouter& router,
                     int buttons = 0);
