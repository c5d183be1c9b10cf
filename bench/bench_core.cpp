#include <benchmark/benchmark.h>

#include "platform/core/World.h"

using namespace eng;

namespace {

// A behaviour with a little work per frame, as a game behaviour has.
class Spinner : public Behaviour {
    ENG_CLASS(Spinner)
  public:
    static void Describe(ClassBuilder<Spinner>& c) {
        c.base<Behaviour>();
        c.field("speed", &Spinner::speed);
        c.field("target", &Spinner::target);
    }
    float speed = 1;
    Ref<Spinner> target;

  protected:
    void Update() override { Node()->SetLocalRotation(Node()->GetLocalRotation() + speed); }
};

void Register() {
    RegisterCoreClasses();
    ClassRegistry::Register<Spinner>();
}

// One frame of a scene of 1000 nodes (ten roots of a hundred), each with a behaviour.
void BM_FrameOf1000Behaviours(benchmark::State& state) {
    Register();
    World world;
    for (int r = 0; r < 10; ++r) {
        SceneNode* root = world.ActiveScene().CreateNode("root" + std::to_string(r));
        root->AddComponent<Spinner>();
        SceneNode* parent = root;
        for (int i = 1; i < 100; ++i) {
            SceneNode* n = (i % 10 == 0 ? root : parent)->CreateChild("n" + std::to_string(i));
            n->AddComponent<Spinner>();
            parent = n;
        }
    }
    world.Step(1 / 60.f);
    for (auto _ : state)
        world.Step(1 / 60.f);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameOf1000Behaviours);

// Clone a 50-node template (wakes its behaviours) and destroy the copy at the end of the frame.
void BM_CloneAndDestroy50NodeTemplate(benchmark::State& state) {
    Register();
    World world;
    auto tmpl = std::make_unique<SceneNode>("template");
    tmpl->AddComponent<Spinner>();
    SceneNode* parent = tmpl.get();
    for (int i = 1; i < 50; ++i) {
        SceneNode* n = parent->CreateChild("n" + std::to_string(i));
        auto* s = n->AddComponent<Spinner>();
        s->target = Ref<Spinner>(tmpl->GetComponent<Spinner>());
        if (i % 5 == 0)
            parent = n;
    }
    for (auto _ : state) {
        SceneNode* copy = world.Instantiate(*tmpl);
        Object::Destroy(copy);
        world.EndFrame();
    }
}
BENCHMARK(BM_CloneAndDestroy50NodeTemplate);

} // namespace
