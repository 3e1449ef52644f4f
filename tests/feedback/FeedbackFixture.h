#pragma once
// The round spine with the feedback part of the Game scene: messages, sounds, the head-up display
// and the level bar.
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/UILabel.h"
#include "round/RoundFixture.h"
#include "scenes/FeedbackScene.h"

namespace sh::test {

class FeedbackTest : public RoundTest {
  protected:
    void SetUp() override {
        RoundTest::SetUp();
        BuildFeedback(world(), refs);
        app().Frame();  // Display publishes its templates
    }

    // The messages on screen, oldest first.
    std::vector<GameObject*> Messages() const {
        std::vector<GameObject*> out;
        for (Transform* t : refs.labelParent->transform().children()) {
            if (!t->gameObject().isDestroying()) out.push_back(&t->gameObject());
        }
        return out;
    }
    std::vector<GameObject*> Messages(const std::string& name) const {
        std::vector<GameObject*> out;
        for (GameObject* m : Messages()) {
            if (m->name == name) out.push_back(m);
        }
        return out;
    }
    static std::string TextOf(const GameObject& message) {
        const UILabel* label = message.GetComponentInChildren<UILabel>();
        return label ? label->text : std::string("<no label>");
    }

    GameSceneRefs refs;
};

}  // namespace sh::test
