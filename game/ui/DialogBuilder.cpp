#include "game/ui/DialogBuilder.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/ui/CloseButtonActivator.h"
#include "game/ui/ProgramAnimation.h"
#include "game/ui/WindowsManager.h"

namespace qm {

namespace {
constexpr float CLOSE_BUTTON_SIZE = 84;
constexpr const char* CLOSE_BUTTON_SPRITE = "emoji:274c";
constexpr float BACKGROUND_REACH = 3000;
}  // namespace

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

  // The panel's picture takes the clicks that miss the dialog's buttons.
  auto& panelObject = window.CreateChild("panel");
  panelObject.AddComponent<eng::RectTransform>().Stretch();
  auto& panel = panelObject.AddComponent<eng::Image>();
  panel.color = layout.windowColor;
  if (!layout.windowSprite.empty()) {
    panel.sprite = layout.windowSprite;
    panel.type = eng::Image::Type::Sliced;
    panel.sliceBorder = 32;
  }

  eng::Text& title = AddText(window, "title", {layout.windowSize.x - 2 * CLOSE_BUTTON_SIZE, 80},
                             {0, layout.windowSize.y * 0.5f - 64}, layout.titleKey, layout.titleSize,
                             layout.titleText);
  title.bold = true;
  title.color = {0.24f, 0.16f, 0.10f, 1};

  if (layout.closeButton) {
    auto& close = window.CreateChild("btnClose");
    close.AddComponent<eng::RectTransform>().SetAnchoredBox(
        {1, 1}, {CLOSE_BUTTON_SIZE, CLOSE_BUTTON_SIZE}, {-CLOSE_BUTTON_SIZE * 0.5f + 8, -CLOSE_BUTTON_SIZE * 0.5f + 8});
    close.AddComponent<eng::Image>().sprite = CLOSE_BUTTON_SPRITE;
    close.AddComponent<eng::Button>();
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
  image.color = face;
  if (!sprite.empty()) image.sprite = sprite;
  auto& button = rt.gameObject().AddComponent<eng::Button>();
  if (!labelKey.empty()) {
    auto& label = AddText(rt.gameObject(), "label", size, {0, 0}, labelKey, size.y * 0.45f);
    label.bold = true;
  }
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
