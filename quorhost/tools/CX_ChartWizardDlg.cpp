// The chart settings dialog.
#include "tools/CX_ChartWizardDlg.h"

#include "tools/ChartBuilder.h"
#include "tools/ChartSettingsPages.h"
#include "tools/SRGraph.h"

#include <text/Format.h>
#include <ui/DialogTemplate.h>
#include <ui/QtText.h>

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Lets the user edit a chart's appearance on a working copy and copies it back only on OK. The
// combo box lists the chart's components and then its data groups, each entry tagged with one of
// these kinds and an index. Choosing an entry fills the tab widget with the settings pages that
// suit it. A page change either repaints the preview at once or waits for Apply, which commits the
// pages shown. Cancel leaves the caller's chart untouched.
enum ElementKind { ComponentElement = 1, GroupElement = 2 };

}

// The chart must not be null and has to outlive the dialog: it is copied here and written to in
// accept.
CX_ChartWizardDlg::CX_ChartWizardDlg(SRGraph* chart, const char* titleSuffix, QWidget* parent)
    : QDialog(parent), m_chart(chart), m_working(std::make_unique<SRGraph>())
{
    CopyChart(*m_chart, *m_working);
    QString caption = QString::fromUtf16(u"Настройки графика");
    // A suffix such as Sales is added in angle brackets; null or empty leaves the plain caption.
    if (titleSuffix && *titleSuffix)
        caption += QStringLiteral(" <") + ui::ToQString(titleSuffix) + QLatin1Char('>');
    setWindowTitle(caption);
    resize(820, 330);

    m_elements = new QComboBox(this);
    ui::SetDialogItemId(*m_elements, 1009);
    m_tabs = new QTabWidget(this);
    ui::SetDialogItemId(*m_tabs, 1037);
    QFont active = m_tabs->tabBar()->font();
    active.setUnderline(false);
    m_tabs->tabBar()->setFont(active);
    auto* previewFrame = new QFrame(this);
    previewFrame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    ui::SetDialogItemId(*previewFrame, 1001);
    m_preview = new QChartView(previewFrame);
    ui::SetDialogItemId(*m_preview, 1100);
    m_preview->setRenderHint(QPainter::Antialiasing);
    auto* previewLayout = new QGridLayout(previewFrame);
    previewLayout->setContentsMargins(3, 3, 3, 3);
    previewLayout->addWidget(m_preview);

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_apply = buttons->addButton(QString::fromUtf16(u"Применить"), QDialogButtonBox::ApplyRole);
    ui::SetDialogItemId(*m_apply, 1000);
    connect(buttons, &QDialogButtonBox::accepted, this, &CX_ChartWizardDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CX_ChartWizardDlg::reject);
    connect(m_apply, &QPushButton::clicked, this, &CX_ChartWizardDlg::OnApply);

    auto* grid = new QGridLayout(this);
    auto* elementRow = new QHBoxLayout;
    elementRow->addWidget(new QLabel(QString::fromUtf16(u"Элемент:"), this));
    elementRow->addWidget(m_elements, 1);
    grid->addLayout(elementRow, 0, 0);
    grid->addWidget(m_tabs, 1, 0);
    grid->addWidget(previewFrame, 0, 1, 2, 1);
    grid->addWidget(buttons, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    // The element list: the components in the chart's order, then the data groups.
    int display = -1;
    // The index stored with each entry is the position in Components(), which OnSelectElement uses
    // directly. The order of the components must therefore not change while the dialog is open.
    int index = 0;
    for (const auto& component : m_working->Components()) {
        m_elements->addItem(ui::ToQString(component->m_name),
                            QVariantList{ComponentElement, index});
        // Remembers the list position of the display component, so that the dialog opens on it.
        if (component->m_kind == SRGKindDisplay)
            display = m_elements->count() - 1;
        ++index;
    }
    for (int group = 0; group < m_working->GetGroupCount(); ++group) {
        const std::string& header = m_working->Groups()[static_cast<std::size_t>(group)].m_header;
        // A group without a header is named by its zero-based number, so the first one shows 0.
        const std::string text = header.empty() ? text::Format("<Данные %d>", group)
                                                : "<" + header + ">";
        m_elements->addItem(ui::ToQString(text), QVariantList{GroupElement, group});
    }

    m_shadowBorder = new CShadowBorderDlg;
    m_positions = new CPositionsDlg;
    m_objectStyle = new CObjectStyleDlg;
    m_legend = new CLegendDlg;
    m_fontStyle = new CFontStyleDlg;
    m_fillStyle = new CFillStyleDlg;
    m_display = new CDisplayDlg;
    // The pages are created once and reused for every element. Their Qt parent deletes them, and
    // they stay hidden until AddTab puts them into the tab widget.
    for (CChartSettingsPage* page : std::initializer_list<CChartSettingsPage*>{
             m_shadowBorder, m_positions, m_objectStyle, m_legend, m_fontStyle, m_fillStyle,
             m_display}) {
        page->setParent(m_tabs);
        page->hide();
        connect(page, &CChartSettingsPage::PageChanged, this, &CX_ChartWizardDlg::OnPageChanged);
    }

    m_elements->setCurrentIndex(display >= 0 ? display : 0);
    // The activated signal comes only from user actions, not from setCurrentIndex, so the first
    // element is selected by the direct call below.
    connect(m_elements, &QComboBox::activated, this, &CX_ChartWizardDlg::OnSelectElement);
    // Disabled before the first selection, because an enabled Apply button means pending edits and
    // OnSelectElement would commit pages that have no element yet.
    m_apply->setEnabled(false);
    m_ok->setEnabled(false);
    OnSelectElement();
    RepaintPreview();
}

CX_ChartWizardDlg::~CX_ChartWizardDlg() = default;

// Serves both directions, from the caller's chart to the working copy and back. The three display
// formats are set explicitly after CopyFrom, and they become empty when the source has no display
// component.
void CX_ChartWizardDlg::CopyChart(const SRGraph& source, SRGraph& destination)
{
    destination.CopyFrom(source);
    const SRGraphComponent* from = source.FindComponentOfKind(SRGKindDisplay);
    if (SRGraphComponent* to = destination.FindComponentOfKind(SRGKindDisplay)) {
        to->m_formatX = from ? from->m_formatX : std::string();
        to->m_formatY = from ? from->m_formatY : std::string();
        to->m_formatZ = from ? from->m_formatZ : std::string();
    }
}

void CX_ChartWizardDlg::AddTab(const char16_t* label, CChartSettingsPage* page)
{
    m_tabs->addTab(page, QString::fromUtf16(label));
}

void CX_ChartWizardDlg::OnSelectElement()
{
    // Pending edits belong to the element still shown in the tabs, so they are committed before
    // the pages are pointed at another one.
    if (m_apply->isEnabled())
        OnApply();
    while (m_tabs->count() > 0) {
        QWidget* page = m_tabs->widget(m_tabs->count() - 1);
        // removeTab takes the page out without deleting it, which is what lets the pages be
        // reused. The removed page still has a parent, so it is hidden explicitly.
        m_tabs->removeTab(m_tabs->count() - 1);
        page->hide();
    }
    const QVariantList element = m_elements->currentData().toList();
    // An empty list has no current data; the dialog then shows no tabs.
    if (element.size() != 2)
        return;
    const int index = element[1].toInt();
    if (element[0].toInt() == ComponentElement) {
        SRGraphComponent* component =
            m_working->Components()[static_cast<std::size_t>(index)].get();
        if (component->m_kind == SRGKindDisplay) {
            m_display->SetDisplay(component);
            AddTab(u"График", m_display);
        } else if (component->m_kind == SRGKindLegend) {
            m_legend->SetLegend(component);
            AddTab(u"Легенда", m_legend);
        }
        m_fontStyle->SetComponent(component);
        AddTab(u"Шрифт", m_fontStyle);
        // Data lists, data items and values get the font page only; the other kinds also get fill,
        // border and size.
        if (component->m_kind != SRGKindDataList && component->m_kind != SRGKindDataItem
            && component->m_kind != SRGKindValue) {
            m_fillStyle->SetComponent(component);
            AddTab(u"Заполнение", m_fillStyle);
            m_shadowBorder->SetComponent(component);
            AddTab(u"Рамка", m_shadowBorder);
            m_positions->SetComponent(component);
            AddTab(u"Размер", m_positions);
        }
    } else {
        // A group has no font or position of its own here, so it gets just the object and fill
        // pages.
        SRGraphDataGroup& group = m_working->Groups()[static_cast<std::size_t>(index)];
        m_objectStyle->SetDataGroup(&group);
        AddTab(u"Объект", m_objectStyle);
        m_fillStyle->SetDataGroup(&group);
        AddTab(u"Заполнение", m_fillStyle);
    }
    m_tabs->setCurrentIndex(0);
}

// Commits only the pages now in the tabs; hidden pages may still point at an element chosen
// earlier. The changes reach the working copy, not the caller's chart.
void CX_ChartWizardDlg::OnApply()
{
    for (int tab = 0; tab < m_tabs->count(); ++tab)
        if (auto* page = qobject_cast<CChartSettingsPage*>(m_tabs->widget(tab)))
            page->Commit();
    m_apply->setEnabled(false);
    RepaintPreview();
}

// Any change enables OK. A nonzero kind waits for Apply, while kind 0 shows in the preview at
// once; if other edits are pending, they are committed along with it.
void CX_ChartWizardDlg::OnPageChanged(int kind)
{
    m_ok->setEnabled(true);
    if (kind != 0) {
        m_apply->setEnabled(true);
        return;
    }
    if (m_apply->isEnabled())
        OnApply();
    else
        RepaintPreview();
}

void CX_ChartWizardDlg::RepaintPreview()
{
    // QChartView takes ownership of the new chart and hands the old one back, so the old one is
    // deleted here, but only after it has been replaced. The first call removes the empty chart
    // the view was created with.
    QChart* previous = m_preview->chart();
    m_preview->setChart(tools::BuildQChart(*m_working));
    delete previous;
}

// Edits not yet applied count as accepted, so they are committed before the working copy
// overwrites the caller's chart.
void CX_ChartWizardDlg::accept()
{
    if (m_apply->isEnabled())
        OnApply();
    CopyChart(*m_working, *m_chart);
    QDialog::accept();
}

void CX_ChartWizardDlg::keyPressEvent(QKeyEvent* event)
{
    // The arrow keys would turn the tabs and lists behind the user's back.
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        // Accepting the event stops it here. Up, Down and the other keys go on to QDialog, so
        // Enter and Escape work as usual.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
