#pragma once
// Links inside a text (UITextLink). The text's words carry links written
// <link="urlPrivacyPolicy">Privacy Policy</link>; the component shows the text
// without the link marks and, when the player clicks a word of a link, opens
// the address behind its id: the privacy policy and the terms of use both lead
// to the configuration's urlGDPR. A link without an id, or an id without an
// address, writes an error line and opens nothing.
//
// The words are laid out as the UI drawer lays out a text (the same wrapping
// between words, line height and alignment), so a click finds the word drawn
// under it.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/ui/PressAndHoldPointer.h"

namespace eng {
class Text;
}

namespace qm {

class GameConfig;

class UITextLink : public eng::Component {
 public:
  static constexpr const char* LINK_ID_PRIVACY_POLICY = "urlPrivacyPolicy";
  static constexpr const char* LINK_ID_TERMS_OF_USE = "urlTermsOfUse";

  eng::Text* m_txtMesh = nullptr;  // the text on its object when not set
  GameConfig* gameConfig = nullptr;
  // Opens an address in the system's browser (from the game controller when not set).
  std::function<void(const std::string& url)> openUrl;

  // One run of words with the link it belongs to ("" for plain words).
  struct Segment {
    std::string text;
    std::string linkId;
    bool isLink = false;
  };
  // Splits marked-up text into plain and link segments; unknown tags stay as they are.
  static std::vector<Segment> Parse(const std::string& markup);

  void Awake() override;
  void Update() override;

  // Reads the text's words again (after its text or key changed) and shows them without marks.
  void Refresh();
  // The link under a screen point (pixels, origin top-left), or nullptr when none.
  const Segment* LinkAt(eng::Vector2 screenPx) const;
  // Where each word of a link is drawn, with the link's index in Segments().
  struct LinkBox {
    eng::Rect rect;  // screen pixels
    size_t segment;
  };
  std::vector<LinkBox> LinkBoxes() const;
  const std::vector<Segment>& Segments() const { return segments_; }

  // A click on the text at a screen point.
  void OnPointerClick(eng::Vector2 screenPx);
  // Opens the link's address, or writes why it cannot.
  void OpenLink(const std::string& linkId);

 private:
  std::vector<Segment> segments_;
  UiPointerWatch watch_;
};

}  // namespace qm
