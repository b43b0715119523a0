// Marks a test program whose databases hold the compatibility schema without the
// repository model: the platform layers' own tests make the tables they need.
#include <cstdlib>

namespace {

const bool SchemaOnly = [] {
    ::setenv("QUOR_TEST_TEMPLATE", "schema", 1);
    return true;
}();

}
