/*
 * Gives the fuzz targets their process-wide set-up: a scratch folder and the class registration,
 * each done on first use by the initializer of a static local, so later inputs reuse it. Readers
 * that want a path get their bytes through WriteScratch, which replaces the previous input's file
 * of that name.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

#include "GameClasses.h"
#include "platform/app/App.h"

namespace fuzz {

const std::string& ScratchFolder() {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/dressup-fuzz-XXXXXX";
        // mkdtemp writes the final name over the X's in place, so pattern is both the template and
        // the result.
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        return pattern;
    }();
    return folder;
}

std::string WriteScratch(const std::string& name, std::string_view bytes) {
    const std::string path = ScratchFolder() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw std::runtime_error("cannot write " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

void Init() {
    static bool done = [] {
        eng::RegisterEngineClasses();
        RegisterGameClasses();
        return true;
    }();
    (void)done;
}

} // namespace fuzz
