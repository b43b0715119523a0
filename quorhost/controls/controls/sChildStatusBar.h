// The bar at the foot of a runtime child frame: one status line of buttons and one status
// text, from dialog template 138, in the configured button font.
#pragma once
#include "controls/sStaticText.h"
#include "controls/sStatusLine.h"

#include <ui/CDialog.h>

#include <QFont>

#include <cstdint>
#include <memory>
#include <string>

class sFormView;

class sChildStatusBar : public QDialog
{
    Q_OBJECT

public:
    enum Flags : std::int16_t { LineMade = 0x1 | 0x2, Shown = 0x4, OnlyText = 0x8 };

    explicit sChildStatusBar(QWidget* parent = nullptr);
    ~sChildStatusBar() override;

    // Builds the bar into the parent; false only when the template cannot be had.
    bool Create(QWidget* parent, std::uint32_t style, int id);
    // Makes the line's buttons once; 0 when the line could not be made (the bar shows).
    int InitStatusLine(const char* menuName, const char* secondName, std::uint32_t mask,
                       QWidget* standardTarget, QWidget* menuTarget);
    void ShowButton(bool show);
    void ShowSLine(bool show);
    void DeleteStatusLine();
    void SetText(const std::string& text);
    void ClearSLine();
    void ActiveteButtons() { m_flags |= Shown; }
    void PassiveButtons() { m_flags &= ~Shown; }
    void SetOnlyText() { m_flags = OnlyText; }
    void MoveButton() { m_line.MoveButton(); }
    void OnUpdateCmdUI(sFormView* view) { m_line.OnUpdateCmdUI(view); }
    void SetForSend(QWidget* window, QWidget* second) { m_line.SetForSend(window, second); }

    sStatusLine& GetStatusLine() { return m_line; }
    sStaticText& GetSLine() { return m_text; }
    std::int16_t GetFlags() const { return m_flags; }
    int RowHeight() const { return m_rowHeight; }
    // The bar's height as its frame lays it out.
    int DefaultHeight() const { return m_defaultHeight; }
    // The tip of a window of the bar, at most 79 characters.
    std::string ToolTipOf(const QWidget* window) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::int32_t m_rowHeight = 8;
    std::int16_t m_flags = 0;
    sStatusLine m_line;
    std::unique_ptr<QFont> m_font;
    sStaticText m_text;
    int m_defaultHeight = 0;
};

namespace controls {

// Reads a font description "height, face, flags, character set" (flags 0x1 bold, 0x2
// italic, 0x4 underline, 0x8 strike-out) into the font, which is cleared first; a positive
// height is doubled. The height read (8 when it reads 0); 0 for an empty text, which
// leaves the font as it was.
int FillLogFont(const char* description, QFont& font);

}
