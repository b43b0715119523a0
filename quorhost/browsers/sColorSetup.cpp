// The settings dialog: its colour list draws each colour of the table with its name, the
// slider is the idle interval, and the fonts are shown as face and size.
#include "browsers/sColorSetup.h"

#include "BrowsersResources_p.h"

#include "browsers/sWindow.h"

#include <controls/sChildStatusBar.h>
#include <frame/CLaunchpadFrameApp.h>
#include <frame/CMainFrame.h>
#include <grid/sShowTable.h>
#include <interpreter/sUtil.h>
#include <shell/CLaunchpadApp.h>
#include <ui/DialogTemplate.h>
#include <ui/MainWindow.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QCheckBox>

#include <cctype>
#include <QGuiApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScreen>
#include <QSlider>
#include <QStyledItemDelegate>

namespace {

constexpr int IdList = 1002;
constexpr int IdSlider = 1155;
constexpr int IdSaveWindows = 1145;
constexpr int IdNoTreeFind = 1149;
constexpr std::uint32_t SaveWindows = 0x2;
constexpr std::uint32_t NoTreeFind = 0x4;
constexpr int NumberRole = Qt::UserRole + 1;

CLaunchpadApp* App()
{
    return CLaunchpadApp::App();
}

// 0x00BBGGRR as the colour table holds it.
QColor ToColor(std::uint32_t value)
{
    // The lowest byte is red, so 0x00FF8000 gives red 0, green 128 and blue 255. The top byte is
    // ignored.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

// Packs the channels in the order ToColor unpacks them: red 0, green 128, blue 255 become
// 0x00FF8000. Alpha is dropped, and the top byte stays 0.
std::uint32_t FromColor(const QColor& colour)
{
    return static_cast<std::uint32_t>(colour.red()) | (static_cast<std::uint32_t>(colour.green()) << 8)
           | (static_cast<std::uint32_t>(colour.blue()) << 16);
}

// The colour's name: the application's cache, else the designer string of kind 2.
std::string ColourName(int number)
{
    CLaunchpadApp* app = App();
    std::string name = app ? app->GetProfileColorName(number) : std::string();
    // GetHint runs when the cache has no name, and fills the string that is returned below.
    // Without an application the hint is still returned, just not cached.
    if (name.empty() && CLaunchpadApp::GetHint(name, static_cast<std::uint32_t>(number), 2, true)
        && app) {
        // SetProfileColor takes a colour along with the name, so the present colour is read first
        // and written back unchanged. A number that is not in the table is not cached, which keeps
        // this lookup from adding a colour.
        std::uint32_t colour = 0;
        if (app->FindProfileColor(number, colour))
            app->SetProfileColor(number, colour, &name);
    }
    return name;
}

// Paints a row from the colour number stored in its item. Colour and name are looked up at paint
// time, so after ChangeColour a repaint of the viewport is enough and no item has to be changed.
class ColourDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        CLaunchpadApp* app = App();
        const int number = index.data(NumberRole).toInt();
        std::uint32_t colour = 0;
        // A number without a colour in the table leaves its row unpainted.
        if (!app || !app->FindProfileColor(number, colour))
            return;
        const QColor fill = ToColor(colour);
        painter->fillRect(option.rect, fill);
        // Lightness runs from 0 to 255 and is the mean of the largest and smallest channel. The
        // value 0x00000080 has red 128 and lightness 64, so its text is white.
        painter->setPen(fill.lightness() < 128 ? Qt::white : Qt::black);
        const std::string text = ColourName(number) + " " + std::to_string(number);
        painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          ui::ToQString(text));
        if (option.state & (QStyle::State_Selected | QStyle::State_HasFocus)) {
            painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
            // A one pixel pen draws the right and bottom edges one pixel outside the given
            // rectangle, hence the -1. The second frame lies one pixel further in, which needs -2
            // on those sides.
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
            painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
        }
    }
};

// The parent widget owns the list and the list owns the delegate, so neither is deleted by hand.
QWidget* MakeColourList(QWidget& parent, const ui::DialogControl&)
{
    auto* list = new QListWidget(&parent);
    list->setItemDelegate(new ColourDelegate(list));
    return list;
}

QWidget* MakeSlider(QWidget& parent, const ui::DialogControl&)
{
    return new QSlider(Qt::Horizontal, &parent);
}

// Registered during static initialisation, before a dialog can be built from a template naming
// these classes. The slider's class is registered only if the list's registration returned true.
const bool registered = ui::RegisterControlClass(QStringLiteral("sColorListView"), MakeColourList)
                        && ui::RegisterControlClass(QStringLiteral("msctls_trackbar32"),
                                                    MakeSlider);

int ScreenDpi()
{
    // Without a primary screen 96 dots per inch are assumed, so the font sizes can still be
    // converted.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<int>(screen->logicalDotsPerInchY()) : 96;
}

}

std::int32_t sColorSetup::s_size_x = 100;
std::int32_t sColorSetup::s_size_y = 100;

// The order of the three slots is a contract: ChooseFont, OnCommand and OnOK reach them by index,
// with 0 for s_FontDialog, 1 for s_FontList and 2 for s_FontButton.
sColorSetup::sColorSetup(QWidget* parent, int colourNumber)
    : CDialog(159, parent), m_selected(colourNumber),
      m_fonts{{1153, 1148, &CLaunchpadApp::s_FontDialog, {}},
              {1158, 1152, &CLaunchpadApp::s_FontList, {}},
              {1160, 1161, &CLaunchpadApp::s_FontButton, {}}}
{
    (void)registered;
}

sColorSetup::~sColorSetup() = default;

int sColorSetup::DoModal()
{
    // A local object, so the browsers' resources stay selected for the whole run of the dialog,
    // including the loading of its template.
    CSetResourceHandle resources(&browsers::Resources());
    return CDialog::DoModal();
}

void sColorSetup::RunOverFrame(CMainFrame& frame)
{
    // The -1 used without a grid matches no list entry, as OnInitDialog lists numbers from 0 to
    // 255, so the dialog then opens with no colour preselected.
    const sShowTable* grid = ActiveShowTable();
    sColorSetup dialog(&frame, grid ? ColourEntryOf(*grid) : -1);
    dialog.DoModal();
}

sShowTable* sColorSetup::ActiveShowTable()
{
    CLaunchpadFrameApp* app = CLaunchpadFrameApp::App();
    auto* window = app ? dynamic_cast<sWindow*>(app->GetActiveView()) : nullptr;
    return window ? window->Grid() : nullptr;
}

// Finds the colour number in the grid's current row, or -1 if there is no row, no manager or no
// numeric colour text. When several colour columns hold a number, the last one in field order
// wins.
int sColorSetup::ColourEntryOf(const sColumn& grid)
{
    const sOneRecord* record = grid.GetRecord(grid.GetCurrentRow());
    if (!record)
        return -1;
    const sFieldsManager* fields = grid.GetFieldsManager();
    if (!fields)
        return -1;
    // Colour columns are often hidden: every field's column is asked, in field order.
    auto& columns = const_cast<sColumn&>(grid);
    int entry = -1;
    for (short number = 0; number < fields->GetSize(); ++number) {
        const sColumnInfo* info = columns.GetFieldInfo(number);
        if (!info || !(info->flags & sColumn::ColourColumn))
            continue;
        const std::string text = grid.GetText(info, record);
        // Only text that starts with a digit counts: "12" gives 12, while "red" or "-1" leaves the
        // entry found so far.
        if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0])))
            entry = sUtil::Str2Long(text.c_str());
    }
    return entry;
}

void sColorSetup::DoDataExchange(CDataExchange* pDX)
{
    // Binds m_list and m_slider to the template's controls. OnInitDialog uses both pointers
    // without a check, so this exchange must have run by then.
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IdList, m_list);
    DDX_Control(pDX, IdSlider, m_slider);
}

bool sColorSetup::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_slider->setRange(100, 6100);
    m_slider->setTickInterval(500);
    m_slider->setTickPosition(QSlider::TicksBelow);
    // The slider clamps the value to the range set above, so the range has to come first; an idle
    // interval of 9000 would show as 6100.
    m_slider->setValue(static_cast<int>(CLaunchpadApp::m_idle));
    CLaunchpadApp* app = App();
    if (app) {
        // The table is a map by number: the list shows the colours in number order,
        // whatever order they were read in.
        for (const auto& [number, colour] : app->ProfileColors()) {
            if (number < 0 || number > 255)
                continue;
            auto* item = new QListWidgetItem(m_list);
            item->setData(NumberRole, number);
            if (number == m_selected) {
                m_list->setCurrentItem(item);
                item->setSelected(true);
                m_list->scrollToItem(item);
            }
        }
    }
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnDblclkList(); });
    if (auto* box = dynamic_cast<QCheckBox*>(GetDlgItem(IdSaveWindows))) {
        // The box is set before its signal is connected. The handler flips the bit, so a
        // connection made earlier would invert the setting while the dialog opens. A toggle acts
        // on the shared option at once, without waiting for OnOK.
        box->setChecked(CLaunchpadApp::s_use_windows_color & SaveWindows);
        connect(box, &QCheckBox::toggled, this,
                [] { CLaunchpadApp::s_use_windows_color ^= SaveWindows; });
    }
    if (auto* box = dynamic_cast<QCheckBox*>(GetDlgItem(IdNoTreeFind))) {
        box->setChecked(CLaunchpadApp::s_use_windows_color & NoTreeFind);
        connect(box, &QCheckBox::toggled, this,
                [] { CLaunchpadApp::s_use_windows_color ^= NoTreeFind; });
    }
    for (FontSlot& slot : m_fonts) {
        auto* face = dynamic_cast<QLineEdit*>(GetDlgItem(slot.faceEdit));
        // The starting font matters because FillLogFont changes it from the setting's text. A
        // missing edit falls back to the __MSFONT face.
        slot.font = face ? face->font() : QFont(ui::ToQString(__MSFONT));
        // An empty setting shows the edit's own font.
        controls::FillLogFont(slot.setting->c_str(), slot.font);
        ShowFont(slot);
    }
    return true;
}

void sColorSetup::ShowFont(FontSlot& slot)
{
    auto* face = dynamic_cast<QLineEdit*>(GetDlgItem(slot.faceEdit));
    auto* size = dynamic_cast<QLineEdit*>(GetDlgItem(slot.sizeEdit));
    int points = slot.font.pointSize();
    // A font sized in pixels reports no point size, so it is converted: 16 pixels at 96 dots per
    // inch are 16 * 72 / 96 = 12 points. With neither size known, 8 is shown.
    if (points <= 0)
        points = slot.font.pixelSize() > 0 ? slot.font.pixelSize() * 72 / ScreenDpi() : 8;
    if (face) {
        // The sample shows face and style at the edit's own height.
        QFont sample = slot.font;
        sample.setPointSizeF(face->font().pointSizeF());
        face->setFont(sample);
        face->setText(slot.font.family());
    }
    if (size)
        size->setText(QString::number(points));
}

// Builds the text form of a font kept in the settings: negated pixel height, family, style flags
// and a fixed last number. A bold 12 point font at 96 dots per inch starts with -16, and its flags
// are 134217728 + 1.
std::string sColorSetup::FontDescription(const QFont& font)
{
    const int pixels = font.pixelSize() > 0 ? font.pixelSize()
                                            : static_cast<int>(font.pointSizeF() * ScreenDpi() / 72);
    std::uint32_t flags = 0x8000000;
    if (font.bold())
        flags |= 0x1;
    if (font.italic())
        flags |= 0x2;
    if (font.underline())
        flags |= 0x4;
    if (font.strikeOut())
        flags |= 0x8;
    return std::to_string(-pixels) + "," + ui::FromQString(font.family()) + ","
           + std::to_string(flags) + ",204";
}

void sColorSetup::ChooseFont(int which, const QFont& font)
{
    if (which < 0 || which > 2)
        return;
    // The changed mark makes OnOK write this slot; fonts not chosen anew keep their setting text
    // as it was.
    m_fonts[which].font = font;
    m_fonts[which].changed = true;
    ShowFont(m_fonts[which]);
}

void sColorSetup::OnCommand(int id)
{
    for (int which = 0; which < 3; ++which) {
        // Maps the three font buttons to their slots. A handled button returns here even when the
        // font dialog is cancelled, so the base class does not see it.
        if (id == (which == 0 ? 1154 : which == 1 ? 1159 : 1162)) {
            bool ok = false;
            const QFont chosen = QFontDialog::getFont(&ok, m_fonts[which].font, this);
            if (ok)
                ChooseFont(which, chosen);
            return;
        }
    }
    CDialog::OnCommand(id);
}

void sColorSetup::OnDblclkList()
{
    QListWidgetItem* item = m_list->currentItem();
    if (item && !item->isSelected())
        return;
    CLaunchpadApp* app = App();
    std::uint32_t colour = 0;
    if (!item || !app || !app->FindProfileColor(item->data(NumberRole).toInt(), colour))
        return;
    const QColor chosen = QColorDialog::getColor(ToColor(colour), this);
    // A cancelled colour dialog gives an invalid colour, and the table then stays as it is.
    if (chosen.isValid())
        ChangeColour(FromColor(chosen));
}

// Changes the selected entry's colour in the application's table at once, then repaints the list
// and the open windows. With no selected item nothing happens.
void sColorSetup::ChangeColour(std::uint32_t colour)
{
    QListWidgetItem* item = m_list ? m_list->currentItem() : nullptr;
    CLaunchpadApp* app = App();
    if (!item || !item->isSelected() || !app)
        return;
    app->SetProfileColor(item->data(NumberRole).toInt(), colour, nullptr);
    m_list->viewport()->update();
    RepainWindows();
}

void sColorSetup::RepainWindows()
{
    QWidget* main = ui::MainWindow();
    if (!main)
        return;
    for (QMdiSubWindow* window : main->findChildren<QMdiSubWindow*>()) {
        // Hidden and minimised windows are skipped. For the others the descendants are asked as
        // well, because their contents are drawn by child widgets.
        if (!window->isVisible() || window->isMinimized())
            continue;
        window->update();
        for (QWidget* child : window->findChildren<QWidget*>())
            child->update();
    }
}

void sColorSetup::OnOK()
{
    // Rounds down to whole hundreds, then raises to at least 1500: 1990 becomes 1900, while 1450
    // becomes 1400 and then 1500.
    std::uint32_t idle = static_cast<std::uint32_t>(m_slider->value()) / 100 * 100;
    CLaunchpadApp::m_idle = idle < 1500 ? 1500 : idle;
    // The first font goes through DefineZoom with both sizes in front, as in "100,100,-16,...";
    // the other two are assigned directly. All of this precedes WriteARMSection, which is called
    // once the values are in place.
    if (m_fonts[0].changed)
        CLaunchpadApp::DefineZoom((std::to_string(s_size_x) + "," + std::to_string(s_size_y) + ","
                                   + FontDescription(m_fonts[0].font))
                                      .c_str());
    if (m_fonts[1].changed)
        CLaunchpadApp::s_FontList = FontDescription(m_fonts[1].font);
    if (m_fonts[2].changed)
        CLaunchpadApp::s_FontButton = FontDescription(m_fonts[2].font);
    if (CLaunchpadApp* app = App())
        app->WriteARMSection();
    EndDialog(1);
}
