// Template dialogs with the framework's initialisation, data exchange and OK/Cancel flow.
#include "ui/CDialog.h"

#include "ui/DialogTemplate.h"
#include "ui/MessageBox.h"
#include "ui/MessageBoxStyles.h"
#include "ui/QtText.h"
#include "ui/Resources.h"

#include <except/CException.h>
#include <text/Format.h>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <charconv>

namespace {

// The framework's data exchange messages.
constexpr std::uint32_t ParseIntString = 61712;
// The string behind this id is a format that takes the minimum and then the maximum, both as ints;
// see DDV_MinMaxInt.
constexpr std::uint32_t IntRangeString = 61714;

}

CDialog::CDialog(std::uint32_t templateId, QWidget* parent)
    : QDialog(parent), m_templateId(templateId)
{
}

CDialog::~CDialog() = default;

// Blocks until the dialog ends and returns what EndDialog was given. A template that cannot be
// loaded gives -1 before any event loop starts, so callers can tell it from a button id.
int CDialog::DoModal()
{
    if (!MakeControls())
        return -1;
    return exec();
}

bool CDialog::Create(QWidget* parent)
{
    // QWidget::setParent without flags would clear the window flags and turn the dialog into a
    // plain child inside the parent. Passing the current flags keeps it a window of its own.
    if (parent && parent != parentWidget())
        setParent(parent, windowFlags());
    if (!MakeControls())
        return false;
    show();
    return true;
}

// The common part of DoModal and Create: load the template, build the controls, wire the buttons,
// run OnInitDialog, choose the focus. The load comes first, so on failure nothing has been built.
bool CDialog::MakeControls()
{
    ui::DialogTemplate dialogTemplate;
    if (!ui::LoadDialogTemplate(m_templateId, dialogTemplate))
        return false;
    const std::vector<QWidget*> controls = ui::BuildDialog(*this, dialogTemplate);
    setResult(IDCANCEL);
    // Push buttons report their item id through SendCommand, so OK and Cancel reach their virtual
    // methods by the same route as other buttons reach OnCommand.
    for (QWidget* widget : controls)
        if (auto* button = qobject_cast<QPushButton*>(widget)) {
            const int id = ui::DialogItemId(*button);
            connect(button, &QPushButton::clicked, this, [this, id] { SendCommand(id); });
        }
    // OnInitDialog may put controls of the dialog's own classes in the place of template
    // controls, which are deleted then.
    const std::vector<QPointer<QWidget>> made(controls.begin(), controls.end());
    // True asks for the default focus, the first usable control in template order; an override
    // that has set the focus itself returns false to keep it.
    if (OnInitDialog()) {
        const auto first =
            std::find_if(made.begin(), made.end(), [this](const QPointer<QWidget>& w) {
                // A pointer is null here when OnInitDialog replaced its control. The dialog is not
                // shown yet, so isVisible() would be false for all controls; isHidden() and
                // isEnabledTo() ask about the control's own state instead.
                return w && w->isEnabledTo(this) && !w->isHidden()
                       && (w->focusPolicy() & Qt::TabFocus);
            });
        if (first != made.end())
            (*first)->setFocus(Qt::TabFocusReason);
    }
    return true;
}

// With true the controls are read into the variables, with false the variables are shown in the
// controls. A CUserException, as thrown by CDataExchange::Fail, becomes false, while other
// exceptions pass on to the caller. Variables exchanged before the failing one keep their new
// values.
bool CDialog::UpdateData(bool saveAndValidate)
{
    CDataExchange exchange(this, saveAndValidate);
    try {
        DoDataExchange(&exchange);
        return true;
    } catch (const CUserException&) {
        return false;
    }
}

QWidget* CDialog::GetDlgItem(int id) const
{
    return ui::DialogItem(*this, id);
}

// Uses done() and not accept() or reject(): those are overridden below to call OnOK and OnCancel,
// which end here, so calling them would recurse.
void CDialog::EndDialog(int result)
{
    done(result);
}

void CDialog::SendCommand(int id)
{
    if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
    else
        OnCommand(id);
}

// Shows the variables in the controls. An override that sets exchanged variables must do so before
// it calls this, or the controls show the old values.
bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void CDialog::DoDataExchange(CDataExchange*) {}

// When a value fails validation the dialog stays open, with the focus on the control that Fail
// chose.
void CDialog::OnOK()
{
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::OnCommand(int) {}

// QDialog calls accept() and reject() on its own, for example reject() on Escape. Sending them
// through OnOK and OnCancel keeps validation and overrides in force on those paths too.
void CDialog::accept()
{
    OnOK();
}

void CDialog::reject()
{
    OnCancel();
}

CDataExchange::CDataExchange(CDialog* dialog, bool saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog)
{
}

// Exchange with a form that is not a CDialog: m_pDlgWnd is null, so the lookups use m_pFormView
// and message boxes given m_pDlgWnd get no parent.
CDataExchange::CDataExchange(QWidget* formView, bool saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(nullptr), m_pFormView(formView)
{
}

// Finds the control and remembers its id, which is how a later Fail knows where to put the focus.
// A missing control throws instead of returning null, so callers need no null test.
QWidget* CDataExchange::PrepareCtrl(int id)
{
    QWidget* control = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(id)
                                 : m_pFormView ? ui::DialogItem(*m_pFormView, id) : nullptr;
    if (!control)
        throw CInvalidArgException(text::Format("The dialog has no control %d.", id));
    m_idLastControl = id;
    m_bEditLastControl = false;
    return control;
}

QWidget* CDataExchange::PrepareEditCtrl(int id)
{
    QWidget* control = PrepareCtrl(id);
    // Must follow PrepareCtrl, which clears the flag. It lets Fail select the whole text, ready to
    // be typed over.
    m_bEditLastControl = true;
    return control;
}

// Does not return: after moving the focus to the last prepared control it throws, which leaves
// DoDataExchange at once and makes UpdateData return false. The user should have been told the
// reason before this call.
void CDataExchange::Fail()
{
    QWidget* control = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(m_idLastControl)
                       : m_pFormView ? ui::DialogItem(*m_pFormView, m_idLastControl) : nullptr;
    if (control) {
        control->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(control); edit && m_bEditLastControl)
            edit->selectAll();
    }
    throw CUserException();
}

void DDX_Text(CDataExchange* pDX, int id, std::string& value)
{
    auto* edit = qobject_cast<QLineEdit*>(pDX->PrepareEditCtrl(id));
    if (!edit)
        ui::detail::ThrowWrongControl(id);
    if (pDX->m_bSaveAndValidate)
        value = ui::FromQString(edit->text());
    else
        edit->setText(ui::ToQString(value));
}

// Goes through the string overload in both directions: on loading it shows the number's text, on
// saving the string is overwritten with the control's text and parsed below.
void DDX_Text(CDataExchange* pDX, int id, int& value)
{
    std::string number = std::to_string(value);
    DDX_Text(pDX, id, number);
    if (!pDX->m_bSaveAndValidate)
        return;
    const char* first = number.data();
    const char* last = first + number.size();
    while (first < last && *first == ' ')
        ++first;
    while (last > first && last[-1] == ' ')
        --last;
    int parsed = 0;
    // The whole trimmed text must be a number: " 42 " gives 42, while "42a" stops before the end
    // and is refused, as are an empty text, a leading plus sign and a number too large for int.
    const auto [end, error] = std::from_chars(first, last, parsed);
    if (error != std::errc() || end != last || first == last) {
        ui::MessageBox(pDX->m_pDlgWnd, ui::LoadString(ParseIntString), nullptr,
                       MB_ICONEXCLAMATION | MB_OK);
        pDX->Fail();
    }
    // Reached only after a successful parse, since Fail throws, so bad input leaves the caller's
    // value as it was.
    value = parsed;
}

// Both bounds are allowed values. Call it right after the DDX_Text of the same control, because
// Fail returns the focus to whichever control was prepared last.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minimum, int maximum)
{
    if (!pDX->m_bSaveAndValidate || (value >= minimum && value <= maximum))
        return;
    ui::MessageBox(pDX->m_pDlgWnd,
                   text::Format(ui::LoadString(IntRangeString).c_str(), minimum, maximum),
                   nullptr, MB_ICONEXCLAMATION | MB_OK);
    pDX->Fail();
}

// A string of exactly count chars passes. Like the range check it does nothing on loading and
// relies on the preceding DDX call for the focus.
void DDV_MaxChars(CDataExchange* pDX, const std::string& value, int count)
{
    if (!pDX->m_bSaveAndValidate || static_cast<int>(value.size()) <= count)
        return;
    ui::AppMessageBox(text::Format("Введите не более %d символов.", count), MB_ICONEXCLAMATION);
    pDX->Fail();
}

namespace ui::detail {

void ThrowWrongControl(int id)
{
    throw CInvalidArgException(
        text::Format("Control %d of the dialog is not of the kind its data exchange needs.", id));
}

}
