/*
 * Shows, hides and fills in the price through a static list, so SetPrice works without an
 * instance. Awake copies the scene's list there, and until it has run SetPrice has nothing to act
 * on. The last instance to wake supplies the list.
 */
#include "store/PriceDisplay.h"

#include "platform/engine/Statics.h"
#include "platform/ui/UILabel.h"
#include "store/GameProduct.h"
#include "store/StoreManager.h"

namespace sh {

void PriceDisplay::Awake() {
    Children = children;
    Hide();
}

// With nothing selected, or a product already owned, the whole object is switched off rather than
// showing a stale price.
void PriceDisplay::OnEnable() {
    GameProduct* selected = StoreManager::SelectedProduct();
    if (!selected || selected->Bought()) {
        gameObject().SetActive(false);
        return;
    }
    // Woken by the buy button's first showing, after the showcase drew the price.
    SetPrice(selected);
}

void PriceDisplay::SetPrice(GameProduct* product) {
    if (!product) return;
    if (product->Bought()) {
        Hide();
        return;
    }
    Show();
    if (Children.size() > 1 && Children[1]) {
        if (auto* label = Children[1]->GetComponent<UILabel>()) label->text = FormatPrice(product->Price());
    }
}

void PriceDisplay::Show() {
    for (const Handle<GameObject>& c : Children)
        if (c) c->SetActive(true);
}

void PriceDisplay::Hide() {
    for (const Handle<GameObject>& c : Children)
        if (c) c->SetActive(false);
}

void PriceDisplay::ResetStatics() {
    Children.clear();
}

SH_REGISTER_STATICS(&PriceDisplay::ResetStatics);

}  // namespace sh
