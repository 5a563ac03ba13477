// What a widget is for on its screen, in a small vocabulary that every front end reads: the
// terminal and the window front end draw a screen from its widgets and their roles, with no
// drawing code per screen. A screen marks the objects that matter when it builds them:
//
//   Engine::WidgetRole::Mark(background, Engine::Role::Scenery);
//   Engine::WidgetRole::Mark(nameText, Engine::Role::Speaker);
//   Engine::WidgetRole::Mark(soundButton, Engine::Role::Toolbar, "Music").on = true;
//
// A role holds for the object's whole subtree, up to the next marked object below it. Widgets with
// no role are drawn by their kind: texts as texts, buttons with their keys, bars as bars; images
// are left out. docs/widget-roles.md says how each role is drawn.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/Component.h"

namespace Engine {

// Stored nowhere; the numbers only keep the list readable.
enum class Role {
    None = 0,         // not marked: drawn by the widget's kind
    Scenery = 1,      // the place: a background image, named by its label or sprite
    Person = 2,       // someone on stage: the root of a figure; its images name pose and expression
    Heroine = 3,      // the player's own figure, shown like a person
    Speaker = 4,      // the name of whoever says the line
    Line = 5,         // the words being said
    Message = 6,      // a message of the game itself, set apart from the story's words
    Answer = 7,       // a choice the player can make (a button)
    Price = 8,        // what an answer or an offer costs: a text inside it
    Toolbar = 9,      // a button of the screen's bar of tools: exit, back, switches, settings
    Counter = 10,     // a balance: gems, tickets (a button when it opens the shop)
    Decoration = 11,  // there to look at only: never listed
    Window = 12,      // the root of a window or panel over the screen, drawn as a framed box
    Title = 13,       // the heading of a screen or window
};

class WidgetRole : public Component {
public:
    Role role = Role::None;
    // The words for it when its texts and sprite do not say it: the person's name, the place, the
    // caption of an icon-only button ("Music").
    std::string label;
    // The state of a button that works as a switch or as one choice among several (autoplay on,
    // the speed chosen); none for a plain button. A Toggle reports its own state.
    std::optional<bool> on;

    // Marks `object` with `role` (the label replaced only when one is given) and returns its role
    // component, added when missing.
    static WidgetRole& Mark(GameObject& object, Role role, std::string label = {});
    // The enabled role component of the nearest marked object from `object` up; nullptr when none.
    static const WidgetRole* Find(const GameObject& object);
    // The role of the nearest marked object from `object` up; None when none is marked.
    static Role Of(const GameObject& object);
};

}  // namespace Engine
