#include "app/StoreFlow.h"

#include "app/Flow.h"
#include "menus/FlowButtons.h"

namespace sh {

bool PressStoreButton(App& app) {
    app.RunSeconds(0.8);  // the main menu flies in
    return ClickThroughTheMouse(app, FindActiveButton<BtnStore>(), "Store button");
}

}  // namespace sh
