/*
 * Lays out six car keys in a world and drives cars into them. A key touched by the player's own
 * car is granted at contact, plays its animation and then goes; after a restart the key manager
 * hides it from the start. The tests follow that path for each key, and then check a foreign car,
 * a plain preference with a key's name, and the write to disk.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "game/core/secure_car_keys_manager.h"
#include "game/online/world/collectable_keys.h"
#include "game/online/world/key_manager.h"
#include "game/online/world/world_templates.h"
#include "tests/game/online/pickup_fixture.h"

namespace {

using game::SecureCarKeysManager;

class CollectableKeysTest : public online_testing::PickupTest {
 protected:
  // The key type decides which key is granted, while the name and point are just how a test finds
  // the object. DressKey is called on the component after the object has been placed.
  template <class Key>
  engine::Object& PlaceKey(const std::string& name, int point) {
    engine::Object& object = world().CreateObject(name);
    object.GetTransform().SetPosition(PointPosition(point));
    game::DressKey(object.AddComponent<Key>());
    return object;
  }
  // The six keys of a city, under a key manager, as a scene would have them.
  game::KeyManager& PlaceAllKeys() {
    auto& manager = world().CreateObject("KeyManager").AddComponent<game::KeyManager>();
    manager.key1 = PlaceKey<game::KeyCollectable>("key1", 0);
    manager.key2 = PlaceKey<game::KeyCollectableM8>("key2", 1);
    manager.key3 = PlaceKey<game::KeyCollectableAMG>("key3", 2);
    manager.key4 = PlaceKey<game::KeyCollectable911>("key4", 3);
    manager.key5 = PlaceKey<game::KeyCollectableCLS>("key5", 4);
    manager.key6 = PlaceKey<game::KeyCollectableChiron>("key6", 5);
    return manager;
  }
};

// Ties a scene object to its point and to the name its key is stored under; object and point must
// match PlaceAllKeys, where key1 lies at point 0 and key6 at point 5.
struct KeyCase {
  const char* object;
  int point;
  const char* keyName;
};

// GoogleTest calls this to show a case by its object name instead of as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.object; }

class KeyGrantTest : public CollectableKeysTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyGrantTest, TheOwnCarGetsTheKeyAtContactAndTheKeyStaysHiddenAfterARestart) {
  const KeyCase& c = GetParam();
  PlaceAllKeys();
  Frames();
  // A Ref turns false once its object is destroyed, so it can be asked after the animation, when a
  // plain reference could not.
  const engine::Ref<engine::Object> key(world().Find(c.object));
  DropCar(PointPosition(c.point));
  Frames(2);
  EXPECT_TRUE(SecureCarKeysManager::HasKey(c.keyName)) << "at contact, before the animation";
  EXPECT_EQ(LogCount("collect"), 1u);
  Seconds(0.5);
  EXPECT_FALSE(key) << "gone after its animation";
  EXPECT_EQ(testing_support::Complaints(world().GetLog()), "") << "a pickup is a normal path";

  Restart(false);
  // The restarted world has no keys, so they are laid out afresh and the manager has to hide the
  // collected one.
  PlaceAllKeys();
  Frames();
  EXPECT_EQ(world().Find(c.object), nullptr) << "hidden on every later visit";
  // Picks a key other than the collected one: key2 when the case is key1, otherwise key1.
  EXPECT_NE(world().Find(c.point == 0 ? "key2" : "key1"), nullptr) << "the others still wait";
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyGrantTest,
                         ::testing::Values(KeyCase{"key1", 0, "fnf"}, KeyCase{"key2", 1, "m8"}, KeyCase{"key3", 2, "amg"},
                                           KeyCase{"key4", 3, "911"}, KeyCase{"key5", 4, "CLS"},
                                           KeyCase{"key6", 5, "ch"}));

TEST_F(CollectableKeysTest, ACarThatIsNotThePlayersTakesNoKey) {
  PlaceAllKeys();
  Frames();
  DropCar(PointPosition(0), false);
  Seconds(1);
  EXPECT_FALSE(SecureCarKeysManager::HasKey("fnf"));
  EXPECT_NE(world().Find("key1"), nullptr);
}

TEST_F(CollectableKeysTest, APlainPreferenceNamedAfterAKeyHidesItsKeyToo) {
  // The value is 0, and the key is hidden even so: it is enough that the preference exists.
  storage().Prefs().SetInt("m8", 0);
  PlaceAllKeys();
  Frames();
  EXPECT_EQ(world().Find("key2"), nullptr);
  EXPECT_NE(world().Find("key3"), nullptr);
}

TEST_F(CollectableKeysTest, TheQuestKeyIsWrittenToDiskAtOnce) {
  PlaceAllKeys();
  Frames();
  DropCar(PointPosition(5));
  // Restarts two frames after contact, so the write cannot wait for the animation or a later save.
  Frames(2);
  Restart(false);
  EXPECT_EQ(storage().Prefs().GetInt("ch", 0), 1);
}

}  // namespace
