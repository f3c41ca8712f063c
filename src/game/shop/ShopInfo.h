#pragma once
// The information panel of a built shop (the child its display opens): what
// a visit earns, and its one button "ButtonSell", which sells an open shop
// ("SellShop", picture "SellInfo") and speeds up the repair of a closed one
// ("SpeedUpRepair", picture "FTInfo").

#include "ecs/Component.h"

class ShopInfo : public Component<ShopInfo> {
public:
    static constexpr std::string_view kName = "ShopInfo";
    explicit ShopInfo(Entity& owner) : Component(owner) {}

    void update();
};
