// A drop target that accepts plain text for any window, with the consent of the window
// under the mouse; edits get the text at the drop point, other windows as their text.
#pragma once
#include <QObject>
#include <QPointer>

#include <string>

class QMimeData;
class QPoint;
class QWidget;

// A window that wants a say in drops asks for it by deriving from this: it is asked on
// drag enter and on every drag over whether it takes the text at that point.
class CDropTextCheck
{
public:
    virtual ~CDropTextCheck();
    // 0 accepts the text at `point` (client coordinates); anything else refuses it. The
    // text lives only during the call.
    virtual int OnDropTextCheck(const QPoint& point, const char* text) = 0;
};

// A window that inserts dropped text itself (the masked edit) derives from this; the drop
// target hands it the text instead of changing the window's text.
class CDropTextInsert
{
public:
    virtual ~CDropTextInsert();
    // Nonzero when the text was taken. A refusal refuses the drop, so that a source that
    // moves its text keeps it.
    virtual int OnDropTextInsert(const QPoint& point, const char* text) = 0;
};

// The window that registers it owns it (usually as a member).
class COleDropTargetText : public QObject
{
public:
    COleDropTargetText();
    ~COleDropTargetText() override;

    // Makes `window` accept drops through this target; false for a null window or a
    // second registration. Points are in the coordinates of the window's client area
    // (its viewport, for a scrolling window).
    bool Register(QWidget* window);
    void Revoke();

    virtual Qt::DropAction OnDragEnter(QWidget* window, const QMimeData* data,
                                       Qt::KeyboardModifiers keyState, const QPoint& point);
    virtual Qt::DropAction OnDragOver(QWidget* window, const QMimeData* data,
                                      Qt::KeyboardModifiers keyState, const QPoint& point);
    virtual bool OnDrop(QWidget* window, const QMimeData* data, Qt::DropAction effect,
                        const QPoint& point);
    virtual void OnDragLeave(QWidget* window);

    // The plain text the data offers, in code page 1251, up to its first zero; false
    // when it offers none or an empty one.
    static bool ReadTextData(std::string& text, const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Qt::DropAction CheckText(QWidget* window, const QMimeData* data,
                             Qt::KeyboardModifiers keyState, const QPoint& point);

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_eventSource;   // the window, or its viewport
};
