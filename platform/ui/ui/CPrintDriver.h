// The print and preview loop of a view that prints itself page by page: a job begins
// once, each page is prepared (the view may end the job there, or learn where the page
// starts) and printed, and the job ends once. Pages go to a QPrinter (a PDF file or a
// preview); a preview may ask for its pages in any order.
#pragma once
#include <ui/CPrintInfo.h>

class QPainter;
class QPrinter;
class QPrintPreviewWidget;
class QWidget;

namespace ui {

// A view's printing steps, on a painter of the printer whose units are its pixels.
class CPrintView
{
public:
    virtual ~CPrintView();
    // Before the job; false refuses it. The view sets the last page here when it knows it.
    virtual bool OnPreparePrinting(CPrintInfo* info);
    virtual void OnBeginPrinting(QPainter* dc, CPrintInfo* info);
    // Before each page; clearing info->m_bContinuePrinting ends the job.
    virtual void OnPrepareDC(QPainter* dc, CPrintInfo* info);
    virtual void OnPrint(QPainter* dc, CPrintInfo* info) = 0;
    virtual void OnEndPrinting(QPainter* dc, CPrintInfo* info);
};

// The steps of any object that has them under the framework's names (a control that
// prints itself), as a view.
template <class Printable>
class CPrintViewOf : public CPrintView
{
public:
    explicit CPrintViewOf(Printable& printable) : m_printable(printable) {}
    void OnBeginPrinting(QPainter* dc, CPrintInfo* info) override
    {
        m_printable.OnBeginPrinting(dc, info);
    }
    void OnPrepareDC(QPainter* dc, CPrintInfo* info) override
    {
        m_printable.OnPrepareDC(dc, info);
    }
    void OnPrint(QPainter* dc, CPrintInfo* info) override { m_printable.OnPrint(dc, info); }
    void OnEndPrinting(QPainter* dc, CPrintInfo* info) override
    {
        m_printable.OnEndPrinting(dc, info);
    }

private:
    Printable& m_printable;
};

class CPrintDriver
{
public:
    explicit CPrintDriver(CPrintView& view);
    ~CPrintDriver();
    CPrintDriver(const CPrintDriver&) = delete;
    CPrintDriver& operator=(const CPrintDriver&) = delete;

    // Prints pages from `fromPage` to `toPage` (0: to the last) onto the printer, each on
    // a page of its own; the pages printed, 0 when the view refused the job or the printer
    // could not start.
    unsigned Print(QPrinter& printer, unsigned fromPage = 1, unsigned toPage = 0);

    // A job drawn page by page as a preview asks for them: Begin, any pages in any order
    // (RenderPage draws one on the painter's current page; false when the view ended the
    // job before it), End.
    bool Begin(QPainter& painter, bool preview);
    bool RenderPage(QPainter& painter, unsigned page);
    void End(QPainter& painter);
    bool Running() const { return m_running; }
    const CPrintInfo& Info() const { return m_info; }

    // A preview of the job on the printer's page: every page is drawn each time the
    // widget asks, and the widget opens at `firstPage`. The widget must not outlive the
    // driver.
    QPrintPreviewWidget* CreatePreview(QPrinter& printer, QWidget* parent,
                                       unsigned firstPage = 1);

private:
    bool PreparePage(QPainter& painter, unsigned page);
    void PrintPage(QPainter& painter);

    CPrintView& m_view;
    CPrintInfo m_info;
    bool m_running = false;
};

}
