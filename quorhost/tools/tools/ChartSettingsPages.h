// The tab pages of the chart settings dialog. Each is bound to one element of the chart
// model (a component or a data group), shows its settings and writes every change straight
// into it; a list choice or button is reported with PageChanged(0), typing in a field with
// PageChanged(1), and the typed values are written when the dialog calls Commit.
#pragma once
#include <QWidget>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class SRGraphComponent;
class SRGraphDataGroup;
class SRGraphStyle;

// A list entry: its text and its code.
struct ChartCode
{
    const char16_t* text;
    std::uint32_t code;
};

class CChartSettingsPage : public QWidget
{
    Q_OBJECT

public:
    explicit CChartSettingsPage(QWidget* parent = nullptr);
    // The dialog's commit of typed values (its message 0x464 to the page).
    virtual void Commit() {}

signals:
    // 0: a complete change; 1: a field is being typed in.
    void PageChanged(int kind);

protected:
    // A combo box of id `id` filled with the codes in their order (sorted: alphabetically).
    QComboBox* MakeList(int id, const ChartCode* codes, int count, bool sorted = false);
    static void Select(QComboBox* list, std::uint32_t code);
    static std::uint32_t Chosen(QComboBox* list);
    QLineEdit* MakeEdit(int id);
    QLabel* MakeSwatch(int id);
    static void Paint(QLabel* swatch, std::uint32_t colour);
    // Asks for a colour starting at `colour`; false when cancelled.
    bool ChooseColour(std::uint32_t& colour);
    // Copies the group's style to every item of the group.
    static void CopyStyleToItems(SRGraphDataGroup& group);
};

class CShadowBorderDlg : public CChartSettingsPage
{
    Q_OBJECT
public:
    explicit CShadowBorderDlg(QWidget* parent = nullptr);
    void SetComponent(SRGraphComponent* component);

private:
    SRGraphComponent* m_component = nullptr;
    QComboBox* m_frame;
    QComboBox* m_shadow;
};

class CPositionsDlg : public CChartSettingsPage
{
    Q_OBJECT
public:
    explicit CPositionsDlg(QWidget* parent = nullptr);
    void SetComponent(SRGraphComponent* component);
    void Commit() override;

private:
    SRGraphComponent* m_component = nullptr;
    QComboBox* m_units;
};

class CObjectStyleDlg : public CChartSettingsPage
{
    Q_OBJECT
public:
    explicit CObjectStyleDlg(QWidget* parent = nullptr);
    void SetDataGroup(SRGraphDataGroup* group);
    void Commit() override;

private:
    SRGraphDataGroup* m_group = nullptr;
    QComboBox* m_object;
    QComboBox* m_lineType;
    QLabel* m_swatch;
};

class CLegendDlg : public CChartSettingsPage
{
    Q_OBJECT
public:
    explicit CLegendDlg(QWidget* parent = nullptr);
    void SetLegend(SRGraphComponent* legend);

private:
    SRGraphComponent* m_legend = nullptr;
    QComboBox* m_arrangement;
    QComboBox* m_keyStyle;
};

class CFontStyleDlg : public CChartSettingsPage
{
    Q_OBJECT
public:
    explicit CFontStyleDlg(QWidget* parent = nullptr);
    void SetComponent(SRGraphComponent* component);
    void Commit() override;

private:
    void WriteFlags();
    void ShowFont();

    SRGraphComponent* m_component = nullptr;
    QLabel* m_face;
    QLineEdit* m_size;
    QCheckBox* m_autoSize;
    QLabel* m_swatch;
    QCheckBox* m_bold;
    QCheckBox* m_italic;
    QCheckBox* m_underline;
    QComboBox* m_alignment;
};

class CFillStyleDlg : public CChartSettingsPage
{
    Q_OBJECT
public:
    explicit CFillStyleDlg(QWidget* parent = nullptr);
    void SetComponent(SRGraphComponent* component);
    void SetDataGroup(SRGraphDataGroup* group);
    void Commit() override;
    void ShowFill();

private:
    SRGraphStyle* Style() const;
    void Written();

    SRGraphComponent* m_component = nullptr;
    SRGraphDataGroup* m_group = nullptr;
    QComboBox* m_fill;
    QLabel* m_start;
    QLabel* m_end;
};

class CDisplayDlg : public CChartSettingsPage
{
    Q_OBJECT
public:
    explicit CDisplayDlg(QWidget* parent = nullptr);
    void SetDisplay(SRGraphComponent* display);

private:
    void OnShowChanged();

    SRGraphComponent* m_display = nullptr;
    QComboBox* m_graphType;
    QComboBox* m_axisStyle;
    QComboBox* m_labelStyle;
    QCheckBox* m_logarithmic;
    QListWidget* m_show;
    bool m_binding = false;
};
