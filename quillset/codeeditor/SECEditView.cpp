// The kit's code view: the editing surface, its controller, and printing.
#include "quillset/SECEditView.h"

#include "EditSurface_p.h"
#include "QuillsetResources_p.h"
#include "quillset/CMDIChildFrameEx.h"
#include "quillset/SECEditEx.h"
#include "quillset/SECEditLangConfig.h"

#include <text/Format.h>
#include <ui/CommandRouter.h>
#include <ui/IdleUpdate.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QAction>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

using quillset::detail::EditSurface;

namespace {

// Hosts the editing surface and its controller, and prints the model's text on paper or into a
// preview. Create builds the surface first and then the controller, which works on the surface,
// the model and the command router. The print commands and both kinds of preview end in Print,
// which has SetPagination split the text into printed lines and then draws header, body and footer
// page by page. Those printed lines and m_linesPerPage are shared state: PageCount and PrintBody
// rely on the last SetPagination, made for the same printer and body size.
constexpr std::uint32_t PrintDirectCommand = 57608;
constexpr std::uint32_t PrintPreviewCommand = 57609;
// The framework's print preview buttons.
constexpr std::uint32_t PreviewNextCommand = 58114;
constexpr std::uint32_t PreviewPreviousCommand = 58115;
constexpr std::uint32_t PreviewPrintCommand = 58116;

QString LibraryText(std::uint32_t id)
{
    // Has to exist while LoadString runs, so that the text comes from the kit's own resources.
    CSetResourceHandle resources(&quillset::Resources());
    return ui::ToQString(ui::LoadString(id));
}

// The preview the frame shows in the view's place: its buttons and the pages.
class PrintPreviewPane : public QWidget
{
public:
    PrintPreviewPane(SECEditView& view, CMDIChildFrameEx& frame)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* bar = new QToolBar(this);
        m_pages = new QPrintPreviewWidget(&m_printer, this);
        // Guarded pointers, because the buttons and the paint handler may fire after the view or
        // the frame is gone; they then do nothing.
        QPointer<SECEditView> target(&view);
        QPointer<CMDIChildFrameEx> owner(&frame);
        bar->addAction(LibraryText(PreviewPrintCommand), this, [target] {
            if (target)
                target->OnFilePrint();
        });
        bar->addAction(LibraryText(PreviewNextCommand), m_pages, [this] {
            m_pages->setCurrentPage(m_pages->currentPage() + 1);
        });
        bar->addAction(LibraryText(PreviewPreviousCommand), m_pages, [this] {
            m_pages->setCurrentPage(m_pages->currentPage() - 1);
        });
        bar->addAction(LibraryText(CMDIChildFrameEx::PreviewCloseCommand), this, [owner] {
            // Closing goes through the frame's router instead of deleting this pane here, inside
            // its own button's handler.
            if (owner)
                owner->Router().Route(CMDIChildFrameEx::PreviewCloseCommand);
        });
        layout->addWidget(bar);
        layout->addWidget(m_pages, 1);
        // The preview asks for its pages through this signal, and Print paginates again for the
        // printer it passes.
        connect(m_pages, &QPrintPreviewWidget::paintRequested, this, [target](QPrinter* printer) {
            if (target)
                target->Print(*printer);
        });
    }

    QPrintPreviewWidget& Pages() const { return *m_pages; }

private:
    QPrinter m_printer;
    QPrintPreviewWidget* m_pages;
};

}

SECEditView::SECEditView(QWidget* parent)
    : QWidget(parent), m_router(std::make_unique<ui::CommandRouter>(*this))
{
    m_router->OnCommand(PrintDirectCommand, [this] { OnFilePrintDirect(); });
    m_router->OnCommand(PrintPreviewCommand, [this] { OnFilePrintPreview(); });
}

SECEditView::~SECEditView()
{
    // The idle update holds a raw pointer to the router, so it is withdrawn before the router is
    // destroyed.
    ui::UnregisterIdleUpdate(m_router.get());
    // The controller was given references to the surface and the router, so it goes first, while
    // both still exist.
    m_controller.reset();
}

// Needs a model from GetEdit and fails without one. It adds a layout and a surface on each call,
// so it is meant to run once per view.
bool SECEditView::Create()
{
    SECEditEx* model = GetEdit();
    if (!model)
        return false;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* surface = new EditSurface(*model, this);
    surface->SetMarkPainter([this](int line, QPainter& painter, const QRect& marks) {
        PostDrawMarks(line, painter, marks);
    });
    // Set before CreateController, which dereferences m_surface.
    m_surface = surface;
    layout->addWidget(m_surface);
    setFocusProxy(m_surface);
    if (!CreateController())
        return false;
    // The tool bar buttons of the view's commands follow their states.
    ui::RegisterIdleUpdate(m_router.get());
    return true;
}

bool SECEditView::CreateController()
{
    SetController(std::make_unique<SECEditController>(*m_surface, *GetEdit(), *m_router));
    return m_controller != nullptr;
}

// Takes ownership and destroys the previous controller. A null controller is accepted, and
// CreateController then reports failure.
void SECEditView::SetController(std::unique_ptr<SECEditController> controller)
{
    m_controller = std::move(controller);
    if (m_controller)
        m_controller->SetWindow(this);
}

int SECEditView::FileRequest(int, const char*)
{
    return 0;
}

void SECEditView::PostDrawMarks(int, QPainter&, const QRect&) {}

// Uses the language's font, so print and settings agree. Without a language it is DejaVu Sans Mono
// at 10 points, and a stored size of 0 or less also becomes 10.
QFont SECEditView::PrintFont() const
{
    const SECEditEx* model = const_cast<SECEditView*>(this)->GetEdit();
    const SECEditLangConfig* language = model ? model->GetLangPtr() : nullptr;
    QFont font(ui::ToQString(language ? language->m_faceName : "DejaVu Sans Mono"),
               language && language->m_fontSize > 0 ? language->m_fontSize : 10);
    font.setBold(language && language->m_bold);
    font.setItalic(language && language->m_italic);
    return font;
}

// Height kept free at the top and again at the bottom of a page, two lines of the painter's
// current font. With a line spacing of 40 the band is 80; PrintHeader puts its rule at 50, and the
// footer text takes the lowest 40.
int SECEditView::BandHeight(QPainter& painter) const
{
    return QFontMetrics(painter.font(), painter.device()).lineSpacing() * 2;
}

// Splits the text into printed lines, each stored as a model line and its starting column. In a
// body 800 wide with characters 10 wide, a line of 200 characters gives entries at columns 0, 80
// and 160.
void SECEditView::SetPagination(QPainter& painter, const QRect& body)
{
    m_printLines.clear();
    const SECEditEx* model = GetEdit();
    const QFontMetrics metrics(PrintFont(), painter.device());
    // Both limits of 1 guard divisions: by the line spacing here and by m_linesPerPage in
    // PageCount. It is set before the return below, so PageCount works without a model too.
    m_linesPerPage = std::max(1, body.height() / std::max(1, metrics.lineSpacing()));
    if (!model)
        return;
    const int tabSize = std::max(1, model->GetTabSize());
    const int space = metrics.horizontalAdvance(u' ');
    for (int line = 0; line < model->GetLineCount(); ++line) {
        // Entered before the characters are looked at, so an empty line still takes up one printed
        // line.
        m_printLines.push_back({line, 0});
        const QString text = ui::ToQString(model->GetLine(line));
        int x = 0;
        int display = 0;
        for (int i = 0; i < text.size(); ++i) {
            const bool tab = text[i] == u'\t';
            // A tab reaches to the next tab stop: with a tab size of 4 and 5 columns used, it
            // fills 3.
            const int columns = tab ? tabSize - display % tabSize : 1;
            const int width = tab ? columns * space : metrics.horizontalAdvance(text[i]);
            // A character that does not fit starts the next printed line.
            if (x > 0 && x + width > body.width()) {
                m_printLines.push_back({line, i});
                x = 0;
                display = 0;
            }
            x += width;
            display += columns;
        }
    }
}

// Rounds up: 41 printed lines at 20 a page give (41 + 19) / 20 = 3. An empty text still has one
// page.
int SECEditView::PageCount() const
{
    const int lines = static_cast<int>(m_printLines.size());
    return std::max(1, (lines + m_linesPerPage - 1) / m_linesPerPage);
}

std::string SECEditView::PrintTitle() const
{
    CSetResourceHandle resources(&quillset::Resources());
    return ui::LoadString(22607);
}

void SECEditView::PrintHeader(QPainter& painter, const QRect& page, int)
{
    const QFontMetrics metrics(painter.font(), painter.device());
    painter.setPen(Qt::black);
    painter.drawText(QRect(page.left(), page.top(), page.width(), metrics.lineSpacing()),
                     Qt::AlignLeft | Qt::AlignVCenter, ui::ToQString(PrintTitle()));
    const int y = page.top() + metrics.lineSpacing() + metrics.lineSpacing() / 4;
    painter.drawLine(page.left(), y, page.right(), y);
}

void SECEditView::PrintFooter(QPainter& painter, const QRect& page, int pageNumber)
{
    const QFontMetrics metrics(painter.font(), painter.device());
    CSetResourceHandle resources(&quillset::Resources());
    // The loaded text is the format string, and the page number is its argument.
    const std::string text = text::Format(ui::LoadString(22608).c_str(), pageNumber);
    painter.setPen(Qt::black);
    painter.drawText(QRect(page.left(), page.bottom() - metrics.lineSpacing(), page.width(),
                           metrics.lineSpacing()),
                     Qt::AlignHCenter | Qt::AlignVCenter, ui::ToQString(text));
}

// Draws one page from the printed lines of SetPagination. Page numbers start at 1: with 20 lines a
// page, page 3 begins at entry 40. Text is black when syntax colouring is off, and group
// backgrounds are not drawn.
void SECEditView::PrintBody(QPainter& painter, const QRect& body, int pageNumber)
{
    SECEditEx* model = GetEdit();
    if (!model)
        return;
    const SECEditLangConfig* language = model->GetSyntaxColoring() ? model->GetLangPtr()
                                                                   : nullptr;
    painter.setFont(PrintFont());
    const QFontMetrics metrics(painter.font(), painter.device());
    const int tabSize = std::max(1, model->GetTabSize());
    const int space = metrics.horizontalAdvance(u' ');
    const std::size_t first = static_cast<std::size_t>(pageNumber - 1) * m_linesPerPage;
    for (std::size_t i = first; i < m_printLines.size() && i < first + m_linesPerPage; ++i) {
        const SECEditLineColPair entry = m_printLines[i];
        if (entry.line < 0)
            continue;   // a blank line of a page break
        const QString text = ui::ToQString(model->GetLine(entry.line));
        int end = static_cast<int>(text.size());
        // If the next entry belongs to the same model line, this one ends where that one starts;
        // otherwise it runs to the end of the line.
        if (i + 1 < m_printLines.size() && m_printLines[i + 1].line == entry.line)
            end = m_printLines[i + 1].column;
        // drawText takes the baseline, hence the ascent. The row comes from i - first, so a
        // skipped entry still leaves its gap.
        const int y = body.top() + static_cast<int>(i - first) * metrics.lineSpacing()
                      + metrics.ascent();
        int x = body.left();
        int display = 0;
        // Runs of one colour between tabs are drawn whole.
        QString run;
        QColor runColour;
        auto flush = [&] {
            if (run.isEmpty())
                return;
            painter.setPen(runColour);
            painter.drawText(x, y, run);
            x += metrics.horizontalAdvance(run);
            run.clear();
        };
        for (int column = entry.column; column < end; ++column) {
            if (text[column] == u'\t') {
                // The pending run has to be drawn before x moves, as flush draws at the current x.
                flush();
                const int columns = tabSize - display % tabSize;
                x += columns * space;
                display += columns;
                continue;
            }
            QColor colour(Qt::black);
            const int group = language ? model->ColorGroupAt(entry.line, column) : -1;
            // The index is checked against the language's groups before use; a character without a
            // valid group stays black.
            if (group >= 0 && static_cast<std::size_t>(group) < language->Groups().size()) {
                const SECEditColorGroup& g = language->Groups()[group];
                if (!g.foregroundAutomatic)
                    colour = ui::ToQColor(g.foreground);
            }
            // flush paints in runColour, so it must run before the new colour is stored. The
            // initial runColour is invalid and differs from the first character's, but flush
            // returns at once on an empty run.
            if (colour != runColour)
                flush();
            runColour = colour;
            run += text[column];
            ++display;
        }
        flush();
    }
}

// Returns false if painting on the printer cannot begin or end properly. It paginates on each
// call, because font metrics and page size depend on the printer passed in.
bool SECEditView::Print(QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRect page(0, 0, printer.width(), printer.height());
    // BandHeight measures the painter's font, so the print font has to be set first.
    painter.setFont(PrintFont());
    const int band = BandHeight(painter);
    const QRect body = page.adjusted(0, band, 0, -band);
    SetPagination(painter, body);
    int from = 1;
    int to = PageCount();
    // A page range is cut to the pages that exist: asking for 2 to 9 of 5 prints 2 to 5. A last
    // page of 0 counts as not given and leaves the end of the text.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    for (int pageNumber = from; pageNumber <= to; ++pageNumber) {
        // Beginning to paint already opened the first page, so newPage is called between pages.
        if (pageNumber > from)
            printer.newPage();
        // The header and footer measure and draw with the painter's current font, so it is set
        // again before each of them.
        painter.setFont(PrintFont());
        PrintHeader(painter, page, pageNumber);
        PrintBody(painter, body, pageNumber);
        painter.setFont(PrintFont());
        PrintFooter(painter, page, pageNumber);
    }
    return painter.end();
}

// Lets the user choose the printer and page range, and prints if the dialog is accepted. Focus
// goes back to the surface either way.
void SECEditView::OnFilePrint()
{
    QPrinter printer;
    printer.setDocName(ui::ToQString(PrintTitle()));
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        Print(printer);
    if (m_surface)
        m_surface->setFocus();
}

// Prints the whole text on the default printer without asking.
void SECEditView::OnFilePrintDirect()
{
    QPrinter printer;
    printer.setDocName(ui::ToQString(PrintTitle()));
    Print(printer);
}

void SECEditView::OnFilePrintPreview()
{
    // Null if the view has no frame or the frame is of another class; both cases use the separate
    // window below.
    auto* frame = dynamic_cast<CMDIChildFrameEx*>(CMDIChildWnd::FrameOf(this));
    if (frame) {
        frame->ShowPrintPreview(new PrintPreviewPane(*this, *frame));
        return;
    }
    // Outside an editor frame the preview has a window of its own.
    QPrintPreviewDialog dialog(this);
    // The dialog emits this signal while exec runs, so the connection has to be made first.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* printer) { Print(*printer); });
    dialog.exec();
}
