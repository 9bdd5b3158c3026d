#include "engine/ads/NoAds.h"

#include <string_view>

#include "engine/core/Log.h"

namespace eng {

namespace {

// Only the operation is named: the ids and the placement are deployment secrets.
void refuse(std::string_view operation) {
    Log::error("adverts: " + std::string(operation) + " called on the desktop profile, which has no adverts");
}

}  // namespace

void NoAds::setAgeRestricted(bool) { refuse("setAgeRestricted"); }

void NoAds::initialise(const std::string&, const std::string&) { refuse("initialise"); }

bool NoAds::isReady(const std::string&) const {
    refuse("isReady");
    return false;
}

void NoAds::play(const std::string&) { refuse("play"); }

void NoAds::setClosedListener(ClosedListener) { refuse("setClosedListener"); }

void NoAds::load(const std::string&) { refuse("load"); }

}  // namespace eng
