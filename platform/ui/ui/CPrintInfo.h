// The framework's print information: the page a printing host is printing and the pages
// it runs through, from 1 to the last page its view sets; a view that learns its pages
// while printing sets the last page to UnknownPage first and the real one when its data
// ends.
#pragma once
#include <QRect>

class CPrintInfo
{
public:
    static constexpr unsigned UnknownPage = 0xFFFF;

    unsigned GetMinPage() const { return 1; }
    unsigned GetMaxPage() const { return m_nMaxPage; }
    void SetMaxPage(unsigned page) { m_nMaxPage = page; }

    unsigned m_nCurPage = 1;
    // A view's preparation of a page clears it to end the job before that page.
    bool m_bContinuePrinting = true;
    // Pages drawn for a preview rather than for paper.
    bool m_bPreview = false;
    // The page's drawing rectangle in the printer's pixels.
    QRect m_rectDraw;

private:
    unsigned m_nMaxPage = 1;
};
