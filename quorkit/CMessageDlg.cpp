// The own message dialog: template 1002 laid out in dialog units, buttons by the code.
#include "quorkit/CMessageDlg.h"

#include "quorkit/RookMessageBox.h"

#include "MessageKinds_p.h"

#include <ui/DialogUnits.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Shows a message with up to three answer buttons, all driven by one bit mask, m_nButtons. The
// constructor lays out every control with its template text; the first showEvent runs
// OnInitDialog, which picks the labels, hides unused buttons and sets the default one. A click
// then tests the same mask again to choose the result that exec returns. The label table and the
// click handlers must therefore agree on what each bit combination means.
bool AllSet(std::uint16_t buttons, std::uint16_t set)
{
    return (buttons & set) == set;
}

}

CMessageDlg::CMessageDlg(const char* text, unsigned char kind, unsigned short buttons,
                         const char* caption, QWidget* parent, const char* help,
                         bool expandEscapes)
    : QDialog(parent),
      m_button3(new QPushButton(this)),
      m_button2(new QPushButton(this)),
      m_button1(new QPushButton(this)),
      m_helpButton(new QPushButton(this)),
      m_textField(new QPlainTextEdit(this)),
      m_iconField(new QLabel(this)),
      m_strCaption(caption ? caption : ""),
      m_strHelp(help ? help : ""),
      m_nKind(kind),
      m_nButtons(buttons)
{
    // A null caption and an empty one both end up with the caption that belongs to the kind.
    if (m_strCaption.empty())
        m_strCaption = quorkit::CaptionOfKind(kind);
    const std::string_view original = text ? text : "";
    m_strText = expandEscapes ? quorkit::ExpandEscapes(original) : std::string(original);

    // The font comes before the base units because they are computed from it; every rectangle
    // below depends on them.
    setFont(ui::DialogFont());
    const ui::DialogBaseUnits base = ui::BaseUnitsOf(font());
    setFixedSize(ui::DialogRect(base, 0, 0, 312, 130).size());
    setWindowTitle(QStringLiteral("Предупреждение"));
    m_iconField->setObjectName(QStringLiteral("1003"));
    m_iconField->setGeometry(ui::DialogRect(base, 7, 7, 20, 20));
    m_iconField->setAlignment(Qt::AlignCenter);
    m_textField->setObjectName(QStringLiteral("1002"));
    m_textField->setGeometry(ui::DialogRect(base, 34, 7, 271, 99));
    m_textField->setReadOnly(true);
    m_textField->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Positions are in dialog units. The buttons are 50 wide at a step of 54, so the last one ends
    // at 255 + 50 = 305, in line with the text field's right edge at 34 + 271.
    const struct
    {
        QPushButton* button;
        const char16_t* id;
        const char16_t* text;
        int x;
    } buttonsOfTemplate[] = {
        {m_button1, u"1", u"OK", 93},
        {m_button2, u"2", u"Cancel", 147},
        {m_button3, u"1006", u"Button2", 201},
        {m_helpButton, u"1005", u"Помощь", 255},
    };
    for (const auto& b : buttonsOfTemplate) {
        b.button->setObjectName(QString::fromUtf16(b.id));
        // The first three texts are provisional: OnInitDialog relabels or hides those buttons. The
        // help button keeps its text.
        b.button->setText(QString::fromUtf16(b.text));
        b.button->setGeometry(ui::DialogRect(base, b.x, 109, 50, 14));
    }
    m_button1->setDefault(true);
    // The text field comes after the buttons, as in the template, so a button has the
    // focus first.
    setTabOrder(m_button1, m_button2);
    setTabOrder(m_button2, m_button3);
    setTabOrder(m_button3, m_helpButton);
    setTabOrder(m_helpButton, m_textField);

    connect(m_button1, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_button2, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_button3, &QPushButton::clicked, this, [this] { OnButton3(); });
    connect(m_helpButton, &QPushButton::clicked, this, [this] { OnMsghelp(); });
}

CMessageDlg::~CMessageDlg() = default;

int CMessageDlg::DoModal()
{
    return exec();
}

void CMessageDlg::showEvent(QShowEvent* event)
{
    // Showing the dialog again must not repeat the set-up, which would reset the focus and could
    // change the mask.
    if (!m_initialized) {
        m_initialized = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

bool CMessageDlg::OnInitDialog()
{
    setWindowTitle(ui::ToQString(m_strCaption));
    const ui::DialogBaseUnits base = ui::BaseUnitsOf(font());
    m_textField->setTabStopDistance(ui::DialogUnitsX(base, 16));
    m_textField->setPlainText(ui::ToDisplayText(m_strText));
    const ui::MessageIcon icon = ui::IconOfStyle(quorkit::IconStyleOfKind(m_nKind));
    m_iconField->setPixmap(ui::MessageIconPixmap(icon, this));
    m_helpButton->setEnabled(!m_strHelp.empty());

    struct Layout
    {
        // With all set, every bit of test must be present in the mask; otherwise one of them is
        // enough.
        std::uint16_t test;
        bool all;
        const char16_t* first;
        const char16_t* second;   // null: hidden
        const char16_t* third;    // null: hidden and disabled
    };
    // The first matching row wins, so wider combinations stand before the ones they contain. A
    // mask of 14 also satisfies the rows for 6 and 2 and would lose its third button if they came
    // first. A mask of 6 fails 112, 14 and 9, then matches its own row.
    static const Layout layouts[] = {
        {112, true, u"Остановить", u"Повторить", u"Игнорировать"},
        {14, true, u"Да", u"Нет", u"Отменить"},
        {9, true, u"OK", u"Отменить", nullptr},
        {6, true, u"Да", u"Нет", nullptr},
        {40, true, u"Повторить", u"Отменить", nullptr},
        {2, false, u"Да", nullptr, nullptr},
        {16, false, u"Остановить", nullptr, nullptr},
    };
    const Layout* chosen = nullptr;
    for (const Layout& layout : layouts)
        if (layout.all ? AllSet(m_nButtons, layout.test) : (m_nButtons & layout.test) != 0) {
            chosen = &layout;
            break;
        }
    static const Layout otherwise{0, false, u"OK", nullptr, nullptr};
    if (!chosen) {
        chosen = &otherwise;
        // The handlers see the reduced mask too. A mask of 4 matches no row and becomes 0, so the
        // single OK button returns IDOK.
        m_nButtons &= 1;   // no default-button bit survives
    }
    m_button1->setText(QString::fromUtf16(chosen->first));
    if (chosen->second)
        m_button2->setText(QString::fromUtf16(chosen->second));
    else
        m_button2->hide();
    if (chosen->third) {
        m_button3->setText(QString::fromUtf16(chosen->third));
    } else {
        m_button3->hide();
        m_button3->setEnabled(false);
    }

    QPushButton* defaultButton = nullptr;
    // The groups are tested in button order, so the lowest-numbered button wins if several bits
    // are set. For example, 0x400 with 6 makes the second button, "Нет", the default.
    if (m_nButtons & (0x100 | 0x200 | 0x1000))
        defaultButton = m_button1;
    else if (m_nButtons & (0x400 | 0x800 | 0x2000))
        defaultButton = m_button2;
    else if (m_nButtons & 0x4000)
        defaultButton = m_button3;
    if (defaultButton) {
        // Also takes the default mark off the first button, which the constructor had given it.
        for (QPushButton* button : {m_button1, m_button2, m_button3})
            button->setDefault(button == defaultButton);
        defaultButton->setFocus();
    } else {
        m_button1->setFocus();
    }
    return true;
}

void CMessageDlg::OnOK()
{
    // The pair 40 is tested whole because its bit 8 also occurs in 9 and 14, and its bit 32 in
    // 112. A mask of 112 holds only 32 of it, falls through to bit 16 and gives IDABORT.
    if (AllSet(m_nButtons, 40))
        done(IDRETRY);
    else if (m_nButtons & 2)
        done(IDYES);
    else if (m_nButtons & 16)
        done(IDABORT);
    else
        done(IDOK);
}

void CMessageDlg::OnCancel()
{
    // Gives the result of the second button's label: IDRETRY for 112, IDNO for 14 and 6, IDCANCEL
    // for 9 and 40.
    if (AllSet(m_nButtons, 112))
        done(IDRETRY);
    else if (AllSet(m_nButtons, 14) || AllSet(m_nButtons, 6))
        done(IDNO);
    else
        done(IDCANCEL);
}

// Qt calls this for the Escape key and for closing the window, so both count as the second button:
// with a mask of 6 they give IDNO. With a lone OK button, where the second is hidden, they give
// IDCANCEL.
void CMessageDlg::reject()
{
    OnCancel();
}

// The third button is visible only for the masks matching 112 or 14; the other layouts hide and
// disable it.
void CMessageDlg::OnButton3()
{
    if (AllSet(m_nButtons, 112))
        done(IDIGNORE);
    else if (AllSet(m_nButtons, 14))
        done(IDCANCEL);
    else
        done(IDCLOSE);
}

void CMessageDlg::OnMsghelp()
{
    // The help reference only enables the button; there is nothing to show it with.
}
