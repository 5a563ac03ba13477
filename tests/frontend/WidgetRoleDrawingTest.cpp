// Each widget role as the terminal draws it, from a small screen built here: the words a player
// reads for it, and what is left out.
#include <gtest/gtest.h>

#include <functional>

#include "frontend/ScreenCapture.h"
#include "frontend/ScreenFormatter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Canvas.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "platform/engine/widgets/Toggle.h"
#include "platform/engine/widgets/WidgetRole.h"

namespace {

using Engine::GameObject;
using Engine::Role;

// Creates the object in the current engine, so an Engine must exist before any helper here is
// called. A null parent makes a root object.
GameObject& Make(const char* name, GameObject* parent) {
    return Engine::Engine::Current().CreateObject(name, parent);
}

// The role goes on the object that holds the text, and Role::None is marked like any other. These
// helpers set no position or size, so the cases do not depend on a layout.
Engine::Text& MakeText(const char* name, GameObject& parent, const char* text, Role role) {
    GameObject& object = Make(name, &parent);
    Engine::WidgetRole::Mark(object, role);
    auto& label = object.AddComponent<Engine::Text>();
    label.SetText(text);
    return label;
}

// The sprite's name is what can be drawn as words. The image comes back unmarked, and a case that
// wants a role marks its gameObject().
Engine::Image& MakeImage(const char* name, GameObject& parent, const char* sprite) {
    auto& image = Make(name, &parent).AddComponent<Engine::Image>();
    auto shown = std::make_shared<Engine::Sprite>();
    shown->name = sprite;
    image.sprite = shown;
    return image;
}

// T is the component that makes the object operable, a Button unless a case asks for a Toggle. It
// is returned so that a case can change its state, such as interactable.
template <typename T = Engine::Button>
T& MakeButton(const char* name, GameObject& parent, const char* caption, Role role) {
    GameObject& object = Make(name, &parent);
    Engine::WidgetRole::Mark(object, role);
    // An empty caption adds no text child, so the words must come from the role's label or from
    // texts the case adds. The caption is dereferenced here and must not be null.
    if (*caption != 0) {
        Make("Text", &object).AddComponent<Engine::Text>().SetText(caption);
    }
    return object.AddComponent<T>();
}

// One screen to build and what must be read from it. The field role is only the description
// printed on failure, while build receives the canvas root and adds the widgets.
struct Case {
    const char* role;
    std::function<void(GameObject&)> build;
    std::vector<std::string> shown;  // whole lines of the screen
    // Text that must appear nowhere on the screen, matched with its case; null when there is
    // nothing to rule out.
    const char* absent = nullptr;
};

// The table is filled before main runs, when there is no engine yet. That works because the
// lambdas are only stored here and create objects when the test calls them.
const Case kCases[] = {
    {"scenery, on the top line in words",
     [](GameObject& root) {
         // "Villa_Pool" is read as "Villa pool": the underscore becomes a blank and the second
         // word loses its capital.
         Engine::WidgetRole::Mark(MakeImage("Background", root, "Villa_Pool").gameObject(),
                                  Role::Scenery);
     },
     {" Villa pool"}},
    {"person, with pose and expression, not its decoration",
     [](GameObject& root) {
         GameObject& figure = Make("Figure", &root);
         // The name drawn is the label given here, not the object's name "Figure". The sprites of
         // the child images follow it in brackets and in lower case, which is why the absent text
         // is "shadow" and not "Shadow".
         Engine::WidgetRole::Mark(figure, Role::Person, "Rafe");
         MakeImage("Body", figure, "Lifeguard");
         MakeImage("Face", figure, "Happy");
         Engine::WidgetRole::Mark(MakeImage("Shadow", figure, "Shadow").gameObject(),
                                  Role::Decoration);
     },
     {"  With you: Rafe (lifeguard, happy)"},
     "shadow"},
    {"heroine, at the right",
     [](GameObject& root) {
         GameObject& figure = Make("Player", &root);
         // 31 blanks and the 18 characters of "You: Mara (casual)" make 49, which leaves one
         // column free at the right of a screen 50 wide.
         Engine::WidgetRole::Mark(figure, Role::Heroine, "Mara");
         MakeImage("Dress", figure, "Casual");
     },
     {std::string(31, ' ') + "You: Mara (casual)"}},
    {"nobody on stage while a figure shows no sprite",
     [](GameObject& root) {
         GameObject& figure = Make("Figure", &root);
         Engine::WidgetRole::Mark(figure, Role::Person, "Rafe");
         // The image has no sprite, so the figure counts as not shown and its name must not be
         // drawn. The text "here" gives the case a line to find.
         figure.AddComponent<Engine::Image>();
         MakeText("Hint", root, "here", Role::None);
     },
     {"  here"},
     "Rafe"},
    {"speaker and line, the line wrapped",
     [](GameObject& root) {
         MakeText("Name", root, "Rafe", Role::Speaker);
         // With its two blanks of indent the first line takes 47 columns up to "keep"; " people"
         // would make it 54, over the width of 50, so it moves to the next line.
         MakeText("Words", root,
                  "You must be the new arrival. I'm Rafe. I keep people from drowning.",
                  Role::Line);
     },
     {"  RAFE", "  You must be the new arrival. I'm Rafe. I keep", "  people from drowning."}},
    {"message, set apart",
     [](GameObject& root) { MakeText("System", root, "Rafe will remember that.", Role::Message); },
     {"  » Rafe will remember that."}},
    {"answer with its price at the right",
     [](GameObject& root) {
         // The key 3 comes from the object's name, "Answer 3". The two price texts below are
         // joined to "12 gems" and pushed to the right: 20 columns of answer, 22 blanks and 7 of
         // price make 49.
         GameObject& answer =
             MakeButton("Answer 3", root, "Save me a spot.", Role::Answer).gameObject();
         MakeText("Cost", answer, "12", Role::Price);
         MakeText("CostUnit", answer, "gems", Role::Price);
     },
     {"  3  Save me a spot." + std::string(22, ' ') + "12 gems"}},
    {"answer not pressable yet",
     [](GameObject& root) {
         MakeButton("Answer 1", root, "Only mostly?", Role::Answer).interactable = false;
     },
     {"  ·  Only mostly?"}},
    {"toolbar at the bottom, switches with their state",
     [](GameObject& root) {
         MakeButton("ExitButton", root, "Exit", Role::Toolbar);
         // The button has no caption, so both the word "Music" and its letter m come from this
         // label and not from the name "Sound". Its state is the mark's on, drawn as ○, while the
         // toggle below shows its own state as ● and Exit, which has none, gets no circle.
         Engine::WidgetRole::Mark(MakeButton("Sound", root, "", Role::Toolbar).gameObject(),
                                  Role::Toolbar, "Music")
             .on = false;
         MakeButton<Engine::Toggle>("Auto", root, "Auto", Role::Toolbar).SetIsOnWithoutNotify(true);
     },
     {" e Exit  m Music ○  a Auto ●"}},
    {"counter at the top right",
     [](GameObject& root) {
         // The child texts are joined to "Gems 10", and the letter g follows that caption, not the
         // object's name "Shop".
         GameObject& shop = MakeButton("Shop", root, "", Role::Counter).gameObject();
         MakeText("Caption", shop, "Gems", Role::None);
         MakeText("Balance", shop, "10", Role::None);
     },
     {"                                        g Gems 10"}},
    {"decoration, never listed",
     [](GameObject& root) {
         GameObject& hint = Make("IdleTapIcon", &root);
         // The mark also hides what lies below it: the child text has no role of its own and would
         // otherwise be listed, as "kept" is.
         Engine::WidgetRole::Mark(hint, Role::Decoration);
         MakeText("Text", hint, "tap tap", Role::None);
         MakeText("Other", root, "kept", Role::None);
     },
     {"  kept"},
     "tap tap"},
    {"window, a box with its title",
     [](GameObject& root) {
         GameObject& window = Make("Warning", &root);
         Engine::WidgetRole::Mark(window, Role::Window);
         // The title is drawn in capitals and sets the width of the box: 15 characters and a blank
         // on each side make 17 between the corners.
         MakeText("Text", window, "Not enough gems", Role::Title);
         MakeButton("OkButton", window, "OK", Role::None);
     },
     {"               ┌─────────────────┐", "               │ NOT ENOUGH GEMS │",
      "               │ [o] OK          │", "               └─────────────────┘"}},
    {"unmarked image left out, unmarked text kept",
     [](GameObject& root) {
         MakeImage("Logo", root, "logo_big");
         MakeText("Caption", root, "Encore", Role::None);
     },
     {"  Encore"},
     "logo_big"},
};

// Carries the current case to BuildCase, which is given only the scene. It must be set before the
// scene is loaded, as calling an empty std::function throws.
std::function<void(GameObject&)> gBuild;

void BuildCase(Engine::Scene&) {
    GameObject& root = Make("Canvas", nullptr);
    root.AddComponent<Engine::Canvas>();
    gBuild(root);
}

TEST(WidgetRoleDrawingTest, EachRoleReadsAsThePlayerShouldSeeIt) {
    for (const Case& c : kCases) {
        // A new engine and a new capture for each case, so that neither widgets nor letters
        // already given to buttons carry over from the case before.
        Engine::Engine engine;
        gBuild = c.build;
        engine.scenes().Register(0, "Case", BuildCase);
        engine.scenes().LoadScene("Case");
        engine.Step(Engine::Engine::kDefaultFrameTime);
        Frontend::ScreenCapture capture(engine);
        // The newline in front lets the first line of the screen be matched like the others, by
        // the newline before it.
        const std::string shown =
            "\n" + Frontend::ScreenFormatter::FormatText(capture.Capture(), 50);
        std::string lines;
        for (const std::string& line : c.shown) {
            lines += line + "\n";
        }
        // With a newline at both ends the expected lines must be whole and follow each other
        // directly: "  here" is sought as "\n  here\n" and would not match a longer line.
        EXPECT_NE(shown.find("\n" + lines), std::string::npos) << c.role << ":" << shown;
        if (c.absent != nullptr) {
            EXPECT_EQ(shown.find(c.absent), std::string::npos) << c.role << ":" << shown;
        }
    }
    gBuild = nullptr;
}

}  // namespace
