// The framework's dialog on QDialog: made from its template by id on every DoModal,
// initialised by OnInitDialog, with data exchange between members and controls and the
// OK and Cancel handlers, so that each dialog of the system reads as its description.
#pragma once
#include <QDialog>

#include <cstdint>
#include <string>

class CDataExchange;

class CDialog : public QDialog
{
public:
    explicit CDialog(std::uint32_t templateId, QWidget* parent = nullptr);
    ~CDialog() override;

    // Makes the controls from the template (afresh each time), runs OnInitDialog and the
    // dialog; returns the value given to EndDialog (IDOK, IDCANCEL), or -1 when the
    // template cannot be found or read.
    virtual int DoModal();
    // The modeless form: makes the controls as DoModal does, runs OnInitDialog and shows
    // the dialog, which then lives beside its owner's window (`parent`, whose child it
    // is) until EndDialog hides it. It blocks nothing unless the dialog was given a window
    // modality first. False when the template cannot be found or read.
    virtual bool Create(QWidget* parent = nullptr);
    // Moves member values into the controls (false) or the controls' values into the
    // members (true); false when an exchange failed (the user has been told).
    bool UpdateData(bool saveAndValidate = true);
    QWidget* GetDlgItem(int id) const;
    void EndDialog(int result);
    // Runs the command of a push button as its click does: IDOK through OnOK, IDCANCEL
    // through OnCancel, any other through OnCommand. Controls that take a button of the
    // dialog over hand its clicks on with it.
    void SendCommand(int id);
    std::uint32_t TemplateId() const { return m_templateId; }

    // Enter on the default button, Escape and the window system's close go through OnOK
    // and OnCancel, as the framework routes IDOK and IDCANCEL.
    void accept() override;
    void reject() override;

protected:
    // The default puts the members into the controls; true lets the first control of the
    // tab order take the focus.
    virtual bool OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);
    // The defaults: take the controls' values (the dialog stays when that fails) and end
    // with IDOK; end with IDCANCEL.
    virtual void OnOK();
    virtual void OnCancel();
    // A push button of the template other than OK (1) and Cancel (2) was pressed.
    virtual void OnCommand(int id);
    // For dialogs that choose their template when they are made.
    void SetTemplateId(std::uint32_t templateId) { m_templateId = templateId; }

private:
    // The template's controls, their buttons connected, OnInitDialog run and the focus
    // set; false when the template cannot be had.
    bool MakeControls();

    std::uint32_t m_templateId;
};

// One pass of data exchange: its direction and the control a failure points at.
class CDataExchange
{
public:
    CDataExchange(CDialog* dialog, bool saveAndValidate);
    // The exchange of a form view: its controls are found by their ids among its children.
    CDataExchange(QWidget* formView, bool saveAndValidate);

    // The control of `id`, remembered as the one a failure puts the focus on; raises
    // CInvalidArgException when the dialog has no such control.
    QWidget* PrepareCtrl(int id);
    QWidget* PrepareEditCtrl(int id);
    // Puts the focus on the last prepared control (an edit's text selected) and stops the
    // exchange with CUserException; the caller has told the user why.
    [[noreturn]] void Fail();

    bool m_bSaveAndValidate;
    CDialog* m_pDlgWnd;
    QWidget* m_pFormView = nullptr;
    int m_idLastControl = 0;
    bool m_bEditLastControl = false;
};

// An edit's text <-> a member (code page 1251).
void DDX_Text(CDataExchange* pDX, int id, std::string& value);
// An edit's text <-> a whole number; a text that is no number is refused with the
// framework's message and the exchange fails.
void DDX_Text(CDataExchange* pDX, int id, int& value);
// Refuses a value outside [minimum, maximum] with the framework's range message, pointing
// at the last prepared control; does nothing when putting values into the controls.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minimum, int maximum);
// On saving, a text longer than `count` characters is refused with the framework's message
// and the exchange fails on the last prepared control.
void DDV_MaxChars(CDataExchange* pDX, const std::string& value, int count);

namespace ui::detail {
[[noreturn]] void ThrowWrongControl(int id);
}

// Binds a member pointer to the control of `id`, which must be a T (else
// CInvalidArgException: the dialog and its template do not agree).
template <class T>
void DDX_Control(CDataExchange* pDX, int id, T*& control)
{
    control = dynamic_cast<T*>(pDX->PrepareCtrl(id));
    if (!control)
        ui::detail::ThrowWrongControl(id);
}
