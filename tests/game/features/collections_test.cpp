/*
 * Follows the second pictures of collection elements from the random draw, through saving and
 * loading, to the collections dialog and the main screen's button. An element evolving into a
 * discovered collection element may win its second picture; the win is recorded by the collection
 * manager, saved, and announced by an event that brings up the dialog at that element's row. The
 * tests replay the draws from the same seed, feed in malformed records, and step frames by hand so
 * that queued dialogs can open and close. They also compare the dialog's rows, which are built on
 * demand, with rows built early.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/economy/ExperienceManager.h"
#include "game/features/CollectionManager.h"
#include "game/features/MessageBoxCollections.h"
#include "game/ui/MainScreen.h"
#include "game/ui/WindowsManager.h"
#include "tests/game/persistence/game_world.h"
#include "tests/support/ObjectTree.h"

namespace qm {
namespace {

using testing::DescribeTree;
using testing::GameWorld;

class CollectionsTest : public ::testing::Test {
 protected:
  // The seed is fixed so that the draws can be repeated: the draw test derives its own copy of the
  // stream from the same 11.
  GameWorld world{11};
  CollectionManager& Collections() { return *world.registry().CollectionManager(); }
  MessageBoxCollections& Dialog() { return *world.registry().WindowsManager()->Find<MessageBoxCollections>(); }
  // The first collection element of a kind's line.
  ElementId FirstCollectionElement(ElementType kind) {
    // Searches from index 0 upwards, so the result is the lowest collection element of the line.
    for (int32_t i = 0; i < world.catalogue().GetElementsCount(kind); ++i)
      if (world.catalogue().IsCollectionElement(ElementId(kind, i))) return ElementId(kind, i);
    // ADD_FAILURE marks the test as failed but lets it run on, hence the default id returned
    // below.
    ADD_FAILURE() << "no collection element";
    return {};
  }
  // Writes straight into the cell, replacing whatever it held, without going through the game's
  // own way of dropping elements. The evolution tests clear the field first.
  Element* Put(int x, int y, ElementId id) {
    Element* e = world.game().GetElementObject();
    e->Setup(id, BoxType::NONE);
    world.field().GetCell(x, y)->element = e;
    return e;
  }
};

TEST_F(CollectionsTest, TheSkinDrawFollowsTheSeededStreamOnlyForDiscoveredCollectionElements) {
  world.Start();
  const ElementId fish = FirstCollectionElement(ElementType::Life);
  // Undiscovered: never, and no draw is spent.
  world.catalogue().LoadMaxUnlocked(ElementType::Life, fish.index - 1);
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(Collections().TryGiveSkin(fish));
  // The stream comes into being with its first draw, so its absence proves that the twenty
  // refusals above used none up.
  EXPECT_FALSE(MyRandom::randoms().Has(CollectionManager::RANDOM_STREAM));

  world.catalogue().LoadMaxUnlocked(ElementType::Life, fish.index);
  // A twin of the manager's stream, which has to be stepped once for each TryGiveSkin. One draw
  // too many or too few on either side would shift all later results and break the comparison.
  RandomStream expected(RandomStreams::StreamSeed(11, CollectionManager::RANDOM_STREAM));
  int wins = 0;
  for (int i = 0; i < 400; ++i) {
    const bool win = expected.Range(0, 100) <= CollectionManager::SKIN_CHANCE_MAX;
    ASSERT_EQ(Collections().TryGiveSkin(fish), win) << "draw " << i;
    wins += win;
  }
  // At 31 in 100, 400 draws should give about 124 wins. The bounds leave wide room around that,
  // and guard against both streams agreeing on a wrong chance.
  EXPECT_GT(wins, 90);  // 31 in 100
  EXPECT_LT(wins, 160);

  // An element without a second picture never wins and gets its default picture marked.
  const ElementId plain(ElementType::Life, 0);
  ASSERT_FALSE(world.catalogue().IsCollectionElement(plain));
  EXPECT_FALSE(Collections().TryGiveSkin(plain));
  ASSERT_FALSE(Collections().openedElements().empty());
  // The first flag is the default picture and the second the other one, so {1, 0} means that just
  // the default has been marked.
  EXPECT_EQ(Collections().openedElements().back().second.openedSkins, (std::vector<int32_t>{1, 0}));
  EXPECT_FALSE(Collections().IsSkinOpened(plain));
}

TEST_F(CollectionsTest, TheCollectionSurvivesARestartAndAMalformedRecordIsMended) {
  world.Start();
  const ElementId fish = FirstCollectionElement(ElementType::Life);
  EXPECT_TRUE(Collections().OpenSkin(ElementId(fish.type, fish.index, ElementId::SKIN::WOMAN)));
  EXPECT_FALSE(Collections().OpenSkin(ElementId(fish.type, fish.index, ElementId::SKIN::MAN)));
  // Saved explicitly, so that the restart has a record to read back.
  world.save().SaveCollection();
  world.Restart();
  EXPECT_TRUE(Collections().IsSkinOpened(fish));

  // A record of the wrong shape: one entry's pictures are not two flags, one entry is not an object.
  world.Quit();
  // Written while the game is stopped, so that the next Start loads exactly this text.
  world.prefs.SetString("collection", R"({"el_life_fish":{"elementId":{"type":1,"index":2,"skin":0},"openedSkins":[0,7,1]},)"
                                      R"("el_life_octopus":5})");
  world.Start();
  ASSERT_EQ(Collections().openedElements().size(), 1u);
  // Three values where two flags belong reset the whole list: even the 1 in it is not kept. The
  // fish's entry itself survives, while the octopus, whose value is a plain 5, is dropped.
  EXPECT_EQ(Collections().openedElements()[0].second.openedSkins, (std::vector<int32_t>{0, 0}));
  world.Quit();
  // An array where an object is expected gives an empty collection, and the game still starts.
  world.prefs.SetString("collection", "[1,2]");
  world.Start();
  EXPECT_TRUE(Collections().openedElements().empty());
}

TEST_F(CollectionsTest, TheFirstSecondPictureOpensTheCollectionsScrolledToItsRow) {
  world.prefs.SetInt("tutorial_complete", 1);
  world.Start();
  world.Frames(1);
  world.ClearField();
  const ElementId fish = FirstCollectionElement(ElementType::Life);
  world.catalogue().LoadMaxUnlocked(ElementType::Life, fish.index);
  // Evolve into the fish until a draw wins; only the first win opens the dialog.
  Element* e = Put(1, 0, ElementId(ElementType::Life, fish.index - 1));
  int skinEvents = 0;
  world.events().StartListening(GameEvent_NEW_SKIN_OPENED, ListenerKey::Of(this, "t"),
                                MyEvent::Empty([&] { ++skinEvents; }));
  for (int i = 0; i < 60; ++i) {
    // Evolution turns the element into the fish, so each round sets it back one step to evolve
    // again. At 31 in 100, sixty rounds without a win would be a chance of about 2 in ten billion.
    e->Setup(ElementId(ElementType::Life, fish.index - 1), BoxType::NONE);
    e->Evolution();
  }
  // The listener holds a reference to the local counter, so it has to go before the counter does.
  world.events().StopAllOf(this);
  // The loop runs on after the first win, so a count of 1 shows that a picture already open isn't
  // announced again.
  EXPECT_EQ(skinEvents, 1);
  EXPECT_TRUE(Collections().IsSkinOpened(fish));
  // The collection was saved with the evolution.
  EXPECT_NE(world.Str("collection").find("\"openedSkins\":[0,1]"), std::string::npos) << world.Str("collection");

  // The discovery's dialog comes first; the collections follow once it is closed.
  world.Frames(2);
  // Closes at most three dialogs and stops as soon as the collections are open, so that the dialog
  // under test isn't closed as well.
  if (auto* wm = world.registry().WindowsManager())
    for (int i = 0; i < 3 && wm->IsShowWindow() && !Dialog().IsOpened(); ++i) {
      EXPECT_EQ(wm->TopWindowName(), "MessageBoxNewElement") << "the second picture is announced first";
      wm->CloseTop();
      world.Frames(30);
    }
  world.Frames(30);
  ASSERT_TRUE(Dialog().IsOpened());
  // The row of the fish shows both pictures; the view scrolled to it.
  CollectionRow& row = *Dialog().collectionsUI[static_cast<size_t>(fish.index)];
  EXPECT_TRUE(row.elementLife->skin2->element->gameObject().activeSelf());
  EXPECT_FALSE(row.elementLife->skin2->question->gameObject().activeSelf());
  EXPECT_TRUE(row.elementLife->nameCenter->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(Dialog().contentConteiner->anchoredPosition.y, Dialog().RowScrollTarget(fish.index));
  // An unscrolled view stands at 0. Were the target 0 too, the comparison above would pass without
  // any scrolling.
  EXPECT_GT(Dialog().RowScrollTarget(fish.index), 0);
}

TEST_F(CollectionsTest, ASecondPictureWhileADiscoveryWaitsToBeAnnouncedStillOpensTheCollections) {
  world.prefs.SetInt("tutorial_complete", 1);
  world.Start();
  world.Frames(1);
  world.ClearField();
  WindowsManager& wm = *world.registry().WindowsManager();
  // A discovery's dialog is already queued (it takes no second request of its class).
  wm.ShowByName("MessageBoxNewElement");
  const ElementId fish = FirstCollectionElement(ElementType::Life);
  world.catalogue().LoadMaxUnlocked(ElementType::Life, fish.index);
  Element* e = Put(1, 0, ElementId(ElementType::Life, fish.index - 1));
  // Stops at the first win, so there is a single second picture to announce while the other dialog
  // is still waiting.
  for (int i = 0; i < 60 && !Collections().IsSkinOpened(fish); ++i) {
    e->Setup(ElementId(ElementType::Life, fish.index - 1), BoxType::NONE);
    e->Evolution();
  }
  ASSERT_TRUE(Collections().IsSkinOpened(fish));
  world.Frames(2);
  for (int i = 0; i < 3 && wm.IsShowWindow() && !Dialog().IsOpened(); ++i) {
    EXPECT_EQ(wm.TopWindowName(), "MessageBoxNewElement");
    wm.CloseTop();
    world.Frames(30);
  }
  world.Frames(30);
  // The queued discovery was requested before the win, so the request for the collections can't
  // depend on a discovery dialog being newly queued by this evolution.
  EXPECT_TRUE(Dialog().IsOpened()) << "the collections were lost behind the waiting discovery";
}

// The rows (over a thousand objects) are made when the dialog first opens or
// something looks for them, not at start; whichever way comes first, the open
// dialog looks as it did when the rows were made once loading completed.
TEST_F(CollectionsTest, TheRowsAreMadeWhenFirstNeededAndLookTheSameWhicheverWayComesFirst) {
  // The fixture's own world stays unstarted in this test. Each world made here gets the same seed
  // and the same discoveries, so a difference between two dialogs can come only from when their
  // rows were made.
  auto startWith = [](GameWorld& w) {
    w.Start();
    w.Frames(1);
    w.catalogue().LoadMaxUnlocked(ElementType::Life, 7);
    w.catalogue().LoadMaxUnlocked(ElementType::Inanimate, 3);
  };
  auto dialogOf = [](GameWorld& w) { return w.registry().WindowsManager()->Find<MessageBoxCollections>(); };
  // Opens the dialog the same way and waits the same 30 frames for each world, so the descriptions
  // are taken at the same moment of the opening.
  auto openAndDescribe = [&](GameWorld& w) {
    w.registry().WindowsManager()->Show<MessageBoxCollections>(DialogParams{{"start", std::string("player")}});
    w.Frames(30);
    EXPECT_TRUE(dialogOf(w)->IsOpened());
    return DescribeTree(dialogOf(w)->gameObject());
  };
  // As built at start: the rows made as soon as loading completed.
  GameWorld eager{11};
  startWith(eager);
  dialogOf(eager)->UpdateRows();
  const std::string expected = openAndDescribe(eager);
  // Makes sure the reference really has rows; otherwise two empty dialogs could match.
  ASSERT_GT(dialogOf(eager)->collectionsUI.size(), 20u);

  // Each entry is the first thing to need the rows. The one named "opened" does nothing, because
  // openAndDescribe then opens the dialog and makes them itself.
  const struct {
    const char* way;
    std::function<void(GameWorld&)> comeIn;
  } ways[] = {
      {"opened", [](GameWorld&) {}},
      {"a path lookup (the driver's click and locate)",
       [](GameWorld& w) { EXPECT_EQ(w.engine().scenes.Current()->FindBySuffix("collectionsUI[0]/elementLife").size(), 1u); }},
      {"a type lookup", [](GameWorld& w) { EXPECT_NE(w.engine().scenes.FindObjectOfType<CollectionRow>(true), nullptr); }},
  };
  for (const auto& c : ways) {
    GameWorld lazy{11};
    startWith(lazy);
    MessageBoxCollections& dialog = *dialogOf(lazy);
    EXPECT_TRUE(dialog.collectionsUI.empty()) << c.way << ": no rows at start";
    size_t objects = 0;
    // Counts the objects in the tree as well as checking the list, since rows could exist without
    // being listed. The walk must not make the rows itself, or the count would go far past 20.
    dialog.gameObject().Visit([&](eng::GameObject&) { ++objects; });
    EXPECT_LT(objects, 20u) << c.way;
    c.comeIn(lazy);
    EXPECT_EQ(openAndDescribe(lazy), expected) << c.way;
    EXPECT_EQ(dialog.collectionsUI.size(), dialogOf(eager)->collectionsUI.size()) << c.way;
  }
}

TEST_F(CollectionsTest, TheHeaderCountsDiscoveriesAndSecondPicturesOfDiscoveredElementsOnly) {
  world.Start();
  world.Frames(1);
  const ElementId fish = FirstCollectionElement(ElementType::Life);
  const int32_t n = world.catalogue().GetElementsCount(ElementType::Life);
  // The unlocked value is the highest discovered index, so -1 means none and an index i means i +
  // 1 elements. Discovering the fish adds 1 to the total for its second picture, and opening that
  // picture adds 1 more to the opened count. The base of 2 * n takes both lines to be equally
  // long.
  const struct {
    int32_t lifeUnlocked;
    bool fishSkin;
    int32_t opened, total;
  } cases[] = {
      {-1, false, 0, 2 * n},                       // a fresh game
      {fish.index - 1, false, fish.index, 2 * n},  // up to just before the fish
      {fish.index, false, fish.index + 1, 2 * n + 1},
      {fish.index, true, fish.index + 2, 2 * n + 1},
  };
  for (const auto& c : cases) {
    world.catalogue().LoadMaxUnlocked(ElementType::Life, c.lifeUnlocked);
    world.catalogue().LoadMaxUnlocked(ElementType::Inanimate, -1);
    // An opened picture stays open for the following rows, so the case that needs it comes last.
    if (c.fishSkin) Collections().OpenSkin(ElementId(fish.type, fish.index, ElementId::SKIN::WOMAN));
    world.registry().WindowsManager()->Show<MessageBoxCollections>(DialogParams{{"start", std::string("player")}});
    world.Frames(30);
    ASSERT_TRUE(Dialog().IsOpened());
    EXPECT_EQ(Dialog().opened, c.opened) << c.lifeUnlocked << " " << c.fishSkin;
    EXPECT_EQ(Dialog().total, c.total) << c.lifeUnlocked << " " << c.fishSkin;
    // Takes what follows the last space, such as "3/50", so the wording before it doesn't matter.
    // Without a space, rfind gives npos, and adding 1 wraps to 0, which keeps the whole text.
    EXPECT_EQ(Dialog().totalElements->text.substr(Dialog().totalElements->text.rfind(' ') + 1),
              std::to_string(c.opened) + "/" + std::to_string(c.total));
    // The counts are read after a fresh opening, so the dialog is closed before the next row
    // changes the discoveries.
    Dialog().Close(true);
    world.Frames(2);
  }
  // The last row shows no arrows; the others lead on.
  CollectionRow& last = *Dialog().collectionsUI.back();
  for (CollectionSkin* s : {last.elementLife->skin1, last.elementLife->skin2, last.elementInanimate->skin1})
    EXPECT_FALSE(s->arrowCenterElem->activeSelf() || s->arrowLeft->activeSelf() || s->arrowRight->activeSelf());
  CollectionRow& first = *Dialog().collectionsUI.front();
  // The first row may lead on with either the centre or the left arrow, so one of them is enough.
  EXPECT_TRUE(first.elementLife->skin1->arrowCenterElem->activeSelf() || first.elementLife->skin1->arrowLeft->activeSelf());
}

TEST_F(CollectionsTest, TheButtonUnlocksAtLevelTwoAndItsStickerFollowsNewPictures) {
  world.StartReturning();  // past the first tutorial, which hides the button while it runs
  world.Frames(1);
  MainScreen& screen = *world.engine().scenes.FindObjectOfType<MainScreen>(true);
  eng::GameObject* sticker = screen.collectionButton->gameObject().FindChild("sticker");
  ASSERT_NE(sticker, nullptr);
  EXPECT_FALSE(screen.collectionButton->interactable);
  EXPECT_FALSE(screen.collectionButtonImage->activeSelf());
  world.events().TriggerEvent(GameEvent_NEW_SKIN_OPENED);
  EXPECT_FALSE(sticker->activeSelf());  // not below level 2

  int available = 0;
  world.events().StartListening(GameEvent_CRYSTAL_SHOP_AVAILABLE, ListenerKey::Of(this, "t"),
                                MyEvent::Empty([&] { ++available; }));
  world.registry().ExperienceManager()->AddExperience(1000);
  world.Frames(1);
  EXPECT_TRUE(screen.collectionButton->interactable);
  EXPECT_TRUE(screen.collectionButtonImage->activeSelf());
  // Raised once by this button (the coin shop's button raises its own).
  EXPECT_GE(available, 1);
  // Other listeners' sources may already have raised the event, so the check compares with the
  // count so far instead of with 1.
  const int raised = available;
  world.events().TriggerEvent(GameEvent_LEVEL_UP);
  EXPECT_EQ(available, raised);  // once
  world.events().StopAllOf(this);

  world.events().TriggerEvent(GameEvent_NEW_SKIN_OPENED);
  EXPECT_TRUE(sticker->activeSelf());
  // The level-up dialogs are ahead in the queue, so the click doesn't open the collections at
  // once. The loop closes one dialog every half second until they appear, ten at most.
  screen.collectionButton->Click();
  for (int i = 0; i < 10 && !Dialog().IsOpened(); ++i) {  // behind the level-up dialogs
    world.registry().WindowsManager()->CloseTop();
    world.Frames(30);
  }
  EXPECT_TRUE(Dialog().IsOpened());
  // Opening the collections clears the sticker that the new picture had put on the button.
  EXPECT_FALSE(sticker->activeSelf());
}

}  // namespace
}  // namespace qm
