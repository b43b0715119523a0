// The new developer id of pictures, and whether the pictures are copied to it (duplicates)
// or moved; the change itself over the chosen pictures of [xImage].
#pragma once
#include <quorcore/CDialogToolTip.h>

#include <string>
#include <vector>

class CDatabaseEx;

class CDlgUpdateImageDevId : public CDialogToolTip
{
public:
    static constexpr std::uint32_t TemplateId = 1181;
    static constexpr int DuplicatesId = 9109;
    static constexpr int DeveloperId = 9110;

    // Preset with the designer's developer id and duplicates on.
    explicit CDlgUpdateImageDevId(QWidget* parent = nullptr);
    ~CDlgUpdateImageDevId() override;
    int DoModal() override;
    bool Create(QWidget* parent = nullptr) override;

    std::string m_strDevId;
    bool m_bDuplicates = true;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void GetToolTipText(std::uint32_t id, std::string& text) override;

private:
    void UpdateOk();
};

namespace admin {

// A picture of [xImage]: its name and developer id.
struct TImageKey
{
    std::string name;
    std::string developerId;
};

// Gives each picture the new developer id, in order: a copy under it (duplicates) or the
// row itself moved to it, only where no picture of that name has the new id yet. Each
// picture is one statement, every value bound, and the run one transaction: the first
// failure (raised as CDBException) leaves every picture as it was. The progress sink hears
// "Пиктограмма: %s" once per picture. The number of pictures changed.
int ChangeImagesDeveloperId(CDatabaseEx& db, const std::vector<TImageKey>& images,
                            const std::string& newDeveloperId, bool duplicates);

}
