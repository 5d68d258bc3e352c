/*
 * Checks the path of element data from JSON to the questions the game asks of it.
 * ElementData::FromJson reads one line of elements, SkinContainer::FromAsset gathers lines and
 * look settings, SkinController holds the current look, and ElementDataManager takes its lines
 * from there and tracks how far each kind is unlocked. The first tests feed JSON in directly or
 * through DataAssets; CatalogueTest then uses small looks built in code. Components are wired
 * while their object is inactive and start working when it is activated, the skin controller
 * before the catalogue that reads it.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/core/ElementDataManager.h"
#include "game/core/EventManager.h"
#include "game/core/SkinController.h"

namespace qm {
namespace {

using nlohmann::json;

// Builds n items with numbered keys and pictures: Line(ElementType::Life, 6, "l") holds l0 to l5.
// Index 2 alone gets a second picture, so a line of three or more has exactly one collection
// element, which the tests below look for at that index.
ElementData Line(ElementType type, int n, const std::string& prefix) {
  ElementData d;
  d.type = type;
  for (int i = 0; i < n; ++i) {
    ElementDataItem item{prefix + std::to_string(i), "emoji:" + std::to_string(i), ""};
    if (i == 2) item.spriteWomen = "emoji:w2";
    d.elements.push_back(item);
  }
  return d;
}

// --- Element lines from JSON --------------------------------------------------------

TEST(ElementDataJson, ReadsALineWithItsKindByNameOrNumber) {
  json j = {{"type", "Life"},
            {"elements", {{{"key", "a"}, {"spriteDef", "emoji:1"}}, {{"key", "b"}, {"spriteDef", "p"}, {"spriteWomen", "q"}}}}};
  eng::DataError e;
  auto line = ElementData::FromJson(j, "Life.json", &e);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->type, ElementType::Life);
  // The JSON says nothing about progress, so the line starts at -1, the value for nothing
  // unlocked.
  EXPECT_EQ(line->maxUnlocked, -1);
  ASSERT_EQ(line->Count(), 2);
  EXPECT_EQ(line->elements[1].key, "b");
  // What makes a collection element is the second picture: "a" has none, "b" has "q".
  EXPECT_FALSE(line->elements[0].IsCollectionElement());
  EXPECT_TRUE(line->elements[1].IsCollectionElement());
  // The same JSON with the kind given as a number; 0 stands for Inanimate.
  j["type"] = 0;
  line = ElementData::FromJson(j, "Life.json", &e);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->type, ElementType::Inanimate);
}

// Each row breaks one thing: no kind, an unknown name, a number outside the kinds, elements that
// are no array, and a root that is no object. The error must carry the file name as passed in and
// the JSON pointer of the culprit, which is empty for the root itself.
TEST(ElementDataJson, RefusesALineWithoutAUsableKindNamingTheFile) {
  struct Row {
    json j;
    std::string path;
  };
  const Row rows[] = {
      {{{"elements", json::array()}}, "/type"},
      {{{"type", "Plant"}, {"elements", json::array()}}, "/type"},
      {{{"type", 7}, {"elements", json::array()}}, "/type"},
      {{{"type", "Life"}, {"elements", "none"}}, "/elements"},
      {json::array(), ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.j.dump());
    eng::DataError e;
    EXPECT_FALSE(ElementData::FromJson(r.j, "assets/elements/Odd.json", &e));
    EXPECT_EQ(e.file, "assets/elements/Odd.json");
    EXPECT_EQ(e.jsonPath, r.path);
  }
}

// Four entries go in and three come out, because the bare 5 is dropped. A spriteDef of the wrong
// type counts as absent and its record stays. The null error pointer shows that callers may leave
// it out.
TEST(ElementDataJson, KeepsARecordWithoutAPictureAndSkipsOneThatIsNoRecord) {
  json j = {{"type", "Inanimate"},
            {"elements", {{{"key", "a"}}, 5, {{"key", "c"}, {"spriteDef", 12}}, {{"key", "d"}, {"spriteDef", "x"}}}}};
  eng::LogCapture log;
  auto line = ElementData::FromJson(j, "I.json", nullptr);
  ASSERT_TRUE(line);
  ASSERT_EQ(line->Count(), 3);
  EXPECT_EQ(line->elements[0].spriteDef, "");
  // Dropping an entry shifts those after it: "c" is /elements/2 in the file but elements[1] in the
  // line. The log messages use the position in the file, so that the entry can be found there.
  EXPECT_EQ(line->elements[1].key, "c");
  EXPECT_EQ(line->elements[1].spriteDef, "");
  EXPECT_EQ(line->elements[2].key, "d");
  EXPECT_TRUE(log.Contains("I.json: /elements/0 (a): no default picture"));
  EXPECT_TRUE(log.Contains("I.json: /elements/1: expected an object"));
  EXPECT_TRUE(log.Contains("/elements/2/spriteDef: expected a string"));
}

// The skin in the id picks the picture. GetSprite itself never falls back from the second picture
// to the default one; replacing a missing picture is left to the catalogue's GetSpriteOrEmpty.
TEST(ElementDataItem, PictureByVariant) {
  ElementDataItem plain{"k", "def", ""};
  ElementDataItem collection{"k", "def", "second"};
  const ElementId man(ElementType::Life, 0, ElementId::SKIN::MAN);
  const ElementId woman(ElementType::Life, 0, ElementId::SKIN::WOMAN);
  EXPECT_EQ(plain.GetSprite(man), "def");
  EXPECT_EQ(plain.GetSprite(woman), "");  // no second picture: nothing
  EXPECT_EQ(collection.GetSprite(woman), "second");
  EXPECT_EQ(collection.GetSpriteDef(), "def");
}

// --- Skins ---------------------------------------------------------------------

TEST(SkinContainerAsset, ReadsEveryFieldAndItsLines) {
  // The root need not exist, because Provide supplies the documents from memory under their path
  // without extension.
  eng::DataAssets data("/nonexistent");
  data.Provide("lines/a", {{"type", "Inanimate"}, {"elements", {{{"key", "x"}, {"spriteDef", "p"}}}}});
  data.Provide("lines/b", {{"type", "Life"}, {"elements", json::array()}});
  data.Provide("skins/s", {{"cellSize", {2, 1.5}},
                           {"tileAnchor", {0.5, 0.25, 0}},
                           {"chestSprite", "c"},
                           {"waterTile", {"w0", "w1"}},
                           {"waterFrameTime", 0.5},
                           {"emptySprite", "e"},
                           {"data", {"lines/a", "lines/b"}},
                           {"colliderSizeX", 0.8},
                           {"colliderSizeY", 0.7},
                           {"in_tutor_fieldsY", -0.5},
                           {"after_tutor_fieldsY", 0.25}});
  auto s = SkinContainer::FromAsset(data, "skins/s", nullptr);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->cellSize, (eng::Vector2{2, 1.5f}));
  EXPECT_EQ(s->tileAnchor, (eng::Vector3{0.5f, 0.25f, 0}));
  EXPECT_EQ(s->chestSprite, "c");
  ASSERT_TRUE(s->WaterTile());
  // The waterTile names become the frames in their given order, and waterFrameTime goes into the
  // same tile object.
  EXPECT_EQ(s->WaterTile()->frames, (std::vector<std::string>{"w0", "w1"}));
  EXPECT_FLOAT_EQ(s->WaterTile()->frameTime, 0.5f);
  ASSERT_EQ(s->data.size(), 2u);
  // Lines keep the order of the "data" list: lines/b comes second, so data[1] is the Life line.
  EXPECT_EQ(s->data[1].type, ElementType::Life);
  EXPECT_FLOAT_EQ(s->colliderSizeY, 0.7f);
  EXPECT_FLOAT_EQ(s->after_tutor_fieldsY, 0.25f);
}

// Fields fail one by one: each bad one is logged with its file and pointer and keeps its default,
// while grassTile, next to a bad groundTile, is still read. The asset loads in any case. With no
// water frames given, WaterTile has nothing to return.
TEST(SkinContainerAsset, BadFieldsKeepTheirDefaultsAndAMissingLineIsLeftOut) {
  eng::DataAssets data("/nonexistent");
  data.Provide("skins/s", {{"cellSize", "big"}, {"groundTile", 3}, {"grassTile", "g"}, {"data", {"lines/missing"}}});
  eng::LogCapture log;
  auto s = SkinContainer::FromAsset(data, "skins/s", nullptr);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->cellSize, (eng::Vector2{1, 1}));
  EXPECT_EQ(s->groundTile, "");
  EXPECT_EQ(s->grassTile, "g");
  EXPECT_TRUE(s->data.empty());
  EXPECT_FALSE(s->WaterTile());
  EXPECT_TRUE(log.Contains("/nonexistent/skins/s.json: /cellSize"));
  EXPECT_TRUE(log.Contains("/nonexistent/skins/s.json: /groundTile: expected a string"));
  EXPECT_TRUE(log.Contains("lines/missing"));
}

TEST(SkinContainerAsset, TheShippedLooksLoadWithBothLines) {
  // No root and no Provide here: this reads the real data files, so an edit that drops a key or a
  // default picture from them fails this test.
  eng::DataAssets data;
  for (const char* path : {SkinController::ORIGINAL_ASSET, SkinController::RESKIN_ASSET}) {
    SCOPED_TRACE(path);
    eng::LogCapture log;
    auto s = SkinContainer::FromAsset(data, path, nullptr);
    ASSERT_TRUE(s);
    // Loading carries on past bad fields, so a returned skin proves little by itself; the log must
    // also be free of complaints from both readers.
    EXPECT_EQ(log.Count("SKIN"), 0) << log.Text();
    EXPECT_EQ(log.Count("ELEMENT DATA"), 0) << log.Text();
    ASSERT_EQ(s->data.size(), 2u);
    for (const auto& line : s->data) {
      // A lower bound and not the exact count, so elements can be added without touching the test.
      EXPECT_GT(line.Count(), 10);
      for (const auto& item : line.elements) {
        EXPECT_FALSE(item.key.empty());
        EXPECT_FALSE(item.spriteDef.empty()) << item.key;
      }
    }
    EXPECT_FALSE(s->emptySprite.empty());
  }
}

// --- The catalogue ------------------------------------------------------------

class CatalogueTest : public ::testing::Test {
 protected:
  // The order matters. The skin controller gets its looks and is activated first, because the
  // catalogue takes its lines from it when it is activated in turn. Each object stays inactive
  // until its component is wired, so that no component starts without what it needs.
  void SetUp() override {
    engine.scenes.Register("c", [](eng::Scene&) {});
    engine.scenes.LoadSceneNow("c");
    auto& skinObject = engine.scenes.Current()->CreateObject("SkinController");
    skinObject.SetActive(false);
    skins = &skinObject.AddComponent<SkinController>();
    SkinContainer original, reskin;
    original.source = "original.json";
    original.emptySprite = "sprites/ui/empty";
    // The counts 8 and 6 differ from each other and from the 3 and 3 of the other look, so mixing
    // up kinds or looks shows in the numbers.
    original.data = {Line(ElementType::Inanimate, 8, "i"), Line(ElementType::Life, 6, "l")};
    reskin.source = "reskin.json";
    reskin.data = {Line(ElementType::Inanimate, 3, "ri"), Line(ElementType::Life, 3, "rl")};
    // Handed over before activation, so the tests run on these looks and not on the shipped ones.
    skins->UseSkins(original, reskin);
    skinObject.SetActive(true);
    auto& o = engine.scenes.Current()->CreateObject("ElementDataManager");
    o.SetActive(false);
    catalogue = &o.AddComponent<ElementDataManager>();
    catalogue->Bind(&events, skins);
    catalogue->analyticsNewElementUnlocked = [this](const ElementId& id) { analytics.push_back(id); };
    catalogue->widgetSorterNewElementUnlocked = [this](const ElementId& id) { sorter.push_back(id); };
    o.SetActive(true);
    // Registered after both activations, so anything raised during start-up is not counted.
    events.StartListening(GameEvent_NEW_ELEMENT_UNLOCKED, ListenerKey::Of(this, "n"), MyEvent::Empty([this] { ++unlockEvents; }));
  }
  // The callbacks write to analytics and sorter, which are declared after engine and therefore
  // destroyed before it. Unloading here takes the components down while those members still exist.
  void TearDown() override { engine.scenes.UnloadCurrent(); }

  // Declared before engine, so it outlives the components that hold a pointer to it.
  EventManager events;
  eng::Engine engine;
  SkinController* skins = nullptr;
  ElementDataManager* catalogue = nullptr;
  std::vector<ElementId> analytics, sorter;
  int unlockEvents = 0;
};

// The current look is the original one, hence 8 and 6. An index outside the line gives a null
// element, and the collection question answers false for it instead of failing.
TEST_F(CatalogueTest, TakesTheLinesOfTheCurrentLook) {
  EXPECT_EQ(catalogue->data.size(), 2u);
  EXPECT_EQ(catalogue->GetElementsCount(ElementType::Inanimate), 8);
  EXPECT_EQ(catalogue->GetElementsCount(ElementType::Life), 6);
  EXPECT_EQ(catalogue->GetElementData(ElementId(ElementType::Life, 5))->key, "l5");
  EXPECT_EQ(catalogue->GetElementData(ElementId(ElementType::Life, 6)), nullptr);  // one past the last
  EXPECT_EQ(catalogue->GetElementData(ElementId(ElementType::Life, -1)), nullptr);
  EXPECT_TRUE(catalogue->IsCollectionElement(ElementId(ElementType::Life, 2)));
  EXPECT_FALSE(catalogue->IsCollectionElement(ElementId(ElementType::Life, 3)));
  EXPECT_FALSE(catalogue->IsCollectionElement(ElementId(ElementType::Life, 60)));
}

// An element is discovered when its index is at most maxUnlocked, and unlocked when it is at most
// maxUnlocked - 3. With 5 the limit is 2: index 2 is unlocked, 3 to 5 are discovered but not
// unlocked, and 6 is neither.
TEST_F(CatalogueTest, DiscoveryQueriesAroundMaxUnlocked) {
  struct Row {
    int32_t maxUnlocked, index;
    bool discovered, unlocked;
  };
  const Row rows[] = {{-1, 0, false, false}, {5, 2, true, true}, {5, 3, true, false},
                      {5, 5, true, false},   {5, 6, false, false}, {3, 0, true, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.maxUnlocked) + "/" + std::to_string(r.index));
    // Loading sets the value as given and may lower it: the last row goes from 5 down to 3.
    // SetMaxUnlocked refuses to do that.
    catalogue->LoadMaxUnlocked(ElementType::Life, r.maxUnlocked);
    EXPECT_EQ(catalogue->GetMaxUnlocked(ElementType::Life), r.maxUnlocked);
    EXPECT_EQ(catalogue->GetMaxAvailableForBuy(ElementType::Life), r.maxUnlocked - 3);
    EXPECT_EQ(catalogue->IsDiscovered(ElementId(ElementType::Life, r.index)), r.discovered);
    EXPECT_EQ(catalogue->IsUnlocked(ElementId(ElementType::Life, r.index)), r.unlocked);
  }
  catalogue->LoadMaxUnlocked(ElementType::Life, -1);
  // -1 - 3: the result is not clamped at zero, so callers must expect negative values.
  EXPECT_EQ(catalogue->GetMaxAvailableForBuy(ElementType::Life), -4);
  EXPECT_EQ(unlockEvents, 0);  // loading never announces
}

TEST_F(CatalogueTest, SetMaxUnlockedOnlyRisesAndAnnouncesOnce) {
  const ElementId three(ElementType::Inanimate, 3);
  // The jump skips indices 0 to 2, yet there is a single announcement, for the element reached.
  // The event and both callbacks fire once each.
  catalogue->SetMaxUnlocked(three);  // from -1: straight to 3
  EXPECT_EQ(catalogue->GetMaxUnlocked(ElementType::Inanimate), 3);
  EXPECT_EQ(catalogue->lastUnlocked, three);
  EXPECT_EQ(unlockEvents, 1);
  EXPECT_EQ(analytics, std::vector<ElementId>{three});
  EXPECT_EQ(sorter, std::vector<ElementId>{three});
  catalogue->SetMaxUnlocked(three);                                 // equal
  catalogue->SetMaxUnlocked(ElementId(ElementType::Inanimate, 1));  // lower
  EXPECT_EQ(catalogue->GetMaxUnlocked(ElementType::Inanimate), 3);
  EXPECT_EQ(unlockEvents, 1);
  EXPECT_EQ(analytics.size(), 1u);
  EXPECT_EQ(catalogue->GetMaxUnlocked(ElementType::Life), -1);  // the other kind is untouched
}

// The index 3 item has no second picture, so the woman variant falls back to the look's
// emptySprite. Asking twice must log once, or a picture requested again and again would flood the
// log. Index 2 has a second picture and returns it.
TEST_F(CatalogueTest, MissingPictureShowsTheEmptyPictureAndLogsOnce) {
  eng::LogCapture log;
  const ElementId secondOfPlain(ElementType::Life, 3, ElementId::SKIN::WOMAN);
  EXPECT_EQ(catalogue->GetSpriteOrEmpty(secondOfPlain), "sprites/ui/empty");
  EXPECT_EQ(catalogue->GetSpriteOrEmpty(secondOfPlain), "sprites/ui/empty");
  EXPECT_EQ(log.Count("has no picture"), 1);
  EXPECT_EQ(catalogue->GetSpriteOrEmpty(ElementId(ElementType::Life, 2, ElementId::SKIN::WOMAN)), "emoji:w2");
}

TEST_F(CatalogueTest, DuplicateKindIsReportedAndTheLaterLineWins) {
  eng::LogCapture log;
  // Two Life lines, of 4 and 9 items, surround the Inanimate one. The count of 9 and the key b0
  // prove that the second replaced the first and was not appended to it.
  catalogue->SetData({Line(ElementType::Life, 4, "a"), Line(ElementType::Inanimate, 2, "i"), Line(ElementType::Life, 9, "b")},
                     "skins/odd.json");
  EXPECT_TRUE(log.Contains("skins/odd.json: two lines of kind Life"));
  EXPECT_EQ(catalogue->data.size(), 2u);
  EXPECT_EQ(catalogue->GetElementsCount(ElementType::Life), 9);
  EXPECT_EQ(catalogue->GetElementData(ElementId(ElementType::Life, 0))->key, "b0");
}

TEST_F(CatalogueTest, MissingKindIsReportedAndThatKindIsEmpty) {
  eng::LogCapture log;
  // SetUp already gave the catalogue a Life line of six items. The new data replaces the whole
  // set, so that line must not linger.
  catalogue->SetData({Line(ElementType::Inanimate, 4, "i")}, "skins/half.json");
  EXPECT_TRUE(log.Contains("skins/half.json: no line of kind Life"));
  EXPECT_EQ(catalogue->GetElementsCount(ElementType::Life), 0);
  EXPECT_EQ(catalogue->GetMaxUnlocked(ElementType::Life), -1);
  EXPECT_EQ(catalogue->GetElementData(ElementId(ElementType::Life, 0)), nullptr);
  // With no line there is nothing to raise, so the call does nothing and announces nothing.
  catalogue->SetMaxUnlocked(ElementId(ElementType::Life, 2));
  EXPECT_EQ(unlockEvents, 0);
}

// Builds its own engine instead of using the fixture, because the fixture replaces the looks by
// small ones and this test wants the real files.
TEST(SkinControllerLook, TheAlternativeLookBringsItsOwnCatalogue) {
  eng::Engine engine;
  engine.scenes.Register("c", [](eng::Scene&) {});
  engine.scenes.LoadSceneNow("c");
  eng::Scene& scene = *engine.scenes.Current();
  auto& inStandard = scene.CreateObject("standardOnly");
  auto& inAlternative = scene.CreateObject("alternativeOnly");
  inStandard.AddComponent<ObjectSkin>().skin = SkinController::SKINS::MERGE_EVOLUTION;
  inAlternative.AddComponent<ObjectSkin>().skin = SkinController::SKINS::TAPWRIGHT;
  auto& skinObject = scene.CreateObject("SkinController");
  skinObject.SetActive(false);
  auto& skins = skinObject.AddComponent<SkinController>();
  // The look and the objects that depend on it are set before activation, since activation is what
  // applies them: objects marked for the other look are switched off.
  skins.skin = SkinController::SKINS::TAPWRIGHT;
  skins.skinedObjects = {inStandard.GetComponent<ObjectSkin>(), inAlternative.GetComponent<ObjectSkin>()};
  skinObject.SetActive(true);  // loads the shipped looks
  EXPECT_EQ(skins.currentSkin.source, engine.data.FileOf(SkinController::RESKIN_ASSET).string());
  EXPECT_FALSE(inStandard.activeSelf());
  EXPECT_TRUE(inAlternative.activeSelf());
  auto& o = scene.CreateObject("ElementDataManager");
  o.SetActive(false);
  auto& catalogue = o.AddComponent<ElementDataManager>();
  // No event manager is bound; the test unlocks nothing, so there is nothing to announce.
  catalogue.Bind(nullptr, &skins);
  o.SetActive(true);
  EXPECT_EQ(catalogue.data.size(), 2u);
  // Compared with the loaded look and not with a fixed number, so the data may grow. It relies on
  // Life being the second line of that look.
  EXPECT_EQ(catalogue.GetElementsCount(ElementType::Life), static_cast<int32_t>(skins.skinReskin.data[1].elements.size()));
  engine.scenes.UnloadCurrent();
}

}  // namespace
}  // namespace qm
