#pragma once
// The identifiers of the game's event bus. The numbers never leave the process,
// but they are kept stable so traces stay comparable between runs.
#include <cstdint>
#include <string_view>

namespace qm {

enum GameEvent : int32_t {
  GameEvent_APPLICATION_PAUSE = 0,  // app sent to the background
  GameEvent_APPLICATION_GOT_FOCUS = 1,  // app gained focus
  GameEvent_APPLICATION_LOST_FOCUS = 2,  // app lost focus
  GameEvent_APPLICATION_UNPAUSE = 3,  // app back from the background
  GameEvent_APPLICATION_QUIT = 4,  // app is quitting
  GameEvent_EMPTY_LEVEL_BUILT = 5,  // a new empty field was built (first run)
  GameEvent_NEW_ELEMENT_UNLOCKED = 6,  // the highest unlocked element of a kind rose
  GameEvent_ELEMENT_CREATED = 7,  // a crate or element was dropped onto the field
  GameEvent_CHEST_LANDED = 8,  // a falling crate finished its fall
  GameEvent_DRAG_END = 9,  // declared only
  GameEvent_MERGE = 10,  // two elements merged
  GameEvent_GIVE_OFFLINE_EARNINGS = 11,  // offline earnings were counted and wait to be shown
  GameEvent_SCREEN_RESIZED = 12,  // screen size or orientation changed
  GameEvent_CAMERA_RESIZE = 13,  // the camera's view size changed
  GameEvent_LOADING_COMPLETED = 14,  // the saved state is fully loaded
  GameEvent_ASK_TO_DESTROY_ELEMENT = 15,  // an element was dropped on the destroy target
  GameEvent_ASK_TO_EXIT = 16,  // request for the exit dialog
  GameEvent_UI_SELECTION_CHANGED = 17,  // the field cursor's target changed
  GameEvent_NEW_CELL_CREATED = 18,  // a cell was added to the field
  GameEvent_RESOURCE_VALUE_CHANGED = 19,  // a resource balance changed
  GameEvent_ELEMENT_PURCHASED = 20,  // an element was bought in the element shop
  GameEvent_ELEMENT_PURCHASED_TUTORIAL_SHOP = 21,  // an element was bought before the shop tutorial was complete (raised before `ELEMENT_PURCHASED`)
  GameEvent_CRYSTAL_SHOP_OPENED = 22,  // the element shop screen opened
  GameEvent_CRYSTAL_SHOP_OPENED_FINISH = 23,  // the element shop finished scrolling to its item
  GameEvent_CRYSTAL_SHOP_CLOSED = 24,  // the element shop screen closed
  GameEvent_CRYSTAL_SHOP_BONUS_CHEST_PURCHASED = 25,  // a bonus chest was bought or granted
  GameEvent_CRYSTAL_SHOP_MULTIPLIER_BOOST_PURCHASED = 26,  // a multiplier boost was bought in the element shop
  GameEvent_COIN_SHOP_OPENED = 27,  // the coin shop dialog was shown
  GameEvent_LEVEL_UP = 28,  // the player's level rose
  GameEvent_EXPERIENCE_ADDED = 29,  // experience changed
  GameEvent_COINS_VALUE_CHANGED = 30,  // the coin balance changed
  GameEvent_COIN_SHOP_ITEM_PURCHASED = 31,  // a coin-shop item was bought
  GameEvent_ELEMENT_UNBOXED = 32,  // a crate opened into its element
  GameEvent_ELEMENT_DESTROYED = 33,  // an element was destroyed
  GameEvent_START_TIME_WARP = 34,  // a time warp was granted
  GameEvent_CLOSE_COIN_SHOP = 35,  // the coin shop must close after a purchase
  GameEvent_BOOSTER_MULTIPLIER_ADDED = 36,  // a constant multiplier was added
  GameEvent_MULTIPLIER_CHANGED = 37,  // the constant or temporary multiplier changed
  GameEvent_TEMPORARY_MULTIPLIER_TIMER_VALUE_CHANGED = 38,  // declared only
  GameEvent_BOOSTER_TEMPORARY_MULTIPLIER_ACTIVATED = 39,  // a temporary multiplier started
  GameEvent_BOOSTER_TEMPORARY_MULTIPLIER_DEACTIVTED = 40,  // a temporary multiplier ended
  GameEvent_BONUS_CHEST_OPENED = 41,  // the player tapped a bonus chest on the field
  GameEvent_ELEMENT_MOVED = 42,  // an element finished moving to another cell
  GameEvent_SAVE_FIELD = 43,  // the field's cells must be saved
  GameEvent_NO_MORE_SPACE = 44,  // something had to be placed but no cell is free
  GameEvent_REWARDED_VIDEO_LOADED = 45,  // a rewarded video became ready
  GameEvent_REWARDED_VIDEO_SUCCESS = 46,  // a rewarded video paid its reward
  GameEvent_REWARDED_VIDEO_NEED_SHOW = 47,  // declared only
  GameEvent_INTERSTITIAL_SHOWN = 48,  // declared only
  GameEvent_INTERSTITIAL_SHOWN_YODO = 49,  // declared only
  GameEvent_INTERSTITIAL_NEED_SHOW = 50,  // declared only
  GameEvent_INTERSTITIAL_VIDEO_LOADED = 51,  // an interstitial advert became ready
  GameEvent_BANNER_LOADED = 52,  // a banner became ready
  GameEvent_BANNER_SHOWN = 53,  // a banner is on screen
  GameEvent_BANNER_HIDDEN = 54,  // the banner was removed
  GameEvent_OPTIONS_VIBRATION_TOGGLE = 57,  // vibration was switched on or off
  GameEvent_OPTIONS_AUDIO_TOGGLE = 58,  // sound was switched on or off
  GameEvent_ELEMENT_FOR_AD_USED = 61,  // an element-for-advert offer was used
  GameEvent_BONUS_CRATE_FOR_AD_ALLOWED = 62,  // declared only
  GameEvent_BOOSTER_FOR_AD_ALLOWED = 63,  // declared only
  GameEvent_ELEMENT_FOR_AD_STATUS_UPDATED = 64,  // declared only
  GameEvent_TUTORIAL_START = 65,  // the tutorial began
  GameEvent_TUTORIAL_STEP = 66,  // a tutorial step finished (parameter "tutorial_step")
  GameEvent_TUTORIAL_FIRST_COMPLETED = 67,  // the first tutorial is over
  GameEvent_TUTORIAL_COMPLETED = 68,  // the last tutorial step ended
  GameEvent_CHEAT_ENABLE = 69,  // the cheat console was unlocked
  GameEvent_GDRP_DLG_NEED_SHOW = 70,  // request for the consent dialog
  GameEvent_CRYSTAL_SHOP_FILED = 71,  // the element shop filled its rows
  GameEvent_CRYSTAL_SHOP_AVAILABLE = 72,  // a main-screen button became available
  GameEvent_SHOW_RATE_ME_DLG = 73,  // request for the rate-me dialog
  GameEvent_WAIT_SCREEN_ENABLE = 74,  // show the wait overlay
  GameEvent_WAIT_SCREEN_DISABLE = 75,  // hide the wait overlay
  GameEvent_CROSS_PROMO_CHEST_OPENED = 76,  // the player tapped a cross-promotion chest
  GameEvent_SHOW_POPUP_ELEMENT_BUY = 79,  // declared only
  GameEvent_CHEST_FILED = 80,  // declared only
  GameEvent_SPLASH_DISABLE = 81,  // declared only
  GameEvent_START_LEVEL = 82,  // a new level starts (its timer restarts)
  GameEvent_FINISH_LEVEL = 83,  // the current level is finished
  GameEvent_WHEEL_FORTUNE_CHANGED_FREE_SPIN = 84,  // the number of free spins changed
  GameEvent_WHELL_FORTUNE_DIALOG_OPENED = 85,  // the wheel dialog opened
  GameEvent_WHEEL_FORTUNE_SPIN_COMPLETE = 86,  // the wheel stopped
  GameEvent_WHEEL_FORTUNE_ON_CLAIM_PRIZE = 87,  // the wheel prize was claimed
  GameEvent_WHEEL_FORTUNE_START_ROTATION = 88,  // the wheel started turning
  GameEvent_SHOW_WHEEL_FORTUNE_MSG_BOX = 89,  // declared only
  GameEvent_GOLD_CHEST_OPENED = 90,  // the player tapped a gold chest
  GameEvent_GOLD_CHEST_FREE_OPENED = 91,  // the player tapped a free gold chest
  GameEvent_NO_CRYSTALS_LIFE = 92,  // an element-shop purchase lacked crystals
  GameEvent_NO_CRYSTALS_INANIMATE = 93,  // an element-shop purchase lacked crystals
  GameEvent_BUSTER_IS_ACTIVE = 94,  // a multiplier boost is already running
  GameEvent_OPEN_CRYSTAL_SHOP = 95,  // request to open the element shop
  GameEvent_DISABLE_UI_BUTTONS = 96,  // lock the main-screen buttons
  GameEvent_ENABLE_UI_BUTTONS = 97,  // unlock the main-screen buttons
  GameEvent_TIME_WARP_PROCESS = 98,  // a time warp is being paid out with animation
  GameEvent_AD_WATCH_BOOSTER_ADDED = 99,  // an advert-watch booster was added
  GameEvent_SHOW_GACHA_ADS_MODE = 100,  // request for the gacha in advert mode
  GameEvent_GACHA_ADS_COMPLETE = 101,  // the advert-mode gacha animation ended
  GameEvent_SHOW_RES_BUBBLE_LIFE = 102,  // show the how-to-get-resources bubble
  GameEvent_SHOW_RES_BUBBLE_INANIMATE = 103,  // show the how-to-get-resources bubble
  GameEvent_ASTRONAUT_BONUS_USED = 104,  // the astronaut bonus was taken
  GameEvent_ASTRONAUT_BONUS_SKIPPED = 105,  // the astronaut bonus dialog was closed without taking the bonus
  GameEvent_ASTRONAUT_BONUS_CLICKED = 106,  // the flying astronaut was tapped
  GameEvent_OFFLINE_EARNINGS_MSG_BOX_DID_CLOSE = 107,  // the offline-earnings dialog closed (the wheel may be offered then)
  GameEvent_VIP_TILE_CLICKED = 112,  // the VIP tile was tapped
  GameEvent_VIP_TILE_COINS_COLLECTED = 113,  // the VIP tile paid out coins
  GameEvent_VIP_TILE_COINS_NOT_COLLECTED = 114,  // the VIP tile had nothing to pay
  GameEvent_DISABLE_TOP_INDICATORS = 117,  // a dialog opened over the top indicators
  GameEvent_ENABLE_TOP_INDICATORS = 118,  // a dialog closed
  GameEvent_NEW_SKIN_OPENED = 119,  // an element evolved into a collection element
  GameEvent_SKIN_RECEIVED = 120,  // the collections dialog was shown
  GameEvent_DIALOG_CLOSED = 121,  // a dialog was closed by the window manager
  GameEvent_ANIMATE_COINS = 122,  // play the coin-icon pulse
  GameEvent_UPDATE_REWARDED_GIFT = 123,  // the rewarded gift was claimed
  GameEvent_TAB_CLICK = 124,  // a coin-shop tab was chosen (parameter "tabIndex")
  GameEvent_ON_FIREBASE_INIT = 125,  // the analytics service finished initialising (parameter "firebase_app")
  GameEvent_SHOW_CROSS_PROMO_DLG = 126,  // request for the cross-promotion dialog
  GameEvent_CLOSE_NEW_ELEMENT_DLG = 127,  // the new-element dialog closed
};

// The member name without its prefix ("MERGE"), or "" for a number that is no member.
std::string_view GameEventName(GameEvent e);

}  // namespace qm
