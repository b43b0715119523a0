// The rich-text editor's options: the measurement unit and word selection, and for each
// document type its word wrap and which bars its frame shows.
#pragma once
#include <ui/CDialog.h>

#include <QByteArray>
#include <QDialog>

#include <cstdint>

class QTabWidget;

// The unit and word selection (template 18205).
class CUnitsPage : public CDialog
{
public:
    explicit CUnitsPage(QWidget* parent = nullptr);
    int m_nUnits = -1;
    bool m_bWordSel = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// A document type's wrap mode and bars (template 18206).
class CDocOptPage : public CDialog
{
public:
    explicit CDocOptPage(std::uint32_t captionId = 0, QWidget* parent = nullptr);
    int m_nWordWrap = -1;
    bool m_bFormatBar = false;
    bool m_bRulerBar = false;
    bool m_bStatusBar = false;
    bool m_bToolBar = false;
    QString Caption() const { return m_caption; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    QString m_caption;
};

// The page of documents embedded in other programs: no status bar of their own.
class CEmbeddedOptPage : public CDocOptPage
{
public:
    explicit CEmbeddedOptPage(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
};

// The five pages over the process's options: units, text, rich text, Write, embedded.
class COptionSheet : public QDialog
{
    Q_OBJECT
public:
    // `firstPage` from 0.
    explicit COptionSheet(int firstPage, QWidget* parent = nullptr);
    ~COptionSheet() override;

    // IDOK (the options changed) or IDCANCEL.
    int DoModal();

    CUnitsPage& UnitsPage() { return *m_units; }
    CDocOptPage& DocPage(int index) { return *m_docs[index]; }
    QTabWidget& Tabs() { return *m_tabs; }

    void accept() override;

private:
    QTabWidget* m_tabs;
    CUnitsPage* m_units;
    CDocOptPage* m_docs[4];
};

namespace quillset {

// The bars of a frame, as a bar layout names them.
inline constexpr int FormatBarId = 18393, RulerBarId = 18394, ToolBarId = 59392,
                     StatusBarId = 59393;
// Whether a bar layout shows the bar; `mentioned` tells whether it names the bar at all.
bool BarShownInLayout(const QByteArray& layout, int barId, bool* mentioned = nullptr);
// The layout with the bar shown or hidden.
void ShowBarInLayout(QByteArray& layout, int barId, bool show);

}
