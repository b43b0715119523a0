// The browser window's printout: its grid, title and texts handed to the grid's page
// printer and run through the print loop, onto the printer the print dialog set up or
// into a preview.
#include "browsers/sWindow.h"

#include "browsers/sGridPrint.h"
#include "BrowserRecords_p.h"

#include <controls/sStaticText.h>
#include <grid/sShowTable.h>
#include <interpreter/sRuntimeHost.h>
#include <shell/CLaunchpadDoc.h>
#include <ui/CPrintDriver.h>
#include <ui/QtText.h>

#include <QDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QVBoxLayout>

namespace {

// The window's printing steps as the print loop's view.
class WindowPrintView : public ui::CPrintView
{
public:
    // Only a reference is held, so the window must outlive the view; the callers below create one
    // on the stack for a single print or preview.
    explicit WindowPrintView(sWindow& window) : m_window(window) {}
    bool OnPreparePrinting(CPrintInfo* info) override { return m_window.OnPreparePrinting(info); }
    void OnBeginPrinting(QPainter* dc, CPrintInfo* info) override
    {
        m_window.OnBeginPrinting(dc, info);
    }
    void OnPrepareDC(QPainter* dc, CPrintInfo* info) override { m_window.OnPrepareDC(dc, info); }
    void OnPrint(QPainter* dc, CPrintInfo* info) override { m_window.OnPrint(dc, info); }
    void OnEndPrinting(QPainter* dc, CPrintInfo* info) override
    {
        m_window.OnEndPrinting(dc, info);
    }

private:
    sWindow& m_window;
};

}

// Creates m_print on the first printout and keeps it for later ones, but sets title, language and
// both texts again each time, so a reused printer follows the window's present state. The grid
// must exist by now.
bool sWindow::OnPreparePrinting(CPrintInfo* info)
{
    if (!m_print)
        m_print = std::make_unique<sGridPrint>(*m_grid);
    CLaunchpadDoc* document = GetDocument();
    m_print->m_title = document ? document->GetTitle() : m_strViewTitle;
    m_print->m_language = sRuntimeHost::s_language;
    // A text in use prints what it last showed.
    const auto shown = [](const sStaticText& text, std::uint32_t type) -> std::optional<std::string> {
        // A text that is hidden or of another type gives no value at all, which is distinct from
        // an empty string.
        if (!(text.Type() & type) || text.isHidden())
            return std::nullopt;
        return text.DrawnText().empty() ? text.Text() : text.DrawnText();
    };
    m_print->m_topText = shown(*m_topText, sStaticText::TypeUpperText);
    m_print->m_bottomText = shown(*m_bottomText, sStaticText::TypeLowerText);
    return m_print->OnPreparePrinting(info);
}

// This step and the three after it only forward to m_print, so they do nothing until
// OnPreparePrinting has created it.
void sWindow::OnBeginPrinting(QPainter* dc, CPrintInfo* info)
{
    if (m_print)
        m_print->OnBeginPrinting(dc, info);
}

void sWindow::OnPrepareDC(QPainter* dc, CPrintInfo* info)
{
    if (m_print)
        m_print->OnPrepareDC(dc, info);
}

void sWindow::OnPrint(QPainter* dc, CPrintInfo* info)
{
    if (m_print)
        m_print->OnPrint(dc, info);
}

void sWindow::OnEndPrinting(QPainter* dc, CPrintInfo* info)
{
    if (m_print)
        m_print->OnEndPrinting(dc, info);
}

namespace browsers {

unsigned PrintPages(ui::CPrintView& view, QPrinter& printer)
{
    ui::CPrintDriver driver(view);
    // A page range of 3 to 5 passes 3 and 5; without a range the driver gets 1 and 0. The limits
    // are applied before the cast, since a negative int would become a huge unsigned number.
    const bool range = printer.printRange() == QPrinter::PageRange;
    const unsigned from = range ? static_cast<unsigned>(std::max(printer.fromPage(), 1)) : 1u;
    const unsigned to = range ? static_cast<unsigned>(std::max(printer.toPage(), 0)) : 0u;
    return driver.Print(printer, from, to);
}

void PrintThroughDialog(ui::CPrintView& view, QWidget& parent)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, &parent);
    // Lets the user choose a page range, which PrintPages then reads back from the same printer.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintPages(view, printer);
}

void PrintPreview(ui::CPrintView& view, QWidget& parent, const std::string& title)
{
    QPrinter printer(QPrinter::HighResolution);
    ui::CPrintDriver driver(view);
    QDialog dialog(&parent);
    dialog.setObjectName(QStringLiteral("PrintPreview"));
    dialog.setWindowTitle(ui::ToQString(title));
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    QPrintPreviewWidget* preview = driver.CreatePreview(printer, &dialog, 1);
    layout->addWidget(preview);
    dialog.resize(720, 820);
    // The call blocks until the dialog closes, so the local printer and driver stay alive for
    // every repaint of the preview.
    dialog.exec();
    // The widget draws through the driver: it goes first.
    delete preview;
}

}

// Shows no dialog: the caller's printer, with any page range set on it, is used as it is.
unsigned sWindow::PrintTo(QPrinter& printer)
{
    WindowPrintView view(*this);
    return browsers::PrintPages(view, printer);
}

void sWindow::OnFilePrint()
{
    WindowPrintView view(*this);
    browsers::PrintThroughDialog(view, *this);
}

void sWindow::OnFilePrintPreview()
{
    WindowPrintView view(*this);
    // The dialog's caption is the view title, whereas the printed title comes from the document
    // when there is one.
    browsers::PrintPreview(view, *this, m_strViewTitle);
}
