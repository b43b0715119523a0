// The language settings dialog.
#include "quillset/SECEditSettingsDlg.h"

#include "quillset/SECEditLangConfig.h"

#include <ui/Colors.h>
#include <ui/DialogUnits.h>
#include <ui/MessageBox.h>
#include <ui/QtText.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// Builds the dialog for one language's colours, font and editing options, and writes the choices
// back when it is accepted. Colour changes go into m_edited, a copy of the language's groups,
// while the other options stay in their widgets, so cancelling leaves the language untouched.
// Selecting a row, toggling an automatic box or picking a colour ends in ShowGroup, which redraws
// the colour controls from m_edited. DoModal runs the dialog and calls Apply on OK; Apply stores
// the values and notifies the language's observers.
SECEditSettingsDlg::SECEditSettingsDlg(SECEditLangConfig& language, QWidget* parent)
    : QDialog(parent), m_language(language), m_edited(language.Groups())
{
    setFont(ui::DialogFont());
    setWindowTitle(QStringLiteral("Установки языка %1").arg(ui::ToQString(language.GetName())));

    auto* colours = new QGroupBox(QStringLiteral("Цвета"), this);
    m_groups = new QListWidget(colours);
    // Non-configurable groups are not listed, so a list row is not a group index; m_groupOfRow
    // translates. With groups 0 and 2 configurable and 1 not, it holds {0, 2}, and row 1 edits
    // m_edited[2].
    for (std::size_t i = 0; i < m_edited.size(); ++i)
        if (m_edited[i].configurable) {
            m_groups->addItem(ui::ToQString(m_edited[i].displayName));
            m_groupOfRow.push_back(i);
        }
    m_foreground = new QPushButton(QStringLiteral("Цвет текста..."), colours);
    m_foregroundAuto = new QCheckBox(QStringLiteral("Автоматически"), colours);
    m_background = new QPushButton(QStringLiteral("Цвет фона..."), colours);
    m_backgroundAuto = new QCheckBox(QStringLiteral("Автоматически"), colours);
    auto* choices = new QVBoxLayout;
    choices->addWidget(m_foreground);
    choices->addWidget(m_foregroundAuto);
    choices->addSpacing(8);
    choices->addWidget(m_background);
    choices->addWidget(m_backgroundAuto);
    choices->addStretch(1);
    auto* colourLayout = new QHBoxLayout(colours);
    colourLayout->addWidget(m_groups, 1);
    colourLayout->addLayout(choices);

    auto* font = new QGroupBox(QStringLiteral("Шрифт"), this);
    m_face = new QFontComboBox(font);
    m_face->setFontFilters(QFontComboBox::MonospacedFonts);
    // The combo box may settle on another face if this one is not installed, so its value alone
    // does not prove that the user chose it; m_faceChosen records that.
    m_face->setCurrentFont(QFont(ui::ToQString(language.m_faceName)));
    m_size = new QSpinBox(font);
    // The spin box clamps what it is given: a stored size of 100 shows as 72, and Apply then
    // stores 72. The tab size below is held to 1 to 32 in the same way.
    m_size->setRange(4, 72);
    m_size->setValue(language.m_fontSize);
    m_bold = new QCheckBox(QStringLiteral("Жирный"), font);
    m_bold->setChecked(language.m_bold != 0);
    m_italic = new QCheckBox(QStringLiteral("Курсив"), font);
    m_italic->setChecked(language.m_italic != 0);
    auto* fontLayout = new QHBoxLayout(font);
    fontLayout->addWidget(m_face, 1);
    fontLayout->addWidget(m_size);
    fontLayout->addWidget(m_bold);
    fontLayout->addWidget(m_italic);

    auto* editing = new QGroupBox(QStringLiteral("Редактирование"), this);
    m_tabSize = new QSpinBox(editing);
    m_tabSize->setRange(1, 32);
    m_tabSize->setValue(language.m_tabSize);
    m_autoIndent = new QCheckBox(QStringLiteral("Автоматический отступ"), editing);
    m_autoIndent->setChecked(language.m_autoIndent != 0);
    m_replaceTabs = new QCheckBox(QStringLiteral("Заменять табуляцию пробелами"), editing);
    m_replaceTabs->setChecked(language.m_replaceTabs != 0);
    m_showWhitespace = new QCheckBox(QStringLiteral("Показывать пробелы"), editing);
    m_showWhitespace->setChecked(language.m_showWhitespace != 0);
    m_virtualWhitespace = new QCheckBox(QStringLiteral("Курсор за концом строки"), editing);
    m_virtualWhitespace->setChecked(language.m_virtualWhitespace != 0);
    m_matchCase = new QCheckBox(QStringLiteral("Ключевые слова с учетом регистра"), editing);
    m_matchCase->setChecked(language.m_matchCase != 0);
    auto* editingLayout = new QFormLayout(editing);
    editingLayout->addRow(QStringLiteral("Размер табуляции:"), m_tabSize);
    editingLayout->addRow(m_autoIndent);
    editingLayout->addRow(m_replaceTabs);
    editingLayout->addRow(m_showWhitespace);
    editingLayout->addRow(m_virtualWhitespace);
    editingLayout->addRow(m_matchCase);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(colours, 1);
    layout->addWidget(font);
    layout->addWidget(editing);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected after setCurrentFont above, so filling in the initial face does not count as a
    // choice. Moved before it, Apply could replace the language's face with a substitute.
    connect(m_face, &QFontComboBox::currentFontChanged, this, [this] { m_faceChosen = true; });
    // Has to be connected before setCurrentRow(0) at the end, because that signal is what fills
    // the colour controls for the first row.
    connect(m_groups, &QListWidget::currentRowChanged, this, [this](int row) { ShowGroup(row); });
    connect(m_foreground, &QPushButton::clicked, this, [this] { ChooseColour(true); });
    connect(m_background, &QPushButton::clicked, this, [this] { ChooseColour(false); });
    // One handler serves both boxes; the captured pointer tells which flag to set. The flag is
    // stored before ShowGroup runs, as ShowGroup sets the boxes from m_edited and would otherwise
    // undo the click.
    for (QCheckBox* automatic : {m_foregroundAuto, m_backgroundAuto})
        connect(automatic, &QCheckBox::toggled, this, [this, automatic](bool on) {
            const int row = m_groups->currentRow();
            if (row < 0)
                return;
            SECEditColorGroup& group = m_edited[m_groupOfRow[static_cast<std::size_t>(row)]];
            (automatic == m_foregroundAuto ? group.foregroundAutomatic
                                           : group.backgroundAutomatic) = on ? 1 : 0;
            ShowGroup(row);
        });
    if (m_groups->count() > 0)
        m_groups->setCurrentRow(0);
    else
        ShowGroup(-1);
}

SECEditSettingsDlg::~SECEditSettingsDlg() = default;

// An automatic colour shows a swatch in the button's own palette colour and disables the button,
// so a colour can be picked after the automatic box is cleared.
void SECEditSettingsDlg::ShowSwatch(QPushButton& button, unsigned colour, bool automatic)
{
    QPixmap swatch(16, 12);
    swatch.fill(automatic ? palette().color(QPalette::Button) : ui::ToQColor(colour));
    button.setIcon(QIcon(swatch));
    button.setEnabled(!automatic);
}

// Brings the colour controls in line with the group behind a list row. A row outside m_groupOfRow,
// such as -1 for no selection, disables all four.
void SECEditSettingsDlg::ShowGroup(int row)
{
    const bool valid = row >= 0 && static_cast<std::size_t>(row) < m_groupOfRow.size();
    m_foregroundAuto->setEnabled(valid);
    m_backgroundAuto->setEnabled(valid);
    if (!valid) {
        m_foreground->setEnabled(false);
        m_background->setEnabled(false);
        return;
    }
    const SECEditColorGroup& group = m_edited[m_groupOfRow[static_cast<std::size_t>(row)]];
    // Without the blockers, a setChecked that changes a box would run the toggled handler, which
    // calls this method again from within itself.
    const QSignalBlocker blockForeground(m_foregroundAuto);
    const QSignalBlocker blockBackground(m_backgroundAuto);
    m_foregroundAuto->setChecked(group.foregroundAutomatic != 0);
    m_backgroundAuto->setChecked(group.backgroundAutomatic != 0);
    ShowSwatch(*m_foreground, group.foreground, group.foregroundAutomatic != 0);
    ShowSwatch(*m_background, group.background, group.backgroundAutomatic != 0);
}

void SECEditSettingsDlg::ChooseColour(bool foreground)
{
    const int row = m_groups->currentRow();
    if (row < 0)
        return;
    SECEditColorGroup& group = m_edited[m_groupOfRow[static_cast<std::size_t>(row)]];
    // A reference into m_edited, so the assignment below changes the dialog's copy and not the
    // language.
    COLORREF& colour = foreground ? group.foreground : group.background;
    const QColor chosen = QColorDialog::getColor(ui::ToQColor(colour), this, QString(),
                                                 QColorDialog::DontUseNativeDialog);
    // Cancelling the colour dialog gives an invalid colour, and the group keeps its old one.
    if (!chosen.isValid())
        return;
    colour = RGB(chosen.red(), chosen.green(), chosen.blue());
    ShowGroup(row);
}

// Changes the language in memory and does not call its writer. The new values differ from the
// snapshot taken at reading, which is how WriteLanguage later finds that there is something to
// write.
void SECEditSettingsDlg::Apply()
{
    m_language.Groups() = m_edited;
    // A face the machine lacks stays as the language names it unless another is chosen.
    if (m_faceChosen)
        m_language.m_faceName = ui::FromQString(m_face->currentFont().family());
    m_language.m_fontSize = m_size->value();
    m_language.m_bold = m_bold->isChecked() ? 1 : 0;
    m_language.m_italic = m_italic->isChecked() ? 1 : 0;
    m_language.m_tabSize = m_tabSize->value();
    m_language.m_autoIndent = m_autoIndent->isChecked() ? 1 : 0;
    m_language.m_replaceTabs = m_replaceTabs->isChecked() ? 1 : 0;
    m_language.m_showWhitespace = m_showWhitespace->isChecked() ? 1 : 0;
    m_language.m_virtualWhitespace = m_virtualWhitespace->isChecked() ? 1 : 0;
    // The folded keyword index is rebuilt when the case option changes, because KeywordGroup turns
    // to it once case is ignored.
    if ((m_matchCase->isChecked() ? 1 : 0) != m_language.m_matchCase) {
        m_language.m_matchCase = m_matchCase->isChecked() ? 1 : 0;
        m_language.PopulateCaseKeywordMap();
    }
    // Comes last, so that observers reading the language during the call find all the new values.
    m_language.NotifyChanged();
}

// The language has been updated and its observers notified by the time IDOK is returned; with
// IDCANCEL nothing was changed.
int SECEditSettingsDlg::DoModal()
{
    if (exec() != QDialog::Accepted)
        return IDCANCEL;
    Apply();
    return IDOK;
}
