/*
 * Gives formats and events their journal names and builds the contents of an ad request. A query
 * is one list in call order, which both lookups scan from the front, so the earliest match wins.
 */
#include "platform/ads/AdTypes.h"

namespace eng {

const char* AdFormatName(AdFormat format) {
    switch (format) {
    case AdFormat::Rewarded:
        return "rewarded";
    case AdFormat::Interstitial:
        return "interstitial";
    case AdFormat::Banner:
        return "banner";
    }
    // Reached only by a value outside the enum.
    return "?";
}

const char* AdEventName(AdEventKind kind) {
    switch (kind) {
    case AdEventKind::Loaded:
        return "loaded";
    case AdEventKind::FailedToLoad:
        return "failedToLoad";
    case AdEventKind::Opening:
        return "opening";
    case AdEventKind::FailedToShow:
        return "failedToShow";
    case AdEventKind::Closed:
        return "closed";
    case AdEventKind::EarnedReward:
        return "earnedReward";
    }
    return "?";
}

// Appends even when the key is already there: after adding "a" as "1" and then as "2", both are
// sent and Extra("a") returns "1".
AdQuery& AdQuery::AddExtra(std::string key, std::string value) {
    parts.push_back({false, std::move(key), std::move(value), false});
    return *this;
}

AdQuery& AdQuery::TagForChildren(bool childDirected) {
    parts.push_back({true, {}, {}, childDirected});
    return *this;
}

std::optional<std::string> AdQuery::Extra(const std::string& key) const {
    for (auto& p : parts)
        if (!p.isTag && p.key == key)
            return p.value;
    return std::nullopt;
}

// An empty result means no tag was set, which differs from a tag set to false.
std::optional<bool> AdQuery::ChildDirected() const {
    for (auto& p : parts)
        if (p.isTag)
            return p.childDirected;
    return std::nullopt;
}

} // namespace eng
