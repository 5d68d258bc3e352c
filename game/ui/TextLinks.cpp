/*
 * Turns marked-up text into segments, shows the words without the marks and maps clicks back to
 * the links. Awake calls Refresh, which fills segments_; every later step depends on that list. On
 * a click, Update passes the pointer position to OnPointerClick, LinkAt tests it against the boxes
 * that LinkBoxes lays out afresh, and OpenLink turns the id found into an address. Nothing of the
 * layout is cached, so a moved or resized text needs no extra call.
 */
#include "game/ui/TextLinks.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/core/GameConfig.h"
#include "game/core/GlobalDataManager.h"
#include "game/field/GameManager.h"

namespace qm {

namespace {

// The id of an opening tag "<link=id>" or "<link="id">" (false for anything else).
bool ReadLinkTag(const std::string& tag, std::string& id) {
  // The prefix alone is not enough: "link" is accepted with an empty id and "link=a" with the id
  // "a", but "linked" fails at the check for '='.
  if (tag.rfind("link", 0) != 0) return false;
  std::string rest = tag.substr(4);
  if (rest.empty()) {
    id.clear();
    return true;
  }
  if (rest[0] != '=') return false;
  rest.erase(0, 1);
  // Quotes are removed only as a matching pair; the size check keeps a lone quote from counting as
  // both ends.
  if (rest.size() >= 2 && (rest.front() == '"' || rest.front() == '\'') && rest.back() == rest.front())
    rest = rest.substr(1, rest.size() - 2);
  id = rest;
  return true;
}

}  // namespace

// Walks the text once, collecting characters in cur and closing the segment at each link mark.
// "See <link=a>this</link>!" gives "See ", the link "this" with id "a", and "!". Links do not
// nest: an opening tag inside a link stays as text, and a link that is not closed runs to the end.
std::vector<UITextLink::Segment> UITextLink::Parse(const std::string& markup) {
  std::vector<Segment> out;
  Segment cur;
  auto flush = [&] {
    // An empty plain segment is dropped, but an empty link is kept.
    if (!cur.text.empty() || cur.isLink) out.push_back(cur);
    cur = Segment{};
  };
  size_t i = 0;
  while (i < markup.size()) {
    if (markup[i] == '<') {
      size_t close = markup.find('>', i);
      if (close != std::string::npos) {
        std::string tag = markup.substr(i + 1, close - i - 1);
        std::string id;
        if (!cur.isLink && ReadLinkTag(tag, id)) {
          flush();
          cur.isLink = true;
          cur.linkId = id;
          i = close + 1;
          continue;
        }
        if (cur.isLink && tag == "/link") {
          flush();
          i = close + 1;
          continue;
        }
      }
    }
    // A '<' that starts no link mark is copied like any other character, so other rich-text tags
    // reach Text::ParseRich in LinkBoxes.
    cur.text.push_back(markup[i]);
    ++i;
  }
  flush();
  return out;
}

void UITextLink::Awake() {
  if (!m_txtMesh) m_txtMesh = gameObject().GetComponent<eng::Text>();
  if (!gameConfig)
    if (auto* registry = GlobalDataManager::Of(engine())) gameConfig = registry->Config();
  if (m_txtMesh) m_txtMesh->raycastTarget = true;  // the text takes the clicks on its links
  Refresh();
}

void UITextLink::Refresh() {
  if (!m_txtMesh) return;
  // The marks are gone from the shown text after this, so segments_ is what still tells which
  // words are links.
  segments_ = Parse(m_txtMesh->Resolved());
  std::string shown;
  for (const Segment& s : segments_) shown += s.text;
  m_txtMesh->SetText(shown);
}

namespace {
struct Word {
  std::string text;
  float px = 0, width = 0;
  int sprite = -1;
  size_t segment = 0;
};
}  // namespace

// Works in two passes: the first breaks the segments into words and gathers them into lines, the
// second places the lines by alignment and records a box for each link word. Plain words must be
// laid out too, since they push the links along and cause wraps.
std::vector<UITextLink::LinkBox> UITextLink::LinkBoxes() const {
  std::vector<LinkBox> boxes;
  if (!m_txtMesh) return boxes;
  const eng::Text& t = *m_txtMesh;
  auto* rt = gameObject().GetComponent<eng::RectTransform>();
  if (!rt) return boxes;
  eng::Canvas* canvas = rt->GetCanvas();
  const float scale = canvas ? canvas->ScaleFactor() : 1;
  const eng::Rect r = rt->ScreenRect();
  const eng::OverlayDrawers& measure = engine().overlays;
  // Lines of words, wrapped between words as the drawer wraps them.
  std::vector<std::vector<Word>> lines(1);
  std::vector<float> lineWidth(1, 0), lineHeight(1, t.fontSize * scale);
  auto newLine = [&](float px) {
    lines.emplace_back();
    lineWidth.push_back(0);
    lineHeight.push_back(px);
  };
  auto place = [&](Word w) {
    // A word wraps only when its line already has some width, so one wider than the rectangle
    // stays on its line instead of leaving an empty one above it.
    if (t.wrap && lineWidth.back() > 0 && lineWidth.back() + w.width > r.w) {
      newLine(t.fontSize * scale);
      // A word carries the space before it; at the start of a wrapped line that space is dropped
      // and the width measured again, or the line would count as too wide.
      if (!w.text.empty() && w.text[0] == ' ') {
        w.text.erase(0, 1);
        w.width = measure.MeasureText(w.text, w.px).x;
      }
    }
    lineWidth.back() += w.width;
    lineHeight.back() = std::max(lineHeight.back(), w.px);
    lines.back().push_back(std::move(w));
  };
  for (size_t si = 0; si < segments_.size(); ++si) {
    for (const eng::TextRun& run : eng::Text::ParseRich(segments_[si].text, t.fontSize)) {
      float px = run.size * scale;
      if (run.lineBreak) {
        newLine(px);
        continue;
      }
      if (run.sprite >= 0) {
        // A sprite takes a square as wide as the run's pixel size and wraps like a word.
        place(Word{"", px, px, run.sprite, si});
        continue;
      }
      size_t i = 0;
      while (i < run.text.size()) {
        // Searching from i + 1 skips the space that heads the current word, so "Privacy Policy"
        // splits into "Privacy" and " Policy" and the loop moves on.
        size_t next = run.text.find(' ', i + 1);
        std::string word = run.text.substr(i, next == std::string::npos ? std::string::npos : next - i);
        float width = measure.MeasureText(word, px).x;
        place(Word{word, px, width, -1, si});
        if (next == std::string::npos) break;
        i = next;
      }
    }
  }
  // Lines are 1.15 times their tallest size: two lines of 20 px take 46 px, and centred in a
  // rectangle 100 px high they start 27 px below its top.
  float total = 0;
  for (float h : lineHeight) total += h * 1.15f;
  float y = t.valign == eng::Text::VAlign::Top      ? r.y
            : t.valign == eng::Text::VAlign::Bottom ? r.y + r.h - total
                                                    : r.y + (r.h - total) / 2;
  for (size_t li = 0; li < lines.size(); ++li) {
    float lh = lineHeight[li] * 1.15f;
    float x = t.align == eng::Text::Align::Left    ? r.x
              : t.align == eng::Text::Align::Right ? r.x + r.w - lineWidth[li]
                                                   : r.x + (r.w - lineWidth[li]) / 2;
    for (const Word& w : lines[li]) {
      if (segments_[w.segment].isLink && w.width > 0) boxes.push_back({{x, y, w.width, lh}, w.segment});
      x += w.width;
    }
    y += lh;
  }
  return boxes;
}

// The pointer leads into segments_, so it must not be kept across a Refresh, which replaces that
// list.
const UITextLink::Segment* UITextLink::LinkAt(eng::Vector2 p) const {
  for (const LinkBox& b : LinkBoxes())
    if (b.rect.Contains(p)) return &segments_[b.segment];
  return nullptr;
}

void UITextLink::Update() {
  const eng::Input& input = engine().input;
  switch (watch_.Poll(gameObject())) {
    case UiPointerWatch::Change::Up:
    case UiPointerWatch::Change::DownUp:
      // A click: the pointer went up on the text it went down on.
      if (UiPointerWatch::PointerOver(gameObject())) OnPointerClick(input.PointerPosition());
      break;
    case UiPointerWatch::Change::Down:
    case UiPointerWatch::Change::None:
      break;
  }
}

void UITextLink::OnPointerClick(eng::Vector2 screenPx) {
  const Segment* link = LinkAt(screenPx);
  if (!link) return;
  OpenLink(link->linkId);
}

void UITextLink::OpenLink(const std::string& linkId) {
  if (linkId.empty()) {
    eng::Log::Error("TEXT LINK: " + gameObject().HierarchyPath() + ": the clicked link has no id");
    return;
  }
  std::string url;
  // Both known ids share one address; any other id, or a missing configuration, leaves url empty
  // and ends in the error below.
  if ((linkId == LINK_ID_PRIVACY_POLICY || linkId == LINK_ID_TERMS_OF_USE) && gameConfig) url = gameConfig->urlGDPR;
  if (url.empty()) {
    eng::Log::Error("TEXT LINK: the link " + linkId + " has no address");
    return;
  }
  // The component's own opener comes first, then the game controller's hook; with neither, the
  // address is only logged.
  if (openUrl) {
    openUrl(url);
    return;
  }
  auto* registry = GlobalDataManager::Of(engine());
  GameManager* game = registry ? registry->GameManager() : nullptr;
  if (game && game->hooks.openUrl) {
    game->hooks.openUrl(url);
    return;
  }
  eng::Log::Info("TEXT LINK: open " + url);
}

}  // namespace qm
