// The question before an existing script file is overwritten: "Да", "Да для всех", "Нет"
// or "Отмена".
#pragma once
#include <ui/CDialog.h>

#include <string>

class CDlgReplaceFile : public CDialog
{
public:
    explicit CDlgReplaceFile(QWidget* parent = nullptr);
    ~CDlgReplaceFile() override;

    std::string m_fileName;  // the name and extension shown
    bool m_bSingleFile = false;  // disables "Да для всех"
    bool m_bYes = false;
    bool m_bYesToAll = false;
    bool m_bNo = false;

    struct Answers
    {
        bool yes = false;
        bool yesToAll = false;
        bool no = false;
    };
    Answers Answered() const { return {m_bYes, m_bYesToAll, m_bNo}; }

protected:
    bool OnInitDialog() override;
    void OnCommand(int id) override;
};
