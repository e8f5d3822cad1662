/*
 * Passes AfterInit on to the base class and adds nothing.
 */
#include "core/local_cars_data_storage.h"

namespace game {

void LocalCarsDataStorage::AfterInit() { SingletonBehaviour::AfterInit(); }

}  // namespace game
