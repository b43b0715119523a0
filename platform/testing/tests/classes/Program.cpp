// A probe program with a class of its own that bears the distinct library's class name.
#include <memory>

int DistinctProbeValue();

class DistinctProbe
{
public:
    virtual ~DistinctProbe();
    virtual int Value() const;
};

DistinctProbe::~DistinctProbe() = default;
int DistinctProbe::Value() const { return 4; }

int main()
{
    const std::unique_ptr<DistinctProbe> own = std::make_unique<DistinctProbe>();
    return own->Value() + DistinctProbeValue() == 8 ? 0 : 1;
}
