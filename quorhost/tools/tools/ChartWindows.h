// The multi-chart window as the program registers it, without the window's own headers.
#pragma once
#include <cstdint>

class CDocTemplate;
class QWidget;

// The template of the multi-chart window (a CMultiChartTemplate), made on the first call
// and kept for the run.
CDocTemplate& GetChartDocTemplate();
// The help id of a chart view's chart resource; 0 without one.
std::int32_t GetChartHelpId(QWidget* view);
