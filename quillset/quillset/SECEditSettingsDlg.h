// The code editor kit's language settings dialog: the colours of the language's groups
// the user may configure, its font, and its editing settings. OK puts them into the
// language, so every open text of it shows them; only what changed is later written to
// the user's copy of the language file.
#pragma once
#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QFontComboBox;
class QListWidget;
class QPushButton;
class QSpinBox;
class SECEditLangConfig;
struct SECEditColorGroup;

class SECEditSettingsDlg : public QDialog
{
    Q_OBJECT

public:
    SECEditSettingsDlg(SECEditLangConfig& language, QWidget* parent = nullptr);
    ~SECEditSettingsDlg() override;

    // IDOK (the settings taken into the language) or IDCANCEL.
    int DoModal();

    // The dialog's parts, for hosts and tests that fill it.
    QListWidget& GroupList() const { return *m_groups; }
    QPushButton& ForegroundButton() const { return *m_foreground; }
    QPushButton& BackgroundButton() const { return *m_background; }
    QCheckBox& ForegroundAutomatic() const { return *m_foregroundAuto; }
    QCheckBox& BackgroundAutomatic() const { return *m_backgroundAuto; }
    QFontComboBox& FontFace() const { return *m_face; }
    QSpinBox& FontSize() const { return *m_size; }
    QSpinBox& TabSize() const { return *m_tabSize; }
    QCheckBox& AutoIndent() const { return *m_autoIndent; }
    QCheckBox& ReplaceTabs() const { return *m_replaceTabs; }
    QCheckBox& ShowWhitespace() const { return *m_showWhitespace; }
    QCheckBox& VirtualWhitespace() const { return *m_virtualWhitespace; }

private:
    void ShowGroup(int row);
    void ChooseColour(bool foreground);
    void ShowSwatch(QPushButton& button, unsigned colour, bool automatic);
    void Apply();

    SECEditLangConfig& m_language;
    // The groups being edited (the language's copy changes only on OK), by list row.
    std::vector<SECEditColorGroup> m_edited;
    std::vector<std::size_t> m_groupOfRow;
    QListWidget* m_groups;
    QPushButton* m_foreground;
    QPushButton* m_background;
    QCheckBox* m_foregroundAuto;
    QCheckBox* m_backgroundAuto;
    QFontComboBox* m_face;
    QSpinBox* m_size;
    QCheckBox* m_bold;
    QCheckBox* m_italic;
    QSpinBox* m_tabSize;
    QCheckBox* m_autoIndent;
    QCheckBox* m_replaceTabs;
    QCheckBox* m_showWhitespace;
    QCheckBox* m_virtualWhitespace;
    QCheckBox* m_matchCase;
    bool m_faceChosen = false;
};
