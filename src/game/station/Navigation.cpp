/*
 * Turns a station's stairs into a graph and answers walking routes from it. rebuildNavigation
 * makes two nodes of each live staircase, joins nodes that share a floor, and stores the shortest
 * distance and route for each pair of nodes. findPath then only compares stored results, so the
 * rebuild has to run again whenever the stairs change.
 */
#include "game/station/Navigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/station/StairsBehaviour.h"

namespace {
double distanceOf(const Vec4& a, const Vec4& b) {
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

struct Graph {
    std::vector<Vec4>& nodes;
    // Grows in step with `nodes`: add appends to both, so a node's id indexes either one.
    std::vector<std::vector<int>> edges;  // undirected, by node id

    int add(const Vec4& p) {
        nodes.push_back(p);
        edges.emplace_back();
        return int(nodes.size()) - 1;
    }
    void connect(int a, int b) {
        edges[std::size_t(a)].push_back(b);
        edges[std::size_t(b)].push_back(a);
    }
    // Walking along a floor joins every two nodes standing on it.
    void connectAll(const std::vector<int>& group) {
        // Starting j after i joins each pair once, since connect already writes both directions:
        // three nodes give three edges.
        for (std::size_t i = 0; i < group.size(); ++i)
            for (std::size_t j = i + 1; j < group.size(); ++j) connect(group[i], group[j]);
    }
};
}  // namespace

void rebuildNavigation(StationNavigation& nav) {
    nav.nodes.clear();
    nav.nodesByFloor.clear();
    Graph graph{nav.nodes, {}};

    std::vector<int> current, next;
    bool first = true;
    int previousKey = 0;
    // `current` gathers the nodes standing on this floor, beginning with the tops of the stairs
    // from the floor below, and `next` the tops of this floor's own stairs. This counts on the
    // keys coming in ascending order. With stairs on floors 0 and 1, the tops from 0 and the feet
    // from 1 end up in one group and are joined.
    for (const auto& [key, stairs] : nav.floors) {
        if (!first && key != previousKey + 1) {
            // A gap: the tops of the stairs below lead onto a floor of their own.
            graph.connectAll(current);
            // With keys 0 and 2, the tops from floor 0 stand on floor 1. They are joined to each
            // other and dropped, so that they don't get linked to the feet on floor 2.
            current.clear();
        }
        first = false;
        previousKey = key;
        for (const EntityHandle& h : stairs) {
            if (!alive(h) || !h.entity->has<StairsBehaviour>()) continue;
            const StairsBehaviour& s = h.entity->get<StairsBehaviour>();
            const int low = graph.add(s.lowerEnd_);
            const int high = graph.add(s.upperEnd_);
            current.push_back(low);
            next.push_back(high);
            graph.connect(low, high);
        }
        graph.connectAll(current);
        current.swap(next);
        next.clear();
    }
    // The tops of the highest stairs have no later pass to join them.
    graph.connectAll(current);

    const std::size_t n = nav.nodes.size();
    // Grouped by the height of the node itself, through the same floorKey that findPath applies to
    // its two points; the two must agree or the lookup misses.
    for (std::size_t i = 0; i < n; ++i) nav.nodesByFloor[floorKey(nav.nodes[i].y)].push_back(int(i));

    // From every node, settle the nearest unsettled node until none is left;
    // with a few dozen nodes the plain quadratic search is the quickest.
    constexpr double kNone = std::numeric_limits<double>::infinity();
    // Both tables are flat, indexed source * n + target: with 3 nodes, the pair from 2 to 1 is at
    // 7. Infinity and an empty route mark a pair with no connection.
    nav.distance.assign(n * n, kNone);
    nav.routes.assign(n * n, {});
    std::vector<int> before(n);
    std::vector<char> settled(n);
    for (std::size_t source = 0; source < n; ++source) {
        double* dist = &nav.distance[source * n];
        std::fill(before.begin(), before.end(), -1);
        std::fill(settled.begin(), settled.end(), 0);
        dist[source] = 0.0;
        for (;;) {
            int u = -1;
            for (std::size_t i = 0; i < n; ++i)
                if (!settled[i] && dist[i] != kNone && (u < 0 || dist[i] < dist[u])) u = int(i);
            // None left within reach; nodes in a separate part of the graph keep their infinite
            // distance.
            if (u < 0) break;
            settled[std::size_t(u)] = 1;
            for (int v : graph.edges[std::size_t(u)]) {
                const double d = dist[u] + distanceOf(nav.nodes[std::size_t(u)], nav.nodes[std::size_t(v)]);
                if (d < dist[v]) {
                    dist[v] = d;
                    before[std::size_t(v)] = u;
                }
            }
        }
        for (std::size_t target = 0; target < n; ++target) {
            if (dist[target] == kNone) continue;
            std::vector<Vec4>& route = nav.routes[source * n + target];
            // Follows the predecessors back from the target until the source, whose `before` is
            // -1, and then turns the list round. A route holds both of its end nodes, and from a
            // node to itself just that one.
            for (int at = int(target); at >= 0; at = before[std::size_t(at)])
                route.push_back(nav.nodes[std::size_t(at)]);
            std::reverse(route.begin(), route.end());
        }
    }
}

// Tries each node on the starting floor with each on the target floor and keeps the least sum of
// the walk to the first node, the stored distance and the walk from the last: 2 + 10 + 3 = 15
// beats 1 + 16 + 1 = 18. The result is null when either floor has no node or no pair is connected.
// It points into nav.routes, so it is good only until the next rebuild, and it leaves out `from`
// and `to` themselves.
const std::vector<Vec4>* findPath(const StationNavigation& nav, const Vec4& from, const Vec4& to) {
    auto start = nav.nodesByFloor.find(floorKey(from.y));
    auto end = nav.nodesByFloor.find(floorKey(to.y));
    if (start == nav.nodesByFloor.end() || end == nav.nodesByFloor.end()) return nullptr;
    const std::size_t n = nav.nodes.size();
    double best = std::numeric_limits<double>::infinity();
    const std::vector<Vec4>* route = nullptr;
    for (int i : start->second)
        for (int j : end->second) {
            const double d = nav.distance[std::size_t(i) * n + std::size_t(j)];
            if (d == std::numeric_limits<double>::infinity()) continue;
            const double total =
                distanceOf(from, nav.nodes[std::size_t(i)]) + d + distanceOf(to, nav.nodes[std::size_t(j)]);
            // On a tie the pair found first stays.
            if (total < best) {
                best = total;
                route = &nav.routes[std::size_t(i) * n + std::size_t(j)];
            }
        }
    return route;
}
