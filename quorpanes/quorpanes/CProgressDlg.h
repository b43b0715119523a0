// The progress window of long operations: an animation clip, a bar with its percent, up
// to seven status lines and Cancel. The operation runs on the GUI thread; the calls that
// move the bar, and IsCanceled, first handle the events waiting there, so that the window
// repaints and Cancel works meanwhile (callers must be ready for re-entry there).
#pragma once
#include <ui/CDialog.h>

#include <QPointer>

#include <cstdint>
#include <string>

class CAnimateCtrl;
class CProgressCtrl;
class QLabel;
class QPushButton;

class CProgressDlg : public CDialog
{
public:
    // Option bits: 1 no percent, 2 no clip (with 1: no clip area), 4 no bar, 8 no status;
    // the built-in clip 1006 (16), 1007 (32), 1008 (64), else 1005. A clip name is a file
    // beside the library. A null owner is the application's main window, disabled while
    // the window exists. Null when the window cannot be made. The window starts hidden;
    // the caller owns the object and deletes it.
    static CProgressDlg* CreateProgressDlg(std::uint16_t options, const char* clipName,
                                           QWidget* owner);
    ~CProgressDlg() override;

    bool IsCanceled();
    bool IsShow() const;
    void Show(bool show);
    bool IsExistWindow() const;
    void SetHeader(const char* text);
    // Adds lines to the status; a text that begins with a line feed continues the last.
    void SetStatus(const char* text);
    void SetRange(int lower, int upper);
    // Each returns the position before (the lower bound for an empty range, 0 once
    // cancelled).
    int SetPos(int position);
    int OffsetPos(int delta);
    int SetStep(int step);
    int StepIt();
    // Ends the window and enables the owner again.
    virtual bool DestroyWindow();

protected:
    CProgressDlg(std::uint16_t options, const char* clipName, QWidget* owner);
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override;
    bool MessageLoop();
    void UpdatePercent();

private:
    void LayOut();
    // The pump, then `move` of a bar with a range; the position before.
    template <class Move>
    int MoveBar(Move move);
    bool EmptyRange(int& lower) const;
    void OpenClip();

    QPointer<QWidget> m_pOwner;
    // The widget of the owner that had the keyboard focus when the owner was disabled.
    QPointer<QWidget> m_pFocused;
    bool m_bCanceled = false;
    std::uint16_t m_nOptions;
    bool m_bOwnerDisabled = false;
    bool m_bExists = false;
    std::string m_strClipName;
    CAnimateCtrl* m_animation = nullptr;
    QPushButton* m_cancel = nullptr;
    QLabel* m_status = nullptr;
    CProgressCtrl* m_progress = nullptr;
    QLabel* m_percent = nullptr;
};
