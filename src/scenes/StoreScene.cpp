/*
 * Builds the store: the list of things on sale, their pictures, a small 3D stage for the preview
 * and the interface around it. BuildStoreScene paints the pictures first, then sets up the stage,
 * the menu panel, the item lists and the managers, and joins them by handing over pointers.
 * Pictures are tied to items by name alone, as an entry looks for "Store/Icon/" plus its own name.
 * The interface hangs under one panel that starts switched off, while the stage and the managers
 * stand outside it.
 */
#include "scenes/StoreScene.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "ball/Player.h"
#include "menus/FlowButtons.h"
#include "menus/GameSettings.h"
#include "menus/MenuManager.h"
#include "menus/PanelControl.h"
#include "menus/UIElementControl.h"
#include "platform/audio/AudioListener.h"
#include "platform/engine/App.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/LazyMesh.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/UIBoxCollider.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UILocalize.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UISprite.h"
#include "round/DataManager.h"
#include "scenes/BallScene.h"
#include "scenes/ButtonArt.h"
#include "scenes/FeedbackScene.h"
#include "scenes/GameScene.h"
#include "scenes/PitchScene.h"
#include "scenes/SceneParts.h"
#include "scenes/Sounds.h"
#include "scenes/StoreIcons.h"
#include "scenes/StoreWidgets.h"
#include "store/GameProduct.h"
#include "store/OtherTextLabel.h"
#include "store/PriceDisplay.h"
#include "store/ProductManager.h"
#include "store/ProductMaxLife.h"
#include "store/ProductRemoveAD.h"
#include "store/StoreButtons.h"
#include "store/StoreManager.h"
#include "store/StoreUIManager.h"

namespace sh {
namespace store {

// Built on the first call and then shared, so the reference stays good for the rest of the
// program. The first item of each kind has price -1 where the others have a positive one.
// kindIndex starts again from 0 in each kind.
const std::vector<CatalogueItem>& Catalogue() {
    // Rounds pay a few dozen coins to a couple of hundred: a first new ball after two or three
    // rounds, the dearest things after a dozen or more.
    static const std::vector<CatalogueItem> items = [] {
        std::vector<CatalogueItem> v;
        const float models[] = {-1,  200, 300, 600, 1200, 800, 800, 400, 500, 300,
                                300, 400, 400, 500, 500,  600, 600, 700, 800, 1000};
        // Needs at least 20 looks. A look added past that gets a picture from PaintPictures but no
        // entry here until this count and the price table grow with it.
        for (int i = 0; i < 20; ++i)
            v.push_back({balls::ModelLooks()[static_cast<size_t>(i)].name, ProductKind::Model, i, models[i]});
        // These names, and those of the gloves and kickers below, must match the ones in
        // PaintPictures, or the entry asks for a picture that was not registered.
        const char* effects[] = {"None", "Fire01", "Fire02", "Effect03", "Effect04", "Effect05", "Effect06"};
        const float effectPrices[] = {-1, 500, 600, 400, 800, 700, 500};
        for (int i = 0; i < 7; ++i) v.push_back({effects[i], ProductKind::Effect, i, effectPrices[i]});
        const char* gloves[] = {"GlovesBlue", "GlovesGreen", "GlovesRed", "GlovesBlack", "GlovesColor"};
        const float glovePrices[] = {-1, 300, 400, 600, 900};
        for (int i = 0; i < 5; ++i) v.push_back({gloves[i], ProductKind::Glove, i, glovePrices[i]});
        const char* kickers[] = {"Player01", "Player02", "Player03"};
        const float kickerPrices[] = {-1, 500, 800};
        for (int i = 0; i < 3; ++i) v.push_back({kickers[i], ProductKind::Player, i, kickerPrices[i]});
        return v;
    }();
    return items;
}

}  // namespace store

namespace {

// ---- look (UI units: 720 span the screen height; colours of the menus) -----------------------
constexpr int kDepth = 10;
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kGold{1.0f, 0.84f, 0.2f, 1.0f};
const Color kGreen{0.45f, 0.95f, 0.5f, 1.0f};
const Color kCard{0.08f, 0.12f, 0.3f, 0.92f};
const Color kEntry{0.14f, 0.2f, 0.42f, 0.95f};
const Color kButtonGrey{0.4f, 0.42f, 0.48f, 1.0f};
const Color kButtonBuy{0.2f, 0.7f, 0.35f, 1.0f};
const Color kBackdrop{0.06f, 0.09f, 0.2f, 1.0f};
// The grid step of the scrolling lists. Entry draws its card 12 smaller each way, 120 by 152,
// which leaves the gap between neighbours.
const Vector2 kCell{132.0f, 164.0f};

UILabel& Text(World& world, GameObject& parent, const std::string& name, Vector3 pos, const std::string& term,
              int fontSize, int depth, float width, const Color& color = kWhite) {
    GameObject& go = Node(world, parent, name, pos);
    UILabel& l = ShadowLabel(go, fontSize, color, depth, width);
    // An empty term leaves the label without a UILocalize, for text such as prices and the coin
    // total that does not come from a fixed term.
    if (!term.empty()) go.AddComponent<UILocalize>().key = term;
    return l;
}

// The picture name matters for the Texture kind; the other callers leave it empty and get a
// rounded rectangle in the given colour.
UISprite& Sprite(GameObject& go, float w, float h, const Color& color, int depth,
                 UISpriteKind kind = UISpriteKind::Rounded, const std::string& picture = "") {
    auto& s = go.AddComponent<UISprite>();
    s.kind = kind;
    s.spriteName = picture;
    s.width = w;
    s.height = h;
    s.color = color;
    s.depth = depth;
    s.cornerRadius = 14.0f;
    return s;
}

GameObject& Button(World& world, GameObject& parent, const std::string& name, Vector3 pos, Vector2 size,
                   const Color& color, const std::string& term, int fontSize = 32) {
    GameObject& go = Node(world, parent, name, pos);
    Sprite(go, size.x, size.y, color, kDepth + 2);
    go.AddComponent<UIBoxCollider>();
    // The menus' look: darker under the pointer, never paler, so the caption stays readable.
    auto& button = go.AddComponent<UIButton>();
    // Only red, green and blue are scaled; alpha is kept. The buy button's (0.2, 0.7, 0.35)
    // becomes about (0.16, 0.57, 0.29) under the pointer.
    button.hover = Color(Vector3(color) * 0.82f, color.a);
    button.pressed = Color(Vector3(color) * 0.65f, color.a);
    DressButton(world, go, size, color, kDepth + 2);
    // The caption goes one depth above the button's face and is 16 narrower, which keeps 8 clear
    // at each side.
    if (!term.empty()) Text(world, go, "Caption", Vector3(0.0f), term, fontSize, kDepth + 3, size.x - 16.0f);
    return go;
}

UISprite& CoinIcon(World& world, GameObject& parent, Vector3 pos, float size, int depth) {
    return Sprite(Node(world, parent, "Coin", pos), size, size, kWhite, depth, UISpriteKind::Texture,
                  "Store/Coin");
}

// ---- pictures -------------------------------------------------------------------------------

void PaintPictures() {
    // Goes over all the looks, not just the 20 in the catalogue, and takes pattern, colours and
    // stretch from the look itself, so a changed ball changes its picture too.
    for (const balls::Look& look : balls::ModelLooks())
        storeicons::Ball(std::string("Store/Icon/") + look.name, look.pattern, look.primary, look.secondary,
                         look.stretch);
    storeicons::NoEffect("Store/Icon/None");
    // from colours the bright head of the comet and to the end of its tail.
    struct Hue {
        const char* name;
        Color from, to;
    };
    for (const Hue& h : {Hue{"Fire01", {1.0f, 0.85f, 0.2f, 1.0f}, {1.0f, 0.25f, 0.05f, 1.0f}},
                         Hue{"Fire02", {0.5f, 0.8f, 1.0f, 1.0f}, {0.6f, 0.2f, 1.0f, 1.0f}},
                         Hue{"Effect03", {1.0f, 1.0f, 1.0f, 1.0f}, {0.7f, 0.8f, 1.0f, 1.0f}},
                         Hue{"Effect04", {1.0f, 0.9f, 0.2f, 1.0f}, {0.3f, 0.6f, 1.0f, 1.0f}},
                         Hue{"Effect05", {1.0f, 1.0f, 0.7f, 1.0f}, {1.0f, 0.9f, 0.4f, 1.0f}},
                         Hue{"Effect06", {0.4f, 1.0f, 0.5f, 1.0f}, {0.1f, 0.6f, 0.2f, 1.0f}}})
        storeicons::Effect(std::string("Store/Icon/") + h.name, h.from, h.to);
    const Color white{0.95f, 0.95f, 0.95f, 1.0f};
    storeicons::Gloves("Store/Icon/GlovesBlue", {0.12f, 0.32f, 0.88f, 1.0f}, white);
    storeicons::Gloves("Store/Icon/GlovesGreen", {0.10f, 0.66f, 0.24f, 1.0f}, white);
    storeicons::Gloves("Store/Icon/GlovesRed", {0.86f, 0.12f, 0.12f, 1.0f}, white);
    storeicons::Gloves("Store/Icon/GlovesBlack", {0.08f, 0.08f, 0.09f, 1.0f}, white);
    storeicons::Gloves("Store/Icon/GlovesColor", {0.98f, 0.82f, 0.10f, 1.0f}, {0.90f, 0.15f, 0.15f, 1.0f});
    storeicons::Kicker("Store/Icon/Player01", {{0.85f, 0.1f, 0.1f, 1.0f}, white, {0.93f, 0.75f, 0.6f, 1.0f}});
    storeicons::Kicker("Store/Icon/Player02",
                       {{0.1f, 0.3f, 0.85f, 1.0f}, {0.06f, 0.06f, 0.07f, 1.0f}, {0.55f, 0.38f, 0.25f, 1.0f}});
    storeicons::Kicker("Store/Icon/Player03",
                       {{0.98f, 0.85f, 0.1f, 1.0f}, {0.1f, 0.5f, 0.2f, 1.0f}, {0.8f, 0.6f, 0.45f, 1.0f}});
    storeicons::Heart("Store/Icon/MaxLife");
    storeicons::NoAdverts("Store/Icon/RemoveAD");
    storeicons::Coin("Store/Coin");
    // The tabs are built with the deselected card. Both pictures are registered here, before any
    // tab exists.
    storeicons::Card("Itemtype_Selected", {0.95f, 0.55f, 0.15f, 1.0f}, {1.0f, 0.85f, 0.4f, 1.0f});
    storeicons::Card("Itemtype_Deselected", {0.2f, 0.26f, 0.45f, 1.0f}, {0.3f, 0.36f, 0.58f, 1.0f});
}

// ---- the preview ----------------------------------------------------------------------------

// The game's kickers, with a box on the body: the showcase stands the kicker on its box.
std::vector<PrefabRef> PreviewKickers() {
    std::vector<PrefabRef> out;
    for (const PrefabRef& game : balls::MakeKickers()) {
        // Wraps the game's prefab instead of changing it: the kicker is built as usual and the box
        // is added afterwards, so kickers on the pitch do not get it. The reference is captured by
        // copy because the loop variable is gone by the time the prefab is built.
        out.push_back(MakePrefab(game->name, [game](GameObject& root) {
            game->build(root);
            // A kicker without a child named Body is still built, only without a box.
            if (Transform* body = root.transform().Find("Body")) {
                auto& box = body->gameObject().AddComponent<BoxCollider>();
                box.SetTrigger(true);
                box.SetSize(Vector3(0.45f, 1.85f, 0.3f));
                // Half of 1.85 is 0.925, so the box reaches from about 0 at the feet to 1.845 at
                // the top.
                box.SetCenter(Vector3(0.0f, 0.92f, 0.0f));
            }
        }));
    }
    return out;
}

Handle<Camera> BuildPreviewStage(World& world) {
    // The backdrop: a plain dark clear under everything, then the preview's own view in its corner.
    GameObject& back = world.CreateObject("Backdrop Camera");
    auto& backCam = back.AddComponent<Camera>();
    // The lower depth puts this camera ahead of the store camera, which keeps the default, and the
    // empty mask means it draws no objects, only its background colour.
    backCam.depth = -1.0f;
    backCam.cullingMask = 0;
    backCam.backgroundColor = kBackdrop;
    back.AddComponent<AudioListener>();

    GameObject& cam = world.CreateObject("Store Camera");
    cam.tag = "MainCamera";
    auto& camera = cam.AddComponent<Camera>();
    camera.fieldOfView = 40.0f;
    camera.nearClipPlane = 0.05f;
    camera.farClipPlane = 50.0f;
    // Clears depth but not colour, so the backdrop stays visible wherever the preview draws
    // nothing.
    camera.clearFlags = CameraClearFlags::Depth;
    cam.AddComponent<StoreCameraRig>();

    GameObject& light = world.CreateObject("Store Light");
    light.transform().SetEulerAngles(Vector3(35.0f, -25.0f, 0.0f));
    light.AddComponent<Light>().intensity = 1.1f;

    // The stage: a spotlight's glow on the back wall that fades into the backdrop's own colour
    // before any edge of the view, and a lit podium under the item that the camera rig sizes to it.
    GameObject& wall = world.CreateObject("Spotlight");
    wall.transform().SetLocalPosition(Vector3(0.0f, 0.0f, 2.2f));
    {
        const Vector2 size(9.0f, 6.0f);
        Material glow(Color(1.0f), ShaderKind::Unlit);
        // Painted only where something is drawn, like the balls.
        if (!(App::HasCurrent() && App::Current().options().headless))
            glow.texture = Texture::Generate("StoreSpotlight", 256, 170, [&](int x, int y) {
                // Pixel centres are turned into units on the wall, so the ellipse keeps its shape
                // whatever the texture's size. Column 0 gives about -4.48 on the wall 9 wide.
                const float wx = ((static_cast<float>(x) + 0.5f) / 256.0f - 0.5f) * size.x;
                const float wy = (0.5f - (static_cast<float>(y) + 0.5f) / 170.0f) * size.y;
                // An ellipse of light, wider than tall, fading out by its rim.
                const float r = std::hypot(wx / 1.25f, (wy + 0.05f) / 0.75f);
                // A smooth falloff: r 0 gives full light, r 0.5 exactly half, and from r 1 on
                // none. The last case yields kBackdrop itself, so the quad's own border does not
                // show against the backdrop.
                const float t = std::min(r, 1.0f), light = 1.0f - t * t * (3.0f - 2.0f * t);
                Color c = kBackdrop + (Color(0.32f, 0.42f, 0.78f, 1.0f) - kBackdrop) * light;
                c.a = 1.0f;
                return c;
            });
        // size is captured by value, so the mesh maker holds no reference to a local of this
        // block.
        wall.AddComponent<MeshRenderer>(LazyMesh::Of([size] { return Mesh::Quad(size); }), glow);
    }
    GameObject& stand = world.CreateObject("Stand");
    {
        // Built 0.2 across with its top at 0; the rig scales and places it.
        stand.AddComponent<MeshRenderer>(
            LazyMesh::Of([] {
                auto podium = std::make_shared<Mesh>();
                // Adds one cylinder to the shared mesh, moved to height y, and gives its vertices
                // one colour.
                auto tier = [&](const Mesh& m, float y, const Color& c) {
                    const size_t before = podium->vertices.size();
                    podium->Append(m, glm::translate(glm::mat4(1.0f), Vector3(0.0f, y, 0.0f)));
                    podium->colors.resize(podium->vertices.size(), c);
                    // The resize above fills in only the colours that are still lacking. This loop
                    // also overwrites any that Append brought along, and starting at before leaves
                    // the earlier tiers alone.
                    for (size_t i = before; i < podium->colors.size(); ++i) podium->colors[i] = c;
                };
                // The main tier is lowered by half its height of 0.035, which brings its top to 0.
                // The thin cap reaches just above that, and the base overlaps the bottom of the
                // main tier by 0.0005, so no gap shows between them.
                tier(*Mesh::Cylinder(0.2f, 0.035f, 48), -0.0175f, Color(0.42f, 0.5f, 0.78f, 1.0f));
                tier(*Mesh::Cylinder(0.185f, 0.004f, 48), 0.001f, Color(0.62f, 0.7f, 0.95f, 1.0f));
                tier(*Mesh::Cylinder(0.225f, 0.025f, 48), -0.047f, Color(0.24f, 0.3f, 0.55f, 1.0f));
                podium->RecalculateBounds();
                return podium;
            }),
            Material(Color(1.0f)));
        // The rim lights up as if the spot fell on it.
        GameObject& rim = world.CreateObject("Rim", &stand.transform());
        // A child of the stand, so it is scaled and moved along with it. At 0.203 against 0.2 it
        // sticks out a little from the main tier, at the seam above the base.
        rim.transform().SetLocalPosition(Vector3(0.0f, -0.035f, 0.0f));
        rim.AddComponent<MeshRenderer>(LazyMesh::Of([] { return Mesh::Cylinder(0.203f, 0.006f, 48); }),
                                       Material(Color(0.55f, 0.8f, 1.0f, 1.0f), ShaderKind::Unlit));
    }
    // Set only now because the rig was added before the wall and the stand existed.
    cam.GetComponent<StoreCameraRig>()->stand = &stand;
    cam.GetComponent<StoreCameraRig>()->spotlight = &wall;
    world.CreateObject("Turntable").AddComponent<PreviewTurntable>();
    return &camera;
}

// ---- the item lists -------------------------------------------------------------------------

struct Entries {
    // What Entry needs on every call. It holds references only, so it must not outlive the world
    // or the product manager; BuildStoreScene keeps it as a local.
    World& world;
    ProductManager& products;
};

// Builds one card of a list and adds its product to the manager. P is GameProduct or a type
// derived from it, and the exact type is returned so that the caller can set what is special to
// it.
template <class P = GameProduct>
P& Entry(Entries& e, GameObject& section, const std::string& name, ProductKind kind, int kindIndex,
         float price) {
    World& world = e.world;
    GameObject& go = Node(world, section, name);
    go.AddComponent<UIPanel>();
    Sprite(go, kCell.x - 12.0f, kCell.y - 12.0f, kEntry, kDepth + 1);
    go.AddComponent<UIBoxCollider>();
    go.AddComponent<UIButton>();
    // The name is half of the picture's key here and also the product's name and introduction, so
    // renaming an item touches all three.
    Sprite(Node(world, go, "Icon", {0.0f, 20.0f, 0.0f}), 88.0f, 88.0f, kWhite, kDepth + 2,
           UISpriteKind::Texture, "Store/Icon/" + name);
    P& p = go.AddComponent<P>();
    p.name = name;
    p.kind = kind;
    p.kindIndex = kindIndex;
    p.price = price;
    p.introduction = name;
    UILabel& priceLabel = Text(world, go, "Price", {14.0f, -52.0f, 0.0f}, "", 26, kDepth + 2, 84.0f, kGold);
    p.priceLabel = &priceLabel;
    p.coinSprite = &CoinIcon(world, go, {-38.0f, -52.0f, 0.0f}, 26.0f, kDepth + 2).gameObject();
    // Shares the line at -52 with the price and the coin, so the card has one place at the bottom
    // for both.
    GameObject& owned = Node(world, go, "Owned", {0.0f, -52.0f, 0.0f});
    ShadowLabel(owned, 22, kGreen, kDepth + 2, kCell.x - 24.0f);
    owned.AddComponent<OtherTextLabel>();
    go.AddComponent<BtnSelectProduct>();
    go.AddComponent<EquippedMark>();
    // The manager's list follows the order of the calls: the catalogue first, then MaxLife and
    // RemoveAD.
    e.products.products.push_back(&p);
    return p;
}

GameObject& Section(World& world, GameObject& content, const std::string& name, const std::string& term) {
    GameObject& section = Node(world, content, name);
    UILabel& header = Text(world, section, "Header", Vector3(0.0f), term, 28, kDepth + 1, 400.0f, kGold);
    // With the pivot at the left too, the text starts at the section's origin and grows to the
    // right whatever its length.
    header.alignment = UILabelAlignment::Left;
    header.pivot = UIPivot::Left;
    header.gameObject().AddComponent<UIPanel>();
    return section;
}

}  // namespace

void BuildStoreScene(World& world) {
    world.BeginBuild();
    // Comes before any sprite is made, since the entries, coins and tabs below refer to these
    // pictures by name.
    PaintPictures();
    world.CreateObject("GameSettings").AddComponent<GameSettings>();
    world.CreateObject("DataManager").AddComponent<DataManager>();
    const Handle<Camera> previewCamera = BuildPreviewStage(world);

    // The same refs object goes through EnsureUiRoot here and on to BuildMessagesAndSounds at the
    // end.
    GameSceneRefs refs;
    GameObject& uiRoot = EnsureUiRoot(world, refs);
    GameObject& menus = Node(world, uiRoot, "Menus");
    auto& menuManager = menus.AddComponent<MenuManager>();
    GameObject& panelGo = Node(world, menus, "StoreMenu");
    auto& panel = panelGo.AddComponent<PanelControl>();
    panel.flySound = SoundBank::PanelFly();
    menuManager.storeMenu = &panel;
    // Showing the panel switches its object on, which wakes the whole store the ordinary way; its
    // one element is the title (an on-off element switches its whole tree, owned tags included).
    GameObject& ui = Node(world, panelGo, "Store");
    GameObject& title = Node(world, ui, "Title");
    ShadowLabel(title, 40, kWhite, kDepth + 2, 300.0f);
    title.AddComponent<UILocalize>().key = "Menu/Store";
    auto& element = title.AddComponent<UIElementControl>();
    element.moveStyle = UIMoveStyle::OnOff;
    panel.elements.push_back(&element);
    title.SetActive(false);

    // Top bar.
    GameObject& back =
        Button(world, ui, "Back", Vector3(0.0f), {140.0f, 64.0f}, kButtonGrey, "Menu/Back", 30);
    back.AddComponent<BtnBack>();
    GameObject& balance = Node(world, ui, "Balance");
    Sprite(balance, 210.0f, 64.0f, kCard, kDepth + 1);
    CoinIcon(world, balance, {-70.0f, 0.0f, 0.0f}, 40.0f, kDepth + 2);
    UILabel& totalCoins =
        Text(world, balance, "TotalCoins", {25.0f, 0.0f, 0.0f}, "", 32, kDepth + 2, 140.0f, kGold);
    balance.AddComponent<DisplayTotalCoins>().label = &totalCoins;

    // Tabs.
    GameObject& tabs = Node(world, ui, "Tabs");
    // Tabs are 250 wide and sit at -130 and 130, so they cover -255 to -5 and 5 to 255 with a gap
    // of 10 between them. The caller adds the component that sets what a press does.
    auto tab = [&](const std::string& name, float x, const std::string& term) -> GameObject& {
        GameObject& go = Node(world, tabs, name, {x, 0.0f, 0.0f});
        Sprite(go, 250.0f, 62.0f, kWhite, kDepth + 2, UISpriteKind::Texture, "Itemtype_Deselected");
        go.AddComponent<UIBoxCollider>();
        go.AddComponent<UIButton>();
        Text(world, go, "Caption", Vector3(0.0f), term, 28, kDepth + 3, 230.0f);
        return go;
    };
    GameObject& ballsTab = tab("ItemSoccer", -130.0f, "Store/Tab Balls");
    ballsTab.AddComponent<BtnItemSoccer>();
    GameObject& glovesTab = tab("ItemGloves", 130.0f, "Store/Tab Gloves");
    glovesTab.AddComponent<BtnItemGloves>();

    // The four lists and the other products, in one scrolling grid.
    GameObject& scrollGo = Node(world, ui, "Lists");
    auto& scroll = scrollGo.AddComponent<StoreScrollView>();
    scroll.cell = kCell;
    GameObject& content = Node(world, scrollGo, "Content");
    scroll.content = &content;
    GameObject& productsGo = world.CreateObject("ProductManager");
    auto& products = productsGo.AddComponent<ProductManager>();
    // Needs the product manager to exist already, which is why that is created before the sections
    // are filled.
    Entries entries{world, products};
    GameObject& panelBall = Section(world, content, "PanelBall", "Store/Balls");
    GameObject& panelEffect = Section(world, content, "PanelEffect", "Store/Effects");
    GameObject& panelGloves = Section(world, content, "PanelGloves", "Store/Gloves");
    GameObject& panelPlayer = Section(world, content, "PanelPlayer", "Store/Kickers");
    GameObject& panelOther = Section(world, content, "PanelOther", "Store/Other");
    for (const CatalogueItem& item : store::Catalogue()) {
        // Anything that is not a model, effect or glove falls through to the kickers, so a new
        // kind in the catalogue needs its own branch and section here.
        GameObject& section = item.kind == ProductKind::Model    ? panelBall
                              : item.kind == ProductKind::Effect ? panelEffect
                              : item.kind == ProductKind::Glove  ? panelGloves
                                                                 : panelPlayer;
        Entry(entries, section, item.name, item.kind, item.kindIndex, item.price);
    }
    // Not in the catalogue, like RemoveAD below: both need a product type of their own. The price
    // starts at 0.
    auto& maxLife = Entry<ProductMaxLife>(entries, panelOther, "MaxLife", ProductKind::Other, 0, 0.0f);
    maxLife.introductionIsTerm = false;
    // An extra line near the top of the card, made empty and handed to StoreUIManager further
    // down.
    UILabel& maxLifeCaption =
        Text(world, maxLife.gameObject(), "MaxLifeCaption", {0.0f, 62.0f, 0.0f}, "", 18, kDepth + 3, 116.0f);
    auto& removeAd =
        Entry<ProductRemoveAD>(entries, panelOther, "RemoveAD", ProductKind::Other, 0, store::kRemoveAdPrice);
    // This entry carries its own button component on top of the BtnSelectProduct that Entry gives
    // to each card.
    removeAd.gameObject().AddComponent<BtnRemoveAD>();
    // All five sections scroll together. The StoreUIManager below is given the first four only,
    // not panelOther.
    scroll.sections = {&panelBall, &panelEffect, &panelGloves, &panelPlayer, &panelOther};

    // Description, price and buy button under the preview.
    GameObject& description = Node(world, ui, "Description");
    UILabel& intro = ShadowLabel(description, 26, kWhite, kDepth + 2, 520.0f);
    intro.height = 60.0f;
    GameObject& buyRow = Node(world, ui, "BuyRow");
    GameObject& priceGroup = Node(world, buyRow, "PriceGroup", {-95.0f, 0.0f, 0.0f});
    Sprite(priceGroup, 170.0f, 64.0f, kCard, kDepth + 1);
    auto& priceDisplay = priceGroup.AddComponent<PriceDisplay>();
    GameObject& priceCoin = CoinIcon(world, priceGroup, {-52.0f, 0.0f, 0.0f}, 36.0f, kDepth + 2).gameObject();
    UILabel& price =
        Text(world, priceGroup, "PriceValue", {22.0f, 0.0f, 0.0f}, "", 32, kDepth + 2, 110.0f, kGold);
    // The coin and the number are listed, but not the card behind them, which is a sprite on the
    // group itself.
    priceDisplay.children = {&priceCoin, &price.gameObject()};
    // With the price card at -95 and this at 95, both 170 wide, the two leave a gap of 20 around
    // the row's middle.
    GameObject& buy =
        Button(world, buyRow, "Buy", {95.0f, 0.0f, 0.0f}, {170.0f, 64.0f}, kButtonBuy, "Store/Buy", 32);
    buy.AddComponent<BtnBuy>();

    // The showcase and the tabs.
    GameObject& showcase = world.CreateObject("StoreManager");
    auto& manager = showcase.AddComponent<StoreManager>();
    manager.buyButton = &buy;
    // The whole group with its card and coin, not just the label with the number.
    manager.priceLabel = &priceGroup;
    manager.introduction = &intro;
    // One list of prefabs for each kind in the catalogue. The kickers come from PreviewKickers, so
    // here they have their box.
    manager.soccers = balls::MakeBallModels();
    manager.effects = balls::MakeEffects();
    manager.gloves = pitch::MakeGloveModels();
    manager.players = PreviewKickers();
    manager.productManager = &products;
    auto& storeUi = showcase.AddComponent<StoreUIManager>();
    storeUi.itemSoccerBG = ballsTab.GetComponent<UISprite>();
    storeUi.itemGlovesBG = glovesTab.GetComponent<UISprite>();
    storeUi.panelBall = &panelBall;
    storeUi.panelEffect = &panelEffect;
    storeUi.panelGloves = &panelGloves;
    storeUi.panelPlayer = &panelPlayer;
    storeUi.maxLife = &maxLifeCaption;

    // The blocks handed over here were all made at the origin of the store's node; none of them is
    // given a place on the screen in this function.
    auto& layout = ui.AddComponent<StoreLayout>();
    layout.back = &back;
    layout.balance = &balance;
    layout.description = &description;
    layout.buyRow = &buyRow;
    layout.tabs = &tabs;
    layout.scroll = &scroll;
    layout.previewCamera = previewCamera;
    layout.title = &title;
    // Everything under the panel goes off with it, while the cameras, the stage, ProductManager
    // and StoreManager are outside its tree and stay on.
    panelGo.SetActive(false);  // shown by the store menu
    world.EndBuild();

    BuildMessagesAndSounds(world, refs);
}

// A static object, so its constructor runs at program start and ties the name "Store" to the
// builder without a call from elsewhere in this code.
static SceneRegistrar g_storeScene("Store", &BuildStoreScene);

}  // namespace sh
