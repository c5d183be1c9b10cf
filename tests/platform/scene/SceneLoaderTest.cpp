/*
 * Feeds scene JSON to SceneLoader as text, as a file or as a parsed value, and checks the scene or
 * the errors that come back. Small helpers build texts around a single fault, and the error table
 * names each expected error by file, JSON pointer and message. Loading takes two passes: nodes and
 * plain fields first, references once the nodes exist. References into templates go through
 * TemplateLibrary, which keeps the loaded trees, so tests can compare pointers with them. The dump
 * test closes the loop by loading what FieldCodec wrote.
 */
#include "platform/scene/SceneLoader.h"

#include <gmock/gmock.h>

#include "platform/scene/FieldCodec.h"
#include "platform/scene/SceneTestClasses.h"

namespace scenetest {
namespace {

using ::testing::HasSubstr;
using json = nlohmann::json;

// JSON pointer to the fields that WithProbe fills in: first root, first component. Cases append
// the field name, and an index for an array element, as in F + "/numbers/1".
const std::string F = "/roots/0/components/0/fields";

// Root "A" (a Probe with these fields, child "Kid") and root "B" (a Marker).
std::string WithProbe(const std::string& fields) {
    // The fields text is pasted in unchecked, so a case can pass broken JSON. The text before it
    // is 68 characters long and some expected columns depend on that: {"count": adds 10 with its
    // space, so the value starts at column 79, where the 1e400 case reports its overflow. Changing
    // this prefix moves those columns.
    return R"({"roots": [{"name": "A", "components": [{"type": "Probe", "fields": )" + fields +
           R"(}], "children": [{"name": "Kid"}]}, {"name": "B", "components": [{"type": "Marker"}]}]})";
}

std::string Repeat(const std::string& part, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += part;
    return out;
}

// The component has no "fields" key, so the type is the one thing that can be wrong with it.
std::string WithComponent(const std::string& type) {
    return R"({"roots": [{"name": "A", "components": [{"type": ")" + type + R"("}]}]})";
}

std::string Nested(int levels) {
    // Built from the inside out: the leaf comes first and each round wraps it in one more parent.
    // Nested(2) gives N, N, Leaf, so the leaf sits at depth levels + 1.
    std::string text = R"({"name": "Leaf"})";
    for (int i = 0; i < levels; ++i)
        text = R"({"name": "N", "children": [)" + text + "]}";
    return R"({"roots": [)" + text + "]}";
}

std::string NestedPointer(int depth) {
    // Depth counts from 1 for the root itself, so the loop adds depth - 1 steps: depth 1 gives
    // "/roots/0" and depth 3 gives "/roots/0/children/0/children/0".
    std::string p = "/roots/0";
    for (int i = 1; i < depth; ++i)
        p += "/children/0";
    return p;
}

// One faulty text and the error it must cause. The file and the pointer must match exactly, the
// fragment may be any part of the message. An empty pointer stands for the document as a whole, as
// with invalid JSON. The file differs from the default when the fault lies inside a template and
// the error is reported against that template.
struct ErrorCase {
    std::string name;
    std::string text;
    std::string pointer;
    std::string fragment;
    std::string file = "scenes/T.json";
};

class SceneLoaderTest : public ContentTest {};

TEST_F(SceneLoaderTest, ReportsWhereAndWhatIsWrong) {
    // Both binding texts lack their closing brace, so that a case can either add an "arg" or close
    // the object at once. Hit takes an int and Ping takes nothing, which covers a missing, a wrong
    // and a surplus argument.
    const std::string hit = R"({"target": "A", "component": "Probe", "method": "Hit")";
    const std::string ping = R"({"target": "A", "component": "Probe", "method": "Ping")";
    // Some expected values are worked out from the text. The parser's nesting case has six levels
    // open before its first bracket at column 79, so the 251st bracket opens level 257 and is
    // reported at column 78 + 251 = 329. Nested(70) reaches only 143 JSON levels, below that limit
    // of 256, so the loader's own MAX_DEPTH check answers; its leaf is at depth 71, and a
    // MAX_DEPTH above 70 would need a deeper text. The shortened text keeps "a" and 18 whole
    // letters, 1 + 18 * 2 = 37 bytes of the original 43.
    const std::vector<ErrorCase> cases = {
        {"unknown type", WithComponent("Nope"), "/roots/0/components/0/type",
         "unknown component type 'Nope'"},
        {"not a component", WithComponent("SceneNode"), "/roots/0/components/0/type",
         "'SceneNode' is not a component type"},
        {"cannot be created", WithComponent("AbstractPart"), "/roots/0/components/0/type",
         "cannot be created"},
        {"unknown field", WithProbe(R"({"colour": 1})"), F + "/colour", "unknown field 'colour' on Probe"},
        {"run-time field", WithProbe(R"({"runtime": 1})"), F + "/runtime", "not stored in content"},
        {"int from text", WithProbe(R"({"count": "seven"})"), F + "/count",
         "expected int, found text \"seven\""},
        {"int from float", WithProbe(R"({"count": 1.5})"), F + "/count", "expected int, found float 1.5"},
        {"int out of range", WithProbe(R"({"count": 3000000000})"), F + "/count", "out of range for int"},
        {"float from bool", WithProbe(R"({"speed": true})"), F + "/speed", "expected float, found bool true"},
        {"bool from int", WithProbe(R"({"flag": 1})"), F + "/flag", "expected bool, found int 1"},
        {"text from int", WithProbe(R"({"label": 5})"), F + "/label", "expected text, found int 5"},
        {"short vector", WithProbe(R"({"anchor": [1]})"), F + "/anchor",
         "expected vector3 [x, y, z], found array of 1"},
        {"vector element", WithProbe(R"({"offset": [1, "x"]})"), F + "/offset/1",
         "expected a number, found text"},
        {"bad hex colour", WithProbe(R"({"tint": "#12345"})"), F + "/tint", "invalid colour"},
        {"missing sprite", WithProbe(R"({"icon": "art/none.svg"})"), F + "/icon",
         "sprite file 'art/none.svg' does not exist"},
        {"sprite from int", WithProbe(R"({"icon": 3})"), F + "/icon", "expected sprite"},
        {"array from text", WithProbe(R"({"numbers": "1,2"})"), F + "/numbers", "expected array of int"},
        {"array element", WithProbe(R"({"numbers": [1, "two"]})"), F + "/numbers/1",
         "expected int, found text"},
        {"enum name", WithProbe(R"({"group": "Hat"})"), F + "/group",
         "unknown value 'Hat' of enum Group (one of: Hair, Dress, Shoes)"},
        {"enum from bool", WithProbe(R"({"group": true})"), F + "/group", "expected enum Group"},
        {"broken child path", WithProbe(R"({"target": {"node": "A/Missing"}})"), F + "/target",
         "broken reference: node 'A/Missing' not found ('A' has no child 'Missing')"},
        {"no such root", WithProbe(R"({"target": {"node": "Nowhere/Kid"}})"), F + "/target",
         "no root named 'Nowhere'"},
        {"reference as text", WithProbe(R"({"target": "A/Kid"})"), F + "/target", "expected node reference"},
        {"no such component", WithProbe(R"({"partner": {"node": "A/Kid"}})"), F + "/partner",
         "broken reference: node 'A/Kid' has no Probe component"},
        {"component of another type", WithProbe(R"({"partner": {"node": "B", "component": "Marker"}})"),
         F + "/partner", "expected a Probe, found Marker"},
        {"component on a node field", WithProbe(R"({"target": {"node": "B", "component": "Marker"}})"),
         F + "/target/component", "takes no \"component\""},
        {"missing template", WithProbe(R"({"target": {"template": "templates/nope.json"}})"), F + "/target",
         "template 'templates/nope.json' does not exist"},
        {"path in a template",
         WithProbe(R"({"target": {"template": "templates/items/hair1.json", "path": "Root"}})"),
         F + "/target", "template 'templates/items/hair1.json' node 'Root' not found"},
        {"broken template", WithProbe(R"({"target": {"template": "templates/broken/bad_field.json"}})"),
         F + "/target", "template 'templates/broken/bad_field.json' failed to load"},
        {"broken template's own error",
         WithProbe(R"({"target": {"template": "templates/broken/bad_field.json"}})"),
         "/components/0/fields/nope", "unknown field 'nope' on Probe", "templates/broken/bad_field.json"},
        {"template cycle", WithProbe(R"({"target": {"template": "templates/cycle/a.json"}})"), "",
         "cycle: templates/cycle/a.json -> templates/cycle/b.json -> templates/cycle/a.json",
         "templates/cycle/a.json"},
        {"unknown method",
         WithProbe(R"({"onTap": [{"target": "A", "component": "Probe", "method": "Jump"}]})"),
         F + "/onTap/0/method", "Probe has no method 'Jump'"},
        {"argument kind", WithProbe(R"({"onTap": [)" + hit + R"(, "arg": "x"}]})"), F + "/onTap/0/arg",
         "expected int argument of Probe.Hit, found text"},
        {"argument missing", WithProbe(R"({"onTap": [)" + hit + "}]}"), F + "/onTap/0",
         "Probe.Hit needs an int argument"},
        {"argument not taken", WithProbe(R"({"onTap": [)" + ping + R"(, "arg": 3}]})"), F + "/onTap/0/arg",
         "Probe.Ping takes no argument"},
        {"binding target",
         WithProbe(R"({"onTap": [{"target": "A/Nope", "component": "Probe", "method": "Ping"}]})"),
         F + "/onTap/0/target", "broken reference: node 'A/Nope' not found"},
        {"binding component",
         WithProbe(R"({"onTap": [{"target": "B", "component": "Probe", "method": "Ping"}]})"),
         F + "/onTap/0/target", "node 'B' has no Probe component"},
        {"binding argument reference",
         WithProbe(
             R"({"onTap": [{"target": "A", "component": "Probe", "method": "Grab", "arg": {"node": "B", "component": "Marker"}}]})"),
         F + "/onTap/0/arg", "expected a Probe, found Marker"},
        {"unknown node key", R"({"roots": [{"name": "A", "colour": 1}]})", "/roots/0/colour",
         "unknown key 'colour' in a node"},
        {"position kind", R"({"roots": [{"name": "A", "position": "up"}]})", "/roots/0/position",
         "expected vector3"},
        {"name with slash", R"({"roots": [{"name": "A/B"}]})", "/roots/0/name", "without '/'"},
        {"no roots", "{}", "", "a scene needs \"roots\""},
        {"invalid JSON", "{\n  \"roots\": [\n    {\"name\": \"A\",}\n  ]\n}", "",
         "invalid JSON at line 3, column 18"},
        {"too deep", Nested(70), NestedPointer(SceneLoader::MAX_DEPTH + 1), "nesting too deep"},
        // Numbers, texts and nesting that once ended the game instead of being reported.
        {"number too large for a double", WithProbe(R"({"count": 1e400})"), "",
         "invalid JSON at line 1, column 79: number overflow parsing '1e400'"},
        {"long non-ASCII text of the wrong kind",
         WithProbe(R"({"count": ")" + Repeat("\u00e9", 21) + R"("})"), F + "/count", "expected int"},
        {"long text cut between letters", WithProbe(R"({"count": "a)" + Repeat("\u00e9", 21) + R"("})"),
         F + "/count", "found text \"a" + Repeat("\u00e9", 18) + "...\""},
        {"JSON nested deeper than the parser allows",
         WithProbe(R"({"count": )" + Repeat("[", 100000) + Repeat("]", 100000) + "}"), "",
         "invalid JSON at line 1, column 329: nested deeper than 256 levels"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Templates loaded for one case must not carry over into the next: two cases in a row use
        // templates/broken/bad_field.json, one for the error in the scene and one for the error in
        // the template itself.
        TemplateLibrary::Clear();
        // The path given here is the one that errors in the text carry as their file, which is why
        // it equals the default in ErrorCase.
        auto result = SceneLoader::LoadSceneText("scenes/T.json", c.text);
        // Any error means no scene at all; a partly built one is not handed out.
        EXPECT_EQ(result.value, nullptr);
        bool found = false;
        // One fault can produce several errors, so the list is searched instead of compared. The
        // broken template, for example, gives one error in the scene that refers to it and another
        // in its own file.
        for (auto& e : result.errors)
            if (e.file == c.file && e.pointer == c.pointer && e.message.find(c.fragment) != std::string::npos)
                found = true;
        EXPECT_TRUE(found) << "got:\n" << FormatErrors(result.errors);
    }
}

TEST_F(SceneLoaderTest, CollectsEveryErrorOfAFile) {
    // Four faults in two roots. None of them hides another: the bad count does not stop target
    // from being looked up, and the unknown component on B does not stop B's child from being
    // checked.
    auto result = SceneLoader::LoadSceneText("scenes/T.json", R"({"roots": [
        {"name": "A", "components": [{"type": "Probe", "fields": {"count": "x", "target": {"node": "Gone"}}}]},
        {"name": "B", "components": [{"type": "Nope"}], "children": [{"name": 4}]}]})");
    EXPECT_EQ(result.value, nullptr);
    // The pointers are compared in order and in number, so an extra follow-up error would fail the
    // test as well as a missing one.
    std::vector<std::string> pointers;
    for (auto& e : result.errors)
        pointers.push_back(e.pointer);
    // The broken reference is found in the second pass, after every node is built.
    EXPECT_THAT(pointers, ::testing::ElementsAre(F + "/count", "/roots/1/components/0/type",
                                                 "/roots/1/children/0/name", F + "/target"));
}

TEST_F(SceneLoaderTest, BuildsEveryKindAndResolvesForwardAndTemplateReferences) {
    auto result = SceneLoader::LoadSceneFile("scenes/Main.json");
    ASSERT_TRUE(result.Ok()) << FormatErrors(result.errors);
    Scene& scene = *result.value;
    // The scene takes its name from the file name without folder and extension.
    EXPECT_EQ(scene.Name(), "Main");
    SceneNode* canvas = scene.FindPath("Canvas");
    SceneNode* panel = scene.FindPath("Canvas/PanelItems");
    SceneNode* doll = scene.FindPath("Doll");
    ASSERT_TRUE(canvas && panel && doll);

    EXPECT_EQ(canvas->GetTag(), "UI");
    EXPECT_EQ(canvas->GetLocalPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(canvas->GetLocalRotation(), 45);
    EXPECT_EQ(canvas->GetLocalScale(), Vec3(2, 2, 1));
    EXPECT_FALSE(panel->IsActiveSelf());

    auto* p = canvas->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 42);
    EXPECT_EQ(p->group, Group::Shoes);
    // 1.5 and 0.25 have exact binary forms, so plain equality is enough for the float and the
    // double.
    EXPECT_EQ(p->speed, 1.5f);
    EXPECT_EQ(p->precise, 0.25);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->big, 9007199254740993LL); // beyond a double's precision
    EXPECT_EQ(p->label, "hello");
    EXPECT_EQ(p->offset, Vec2(3, 4));
    EXPECT_EQ(p->anchor, Vec3(5, 6, 7));
    EXPECT_EQ(p->tint, Color(1, 128 / 255.0f, 0, 128 / 255.0f));
    ASSERT_TRUE(p->icon && p->icon->texture);
    EXPECT_EQ(p->icon->path, "art/hair1.svg");
    EXPECT_EQ(p->icon->rect, (Rect{0, 0, 120, 80}));
    EXPECT_EQ(p->title.term, "menu.title");
    EXPECT_EQ(p->numbers, (std::vector<int32_t>{1, 2, 3}));

    auto* panelProbe = panel->GetComponent<Probe>();
    EXPECT_EQ(p->target.Get(), panel->Find("Slot")); // declared after the field that names it
    EXPECT_EQ(p->partner.Get(), panelProbe);
    EXPECT_EQ(panelProbe->group, Group::Dress);
    EXPECT_EQ(panelProbe->tint, Color(0.25f, 0.5f, 0.75f, 1));
    // This sprite has its own pivot and pixelsPerUnit, unlike the (0.5, 0.5) and 100 that
    // Resources::LoadSprite gives for a plain path.
    EXPECT_EQ(panelProbe->icon->pivot, Vec2(0, 1));
    EXPECT_EQ(panelProbe->icon->pixelsPerUnit, 50);
    EXPECT_EQ(panelProbe->icon->rect, (Rect{0, 0, 3, 2}));
    EXPECT_EQ(panel->GetComponent<Marker>()->note, "second");

    // Fields not given keep the values the class gives them.
    auto* dollProbe = doll->GetComponent<Probe>();
    EXPECT_EQ(dollProbe->count, 7);
    EXPECT_EQ(dollProbe->label, "default");
    EXPECT_FALSE(dollProbe->IsEnabled());

    // One shared template tree, outside any scene.
    EXPECT_EQ(TemplateLibrary::Count(), 1u);
    // Get returns the tree that the scene's references already point into. The pointer comparisons
    // below rely on this, since a second copy would have equal values but other addresses.
    auto hair = TemplateLibrary::Get("templates/items/hair1.json");
    ASSERT_TRUE(hair.Ok());
    EXPECT_EQ(hair.root->GetScene(), nullptr);
    auto* hairProbe = hair.root->GetComponent<Probe>();
    EXPECT_EQ(dollProbe->partner.Get(), hairProbe);
    EXPECT_EQ(dollProbe->target.Get(), hair.root->Find("Tip"));
    ASSERT_EQ(p->items.size(), 3u);
    EXPECT_EQ(p->items[0].Get(), panelProbe);
    // An empty reference keeps its place in the array, so the template's Probe stays at index 2
    // and does not move up to 1.
    EXPECT_FALSE(p->items[1]);
    EXPECT_EQ(p->items[2].Get(), hairProbe);

    // Bindings run in the order they are listed. The results only tell whether each call worked;
    // the journal shows which method ran, on which node and with which argument.
    auto calls = p->onTap.Invoke();
    for (auto& r : calls)
        EXPECT_TRUE(r.Ok()) << r.message;
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Hit 3 on PanelItems", "Grab PanelItems on Canvas",
                                                   "SetSpeed 2 on Canvas", "Ping on PanelItems"}));
}

TEST_F(SceneLoaderTest, TemplatesNeverWakeAndTheirClonesReferToThemselves) {
    World world;
    auto loaded = SceneLoader::LoadSceneFile("scenes/Second.json");
    ASSERT_TRUE(loaded.Ok()) << FormatErrors(loaded.errors);
    // The world takes ownership and loaded.value is empty afterwards. Adding the scene is also
    // what wakes it and writes "Awake Stage"; loading alone writes nothing.
    world.AddScene(std::move(loaded.value));
    auto hair = TemplateLibrary::Get("templates/items/hair1.json");
    ASSERT_TRUE(hair.Ok());
    auto* original = hair.root->GetComponent<Probe>();
    // A scene that is awake refers to this template, yet the template itself stays asleep.
    EXPECT_FALSE(original->IsAwake());
    EXPECT_EQ(original->partner.Get(), original); // "." is the template root
    EXPECT_EQ(original->target.Get(), hair.root->Find("Tip"));
    EXPECT_EQ(original->icon->rect, (Rect{0, 0, 64, 48})); // size from the SVG viewBox

    // References that point inside the template are redirected to the matching parts of the clone:
    // partner goes from original to copy, and target from the template's Tip to the clone's.
    // Without that, changing a clone through them would change the shared template.
    SceneNode* clone = world.Instantiate(*hair.root);
    auto* copy = clone->GetComponent<Probe>();
    EXPECT_TRUE(copy->IsAwake());
    EXPECT_EQ(copy->partner.Get(), copy);
    EXPECT_EQ(copy->target.Get(), clone->Find("Tip"));
    EXPECT_FALSE(original->IsAwake());
    // Two entries, one from AddScene and one from Instantiate. A third would mean the template had
    // woken too.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Awake Stage", "Awake Hair1"}));
}

TEST_F(SceneLoaderTest, DumpedFieldsLoadBackToTheSameValues) {
    auto first = SceneLoader::LoadSceneFile("scenes/Main.json");
    ASSERT_TRUE(first.Ok()) << FormatErrors(first.errors);
    // Content mode leaves out run-time fields. It has to, because the loader rejects them with
    // "not stored in content" and the dump could not be loaded again.
    auto dump = [](const Scene& scene) {
        json roots = json::array();
        for (SceneNode* r : scene.Roots())
            roots.push_back(FieldCodec::DumpNode(*r, FieldCodec::DumpMode::Content));
        // The inner braces hold a pair that starts with a string, which nlohmann::json turns into
        // an object with the key "roots", not into an array.
        return json{{"roots", roots}};
    };
    json dumped = dump(*first.value);

    auto fields = FieldCodec::DumpFields(*first.value->FindPath("Canvas")->GetComponent<Probe>());
    // Enums are written by name, the form in which the loader's messages list them.
    EXPECT_EQ(fields["group"], "Shoes");
    EXPECT_EQ(fields["icon"], "art/hair1.svg");
    // References are written as full paths from a root of the scene, so they do not depend on
    // where the referring component sits.
    EXPECT_EQ(fields["partner"], (json{{"node", "Canvas/PanelItems"}, {"component", "Probe"}}));
    EXPECT_EQ(fields["items"][1], nullptr);
    // There is no "path" key because the component is on the template's root node.
    EXPECT_EQ(fields["items"][2], (json{{"template", "templates/items/hair1.json"}, {"component", "Probe"}}));
    EXPECT_EQ(fields["onTap"][1], (json{{"target", "Canvas"},
                                        {"component", "Probe"},
                                        {"method", "Grab"},
                                        {"arg", {{"node", "Canvas/PanelItems"}, {"component", "Probe"}}}}));
    EXPECT_EQ(fields["runtime"], 0); // the automation dump shows run-time fields too
    EXPECT_FALSE(dumped["roots"][0]["components"][0]["fields"].contains("runtime"));

    // LoadScene takes the parsed value directly, so text parsing plays no part in this round trip.
    auto second = SceneLoader::LoadScene("scenes/Dumped.json", dumped);
    ASSERT_TRUE(second.Ok()) << FormatErrors(second.errors) << dumped.dump(2);
    // Object keys compare in any order but array elements by position, so roots, children,
    // components and list fields must come back in the order they had.
    EXPECT_EQ(dump(*second.value), dumped);
}

} // namespace
} // namespace scenetest
