// Printing a code editor control's text: for one print job a hidden frame holds a kit view
// of the control's text model, the view prints with the kit's pages, header and footer,
// and frame and view go again. Nothing is shown but the print dialog.
#pragma once
#include <quillset/SECEditView.h>

#include <QWidget>

class CColorEditCtrl;
class QPrinter;

class SECEditCtrlPrinter
{
public:
    explicit SECEditCtrlPrinter(CColorEditCtrl* control) : m_control(control) {}
    virtual ~SECEditCtrlPrinter() = default;

    // With direct, on the default printer without the print dialog. A cancelled dialog
    // prints nothing; frame and view are gone either way.
    virtual void Print(bool direct);
    // Prints on the given printer (a PDF file, say), through the same hidden view; false
    // when there is nothing to print or the printer cannot be painted on.
    bool PrintTo(QPrinter& printer);

private:
    CColorEditCtrl* m_control;
};

// The throw-away frame of one print job: never shown, it holds the view and the model to
// print (the control's, only read).
class SECHiddenFrameWnd : public QWidget
{
    Q_OBJECT

public:
    explicit SECHiddenFrameWnd(QWidget* parent = nullptr);
    ~SECHiddenFrameWnd() override;
    SECEditEx* m_pEdit = nullptr;
    // Makes the view; false when it cannot be made.
    bool OnCreateClient();
    class SECHiddenPrintView* GetActiveView() const { return m_view; }

private:
    class SECHiddenPrintView* m_view = nullptr;
};

class SECHiddenPrintView : public SECEditView
{
    Q_OBJECT

public:
    explicit SECHiddenPrintView(SECHiddenFrameWnd& frame);
    ~SECHiddenPrintView() override;
    // The model of the view's frame.
    SECEditEx* GetEdit() override;
    bool m_bDirectPrint = false;

private:
    SECHiddenFrameWnd& m_frame;
};
