#pragma once
#include <optional>
#include <string>
#include <vector>

namespace eng {

enum class AdFormat { Rewarded, Interstitial, Banner };
const char* AdFormatName(AdFormat format);

// What an ad request carries: text extras and the child-directed tag, kept in the order
// they were set, since that order is part of what the request says.
class AdQuery {
  public:
    struct Part {
        bool isTag = false; // the child-directed tag, else an extra
        std::string key;    // extras only
        std::string value;  // extras only
        bool childDirected = false;
    };

    AdQuery& AddExtra(std::string key, std::string value);
    AdQuery& TagForChildren(bool childDirected);

    const std::vector<Part>& Parts() const { return parts; }
    bool Plain() const { return parts.empty(); }
    std::optional<std::string> Extra(const std::string& key) const;
    std::optional<bool> ChildDirected() const;

  private:
    std::vector<Part> parts;
};

enum class AdEventKind { Loaded, FailedToLoad, Opening, FailedToShow, Closed, EarnedReward };
const char* AdEventName(AdEventKind kind);

struct AdEvent {
    AdEventKind kind = AdEventKind::Loaded;
    std::string message; // the failure's text, for the two failures
};

// What the service says when its initialisation is over; the game does not read it.
struct AdInitStatus {
    bool ok = true;
    std::string description;
};

struct AdReward {
    std::string type = "coins";
    double amount = 1;
};

} // namespace eng
