// A push button that shows only an icon sized to it, tells a chosen window of its clicks
// by a signal, and hides while disabled.
#pragma once
#include <QPointer>
#include <QPushButton>

#include <cstdint>

namespace ui {
class ResourceModule;
}

class CButtonIco : public QPushButton
{
    Q_OBJECT
public:
    // The notify window gets the clicks; none: the parent given to CreateIco.
    explicit CButtonIco(QWidget* notify = nullptr);
    ~CButtonIco() override;

    // Makes the button a visible child of `parent` at `rect` with no text; the control id
    // lets the parent's GetDlgItem find it. WS_DISABLED, WS_TABSTOP and BS_DEFPUSHBUTTON of
    // `style` apply. Zero without a parent.
    int CreateIco(std::uint32_t style, std::uint32_t exStyle, const QRect& rect, QWidget* parent,
                  std::uint32_t id);
    // Shows icon `iconId` of `module` (null: the current module, else the chain) at `size`
    // (null: a square of the button's height less 3); a missing icon gives the warning
    // icon. False only when there is no icon at all.
    bool SetIconID(std::uint32_t iconId, const ui::ResourceModule* module, const QSize* size);
    // The library's memo icon.
    bool SetIconMemo();
    void SetWndToSend(QWidget* notify);

signals:
    // A click, posted: 1 and the notify window, which knows its own button by it.
    void IconButtonClicked(int code, QWidget* notifyWindow);

protected:
    void OnClicked();
    void OnEnable(bool enabled);
    void changeEvent(QEvent* event) override;

private:
    QPointer<QWidget> m_notify;
};
