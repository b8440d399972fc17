/*
 * Turns Adjust calls into analytics records under one backend name: an ad-revenue record is copied
 * field by field, while sharing options are first regrouped from a flat list into one object per
 * partner. No state is kept between calls.
 */
#include "sdk/analytics/Adjust.h"

#include "engine/json.h"
#include "sdk/analytics/backend_log.h"

namespace sdk {

namespace {
constexpr std::string_view kBackend = "Adjust";
}  // namespace

void Adjust::TrackAdRevenue(const AdjustAdRevenue& r) {
  RecordAnalytics(kBackend, "adrevenue", r.source,
                  engine::json::Object{{"revenue", r.revenue},
                                       {"currency", r.currency},
                                       {"network", r.adRevenueNetwork},
                                       {"unit", r.adRevenueUnit},
                                       {"placement", r.adRevenuePlacement}});
}

void Adjust::TrackThirdPartySharing(const AdjustThirdPartySharing& sharing) {
  // Options are grouped by partner, in the order they were added.
  engine::json::Value partners = engine::json::Object{};
  for (const auto& o : sharing.granularOptions) {
    // The partner's object is copied out, extended and put back, so its earlier options survive.
    // Options (p, a, 1) and (p, b, 2) end up as p: {a: 1, b: 2}.
    engine::json::Value options = partners[o.partner];
    options.Set(o.key, o.value);
    partners.Set(o.partner, std::move(options));
  }
  // An unset switch is recorded as an empty JSON value, which keeps it distinct from an explicit
  // false.
  engine::json::Value enabled =
      sharing.isEnabled ? engine::json::Value(*sharing.isEnabled) : engine::json::Value();
  RecordAnalytics(kBackend, "thirdpartysharing", "",
                  engine::json::Object{{"enabled", std::move(enabled)}, {"granular", std::move(partners)}});
}

}  // namespace sdk
