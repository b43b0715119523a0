// The three console windows of Z programs (a title, the last five lines, a progress bar and
// a Cancel button through which the user asks a long program to stop) and the modal input
// dialog of one value.
#pragma once
#include <QDialog>

#include <array>
#include <string>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// -1 when all three consoles are open (or there is no window system).
int zConsoleOpen(const std::string& title, int maximum);
// 1 shown; 0 the user had asked to cancel (the console is closed now); -1 a bad index.
int zConsolePut(int index, const std::string& text, int position);
int zConsoleClose(int index);
int zConsoleSetProgress(int index, int maximum);
int zConsoleSetCancel(int index, bool on);
int closeAllConsoles();

struct ZInputField
{
    std::string prompt;
    int kind = 0;   // 2 a number, anything else a text
    int width = 0;
    int unused = 0;
    double* number = nullptr;
    std::string* text = nullptr;
};
// 1 when the user confirmed the first field's value (stored in it), 0 when cancelled.
int zInputDialog(int count, ZInputField* fields);

// The console window of a slot: its title, five lines, progress bar and Cancel button.
class ZConsoleDialog : public QDialog
{
public:
    ZConsoleDialog(int slot, QWidget* owner);

    int Slot() const { return m_slot; }
    QProgressBar* Progress() const { return m_progress; }
    QPushButton* CancelButton() const { return m_cancel; }
    // The line's label, brought up to date with the lines put.
    QLabel* Line(int index) const;

    // The lines put while the window's painting is held: the labels take them when it
    // paints again or when they are asked for, so that a run putting a line per record
    // does not lay out five labels at each.
    void Put(const std::array<std::string, 5>& lines);
    // The labels take the lines put.
    void Refresh() const;

    // The Cancel command: the first asks the program to stop, the next closes.
    void Cancel();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    // A picture taken while the painting is held shows what was put too.
    void paintEvent(QPaintEvent* event) override;

private:
    int m_slot;
    QProgressBar* m_progress;
    QPushButton* m_cancel;
    QLabel* m_lines[5];
    std::array<std::string, 5> m_put;
    mutable bool m_stale = false;
};

// The input dialog "z введите" of one field.
class ZInputDialog : public QDialog
{
public:
    ZInputDialog(ZInputField& field, QWidget* owner);

    QLineEdit* Edit() const { return m_edit; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

private:
    void OnOk();

    ZInputField& m_field;
    QLineEdit* m_edit;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

namespace zconsole {

// The window of an open console, let paint what was put (it paints at most every tenth of a
// second while lines come), or null.
ZConsoleDialog* Window(int index);
// The starting text of a number field: the value with as many significant digits as the
// width, a point after a whole number, cut to the width.
std::string NumberStartText(double value, int width);

}
