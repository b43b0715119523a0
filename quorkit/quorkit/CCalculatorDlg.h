// The desk calculator a program opens to compute a number and take it back as text
// (template 21502): decimal text through atof and "%.*lf", operations left to right, a
// memory list, keys for every button, and a drop-down form under the caller's field.
#pragma once
#include <ui/CDialog.h>

#include <QMetaObject>
#include <QPixmap>
#include <QPoint>

#include <cstdint>
#include <string>
#include <vector>

class CCmdUI;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CCalculatorDlg : public CDialog
{
public:
    // The value is shown with `precision` decimals at once (a null value as 0). A drop-down
    // calculator has no caption, opens under its parent's left and bottom edges and closes
    // when the application loses the activation.
    explicit CCalculatorDlg(const char* value = nullptr, int precision = 2,
                            QWidget* parent = nullptr, bool dropDown = false);
    ~CCalculatorDlg() override;

    // IDOK when the user took the result, which m_strValue then holds; IDCANCEL otherwise.
    int DoModal() override;
    // The calculator beside its owner's window, as a desk calculator of its own.
    bool Create(QWidget* parent = nullptr) override;

    // The arithmetic of an operation key: the accumulator's value (null: it has none, and
    // the result is the entry) with the entry, formatted with the precision. A division by
    // zero gives no result (an empty text); the keys refuse it before.
    std::string GetOperValue(const char* entry, const char* accumulator, char operation);
    QPushButton* GetBtnFromList(std::uint32_t id) const;

    std::string m_strValue;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnCancel() override;
    void OnCommand(int id) override;
    // The key tables, before the dialog's own handling of keys.
    bool eventFilter(QObject* watched, QEvent* event) override;

    void OnButtonAdd();
    void OnButtonSub();
    void OnButtonMul();
    void OnButtonDiv();
    void OnButtonEq();
    void OnButtonBack();
    void OnButtonClearCalc();
    void OnButtonDelop();
    void OnButtonCopy();
    void OnButtonMadd();
    void OnButtonMc();
    void OnButtonMr();
    void OnButtonMs();
    void OnButtonPoint();
    void OnButtonSign();
    void OnButtonSqrt();
    void OnButtonSubdiv();
    void OnButtonProc();
    void OnBtnNumClick(int id);
    void OnEditCopy();
    void OnEditCut();
    void OnEditUndo();
    void OnEditSelectAll();
    void OnUpdateEditPaste(CCmdUI* cmdUI);
    void OnSelendokPrecList(int index);
    void OnActivateApp(bool active);
    void OnDestroy();

private:
    // An operation key: the pending operation runs, the key's becomes pending. False, with
    // a beep and nothing changed, when that would divide by zero.
    bool RunOperation(char sign);
    // Equals; false as RunOperation.
    bool Equals();
    bool DividesByZero() const;
    // The pending operation run on the accumulator and the entry.
    std::string PendingResult();
    std::string Format(double value) const;
    std::string EntryText() const;
    void ShowValue();

    std::vector<QPixmap> m_images;
    std::vector<QPushButton*> m_buttons;   // in the key table's order; the dialog owns them
    QPushButton* m_pressedButton = nullptr;
    int m_nPrecision;
    bool m_bNewEntry = true;
    bool m_bDropDown;
    QPoint m_dropDownPosition;
    bool m_bHasDropDownPosition = false;
    // The accumulator holds a value (zero included) from an operation key to equals.
    bool m_bAccumulatorSet = false;
    QComboBox* m_precisionList = nullptr;
    QComboBox* m_memoryList = nullptr;
    QLabel* m_accumulator = nullptr;
    QLabel* m_operation = nullptr;
    QLineEdit* m_entry = nullptr;
    QMetaObject::Connection m_activation;
};
