#include "game/fighter/FixLegContact.h"

#include "engine/content/Registry.h"

void FixLegContact::SetOnStart() {}

TB_COMPONENT(FixLegContact) {}
