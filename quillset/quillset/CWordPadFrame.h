// The rich-text editor's document frame: the view with the format bar and the ruler above it;
// the bar layout is kept per document type, and text documents show neither bar.
#pragma once
#include <quillset/CMDIChildFrameEx.h>

class CFormatBar;
class CToolBarTrueColor;
class CRulerBar;
class CWordPadView;
class QToolBar;

class CWordPadFrame : public CMDIChildFrameEx
{
    Q_OBJECT
public:
    explicit CWordPadFrame(QWidget* parent = nullptr);
    ~CWordPadFrame() override;

    // Makes the bars for the frame's view; false when it has no rich-text view.
    bool OnCreate() override;
    // Saves (restore false) or restores the bar layout of a document type; a layout that
    // does not read back leaves the bars as they are.
    void OnBarState(bool restore, int type);

    // The standard tool bar (its side kept as "RTFEditPos").
    static constexpr int ToolBarId = 59392;
    CToolBarTrueColor* GetToolBar() const { return m_toolBar; }
    CFormatBar* GetFormatBar() const { return m_formatBar; }
    CRulerBar* GetRulerBar() const { return m_ruler; }

    // The tool bar's buttons: the first 15 without a pen system, 22 with the pen buttons,
    // 17 with the pen toggle only.
    static constexpr int PlainButtons = 15, PenButtons = 17, AllButtons = 22;
    // Command 18377: all 22 buttons, then 17, and so on.
    void OnPenToggle();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OnCharColor();
    void ShowToolBarButtons(int count);

    CToolBarTrueColor* m_toolBar = nullptr;
    CFormatBar* m_formatBar = nullptr;
    CRulerBar* m_ruler = nullptr;
    QToolBar* m_rulerHolder = nullptr;
    bool m_penButtonsAll = false;
};
