#include "houseads/KVADPlugin.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

#include "feedback/SoundManager.h"
#include "houseads/KVADDocument.h"
#include "menus/MenuManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/config/DeploymentSettings.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Statics.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/localization/AssetPath.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sdk/Analytics.h"
#include "platform/web/Picture.h"
#include "round/DataManager.h"

namespace sh {
namespace {

// Equals no real address, so a fresh install never takes the cache path.
constexpr const char* kNoCachedAddress = "(no cached advert)";

// Its own generator: the document's query must not move the game's random stream.
std::string NewGuid() {
    static std::mt19937_64 gen{std::random_device{}()};
    std::uniform_int_distribution<int> nibble(0, 15);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) out.push_back('-');
        int v = nibble(gen);
        if (i == 12) v = 4;            // version 4
        if (i == 16) v = 8 | (v & 3);  // variant 10xx
        out.push_back(hex[v]);
    }
    return out;
}

std::string DefaultDocumentURL() {
    std::error_code ec;
    auto path = std::filesystem::absolute(AssetPath("houseads/KVAD_Tovanix_Android.json"), ec);
    // Percent-encoded, so a folder with spaces in its name is still an address.
    std::string url = "file://";
    // Read as unsigned char, because isalnum is undefined for negative values and hex needs an
    // index from 0 to 15.
    for (unsigned char c : path.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url.push_back(static_cast<char>(c));
        } else {
            static const char* hex = "0123456789ABCDEF";
            // A space (0x20) becomes %20: the high half 2 first, then the low half 0.
            url += {'%', hex[c >> 4], hex[c & 15]};
        }
    }
    return url;
}

// Accepts a web or file address whose path ends in kDocumentPath. The query and fragment are cut
// off first, so they do not count towards the ending.
bool ValidDocumentURL(std::string_view url) {
    if (!DeploymentSettings::IsWebAddress(url) && !IsFileAddress(url)) return false;
    const std::string_view path = url.substr(0, url.find_first_of("?#"));
    const std::string_view want = KVADPlugin::kDocumentPath;
    return path.size() > want.size() && path.substr(path.size() - want.size()) == want;
}

std::filesystem::path CachePath() {
    return (App::HasCurrent() ? App::Current().cacheDir() : Application::persistentDataPath()) /
           KVADPlugin::kCacheFile;
}

// Written beside the old file and moved over it, so a crash never leaves half a picture.
bool WriteCacheFile(const std::vector<uint8_t>& bytes, std::string& why) {
    const auto path = CachePath();
    auto tmp = path;
    tmp += ".tmp";
    {
        // The block closes the stream before the rename, since some systems refuse to move an open
        // file.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Buffered bytes may fail to reach the disk only now, so the stream is tested after the
        // flush.
        out.flush();
        if (!out) {
            why = "cannot write " + tmp.string();
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        // The message is taken before the remove below, which overwrites ec. The old cache file is
        // still in place at this point.
        why = "cannot replace " + path.string() + ": " + ec.message();
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace

// Searches the current world only while the handle is empty, then keeps what it finds. Inactive
// objects and those being destroyed are passed over; no match gives null.
KVADPlugin* KVADPlugin::Instance() {
    if (!instance_ && World::HasCurrent()) {
        for (const auto& go : World::Current().objects()) {
            if (!go->activeInHierarchy() || go->isDestroying()) continue;
            if (auto* p = go->GetComponent<KVADPlugin>()) {
                instance_ = p;
                break;
            }
        }
    }
    return instance_.get();
}

// Instance may already find this very plugin, so only a different one makes this a duplicate,
// which destroys its whole game object and reads no settings.
void KVADPlugin::Awake() {
    KVADPlugin* existing = Instance();
    if (existing && existing != this) {
        Destroy(&gameObject());
        return;
    }
    instance_ = this;
    DontDestroyOnLoad(&gameObject());
    if (jsonURL.empty()) {
        // Left empty, the setting means the document shipped with the game.
        jsonURL = DeploymentSettings::Current().String("houseads.documentUrl", "", [](std::string_view url) {
            return url.empty() || ValidDocumentURL(url);
        });
        if (jsonURL.empty()) jsonURL = DefaultDocumentURL();
    }
    requestTimeout = static_cast<float>(
        DeploymentSettings::Current().Number("houseads.timeoutSeconds", requestTimeout, 0.5, 300.0));
    // Connecting is part of the total: a total of 5 lowers the default connect limit of 10 to 5,
    // while 60 leaves it at 10.
    connectTimeout = std::min(connectTimeout, requestTimeout);
}

void KVADPlugin::OnEnable() {
    if (Instance() != this) return;  // a second plugin on its way out
    if (imagestore) {
        if (adImage) adImage->SetSprite(imagestore);
        hyperlink = urlstore;
    }
    // No one can open the advert in a simulation: its document and picture are left alone.
    if (!dlsuccess && !Application::isSimulation()) {
        fetching_ = true;
        outcome_.clear();
        StartCoroutine(DownloadJson());
    }
}

// Called where the chain stops, not where one step hands over to the next, so fetching() stays
// true across the hand-overs.
void KVADPlugin::End(std::string outcome) {
    fetching_ = false;
    outcome_ = std::move(outcome);
}

WebLimits KVADPlugin::Limits(bool picture) const {
    WebLimits l = picture ? WebLimits::Picture() : WebLimits::Document();
    l.connectSeconds = connectTimeout;
    l.totalSeconds = requestTimeout;
    return l;
}

bool KVADPlugin::AllowFile() const {
    // A document from the web may not point the game at the player's own files.
    return IsFileAddress(jsonURL);
}

Routine KVADPlugin::DownloadJson() {
    WebRequest request = WebRequest::Get(jsonURL + "?" + NewGuid(), WebRequest::Want::Text, Limits(false));
    co_await request;
    if (!request.error().empty()) {
        Debug::LogError("KVADPlugin Error: " + request.error());
        End("the document could not be fetched: " + request.error());
        co_return;
    }
    Debug::Log("KVAD Json downloaded");
    const KVADDocument doc = KVADDocument::Read(request.text());
    if (doc.status == KVADDocument::Status::Bad) {
        Debug::LogError("KVADPlugin Error: " + doc.error);
        End(doc.error);
        co_return;
    }
    if (doc.status == KVADDocument::Status::Ignored) {
        End("the document has no \"Settings\" with \"enable\" and \"img\"");
        co_return;
    }
    imgURL = ResolveAddress(jsonURL, doc.img);
    if (doc.link) {
        hyperlink = *doc.link;
        // The link opener's own rule: an advert is ready only with a link that will open, so a
        // claim always comes with a page. Anything else counts as no link.
        if (!hyperlink.empty() && !DeploymentSettings::IsWebAddress(hyperlink)) {
            Debug::LogError("KVADPlugin Error: the link \"" + hyperlink +
                            "\" is not a web address that can be opened; the advert has no link");
            hyperlink.clear();
        }
    }
    if (doc.invalidImage) bogusURL = ResolveAddress(jsonURL, *doc.invalidImage);
    if (doc.rewardAmount && *doc.rewardAmount < 0) {
        // A click never takes coins: such a document counts as one without a reward.
        Debug::LogError("KVADPlugin Error: \"reward_amount\" is " + std::to_string(*doc.rewardAmount) +
                        ", below 0; the advert pays nothing");
    } else if (doc.rewardAmount) {
        rewardAmount = *doc.rewardAmount;
    }
    const bool enable = doc.enable;
    if (hyperlink == PlayerPrefs::GetString("kvad_hyperlink_history", "")) {
        Debug::Log("Player already clicked on this ad for reward before, disabling kvad.");
        isReadyToShow = false;
        End(hyperlink.empty() ? "the advert has no link that can be opened (an empty link counts as clicked)"
                              : "the player already clicked this advert's link");
        co_return;
    }
    if (enable) {
        StartCoroutine(DownloadBogusTexture());
        co_return;
    }
    isReadyToShow = false;
    End("the document turns the advert off (\"enable\" is false)");
}

// A reference that cannot be fetched does not end the chain: the request's error is not consulted,
// and Download copes with a null bogusTexture.
Routine KVADPlugin::DownloadBogusTexture() {
    WebRequest request = WebRequest::Get(bogusURL, WebRequest::Want::Picture, Limits(true), AllowFile());
    co_await request;
    bogusTexture = request.texture();
    Debug::Log("KVAD BogusTexture downloaded.");
    StartCoroutine(Download());
}

// Succeeds when the file exists, was saved for the current imgURL and decodes to the saved size. A
// missing file or another address returns quietly; a matching file that cannot be used is logged.
bool KVADPlugin::TakeFromCache() {
    const auto path = CachePath();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    if (PlayerPrefs::GetString("kvadurl", kNoCachedAddress) != imgURL) return false;
    const int w = PlayerPrefs::GetInt("kvadw", 0);
    const int h = PlayerPrefs::GetInt("kvadh", 0);
    std::string why;
    const auto size = std::filesystem::file_size(path, ec);
    // Checked before reading, so an oversized file is not loaded into memory.
    if (ec || size > WebLimits::Picture().maxBytes) {
        why = "it is larger than a picture may be";
    } else {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        DecodedPicture p = DecodePicture(bytes, kCacheFile);
        if (!p) {
            why = p.error;
        } else if (p.texture->width != w || p.texture->height != h) {
            // Download replaces the file before it sets the entries, so a stop in between can
            // leave a new picture beside old entries; a different size gives that away.
            why = "it is not the size that was saved with it";
        } else {
            auto sprite = std::make_shared<Sprite>();
            sprite->texture = p.texture;
            sprite->rect = Rect(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h));
            sprite->pivot = Vector2(0.5f, 0.0f);
            sprite->pixelsPerUnit = 1.0f;
            if (adImage) adImage->SetSprite(std::move(sprite));
            return true;
        }
    }
    // A damaged cache is not fatal: the picture is simply downloaded again.
    Debug::LogError("KVADPlugin Error: the cached advert picture " + path.string() + " cannot be used (" +
                    why + "); downloading it again");
    return false;
}

SpriteRef KVADPlugin::AddSprite(const TextureRef& texture) const {
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = texture;
    sprite->rect = Rect(0.0f, 0.0f, static_cast<float>(texture->width), static_cast<float>(texture->height));
    sprite->pivot = Vector2(0.5f, 0.5f);
    sprite->pixelsPerUnit = 100.0f;
    return sprite;
}

Routine KVADPlugin::Download() {
    fromCache_ = TakeFromCache();
    if (!fromCache_) {
        WebRequest request = WebRequest::Get(imgURL, WebRequest::Want::Picture, Limits(true), AllowFile());
        co_await request;
        if (!request.error().empty()) {
            Debug::LogError("KVADPlugin Error: " + request.error());
            End("the picture could not be fetched: " + request.error());
            co_return;
        }
        // An answer that is no picture is said to be one, not taken for the reference (a reference
        // that did not decode either yields the same stand-in), and never shown or cached.
        if (!request.pictureDecoded()) {
            Debug::LogError("KVADPlugin Error: " + request.pictureError());
            End("the picture cannot be used: " + request.pictureError());
            co_return;
        }
        const TextureRef texture = request.texture();
        // Compared by pixels, which is what comparing the two PNG encodings comes to, without
        // encoding an advert-sized picture at every fresh start.
        static const Texture kNoReference;  // encodes to no bytes
        if (EncodesLike(*texture, bogusTexture ? *bogusTexture : kNoReference)) {
            Debug::Log("Invalid image file detected, exiting.");
            End("the picture is the reference invalid picture");
            co_return;
        }
        if (adImage) adImage->SetSprite(AddSprite(texture));
        // A PNG answer that decoded is already the PNG of this picture: cached as it came.
        const std::vector<uint8_t> answer = request.data();
        const std::vector<uint8_t> encoding = IsPNGData(answer) ? answer : EncodePNG(*texture);
        std::string why;
        if (!writesCache) {
            // The maker's check: nothing is kept.
        } else if (WriteCacheFile(encoding, why)) {
            PlayerPrefs::SetString("kvadurl", imgURL);
            PlayerPrefs::SetInt("kvadw", texture->width);
            PlayerPrefs::SetInt("kvadh", texture->height);
        } else {
            // The advert still shows this run; the next start downloads the picture again.
            Debug::LogError("KVADPlugin Error: the advert picture is not cached: " + why);
        }
    }
    if (!adImage || !adImage->sprite()) {
        End("there is no image element to show the picture on");
        co_return;
    }
    imagestore = adImage->sprite();
    urlstore = hyperlink;
    PlayerPrefs::SetString("kvadurlstore", urlstore);
    dlsuccess = true;
    isReadyToShow = true;
    Debug::Log("KVAD AD downloaded and is ready to be shown.");
    End("ready");
}

void KVADPlugin::DoShow(float delay) {
    StartCoroutine(ShowKVADSoon(delay));
}

Routine KVADPlugin::ShowKVADSoon(float delay) {
    // Real time, so the delay also passes while timeScale is 0.
    co_await WaitForSecondsRealtime(delay);
    Analytics::NewDesignEvent("KVAD:ShowAD");
    if (panel) panel->SetActive(true);
}

void KVADPlugin::DoClose() {
    // Also cancels a ShowKVADSoon still waiting, which would otherwise open the panel after the
    // close.
    StopAllCoroutines();
    if (panel) panel->SetActive(false);
    Time::timeScale = oldtimescale;
    MenuManager::EnterMenuState(MenuState::MainMenu);
}

void KVADPlugin::DoClick() {
    if (!hyperlink.empty()) {
        {
            // The claim and the coins the buttons pay for it land together or not at all.
            PlayerPrefs::Transaction claim;
            PlayerPrefs::SetString("kvad_hyperlink_history", hyperlink);
            if (!OnAdClicked.empty()) OnAdClicked.Invoke(rewardAmount);
            if (!claim.Commit()) {
                // Nothing landed: the balance shown goes back to what is saved, the advert stays.
                DataManager::totalCoins = PlayerPrefs::GetInt("Coins", 0);
                if (SoundManager::GetCoinsSound) SoundManager::GetCoinsSound->Stop();
                Debug::LogError("The house advert's reward could not be saved; try again later");
                DoClose();
                return;
            }
        }
        Analytics::NewDesignEvent("KVAD:ClickedAD");
        isReadyToShow = false;
        Application::OpenURL(hyperlink);
    }
    DoClose();
}

bool KVADPlugin::ByteArrayIsSame(std::span<const uint8_t> lhs, std::span<const uint8_t> rhs) {
    for (size_t i = 0; i < lhs.size(); ++i) {
        if (i >= rhs.size() || lhs[i] != rhs[i]) return false;
    }
    return true;
}

// Returns the statics to their first state, so the next OnEnable downloads again and Instance
// searches afresh. The cache file and PlayerPrefs entries stay.
void KVADPlugin::ResetState() {
    dlsuccess = false;
    imagestore.reset();
    urlstore.clear();
    instance_ = nullptr;
}

SH_REGISTER_STATICS(&KVADPlugin::ResetState);

}  // namespace sh
