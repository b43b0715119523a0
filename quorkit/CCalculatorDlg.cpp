// The calculator dialog on its template 21502: arithmetic on decimal text, the memory and
// precision lists, button pictures and tool tips, the key tables and the drop-down form.
#include "quorkit/CCalculatorDlg.h"

#include "QuorKitResources_p.h"
#include "WindowRect_p.h"

#include <text/Format.h>
#include <ui/CommandIds.h>
#include <ui/CommandRouter.h>
#include <ui/DialogTemplate.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>
#include <ui/Resources.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

constexpr std::uint32_t CalculatorTemplate = 21502;
constexpr std::uint32_t ButtonImages = 21500;
constexpr std::uint32_t ButtonImageMask = 21501;
constexpr int ImageWidth = 16;
constexpr int ImageHeight = 15;

constexpr int IdAccumulator = 1001;
constexpr int IdOperation = 1002;
constexpr int IdPrecisionList = 1003;
constexpr int IdEntry = 1010;
constexpr int IdMemoryList = 1138;

constexpr int IdDigit0 = 21680;
constexpr int IdDigit9 = 21689;
constexpr int IdSign = 21690;
constexpr int IdPoint = 21691;
constexpr int IdBack = 21692;
constexpr int IdClearEntry = 21693;
constexpr int IdClearAll = 21694;
constexpr int IdMemoryAdd = 21695;
constexpr int IdAdd = 21696;
constexpr int IdEquals = 21697;
constexpr int IdMemoryClear = 21698;
constexpr int IdSubtract = 21699;
constexpr int IdReciprocal = 21700;
constexpr int IdMemoryRead = 21701;
constexpr int IdMultiply = 21702;
constexpr int IdPercent = 21703;
constexpr int IdMemoryStore = 21704;
constexpr int IdDivide = 21705;
constexpr int IdSquareRoot = 21706;
constexpr int IdTakeResult = 21707;

// Modifier values of the key tables: Control 8, Shift 4.
constexpr std::uint8_t Control = 8;
constexpr std::uint8_t Shift = 4;

struct KeyEntry
{
    std::uint16_t key;     // virtual-key code
    std::uint8_t modifiers;
    int button;
};

// One entry per button, in the order of the buttons' pictures.
constexpr KeyEntry KeyTable[] = {
    {0x08, 0, IdBack},               // Backspace
    {0x2E, 0, IdClearEntry},         // Delete
    {'C', 0, IdClearAll},
    {0x1B, 0, IDCANCEL},             // Escape
    {'L', Control, IdMemoryClear},
    {0x67, 0, IdDigit0 + 7},         // the number pad's 7, 8, 9
    {0x68, 0, IdDigit0 + 8},
    {0x69, 0, IdDigit0 + 9},
    {0x6F, 0, IdDivide},             // the number pad's /
    {'2', Shift, IdSquareRoot},      // @
    {'R', Control, IdMemoryRead},
    {0x64, 0, IdDigit0 + 4},
    {0x65, 0, IdDigit0 + 5},
    {0x66, 0, IdDigit0 + 6},
    {0x6A, 0, IdMultiply},           // the number pad's *
    {'5', Shift, IdPercent},         // %
    {'M', Control, IdMemoryStore},
    {0x61, 0, IdDigit0 + 1},
    {0x62, 0, IdDigit0 + 2},
    {0x63, 0, IdDigit0 + 3},
    {0x6D, 0, IdSubtract},           // the number pad's -
    {'R', 0, IdReciprocal},
    {'P', Control, IdMemoryAdd},
    {0x60, 0, IdDigit0},
    {0x78, 0, IdSign},               // F9
    {0x6E, 0, IdPoint},              // the number pad's decimal key
    {0x6B, 0, IdAdd},                // the number pad's +
    {0xBB, 0, IdEquals},             // =
    {0x0D, 0, IdTakeResult},         // Enter
};

// The main keyboard's keys, searched after the first table.
constexpr KeyEntry MainKeyTable[] = {
    {'7', 0, IdDigit0 + 7},   {'8', 0, IdDigit0 + 8},   {'8', Shift, IdMultiply},
    {'9', 0, IdDigit0 + 9},   {0xBF, 0, IdDivide},      {'4', 0, IdDigit0 + 4},
    {'5', 0, IdDigit0 + 5},   {'6', 0, IdDigit0 + 6},   {'1', 0, IdDigit0 + 1},
    {'2', 0, IdDigit0 + 2},   {'3', 0, IdDigit0 + 3},   {0xBD, 0, IdSubtract},
    {'0', 0, IdDigit0},       {0xBE, 0, IdPoint},       {0xBB, Shift, IdAdd},
    {'C', Shift, IdClearAll},
};

bool IsDigitButton(int id)
{
    return id >= IdDigit0 && id <= IdDigit9;
}

// The pictures of the buttons: image i of the strip, its mask from the second bitmap
// (white is transparent).
std::vector<QPixmap> LoadButtonImages(int count)
{
    const QPixmap strip = ui::LoadBitmap(ButtonImages);
    const QPixmap maskStrip = ui::LoadBitmap(ButtonImageMask);
    std::vector<QPixmap> images;
    if (strip.isNull())
        return images;
    for (int i = 0; i < count && (i + 1) * ImageWidth <= strip.width(); ++i) {
        const QRect place(i * ImageWidth, 0, ImageWidth, ImageHeight);
        QPixmap image = strip.copy(place);
        if (!maskStrip.isNull())
            image.setMask(maskStrip.copy(place).createMaskFromColor(Qt::white, Qt::MaskInColor));
        images.push_back(std::move(image));
    }
    return images;
}

}

CCalculatorDlg::CCalculatorDlg(const char* value, int precision, QWidget* parent,
                               bool dropDown)
    : CDialog(CalculatorTemplate, parent), m_nPrecision(precision), m_bDropDown(dropDown)
{
    m_strValue = Format(std::atof(value ? value : ""));
    if (m_bDropDown && parent) {
        const QRect rect = quorkit::WindowRect(*parent);
        m_dropDownPosition = QPoint(rect.left(), rect.top() + rect.height());
        m_bHasDropDownPosition = true;
    }
}

CCalculatorDlg::~CCalculatorDlg()
{
    OnDestroy();
}

int CCalculatorDlg::DoModal()
{
    CSetResourceHandle resources(&quorkit::Resources());
    return CDialog::DoModal();
}

bool CCalculatorDlg::Create(QWidget* parent)
{
    CSetResourceHandle resources(&quorkit::Resources());
    return CDialog::Create(parent);
}

std::string CCalculatorDlg::Format(double value) const
{
    return text::Format("%.*lf", m_nPrecision, value);
}

std::string CCalculatorDlg::EntryText() const
{
    return m_entry ? ui::FromQString(m_entry->text()) : m_strValue;
}

void CCalculatorDlg::ShowValue()
{
    m_entry->setText(ui::ToQString(m_strValue));
}

void CCalculatorDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IdPrecisionList, m_precisionList);
    DDX_Control(pDX, IdMemoryList, m_memoryList);
    DDX_Control(pDX, IdAccumulator, m_accumulator);
    DDX_Control(pDX, IdOperation, m_operation);
    DDX_Control(pDX, IdEntry, m_entry);
    DDX_Text(pDX, IdEntry, m_strValue);
}

bool CCalculatorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_bDropDown) {
        // No caption: the title and its buttons go, or Qt would keep the frame.
        setWindowFlags((windowFlags() & Qt::WindowType_Mask) | Qt::FramelessWindowHint);
        // Without a parent there is no field to drop down under: the dialog is centred.
        if (m_bHasDropDownPosition)
            move(m_dropDownPosition);
    }
    m_precisionList->setCurrentIndex(m_nPrecision < m_precisionList->count() ? m_nPrecision
                                                                             : -1);
    connect(m_precisionList, &QComboBox::activated, this,
            [this](int index) { OnSelendokPrecList(index); });

    m_images = LoadButtonImages(static_cast<int>(std::size(KeyTable)));
    m_buttons.clear();
    for (std::size_t i = 0; i < std::size(KeyTable); ++i) {
        const int id = KeyTable[i].button;
        auto* button = qobject_cast<QPushButton*>(GetDlgItem(id));
        if (!button)
            continue;
        if (i < m_images.size()) {
            button->setIcon(QIcon(m_images[i]));
            button->setIconSize(m_images[i].size());
        }
        std::string tip;
        if (id != IDCANCEL && ui::FindString(static_cast<std::uint32_t>(id), tip))
            button->setToolTip(ui::ToQString(tip));
        m_buttons.push_back(button);
    }
    m_accumulator->clear();
    m_operation->clear();
    m_bAccumulatorSet = false;
    m_bNewEntry = true;

    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    disconnect(m_activation);
    m_activation = connect(qApp, &QGuiApplication::applicationStateChanged, this,
                           [this](Qt::ApplicationState state) {
                               OnActivateApp(state == Qt::ApplicationActive);
                           });
    return true;
}

QPushButton* CCalculatorDlg::GetBtnFromList(std::uint32_t id) const
{
    for (QPushButton* button : m_buttons)
        if (ui::DialogItemId(*button) == static_cast<int>(id))
            return button;
    return nullptr;
}

bool CCalculatorDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (m_pressedButton)
            std::exchange(m_pressedButton, nullptr)->setDown(false);
        const Qt::KeyboardModifiers held = key->modifiers();
        const std::uint8_t modifiers = ((held & Qt::ControlModifier) ? Control : 0)
                                       + ((held & Qt::ShiftModifier) ? Shift : 0);
        const std::uint16_t code = ui::VirtualKeyOf(key->key(), held);
        QPushButton* button = nullptr;
        for (std::size_t i = 0; i < std::size(KeyTable) && !button; ++i)
            if (KeyTable[i].key == code && KeyTable[i].modifiers == modifiers)
                button = GetBtnFromList(KeyTable[i].button);
        for (const KeyEntry& entry : MainKeyTable)
            if (!button && entry.key == code && entry.modifiers == modifiers)
                button = GetBtnFromList(entry.button);
        if (!button)
            return CDialog::eventFilter(watched, event);
        button->setDown(true);
        m_pressedButton = button;
        return true;
    }
    if (event->type() == QEvent::KeyRelease && m_pressedButton) {
        // A held key repeats as presses, as the window system sends them.
        if (static_cast<const QKeyEvent*>(event)->isAutoRepeat())
            return true;
        QPushButton* button = std::exchange(m_pressedButton, nullptr);
        const int id = ui::DialogItemId(*button);
        if (IsDigitButton(id))
            OnBtnNumClick(id);
        else
            QMetaObject::invokeMethod(this, [this, id] { OnCommand(id); }, Qt::QueuedConnection);
        button->setDown(false);
        return true;
    }
    return CDialog::eventFilter(watched, event);
}

void CCalculatorDlg::OnCommand(int id)
{
    if (IsDigitButton(id)) {
        OnBtnNumClick(id);
        return;
    }
    static const std::pair<int, void (CCalculatorDlg::*)()> Handlers[] = {
        {IdAdd, &CCalculatorDlg::OnButtonAdd},
        {IdSubtract, &CCalculatorDlg::OnButtonSub},
        {IdMultiply, &CCalculatorDlg::OnButtonMul},
        {IdDivide, &CCalculatorDlg::OnButtonDiv},
        {IdEquals, &CCalculatorDlg::OnButtonEq},
        {IdBack, &CCalculatorDlg::OnButtonBack},
        {IdClearAll, &CCalculatorDlg::OnButtonClearCalc},
        {IdClearEntry, &CCalculatorDlg::OnButtonDelop},
        {IdTakeResult, &CCalculatorDlg::OnButtonCopy},
        {IdMemoryAdd, &CCalculatorDlg::OnButtonMadd},
        {IdMemoryClear, &CCalculatorDlg::OnButtonMc},
        {IdMemoryRead, &CCalculatorDlg::OnButtonMr},
        {IdMemoryStore, &CCalculatorDlg::OnButtonMs},
        {IdPoint, &CCalculatorDlg::OnButtonPoint},
        {IdSign, &CCalculatorDlg::OnButtonSign},
        {IdSquareRoot, &CCalculatorDlg::OnButtonSqrt},
        {IdReciprocal, &CCalculatorDlg::OnButtonSubdiv},
        {IdPercent, &CCalculatorDlg::OnButtonProc},
        {IDCANCEL, &CCalculatorDlg::OnCancel},
        {static_cast<int>(ID_EDIT_COPY), &CCalculatorDlg::OnEditCopy},
        {static_cast<int>(ID_EDIT_CUT), &CCalculatorDlg::OnEditCut},
        {static_cast<int>(ID_EDIT_UNDO), &CCalculatorDlg::OnEditUndo},
        {static_cast<int>(ID_EDIT_SELECT_ALL), &CCalculatorDlg::OnEditSelectAll},
    };
    // A command posted by a key may arrive after the dialog has ended.
    if (!m_entry || !isVisible())
        return;
    for (const auto& [handlerId, handler] : Handlers)
        if (handlerId == id) {
            (this->*handler)();
            return;
        }
}

std::string CCalculatorDlg::GetOperValue(const char* entry, const char* accumulator,
                                         char operation)
{
    const double value = std::atof(entry ? entry : "");
    if (!accumulator)
        return Format(value);
    const double held = std::atof(accumulator);
    switch (operation) {
    case '+': return Format(held + value);
    case '-': return Format(held - value);
    case '*': return Format(held * value);
    case '/': return value == 0 ? std::string() : Format(held / value);
    default: return Format(value);
    }
}

bool CCalculatorDlg::DividesByZero() const
{
    return m_bAccumulatorSet && m_operation->text() == QStringLiteral("/")
           && std::atof(EntryText().c_str()) == 0;
}

std::string CCalculatorDlg::PendingResult()
{
    const std::string pending = ui::FromQString(m_operation->text());
    const std::string accumulator = ui::FromQString(m_accumulator->text());
    return GetOperValue(EntryText().c_str(),
                        m_bAccumulatorSet ? accumulator.c_str() : nullptr,
                        pending.empty() ? '\0' : pending.front());
}

bool CCalculatorDlg::RunOperation(char sign)
{
    if (DividesByZero()) {
        ui::MessageBeep(MB_ICONASTERISK);
        return false;
    }
    const std::string result = PendingResult();
    m_operation->setText(QString(QLatin1Char(sign)));
    m_strValue.clear();
    m_entry->clear();
    m_accumulator->setText(ui::ToQString(result));
    m_bAccumulatorSet = true;
    return true;
}

bool CCalculatorDlg::Equals()
{
    if (DividesByZero()) {
        ui::MessageBeep(MB_ICONASTERISK);
        return false;
    }
    m_strValue = PendingResult();
    m_operation->clear();
    m_accumulator->clear();
    m_bAccumulatorSet = false;
    ShowValue();
    m_bNewEntry = true;
    return true;
}

void CCalculatorDlg::OnButtonAdd()
{
    RunOperation('+');
}

void CCalculatorDlg::OnButtonSub()
{
    RunOperation('-');
}

void CCalculatorDlg::OnButtonMul()
{
    RunOperation('*');
}

void CCalculatorDlg::OnButtonDiv()
{
    RunOperation('/');
}

void CCalculatorDlg::OnButtonEq()
{
    Equals();
}

void CCalculatorDlg::OnButtonProc()
{
    const double entry = std::atof(EntryText().c_str());
    const double held = std::atof(ui::FromQString(m_accumulator->text()).c_str());
    m_strValue = Format(entry / 100 * held);
    ShowValue();
    m_bNewEntry = true;
}

void CCalculatorDlg::OnButtonSqrt()
{
    m_strValue = Format(std::sqrt(std::atof(EntryText().c_str())));
    ShowValue();
}

void CCalculatorDlg::OnButtonSubdiv()
{
    const double entry = std::atof(EntryText().c_str());
    if (entry == 0)
        return;
    m_strValue = Format(1 / entry);
    ShowValue();
}

void CCalculatorDlg::OnBtnNumClick(int id)
{
    const char digit = static_cast<char>('0' + (id - IdDigit0));
    if (m_bNewEntry) {
        m_strValue = std::string(1, digit);
        m_bNewEntry = false;
    } else {
        m_strValue = EntryText();
        const std::size_t point = m_strValue.find('.');
        const bool refused =
            point != std::string::npos
                ? static_cast<int>(m_strValue.size() - point) > m_nPrecision
                : m_strValue.size() >= 17;
        if (refused) {
            ui::MessageBeep(MB_ICONASTERISK);
            return;
        }
        m_strValue += digit;
    }
    ShowValue();
}

void CCalculatorDlg::OnButtonPoint()
{
    m_strValue = EntryText();
    if (m_strValue.find('.') == std::string::npos)
        m_strValue += '.';
    ShowValue();
}

void CCalculatorDlg::OnButtonSign()
{
    m_strValue = EntryText();
    if (m_strValue.empty())
        return;
    if (m_strValue.front() != '-')
        m_strValue.insert(m_strValue.begin(), '-');
    else
        std::erase(m_strValue, '-');
    ShowValue();
}

void CCalculatorDlg::OnButtonBack()
{
    m_strValue = EntryText();
    if (m_strValue.size() < 2)
        m_strValue.clear();
    else
        m_strValue.pop_back();
    ShowValue();
}

void CCalculatorDlg::OnButtonDelop()
{
    m_strValue.clear();
    ShowValue();
    m_bNewEntry = false;
}

void CCalculatorDlg::OnButtonClearCalc()
{
    m_strValue.clear();
    ShowValue();
    m_accumulator->clear();
    m_operation->clear();
    m_bAccumulatorSet = false;
    m_bNewEntry = false;
}

void CCalculatorDlg::OnButtonMc()
{
    m_memoryList->clear();
}

void CCalculatorDlg::OnButtonMr()
{
    if (m_memoryList->count() == 0)
        return;
    m_strValue = ui::FromQString(m_memoryList->currentText());
    ShowValue();
}

void CCalculatorDlg::OnButtonMs()
{
    m_strValue = EntryText();
    if (std::atof(m_strValue.c_str()) == 0)
        return;
    m_memoryList->addItem(ui::ToQString(m_strValue));
    m_memoryList->setCurrentIndex(m_memoryList->count() - 1);
}

void CCalculatorDlg::OnButtonMadd()
{
    m_strValue = EntryText();
    if (m_strValue.empty())
        return;
    if (m_memoryList->count() == 0) {
        m_memoryList->addItem(ui::ToQString(m_strValue));
        m_memoryList->setCurrentIndex(0);
        return;
    }
    const int index = std::max(m_memoryList->currentIndex(), 0);
    const double sum = std::atof(ui::FromQString(m_memoryList->itemText(index)).c_str())
                       + std::atof(m_strValue.c_str());
    m_memoryList->insertItem(index, ui::ToQString(Format(sum)));
    m_memoryList->removeItem(index + 1);
    m_memoryList->setCurrentIndex(index);
}

void CCalculatorDlg::OnSelendokPrecList(int index)
{
    if (index >= 0)
        m_nPrecision = index;
}

void CCalculatorDlg::OnButtonCopy()
{
    // A refused division keeps the dialog open: its result would be no number.
    if (!Equals())
        return;
    CDialog::OnOK();
    if (result() == IDOK)
        OnDestroy();
}

void CCalculatorDlg::OnCancel()
{
    CDialog::OnCancel();
    OnDestroy();
}

void CCalculatorDlg::OnDestroy()
{
    if (m_pressedButton)
        std::exchange(m_pressedButton, nullptr)->setDown(false);
    m_buttons.clear();
    disconnect(m_activation);
}

void CCalculatorDlg::OnActivateApp(bool active)
{
    if (!active && m_bDropDown && isVisible())
        OnCancel();
}

void CCalculatorDlg::OnEditCopy()
{
    m_entry->copy();
}

void CCalculatorDlg::OnEditCut()
{
    m_entry->cut();
}

void CCalculatorDlg::OnEditUndo()
{
    m_entry->undo();
}

void CCalculatorDlg::OnEditSelectAll()
{
    m_entry->selectAll();
}

void CCalculatorDlg::OnUpdateEditPaste(CCmdUI* cmdUI)
{
    cmdUI->Enable(false);
}
