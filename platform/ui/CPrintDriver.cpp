/*
 * Drives a view through a print job, on a printer or in a preview, by calling its virtual methods
 * in a fixed order. Begin asks the view to prepare and starts the job, PreparePage and PrintPage
 * handle a page, and End closes a job that was started. One CPrintInfo is shared by all these
 * calls and carries the page range, the current page and the view's wish to stop. Print and
 * CreatePreview run this sequence themselves; other callers can use Begin, RenderPage and End on a
 * painter of their own.
 */
#include "ui/CPrintDriver.h"

#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <algorithm>
#include <memory>

namespace ui {

CPrintView::~CPrintView() = default;
bool CPrintView::OnPreparePrinting(CPrintInfo*) { return true; }
void CPrintView::OnBeginPrinting(QPainter*, CPrintInfo*) {}
void CPrintView::OnPrepareDC(QPainter*, CPrintInfo*) {}
void CPrintView::OnEndPrinting(QPainter*, CPrintInfo*) {}

CPrintDriver::CPrintDriver(CPrintView& view) : m_view(view) {}

CPrintDriver::~CPrintDriver() = default;

bool CPrintDriver::Begin(QPainter& painter, bool preview)
{
    // A fresh info per job, so that page limits or a stop request from an earlier job do not carry
    // over.
    m_info = CPrintInfo();
    m_info.m_bPreview = preview;
    // When this returns false the job never started: OnBeginPrinting is not called, and End will
    // do nothing.
    if (!painter.isActive() || !m_view.OnPreparePrinting(&m_info))
        return false;
    m_running = true;
    m_view.OnBeginPrinting(&painter, &m_info);
    return true;
}

bool CPrintDriver::PreparePage(QPainter& painter, unsigned page)
{
    if (!m_running || page < m_info.GetMinPage() || page > m_info.GetMaxPage())
        return false;
    m_info.m_nCurPage = page;
    // Set again for each page, so a view ends the job by clearing it in OnPrepareDC; left alone,
    // printing goes on up to the maximum page.
    m_info.m_bContinuePrinting = true;
    const QPaintDevice* device = painter.device();
    // Reset to the full device before OnPrepareDC, so a view that shrinks it for margins starts
    // from the whole area on the next page too.
    m_info.m_rectDraw = QRect(0, 0, device->width(), device->height());
    m_view.OnPrepareDC(&painter, &m_info);
    return m_info.m_bContinuePrinting;
}

void CPrintDriver::PrintPage(QPainter& painter)
{
    // Pens, fonts and transforms changed while drawing are undone afterwards. What OnPrepareDC set
    // lies outside this pair and stays in force for the drawing.
    painter.save();
    m_view.OnPrint(&painter, &m_info);
    painter.restore();
}

bool CPrintDriver::RenderPage(QPainter& painter, unsigned page)
{
    if (!PreparePage(painter, page))
        return false;
    PrintPage(painter);
    return true;
}

void CPrintDriver::End(QPainter& painter)
{
    // The flag makes OnEndPrinting run once per started job, even if End is called again.
    if (!m_running)
        return;
    m_running = false;
    m_view.OnEndPrinting(&painter, &m_info);
}

// Returns the number of pages drawn. A toPage of 0 sets no upper limit, and a fromPage of 0 counts
// as 1: with 0 and 3, pages 1 to 3 are printed if the view's range allows them.
unsigned CPrintDriver::Print(QPrinter& printer, unsigned fromPage, unsigned toPage)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    unsigned printed = 0;
    if (Begin(painter, false)) {
        for (unsigned page = std::max(fromPage, 1u); !toPage || page <= toPage; ++page) {
            // The view prepares a page before its sheet is started, so a job it ends there
            // leaves no empty sheet behind.
            if (!PreparePage(painter, page))
                break;
            if (printed) {
                // The view has already set its transform for the coming page, so it is saved
                // across newPage() and put back before drawing. The first page needs no newPage(),
                // as begin() opened its sheet.
                const QTransform transform = painter.transform();
                if (!printer.newPage())
                    break;
                painter.setTransform(transform);
            }
            PrintPage(painter);
            ++printed;
        }
        End(painter);
    }
    painter.end();
    return printed;
}

// The preview's slots call back into this driver whenever pages are needed, so the driver and its
// view must outlive the returned widget.
QPrintPreviewWidget* CPrintDriver::CreatePreview(QPrinter& printer, QWidget* parent,
                                                 unsigned firstPage)
{
    auto* preview = new QPrintPreviewWidget(&printer, parent);
    QObject::connect(preview, &QPrintPreviewWidget::paintRequested, preview,
                     [this](QPrinter* target) {
                         QPainter painter(target);
                         if (!Begin(painter, true))
                             return;
                         for (unsigned page = 1; PreparePage(painter, page); ++page) {
                             if (page > 1) {
                                 const QTransform transform = painter.transform();
                                 if (!target->newPage())
                                     break;
                                 painter.setTransform(transform);
                             }
                             PrintPage(painter);
                         }
                         End(painter);
                     });
    // The first page shown is chosen once; later the user's page stays.
    auto opened = std::make_shared<bool>(false);
    // The flag is shared by pointer to last beyond this function, and it is set before
    // setCurrentPage, so a signal raised by that call is ignored. A firstPage of 5 in a job of 3
    // pages opens page 3.
    QObject::connect(preview, &QPrintPreviewWidget::previewChanged, preview,
                     [preview, firstPage, opened] {
                         if (*opened || preview->pageCount() < 1)
                             return;
                         *opened = true;
                         preview->setCurrentPage(
                             std::min(static_cast<int>(firstPage), preview->pageCount()));
                     });
    return preview;
}

}
