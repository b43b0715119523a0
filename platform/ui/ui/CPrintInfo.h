// The framework's print information: the page a printing host is printing and the pages
// it runs through, from 1 to the last page its view sets.
#pragma once

class CPrintInfo
{
public:
    unsigned GetMinPage() const { return 1; }
    unsigned GetMaxPage() const { return m_nMaxPage; }
    void SetMaxPage(unsigned page) { m_nMaxPage = page; }

    unsigned m_nCurPage = 1;

private:
    unsigned m_nMaxPage = 1;
};
