// The layer file, as the graphics object reads it when it is made and writes
// it back when it goes.
#include <cstdlib>
#include <map>
#include <set>

#include "fuzz/FuzzTarget.h"
#include "graphics/GraphicsClass.h"
#include "support/ScratchFolder.h"

FUZZ_TARGET(Layer) {
    ScratchFolder folder;
    folder.write(GraphicsClass::kLayerFile, fuzzBytes(data, size));
    std::map<std::string, int32_t> first;
    bool withinLimit = true;
    {
        GraphicsClass graphics;
        // Whatever the file said, no two layers share a place in the order.
        std::set<int32_t> orders;
        for (const auto& [name, layer] : graphics.layers()) {
            if (!orders.insert(layer.order).second) __builtin_trap();
            first[name] = layer.order;
            withinLimit = withinLimit && std::abs(layer.order) <= GraphicsClass::kLayerOrderLimit;
        }
        if (!graphics.saveLayers()) return 0;
    }
    // What was written reads back to the same layers (orders shifted past
    // the limit are refused at the next start, with a line saying so).
    GraphicsClass again;
    std::map<std::string, int32_t> second;
    for (const auto& [name, layer] : again.layers()) second[name] = layer.order;
    if (withinLimit && second != first) __builtin_trap();
    return 0;
}
