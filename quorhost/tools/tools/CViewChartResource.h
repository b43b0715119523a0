// One chart of a multi-chart window: its definition from [X_CHART_VIEW], its chart model
// built from the saved options or from defaults, its data from the definition's query, and
// the options saved and deleted per login or for every user.
#pragma once
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDatabase;
class SRGraph;
class SRGraphStyle;

namespace archive {
class Reader;
class Writer;
}

// A window that draws a chart resource: asked to draw the chart model anew.
class IChartResourceView
{
public:
    virtual void RedrawChart() = 0;

protected:
    ~IChartResourceView() = default;
};

class CViewChartResource
{
public:
    // The text of a script name for the query's "$name"; false when unknown. The
    // interpreter's variables by default; ":name" markers are bound with the variables'
    // values.
    using ValueCallback = bool (*)(const char* name, std::string& value);
    static ValueCallback s_valueCallback;
    // The version of the stored options record written here. Records of version 1 hold
    // another chart kit's settings and are read as if there were none.
    static constexpr std::int32_t OptionsVersion = 2;

    CViewChartResource();
    virtual ~CViewChartResource();
    CViewChartResource(const CViewChartResource&) = delete;
    CViewChartResource& operator=(const CViewChartResource&) = delete;

    virtual bool Load(CDatabase* db, const char* name);
    // `view` (may be null) joins the views repainted after each load.
    virtual bool LoadData(CDatabase* db, QWidget* view);
    virtual void Assign(const CViewChartResource& other);
    virtual bool SaveOptions(CDatabase* db, bool forEveryone);
    virtual void DeleteOptions(CDatabase* db);
    virtual bool BuildChart(CDatabase* db);
    virtual void ApplyTexts();
    virtual void CreateXLabel();
    virtual void CreateYLabel();
    virtual void CreateTitle();
    // The stored options record. Reading raises CArchiveException for a damaged record or
    // one of another version; the chart is then as before.
    virtual void Serialize(archive::Writer& ar);
    virtual void Serialize(archive::Reader& ar);

    void ApplyOptions(bool changed);
    std::string GetError() const { return m_strError; }
    void SetError(const char* message);
    std::string GetValueFormat() const;
    void InvalidateViews();
    // The tip text of the data item at (index, group).
    std::string GetPointTip(int index, int group) const;

    SRGraph* GetGraph() const { return m_chart.get(); }
    const std::string& GetName() const { return m_strName; }
    std::int32_t GetHelpId() const { return m_helpId; }

    std::string m_strError;
    std::string m_strName;
    std::int32_t m_chartType = 0;
    std::string m_strTitle;
    std::string m_strXName;
    std::string m_strYName;
    std::string m_strQuery;
    std::int32_t m_helpId = 0;
    std::string m_strValueFormat;
    bool m_bChanged = false;
    bool m_bSaveOnExit = true;
    bool m_bDeleteDefault = false;
    bool m_bDeleteOwn = false;

private:
    // Reads the options row of the user (null: the login); true when applied.
    bool ApplyStoredRow(CDatabase* db, const char* user);
    void ApplySeriesStyles();

    std::unique_ptr<SRGraph> m_chart;
    std::vector<QPointer<QWidget>> m_views;
    std::vector<std::unique_ptr<SRGraphStyle>> m_seriesStyles;
};
