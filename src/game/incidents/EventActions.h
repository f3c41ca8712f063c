#pragma once
// The buttons of the incidents: a closed shop's repair, a fire's repair,
// the information panel's quick repair, and the extinguisher cursor.

class Button;

namespace eventactions {
// "RepairShop": the repair button of a shop closed for maintenance or by a
// power trip; a tenth of the shop's cost starts the crew's timer. Nothing is
// charged when the shop has nothing to repair.
void repairShop(Button& button);
// "RepairFire": a fire's repair button; a tenth of the cost (2 on an empty
// plot) stops the spreading and starts the fire crew's timer.
void repairFire(Button& button);
// "SpeedUpRepair": the information panel's button on a closed shop; a
// fifth of the cost finishes its repair at once.
void speedUpRepair(Button& button);
// "ExtinguishFire": the cursor takes the look its data names.
void extinguishFire(Button& button);
}  // namespace eventactions
