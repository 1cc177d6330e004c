// A component field named after a key the loader reads itself ("type", "enabled") could never
// be set from content; the load says so instead of leaving the field at its default in silence.
#include "DataTestTypes.h"

using namespace engine;
using namespace datatest;

namespace reservedtest {

class ReservedClash : public Component {
    SH_COMPONENT(ReservedClash)
public:
    int type = 0;
    bool enabled = true;
    float speed = 0;
    void Reflect(Reflector& r) override { r("type", type)("enabled", enabled)("speed", speed); }
};

}  // namespace reservedtest

SH_REGISTER_COMPONENT(reservedtest::ReservedClash);

namespace {

using ReservedFieldNameTest = DataTest;

TEST_F(ReservedFieldNameTest, AFieldNamedAfterAReservedKeyIsRefused) {
    Put("scenes/Case.json",
        R"({"objects": [{"name": "A", "components": [{"type": "ReservedClash", "enabled": false, "speed": 2}]}]})");
    ContentErrors errors;
    EXPECT_FALSE(content().BuildScene("Case", errors));
    const std::string at = "scenes/Case.json: /objects/0/components/0: field ";
    EXPECT_EQ(errors.lines(),
              (std::vector<std::string>{at + "'type' of ReservedClash uses a name kept for the loader; the field must be renamed",
                                        at + "'enabled' of ReservedClash uses a name kept for the loader; the field must be renamed"}));
    EXPECT_EQ(world->Find("A"), nullptr);
}

}  // namespace
