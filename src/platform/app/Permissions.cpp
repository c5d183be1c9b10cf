/*
 * Simulates refused permissions: a name in `denied` reads as not granted, and a name absent from
 * it is granted.
 */
#include "platform/app/Permissions.h"

#include <algorithm>
#include <map>

#include "platform/core/Log.h"

namespace eng {
namespace {
struct Refusal {
    int requests = 0;
};
std::map<std::string, Refusal> denied;
} // namespace

bool Permissions::HasUserAuthorizedPermission(const std::string& name) {
    return !denied.count(name);
}

bool Permissions::RequestUserPermission(const std::string& name) {
    auto it = denied.find(name);
    if (it == denied.end())
        return true;
    // The first request finds 0 and is refused; the second finds 1, drops the entry and grants.
    if (it->second.requests++ == 0) {
        Log::Info("Permission " + name + " refused");
        return false;
    }
    denied.erase(it);
    Log::Info("Permission " + name + " granted");
    return true;
}

void Permissions::Deny(const std::string& name) {
    // Denying a name again restarts its count.
    denied[name] = {};
}

void Permissions::Reset() {
    denied.clear();
}

} // namespace eng
