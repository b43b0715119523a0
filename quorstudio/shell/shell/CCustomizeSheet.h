// The customize sheet of the main frame's toolbars: which of them are shown, a new user
// toolbar, and the commands by group, dragged from here onto a user toolbar.
#pragma once
#include <QDialog>

#include <cstdint>
#include <vector>

class CMainFrame;
class QCheckBox;
class QListWidget;
class QPushButton;
class QToolBar;

class CCustomizeSheet : public QDialog
{
public:
    explicit CCustomizeSheet(CMainFrame& frame);

    QListWidget* ToolBars() const { return m_toolBars; }
    QListWidget* Groups() const { return m_groups; }
    QListWidget* Commands() const { return m_commands; }
    QCheckBox* LargeButtons() const { return m_largeButtons; }
    QPushButton* NewButton() const { return m_new; }
    // "New": asks for the name and makes the toolbar; null when cancelled.
    QToolBar* OnNewToolBar();
    // The list of toolbars again (after a new one).
    void FillToolBars();

private:
    void ShowGroup(int group);

    CMainFrame& m_frame;
    QListWidget* m_toolBars;
    QCheckBox* m_largeButtons;
    QPushButton* m_new;
    QListWidget* m_groups;
    QListWidget* m_commands;
};
