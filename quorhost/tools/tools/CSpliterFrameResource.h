// The layout of a multi-chart window read from [X_CHART_FRAME]: rows of up to six cells,
// each naming a chart or a nested layout; and the activation that loads a layout with
// everything it names into the window's two name maps.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CDatabase;
class CViewChartResource;

class CSpliterItemWnd
{
public:
    virtual ~CSpliterItemWnd() = default;
    virtual void Assign(const CSpliterItemWnd& other) { *this = other; }
    virtual void Reset()
    {
        m_bFrame = false;
        m_strName.clear();
        m_nSeconds = 0;
    }

    bool m_bFrame = false;
    std::string m_strName;
    std::int32_t m_nSeconds = 0;
};

class CSpliterItemWndArray : public std::vector<CSpliterItemWnd>
{
public:
    virtual ~CSpliterItemWndArray() = default;
    virtual void Copy(const CSpliterItemWndArray& other) { assign(other.begin(), other.end()); }
};

class CSplitterRowArray : public std::vector<CSpliterItemWndArray>
{
public:
    virtual ~CSplitterRowArray() = default;
    virtual void Copy(const CSplitterRowArray& other) { assign(other.begin(), other.end()); }
};

class CSpliterFrameResource
{
public:
    static constexpr int MostRows = 16;

    virtual ~CSpliterFrameResource() = default;
    virtual bool Load(CDatabase* db, const char* name);
    void SetError(const char* message);
    std::string GetError() const { return m_strError; }

    std::string m_strError;
    std::string m_strName;
    std::string m_strTitle;
    std::int32_t m_nShowOptions = 0;
    // Left, top, right, bottom; all 0 when no position is stored.
    std::int32_t m_rect[4] = {};
    CSplitterRowArray m_rows;
};

namespace tools {
// Names of charts and layouts match ignoring letter case, by code page 1251 rules, as the
// tables compare them.
struct NameLess
{
    bool operator()(const std::string& left, const std::string& right) const;
};
}

using CFrameResourceMap =
    std::map<std::string, std::unique_ptr<CSpliterFrameResource>, tools::NameLess>;
using CViewResourceMap =
    std::map<std::string, std::unique_ptr<CViewChartResource>, tools::NameLess>;

// Loads the layout `name`, its nested layouts and their charts into the maps; false after
// the failure was shown in an error box.
bool ActivateChartFrame(CDatabase* db, const char* name, CFrameResourceMap& frames,
                        CViewResourceMap& charts);
void DeleteFrameResources(CFrameResourceMap& frames);
void DeleteViewResources(CViewResourceMap& charts);
