// Tool bars, a rebar and the framework's bars inside dialogs, which have no frame to keep
// their buttons current: each bar updates its buttons against the window that holds it
// (the dialog's command router) on the idle pass, and shows the command strings as tips.
#pragma once
#include <ui/CStatusBar.h>
#include <ui/CommandRouter.h>

#include <QSize>
#include <QToolBar>
#include <QWidget>

#include <cstdint>
#include <vector>

class QBoxLayout;
class QDialog;

namespace ui {
class ResourceModule;
}

namespace quillset {

// A window that takes the commands of the bars inside it (a dialog).
class IBarCommandTarget
{
public:
    virtual ~IBarCommandTarget() = default;
    virtual ui::CommandRouter* BarCommandTarget() = 0;
};

// A bar that keeps its items current on the idle pass (the framework's message 867).
class IIdleUpdateBar
{
public:
    virtual ~IIdleUpdateBar() = default;
    virtual void OnIdleUpdateCmdUI(bool disableIfNoHandler) = 0;
};

// The router of the nearest window above `bar` that takes bar commands; null for none.
ui::CommandRouter* BarTargetOf(const QWidget& bar);
// The idle update of every bar below `root`, as the framework sends message 867 to all
// descendants.
void UpdateDialogBars(QWidget& root, bool disableIfNoHandler);

}

class CDialogToolBar : public QToolBar, public quillset::IIdleUpdateBar
{
    Q_OBJECT

public:
    explicit CDialogToolBar(QWidget* parent = nullptr);
    ~CDialogToolBar() override;

    // The buttons of tool bar resource `id` and their pictures (bitmap `id`); false when
    // either cannot be had.
    bool LoadToolBar(std::uint32_t id);
    // Replaces every button: each id a button (0 a separator), pictures counted over the
    // real buttons only; without ids, `count` empty buttons.
    bool SetButtons(const std::uint16_t* ids, int count);
    void SetSizes(QSize buttonSize, QSize imageSize);
    bool LoadBitmap(std::uint32_t id);
    // Cuts the bitmap into pictures of the image size (magenta is the background).
    bool AddReplaceBitmap(const QPixmap& bitmap);
    // The window whose router takes the commands; by default the nearest dialog above.
    void SetCommandTarget(ui::CommandRouter* target) { m_target = target; }
    ui::CommandRouter* CommandTarget() const;

    int GetButtonCount() const { return static_cast<int>(m_buttons.size()); }
    // The command of a button (0 for a separator) and its picture's index (-1 for none).
    std::uint32_t GetButtonId(int index) const { return m_buttons.at(index).id; }
    int GetButtonImage(int index) const { return m_buttons.at(index).image; }
    QAction* GetButtonAction(int index) const { return m_buttons.at(index).action; }
    // The tip of a command: its string after the first line feed, at most 79 characters.
    std::string TipText(std::uint32_t id) const;
    QSize ImageSize() const { return m_imageSize; }
    QSize ButtonSize() const { return m_buttonSize; }
    std::uint32_t GetDlgCtrlID() const { return m_ctrlId; }
    void SetDlgCtrlID(std::uint32_t id) { m_ctrlId = id; }

    void OnIdleUpdateCmdUI(bool disableIfNoHandler) override;

private:
    struct Button
    {
        std::uint32_t id = 0;
        int image = -1;
        QAction* action = nullptr;
    };
    void ApplyImages();

    std::vector<Button> m_buttons;
    std::vector<QPixmap> m_images;
    QPixmap m_bitmap;
    std::uint32_t m_bitmapId = 0;
    ui::ResourceModule* m_resourceModule = nullptr;
    QSize m_imageSize{16, 15};
    QSize m_buttonSize{23, 22};
    ui::CommandRouter* m_target = nullptr;
    std::uint32_t m_ctrlId = 0;
};

// The update state of one button: enabling changes the button only when it differs; a
// check of 1 presses it, 2 makes it indeterminate, 0 clears both; a text is ignored.
class CDialogToolCmdUI : public CCmdUI
{
public:
    CDialogToolCmdUI(QAction& button, std::uint32_t id);
    void Enable(bool on = true) override;
    void SetCheck(int check = 1) override;
    void SetText(std::string_view) override {}

private:
    QAction& m_button;
};

// The update state of one of a dialog's own controls: its enabled state and a label's text
// (each changed only when it differs); a check is ignored.
class CDialogItemCmdUI : public CCmdUI
{
public:
    CDialogItemCmdUI(QWidget& control, std::uint32_t id);
    void Enable(bool on = true) override;
    void SetCheck(int) override {}
    void SetText(std::string_view text) override;

private:
    QWidget& m_control;
};

// Makes a bar of tool bar resource `resourceId` with the parent and control id; null when
// it cannot be loaded. The caller owns the bar.
CDialogToolBar* CreateNewToolBar(std::uint32_t resourceId, QWidget* parent,
                                 std::uint32_t controlId);

// A rebar for dialogs: bars as bands in rows along the top, each band no smaller than its
// bar; the idle update goes on to every band.
class CDialogRebarCtrl : public QWidget, public quillset::IIdleUpdateBar
{
    Q_OBJECT

public:
    explicit CDialogRebarCtrl(QWidget* parent = nullptr);
    ~CDialogRebarCtrl() override;

    // The band's index, or -1 when there is no bar.
    int AddBar(QWidget* bar, bool newRow);
    int GetBandCount() const { return static_cast<int>(m_bands.size()); }
    QWidget* GetBand(int index) const { return m_bands.at(index); }
    // The band's least size: the bar's full size with the edges around it.
    QSize BandMinimumSize(int index) const;
    void OnIdleUpdateCmdUI(bool disableIfNoHandler) override;

private:
    QBoxLayout* m_rows;
    QBoxLayout* m_row = nullptr;
    std::vector<QWidget*> m_bands;
    std::vector<QSize> m_minimum;
};

// The framework's tool bar and status bar inside a dialog: they update against the dialog
// that holds them instead of a frame.
class CDlgToolBar : public CDialogToolBar
{
    Q_OBJECT

public:
    explicit CDlgToolBar(QWidget* parent = nullptr);
};

class CDlgStatusBar : public CStatusBar, public quillset::IIdleUpdateBar
{
    Q_OBJECT

public:
    explicit CDlgStatusBar(QWidget* parent = nullptr);
    void OnIdleUpdateCmdUI(bool disableIfNoHandler) override;
};

// Makes room in the dialog for its tool bars (along the top) and status bars (along the
// bottom): the other controls move down by what the top bars take (and a menu bar's
// height with menuFlag), the dialog grows by what all bars take, and the bars are placed
// across its width.
void RecalcLayoutDlgBars(QDialog& dialog, bool menuFlag);
