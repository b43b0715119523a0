// The chart settings dialog: the user picks an element of a copy of the chart, edits it on
// the settings pages and watches a preview of the copy; OK gives the copy to the chart.
#pragma once
#include <QDialog>

#include <memory>
#include <string>

class CDisplayDlg;
class CFillStyleDlg;
class CFontStyleDlg;
class CLegendDlg;
class CObjectStyleDlg;
class CPositionsDlg;
class CShadowBorderDlg;
class CChartSettingsPage;
class QChartView;
class QComboBox;
class QPushButton;
class QTabWidget;
class SRGraph;

class CX_ChartWizardDlg : public QDialog
{
    Q_OBJECT

public:
    // `chart` stays the caller's and changes only on OK.
    CX_ChartWizardDlg(SRGraph* chart, const char* titleSuffix, QWidget* parent);
    ~CX_ChartWizardDlg() override;

    static void CopyChart(const SRGraph& source, SRGraph& destination);
    SRGraph& WorkingChart() const { return *m_working; }
    QTabWidget& Tabs() const { return *m_tabs; }
    QComboBox& Elements() const { return *m_elements; }
    QChartView& Preview() const { return *m_preview; }
    QPushButton& ApplyButton() const { return *m_apply; }
    QPushButton& OkButton() const { return *m_ok; }

    void OnSelectElement();
    void OnApply();
    void OnPageChanged(int kind);
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void AddTab(const char16_t* label, CChartSettingsPage* page);
    void RepaintPreview();

    SRGraph* m_chart;
    std::unique_ptr<SRGraph> m_working;
    QComboBox* m_elements;
    QTabWidget* m_tabs;
    QChartView* m_preview;
    QPushButton* m_apply;
    QPushButton* m_ok;
    CShadowBorderDlg* m_shadowBorder;
    CPositionsDlg* m_positions;
    CObjectStyleDlg* m_objectStyle;
    CLegendDlg* m_legend;
    CFontStyleDlg* m_fontStyle;
    CFillStyleDlg* m_fillStyle;
    CDisplayDlg* m_display;
};
