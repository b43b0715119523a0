// The rich-text editor's dialogs: page set-up margins, the paragraph's indents and
// alignment, tab stops (lengths in twips shown in the user's unit), the date and time, the
// new document's type and paste special.
#pragma once
#include <quillset/RichEditFormats.h>

#include <ui/CDialog.h>

#include <QDialog>

#include <string>
#include <vector>

class QDateTime;
class QListWidget;
class QLocale;
class QMimeData;
class QPushButton;

// A message box with freely labelled buttons: the labels are separated by line feeds, the
// result is the index of the button pressed. Only the icon bits of the style are used.
class CButtonDialog : public QDialog
{
    Q_OBJECT
public:
    CButtonDialog(const std::string& message, const std::string& caption,
                  const std::string& labels, std::uint32_t style, QWidget* parent = nullptr);

    // The button of Enter and the first focus.
    void SetDefaultButton(int index) { m_nDefButton = index; }
    // The result of Escape and the close box (-1: IDCANCEL).
    void SetCancelButton(int index) { m_nCancel = index; }
    // Without buttons, the cancel result (0 when there is none) and nothing is shown.
    int DoModal();
    static int ShowButtonDialog(const std::string& message, const std::string& caption,
                                const std::string& labels, std::uint32_t style,
                                int defaultButton, int cancelButton, QWidget* parent = nullptr);
    QPushButton* Button(int index) const { return m_buttons.at(index); }
    int ButtonCount() const { return static_cast<int>(m_buttons.size()); }

    void reject() override;

private:
    int m_nDefButton = 0;
    int m_nCancel = -1;
    std::vector<QPushButton*> m_buttons;
};

// Page set-up margins in the user's unit (template 18209).
class CPageSetupDlg : public CDialog
{
public:
    explicit CPageSetupDlg(QWidget* parent = nullptr);
    int m_nTopMargin = 0;
    int m_nRightMargin = 0;
    int m_nLeftMargin = 0;
    int m_nBottomMargin = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// The paragraph dialog (template 18211): indents in the user's unit and the alignment.
class CFormatParaDlg : public CDialog
{
public:
    CFormatParaDlg(const CParaFormat& format, QWidget* parent = nullptr);

    CParaFormat m_pf;
    int m_nWordWrap = 1;
    int m_nAlignment = -1;
    int m_nFirst = 0;
    int m_nLeft = 0;
    int m_nRight = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};

// The tab stops of a paragraph (template 18208): at most 32, ascending, each once.
class CFormatTabDlg : public CDialog
{
public:
    CFormatTabDlg(const CParaFormat& format, QWidget* parent = nullptr);

    static constexpr int MaxTabs = 32;
    CParaFormat m_pf;
    int m_nCount = 0;
    std::int32_t m_tabarray[MaxTabs] = {};

    // Button 1005: the typed position joins the list; false when it was refused.
    bool Set();
    // Button 1006: the chosen entry, or else the typed position, leaves the list.
    void Clear();
    // Button 1007.
    void ClearAll();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(int id) override;

private:
    void FillList();
    void UpdateButtons();
    // The typed position: false (after its message) when it is not a length in range,
    // true with TwipsNoValue for an empty text.
    bool TypedPosition(int& twips);
};

// The date and time in every form the user's locale offers (template 18210).
class CDateDialog : public CDialog
{
public:
    explicit CDateDialog(QWidget* parent = nullptr);

    // The chosen entry after OK.
    std::string m_strSel;

    // The moment in the locale's short and long date forms and then its time forms, each
    // text once, in that order.
    static std::vector<std::string> FormatsOf(const QDateTime& moment, const QLocale& locale);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

// The type of a new document (template 18207): 0 rich text, 1 text.
class CFileNewDialog : public CDialog
{
public:
    explicit CFileNewDialog(QWidget* parent = nullptr);

    int m_nSel = -1;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

// Double-clicking a list's entry presses OK.
void OkOnDoubleClick(CDialog& dialog, int listId);

// The clipboard's content in a format the user picks: rich text, HTML, plain text or a
// picture, as far as the clipboard offers them.
class CPasteSpecialDlg : public QDialog
{
    Q_OBJECT
public:
    enum Format { RichText, Html, PlainText, Picture };
    CPasteSpecialDlg(const QMimeData& data, QWidget* parent = nullptr);

    // The formats offered, in the list's order.
    const std::vector<Format>& Formats() const { return m_formats; }
    QListWidget* List() const { return m_list; }
    // The format chosen after OK.
    Format Chosen() const;

    static std::vector<Format> FormatsOf(const QMimeData& data);

private:
    std::vector<Format> m_formats;
    QListWidget* m_list = nullptr;
};
