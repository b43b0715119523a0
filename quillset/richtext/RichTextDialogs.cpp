// The dialogs of the rich-text editor.
#include "quillset/RichTextDialogs.h"

#include "QuillsetResources_p.h"
#include "quillset/RtfOptions.h"

#include <except/CException.h>

#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Lengths the dialogs accept: 22 inches either way.
constexpr int MaxIndent = 31680;
constexpr int IdTabList = 1019, IdTabSet = 1005, IdTabClear = 1006, IdTabClearAll = 1007;
constexpr int IdChoiceList = 1018;

// On loading the check does nothing. On saving, an empty field arrives as TwipsNoValue: an
// optional field lets it through, a required one puts it to the range check like any other number.
// Negative lengths are accepted down to -MaxIndent.
void ExchangeBoundedTwips(CDataExchange* pDX, int id, int& twips, bool required)
{
    ExchangeTwipsField(pDX, id, twips);
    // An empty paragraph field leaves the value as it is, so only a given value is checked;
    // a margin must be given.
    if (required || twips != TwipsNoValue)
        CheckTwipsRange(pDX, twips, -MaxIndent, MaxIndent);
}

}

CPageSetupDlg::CPageSetupDlg(QWidget* parent) : CDialog(18209, parent) {}

void CPageSetupDlg::DoDataExchange(CDataExchange* pDX)
{
    CSetResourceHandle resources(&quillset::Resources());
    ExchangeBoundedTwips(pDX, 1016, m_nTopMargin, true);
    ExchangeBoundedTwips(pDX, 1007, m_nRightMargin, true);
    ExchangeBoundedTwips(pDX, 1006, m_nLeftMargin, true);
    ExchangeBoundedTwips(pDX, 1005, m_nBottomMargin, true);
}

// Turns the alignment into the row of the combo box: 0 left, 1 right, 2 centre. The row is -1 when
// the selection disagrees, which shows no choice and makes OnOK leave the alignment out.
CFormatParaDlg::CFormatParaDlg(const CParaFormat& format, QWidget* parent)
    : CDialog(18211, parent), m_pf(format)
{
    if (!(m_pf.dwMask & PFM_ALIGNMENT))
        m_nAlignment = -1;
    else if ((m_pf.wAlignment & 1) && (m_pf.wAlignment & 2))
        m_nAlignment = 2;
    else if (m_pf.wAlignment & 1)
        m_nAlignment = 0;
    else
        m_nAlignment = 1;
}

bool CFormatParaDlg::OnInitDialog()
{
    CSetResourceHandle resources(&quillset::Resources());
    if (auto* combo = dynamic_cast<QComboBox*>(GetDlgItem(18111))) {
        combo->clear();
        // The order of the strings fixes the meaning of the rows and must match the numbering in
        // the constructor and in OnOK.
        for (const std::uint32_t id : {18116u, 18118u, 18117u})
            combo->addItem(ui::ToQString(ui::LoadString(id)));
        combo->setEnabled(m_nWordWrap != 0);
    }
    if (QWidget* label = GetDlgItem(1017))
        label->setEnabled(m_nWordWrap != 0);
    m_nRight = m_pf.dwMask & PFM_RIGHTINDENT ? m_pf.dxRightIndent : TwipsNoValue;
    // The fields show Qt's view of the indents: the left edge of the lines, and the first line
    // relative to it. A start of 300 and an offset of 300 show as left 600 and first -300. Without
    // the offset neither can be worked out, so both fields stay empty.
    if (m_pf.dwMask & PFM_OFFSET) {
        m_nFirst = -m_pf.dxOffset;
        m_nLeft = m_pf.dwMask & PFM_STARTINDENT ? m_pf.dxStartIndent + m_pf.dxOffset
                                                : TwipsNoValue;
    } else {
        m_nFirst = TwipsNoValue;
        m_nLeft = TwipsNoValue;
    }
    // Called last, once the combo has its rows and the members their values, because
    // DoDataExchange draws on both.
    return CDialog::OnInitDialog();
}

void CFormatParaDlg::DoDataExchange(CDataExchange* pDX)
{
    CSetResourceHandle resources(&quillset::Resources());
    if (auto* combo = dynamic_cast<QComboBox*>(pDX->PrepareCtrl(18111))) {
        if (pDX->m_bSaveAndValidate)
            m_nAlignment = combo->currentIndex();
        else
            combo->setCurrentIndex(m_nAlignment);
    }
    ExchangeBoundedTwips(pDX, 1002, m_nFirst, false);
    ExchangeBoundedTwips(pDX, 1000, m_nLeft, false);
    ExchangeBoundedTwips(pDX, 1001, m_nRight, false);
}

void CFormatParaDlg::OnOK()
{
    // A field that fails the exchange keeps the dialog open and m_pf unchanged.
    if (!UpdateData(true))
        return;
    // The mask is built anew from the fields that hold a value. An empty field thus leaves its
    // member out, and paragraphs that differed in it keep their own.
    m_pf.dwMask = 0;
    if (m_nAlignment >= 0) {
        m_pf.dwMask |= PFM_ALIGNMENT;
        m_pf.wAlignment = m_nAlignment == 0 ? PFA_LEFT : m_nAlignment == 1 ? PFA_RIGHT
                                                                           : PFA_CENTER;
    }
    if (m_nRight != TwipsNoValue) {
        m_pf.dwMask |= PFM_RIGHTINDENT;
        m_pf.dxRightIndent = m_nRight;
    }
    // The start is the sum of both fields, so both are needed: left 600 and first -300 give 300
    // again. With the first-line field alone just the offset goes out, and ApplyParaFormat keeps
    // each paragraph's start.
    if (m_nLeft != TwipsNoValue && m_nFirst != TwipsNoValue) {
        m_pf.dwMask |= PFM_STARTINDENT;
        m_pf.dxStartIndent = m_nLeft + m_nFirst;
    }
    if (m_nFirst != TwipsNoValue) {
        m_pf.dwMask |= PFM_OFFSET;
        m_pf.dxOffset = -m_nFirst;
    }
    EndDialog(IDOK);
}

// The labels come in one string, parted by line feeds. A button's result is its position among the
// labels that are not empty, so "A\n\nB" gives A the result 0 and B the result 1.
CButtonDialog::CButtonDialog(const std::string& message, const std::string& caption,
                             const std::string& labels, std::uint32_t style, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(ui::ToQString(caption));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    const QPixmap icon = ui::MessageIconPixmap(ui::IconOfStyle(style), this);
    if (!icon.isNull()) {
        auto* picture = new QLabel(this);
        picture->setPixmap(icon);
        picture->setAlignment(Qt::AlignTop);
        row->addWidget(picture);
    }
    auto* text = new QLabel(ui::ToQString(message), this);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (const QString& label : ui::ToQString(labels).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        auto* button = new QPushButton(label, this);
        const int index = static_cast<int>(m_buttons.size());
        // The index is captured by value, as the variable ends with the loop pass, and done makes
        // it the result of exec.
        connect(button, &QPushButton::clicked, this, [this, index] { done(index); });
        buttons->addWidget(button);
        m_buttons.push_back(button);
    }
    layout->addLayout(buttons);
}

int CButtonDialog::DoModal()
{
    // Without a button there would be nothing to answer with, so the dialog is not shown and the
    // cancel index, or 0, is returned at once.
    if (m_buttons.empty())
        return m_nCancel >= 0 ? m_nCancel : 0;
    // A default outside the buttons is ignored, and Qt then picks the default and the focus
    // itself.
    if (m_nDefButton >= 0 && m_nDefButton < ButtonCount()) {
        m_buttons[m_nDefButton]->setDefault(true);
        m_buttons[m_nDefButton]->setFocus();
    }
    return exec();
}

// Escape and the window's close button end here. QDialog's own version would return 0, which in
// this dialog is the first button.
void CButtonDialog::reject()
{
    done(m_nCancel >= 0 ? m_nCancel : IDCANCEL);
}

int CButtonDialog::ShowButtonDialog(const std::string& message, const std::string& caption,
                                    const std::string& labels, std::uint32_t style,
                                    int defaultButton, int cancelButton, QWidget* parent)
{
    CButtonDialog dialog(message, caption, labels, style, parent);
    dialog.SetDefaultButton(defaultButton);
    dialog.SetCancelButton(cancelButton);
    return dialog.DoModal();
}

// The tabs are taken over just when the whole selection agrees on them. The count is clamped
// before the copy so that a bad one cannot run past the arrays.
CFormatTabDlg::CFormatTabDlg(const CParaFormat& format, QWidget* parent)
    : CDialog(18208, parent), m_pf(format)
{
    if (m_pf.dwMask & PFM_TABSTOPS) {
        m_nCount = std::clamp<int>(m_pf.cTabCount, 0, MaxTabs);
        std::copy_n(m_pf.rgxTabs, m_nCount, m_tabarray);
    }
}

bool CFormatTabDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* combo = dynamic_cast<QComboBox*>(GetDlgItem(IdTabList))) {
        combo->setEditable(true);
        // Keeps Enter from adding the typed text as a row. The rows come from FillList alone, so
        // row i stays entry i of m_tabarray, which Clear relies on.
        combo->setInsertPolicy(QComboBox::NoInsert);
        connect(combo, &QComboBox::editTextChanged, this, [this] { UpdateButtons(); });
        connect(combo, qOverload<int>(&QComboBox::activated), this, [this] { UpdateButtons(); });
    }
    FillList();
    UpdateButtons();
    return true;
}

void CFormatTabDlg::FillList()
{
    auto* combo = dynamic_cast<QComboBox*>(GetDlgItem(IdTabList));
    if (!combo)
        return;
    combo->clear();
    for (int i = 0; i < m_nCount; ++i) {
        std::string text;
        FormatTwips(text, m_tabarray[i], 2);
        combo->addItem(ui::ToQString(text));
    }
    // Nothing is chosen and the edit is empty after a refill, so the next Enter goes to OK unless
    // something is typed.
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
}

void CFormatTabDlg::UpdateButtons()
{
    auto* combo = dynamic_cast<QComboBox*>(GetDlgItem(IdTabList));
    const bool typed = combo && !combo->currentText().isEmpty();
    if (QWidget* clearAll = GetDlgItem(IdTabClearAll))
        clearAll->setEnabled(m_nCount > 0);
    for (const int id : {IdTabSet, IdTabClear})
        if (QWidget* button = GetDlgItem(id))
            button->setEnabled(typed);
    // Enter follows the edit: with text in it the Set button is the default, without it OK is.
    if (auto* set = dynamic_cast<QPushButton*>(GetDlgItem(IdTabSet)))
        set->setDefault(typed);
    if (auto* ok = dynamic_cast<QPushButton*>(GetDlgItem(IDOK)))
        ok->setDefault(!typed);
    if (combo) {
        combo->setFocus();
        if (QLineEdit* edit = combo->lineEdit())
            edit->selectAll();
    }
}

// Runs the field exchange outside DoDataExchange, for the combo's edit alone. A bad or
// out-of-range text has shown its message by the time the exception arrives, and false is
// returned. An empty edit returns true with TwipsNoValue. Callers start with that value too,
// because the exchange leaves twips untouched when the control has no edit.
bool CFormatTabDlg::TypedPosition(int& twips)
{
    CSetResourceHandle resources(&quillset::Resources());
    CDataExchange exchange(this, true);
    try {
        ExchangeTwipsField(&exchange, IdTabList, twips);
        if (twips != TwipsNoValue)
            CheckTwipsRange(&exchange, twips, 0, MaxIndent);
        return true;
    } catch (const CUserException&) {
        return false;
    }
}

// Returns whether OnOK may go on: true for a position that was added, was there already or was not
// typed at all, false for one that was refused.
bool CFormatTabDlg::Set()
{
    int twips = TwipsNoValue;
    if (!TypedPosition(twips))
        return false;
    if (twips == TwipsNoValue)
        return true;
    auto* combo = dynamic_cast<QComboBox*>(GetDlgItem(IdTabList));
    const auto end = m_tabarray + m_nCount;
    // The insertion below writes one entry past the current last, so a full array has to be turned
    // away first.
    if (m_nCount == MaxTabs) {
        CSetResourceHandle resources(&quillset::Resources());
        ui::MessageBox(this, ui::LoadString(18176).c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
        if (combo)
            combo->setEditText(QString());
        UpdateButtons();
        return false;
    }
    if (std::find(m_tabarray, end, twips) != end) {
        if (combo)
            combo->setEditText(QString());
        UpdateButtons();
        return true;
    }
    // Keeps the array ascending, given that it was so before: 1000 put into 720, 1440 lands at
    // index 1, and 1440 moves to index 2.
    std::int32_t* at = std::upper_bound(m_tabarray, end, twips);
    // Moves from the back, since the ranges overlap and a forward copy would overwrite entries not
    // yet moved.
    std::move_backward(at, end, end + 1);
    *at = twips;
    ++m_nCount;
    FillList();
    UpdateButtons();
    return true;
}

void CFormatTabDlg::Clear()
{
    auto* combo = dynamic_cast<QComboBox*>(GetDlgItem(IdTabList));
    const auto end = m_tabarray + m_nCount;
    std::int32_t* remove = end;
    // An entry counts as chosen while the edit still shows it.
    if (combo && combo->currentIndex() >= 0 && combo->currentIndex() < m_nCount
        && combo->currentText() == combo->itemText(combo->currentIndex())) {
        // The row is used instead of the text, because the text is rounded to two decimals. With
        // 568 twips to the unit, an entry of 100 shows as 0.18, which parses to 102 and would not
        // be found.
        remove = m_tabarray + combo->currentIndex();
    } else {
        int twips = TwipsNoValue;
        if (!TypedPosition(twips) || twips == TwipsNoValue)
            return;
        // An exact match is needed. When there is none, remove equals end, nothing goes, and the
        // edit is still cleared by the refill.
        remove = std::find(m_tabarray, end, twips);
    }
    if (remove != end) {
        // Closes the gap by shifting the later entries down one, which keeps the order.
        std::move(remove + 1, end, remove);
        --m_nCount;
    }
    FillList();
    UpdateButtons();
}

// Empties the working list alone; m_pf keeps its tabs until OnOK, so cancelling changes nothing.
void CFormatTabDlg::ClearAll()
{
    m_nCount = 0;
    FillList();
    UpdateButtons();
}

void CFormatTabDlg::OnCommand(int id)
{
    if (id == IdTabSet)
        Set();
    else if (id == IdTabClear)
        Clear();
    else if (id == IdTabClearAll)
        ClearAll();
}

void CFormatTabDlg::OnOK()
{
    // Enter with a typed position sets it first; a refused position keeps the dialog open.
    const QWidget* set = GetDlgItem(IdTabSet);
    if (set && set->isEnabled() && !Set())
        return;
    // Just the tab stops are masked, so applying the result leaves indents and alignment alone. An
    // empty list is written too, and clears the paragraphs' tabs.
    m_pf.dwMask = PFM_TABSTOPS;
    m_pf.cTabCount = static_cast<std::int16_t>(m_nCount);
    std::copy_n(m_tabarray, m_nCount, m_pf.rgxTabs);
    EndDialog(IDOK);
}

// Goes through the dialog's IDOK command, so a double click takes the same path as the OK button.
// The dialog is also the connection's context object: the connection ends with it, and the
// captured reference is not used later.
void OkOnDoubleClick(CDialog& dialog, int listId)
{
    if (auto* list = dynamic_cast<QListWidget*>(dialog.GetDlgItem(listId)))
        QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog,
                         [&dialog] { dialog.SendCommand(IDOK); });
}

CDateDialog::CDateDialog(QWidget* parent) : CDialog(18210, parent) {}

// Lists the short, narrow and long dates, then the times, and drops empty texts and repeats. Where
// the narrow date looks the same as the short one, it appears once.
std::vector<std::string> CDateDialog::FormatsOf(const QDateTime& moment, const QLocale& locale)
{
    std::vector<std::string> texts;
    const auto add = [&texts](const QString& text) {
        const std::string entry = ui::FromQString(text);
        if (!entry.empty() && std::find(texts.begin(), texts.end(), entry) == texts.end())
            texts.push_back(entry);
    };
    const QDate date = moment.date();
    const QTime time = moment.time();
    for (const QLocale::FormatType type : {QLocale::ShortFormat, QLocale::NarrowFormat})
        add(locale.toString(date, locale.dateFormat(type)));
    add(locale.toString(date, locale.dateFormat(QLocale::LongFormat)));
    for (const QLocale::FormatType type :
         {QLocale::ShortFormat, QLocale::LongFormat, QLocale::NarrowFormat})
        add(locale.toString(time, locale.timeFormat(type)));
    return texts;
}

bool CDateDialog::OnInitDialog()
{
    if (auto* list = dynamic_cast<QListWidget*>(GetDlgItem(IdChoiceList))) {
        list->clear();
        // The texts are made once for the moment of opening, and the chosen text itself is the
        // result, so a dialog left open inserts the time it shows.
        for (const std::string& text : FormatsOf(QDateTime::currentDateTime(), QLocale()))
            list->addItem(ui::ToQString(text));
        list->setCurrentRow(0);
    }
    OkOnDoubleClick(*this, IdChoiceList);
    return CDialog::OnInitDialog();
}

void CDateDialog::DoDataExchange(CDataExchange* pDX)
{
    auto* list = dynamic_cast<QListWidget*>(pDX->PrepareCtrl(IdChoiceList));
    // Works just on saving, as OnInitDialog has filled the list already. Without a current row the
    // result is an empty string.
    if (list && pDX->m_bSaveAndValidate)
        m_strSel = list->currentItem() ? ui::FromQString(list->currentItem()->text()) : "";
}

CFileNewDialog::CFileNewDialog(QWidget* parent) : CDialog(18207, parent) {}

bool CFileNewDialog::OnInitDialog()
{
    if (auto* list = dynamic_cast<QListWidget*>(GetDlgItem(IdChoiceList))) {
        CSetResourceHandle resources(&quillset::Resources());
        list->clear();
        // The order gives m_nSel its meaning: row 0 is string 18190, row 1 is 18189.
        // DoDataExchange stores the bare row number, -1 when none is current.
        for (const std::uint32_t id : {18190u, 18189u})
            list->addItem(ui::ToQString(ui::LoadString(id)));
        list->setCurrentRow(0);
    }
    OkOnDoubleClick(*this, IdChoiceList);
    return CDialog::OnInitDialog();
}

void CFileNewDialog::DoDataExchange(CDataExchange* pDX)
{
    auto* list = dynamic_cast<QListWidget*>(pDX->PrepareCtrl(IdChoiceList));
    if (list && pDX->m_bSaveAndValidate)
        m_nSel = list->currentRow();
}

// One clipboard content may offer several formats. The order here is the order of the rows, and
// the first present is preselected, so rich text wins over HTML, and HTML over plain text.
std::vector<CPasteSpecialDlg::Format> CPasteSpecialDlg::FormatsOf(const QMimeData& data)
{
    std::vector<Format> formats;
    if (data.hasFormat(QStringLiteral("text/rtf")) || data.hasFormat(QStringLiteral("application/rtf")))
        formats.push_back(RichText);
    if (data.hasHtml())
        formats.push_back(Html);
    if (data.hasText())
        formats.push_back(PlainText);
    if (data.hasImage())
        formats.push_back(Picture);
    return formats;
}

CPasteSpecialDlg::CPasteSpecialDlg(const QMimeData& data, QWidget* parent)
    : QDialog(parent), m_formats(FormatsOf(data))
{
    setWindowTitle(QStringLiteral(u"Специальная вставка"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral(u"&Как:"), this);
    layout->addWidget(label);
    m_list = new QListWidget(this);
    label->setBuddy(m_list);
    // Indexed by the value of Format, so the order of these names has to follow the numbering of
    // the enum.
    static const char16_t* const Names[] = {u"Текст в формате RTF", u"Текст в формате HTML",
                                            u"Текст без форматирования", u"Рисунок"};
    for (const Format format : m_formats)
        m_list->addItem(QString::fromUtf16(Names[format]));
    m_list->setCurrentRow(0);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral(u"Отмена"));
    // With nothing to paste the list is empty, and OK is disabled because there is no row to
    // accept.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_formats.empty());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    layout->addWidget(buttons);
}

CPasteSpecialDlg::Format CPasteSpecialDlg::Chosen() const
{
    const int row = m_list->currentRow();
    // Rows and m_formats run in parallel. Without a valid row the answer is PlainText.
    return row >= 0 && row < static_cast<int>(m_formats.size()) ? m_formats[row] : PlainText;
}
