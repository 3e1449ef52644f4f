/*
 * Builds the store's live preview by cloning the game's templates, strips the clones of their play
 * behaviour, and equips what the player selects if it is owned. Awake copies the scene data into
 * statics and must run first, since the static calls read only those copies. A selection goes
 * through SelectProduct, which updates the indices and the state, then ShowProduct, which rebuilds
 * the clones and writes the text and price. Ownership then decides between the buy button and
 * saving the choice through DataManager.
 */
#include "store/StoreManager.h"

#include <type_traits>

#include "ball/BallGroup.h"
#include "ball/Player.h"
#include "ball/Soccer.h"
#include "feedback/AutoDestroy.h"
#include "feedback/FadeInOut.h"
#include "keeper/GlovesRotate.h"
#include "menus/MyI2Localize.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Statics.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UILabel.h"
#include "round/DataManager.h"
#include "store/GameProduct.h"
#include "store/PriceDisplay.h"
#include "store/ProductManager.h"
#include "store/StoreSaves.h"

namespace sh {

void StoreManager::Awake() {
    state = StoreState::Soccer;
    Soccers = soccers;
    Effects = effects;
    Gloves = gloves;
    Players = players;
    Buybutton = buyButton;
    PriceLabel = priceLabel;
    Introduction = introduction;
    // A product of an earlier visit no longer counts as selected.
    selectedProduct.reset();

    // Both checks come before the indices are read below, so the preview starts from the corrected
    // balance and equipment.
    StoreSaves::CheckPlayerData();
    if (productManager) StoreSaves::CheckEquipped(*productManager);
    currentEffectIndex = static_cast<int>(DataManager::effect);
    currentModelIndex = oldModelIndex = static_cast<int>(DataManager::model);
    currentGlovesIndex = static_cast<int>(DataManager::gloves);
    currentPlayersIndex = static_cast<int>(DataManager::player);
    // Nothing is selected at this point, so this builds the clones and returns before the
    // introduction and price are written.
    ShowProduct(currentModelIndex, currentEffectIndex, currentGlovesIndex, currentPlayersIndex, true);
    HideBuyButton();
    Debug::Log("Store opened with " + std::to_string(DataManager::totalCoins) + " coins");
}

void StoreManager::Start() {
    HideBuyButton();
}

void StoreManager::Update() {
    if (Input::GetKeyDown(KeyCode::Escape)) SceneManager::LoadScene("Game");
}

// The selection is stored first because ShowProduct takes its text and price from it. Null clears
// the selection and leaves the preview and the buttons as they are.
void StoreManager::SelectProduct(GameProduct* product) {
    selectedProduct = product;
    if (!product) return;
    switch (product->kind) {
        case ProductKind::Model:
            currentModelIndex = product->kindIndex;
            state = StoreState::Soccer;
            break;
        case ProductKind::Effect:
            // An index of -1 means that an Other product emptied the preview. With ball 3 showing,
            // Other keeps 3 in oldModelIndex and sets -1; choosing effect 2 next brings ball 3
            // back to carry it.
            if (currentModelIndex == -1) currentModelIndex = oldModelIndex;
            currentEffectIndex = product->kindIndex;
            state = StoreState::Soccer;
            break;
        case ProductKind::Glove:
            currentGlovesIndex = product->kindIndex;
            state = StoreState::Gloves;
            break;
        case ProductKind::Player:
            currentPlayersIndex = product->kindIndex;
            state = StoreState::Players;
            break;
        case ProductKind::Other:
            // Effect 0 and -1 for the rest make ShowProduct build nothing, whichever state is
            // current. The ball has to be remembered before its index is overwritten.
            currentEffectIndex = 0;
            oldModelIndex = currentModelIndex;
            currentModelIndex = currentGlovesIndex = currentPlayersIndex = -1;
            break;
        case ProductKind::Stadium:
            // A stadium has no preview of its own: the indices and state stay, and only the text
            // and price change.
            break;
    }
    ShowProduct(currentModelIndex, currentEffectIndex, currentGlovesIndex, currentPlayersIndex, true);
    // An unowned product is previewed and offered for sale, but returning here keeps it from being
    // equipped.
    if (!product->Bought()) {
        ShowBuyButton();
        return;
    }
    // Only the selected kind is saved, so a -1 left in another kind's index by an Other product is
    // not written out.
    switch (product->kind) {
        case ProductKind::Model:
            DataManager::SetBallModel(static_cast<BallModel>(currentModelIndex));
            break;
        case ProductKind::Effect:
            DataManager::SetBallEffect(static_cast<BallEffect>(currentEffectIndex));
            break;
        case ProductKind::Glove:
            // The sh:: is needed here and for Players: inside the class the plain names mean the
            // static template lists, which hide the enums.
            DataManager::SetGloves(static_cast<sh::Gloves>(currentGlovesIndex));
            break;
        case ProductKind::Player:
            DataManager::SetPlayers(static_cast<sh::Players>(currentPlayersIndex));
            break;
        case ProductKind::Stadium:
        case ProductKind::Other:
            break;
    }
    HideBuyButton();
}

// Passing false keeps the present clones and rewrites only the selected product's text and price.
void StoreManager::Refresh() {
    ShowProduct(currentModelIndex, currentEffectIndex, currentGlovesIndex, currentPlayersIndex, false);
}

GameObject* StoreManager::Clone(const std::vector<PrefabRef>& templates, int index) {
    // The range test comes before the element is read, so -1, an index past the end and an empty
    // reference all give null, which leaves the preview slot empty.
    if (index < 0 || index >= static_cast<int>(templates.size()) || !templates[static_cast<size_t>(index)])
        return nullptr;
    GameObject* clone = Instantiate(templates[static_cast<size_t>(index)], Vector3(0.0f), kIdentity);
    MakeClean(clone);
    return clone;
}

void StoreManager::ShowProduct(int modelIndex, int effectIndex, int glovesIndex, int playerIndex,
                               bool reloadModel) {
    if (reloadModel) {
        // All four slots are emptied whatever the state, so moving from a ball to gloves leaves no
        // ball behind. Each handle is reset as well, because the state below refills only its own
        // slots.
        for (Handle<GameObject>* clone : {&currentSoccer, &currentEffect, &currentGloves, &currentPlayers}) {
            if (*clone) Destroy(clone->get());
            clone->reset();
        }
        switch (state) {
            case StoreState::Soccer:
                // Ball 3 with effect 2 gives two separate clones. Effect -1 passes the test
                // against 0 below but is turned down by Clone.
                if (modelIndex >= 0) currentSoccer = Clone(Soccers, modelIndex);
                // The effect shows even without a ball.
                if (effectIndex != 0) currentEffect = Clone(Effects, effectIndex);
                break;
            case StoreState::Gloves:
                if (glovesIndex >= 0) currentGloves = Clone(Gloves, glovesIndex);
                break;
            case StoreState::Players:
                if (playerIndex >= 0) currentPlayers = Clone(Players, playerIndex);
                if (GameObject* kicker = currentPlayers.get()) {
                    // Clone places everything at the origin at its template's size, so the kicker
                    // is lowered and shrunk afterwards.
                    kicker->transform().SetPosition(Vector3(0.0f, -0.2f, 0.0f));
                    kicker->transform().SetLocalScale(Vector3(0.4f));
                    if (auto* box = kicker->GetComponentInChildren<BoxCollider>(true))
                        box->transform().SetLocalPosition(Vector3(0.0f));
                    if (auto* sphere = kicker->GetComponentInChildren<SphereCollider>(true)) {
                        if (auto* r = sphere->GetComponent<Renderer>()) r->SetEnabled(false);
                    }
                }
                break;
        }
    }
    GameProduct* product = selectedProduct.get();
    if (!product) return;
    if (Introduction) {
        // A term is looked up under a prefix: "Abc" becomes "IAPIntro/Abc". Other introductions
        // are shown as written.
        Introduction->text = product->introductionIsTerm
                                 ? MyI2Localize::Localize("IAPIntro/" + product->Introduction())
                                 : product->Introduction();
    }
    PriceDisplay::SetPrice(product);
}

// Works on the clone, so the template keeps its components for play.
void StoreManager::MakeClean(GameObject* obj) {
    if (!obj) return;
    World& world = World::Current();
    // The argument is a typed null pointer that only tells the lambda which component type to
    // remove; it is not dereferenced.
    auto strip = [&](auto* typeTag) {
        using T = std::remove_pointer_t<decltype(typeTag)>;
        for (T* c : obj->GetComponentsInChildren<T>(true)) world.Destroy(c);
    };
    strip(static_cast<FadeInOut*>(nullptr));
    strip(static_cast<FadeInOutParticle*>(nullptr));
    strip(static_cast<AutoDestroy*>(nullptr));
    // The ball groups' own timed removal is their auto-destruction.
    strip(static_cast<BallGroup*>(nullptr));
    // Bodies stay on the clone but become kinematic, so gravity and forces do not move the
    // preview.
    for (Rigidbody* body : obj->GetComponentsInChildren<Rigidbody>(true)) body->isKinematic = true;
    strip(static_cast<Soccer*>(nullptr));
    strip(static_cast<GlovesRotate*>(nullptr));
    // The kickers' run-up and kick are the engine's animation players here.
    strip(static_cast<PlayerAnimation*>(nullptr));
    strip(static_cast<Player*>(nullptr));
}

void StoreManager::ShowBuyButton() {
    if (Buybutton) Buybutton->SetActive(true);
    if (PriceLabel) PriceLabel->SetActive(true);
}

void StoreManager::HideBuyButton() {
    if (Buybutton) Buybutton->SetActive(false);
    if (PriceLabel) PriceLabel->SetActive(false);
}

// Handles are dropped without destroying their objects, and the values return to those the header
// starts with.
void StoreManager::ResetStatics() {
    Soccers.clear();
    Effects.clear();
    Gloves.clear();
    Players.clear();
    Buybutton.reset();
    PriceLabel.reset();
    Introduction.reset();
    selectedProduct.reset();
    currentModelIndex = oldModelIndex = currentEffectIndex = currentGlovesIndex = currentPlayersIndex = -1;
    currentSoccer.reset();
    currentEffect.reset();
    currentGloves.reset();
    currentPlayers.reset();
    state = StoreState::Soccer;
}

SH_REGISTER_STATICS(&StoreManager::ResetStatics);

}  // namespace sh
