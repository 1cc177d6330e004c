/*
 * Checks that a Ref reads as absent once its target is gone, when the target is of another type or
 * when it is null, and that copying a template redirects references within the tree. Destruction
 * takes effect at the end of a frame, so the world is stepped before absence is expected. Holder
 * supplies several kinds of reference for the copy test, including one that points out of the
 * tree.
 */
#include "support/WorldFixture.h"

using namespace engine;
using namespace testsupport;

namespace {
class Holder : public Component {
    SH_COMPONENT(Holder)
public:
    Ref<GameObject> object;
    Ref<Transform> xform;
    Ref<Probe> probe;
    std::vector<Ref<GameObject>> list;
    Ref<GameObject> outside;
    // A field left out of this chain would not be shown to the Reflector.
    void Reflect(Reflector& r) override { r("object", object)("xform", xform)("probe", probe)("list", list)("outside", outside); }
};
}  // namespace

using RefTest = WorldTest;

TEST_F(RefTest, ReadsAbsentAfterDestroyAndAfterSlotReuse) {
    GameObject* a = Make("A");
    Probe* p = a->AddComponent<Probe>();
    Ref<GameObject> ra(a);
    Ref<Transform> rt(&a->transform);
    Ref<Probe> rp(p);
    Ref<Component> rc(p);
    EXPECT_EQ(ra.get(), a);
    EXPECT_EQ(rt.get(), &a->transform);
    EXPECT_EQ(rp.get(), p);
    world->Destroy(a);
    EXPECT_TRUE(ra);  // readable until the end of the frame
    StepFrames(1);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rt);
    EXPECT_FALSE(rp);
    EXPECT_FALSE(rc);
    // If the slot is reused, the old refs must still not resolve to the new object or its probe.
    GameObject* b = Make("B");  // likely reuses the slot
    b->AddComponent<Probe>();
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rp);
    // Testing an absent Ref is allowed; following it throws.
    EXPECT_THROW((void)ra->name, EngineError);
}

TEST_F(RefTest, TypedComponentRefRejectsOtherTypes) {
    GameObject* a = Make("A");
    Holder* h = a->AddComponent<Holder>();
    // The handle is live, as the Holder lookup below shows, so it is the type alone that makes
    // this read as absent.
    Ref<Probe> wrong = Ref<Probe>::FromHandle(h->handle());
    EXPECT_FALSE(wrong);
    EXPECT_EQ(Ref<Holder>::FromHandle(h->handle()).get(), h);
    EXPECT_FALSE(Ref<Probe>(nullptr));
}

TEST_F(RefTest, TemplateCopiesRemapInnerReferences) {
    auto tmpl = world->CreateTemplate("Door");
    GameObject* root = tmpl->root.get();
    GameObject* leaf = world->CreateObject("Leaf", root);
    Probe* leafProbe = leaf->AddComponent<Probe>();
    Holder* h = root->AddComponent<Holder>();
    GameObject* outside = Make("Outside");
    h->object = leaf;
    h->xform = &leaf->transform;
    h->probe = leafProbe;
    h->list = {leaf, root};
    h->outside = outside;
    // Objects under a template stay inactive, so the Probe added above has not had Awake.
    EXPECT_FALSE(root->activeInHierarchy());
    EXPECT_TRUE(EventsOf("Awake").empty());

    GameObject* c1 = world->Instantiate(*tmpl, {1, 0, 0}, Transform::EulerToQuat({0, 90, 0}));
    GameObject* c2 = world->Instantiate(*tmpl, {5, 0, 0}, glm::quat(1, 0, 0, 0));
    // Two copies show that each points into its own tree: a reference to the template's leaf or to
    // the other copy's would fail here.
    for (GameObject* copy : {c1, c2}) {
        auto* ch = copy->GetComponent<Holder>();
        GameObject* copyLeaf = copy->FindChild("Leaf");
        ASSERT_NE(copyLeaf, nullptr);
        EXPECT_EQ(ch->object.get(), copyLeaf);
        EXPECT_EQ(ch->xform.get(), &copyLeaf->transform);
        EXPECT_EQ(ch->probe.get(), copyLeaf->GetComponent<Probe>());
        EXPECT_EQ(ch->list[0].get(), copyLeaf);
        EXPECT_EQ(ch->list[1].get(), copy);
        EXPECT_EQ(ch->outside.get(), outside);  // outside the tree: kept as it was
        EXPECT_TRUE(copyLeaf->activeInHierarchy());
    }
    EXPECT_NEAR(c1->transform.position().x, 1.0f, 1e-6f);
    EXPECT_NEAR(c1->transform.eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(h->object.get(), leaf);  // the template itself is untouched
}
