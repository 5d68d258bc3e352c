#include "game/ui/DialogBuilder.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/ui/ButtonFace.h"
#include "game/ui/CloseButtonActivator.h"
#include "game/ui/ProgramAnimation.h"
#include "game/ui/RotateObject.h"
#include "game/ui/WindowsManager.h"

namespace qm {

namespace {
constexpr float CLOSE_BUTTON_SIZE = 76;
constexpr const char* CLOSE_BUTTON_SPRITE = "sprites/ui/dialog/close";
constexpr float BACKGROUND_REACH = 3000;
// The frame: a navy ring round the cream content (48 of 128 picture pixels at
// each corner, shown 56 canvas units wide).
constexpr const char* FRAME_SPRITE = "sprites/ui/dialog/frame";
constexpr float FRAME_BORDER = 56, FRAME_BORDER_UV = 48.f / 128.f;
constexpr float FRAME_RING = FRAME_BORDER * 16.f / 48.f;  // the ring's own width
// The title plate over the frame's top edge.
constexpr const char* RIBBON_SPRITE = "sprites/ui/dialog/ribbon";
constexpr float RIBBON_HEIGHT = 92, RIBBON_BORDER_UV = 40.f / 96.f;
// Button faces: 40 of 96 picture pixels at each corner.
constexpr float BUTTON_BORDER_UV = 40.f / 96.f;
// The rays behind a prize, and how fast they turn (degrees a second, clockwise).
constexpr const char* BURST_SPRITE = "sprites/ui/dialog/burst";
constexpr float BURST_SPEED = -24;
// Dark edges of white text.
constexpr eng::Color TEXT_EDGE{0.04f, 0.08f, 0.19f, 0.9f};
}  // namespace

void StyleOutlined(eng::Text& text, float edge, eng::Color edgeColor) {
  text.color = {1, 1, 1, 1};
  text.bold = true;
  text.outlineColor = edgeColor;
  text.outlineWidth = edge;
}

float DialogTitleTop(const DialogLayout& layout) {
  return layout.windowSize.y * 0.5f + RIBBON_HEIGHT * 0.5f - 10;
}

eng::GameObject& PrepareDialogObject(eng::GameObject& parent, const std::string& className,
                                     const DialogLayout& layout) {
  auto& layer = parent.CreateChild(className + "Layer");
  layer.SetActive(false);
  layer.AddComponent<eng::RectTransform>().Stretch();
  auto& canvas = layer.AddComponent<eng::Canvas>();
  canvas.sortingOrder = layout.sortingOrder;
  canvas.SetEnabled(false);
  auto& group = layer.AddComponent<eng::CanvasGroup>();
  group.alpha = 0;
  group.interactable = false;
  group.blocksRaycasts = false;
  auto& object = layer.CreateChild(className);
  object.AddComponent<eng::RectTransform>().SetAnchoredBox({0.5f, 0.5f}, layout.windowSize, layout.windowPosition);
  return object;
}

DialogObjectParts FinishDialogObject(MessageBox& dialog, const DialogLayout& layout) {
  eng::GameObject& window = dialog.gameObject();
  eng::GameObject& layer = *window.parent();
  dialog.canvas = layer.GetComponent<eng::Canvas>();
  dialog.canvasGroup = layer.GetComponent<eng::CanvasGroup>();
  dialog.window = &window;
  dialog.showTopIndicators = layout.showTopIndicators;
  dialog.appearSoundName = layout.appearSound;
  dialog.disappearSoundName = layout.disappearSound;

  // The dim reaches far past the panel on every side, so it covers the screen
  // whatever the screen's shape and while the panel grows or shrinks.
  auto& bg = window.CreateChild(layout.backgroundButton ? "btnCloseBG" : "background");
  bg.AddComponent<eng::RectTransform>().Stretch(-BACKGROUND_REACH, -BACKGROUND_REACH, -BACKGROUND_REACH,
                                                -BACKGROUND_REACH);
  bg.AddComponent<eng::Image>().color = layout.backgroundColor;
  if (layout.backgroundButton) {
    auto& button = bg.AddComponent<eng::Button>();
    button.pressScale = 1;  // the whole screen does not squeeze
    dialog.btnCloseBG = &button;
  }

  // The panel's picture takes the clicks that miss the dialog's buttons. Without
  // a picture of its own the dialog gets the game's framed panel.
  auto& panelObject = window.CreateChild("panel");
  panelObject.AddComponent<eng::RectTransform>().Stretch();
  auto& panel = panelObject.AddComponent<eng::Image>();
  panel.type = eng::Image::Type::Sliced;
  if (!layout.windowSprite.empty()) {
    panel.color = layout.windowColor;
    panel.sprite = layout.windowSprite;
    panel.sliceBorder = 32;
  } else {
    panel.sprite = FRAME_SPRITE;
    panel.sliceBorder = std::min(FRAME_BORDER, std::min(layout.windowSize.x, layout.windowSize.y) * 0.45f);
    panel.sliceBorderUv = FRAME_BORDER_UV;
  }

  if (layout.burstSize > 0) {
    auto& burst = AddImage(window, "burst", {layout.burstSize, layout.burstSize}, layout.burstPosition, BURST_SPRITE);
    burst.preserveAspect = true;
    burst.gameObject().AddComponent<RotateObject>().speed = BURST_SPEED;
  }

  // The title on its plate, overlapping the frame's top edge; the close button
  // leaves it room on the right.
  const float ribbonWidth =
      std::max(200.f, std::min(layout.windowSize.x * 0.74f, layout.windowSize.x - 2 * CLOSE_BUTTON_SIZE - 24));
  const float ribbonY = DialogTitleTop(layout) - RIBBON_HEIGHT * 0.5f;
  auto& ribbon = AddImage(window, "titleRibbon", {ribbonWidth, RIBBON_HEIGHT}, {0, ribbonY}, RIBBON_SPRITE);
  ribbon.type = eng::Image::Type::Sliced;
  ribbon.sliceBorder = 38;
  ribbon.sliceBorderUv = RIBBON_BORDER_UV;
  eng::Text& title = AddText(window, "title", {ribbonWidth - 48, RIBBON_HEIGHT - 26}, {0, ribbonY + 4},
                             layout.titleKey, std::min(layout.titleSize, RIBBON_HEIGHT * 0.5f), layout.titleText);
  StyleOutlined(title, 2.5f, {0.36f, 0.16f, 0.03f, 0.95f});
  title.wrap = false;

  if (layout.closeButton) {
    // Inside the frame's top-right corner, on the ring.
    auto& close = window.CreateChild("btnClose");
    const float inset = FRAME_RING * 0.5f + CLOSE_BUTTON_SIZE * 0.5f - 10;
    close.AddComponent<eng::RectTransform>().SetAnchoredBox({1, 1}, {CLOSE_BUTTON_SIZE, CLOSE_BUTTON_SIZE},
                                                            {-inset, -inset});
    close.AddComponent<eng::Image>().sprite = CLOSE_BUTTON_SPRITE;
    close.AddComponent<eng::Button>().pressScale = 0.88f;
    auto& activator = close.AddComponent<CloseButtonActivator>();
    activator.WAIT = layout.closeWait;
    activator.END_COLOR = layout.closeEndAlpha;
    dialog.btnClose = &activator;
  }

  const eng::DataAssets& data = window.scene().engine().data;
  if (!layout.appearAnimation.empty()) dialog.appearAnimation = ProgramAnimation::Load(data, layout.appearAnimation);
  if (!layout.disappearAnimation.empty())
    dialog.disappearAnimation = ProgramAnimation::Load(data, layout.disappearAnimation);
  return {&layer, &window, &title};
}

void ActivateDialogObject(MessageBox& dialog) {
  eng::GameObject& layer = *dialog.gameObject().parent();
  layer.SetActive(true);
  // A manager that woke before this dialog existed collects it now.
  if (auto* manager = layer.parent() ? layer.parent()->GetComponentInParent<WindowsManager>() : nullptr;
      manager && manager->awoken())
    manager->CollectDialogs();
}

eng::RectTransform& AddRect(eng::GameObject& parent, const std::string& name, eng::Vector2 size,
                            eng::Vector2 position) {
  auto& o = parent.CreateChild(name);
  auto& rt = o.AddComponent<eng::RectTransform>();
  rt.SetAnchoredBox({0.5f, 0.5f}, size, position);
  return rt;
}

eng::Button& AddButton(eng::GameObject& parent, const std::string& name, eng::Vector2 size, eng::Vector2 position,
                       const std::string& labelKey, eng::Color face, const std::string& sprite) {
  auto& rt = AddRect(parent, name, size, position);
  auto& image = rt.gameObject().AddComponent<eng::Image>();
  auto& button = rt.gameObject().AddComponent<eng::Button>();
  eng::Text* label = nullptr;
  if (!labelKey.empty()) {
    label = &AddText(rt.gameObject(), "label", {size.x - 16, size.y * 0.8f}, {0, size.y * 0.04f}, labelKey,
                     size.y * 0.42f);
    StyleOutlined(*label, std::max(1.5f, size.y * 0.028f));
  }
  if (!sprite.empty()) {
    // A button with its own picture keeps it.
    image.color = face;
    image.sprite = sprite;
    return button;
  }
  // A rounded, raised face in the palette's colour nearest to `face`.
  const ButtonStyle style = ButtonStyleFor(face);
  image.type = eng::Image::Type::Sliced;
  image.sliceBorder = std::min(40.f, std::min(size.x, size.y) * 0.45f);
  image.sliceBorderUv = BUTTON_BORDER_UV;
  button.pressScale = 0.98f;  // the face sinks instead
  auto& look = rt.gameObject().AddComponent<ButtonFace>();
  look.normalSprite = ButtonSprite(style, false);
  look.pressedSprite = ButtonSprite(style, true);
  look.label = label ? label->gameObject().GetComponent<eng::RectTransform>() : nullptr;
  image.sprite = look.normalSprite;
  return button;
}

eng::Text& AddText(eng::GameObject& parent, const std::string& name, eng::Vector2 size, eng::Vector2 position,
                   const std::string& key, float fontSize, const std::string& text) {
  auto& rt = AddRect(parent, name, size, position);
  auto& t = rt.gameObject().AddComponent<eng::Text>();
  t.fontSize = fontSize;
  if (!key.empty()) t.SetKey(key);
  else t.SetText(text);
  return t;
}

eng::Image& AddImage(eng::GameObject& parent, const std::string& name, eng::Vector2 size, eng::Vector2 position,
                     const std::string& sprite, eng::Color color) {
  auto& rt = AddRect(parent, name, size, position);
  auto& image = rt.gameObject().AddComponent<eng::Image>();
  image.sprite = sprite;
  image.color = color;
  image.raycastTarget = false;
  return image;
}

}  // namespace qm
