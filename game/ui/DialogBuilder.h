#pragma once
// Builds dialog objects in the scene, the same way for every dialog. Beneath
// the window manager a layer "<Class>Layer" carries the dialog's own canvas
// (hidden until opened, drawn over the main screen); in it the dialog's object,
// named after its class, is the panel that the appear and disappear animations
// act on (`window`). Its children: a dimmed full-screen background button
// "btnCloseBG", the panel's picture "panel" (the game's framed panel: a navy
// frame round a cream content area), the title plate "titleRibbon" over the
// frame's top edge with the title text "title" on it, and the round close
// button "btnClose" inside the frame's top-right corner. Buttons made with
// AddButton get raised, rounded faces in the palette's colours with a face that
// sinks while held and a grey one while they cannot be used; their labels are
// white with a dark edge. The dialog's own widgets go beside them with the Add*
// helpers below, each named after the field that holds it, so that
// "MessageBoxLevelUp/btnX1" names the level-up dialog's button (see MessageBox.h
// for a whole example).
#include <string>

#include "engine/core/Object.h"
#include "game/ui/DialogClassName.h"
#include "game/ui/MessageBox.h"

namespace eng {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace eng

namespace qm {

struct DialogLayout {
  eng::Vector2 windowSize{620, 760};      // canvas units of the 720 x 1280 reference
  eng::Vector2 windowPosition{0, 0};      // offset from the screen's centre
  std::string windowSprite;               // empty: a plain panel
  eng::Color windowColor{0.99f, 0.96f, 0.89f, 1};
  eng::Color backgroundColor{0.02f, 0.05f, 0.12f, 0.62f};
  std::string titleKey;                   // localisation key of the title (or titleText)
  std::string titleText;
  float titleSize = 46;
  bool backgroundButton = true;           // btnCloseBG: a click beside the panel closes
  bool closeButton = true;                // btnClose inside the panel's top-right corner
  float closeWait = 0;                    // CloseButtonActivator.WAIT (seconds)
  float closeEndAlpha = 1;                // CloseButtonActivator.END_COLOR
  int sortingOrder = 100;                 // above the main screen
  bool showTopIndicators = true;
  std::string appearAnimation = "animations/DialogAppear";      // empty: none
  std::string disappearAnimation = "animations/DialogDisappear";
  // Rays of light turning slowly behind the prize (a level-up, a discovery, a
  // big prize): a "burst" picture of burstSize at burstPosition, above the
  // panel and below the dialog's own widgets. 0: none.
  float burstSize = 0;
  eng::Vector2 burstPosition{0, 0};
  std::string appearSound = "click";      // the game's effect names; empty: silent
  std::string disappearSound = "click";
};

// The parts of a built dialog, to add widgets to.
struct DialogObjectParts {
  eng::GameObject* layer = nullptr;
  eng::GameObject* window = nullptr;
  eng::Text* title = nullptr;
};

template <class T>
struct DialogParts {
  T& dialog;
  eng::GameObject& layer;   // "<Class>Layer": the dialog's canvas
  eng::GameObject& window;  // the dialog's object "<Class>", the panel: add widgets here
  eng::Text* title;         // never nullptr: the title exists even when empty
};

// The steps of CreateDialog: the layer (inactive while it is built, so that
// the components wake with their fields set) gets its rect, canvas and group;
// the dialog's object is made in it; the dialog component is added to it; then
// its parts; then the layer is activated and a window manager that is already
// awake collects the dialog.
eng::GameObject& PrepareDialogObject(eng::GameObject& parent, const std::string& className,
                                     const DialogLayout& layout);
DialogObjectParts FinishDialogObject(MessageBox& dialog, const DialogLayout& layout);
void ActivateDialogObject(MessageBox& dialog);

// Builds the object of dialog class T beneath `parent` (the window manager's
// object) and hands its parts back. Build dialogs with the scene, before it
// starts: the dialog wakes when the scene does, after its own widgets are set.
template <class T>
DialogParts<T> CreateDialog(eng::GameObject& parent, const DialogLayout& layout = {}) {
  static_assert(std::is_base_of_v<MessageBox, T>);
  eng::GameObject& object = PrepareDialogObject(parent, DialogClassName<T>(), layout);
  T& dialog = object.AddComponent<T>();
  DialogObjectParts parts = FinishDialogObject(dialog, layout);
  ActivateDialogObject(dialog);
  return DialogParts<T>{dialog, *parts.layer, *parts.window, parts.title};
}

// --- Widgets (positions are offsets from the parent's centre, canvas units). ---

// A rect of `size` at `position` within `parent`.
eng::RectTransform& AddRect(eng::GameObject& parent, const std::string& name, eng::Vector2 size,
                            eng::Vector2 position);
// A button with a plain or pictured face and a centred label ("label") showing
// the translation of `labelKey` (no label when empty).
eng::Button& AddButton(eng::GameObject& parent, const std::string& name, eng::Vector2 size, eng::Vector2 position,
                       const std::string& labelKey, eng::Color face = {0.36f, 0.72f, 0.33f, 1},
                       const std::string& sprite = "");
// A text showing the translation of `key`, or `text` when the key is empty.
// Numbers that matter (rewards, prices) read best through StyleOutlined.
eng::Text& AddText(eng::GameObject& parent, const std::string& name, eng::Vector2 size, eng::Vector2 position,
                   const std::string& key, float fontSize = 36, const std::string& text = "");
eng::Image& AddImage(eng::GameObject& parent, const std::string& name, eng::Vector2 size, eng::Vector2 position,
                     const std::string& sprite, eng::Color color = {});

// White bold text with a dark edge `edge` canvas units wide: button labels,
// titles and the numbers that matter.
void StyleOutlined(eng::Text& text, float edge = 2.5f, eng::Color edgeColor = {0.04f, 0.08f, 0.19f, 0.9f});
// How far above the panel's centre the title plate reaches (canvas units): the
// dialog's top as the player sees it.
float DialogTitleTop(const DialogLayout& layout);

}  // namespace qm
