#include "platform/app/App.h"

#include <SDL.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/resource.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/ads/AdPlatform.h"
#include "platform/ads/HouseAdScreen.h"
#include "platform/ads/HouseAdService.h"
#include "platform/ads/HouseAdSettings.h"
#include "platform/anim/AnimClasses.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/app/Application.h"
#include "platform/app/Localization.h"
#include "platform/app/LocalizedText.h"
#include "platform/app/Permissions.h"
#include "platform/app/Screenshot.h"
#include "platform/app/ScreenshotManager.h"
#include "platform/app/ScriptTargets.h"
#include "platform/audio/AudioClasses.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SafeFile.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsClasses.h"
#include "platform/physics/TapDispatcher.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/ImageIO.h"
#include "platform/render/RenderClasses.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/render/SdlRenderer.h"
#include "platform/render/SdlTexture.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/SvgCheck.h"
#include "platform/render/TextureCache.h"
#include "platform/render/TextureLoader.h"
#include "platform/scene/ContentWatcher.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/TemplateLibrary.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FontRegistry.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/Web.h"
#endif
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/UiRenderer.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// What the game's messages to a terminal begin with: "NAME: ".
std::string Says() {
    return Application::Identity().commandName + ": ";
}

constexpr float FIXED_STEP = 1.0f / 60.0f;

// UI nodes and pictures on the stage also say where they are on the screen, so that scripts
// can check the layout and what the stage's camera shows.
void AddScreenRects(const SceneNode& node, json& out, Camera* camera) {
    if (auto* rt = node.GetComponent<RectTransform>()) {
        Rect r = rt->GetScreenRect();
        out["screenRect"] = {r.x, r.y, r.width, r.height};
    } else if (auto* sr = node.GetComponent<SpriteRenderer>(); sr && camera && sr->sprite) {
        Vec3 corners[4];
        if (sr->WorldCorners(corners)) {
            float lox = 1e30f, loy = 1e30f, hix = -1e30f, hiy = -1e30f;
            for (const Vec3& c : corners) {
                Vec3 p = camera->WorldToScreenPoint(c);
                lox = std::min(lox, p.x), hix = std::max(hix, p.x);
                loy = std::min(loy, p.y), hiy = std::max(hiy, p.y);
            }
            out["screenRect"] = {lox, loy, hix - lox, hiy - loy};
        }
    }
    json& children = out["children"];
    size_t i = 0;
    for (auto& child : node.Children())
        if (i < children.size())
            AddScreenRects(*child, children[i++], camera);
}

json DumpTree(const World& world) {
    json scenes = json::array();
    for (Scene* s : world.LoadedScenes()) {
        json roots = json::array();
        for (SceneNode* r : s->Roots()) {
            roots.push_back(FieldCodec::DumpNode(*r));
            AddScreenRects(*r, roots.back(), Camera::main());
        }
        scenes.push_back({{"name", s->Name()}, {"roots", std::move(roots)}});
    }
    return {{"scenes", std::move(scenes)}};
}

json DumpPrefs() {
    json out = json::object();
    for (auto& e : PrefsStore::Dump())
        out[e.key] = e.isInt ? json(e.intValue) : json(e.text);
    return out;
}

// The picture cache and the process's memory, for comparing sessions.
json DumpMemory() {
    auto pictures = TextureCache::Current();
    json out = {{"sprites", Resources::CachedSpriteCount()},
                {"textures", pictures.textures},
                {"textureBytes", pictures.bytes},
                {"madeBytes", TextureCache::MadeBytes()},
                {"tintBytes", SdlRenderer::AllTintBytes()},
                {"fonts", FontRegistry::OpenCount()},
                {"fontOpens", FontRegistry::OpenedTotal()}};
    json largest = json::array();
    for (auto& m : TextureCache::Largest(8))
        largest.push_back(
            {{"picture", m.picture}, {"w", m.w}, {"h", m.h}, {"bytes", m.bytes}, {"lastUsed", m.lastUsed}});
    out["largest"] = largest;
    struct rusage usage {};
    if (getrusage(RUSAGE_SELF, &usage) == 0)
        out["peakRssKb"] = usage.ru_maxrss;
#ifdef __GLIBC__
    // Where the rest lies: blocks in use on the heap, freed ones it keeps, and big blocks
    // the system serves on their own (most pictures).
    struct mallinfo2 heap = mallinfo2();
    out["heapInUseKb"] = heap.uordblks / 1024;
    out["heapFreeKb"] = heap.fordblks / 1024;
    out["mappedKb"] = heap.hblkhd / 1024;
#endif
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (statm >> pages >> resident)
        out["rssKb"] = resident * (sysconf(_SC_PAGESIZE) / 1024);
    // Resident memory is the game's own (anonymous: the heap, the pictures) and pages of files
    // mapped from disk (code, libraries), which the system drops and reads back as it likes and
    // which grow as code runs for the first time.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        long kb = 0;
        if (std::sscanf(line.c_str(), "RssAnon: %ld", &kb) == 1)
            out["anonKb"] = kb;
        else if (std::sscanf(line.c_str(), "RssFile: %ld", &kb) == 1)
            out["fileKb"] = kb;
    }
    return out;
}

json DumpLog() {
    json out = json::array();
    for (auto& e : Log::History())
        out.push_back({{"level", LogLevelName(e.level)}, {"text", e.text}});
    return out;
}

void MakeParentFolder(const std::string& path) {
    std::error_code ec;
    fs::path p(path);
    if (p.has_parent_path())
        fs::create_directories(p.parent_path(), ec);
}

// A dump is written whole or not at all; text that is not UTF-8 (a damaged stored value, say) is shown
// with replacement characters instead of ending the run.
bool WriteDump(const std::string& path, const json& doc, std::string& error) {
    MakeParentFolder(path);
    return WriteFileReplacing(path, doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n", error);
}

std::optional<TouchPhase> ParsePhase(const std::string& name) {
    if (name == "begin")
        return TouchPhase::Began;
    if (name == "move")
        return TouchPhase::Moved;
    if (name == "stationary")
        return TouchPhase::Stationary;
    if (name == "end")
        return TouchPhase::Ended;
    if (name == "cancel")
        return TouchPhase::Canceled;
    return std::nullopt;
}

Camera* MainCamera() {
    return Camera::main();
}

void SetContentFolder(const std::string& folder) {
    Resources::SetContentFolder(folder);
    Localization::SetContentFolder(folder);
    Animator::SetContentFolder(folder);
    AudioSystem::SetContentFolder(folder);
}

// Shown in the window when a scene could not be loaded: a sad face and a short text for a grown-up,
// built from engine classes only, since the content itself may be what is broken.
constexpr const char* ERROR_SCREEN_NAME = "ErrorScreen";
constexpr const char* ERROR_SCREEN = R"({"roots": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "fields": {"orthographicSize": 5, "backgroundColor": "#f6d5ee"}}]},
  {"name": "Canvas", "components": [{"type": "Canvas"},
     {"type": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
                                         "matchWidthOrHeight": 1}}],
   "children": [
    {"name": "Face", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
                                           "anchoredPosition": [0, 90], "sizeDelta": [400, 300]}},
      {"type": "Text", "fields": {"text": "\u2639", "font": "DejaVuSans", "fontSize": 240,
                                  "alignment": "MiddleCenter", "color": "#7a4fb8", "raycastTarget": false}}]},
    {"name": "Message", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5],
                                           "anchoredPosition": [0, -160], "sizeDelta": [1100, 160]}},
      {"type": "Text", "fields": {"text": "Oops! Part of the game is missing.\nPlease ask a grown-up to install it again.",
                                  "font": "Comfortaa-Bold", "fontSize": 40, "alignment": "MiddleCenter",
                                  "color": "#7a4fb8", "raycastTarget": false, "wrap": true}}]}]}]})";

// The scene that has come (loaded, swapped in and run for a frame), for the page: empty until then.
std::string& SceneOnScreen() {
    static std::string name;
    return name;
}

// The session's display, for the page to find where the content sits in the canvas.
const Display*& DisplayOnScreen() {
    static const Display* display = nullptr;
    return display;
}

} // namespace

void RegisterEngineClasses() {
    RegisterCoreClasses();
    RegisterRenderClasses();
    RegisterUiClasses();
    RegisterPhysicsClasses();
    RegisterAnimClasses();
    RegisterAudioClasses();
    ClassRegistry::Register<ScreenshotManager>();
    ClassRegistry::Register<LocalizedText>();
}

// Everything that lives while the game runs, in the order it must be torn down.
struct App::Session {
    std::unique_ptr<Display> display;
    std::unique_ptr<World> world;
    std::unique_ptr<RenderSystem> render;
    std::unique_ptr<HouseAdScreen> houseAds; // null when the game runs without ads
    TapDispatcher taps;
    bool stop = false;
    bool headless = false;
    long long frames = 0;
    long long framesDrawn = 0; // of them, those drawn (a frame that changed nothing is not)
    // The active scene, and the frame count when it became so: a scene has come once a frame ran with it.
    const Scene* activeScene = nullptr;
    long long activeSince = 0;
    // Non-zero once a scene failed to load: the run ends with it.
    int failure = 0;
    // --watch: saved files not yet shown, the scene to show them in (not the error screen) and how
    // many reloads were made.
    bool watching = false;
    ContentWatcher watcher;
    std::vector<std::string> saved;
    std::string watchedScene;
    long long reloads = 0;

    ~Session() {
        SceneOnScreen().clear();
        DisplayOnScreen() = nullptr;
        taps.Detach();
        houseAds.reset();
        render.reset();
        SceneManager::CancelAll();
        world.reset();
        AdPlatform::Shutdown();
        Resources::Clear();
        TextureLoader::ClearCache();
        display.reset();
    }

    void Frame(float dt) {
        display->PumpEvents();
        if (display->CloseRequested())
            Application::Quit();
        if (houseAds)
            houseAds->BeforeFrame();
        world->Step(dt);
        if (auto failed = SceneManager::TakeFailedLoad())
            OnFailedLoad(*failed);
        if (watching)
            Watch();
        Input::EndFrame();
        Application::ReapOpeners();
        ++frames;
        framesDrawn += render->LastFrame().drawn;
        if (const Scene* now = &world->ActiveScene(); now != activeScene)
            activeScene = now, activeSince = frames;
        SceneOnScreen() = frames > activeSince ? activeScene->Name() : std::string();
        if (Application::IsQuitRequested())
            stop = true;
    }

    // A load that failed is not a load that takes long: the player sees an error screen instead of a
    // full loading bar, and a headless run ends with the errors and a failing status.
    void OnFailedLoad(const SceneManager::FailedLoad& failed) {
        std::cerr << Says() << "the scene " << failed.sceneName << " cannot be loaded:\n"
                  << FormatErrors(failed.errors);
        failure = 1;
        if (headless) {
            stop = true;
            return;
        }
        ShowErrorScreen();
    }

    void ShowErrorScreen() {
        auto screen = SceneLoader::LoadSceneText(SceneManager::ScenePath(ERROR_SCREEN_NAME), ERROR_SCREEN);
        if (screen.Ok())
            world->ReplaceScenes(std::move(screen.value));
        else
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, Application::ProductName().c_str(),
                                     "Part of the game is missing. Please install it again.", nullptr);
    }

    // The current scene built again from the files as saved now. Caches go first, so every template,
    // picture and text is read again; the outfit comes back as on any entry to the scene, from the
    // saved game. A file that does not load shows its errors as a broken scene does, and the next
    // save tries again. Not while a scene is on its way: it would replace the reload.
    void Watch() {
        for (auto& path : watcher.Poll())
            saved.push_back(path);
        if (world->ActiveScene().Name() != ERROR_SCREEN_NAME)
            watchedScene = world->ActiveScene().Name();
        if (saved.empty() || SceneManager::PendingCount() > 0 || watchedScene.empty())
            return;
        std::string files;
        bool texts = false;
        for (auto& path : saved) {
            files += (files.empty() ? "" : ", ") + path;
            texts = texts || path.rfind("loc/", 0) == 0;
        }
        saved.clear();
        TemplateLibrary::Refresh();
        Resources::Clear();
        TextureLoader::ClearCache();
        if (texts)
            Localization::Reload();
        ++reloads;
        auto loaded = SceneManager::LoadScene(watchedScene);
        if (loaded.Ok()) {
            Log::Info("--watch: the scene " + watchedScene + " was loaded again after a change to " + files);
            return;
        }
        std::cerr << Says() << "--watch: the scene " << watchedScene << " cannot be loaded after a change to "
                  << files << ":\n"
                  << FormatErrors(loaded.errors);
        ShowErrorScreen();
    }

    // Loaded, swapped in, woken and drawn once.
    bool SceneCame(const std::string& name) const {
        return activeScene && activeScene->Name() == name && frames > activeSince;
    }

    void Frames(long long n) {
        for (long long i = 0; i < n && !stop; ++i)
            Frame(FIXED_STEP);
    }

    // A whole tap: the press is seen in one frame and the release in the next.
    void Tap(Vec2 p) {
        Input::MousePress(p);
        Frame(FIXED_STEP);
        if (stop)
            return;
        Input::MouseRelease(p);
        Frame(FIXED_STEP);
    }
};

App::App(AppOptions o, std::function<void()> registerGameClasses, std::string first)
    : options(std::move(o)), registerGame(std::move(registerGameClasses)),
      firstScene(std::move(first)), requiredScenes{firstScene} {}

App::~App() = default;

void App::AddContentCheck(ContentCheck check) {
    contentChecks.push_back(std::move(check));
}

void App::RequireScenes(std::vector<std::string> names) {
    requiredScenes = std::move(names);
    requiredScenes.insert(requiredScenes.begin(), firstScene);
}

namespace {

// Larger than any picture of ours; the loader has bounds of its own.
constexpr size_t MAX_SVG_CHECK_BYTES = 64u << 20;

bool PaintsSomething(const Image& image) {
    for (size_t i = 3; i < image.rgba.size(); i += 4)
        if (image.rgba[i] != 0)
            return true;
    return false;
}

} // namespace

int App::Check() {
    std::string folder = Resources::ContentFolder();
    ContentErrors errors = SceneManager::CheckContent(folder);
    std::vector<std::string> more;
    // The scenes the game starts with: without them it cannot start at all.
    for (auto& name : requiredScenes)
        if (std::error_code ec; !fs::is_regular_file(fs::path(folder) / SceneManager::ScenePath(name), ec))
            more.push_back(SceneManager::ScenePath(name) + ": missing; the game starts with it");
    std::error_code ec;
    if (fs::is_directory(fs::path(folder) / "anim", ec))
        for (auto& entry : fs::recursive_directory_iterator(fs::path(folder) / "anim", ec))
            if (entry.is_regular_file() && entry.path().extension() == ".json") {
                std::string rel = fs::relative(entry.path(), folder).generic_string();
                AppendUnique(errors, AnimatorController::Load(folder, rel).errors);
            }
    for (auto& e : Localization::CheckFiles(folder))
        more.push_back(e);
    for (auto& check : contentChecks)
        for (auto& e : check(folder))
            more.push_back(e);
    // Every picture decoded as the game draws it, not only its header: a truncated or lying file, or
    // one too large to draw, shows here rather than in front of a player.
    std::vector<fs::path> pictures, sounds;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::string ext = it->path().extension().string();
        for (auto& c : ext)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (it->is_regular_file() && (ext == ".png" || ext == ".svg" || ext == ".jpg" || ext == ".jpeg"))
            pictures.push_back(it->path());
        if (it->is_regular_file() && (ext == ".wav" || ext == ".ogg"))
            sounds.push_back(it->path());
    }
    std::sort(pictures.begin(), pictures.end());
    for (auto& picture : pictures) {
        std::string why;
        const std::string rel = fs::relative(picture, folder).generic_string();
        const bool vector = picture.extension() == ".svg" || picture.extension() == ".SVG";
        if (std::string text; vector) {
            if (!ReadFileBounded(picture.string(), MAX_SVG_CHECK_BYTES, text, why)) {
                more.push_back(rel + ": " + why);
                continue;
            }
            if (std::string problem = SvgDocumentProblem(text); !problem.empty()) {
                more.push_back(rel + ": not a whole SVG document: " + problem);
                continue;
            }
        }
        auto texture = TextureLoader::LoadTexture(picture.string(), 1.0f, &why);
        if (!texture)
            more.push_back(rel + ": " + why);
        else if (vector && !PaintsSomething(texture->ToImage()))
            more.push_back(rel + ": paints nothing (every pixel is clear)");
        TextureLoader::ClearCache();
    }
    std::sort(sounds.begin(), sounds.end());
    for (auto& sound : sounds)
        if (std::string why; !AudioSystem::CheckClipFile(sound.string(), why))
            more.push_back(fs::relative(sound, folder).generic_string() + ": " + why);
    if (!errors.empty())
        std::cerr << FormatErrors(errors);
    for (auto& e : more)
        std::cerr << e << "\n";
    HouseAdCatalog ads = HouseAdCatalog::Load(folder);
    for (auto& e : ads.errors)
        std::cerr << e << "\n";
    for (auto& w : ads.warnings)
        std::cerr << "warning: " << w << "\n";
    size_t total = errors.size() + more.size() + ads.errors.size();
    if (total) {
        std::cerr << total << (total == 1 ? " error" : " errors") << " in " << folder << "\n";
        return 1;
    }
    std::cout << "Content in " << folder << " is fine\n";
    return 0;
}

int App::Run() {
    if (options.help) {
        std::cout << AppUsage(Application::Identity().commandName);
        return 0;
    }
    Log::EnableTerminal(true);
#ifdef __GLIBC__
    // Pictures are big blocks that come and go (a background taken off is freed). With a
    // fixed threshold glibc serves every such block straight from the system and gives it
    // back when freed; its moving threshold would keep them in the heap, so memory would
    // climb with every background visited although only one is ever loaded.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
#ifdef __EMSCRIPTEN__
    // The page calls each frame itself; a script or a headless run would hold it until the end.
    if (!options.script.empty() || options.headless || options.check) {
        std::cerr << Says() << "--script, --headless and --check run natively only, not in a web page\n";
        return 2;
    }
#endif
    RegisterEngineClasses();
    if (registerGame)
        registerGame();
    if (int code = SetUp(); code >= 0)
        return code;
    if (int code = StartServices(); code >= 0)
        return code;
    int code = 0;
    {
        auto s = std::make_unique<Session>();
        s->headless = options.headless;
        code = OpenSession(*s);
#ifdef __EMSCRIPTEN__
        // The browser runs the frames, one each time it paints: the session outlives this call
        // (and main's), so the frames use nothing of this object.
        if (code == 0 && !options.headless && options.script.empty()) {
            web::RunFrames(
                [s = std::shared_ptr<Session>(std::move(s)), last = SDL_GetPerformanceCounter()]() mutable {
                    web::FollowPageSize(s->display->NativeWindow());
                    const ContentArea& c = s->display->Content();
                    web::FollowSafeArea(c.x, c.y, c.width, c.height);
                    Uint64 now = SDL_GetPerformanceCounter();
                    float dt = float(double(now - last) / double(SDL_GetPerformanceFrequency()));
                    last = now;
                    s->Frame(std::min(dt, 0.1f));
                    web::FrameDone(s->render->LastFrame().drawn);
                    if (!s->stop)
                        return true;
                    s.reset();
                    PrefsStore::Close();
                    AudioSystem::Shutdown();
                    Log::CloseFile();
                    Application::UnlockDataFolder();
                    return false;
                });
            return 0;
        }
#endif
        if (code == 0)
            code = Loop(*s);
        if (code == 0)
            code = s->failure;
    }
#ifndef __EMSCRIPTEN__
    if (endProcessAtQuit && !options.headless && options.script.empty()) {
        // The session is gone (its photos written, its threads joined); the saved game is
        // committed and closed and the log flushed. Closing the sound device alone would take
        // a tenth of the quit.
        PrefsStore::Close();
        Application::LeaveOpeners();
        Log::Info("App: saved; the game ends");
        Log::CloseFile();
        Application::UnlockDataFolder();
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        std::_Exit(code);
    }
#endif
    StopServices();
    return code;
}

int App::SetUp() {
    std::string content = Resources::ContentFolder();
    if (!options.contentDir.empty()) {
        std::error_code ec;
        content = fs::absolute(options.contentDir, ec).lexically_normal().string();
        if (!fs::is_directory(content, ec)) {
            std::cerr << Says() << "the content folder " << options.contentDir << " does not exist\n";
            return 1;
        }
    }
    SetContentFolder(content);
    if (options.check)
        return Check();
    if (options.script.empty())
        return -1;

    std::string text;
    if (options.script == "-") {
        // The same bound as a script file: a program writing without end must not fill the memory.
        if (std::string error; !ReadDescriptorBounded(STDIN_FILENO, MAX_SCRIPT_BYTES,
                                                      "the script on standard input", text, error)) {
            std::cerr << Says() << error << "\n";
            return 1;
        }
    } else if (std::string error; !ReadAutomationScriptFile(options.script, text, error)) {
        std::cerr << Says() << error << "\n";
        return 1;
    }
    script = ParseAutomationScript(text);
    if (!script.error.empty()) {
        std::cerr << Says() << options.script << ": " << script.error << "\n";
        return 2;
    }
    options.headless = true;
    // Set-up lines at the top of the script act like the command-line options.
    for (auto& c : script.commands) {
        if (!c.IsSetup())
            break;
        using K = AutomationCommand::Kind;
        if (c.kind == K::Size)
            options.width = int(c.numbers[0]), options.height = int(c.numbers[1]);
        if (c.kind == K::SafeArea)
            options.safeArea = Rect{c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3]};
        if (c.kind == K::Platform)
            options.platform = c.text;
        if (c.kind == K::Lang)
            options.lang = c.text;
        if (c.kind == K::Seed)
            options.seed = uint32_t(c.numbers[0]);
        if (c.kind == K::Scene)
            options.scene = c.text;
    }
    return -1;
}

int App::StartServices() {
    if (!options.dataDir.empty())
        Application::SetDataFolder(options.dataDir);
    std::string data = Application::DataFolder();
    // Two copies writing one saved game would mix their outfits: the second one stops here.
    if (std::string error; !Application::LockDataFolder(data, error)) {
        std::cerr << Says() << error << "\n";
        if (!options.headless)
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, Application::ProductName().c_str(),
                                     "The game is already open.", nullptr);
        return 1;
    }
    const std::string logFile = data + "/" + Application::Identity().commandName + ".log";
    if (!Log::OpenFile(logFile))
        Log::Warning("App: cannot write the log file " + logFile + " (" + std::strerror(errno) +
                     "); log lines go to the terminal only");
    PrefsStore::Open(data + "/prefs.sqlite");
    // Pictures cut off by a killed game; a minute's grace for one another copy is writing now.
    RemoveScreenshotLeftovers(Application::PicturesFolder(), Application::ProductName(),
                              std::time(nullptr) - 60);
    if (!options.platform.empty())
        if (auto p = Application::ParsePlatform(options.platform))
            Application::SetPlatform(*p);
    Application::SetHeadless(options.headless);
    Localization::Init(options.lang);
    for (auto& name : options.deniedPermissions)
        Permissions::Deny(name);
    if (options.seed)
        Random::Seed(*options.seed);
    Screen::SetSize(options.width, options.height);
    if (options.safeArea)
        Screen::SetSafeArea(*options.safeArea);
    Time::UseManualClock(options.headless);
    Time::Reset();
    return -1;
}

void App::StopServices() {
    // The saved game is closed first, before anything that could take time.
    PrefsStore::Close();
    AudioSystem::Shutdown();
    Application::LeaveOpeners();
    Log::CloseFile();
    Application::UnlockDataFolder();
}

int App::OpenSession(Session& s) {
    std::string error;
    DisplayOptions d;
    d.width = options.width;
    d.height = options.height;
    d.headless = options.headless;
#ifdef __EMSCRIPTEN__
    // The page decides the size: all of it, in device pixels.
    if (!d.headless)
        web::PagePixelSize(d.width, d.height);
#endif
    d.title = Application::ProductName();
    s.display = Display::Open(d, error);
    if (!s.display) {
        std::cerr << Says() << error << "\n";
        return 1;
    }
    Resources::SetTextureLoader(TextureLoader::ForResources());
    AudioSystem::Init();

    s.world = std::make_unique<World>();
    s.render = std::make_unique<RenderSystem>(s.display->GetRenderer());
    s.render->Install(*s.world);
    // Canvases sorted above the ads' own order (the parental gate an ad gives way to) draw
    // over a full-screen ad; the rest under it.
    UiRenderer::Install(*s.render, 0, INT_MIN, HouseAdScreen::ABOVE_ADS_SORTING - 1);
    UiRenderer::Install(*s.render, HouseAdScreen::OVERLAY_ORDER + 1, HouseAdScreen::ABOVE_ADS_SORTING,
                        INT_MAX);
    StartAds(s, Resources::ContentFolder());
    SceneManager::InstallFrameHook(*s.world);
    s.world->AddFrameHook(FramePhase::EndOfFrame, [] { PrefsStore::CommitFrame(); });
    s.taps.isOverUi = [](Vec2) {
        EventSystem* es = EventSystem::current();
        return es && es->IsPointerOverGameObject();
    };
    s.taps.screenToWorld = [](Vec3 screen) {
        Camera* cam = MainCamera();
        return cam ? cam->ScreenToWorldPoint(screen) : screen;
    };
    s.taps.drawOrder = [](const SceneNode& node) {
        auto* r = node.GetComponent<SpriteRenderer>();
        return r ? r->sortingOrder : INT_MIN;
    };
    s.taps.Attach(*s.world);

    std::string sceneName = options.scene.empty() ? firstScene : options.scene;
    auto loaded = SceneManager::LoadScene(sceneName);
    if (!loaded.Ok()) {
        std::cerr << Says() << "the scene " << sceneName << " cannot start:\n" << FormatErrors(loaded.errors);
        return 1;
    }
    s.activeScene = &s.world->ActiveScene();
    DisplayOnScreen() = s.display.get();
    if (options.fps)
        ShowFrameCounter(*s.world);
    if (options.watch) {
        if (std::string why; s.watcher.Start(Resources::ContentFolder(), why)) {
            s.watching = true;
            Log::Info("--watch: saved files under " + Resources::ContentFolder() +
                      " reload the current scene");
        } else {
            std::cerr << Says() << why << "\n";
            Log::Warning(why);
        }
    }
    return 0;
}

// The counter is content (a template with its canvas and text), kept across scene changes.
void App::ShowFrameCounter(World& world) {
    auto counter = TemplateLibrary::Get(FPS_COUNTER_TEMPLATE);
    if (!counter.Ok() || !counter.root) {
        Log::Error(std::string("--fps: the frame counter cannot be shown: ") +
                   (counter.errors.empty() ? std::string("no template") : FormatErrors(counter.errors)));
        return;
    }
    world.DontDestroyOnLoad(world.Instantiate(*counter.root));
}

int App::Loop(Session& s) {
    if (!options.script.empty())
        return RunScript(s, script);
    if (options.headless) {
        if (options.frames >= 0)
            s.Frames(options.frames);
        else
            while (!s.stop)
                s.Frame(FIXED_STEP);
        return 0;
    }
    // For measuring what a frame costs when every one is drawn.
    if (const char* every = std::getenv("DRESSUP_DRAW_EVERY_FRAME"); every && *every && *every != '0')
        s.render->SetSkipUnchangedFrames(false);
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = double(SDL_GetPerformanceFrequency());
    for (long long n = 0; !s.stop && (options.frames < 0 || n < options.frames); ++n) {
        Uint64 now = SDL_GetPerformanceCounter();
        float dt = float(double(now - last) / freq);
        last = now;
        s.Frame(std::min(dt, 0.1f));
        // About 60 frames a second, whether or not vsync holds the present back. A frame
        // that changed nothing was not drawn: wait for the player instead, up to the
        // next frame's time, so a still screen costs next to nothing.
        double spent = double(SDL_GetPerformanceCounter() - now) / freq;
        if (spent < FIXED_STEP) {
            auto wait = Uint32((FIXED_STEP - spent) * 1000);
            if (s.render->LastFrame().drawn)
                SDL_Delay(wait);
            else
                SDL_WaitEventTimeout(nullptr, int(wait));
        }
    }
    return 0;
}

// The desktop's ad service, the house ads, unless `--ads` cannot be understood: then the
// game runs without ads, as a phone without a network does.
void App::StartAds(Session& s, const std::string& contentFolder) {
    HouseAdSettings settings;
    std::string error;
    if (!options.ads.empty() && !HouseAdSettings::FromArgument(options.ads, settings, error)) {
        std::cerr << Says() << "--ads " << error << "; the game runs without ads\n";
        Log::Error("Ads: --ads " + error + "; the game runs without ads");
        return;
    }
    HouseAdCatalog catalog = HouseAdCatalog::Load(contentFolder);
    for (auto& e : catalog.errors)
        Log::Error("Ads: " + e);
    for (auto& w : catalog.warnings)
        Log::Warning("Ads: " + w);
    auto service =
        std::make_unique<HouseAdService>(settings, int(catalog.creatives.size()), Time::IsManualClock());
    s.houseAds = std::make_unique<HouseAdScreen>(*service, std::move(catalog.creatives));
    AdPlatform::Install(std::move(service));
    s.houseAds->Install(*s.render);
}

// Frames until the scene has come, as long as the real-time bound allows: a busy machine or a browser
// reads the files more slowly while the game clock runs on. Empty, or why it did not come.
std::string App::WaitForScene(Session& s, const std::string& name, float boundSeconds) {
    const std::string path = SceneManager::ScenePath(name);
    if (std::error_code ec; !fs::is_regular_file(fs::path(Resources::ContentFolder()) / path, ec))
        return "there is no scene " + name + " (" + path + " in the content folder)";
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<float>(boundSeconds);
    while (!s.SceneCame(name)) {
        // A load that failed has said so already, and ends the run with its errors.
        if (s.stop)
            return s.failure ? "" : "the game quit while waiting for the scene " + name;
        if (std::chrono::steady_clock::now() >= until) {
            std::ostringstream why;
            why << "the scene " << name << " did not finish loading within " << boundSeconds
                << " s of real time (the active scene is " << (s.activeScene ? s.activeScene->Name() : "none")
                << ", after " << s.frames << " frames)";
            return why.str();
        }
        s.Frame(FIXED_STEP);
    }
    return "";
}

// Frames at the pace of a window until a saved file has been shown (or failed to load, which says
// so), as long as the real-time bound allows. Empty, or why it did not come.
std::string App::WaitForReload(Session& s, float boundSeconds) {
    if (!s.watching)
        return "wait reload needs --watch";
    const long long before = s.reloads;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<float>(boundSeconds);
    while (s.reloads == before) {
        if (s.stop)
            return "the game quit while waiting for a reload";
        if (std::chrono::steady_clock::now() >= until) {
            std::ostringstream why;
            why << "no content file was saved within " << boundSeconds << " s of real time";
            return why.str();
        }
        s.Frame(FIXED_STEP);
        SDL_Delay(Uint32(FIXED_STEP * 1000));
    }
    return "";
}

// The set-up commands and the ones that let frames go by.
std::string App::RunTimeCommand(Session& s, const AutomationCommand& c, bool started) {
    using K = AutomationCommand::Kind;
    switch (c.kind) {
    case K::Size:
        // As a window resize: the content keeps its shape, and Screen follows.
        if (started)
            s.display->OnResized(int(c.numbers[0]), int(c.numbers[1]));
        break;
    case K::SafeArea:
        Screen::SetSafeArea({c.numbers[0], c.numbers[1], c.numbers[2], c.numbers[3]});
        break;
    case K::Platform:
        Application::SetPlatform(*Application::ParsePlatform(c.text));
        break;
    case K::Lang:
        Localization::SetLanguage(c.text);
        break;
    case K::Seed:
        Random::Seed(uint32_t(c.numbers[0]));
        break;
    case K::Scene:
        if (started)
            return "scene must come before the first frame";
        break;
    case K::Frames:
        s.Frames((long long)c.numbers[0]);
        break;
    case K::Seconds:
        s.Frames((long long)std::ceil(c.numbers[0] / FIXED_STEP - 1e-4));
        break;
    case K::WaitScene:
        if (auto why = WaitForScene(s, c.text, c.numbers[0]); !why.empty())
            return why;
        break;
    case K::WaitReload:
        if (auto why = WaitForReload(s, c.numbers[0]); !why.empty())
            return why;
        break;
    case K::Quit:
        s.stop = true;
        break;
    default:
        break;
    }
    return "";
}

// What a player does: taps, touches, keys, the house ad's buttons, and the verbs on named nodes.
std::string App::RunInputCommand(Session& s, const AutomationCommand& c) {
    using K = AutomationCommand::Kind;
    Vec2 at = c.numbers.size() >= 2 ? Vec2{c.numbers[0], c.numbers[1]} : Vec2{};
    std::string error;
    switch (c.kind) {
    case K::Tap:
        s.Tap(at);
        break;
    case K::Press:
        Input::MousePress(at);
        s.Frame(FIXED_STEP);
        break;
    case K::Move:
        Input::MouseMove(at);
        s.Frame(FIXED_STEP);
        break;
    case K::Release:
        Input::MouseRelease(at);
        s.Frame(FIXED_STEP);
        break;
    case K::Touch:
    case K::Touch2:
        Input::TouchEvent(c.kind == K::Touch ? 0 : 1, *ParsePhase(c.text), at);
        s.Frame(FIXED_STEP);
        break;
    case K::Click: {
        SceneNode* node = s.world->Find(c.text);
        auto* rt = node ? node->GetComponent<RectTransform>() : nullptr;
        if (!rt)
            return "no active UI node named " + c.text;
        if (std::string why = TapBlocker(*node, s.houseAds.get()); !why.empty())
            return "click " + c.text + ": " + why;
        s.Tap(rt->GetScreenRect().Center());
        break;
    }
    case K::Reveal: {
        SceneNode* node = s.world->Find(c.text);
        if (!node || !node->GetComponent<RectTransform>())
            return "no active UI node named " + c.text;
        if (std::string why = RevealInList(*node); !why.empty())
            return "reveal " + c.text + ": " + why;
        s.Frame(FIXED_STEP);
        break;
    }
    case K::Equip:
    case K::Unequip: {
        const char* verb = c.kind == K::Equip ? "equip" : "unequip";
        if (std::string why = RunScriptVerb(verb, c.text); !why.empty())
            return std::string(verb) + " " + c.text + ": " + why;
        s.Frame(FIXED_STEP);
        break;
    }
    case K::Paint: {
        const std::string argument = c.text + " " + std::to_string(int(c.numbers[0]));
        if (std::string why = RunScriptVerb("paint", argument); !why.empty())
            return "paint " + argument + ": " + why;
        s.Frame(FIXED_STEP);
        break;
    }
    case K::Key:
        Input::KeyPress(c.text == "escape" ? KeyCode::Escape : KeyCode::DownArrow);
        s.Frame(FIXED_STEP);
        break;
    case K::AdWatch:
    case K::AdClose:
    case K::AdTap: {
        if (!s.houseAds)
            return "the game runs without ads";
        bool done = c.kind == K::AdWatch   ? s.houseAds->Watch(error)
                    : c.kind == K::AdClose ? s.houseAds->Close(error)
                                           : s.houseAds->TapGetIt(error);
        if (!done)
            return error;
        break;
    }
    default:
        break;
    }
    return "";
}

// The pictures and dumps a script asks for.
std::string App::RunOutputCommand(Session& s, const AutomationCommand& c) {
    using K = AutomationCommand::Kind;
    std::string error;
    switch (c.kind) {
    case K::Screenshot:
        if (s.frames == 0)
            s.Frame(FIXED_STEP); // there is no picture before the first frame
        MakeParentFolder(c.text);
        if (!SaveScreenshot(s.display->GetRenderer(), c.text, &error))
            return error;
        break;
    case K::ScreenshotStage: {
        RenderSystem* rs = RenderSystem::Current();
        if (!rs)
            return "screenshot stage: no frame is being drawn";
        // Read inside the next frame, once the cameras have drawn and before the UI does.
        Image stage;
        rs->RunAfterNextStage([&stage](Renderer& r) { stage = r.ReadPixels(); });
        s.Frame(FIXED_STEP);
        MakeParentFolder(c.text);
        if (!SavePng(stage, c.text, &error))
            return error;
        break;
    }
    case K::DumpTree:
        if (!WriteDump(c.text, DumpTree(*s.world), error))
            return error;
        break;
    case K::DumpPrefs:
        if (!WriteDump(c.text, DumpPrefs(), error))
            return error;
        break;
    case K::DumpLog:
        if (!WriteDump(c.text, DumpLog(), error))
            return error;
        break;
    case K::DumpAds:
        if (!WriteDump(c.text, AdPlatform::DumpJournal(), error))
            return error;
        break;
    case K::DumpMemory:
        if (!WriteDump(c.text, DumpMemory(), error))
            return error;
        break;
    case K::DumpFrames:
        if (!WriteDump(c.text, json{{"frames", s.frames}, {"drawn", s.framesDrawn}}, error))
        case K::DumpSounds:
            if (!WriteDump(c.text, AudioSystem::DumpJournal(), error))
                return error;
        break;
    default:
        break;
    }
    return "";
}

int App::RunScript(Session& s, const AutomationScript& script) {
    using K = AutomationCommand::Kind;
    bool started = false;
    for (const auto& c : script.commands) {
        if (s.stop)
            break;
        std::string why;
        switch (c.kind) {
        case K::Tap:
        case K::Press:
        case K::Move:
        case K::Release:
        case K::Touch:
        case K::Touch2:
        case K::Click:
        case K::Reveal:
        case K::Equip:
        case K::Unequip:
        case K::Paint:
        case K::Key:
        case K::AdWatch:
        case K::AdClose:
        case K::AdTap:
            why = RunInputCommand(s, c);
            break;
        case K::Screenshot:
        case K::ScreenshotStage:
        case K::DumpTree:
        case K::DumpPrefs:
        case K::DumpLog:
        case K::DumpAds:
        case K::DumpMemory:
        case K::DumpFrames:
        case K::DumpSounds:
            why = RunOutputCommand(s, c);
            break;
        default:
            why = RunTimeCommand(s, c, started);
        }
        if (!why.empty()) {
            std::cerr << Says() << "script line " << c.line << ": " << why << "\n";
            return 1;
        }
        if (!c.IsSetup())
            started = true;
    }
    return 0;
}

} // namespace eng

#ifdef __EMSCRIPTEN__
// For the page and its tests, as text: "scene" is the scene that has come (empty while one loads);
// "content" is where the game's picture sits in the canvas (pixels from its top left; the rest is
// black bars), which the screen rectangles of "tree" are measured in from its bottom left; "tree",
// "prefs" and "log" are what a script's dump writes. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* dressup_dump(const char* what) {
    using namespace eng;
    static std::string text;
    const std::string kind = what ? what : "";
    if (kind == "scene")
        text = SceneOnScreen();
    else if (kind == "tree" && World::HasCurrent())
        text = DumpTree(World::Current()).dump(-1, ' ', false, json::error_handler_t::replace);
    else if (kind == "content" && DisplayOnScreen()) {
        const ContentArea& c = DisplayOnScreen()->Content();
        text = json{{"x", c.x}, {"y", c.y}, {"width", c.width}, {"height", c.height}}.dump();
    } else if (kind == "prefs")
        text = DumpPrefs().dump(-1, ' ', false, json::error_handler_t::replace);
    else if (kind == "log")
        text = DumpLog().dump(-1, ' ', false, json::error_handler_t::replace);
    else
        text.clear();
    return text.c_str();
}
#endif
