// One of two probe libraries that define different classes of the same names.
#include "SharedProbe.h"

#include <memory>

class ClassNameProbe
{
public:
    virtual ~ClassNameProbe();
    virtual int Value() const;
};

// Defined outside the class, the destructor is the key function, so the virtual table is emitted
// in this library alone as a strong symbol.
ClassNameProbe::~ClassNameProbe() = default;
int ClassNameProbe::Value() const { return 1; }

// Its table has five entries; the second library's has six, with Twice.
struct InlineProbe
{
    virtual ~InlineProbe() = default;
    virtual int Value() const { return 1; }
};

int FirstProbeValue()
{
    const std::unique_ptr<ClassNameProbe> named = std::make_unique<ClassNameProbe>();
    const std::unique_ptr<InlineProbe> inlined = std::make_unique<InlineProbe>();
    const std::unique_ptr<SharedProbe> shared = std::make_unique<SharedProbe>();
    return named->Value() + inlined->Value() + shared->Value();
}
