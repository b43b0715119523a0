// The module's icon segment: the picture the module shows and the name of the stored
// picture it takes, checked against the pictures table when it is loaded and stored.
#pragma once
#include <ui/SegmentView.h>

#include <QWidget>

#include <cstdint>

class CBrowserEdit;
class CResSettingsDoc;
class QLabel;
class QPushButton;

class CViewModuleIcon : public QWidget, public ui::ISegmentView
{
    Q_OBJECT

public:
    enum : int { NameEdit = 1013, ChooseButton = 1003, PictureControl = 9105 };
    static constexpr std::uint32_t ReloadCommand = 41228;

    explicit CViewModuleIcon(CResSettingsDoc& document, QWidget* parent = nullptr);

    // Load (1) shows the record's icon name and its picture; store (2) takes the typed
    // name into the record, non-zero when it names no icon; modified (6): a name typed.
    int OnEditorNotify(std::uint32_t code, std::intptr_t data) override;
    // F5: the picture of the typed name.
    void ReloadPicture();
    // Button 1003: an icon of the module's developer chosen from the stored pictures goes
    // into the name and is shown; the record takes it at the next store.
    void ChoosePicture();
    CBrowserEdit& NameField() const { return *m_name; }
    QLabel& Picture() const { return *m_picture; }

private:
    void ShowIcon();
    // A changed name marks the document, once, when it differs from the record's.
    void OnNameChanged();

    CResSettingsDoc& m_document;
    CBrowserEdit* m_name = nullptr;
    QPushButton* m_choose = nullptr;
    QLabel* m_picture = nullptr;
    bool m_nameEdited = false;
};
