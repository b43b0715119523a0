// The other probe library: its classes bear the first one's names and have other members.
#include "SharedProbe.h"

#include <memory>

// The same virtual functions as the first library's, so a table of the same size.
class ClassNameProbe
{
public:
    virtual ~ClassNameProbe();
    virtual int Value() const;
    int Twice() const;

private:
    int m_value = 2;
};

ClassNameProbe::~ClassNameProbe() = default;
int ClassNameProbe::Value() const { return m_value; }
int ClassNameProbe::Twice() const { return 2 * m_value; }

struct InlineProbe
{
    virtual ~InlineProbe() = default;
    virtual int Value() const { return 2; }
    virtual int Twice() const { return 4; }
};

int SecondProbeValue()
{
    const std::unique_ptr<ClassNameProbe> named = std::make_unique<ClassNameProbe>();
    const std::unique_ptr<InlineProbe> inlined = std::make_unique<InlineProbe>();
    const std::unique_ptr<SharedProbe> shared = std::make_unique<SharedProbe>();
    return named->Twice() + inlined->Twice() + shared->Value();
}
