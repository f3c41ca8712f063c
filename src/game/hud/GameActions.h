#pragma once
// The game's button actions: scene changes through the overlay, the next
// day, and the overlay that carries the tutorial's level changes.

class Button;
class FadeOutBehaviour;
class Level;

namespace gameactions {
// "ChangeScene": the scene named by the data, once the overlay is black.
void changeScene(Button& button);
// "GoNextDay": the next day, then as "ChangeScene".
void goNextDay(Button& button);
// "RemoveCutScene": the button goes, the next day starts, then as "ChangeScene".
void removeCutScene(Button& button);
// The overlay of a level: the controller's in the game, the one of the
// tutorial's interface scene there; null when it has none.
FadeOutBehaviour* overlayOf(Level& level);
// The tutorial's level changes wait for its overlay to go black; false when
// there is no overlay to wait for.
bool levelChangeThroughOverlay(Button& button);
}  // namespace gameactions
