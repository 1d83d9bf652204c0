/*
 * Checks the rules attached to component fields when a class is registered. Each scene is built
 * from a text of field values, and a value outside its rule must stop the load with a message
 * giving scene, line, object path, field, rule and the value found.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

class Checked : public Component {
public:
    float speed = 1;
    int lane = 0;
};

void Register(ClassRegistry& r) {
    Class<Checked>(r, "Checked")
        .Field("speed", &Checked::speed, Positive("it divides the distance"))
        .Field("lane", &Checked::lane, InRange(0, 3));
}

std::string Scene(const std::string& fields) {
    return "{\"objects\": [{\"name\": \"Road\", \"children\": [\n{\"name\": \"Car\", "
           "\"components\": [{\"type\": \"Checked\", \"fields\": {\n" +
           fields + "}}]}]}]}";
}

TEST(FieldChecks, ValuesInsideTheRuleLoadAndTheEdgesAreIncluded) {
    TestWorld t(Register);
    t.Load(Scene("\"speed\": 0.5, \"lane\": 3"));
    const Checked* car = t.Find("Road/Car").GetComponent<Checked>();
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->speed, 0.5f);
    EXPECT_EQ(car->lane, 3);
    TestWorld low(Register);
    // Speed is left out here, and the load still succeeds: only lane is being tested at its lower
    // edge.
    low.Load(Scene("\"lane\": 0"));
    EXPECT_EQ(low.Find("Road/Car").GetComponent<Checked>()->lane, 0);
}

TEST(FieldChecks, AValueOutsideTheRuleFailsTheLoadWithFileLineObjectAndRule) {
    struct Case {
        const char* fields;
        const char* message;
    };
    // Zero fails Positive, while InRange takes both of its ends. The last case has the wrong type,
    // so it is reported as such and never as out of range.
    const Case cases[] = {
        {"\"speed\": 0",
         "scene bad:3: Road/Car: speed must be above 0 (it divides the distance), found 0"},
        {"\"speed\": -1.5", "speed must be above 0 (it divides the distance), found -1.5"},
        {"\"lane\": 4", "scene bad:3: Road/Car: lane must be from 0 to 3, found 4"},
        {"\"lane\": -1", "lane must be from 0 to 3, found -1"},
        {"\"lane\": \"left\"", "expected an integer"},
    };
    for (const Case& c : cases) {
        TestWorld t(Register);
        t.scenes().AddSource("bad", Scene(c.fields));
        try {
            // A load that wrongly succeeds throws nothing, so the explicit failure after it is
            // what keeps the case from passing.
            t.scenes().LoadNow("bad");
            ADD_FAILURE() << c.fields << ": loaded";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                << c.fields << ": " << error.what();
        }
    }
}

TEST(FieldChecks, NotANumberIsRefused) {
    // Comparisons with NaN are false, so a rule that only rejected values at or below 0 would let
    // it through; the rule must ask for what is allowed.
    EXPECT_FALSE(Positive().Accepts(std::nanf("")));
    EXPECT_FALSE(InRange(0, 1).Accepts(std::nan("")));
}

}  // namespace
