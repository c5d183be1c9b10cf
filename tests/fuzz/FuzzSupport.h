#pragma once
// Shared by the fuzz targets: each defines LLVMFuzzerTestOneInput and nothing else of its own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A private scratch folder for targets whose reader takes files, made once per process.
const std::string& ScratchFolder();
// Writes bytes to ScratchFolder()/name and returns the full path.
std::string WriteScratch(const std::string& name, std::string_view bytes);

// Engine and game classes registered and the log kept quiet (readers log every error they find).
void Init();

} // namespace fuzz
