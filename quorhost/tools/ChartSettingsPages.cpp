// The chart settings pages: frame and shadow, size, data object, legend, font, fill and
// graph, each with its code lists.
#include "tools/ChartSettingsPages.h"

#include "tools/SRGraph.h"

#include <except/CException.h>
#include <text/Format.h>
#include <ui/CDialog.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBox.h>
#include <ui/MessageBoxStyles.h>
#include <ui/QtText.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <cmath>
#include <cstdlib>
#include <iterator>

namespace {

constexpr ChartCode FrameTypes[] = {
    {u"Без рамки", 0},         {u"Тонкая рельефная", 1},  {u"Тонкая впалая", 2},
    {u"Тонкая 3D", 3},         {u"Толстая рельефная", 4}, {u"Толстая впалая", 5},
    {u"Толстая 3D", 6},        {u"Линия", 7},
};
constexpr ChartCode Shadows[] = {
    {u"Без тени", 0}, {u"Тонкая", 16}, {u"Средняя", 32}, {u"Толстая", 48}};
constexpr ChartCode Units[] = {
    {u"Пикселы", 0}, {u"Миллиметры", 1}, {u"Дюймы", 2}, {u"Проценты", 3}};
constexpr ChartCode ObjectTypes[] = {
    {u"Отсутствует", 0},         {u"Автоматически", 256},       {u"Пункт", 512},
    {u"Вдавленный пункт", 768},  {u"Линия", 1024},              {u"Блок", 1280},
    {u"Вдавленный блок", 1536},  {u"Вдавленная линия", 2816},   {u"Точка", 3072},
    {u"Квадрат", 3328},          {u"Треугольник", 3584},
    {u"Инвертированный треугольник", 5376},                     {u"Бриллиант", 5632},
};
constexpr ChartCode LineTypes[] = {
    {u"Отсутствует", 0}, {u"Автоматически", 1}, {u"Линия", 2},      {u"Цветная", 4},
    {u"Тире", 5},        {u"Точка", 6},         {u"Точка-тире", 7}, {u"Точка-точка-тире", 8},
};
constexpr ChartCode Arrangements[] = {
    {u"Не определено", 0},       {u"Автоматически", 1},       {u"По индексу", 2},
    {u"По группе", 3},           {u"Индивидуальные", 4},      {u"По группе и индексу", 5},
    {u"По индексу и группе", 6},
};
constexpr ChartCode KeyStyles[] = {
    {u"Отсутствует", 0},        {u"Автоматически", 4096},  {u"Линия", 8192},
    {u"Прямоугольник", 12288},  {u"Тонкая линия", 16384},  {u"Данные", 20480},
};
constexpr ChartCode Alignments[] = {{u"Лево", 0}, {u"Право", 1}, {u"Центр", 2}};
constexpr ChartCode ComponentFills[] = {
    {u"Без заполнения", 0},             {u"Сплошное заполнение", 256},
    {u"Вертикальное заполнение", 512},  {u"Горизонтальное заполнение", 768},
    {u"Угловое заполнение", 1024},
};
constexpr ChartCode DataFills[] = {
    {u"Без заполнения", 0},            {u"Сплошное заполнение", 32},
    {u"Вертикальное заполнение", 48},  {u"Горизонтальное заполнение", 64},
    {u"Угловое заполнение", 80},       {u"Автоматически", 16},
};
constexpr ChartCode GraphTypes[] = {
    {u"Не определено", 0x00000},
    {u"Линия", 0x10000},
    {u"Горизонтальные блоки", 0x20000},
    {u"Вертикальные блоки", 0x30000},
    {u"Круговая диаграмма", 0x40000},
    {u"Зона под кривой", 0x60000},
    {u"Серийный", 0x70000},
    {u"3D Блоки \"Manhattan\"", 0x90000},
    {u"3D Крыша", 0xA0000},
    {u"2D вертикальные блоки", 0xB0000},
    {u"2D Горизонтальные блоки", 0xC0000},
    {u"3D Круговая диаграмма", 0xD0000},
    {u"Слоеный", 0xE0000},
    {u"Псевдо 3D вер.блоки", 0xF0000},
    {u"Псевдо 3D гор.блоки", 0x100000},
    {u"Ленточный", 0x110000},
    {u"WEB (полярный)", 0x120000},
    {u"Диаграмма рассевания по группам", 0x150000},
    {u"WEB(полярная) с областями", 0x170000},
    {u"Серийный с областями", 0x180000},
    {u"Классический свободного стиля", 0x190000},
    {u"Полярный с фазой и магнитудой", 0x1A0000},
    {u"Полярный с областями", 0x1B0000},
    {u"Линейный", 0x1F0000},
    {u"Диаграмма рассеивания (Log&Lin) по группам", 0x220000},
    {u"Шаговый", 0x230000},
    {u"Шаговый низкий", 0x240000},
    {u"Столбчатая верт.диаграмма по группам", 0x270000},
    {u"Столбчатая гор.диаграмма по группам", 0x280000},
    {u"Столбчатая 100% верт. диагр. по группам", 0x310000},
    {u"Столбчатая 100% гор.диагр. по группам", 0x320000},
};
constexpr ChartCode AxisStyles[] = {
    {u"Не определена", 0},
    {u"Автоматически", 0x1000000},
    {u"Классические X(авто.+-)Y", 0x2000000},
    {u"Осцилограф (+-)X (+-)Y", 0x3000000},
    {u"Ленточный Юг-Запад", 0x4000000},
    {u"Ленточный Юг-Восток", 0x5000000},
    {u"Ступеньки Юг-Запад", 0x6000000},
    {u"Ступеньки Юг-Восток", 0x7000000},
    {u"\"Рэгби\"", 0x8000000},
    {u"Круговая диаграмма", 0x9000000},
    {u"Классический XY (X наклон вверх)", 0xA000000},
    {u"Классический (3D) XY", 0xB000000},
    {u"Классический (Y-справа) XY", 0xC000000},
    {u"Классический (3D Y-справа) XY", 0xD000000},
    {u"WEB (полярные)", 0xE000000},
    {u"Диаграмма рассеивания", 0xF000000},
    {u"Классические 3D XY", 0x10000000},
    {u"Полярные", 0x11000000},
    {u"График \"Ганта\"", 0x18000000},
};
constexpr ChartCode LabelStyles[] = {
    {u"Не определена", 0},          {u"Автоматически", 16},         {u"Значение", 32},
    {u"Процент", 48},               {u"Значение-процент", 64},      {u"Текст", 80},
    {u"Текст-значение", 96},        {u"Текст-значение-процент", 112},
    {u"Текст-процент", 128},        {u"Скрытые метки", 144},        {u"Перемещаемые метки", 160},
};
// The entries of "Показать:", each tied to the display flag set when it is not checked.
constexpr ChartCode ShowFlags[] = {
    {u"Показывать NULL", 1u << 13}, {u"Grid снизу", 1u << 8}, {u"X grid", 1u << 16},
    {u"Y grid", 1u << 15},          {u"X маркеры", 1u << 12}, {u"Y маркеры", 1u << 11},
};
constexpr std::uint32_t ShowFlagMask = (1u << 13) | (1u << 8) | (1u << 16) | (1u << 15)
                                       | (1u << 12) | (1u << 11);
constexpr std::uint32_t LogScaleFlag = 1u << 27;

QString Text(const char16_t* text)
{
    return QString::fromUtf16(text);
}

QGridLayout* Grid(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(6, 6, 6, 6);
    return grid;
}

QLabel* Caption(const char16_t* text, QWidget* buddy)
{
    auto* label = new QLabel(Text(text));
    label->setBuddy(buddy);
    return label;
}

// The title of a group of controls. The controls stay children of the page, where the
// dialog exchange finds them by id.
QLabel* GroupTitle(const char16_t* text)
{
    auto* title = new QLabel(Text(text));
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    title->setFrameShape(QFrame::NoFrame);
    return title;
}

QPushButton* Button(int id, const char16_t* text)
{
    auto* button = new QPushButton(Text(text));
    ui::SetDialogItemId(*button, id);
    return button;
}

QLineEdit* Edit(QWidget& page, int id)
{
    return qobject_cast<QLineEdit*>(ui::DialogItem(page, id));
}

void SetNumber(QWidget& page, int id, double value)
{
    if (QLineEdit* edit = Edit(page, id))
        edit->setText(QString::number(value, 'g', 10));
}

// The number of an edit field; false (after the user was told) for a text that is none or
// a value outside the range.
bool ReadNumber(CDataExchange& exchange, int id, double minimum, double maximum, double& value)
{
    QLineEdit* edit = qobject_cast<QLineEdit*>(exchange.PrepareEditCtrl(id));
    bool ok = false;
    value = edit->text().trimmed().toDouble(&ok);
    if (!ok) {
        ui::AppMessageBox("Введите число.", MB_ICONEXCLAMATION);
        exchange.Fail();
    }
    if (value < minimum || value > maximum) {
        ui::AppMessageBox(text::Format("Введите число от %g до %g.", minimum, maximum),
                          MB_ICONEXCLAMATION);
        exchange.Fail();
    }
    return true;
}

// Runs a validation; false when it failed (the user was told, nothing is to be written).
template <class Validate>
bool Validated(QWidget& page, Validate validate)
{
    CDataExchange exchange(&page, true);
    try {
        validate(exchange);
        return true;
    } catch (const CUserException&) {
        return false;
    }
}

constexpr double Unbounded = 1e300;

}

CChartSettingsPage::CChartSettingsPage(QWidget* parent) : QWidget(parent) {}

QComboBox* CChartSettingsPage::MakeList(int id, const ChartCode* codes, int count, bool sorted)
{
    auto* list = new QComboBox(this);
    ui::SetDialogItemId(*list, id);
    for (int i = 0; i < count; ++i)
        list->addItem(Text(codes[i].text), codes[i].code);
    if (sorted) {
        list->setEditable(true);
        list->setInsertPolicy(QComboBox::NoInsert);
        list->model()->sort(0);
    }
    list->setCurrentIndex(-1);
    return list;
}

void CChartSettingsPage::Select(QComboBox* list, std::uint32_t code)
{
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(list->findData(code));
    if (list->currentIndex() < 0 && list->isEditable())
        list->setEditText(QString());
}

std::uint32_t CChartSettingsPage::Chosen(QComboBox* list)
{
    return list->currentData().toUInt();
}

QLineEdit* CChartSettingsPage::MakeEdit(int id)
{
    auto* edit = new QLineEdit(this);
    ui::SetDialogItemId(*edit, id);
    connect(edit, &QLineEdit::textEdited, this, [this] { emit PageChanged(1); });
    return edit;
}

QLabel* CChartSettingsPage::MakeSwatch(int id)
{
    auto* swatch = new QLabel(this);
    ui::SetDialogItemId(*swatch, id);
    swatch->setFixedSize(40, 18);
    swatch->setFrameShape(QFrame::Box);
    swatch->setAutoFillBackground(true);
    return swatch;
}

void CChartSettingsPage::Paint(QLabel* swatch, std::uint32_t colour)
{
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window,
                     QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                            static_cast<int>((colour >> 16) & 0xFF)));
    swatch->setPalette(palette);
}

bool CChartSettingsPage::ChooseColour(std::uint32_t& colour)
{
    const QColor start(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                       static_cast<int>((colour >> 16) & 0xFF));
    const QColor chosen = QColorDialog::getColor(start, this);
    if (!chosen.isValid())
        return false;
    colour = ChartRgb(chosen.red(), chosen.green(), chosen.blue());
    return true;
}

void CChartSettingsPage::CopyStyleToItems(SRGraphDataGroup& group)
{
    for (auto& item : group.m_items)
        item.m_style = group.m_style;
}

CShadowBorderDlg::CShadowBorderDlg(QWidget* parent) : CChartSettingsPage(parent)
{
    m_frame = MakeList(1002, FrameTypes, static_cast<int>(std::size(FrameTypes)));
    m_shadow = MakeList(1003, Shadows, static_cast<int>(std::size(Shadows)), true);
    QGridLayout* grid = Grid(this);
    grid->addWidget(Caption(u"Тип рамки:", m_frame), 0, 0);
    grid->addWidget(m_frame, 0, 1);
    grid->addWidget(Caption(u"Тень:", m_shadow), 1, 0);
    grid->addWidget(m_shadow, 1, 1);
    grid->setRowStretch(2, 1);
    connect(m_frame, &QComboBox::activated, this, [this] {
        if (!m_component)
            return;
        SRGraphStyle::SetBits(m_component->m_style.m_componentStyle, 0xF, Chosen(m_frame));
        emit PageChanged(0);
    });
    connect(m_shadow, &QComboBox::activated, this, [this] {
        if (!m_component)
            return;
        SRGraphStyle::SetBits(m_component->m_style.m_componentStyle, 0xF0, Chosen(m_shadow));
        emit PageChanged(0);
    });
}

void CShadowBorderDlg::SetComponent(SRGraphComponent* component)
{
    m_component = component;
    if (!component)
        return;
    Select(m_frame, component->m_style.GetFrameType());
    Select(m_shadow, component->m_style.GetShadow());
}

CPositionsDlg::CPositionsDlg(QWidget* parent) : CChartSettingsPage(parent)
{
    m_units = MakeList(1033, Units, static_cast<int>(std::size(Units)), true);
    QGridLayout* grid = Grid(this);
    grid->addWidget(GroupTitle(u"Положение"), 0, 0, 1, 4);
    grid->addWidget(Caption(u"Размерность:", m_units), 1, 0);
    grid->addWidget(m_units, 1, 1, 1, 3);
    const struct { int id; const char16_t* text; int row, column; } edges[] = {
        {1036, u"Лево:", 2, 0}, {1037, u"Верх:", 2, 2}, {1038, u"Право:", 3, 0},
        {1039, u"Низ:", 3, 2}};
    for (const auto& edge : edges) {
        QLineEdit* edit = MakeEdit(edge.id);
        grid->addWidget(Caption(edge.text, edit), edge.row, edge.column);
        grid->addWidget(edit, edge.row, edge.column + 1);
    }
    grid->addWidget(GroupTitle(u"Углы осей"), 4, 0, 1, 4);
    QLineEdit* x = MakeEdit(1034);
    QLineEdit* y = MakeEdit(1035);
    QLabel* yCaption = Caption(u"Y:", y);
    yCaption->setEnabled(false);
    y->setEnabled(false);
    grid->addWidget(Caption(u"X:", x), 5, 0);
    grid->addWidget(x, 5, 1);
    grid->addWidget(yCaption, 5, 2);
    grid->addWidget(y, 5, 3);
    grid->setRowStretch(6, 1);
    connect(m_units, &QComboBox::activated, this, [this] {
        if (!m_component)
            return;
        m_component->SetMeasurement(static_cast<std::int32_t>(Chosen(m_units)));
        emit PageChanged(0);
    });
}

void CPositionsDlg::SetComponent(SRGraphComponent* component)
{
    m_component = component;
    if (!component)
        return;
    SetNumber(*this, 1036, component->m_left);
    SetNumber(*this, 1037, component->m_top);
    SetNumber(*this, 1038, component->m_right);
    SetNumber(*this, 1039, component->m_bottom);
    SetNumber(*this, 1034, component->m_style.m_xAngle);
    SetNumber(*this, 1035, component->m_style.m_yAngle);
    Select(m_units, static_cast<std::uint32_t>(component->m_units));
}

void CPositionsDlg::Commit()
{
    if (!m_component)
        return;
    double values[6] = {};
    const bool valid = Validated(*this, [&](CDataExchange& exchange) {
        ReadNumber(exchange, 1036, -Unbounded, Unbounded, values[0]);
        ReadNumber(exchange, 1037, -Unbounded, Unbounded, values[1]);
        ReadNumber(exchange, 1038, -Unbounded, Unbounded, values[2]);
        ReadNumber(exchange, 1039, -Unbounded, Unbounded, values[3]);
        ReadNumber(exchange, 1034, 0, 360, values[4]);
        ReadNumber(exchange, 1035, 0, 360, values[5]);
    });
    if (!valid)
        return;
    m_component->SetRect(values[0], values[1], values[2], values[3]);
    m_component->m_style.m_xAngle = values[4];
    m_component->m_style.m_yAngle = values[5];
}

CObjectStyleDlg::CObjectStyleDlg(QWidget* parent) : CChartSettingsPage(parent)
{
    m_object = MakeList(1027, ObjectTypes, static_cast<int>(std::size(ObjectTypes)));
    m_lineType = MakeList(1028, LineTypes, static_cast<int>(std::size(LineTypes)));
    QLineEdit* width = MakeEdit(1029);
    m_swatch = MakeSwatch(1030);
    QPushButton* colour = Button(1013, u"Цвета...");
    QGridLayout* grid = Grid(this);
    grid->addWidget(Caption(u"Объект:", m_object), 0, 0);
    grid->addWidget(m_object, 0, 1, 1, 2);
    grid->addWidget(GroupTitle(u"Рамка"), 1, 0, 1, 3);
    grid->addWidget(Caption(u"Тип:", m_lineType), 2, 0);
    grid->addWidget(m_lineType, 2, 1, 1, 2);
    grid->addWidget(Caption(u"Ширина:", width), 3, 0);
    grid->addWidget(width, 3, 1, 1, 2);
    grid->addWidget(Caption(u"Цвет:", m_swatch), 4, 0);
    grid->addWidget(m_swatch, 4, 1);
    grid->addWidget(colour, 4, 2);
    grid->setRowStretch(5, 1);
    connect(m_object, &QComboBox::activated, this, [this] {
        if (!m_group)
            return;
        SRGraphStyle::SetBits(m_group->m_style.m_dataStyle, 0xFF00, Chosen(m_object));
        CopyStyleToItems(*m_group);
        emit PageChanged(0);
    });
    connect(m_lineType, &QComboBox::activated, this, [this] {
        if (!m_group)
            return;
        SRGraphStyle::SetBits(m_group->m_style.m_dataStyle, 0xF, Chosen(m_lineType));
        CopyStyleToItems(*m_group);
        emit PageChanged(0);
    });
    connect(colour, &QPushButton::clicked, this, [this] {
        if (!m_group || !ChooseColour(m_group->m_style.m_lineColor))
            return;
        Paint(m_swatch, m_group->m_style.m_lineColor);
        CopyStyleToItems(*m_group);
        emit PageChanged(0);
    });
}

void CObjectStyleDlg::SetDataGroup(SRGraphDataGroup* group)
{
    m_group = group;
    if (!group)
        return;
    Select(m_object, group->m_style.GetObjectType());
    Select(m_lineType, group->m_style.GetLineType());
    Edit(*this, 1029)->setText(QString::number(group->m_style.m_lineWidth));
    Paint(m_swatch, group->m_style.m_lineColor);
}

void CObjectStyleDlg::Commit()
{
    if (!m_group)
        return;
    int width = 0;
    const bool valid = Validated(*this, [&](CDataExchange& exchange) {
        DDX_Text(&exchange, 1029, width);
    });
    if (!valid)
        return;
    m_group->m_style.m_lineWidth = width;
    CopyStyleToItems(*m_group);
}

CLegendDlg::CLegendDlg(QWidget* parent) : CChartSettingsPage(parent)
{
    m_arrangement = MakeList(1020, Arrangements, static_cast<int>(std::size(Arrangements)));
    m_keyStyle = MakeList(1021, KeyStyles, static_cast<int>(std::size(KeyStyles)));
    QGridLayout* grid = Grid(this);
    grid->addWidget(Caption(u"Тип:", m_arrangement), 0, 0);
    grid->addWidget(m_arrangement, 0, 1);
    grid->addWidget(Caption(u"Стиль:", m_keyStyle), 1, 0);
    grid->addWidget(m_keyStyle, 1, 1);
    grid->setRowStretch(2, 1);
    connect(m_arrangement, &QComboBox::activated, this, [this] {
        if (!m_legend)
            return;
        SRGraphStyle::SetBits(m_legend->m_style.m_legendStyle, 0xFF, Chosen(m_arrangement));
        emit PageChanged(0);
    });
    connect(m_keyStyle, &QComboBox::activated, this, [this] {
        if (!m_legend)
            return;
        SRGraphStyle::SetBits(m_legend->m_style.m_labelStyle, 0xF000, Chosen(m_keyStyle));
        emit PageChanged(0);
    });
}

void CLegendDlg::SetLegend(SRGraphComponent* legend)
{
    m_legend = legend;
    if (!legend)
        return;
    Select(m_arrangement, legend->m_style.GetLegendArrangement());
    Select(m_keyStyle, legend->m_style.GetLegendKeyStyle());
}

CFontStyleDlg::CFontStyleDlg(QWidget* parent) : CChartSettingsPage(parent)
{
    m_face = new QLabel(QStringLiteral("Name"), this);
    ui::SetDialogItemId(*m_face, 1010);
    QPushButton* font = Button(1011, u"Шрифт...");
    m_size = MakeEdit(1040);
    m_autoSize = new QCheckBox(Text(u"Авто."), this);
    ui::SetDialogItemId(*m_autoSize, 1015);
    m_swatch = MakeSwatch(1013);
    QPushButton* colour = Button(1014, u"Цвет...");
    m_bold = new QCheckBox(Text(u"Широкий"), this);
    m_italic = new QCheckBox(Text(u"Курсив"), this);
    m_underline = new QCheckBox(Text(u"Подчеркнутый"), this);
    ui::SetDialogItemId(*m_bold, 1017);
    ui::SetDialogItemId(*m_italic, 1018);
    ui::SetDialogItemId(*m_underline, 1019);
    m_alignment = MakeList(1016, Alignments, static_cast<int>(std::size(Alignments)));
    QGridLayout* grid = Grid(this);
    grid->addWidget(Caption(u"Шрифт:", font), 0, 0);
    grid->addWidget(m_face, 0, 1);
    grid->addWidget(font, 0, 2);
    grid->addWidget(Caption(u"Размер:", m_size), 1, 0);
    grid->addWidget(m_size, 1, 1);
    grid->addWidget(m_autoSize, 1, 2);
    grid->addWidget(m_swatch, 2, 1);
    grid->addWidget(colour, 2, 2);
    grid->addWidget(GroupTitle(u"Стиль"), 3, 0, 1, 3);
    grid->addWidget(m_bold, 4, 0);
    grid->addWidget(m_italic, 4, 1);
    grid->addWidget(m_underline, 4, 2);
    grid->addWidget(Caption(u"Выравнивание:", m_alignment), 5, 0);
    grid->addWidget(m_alignment, 5, 1, 1, 2);
    grid->setRowStretch(6, 1);
    for (QCheckBox* check : {m_autoSize, m_bold, m_italic, m_underline})
        connect(check, &QCheckBox::clicked, this, [this] { WriteFlags(); });
    connect(m_alignment, &QComboBox::activated, this, [this] {
        if (!m_component)
            return;
        m_component->m_alignment = static_cast<std::int32_t>(Chosen(m_alignment));
        m_component->Update(true);
        emit PageChanged(0);
    });
    connect(colour, &QPushButton::clicked, this, [this] {
        if (!m_component)
            return;
        std::uint32_t chosen = m_component->m_style.m_firstColor;
        if (!ChooseColour(chosen))
            return;
        m_component->m_textColor = chosen;
        Paint(m_swatch, chosen);
        emit PageChanged(0);
    });
    connect(font, &QPushButton::clicked, this, [this] {
        if (!m_component)
            return;
        QFont start(ui::ToQString(m_component->m_fontFace), m_component->m_fontSize);
        start.setBold(m_component->m_fontFlags & SRGFontBold);
        start.setItalic(m_component->m_fontFlags & SRGFontItalic);
        start.setUnderline(m_component->m_fontFlags & SRGFontUnderline);
        start.setStrikeOut(m_component->m_fontFlags & SRGFontStrikeOut);
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, start, this);
        if (!ok)
            return;
        std::uint32_t flags = m_component->m_fontFlags & SRGFontAutoSize;
        flags |= chosen.bold() ? SRGFontBold : 0;
        flags |= chosen.italic() ? SRGFontItalic : 0;
        flags |= chosen.underline() ? SRGFontUnderline : 0;
        flags |= chosen.strikeOut() ? SRGFontStrikeOut : 0;
        m_component->SetFont(chosen.pointSize(), flags, ui::FromQString(chosen.family()));
        m_component->Update(true);
        ShowFont();
        emit PageChanged(0);
    });
}

void CFontStyleDlg::ShowFont()
{
    const std::uint32_t flags = m_component->m_fontFlags;
    m_autoSize->setChecked(flags & SRGFontAutoSize);
    m_bold->setChecked(flags & SRGFontBold);
    m_italic->setChecked(flags & SRGFontItalic);
    m_underline->setChecked(flags & SRGFontUnderline);
    m_size->setText(QString::number((flags & SRGFontAutoSize) ? 10 : m_component->m_fontSize));
    m_face->setText(ui::ToQString(m_component->m_fontFace));
}

void CFontStyleDlg::SetComponent(SRGraphComponent* component)
{
    m_component = component;
    if (!component)
        return;
    Paint(m_swatch, component->m_textColor);
    Select(m_alignment, static_cast<std::uint32_t>(component->m_alignment));
    ShowFont();
}

void CFontStyleDlg::WriteFlags()
{
    if (!m_component)
        return;
    std::uint32_t flags = m_component->m_fontFlags & SRGFontStrikeOut;
    flags |= m_autoSize->isChecked() ? SRGFontAutoSize : 0;
    flags |= m_bold->isChecked() ? SRGFontBold : 0;
    flags |= m_italic->isChecked() ? SRGFontItalic : 0;
    flags |= m_underline->isChecked() ? SRGFontUnderline : 0;
    // With the automatic size the size field shows 10 and takes no input.
    m_size->setEnabled(!m_autoSize->isChecked());
    if (m_autoSize->isChecked())
        m_size->setText(QStringLiteral("10"));
    m_component->SetFont(m_size->text().toInt(), flags, m_component->m_fontFace);
    m_component->Update(true);
    emit PageChanged(0);
}

void CFontStyleDlg::Commit()
{
    if (!m_component)
        return;
    int size = 0;
    const bool valid = Validated(*this, [&](CDataExchange& exchange) {
        DDX_Text(&exchange, 1040, size);
        DDV_MinMaxInt(&exchange, size, 0, 50);
    });
    if (!valid)
        return;
    m_component->SetFont(size, m_component->m_fontFlags, m_component->m_fontFace);
    m_component->Update(true);
}

CFillStyleDlg::CFillStyleDlg(QWidget* parent) : CChartSettingsPage(parent)
{
    m_fill = MakeList(1004, ComponentFills, 0);
    m_start = MakeSwatch(1005);
    m_end = MakeSwatch(1006);
    QPushButton* start = Button(1007, u"&Начальный...");
    QPushButton* end = Button(1008, u"&Конечный...");
    QLineEdit* angle = MakeEdit(1012);
    QGridLayout* grid = Grid(this);
    grid->addWidget(Caption(u"&Стиль заполнения:", m_fill), 0, 0);
    grid->addWidget(m_fill, 0, 1);
    grid->addWidget(GroupTitle(u"Цвета заполнения"), 1, 0, 1, 2);
    grid->addWidget(m_start, 2, 0);
    grid->addWidget(start, 2, 1);
    grid->addWidget(m_end, 3, 0);
    grid->addWidget(end, 3, 1);
    grid->addWidget(Caption(u"&Угол:", angle), 4, 0);
    grid->addWidget(angle, 4, 1);
    grid->setRowStretch(5, 1);
    connect(m_fill, &QComboBox::activated, this, [this] {
        if (m_component)
            SRGraphStyle::SetBits(m_component->m_style.m_componentStyle, 0xF00, Chosen(m_fill));
        else if (m_group)
            SRGraphStyle::SetBits(m_group->m_style.m_dataStyle, 0xF0, Chosen(m_fill));
        else
            return;
        Written();
    });
    connect(start, &QPushButton::clicked, this, [this] {
        SRGraphStyle* style = Style();
        if (!style || !ChooseColour(style->m_firstColor))
            return;
        Paint(m_start, style->m_firstColor);
        Written();
    });
    connect(end, &QPushButton::clicked, this, [this] {
        SRGraphStyle* style = Style();
        if (!style || !ChooseColour(style->m_secondColor))
            return;
        Paint(m_end, style->m_secondColor);
        Written();
    });
}

SRGraphStyle* CFillStyleDlg::Style() const
{
    if (m_component)
        return &m_component->m_style;
    return m_group ? &m_group->m_style : nullptr;
}

void CFillStyleDlg::Written()
{
    if (m_group)
        CopyStyleToItems(*m_group);
    emit PageChanged(0);
}

void CFillStyleDlg::SetComponent(SRGraphComponent* component)
{
    m_group = nullptr;
    m_component = component;
    m_fill->clear();
    for (const ChartCode& code : ComponentFills)
        m_fill->addItem(Text(code.text), code.code);
    ShowFill();
}

void CFillStyleDlg::SetDataGroup(SRGraphDataGroup* group)
{
    m_component = nullptr;
    m_group = group;
    m_fill->clear();
    for (const ChartCode& code : DataFills)
        m_fill->addItem(Text(code.text), code.code);
    ShowFill();
}

void CFillStyleDlg::ShowFill()
{
    const SRGraphStyle* style = Style();
    if (!style)
        return;
    Paint(m_start, style->m_firstColor);
    Paint(m_end, style->m_secondColor);
    Edit(*this, 1012)->setText(QString::number(std::lround(style->m_fillAngle)));
    Select(m_fill, m_component ? style->GetComponentFill() : style->GetDataFill());
}

void CFillStyleDlg::Commit()
{
    SRGraphStyle* style = Style();
    if (!style)
        return;
    double angle = 0;
    const bool valid = Validated(*this, [&](CDataExchange& exchange) {
        ReadNumber(exchange, 1012, 0, 360, angle);
    });
    if (!valid)
        return;
    style->m_fillAngle = angle;
    if (m_group)
        CopyStyleToItems(*m_group);
}

CDisplayDlg::CDisplayDlg(QWidget* parent) : CChartSettingsPage(parent)
{
    m_graphType = MakeList(1022, GraphTypes, static_cast<int>(std::size(GraphTypes)));
    m_axisStyle = MakeList(1023, AxisStyles, static_cast<int>(std::size(AxisStyles)));
    m_labelStyle = MakeList(1024, LabelStyles, static_cast<int>(std::size(LabelStyles)));
    m_logarithmic = new QCheckBox(Text(u"&Логарифмическая шкала"), this);
    ui::SetDialogItemId(*m_logarithmic, 1025);
    m_show = new QListWidget(this);
    ui::SetDialogItemId(*m_show, 1032);
    for (const ChartCode& entry : ShowFlags) {
        auto* item = new QListWidgetItem(Text(entry.text), m_show);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setData(Qt::UserRole, entry.code);
        item->setCheckState(Qt::Checked);
    }
    QGridLayout* grid = Grid(this);
    grid->addWidget(Caption(u"&Тип графика:", m_graphType), 0, 0);
    grid->addWidget(m_graphType, 0, 1);
    grid->addWidget(Caption(u"Стиль &осей:", m_axisStyle), 1, 0);
    grid->addWidget(m_axisStyle, 1, 1);
    grid->addWidget(Caption(u"Стиль &меток:", m_labelStyle), 2, 0);
    grid->addWidget(m_labelStyle, 2, 1);
    grid->addWidget(m_logarithmic, 3, 0, 1, 2);
    grid->addWidget(Caption(u"&Показать:", m_show), 4, 0, Qt::AlignTop);
    grid->addWidget(m_show, 4, 1);
    const struct { QComboBox* list; std::uint32_t SRGraphStyle::*word; std::uint32_t mask; }
        lists[] = {{m_graphType, &SRGraphStyle::m_dataStyle, 0xFF0000},
                   {m_axisStyle, &SRGraphStyle::m_dataStyle, 0xFF000000},
                   {m_labelStyle, &SRGraphStyle::m_labelStyle, 0xF0}};
    for (const auto& entry : lists)
        connect(entry.list, &QComboBox::activated, this, [this, entry] {
            if (!m_display)
                return;
            SRGraphStyle::SetBits(m_display->m_style.*entry.word, entry.mask, Chosen(entry.list));
            m_display->m_style.m_changed = true;
            emit PageChanged(0);
        });
    connect(m_show, &QListWidget::itemChanged, this, [this] { OnShowChanged(); });
    connect(m_logarithmic, &QCheckBox::clicked, this, [this] { OnShowChanged(); });
}

void CDisplayDlg::SetDisplay(SRGraphComponent* display)
{
    m_display = display;
    if (!display)
        return;
    m_binding = true;
    Select(m_graphType, display->m_style.GetGraphType());
    Select(m_axisStyle, display->m_style.GetAxisStyle());
    Select(m_labelStyle, display->m_style.GetLabelStyle());
    m_logarithmic->setChecked(display->m_style.m_displayFlags & LogScaleFlag);
    for (int row = 0; row < m_show->count(); ++row) {
        QListWidgetItem* item = m_show->item(row);
        const std::uint32_t flag = item->data(Qt::UserRole).toUInt();
        item->setCheckState((display->m_style.m_displayFlags & flag) ? Qt::Unchecked : Qt::Checked);
    }
    m_binding = false;
}

void CDisplayDlg::OnShowChanged()
{
    if (!m_display || m_binding)
        return;
    std::uint32_t& flags = m_display->m_style.m_displayFlags;
    flags &= ~ShowFlagMask;
    for (int row = 0; row < m_show->count(); ++row) {
        const QListWidgetItem* item = m_show->item(row);
        if (item->checkState() != Qt::Checked)
            flags |= item->data(Qt::UserRole).toUInt();
    }
    const bool logarithmic = m_logarithmic->isChecked();
    if (logarithmic != bool(flags & LogScaleFlag)) {
        flags ^= LogScaleFlag;
        m_display->m_style.m_changed = true;
    }
    emit PageChanged(0);
}
