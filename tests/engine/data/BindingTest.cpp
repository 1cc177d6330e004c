// Method bindings: target, method and argument read from scene data, checked against the
// registered methods, and invoked.
#include "DataTestTypes.h"

using namespace engine;
using namespace datatest;

namespace {

// Each test hands Build a JSON list of bindings, then looks either at the errors it returns or at
// the fields of the components that the invoked bindings reached.
class BindingTest : public DataTest {
protected:
    /// Builds a scene with a Button whose onClick holds `bindings`, beside a Panel with a
    /// DataKitchen and a DataTarget, and a Sub with a DataSubTarget.
    ContentErrors Build(const std::string& bindings) {
        // The text is pasted between the brackets of onClick, so it must be JSON objects separated
        // by commas. Button is the first child of Canvas and DataButton its first component, which
        // fixes the error path of the first binding as
        // /objects/0/children/0/components/0/onClick/0.
        Put("scenes/Ui.json", R"({"objects": [
            {"name": "Canvas", "children": [
              {"name": "Button", "components": [{"type": "DataButton", "onClick": [)" + bindings + R"(]}]},
              {"name": "Panel", "components": [{"type": "DataKitchen"}, {"type": "DataTarget"}]},
              {"name": "Sub", "components": [{"type": "DataSubTarget"}]}]}]})");
        ContentErrors errors;
        content().BuildScene("Ui", errors);
        return errors;
    }
    // Neither accessor checks what Find returns, so call them only after a Build without errors; a
    // refused scene leaves no objects to find.
    DataButton* button() { return world->Find("Canvas/Button")->GetComponent<DataButton>(); }
    DataTarget* panel() { return world->Find("Canvas/Panel")->GetComponent<DataTarget>(); }
};

}  // namespace

TEST_F(BindingTest, InvokesTheMethodWithEachArgumentKind) {
    ContentErrors errors = Build(R"(
        {"target": "@Canvas/Panel:DataTarget", "method": "Ping"},
        {"target": "@Canvas/Panel:DataTarget", "method": "SetInt", "arg": -3},
        {"target": "@Canvas/Panel:DataTarget", "method": "SetFloat", "arg": 2},
        {"target": "@Canvas/Panel:DataTarget", "method": "SetBool", "arg": true},
        {"target": "@Canvas/Panel", "method": "SetName", "arg": "Chapter 2"},
        {"target": "@Canvas/Sub:DataTarget", "method": "SetInt", "arg": 8})");
    // This has to stop the test on failure, because the lines below dereference objects that exist
    // only if the scene was built.
    ASSERT_TRUE(errors.empty()) << errors.ToString();
    ASSERT_EQ(button()->onClick.size(), 6u);
    // Two bindings call SetInt, with -3 on Panel and 8 on Sub. Each target keeps its own lastInt,
    // so the checks below also show that neither call went to the other object.
    for (const MethodBinding& b : button()->onClick) EXPECT_TRUE(b.Invoke()) << b.method;
    EXPECT_EQ(panel()->pings, 1);
    EXPECT_EQ(panel()->lastInt, -3);
    EXPECT_FLOAT_EQ(panel()->lastFloat, 2.0f) << "an integer literal serves a float argument";
    EXPECT_TRUE(panel()->lastBool);
    // DataKitchen comes first on Panel but registers no methods, so the search for SetName has to
    // pass over it to reach DataTarget.
    EXPECT_EQ(panel()->lastString, "Chapter 2") << "without a type, the first component with the method is the target";
    EXPECT_EQ(world->Find("Canvas/Sub")->GetComponent<DataSubTarget>()->lastInt, 8)
        << "a subclass instance answers to its base type and its methods";
}

TEST_F(BindingTest, MismatchedBindingsAreRefused) {
    // A fault in the binding as a whole is reported at this path; a fault in one key adds that
    // key, such as /arg or /target.
    const std::string at = "scenes/Ui.json: /objects/0/children/0/components/0/onClick/0";
    struct Case {
        const char* binding;
        std::string expected;
    } cases[] = {
        {R"({"target": "@Canvas/Panel:DataTarget", "method": "Jump"})", at + ": DataTarget has no method 'Jump'"},
        {R"({"target": "@Canvas/Panel", "method": "Jump"})", at + ": no component of 'Canvas/Panel' has a method 'Jump'"},
        {R"({"target": "@Canvas/Panel:DataTarget", "method": "SetInt"})",
         at + ": method 'SetInt' of DataTarget takes an int: give \"arg\""},
        {R"({"target": "@Canvas/Panel:DataTarget", "method": "SetInt", "arg": 2.5})",
         at + "/arg: method 'SetInt' of DataTarget takes an int, got 2.5"},
        {R"({"target": "@Canvas/Panel:DataTarget", "method": "SetBool", "arg": "yes"})",
         at + "/arg: method 'SetBool' of DataTarget takes a bool, got a string"},
        {R"({"target": "@Canvas/Panel:DataTarget", "method": "Ping", "arg": 1})",
         at + "/arg: method 'Ping' of DataTarget takes no argument, got 1"},
        {R"({"target": "@Canvas/Nowhere", "method": "Ping"})",
         at + ": dangling reference '@Canvas/Nowhere': no object 'Canvas/Nowhere' in this file"},
        {R"({"target": "Canvas/Panel", "method": "Ping"})", at + "/target: a binding needs a target \"@Object\" or \"@Object:Type\""},
        {R"({"target": "@Canvas/Panel", "method": "Ping", "delay": 1})", at + "/delay: unknown key 'delay' of a binding"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.binding);
        ContentErrors errors = Build(c.binding);
        // The whole list is compared, so a broken binding must give exactly one error, with no
        // follow-on errors after it.
        EXPECT_EQ(errors.lines(), std::vector<std::string>{c.expected});
        // A refused scene must leave no roots behind, which also gives the next case an empty
        // world to build in.
        EXPECT_TRUE(world->roots().empty());
    }
}
