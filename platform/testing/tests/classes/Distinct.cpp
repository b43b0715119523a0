// A probe library whose classes no other probe library defines.
#include "SharedProbe.h"

#include <memory>

class DistinctProbe
{
public:
    virtual ~DistinctProbe();
    virtual int Value() const;
};

DistinctProbe::~DistinctProbe() = default;
int DistinctProbe::Value() const { return 3; }

int DistinctProbeValue()
{
    const std::unique_ptr<DistinctProbe> distinct = std::make_unique<DistinctProbe>();
    const std::unique_ptr<SharedProbe> shared = std::make_unique<SharedProbe>();
    return distinct->Value() + shared->Value();
}
