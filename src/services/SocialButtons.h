#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "services/ServiceLinks.h"

namespace sh {

class Sharing;

void RemoveButton(GameObject& button);

// Opens the share sheet with the invitation.
class BtnShare : public Component {
  public:
    Handle<Sharing> sharing;
    void Awake() override;
    void OnClick() override;
};

// A social button pays 500 coins once per device for a visit to the maker's page, then goes.
// The coins are saved together with the button's key at the click, so closing the game within the
// second before the button goes cannot keep the key and lose the coins.
class SocialRewardButton : public Component {
  public:
    bool liked = false;  // the saved state at the last check

    void Start() override;
    void OnEnable() override;
    void OnClick() override;

  protected:
    SocialRewardButton(const char* key, const char* clickEvent, const char* rewardItem, ServiceLink link,
                       bool keyBeforeEvent);
    void DoSuccess();

  private:
    void CheckLiked();
    void Remove();
    const char* key_;
    const char* clickEvent_;
    const char* rewardItem_;
    ServiceLink link_;
    bool keyBeforeEvent_;
};

class BtnFacebookLike : public SocialRewardButton {
  public:
    BtnFacebookLike();
};

class BtnTwitter : public SocialRewardButton {
  public:
    BtnTwitter();
};

// Opens one of the maker's pages; some send a design event first.
class LinkButton : public Component {
  public:
    std::string url;  // a deployment setting, read at creation
    void Awake() override;
    void OnClick() override;

  protected:
    LinkButton(ServiceLink link, const char* clickEvent);

  private:
    ServiceLink link_;
    const char* clickEvent_;
};

class BtnMoreGame : public LinkButton {
  public:
    BtnMoreGame();
};

class BtnGooglePlay : public LinkButton {
  public:
    BtnGooglePlay();
};

// Not on the Amazon edition, whose store does not carry the game.
class BtnGrimvale : public LinkButton {
  public:
    BtnGrimvale();
    void Start() override;
};

class BtnAppStore : public LinkButton {
  public:
    BtnAppStore();
};

class BtnXiaomi : public LinkButton {
  public:
    BtnXiaomi();
};

}  // namespace sh
