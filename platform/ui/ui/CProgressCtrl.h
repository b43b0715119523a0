// The window system's progress bar: a position inside a range, moved by setting it, by an
// offset or by a step; a position is always kept inside the range.
#pragma once
#include <QProgressBar>

class CProgressCtrl : public QProgressBar
{
public:
    // Range 0 to 100, position 0, step 10, as the window system's bar starts.
    explicit CProgressCtrl(QWidget* parent = nullptr);
    ~CProgressCtrl() override;

    // A position outside the new range is moved to its nearer end.
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    // Each returns the position before; the new one is put inside the range.
    int SetPos(int position);
    int OffsetPos(int delta);
    int GetPos() const { return m_position; }
    // Returns the step before.
    int SetStep(int step);
    // Adds the step; past the upper end the position starts again from the lower end (and
    // below the lower end, for a negative step, from the upper end). Returns the position
    // before.
    int StepIt();

private:
    int Clamp(int position) const;
    void Show(int position);

    int m_lower = 0;
    int m_upper = 100;
    int m_position = 0;
    int m_step = 10;
};
