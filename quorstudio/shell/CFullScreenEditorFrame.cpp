// The full-screen editor frame.
#include "shell/CFullScreenEditorFrame.h"

#include <ui/DialogTemplate.h>
#include <ui/MainWindow.h>
#include <ui/Resources.h>

#include <QBoxLayout>
#include <QCloseEvent>
#include <QLayout>
#include <QSplitter>

CFullScreenEditorFrame::CFullScreenEditorFrame() : QWidget(nullptr)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("CFullScreenEditorFrame"));
}

CFullScreenEditorFrame::~CFullScreenEditorFrame()
{
    // A frame destroyed without its close still gives the editor and the main window back.
    PutEditorBack();
    if (m_mainWindow)
        m_mainWindow->show();
}

bool CFullScreenEditorFrame::Create()
{
    if (!m_editor)
        return false;
    m_mainWindow = ui::MainWindow();
    if (m_mainWindow) {
        setWindowTitle(m_mainWindow->windowTitle());
        m_mainWindow->hide();
    }
    setWindowIcon(ui::LoadIcon(1007));
    m_previousFlags = m_editor->windowFlags();
    m_previousParent = m_editor->parentWidget();

    // The placeholder takes the editor's place and id in its old parent: a splitter's
    // index or a layout's slot, so the editor comes back to the very same place.
    auto* placeholder = new QWidget;
    placeholder->setObjectName(m_editor->objectName());
    if (const int id = ui::DialogItemId(*m_editor); id >= 0)
        ui::SetDialogItemId(*placeholder, id);
    if (auto* splitter = qobject_cast<QSplitter*>(m_previousParent.data())) {
        splitter->replaceWidget(splitter->indexOf(m_editor), placeholder);
    } else if (m_previousParent) {
        QLayout* layout = m_previousParent->layout();
        if (layout && layout->indexOf(m_editor) >= 0)
            delete layout->replaceWidget(m_editor, placeholder);
        else {
            placeholder->setParent(m_previousParent);
            placeholder->setGeometry(m_editor->geometry());
        }
    }
    placeholder->show();
    m_placeholder = placeholder;

    m_editor->setParent(this, Qt::Widget);
    m_editor->setGeometry(rect());
    m_editor->show();
    showMaximized();
    m_editor->setFocus();
    return true;
}

void CFullScreenEditorFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_editor && m_editor->parentWidget() == this)
        m_editor->setGeometry(rect());
}

void CFullScreenEditorFrame::PutEditorBack()
{
    if (!m_editor || m_editor->parentWidget() != this)
        return;
    QWidget* parent = m_previousParent;
    QWidget* placeholder = m_placeholder;
    if (auto* splitter = qobject_cast<QSplitter*>(parent); splitter && placeholder
                                                           && splitter->indexOf(placeholder) >= 0) {
        splitter->replaceWidget(splitter->indexOf(placeholder), m_editor);
    } else if (parent && placeholder && parent->layout()
               && parent->layout()->indexOf(placeholder) >= 0) {
        m_editor->setParent(parent);
        delete parent->layout()->replaceWidget(placeholder, m_editor);
    } else {
        m_editor->setParent(parent);
        if (placeholder)
            m_editor->setGeometry(placeholder->geometry());
    }
    m_editor->setWindowFlags(m_previousFlags);
    m_editor->show();
    if (placeholder)
        placeholder->deleteLater();
    if (parent && parent->layout())
        parent->layout()->activate();
    m_editor->setFocus();
}

void CFullScreenEditorFrame::closeEvent(QCloseEvent* event)
{
    PutEditorBack();
    if (m_mainWindow)
        m_mainWindow->show();
    event->accept();
}
