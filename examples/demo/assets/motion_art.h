// The example game's moving things: the critter that walks the play screen,
// the particle image every spark is drawn with, and the spark effect file.
#pragma once

#include <filesystem>
#include <string>

#include "canvas.h"

namespace demo {

Canvas Critter();        // a round beetle seen from the front
Canvas ParticleSheet();  // soft white star on black, drawn additively
// The 136-byte effect block of the burst shown when the coin is caught.
std::string SparkEffect();

// Writes critter.png, particles.bmp and spark.eff into the folder.
bool WriteMotionAssets(const std::filesystem::path& folder);

}  // namespace demo
