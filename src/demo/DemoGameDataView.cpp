#include "demo/DemoGameDataView.h"

#include "demo/FixedFields.h"

#include <cmath>

namespace orvalin {

namespace {

// Offsets in the demo info: a time, then the view parameters.
constexpr size_t kViewAnglesAt = 16;
constexpr size_t kOriginAt = 104; // the simulated origin: where the player stands
constexpr size_t kHealthAt = 144;
constexpr size_t kViewEntityAt = 180;
constexpr size_t kViewFieldsSize = 188;
// A map spans -4096..4096; anything far beyond is not a place.
constexpr float kWorldLimit = 65536.0f;

} // namespace

void THLDemoMacroViewServerMessage::ReadBody(TStream& stream) {
    const TFixedFields<kViewFieldsSize> info(stream);
    const int32_t entity = static_cast<int32_t>(info.ULong(kViewEntityAt));
    // A recording made through HLTV writes zeros; other values are no player.
    if (entity < 1 || entity > 255)
        return;
    for (size_t axis = 0; axis < 3; ++axis) {
        Origin[axis] = info.Float(kOriginAt + 4 * axis);
        if (!std::isfinite(Origin[axis]) || std::fabs(Origin[axis]) > kWorldLimit)
            return;
    }
    Yaw = info.Float(kViewAnglesAt + 4);
    if (!std::isfinite(Yaw))
        Yaw = 0;
    Health = info.Long(kHealthAt);
    Entity = static_cast<uint8_t>(entity);
}

bool THLDemoMacroViewServerMessage::View(TFrameView& view) const {
    if (Entity == 0)
        return false;
    view.Origin = Origin;
    view.Yaw = Yaw;
    view.Entity = Entity;
    view.Health = Health;
    return true;
}

} // namespace orvalin
