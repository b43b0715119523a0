// The runtime's "О программе" box: the running system's parameters and the versions of its
// loaded libraries, the application's copyright and its developer's logo, and the list
// saved to a text file.
#pragma once
#include <QDialog>

#include <string>

class QLabel;
class QPlainTextEdit;
class QTreeWidget;

class CDlgAboutRuntime : public QDialog
{
public:
    explicit CDlgAboutRuntime(QWidget* parent = nullptr);

    // Fills the list, the copyright and the logo on the application's first connection.
    bool OnInitDialog();
    // The save dialog over the user's application-data folder, then SaveList.
    void OnSave();
    // The header lines and one line per row ("parameter\t\tvalue", CR LF each) into the
    // file, replaced; false when it cannot be written (said to the user).
    bool SaveList(const std::string& path);

    QTreeWidget* List() const { return m_list; }
    QPlainTextEdit* Copyright() const { return m_copyright; }
    QLabel* Logo() const { return m_logo; }

private:
    QTreeWidget* m_list = nullptr;
    QPlainTextEdit* m_copyright = nullptr;
    QLabel* m_logo = nullptr;
};
