// The library's message dialog for texts of any length: a scrolling read-only text, the
// kind's icon, up to three buttons and a help button (template 1002).
#pragma once
#include <QDialog>

#include <cstdint>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The controls carry their template ids as object names: "1", "2", "1006" (the buttons
// in their order), "1005" (help), "1002" (the text) and "1003" (the icon).
class CMessageDlg : public QDialog
{
    Q_OBJECT
public:
    // As RookMessageBox; escapes are expanded only with `expandEscapes`.
    CMessageDlg(const char* text, unsigned char kind, unsigned short buttons,
                const char* caption, QWidget* parent, const char* help,
                bool expandEscapes = false);
    ~CMessageDlg() override;

    // Runs the dialog modally; the result is the pressed button's number (IDOK …).
    virtual int DoModal();

    void reject() override;   // Escape and the close box: OnCancel

protected:
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    void OnButton3();
    void OnMsghelp();
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* m_button3;
    QPushButton* m_button2;
    QPushButton* m_button1;
    QPushButton* m_helpButton;
    QPlainTextEdit* m_textField;
    QLabel* m_iconField;
    std::string m_strText;
    std::string m_strCaption;
    std::string m_strHelp;
    std::uint8_t m_nKind;
    std::uint16_t m_nButtons;
    bool m_initialized = false;
};
