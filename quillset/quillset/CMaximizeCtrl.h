// The field control of long values: an inner editing control and, at its left edge, a
// button (or Ctrl+Down) that opens the value in the big modal editor. The base holds a
// multi-line edit and opens the plain big dialog; derived fields swap both through
// CreateEditCtrl and CreateMaxDlg and are driven only through the edit-box interface.
#pragma once
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <string>

class CMaxEditDlg;
class CMultiEditEx;
class IEditBox;

namespace archive {
class Reader;
class Writer;
}

class CMaximizeCtrl : public QWidget
{
    Q_OBJECT

public:
    // The maximize click, as other windows post it.
    static constexpr int MaximizeMessage = 1174;

    explicit CMaximizeCtrl(QWidget* parent = nullptr);
    ~CMaximizeCtrl() override;

    // Set before Create: the inner multi-line edit wraps its lines.
    void SetWordWrap(bool wordWrap) { m_bWordWrap = wordWrap; }
    // Set before Create: whether the button exists and works.
    void AllowMaximize(bool allowed) { m_bMaximizeAllowed = allowed; }
    bool IsMaximizeAllowed() const { return m_bMaximizeAllowed; }

    // Puts the field in the place of the dialog's control `id` (its place, id, state and
    // tab position), adding `extraStyle` to the placeholder's styles; false when there is
    // no such control or the field cannot be made (the placeholder then stays).
    bool Initialize(int id, QWidget& dialog, std::uint32_t extraStyle = 0);
    // The window style bits WS_VISIBLE, WS_DISABLED and ES_READONLY of `style` apply.
    virtual bool Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id);

    // The value as one text of the archive's text form; a damaged or short archive raises
    // CArchiveException.
    virtual bool SetData(archive::Reader& archive);
    virtual void GetData(archive::Writer& archive) const;
    // The value as text; a field whose inner control is no edit box puts it there itself.
    virtual bool SetData(const std::string& text);
    virtual void GetData(std::string& text) const;
    int GetDataSize() const;

    virtual bool IsReadOnly() const;
    virtual void SetReadOnly(bool readOnly);
    bool IsModify() const;
    void SetModify(bool modified);
    void SetLimitData(int limit);
    int GetLimitData() const;
    CMultiEditEx* GetEditControl() const;
    QWidget* InnerControl() const { return m_inner; }
    IEditBox* EditBox() const;

    // The framework's enabling: a disabled field keeps its text selectable and copyable
    // but not editable (Qt's setEnabled would take the selection away as well).
    void EnableWindow(bool enable);
    bool IsWindowEnabled() const { return m_enabled && isEnabled(); }

    virtual void OpenMaximizeModal();
    // Message 1174: opens the big dialog when allowed; answers 1.
    int OnMaximizeClick();
    QRect ButtonRect() const { return m_buttonRect; }
    bool IsButtonPressed() const { return m_bPressed; }

protected:
    virtual CMaxEditDlg* CreateMaxDlg(QWidget* parent);
    virtual void PostModalDialog(int) {}
    virtual void PostCreateCtrl() {}
    virtual QWidget* CreateEditCtrl(std::uint32_t style, const QRect& rect, QWidget* parent,
                                    int id);

    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // The keys of the inner control come here first, as to PreTranslateMessage.
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool m_bWordWrap = false;
    bool m_bMaximizeAllowed = true;

private:
    void LayoutControls();
    void PostMaximizeClick();
    // Escape and Ctrl+Break: the Cancel command to the dialog the field stands in.
    void ForwardCancel();
    void WatchInner(QWidget& widget);

    QRect m_buttonRect;
    QPointer<QWidget> m_inner;
    bool m_bPressed = false;
    bool m_enabled = true;
    bool m_readOnlyWhileEnabled = false;
};
