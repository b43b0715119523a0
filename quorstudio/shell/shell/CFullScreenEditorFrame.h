// A top-level window that borrows an editor from its place in an MDI child and shows it
// over the whole screen, with the main window hidden, until it is closed and the editor
// goes back to the same place.
#pragma once
#include <QPointer>
#include <QWidget>

class CFullScreenEditorFrame : public QWidget
{
public:
    CFullScreenEditorFrame();
    ~CFullScreenEditorFrame() override;

    // The window to show; set before Create.
    void SetEditor(QWidget* editor) { m_editor = editor; }
    QWidget* Editor() const { return m_editor; }
    // Takes the editor from its parent (a placeholder keeps its place there), hides the
    // main window and shows this frame maximised. The frame deletes itself once closed.
    bool Create();

    QWidget* Placeholder() const { return m_placeholder; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The editor back in its parent, in the placeholder's place.
    void PutEditorBack();

    QPointer<QWidget> m_editor;
    QPointer<QWidget> m_placeholder;
    QPointer<QWidget> m_previousParent;
    Qt::WindowFlags m_previousFlags;
    QPointer<QWidget> m_mainWindow;
};
