#pragma once

namespace sh {

// The menus are laid out for 720 UI units along the screen's shorter side (UIRoot's manualHeight and
// minimumWidth): 720 across an upright phone, 720 high on a desktop window.
constexpr float kUiShortSide = 720.0f;

// The floating messages are placed at heights written for a phone whose shorter side has 1080 pixels
// (the refusal of a purchase 450 below the centre, the combo 380). Their anchor holds 1080 of its own
// units along the shorter side, so every message lies inside the screen at any shape, with the goal
// behind it; a message template's sizes are in these units.
constexpr float kMessageShortSide = 1080.0f;
constexpr float kMessageScale = kUiShortSide / kMessageShortSide;

}  // namespace sh
