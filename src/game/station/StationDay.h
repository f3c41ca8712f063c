#pragma once
// The stations' side of the game controller's day, one record at a time:
// what midnight closes, what the next morning clears, and the scenery and
// shops made usable again. The controller calls these through its station
// hooks (set in the game's tables).
//
// The next morning begins with nobody in the station: every passenger of
// the day goes, and with them every count they held (the shops' users, the
// waiting vehicle's reservations, the platform and the boarded riders); the
// trains go too, a broken one with its smoke and its repair button, and each
// station's line is open again, so that a train comes whatever state the
// night found it in.

class Entity;
struct StationRecord;

// Midnight: the stations' displays close and take no clicks over the night,
// the station factors go back to 1, the shops get their end of the day.
void stationsEndOfDay(StationRecord& record);
// The next morning, before the controller zeroes the record's counts.
void stationsNewDay(StationRecord& record);
// The shops take clicks again.
void stationsRestoreScenery(StationRecord& record);

// Closes a station's information displays; `clickable` says whether they
// still answer the cursor.
void closeStationDisplays(Entity& station, bool clickable);
