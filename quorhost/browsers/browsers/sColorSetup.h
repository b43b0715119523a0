// The runtime's settings dialog: the numbered colour table (changed at once), the idle
// interval, two switches of the display settings word, and the default fonts of dialogs,
// lists and buttons, which "Применить" commits with the workstation settings.
#pragma once
#include <ui/CDialog.h>

#include <QFont>

#include <cstdint>
#include <string>

class CMainFrame;
class QLineEdit;
class QListWidget;
class QSlider;
class sColumn;
class sShowTable;

class sColorSetup : public CDialog
{
public:
    // The list row of the colour number is selected at the start (-1: none).
    explicit sColorSetup(QWidget* parent = nullptr, int colourNumber = -1);
    ~sColorSetup() override;

    int DoModal() override;
    // The program's colour set-up over the frame: the colour entry of the active browser's
    // focused row is preselected.
    static void RunOverFrame(CMainFrame& frame);
    // The grid of the browser in the frame's active window; null when that is no browser.
    static sShowTable* ActiveShowTable();
    // The colour entry a grid's focused row names: of its colour columns' texts, the last
    // that begins with a digit, read as a number; -1 when none does or no row is focused.
    static int ColourEntryOf(const sColumn& grid);
    // Draws every visible, not minimised window of the main window again, so that the
    // colours changed show.
    static void RepainWindows();
    // The font description of the settings: "height,face,flags,charset".
    static std::string FontDescription(const QFont& font);

    // The colour of the selected row changes to the colour and is applied at once.
    void ChangeColour(std::uint32_t colour);
    // A font chosen for one of the three (0 dialogs, 1 lists, 2 buttons and tabs).
    void ChooseFont(int which, const QFont& font);
    QListWidget* ColourList() const { return m_list; }
    QSlider* Slider() const { return m_slider; }

    // The face shown when a font cannot be read: the dialogs' own.
    static constexpr const char* __MSFONT = "DejaVu Sans Condensed";
    static std::int32_t s_size_x;
    static std::int32_t s_size_y;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCommand(int id) override;

private:
    struct FontSlot
    {
        int faceEdit;
        int sizeEdit;
        std::string* setting;
        QFont font;
        bool changed = false;
    };
    void ShowFont(FontSlot& slot);
    void OnDblclkList();

    int m_selected;
    QListWidget* m_list = nullptr;
    QSlider* m_slider = nullptr;
    FontSlot m_fonts[3];
};
