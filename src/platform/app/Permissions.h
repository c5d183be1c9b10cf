#pragma once
#include <string>
#include <vector>

namespace eng {

// The phone's runtime permissions. A desktop grants everything, unless a refusal
// is simulated (--deny-permission NAME): then the permission reads as not granted
// and the first request is refused; a later request grants it, as a player who
// changes their mind would.
class Permissions {
  public:
    static bool HasUserAuthorizedPermission(const std::string& name);
    // Returns whether the permission is granted after the request.
    static bool RequestUserPermission(const std::string& name);
    static void Deny(const std::string& name);
    static void Reset();
};

} // namespace eng
