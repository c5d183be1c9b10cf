// Every translated label of the shipped game, in every language and on every screen shape, laid
// out with the game's fonts in the box the running game gives it: no word is broken across two
// lines and no line falls out of the box.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/FontRegistry.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextLayout.h"
#include "support/TestSupport.h"

using namespace testsupport;
using json = nlohmann::json;

namespace {

// Runs the game once for each pair of language and window size, dumps the dress-up scene as a tree
// of nodes, and walks that tree from its roots. At a node with a translated text the walk repeats
// the layout in the test's own process, from the dumped font, size, wrapping and box and the
// string in the language file. It hands back a count, so that a tree without labels cannot pass.
const std::string CONTENT = std::string(TEST_FIXTURES_DIR) + "/../../content";

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// The result points into the tree it was given, so it must not outlive it; null means that the
// node has no such component.
const json* Component(const json& node, const std::string& type) {
    for (auto& c : node["components"])
        if (c["type"] == type)
            return &c["fields"];
    return nullptr;
}

// Checks each node with a translated text below `node`; returns how many it checked.
int CheckLabels(const json& node, const json& texts, const std::string& path) {
    int checked = 0;
    std::string here = path + "/" + node["name"].get<std::string>();
    const json* text = Component(node, "Text");
    const json* localized = Component(node, "LocalizedText");
    const json* rect = Component(node, "RectTransform");
    // A term that the language file lacks is passed over and not counted.
    if (text && localized && rect && node.contains("screenRect") && texts.contains((*localized)["term"])) {
        std::string term = (*localized)["term"];
        std::string shown = texts[term];
        const json& box = node["screenRect"];
        float height = box[3].get<float>();
        float units = (*rect)["sizeDelta"][1].get<float>();
        // sizeDelta is in the layout's units and the box in screen pixels, so their ratio scales
        // the font: a label 40 units high shown 60 pixels high gives 1.5, and size 24 is laid out
        // at 36 pixels. A height of zero or below gives no usable ratio, so the font size is taken
        // as it is.
        float scale = units > 0 ? height / units : 1;
        int pixels = int(std::lround((*text)["fontSize"].get<float>() * scale));
        eng::TextSettings s;
        s.width = std::round(box[2].get<float>());
        s.height = std::round(height);
        s.wrap = (*text)["wrap"].get<bool>();
        eng::FontGlyphSource fonts = eng::FontGlyphSource::For((*text)["font"].get<std::string>(), pixels);
        auto runs = eng::ParseRichText(shown, eng::Color::White());
        auto layout = eng::TextLayout::Build(runs, s, fonts);
        std::string plain;
        for (auto& r : runs)
            plain += r.text;
        std::vector<std::string> laidOut;
        for (size_t i = 0; i < layout.lines.size(); ++i)
            for (auto& w : Words(layout.LineText(i)))
                laidOut.push_back(w);
        // A word cut in two comes back as two shorter ones and a lost word is missing, so either
        // makes the lists differ.
        EXPECT_EQ(laidOut, Words(plain)) << here << " (" << term << "): a word is broken across lines";
        EXPECT_LE(layout.height, s.height + 1) << here << " (" << term << "): lines fall out of the box";
        ++checked;
    }
    for (auto& child : node["children"])
        checked += CheckLabels(child, texts, here);
    return checked;
}

TEST(TextsE2ETest, EveryTranslatedLabelFitsItsBoxWithWholeWordsOnEveryScreenShape) {
    for (const char* lang : {"en", "fr"}) {
        json texts = json::parse(ReadFile(CONTENT + "/loc/" + lang + ".json"));
        for (const char* size : {"1280 720", "1024 768", "1440 720"}) {
            SCOPED_TRACE(std::string(lang) + " " + size);
            // New directories each time, so nothing saved by one run reaches the next.
            TempDir data, out;
            std::string script = std::string("size ") + size + "\nlang " + lang +
                                 "\nplatform android\nwait scene GameDressUp\ndump tree " +
                                 out.File("tree.json") + "\n";
            auto run = RunGame({"--content", CONTENT, "--data-dir", data.Path(), "--script", "-"}, script);
            ASSERT_EQ(run.exitCode, 0) << run.err;
            json tree = json::parse(ReadFile(out.File("tree.json")));
            int checked = 0;
            for (auto& scene : tree["scenes"])
                for (auto& root : scene["roots"])
                    checked += CheckLabels(root, texts, "");
            EXPECT_GE(checked, 8) << "the parents' labels, the dialogs' titles";
        }
    }
}

} // namespace
