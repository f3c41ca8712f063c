#pragma once
// Finding the way over a station's floors and stairs: the graph rebuild and
// the route query of a passenger.

#include <vector>

#include "core/Vec4.h"
#include "game/station/StationRecord.h"

// Rebuilds the nodes, the floor index and every shortest route from the
// floor table (whose stairs have their ends set at their init). The version
// and the dirty flag are the record update's business.
void rebuildNavigation(StationNavigation& navigation);

// The stored route that best joins `from` and `to`: over every node i of
// from's floor and j of to's floor the least |from - i| + d(i, j) + |to - j|,
// the first least winning; null when either floor has no nodes or no pair is
// connected. The route lives until the next rebuild.
const std::vector<Vec4>* findPath(const StationNavigation& navigation, const Vec4& from, const Vec4& to);
