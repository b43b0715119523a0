// The base of every edit field of a running form: text and background colours that follow
// the colour settings (or the system's palette), the clipboard commands through the editor
// kit's clipboard helpers, and a few shortcut keys of its own.
#pragma once
#include <ui/Colors.h>
#include <ui/CommandRouter.h>

#include <QLineEdit>

#include <cstdint>
#include <vector>

class QKeyEvent;

class CqrnEditColor : public QLineEdit
{
public:
    explicit CqrnEditColor(QWidget* parent = nullptr);
    ~CqrnEditColor() override;

    virtual void Copy();
    virtual void Cut();
    virtual void Paste();

    void SetBackColor(COLORREF color);
    void SetTextColor(COLORREF color);
    COLORREF BackColor() const { return m_backColor; }
    COLORREF TextColor() const { return m_textColor; }
    // The colour request: with the follow-settings flag the colours are read again (colour
    // settings 249 text, 248 background, 247 disabled background; the system's colours
    // under the display switch 0x1). Runs before every paint.
    void CtlColor();
    bool m_followSettings = true;

    // Alt+Backspace undoes, Ctrl+A selects all, Ctrl+C copies, Ctrl+X cuts, Ctrl+Y cuts
    // the whole text; true when the key was one of them.
    bool HandleShortcutKey(const QKeyEvent& event);
    // The commands of the accelerator table (copy, cut, paste); true when handled.
    bool OnCommand(std::uint32_t command);
    const std::vector<ui::Accelerator>& Accelerators() const { return m_accelerators; }

    // The x coordinate of the character's left edge in the widget's coordinates.
    int CharX(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // A key the accelerator table did not take: the shortcuts, else the edit's own handling.
    virtual void OnKeyDown(QKeyEvent* event);
    // Whether the context menu offers undo, redo and delete (not where they would change
    // the text behind a mask).
    virtual bool OffersPlainEditing() const { return true; }

private:
    void ApplyColors();

    COLORREF m_textColor;
    COLORREF m_backColor;
    bool m_colorsApplied = false;
    std::vector<ui::Accelerator> m_accelerators;
};
