// The caption beside a field of a dialog form: a static text whose enabling and showing
// the field follows (a maximize control turns read-only instead of disabled; a field that
// answers the show and hide codes itself is left to them).
#pragma once
#include "controls/sStaticText.h"

#include <QPointer>

class sLabel : public sStaticText
{
    Q_OBJECT

public:
    explicit sLabel(QWidget* parent = nullptr);
    sLabel(std::uint32_t style, std::uint32_t exStyle, QWidget* parent = nullptr);
    ~sLabel() override;

    // The field the label belongs to (not owned); none until the form links the two.
    void SetControl(QWidget* control) { m_control = control; }
    QWidget* Control() const { return m_control; }

    void setVisible(bool visible) override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void OnEnable(bool enable);

    QPointer<QWidget> m_control;
    // Whether the label itself was last enabled; a parent's enabling is not the label's.
    bool m_enabled = true;
};
