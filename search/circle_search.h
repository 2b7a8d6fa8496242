#pragma once

#include <vector>

#include "shell/session.h"

namespace kora {

// The most circles one search takes.
inline constexpr int MaxSearchCircles = 9;

// A circle to search, in grid units; the radius is above 0.
struct SearchCircle {
  float x = 0;
  float y = 0;
  float radius = 0;
};

// Whether the point lies in one of the circles; a point on a circle's edge
// does. The squares and their sum are computed in double precision.
bool pointInCircles(float px, float py, const std::vector<SearchCircle>& circles);

// Spatial search option 1: the points of a points file within up to nine
// circles, listed and offered for saving.
void searchPointsInCircles(Session& s);

}  // namespace kora
