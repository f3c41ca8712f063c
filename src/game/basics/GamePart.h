#pragma once
// A part of the game being played (its station table, decorations, mood
// bubble counts, tutorial state), owned by the game object (game/TheGame.h)
// and reached from the folders below it by its type. Outside any game (the
// menus' backdrop station, tools, tests that build no game) the accessors
// reach a part kept for that use alone, so nothing of a game outlives it.

template <class T>
class GamePart {
public:
    static T& get() { return current_ ? *current_ : outside(); }
    // The game that starts lends its part; null when it ends.
    static void lend(T* part) { current_ = part; }

private:
    static T& outside() {
        static T part;
        return part;
    }
    static inline T* current_ = nullptr;
};
