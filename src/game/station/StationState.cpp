/*
 * Copies a station and its scene's record into plain values for the save and the reports. Nothing
 * here changes the source, and the results keep no reference into it.
 */
#include "game/station/StationState.h"

#include "game/station/StationBehaviour.h"
#include "game/station/TrainBehaviour.h"

namespace {
const char* trainState(const StationBehaviour& st) {
    // The handle is checked before the entity is touched, as the train may be gone while the
    // station still names it.
    if (!alive(st.currentTrain_) || !st.currentTrain_.entity->has<TrainBehaviour>()) return "none";
    const TrainBehaviour& t = st.currentTrain_.entity->get<TrainBehaviour>();
    // The first flag that is set decides: a broken train reads as "broken" even when it has also
    // reached the station.
    if (t.broken) return "broken";
    if (t.minusPopulation_) return "departing";
    if (t.reachedStation_) return "standing";
    return "arriving";
}
}  // namespace

StationState stationState(const StationBehaviour& station, double at) {
    StationState s;
    s.name = station.stationName_;
    s.platformCount = station.platformCount_;
    s.boarded = station.trainCurr_;
    s.train = trainState(station);
    s.fare = station.moneyPerCus_;
    s.trainCapacity = station.trainCapacity_;
    for (std::size_t k = 0; k < s.timers.size(); ++k) {
        const SpawnTimer& t = station.timers[k];
        // A timer started at 100 and seen at 130 gets the offset -30; added to another clock's
        // time, that keeps the 30 seconds already run.
        s.timers[k] = {t.start - at, t.length, t.idle};
    }
    return s;
}

RecordState recordState(const StationKey& key, const StationRecord& record) {
    RecordState s;
    s.level = key.first;
    s.scene = key.second;
    s.happiness = record.happiness;
    s.population = record.population;
    s.stranded = record.strandedCount;
    s.effectCount = unsigned(record.effects.size());
    s.navigationNodes = unsigned(record.navigation.nodes.size());
    s.trainsToday = record.today.trains;
    s.ridersToday = record.today.riders;
    s.visitsToday = record.today.visits;
    s.vehicleRiders = record.vehicleRiders;
    return s;
}
