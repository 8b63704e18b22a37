#pragma once
// A Counter-Strike recording with known places, for the replay: the recording
// player Ann (slot 0, CT) seen through the frames' view, Bob (slot 1,
// TERRORIST) and Cid (slot 2, TERRORIST) through the entity lists, Cid lost
// from view, Bob killed by Ann with a head shot and back far away.
//
//   time  Ann (view)      Bob (entity 2)        Cid (entity 3)
//   1.00  100 200 -50 90  -300 400 10 yaw 180   1000 -1000 0 yaw 0
//   1.02  same            -290 (held back)      -
//   1.10  120 200 -50     -200                  removed (unseen)
//   2.00  150 200 -50     killed by Ann (ak47, head shot)
//   3.00  same            -180 (a corpse slides)  -
//   4.00  same            800 (back: alive)     -

#include "demobuilder/DemoBuilder.h"

namespace orvalin::testsupport {

demobuilder::TDemoBuilder ReplayDemo();

} // namespace orvalin::testsupport
