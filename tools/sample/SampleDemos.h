#pragma once
// The bundled sample demos: a Counter-Strike match recorded through HLTV, two
// more Counter-Strike demos on other maps, a base-game deathmatch and a
// damaged demo. Made
// with the demo builder, so anybody without demos of their own can try every
// view on them.

#include "demobuilder/DemoBuilder.h"

#include <string>
#include <vector>

namespace orvalin::sample {

struct TSampleDemo {
    std::string FileName;
    demobuilder::TDemoBuilder Demo;
};

std::vector<TSampleDemo> BuildSampleDemos();

} // namespace orvalin::sample
