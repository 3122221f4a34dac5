#pragma once
#include "engine/core/Component.h"

// A marker scenes may carry; it has no fields and does nothing.
class AutoSpawnEnemies : public tb::Behaviour {};
