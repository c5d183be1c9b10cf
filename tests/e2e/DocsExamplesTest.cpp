// Every JSON example of the content documentation loads without an error, against the
// shipped content and the game's own classes, so the documentation cannot drift away
// from what the loader accepts.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "GameClasses.h"
#include "platform/anim/AnimatorController.h"
#include "platform/app/App.h"
#include "platform/scene/ContentFile.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/TemplateLibrary.h"
#include "support/TestSupport.h"

using namespace eng;
using json = nlohmann::json;

namespace {

const std::string SOURCE = std::string(TEST_FIXTURES_DIR) + "/../..";

struct Example {
    std::string doc; // the file it is in
    int line = 0;    // where the block starts
    std::string text;
};

std::vector<Example> JsonBlocks(const std::string& doc) {
    std::string text = testsupport::ReadFile(SOURCE + "/" + doc);
    std::vector<Example> out;
    size_t at = 0;
    while ((at = text.find("```json\n", at)) != std::string::npos) {
        // The opening mark is 8 characters long and the closing one, with its line break, 4. The
        // text keeps its last line break.
        size_t start = at + 8, end = text.find("\n```", start);
        if (end == std::string::npos)
            break;
        int line = 1 + int(std::count(text.begin(), text.begin() + long(at), '\n'));
        out.push_back({doc, line, text.substr(start, end - start + 1)});
        at = end + 4;
    }
    return out;
}

class DocsExamplesTest : public ::testing::Test {
  protected:
    // The classes must be registered before anything loads, as component types are looked up by
    // name. The content folder is shared by the whole process, so the old one is remembered.
    void SetUp() override {
        RegisterEngineClasses();
        RegisterGameClasses();
        previous = Resources::ContentFolder();
        Resources::SetContentFolder(SOURCE + "/content");
    }
    void TearDown() override {
        // Templates and resources loaded from the shipped content are dropped before the old
        // folder returns, so later tests do not meet them.
        TemplateLibrary::Clear();
        Resources::Clear();
        Resources::SetContentFolder(previous);
    }
    World world;
    std::string previous;
};

TEST_F(DocsExamplesTest, EveryContentExampleLoads) {
    auto examples = JsonBlocks("docs/content-format.md");
    // Without a minimum, a moved document or a changed fence would yield no blocks and the loop
    // would pass without testing any.
    ASSERT_GE(examples.size(), 6u);
    for (const Example& e : examples) {
        SCOPED_TRACE(e.doc + ":" + std::to_string(e.line));
        const std::string file = "docs/example.json";
        ParsedFile parsed = ContentFile::Parse(file, e.text);
        ASSERT_TRUE(parsed.Ok()) << FormatErrors(parsed.errors) << e.text;
        ContentErrors errors;
        // The keys decide how an example is loaded: "roots" makes it a scene, "type" a single
        // component, and anything else is taken as a node.
        if (parsed.doc.contains("roots")) {
            errors = SceneLoader::LoadScene(file, parsed.doc).errors;
        } else if (parsed.doc.contains("type")) {
            // A component on its own: on a node of its own.
            json node = {{"name", "Example"}, {"components", json::array({parsed.doc})}};
            errors = SceneLoader::LoadTemplate(file, node).errors;
        } else {
            errors = SceneLoader::LoadTemplate(file, parsed.doc).errors;
        }
        EXPECT_TRUE(errors.empty()) << FormatErrors(errors) << e.text;
    }
}

TEST_F(DocsExamplesTest, TheAnimationExampleLoads) {
    auto examples = JsonBlocks("docs/animation-format.md");
    ASSERT_GE(examples.size(), 1u);
    for (const Example& e : examples) {
        SCOPED_TRACE(e.doc + ":" + std::to_string(e.line));
        // The animation text goes straight to json::parse, which throws on bad syntax and so fails
        // the test.
        auto parsed = AnimatorController::Parse("anim/example.json", json::parse(e.text));
        EXPECT_NE(parsed.controller, nullptr) << FormatErrors(parsed.errors);
    }
}

} // namespace
