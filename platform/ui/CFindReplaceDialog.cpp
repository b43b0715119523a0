// The modeless find and replace dialog: its two templates, the choices preset from the
// flags and taken back with each notification, and the closing that deletes it.
#include "ui/CFindReplaceDialog.h"

#include "PlatformResources_p.h"
#include "ui/MessageBoxStyles.h"
#include "ui/QtText.h"
#include "ui/Resources.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QLineEdit>

namespace ui {
namespace {

// The library's own module: the find and replace templates.
ResourceModule module("PlatformUi", QStringLiteral(":/platformui"));

}

ResourceModule& PlatformResources()
{
    return module;
}

}

namespace {

constexpr std::uint32_t FindTemplate = 1540;
constexpr std::uint32_t ReplaceTemplate = 1541;
// These bits tell which event is being reported, apart from the bits that hold the user's choices.
// Create strips them from the caller's flags and Notify sets one of them at a time.
constexpr std::uint32_t NotificationBits = FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL
                                           | FR_DIALOGTERM;

// Gives null when the template has no such control or it is of another kind, so callers test the
// result. That lets the same code serve both templates.
QLineEdit* EditOf(const CDialog& dialog, int id)
{
    return qobject_cast<QLineEdit*>(dialog.GetDlgItem(id));
}

QAbstractButton* ButtonOf(const CDialog& dialog, int id)
{
    return qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id));
}

}

// The template given here is provisional; Create picks the real one before any control is made.
CFindReplaceDialog::CFindReplaceDialog() : CDialog(FindTemplate) {}

CFindReplaceDialog::~CFindReplaceDialog() = default;

bool CFindReplaceDialog::Create(bool findDialogOnly, std::string_view findWhat,
                                std::string_view replaceWith, std::uint32_t flags,
                                QWidget* parent)
{
    // The template id, flags and texts must be set before CDialog::Create, which loads the
    // template and runs OnInitDialog, where they are read.
    SetTemplateId(findDialogOnly ? FindTemplate : ReplaceTemplate);
    m_flags = flags & ~NotificationBits;
    m_findWhat = findWhat;
    m_replaceWith = replaceWith;
    // Has to live across CDialog::Create: the templates are in the library's own module, and they
    // are loaded inside that call.
    CSetResourceHandle resources(&ui::PlatformResources());
    if (CDialog::Create(parent))
        return true;
    // The dialog disposes of itself on failure here as it does on closing, so it must be created
    // with new and the caller must not delete it or keep using it after false.
    deleteLater();
    return false;
}

// The getters answer from the state saved by the last TakeChoices, not from the live controls.
// That is the state a slot sees when it handles one of the notifications.
std::string CFindReplaceDialog::GetFindString() const
{
    return m_findWhat;
}

std::string CFindReplaceDialog::GetReplaceString() const
{
    return m_replaceWith;
}

bool CFindReplaceDialog::SearchDown() const
{
    return (m_flags & FR_DOWN) != 0;
}

bool CFindReplaceDialog::MatchCase() const
{
    return (m_flags & FR_MATCHCASE) != 0;
}

bool CFindReplaceDialog::MatchWholeWord() const
{
    return (m_flags & FR_WHOLEWORD) != 0;
}

// Replaces the base version without calling it, so no data exchange takes place; the controls are
// filled directly from the stored texts and flags.
bool CFindReplaceDialog::OnInitDialog()
{
    if (QLineEdit* find = EditOf(*this, IdFindWhat)) {
        find->setText(ui::ToQString(m_findWhat));
        find->selectAll();
        // Connected after setText, so presetting the text does not fire it; the call at the end
        // sets the buttons' first state.
        connect(find, &QLineEdit::textChanged, this, [this] { EnableButtons(); });
    }
    if (QLineEdit* replace = EditOf(*this, IdReplaceWith))
        replace->setText(ui::ToQString(m_replaceWith));

    // A choice shows the flag's state, disabled by its FR_NO… flag, hidden by FR_HIDE….
    const auto preset = [this](int id, bool checked, std::uint32_t disable,
                               std::uint32_t hide) {
        if (QWidget* control = GetDlgItem(id)) {
            if (auto* button = qobject_cast<QAbstractButton*>(control))
                button->setChecked(checked);
            control->setEnabled((m_flags & disable) == 0);
            control->setVisible((m_flags & hide) == 0);
        }
    };
    preset(IdWholeWord, MatchWholeWord(), FR_NOWHOLEWORD, FR_HIDEWHOLEWORD);
    preset(IdMatchCase, MatchCase(), FR_NOMATCHCASE, FR_HIDEMATCHCASE);
    // The direction item has no choice of its own to show; it goes through preset to be disabled
    // or hidden together with its two buttons.
    preset(IdDirection, false, FR_NOUPDOWN, FR_HIDEUPDOWN);
    // Up and Down are set as opposites from one flag: with FR_DOWN set, Down is checked and Up is
    // not. TakeChoices later reads back Down alone.
    preset(IdUp, !SearchDown(), FR_NOUPDOWN, FR_HIDEUPDOWN);
    preset(IdDown, SearchDown(), FR_NOUPDOWN, FR_HIDEUPDOWN);
    EnableButtons();
    return true;
}

// Does not call the base version: OK means "find next" here, and the dialog stays open for further
// searches.
void CFindReplaceDialog::OnOK()
{
    // accept() leads here as well as the button, so the empty text is tested again and not left to
    // the button's disabled state.
    if (EditOf(*this, IdFindWhat) && EditOf(*this, IdFindWhat)->text().isEmpty())
        return;
    TakeChoices();
    Notify(FR_FINDNEXT);
}

void CFindReplaceDialog::OnCancel()
{
    // The object lives on until the event loop carries out deleteLater, and another close or
    // cancel may arrive by then. Without this test Closing would be emitted a second time.
    if (m_terminated)
        return;
    m_terminated = true;
    TakeChoices();
    // Sent before hiding and deletion, so that slots can still read the final texts and flags from
    // the dialog.
    Notify(FR_DIALOGTERM);
    hide();
    // Deletion is deferred because this often runs inside the click handler of one of the dialog's
    // own buttons, which must still exist when the handler returns.
    deleteLater();
}

void CFindReplaceDialog::closeEvent(QCloseEvent* event)
{
    // Closing the window takes the same path as Cancel, so the owner gets Closing either way; a
    // repeated close is absorbed by m_terminated.
    OnCancel();
    event->accept();
}

void CFindReplaceDialog::OnCommand(int id)
{
    if (id != IdReplace && id != IdReplaceAll)
        return;
    if (EditOf(*this, IdFindWhat) && EditOf(*this, IdFindWhat)->text().isEmpty())
        return;
    // The choices are taken before the signal goes out, since the slots read them through the
    // getters.
    TakeChoices();
    Notify(id == IdReplace ? FR_REPLACE : FR_REPLACEALL);
}

void CFindReplaceDialog::Notify(std::uint32_t notification)
{
    // The previous notification is cleared first: a replace after a find leaves FR_REPLACE without
    // FR_FINDNEXT, and the choice bits stay untouched.
    m_flags = (m_flags & ~NotificationBits) | notification;
    switch (notification) {
    case FR_FINDNEXT:
        emit FindNextRequested();
        break;
    case FR_REPLACE:
        emit ReplaceRequested();
        break;
    case FR_REPLACEALL:
        emit ReplaceAllRequested();
        break;
    case FR_DIALOGTERM:
        emit Closing();
        break;
    default:
        break;
    }
}

// The flags follow the controls the user could see; a hidden choice keeps its preset.
void CFindReplaceDialog::TakeChoices()
{
    if (QLineEdit* find = EditOf(*this, IdFindWhat))
        m_findWhat = ui::FromQString(find->text());
    if (QLineEdit* replace = EditOf(*this, IdReplaceWith))
        m_replaceWith = ui::FromQString(replace->text());
    const auto take = [this](int id, std::uint32_t flag) {
        QAbstractButton* button = ButtonOf(*this, id);
        // isHidden() tells whether the control itself was hidden, as preset does for the hide
        // flags; isVisible() would also be false whenever the dialog as a whole is not on screen.
        if (!button || button->isHidden())
            return;
        if (button->isChecked())
            m_flags |= flag;
        else
            m_flags &= ~flag;
    };
    take(IdWholeWord, FR_WHOLEWORD);
    take(IdMatchCase, FR_MATCHCASE);
    take(IdDown, FR_DOWN);
}

// The buttons that search need a text to search for, as on the window system.
void CFindReplaceDialog::EnableButtons()
{
    const QLineEdit* find = EditOf(*this, IdFindWhat);
    const bool hasText = find && !find->text().isEmpty();
    for (int id : {static_cast<int>(IDOK), static_cast<int>(IdReplace),
                   static_cast<int>(IdReplaceAll)})
        if (QWidget* button = GetDlgItem(id))
            button->setEnabled(hasText);
}
