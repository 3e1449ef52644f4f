#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/CanvasImage.h"
#include "platform/web/WebRequest.h"

namespace sh {

using OnAdClickedHandler = std::function<void(int32_t)>;

// The house advert for another game of ours: a document fetched at every start says whether it runs,
// which picture it shows, where its link leads and what a click pays. The picture is cached in
// "kvad.png" in the data folder; the last clicked link is remembered so an advert pays only once.
class KVADPlugin : public Component {
  public:
    static constexpr const char* kDocumentPath = "/KVAD_Tovanix_Android.json";
    static constexpr const char* kCacheFile = "kvad.png";

    std::string jsonURL;  // a deployment setting, read when the plugin is created
    Handle<CanvasImage> adImage;
    Handle<GameObject> panel;

    // Process-wide: once an advert is ready it stays so, with its picture and link.
    static inline bool dlsuccess = false;
    static inline SpriteRef imagestore;
    static inline std::string urlstore;

    std::string imgURL;
    std::string hyperlink;
    std::string bogusURL;
    TextureRef bogusTexture;  // the reference invalid picture
    bool isReadyToShow = false;
    int32_t rewardAmount = 0;
    float oldtimescale = 1.0f;
    Event<int32_t> OnAdClicked;

    // Seconds a request may take to connect and to complete; the second is a deployment setting.
    float connectTimeout = 10.0f;
    float requestTimeout = 30.0f;
    // False for the maker's check tool, which must leave the data folder as it found it.
    bool writesCache = true;

    static KVADPlugin* Instance();
    int GetRewardAmount() const { return rewardAmount; }

    void Awake() override;
    void OnEnable() override;

    void DoShow(float delay);
    Routine ShowKVADSoon(float delay);
    void DoClose();
    void DoClick();

    // Whether a document, reference or picture is being fetched, and how the last fetch ended
    // (for the maker's check tool).
    bool fetching() const { return fetching_; }
    const std::string& outcome() const { return outcome_; }
    bool pictureFromCache() const { return fromCache_; }

    static bool ByteArrayIsSame(std::span<const uint8_t> lhs, std::span<const uint8_t> rhs);
    static void ResetState();

  private:
    Routine DownloadJson();
    Routine DownloadBogusTexture();
    Routine Download();
    bool TakeFromCache();
    SpriteRef AddSprite(const TextureRef& texture) const;
    WebLimits Limits(bool picture) const;
    bool AllowFile() const;
    void End(std::string outcome);

    bool fetching_ = false;
    bool fromCache_ = false;
    std::string outcome_;
    static inline Handle<KVADPlugin> instance_;
};

}  // namespace sh
