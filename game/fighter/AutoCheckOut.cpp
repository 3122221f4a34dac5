/*
 * Moves this object between two parents, the fighter and its head. Both moves call remember()
 * first, so they work even before start has run.
 */
#include "game/fighter/AutoCheckOut.h"

#include "engine/content/Registry.h"

using namespace tb;

void AutoCheckOut::start() { remember(); }

void AutoCheckOut::remember() {
  // The first capture has to stand: under the head, parent() and the local position would describe
  // the head instead of the fighter.
  if (remembered_) return;
  remembered_ = true;
  _parent = object().parent();
  headPlayer = _parent ? _parent->findChild("HeadPlayer") : nullptr;
  home_ = transform().localPosition();
}

void AutoCheckOut::_findParentHead() {
  remember();
  if (!headPlayer) return;
  transform().setParent(&headPlayer->transform(), false);
  transform().setLocalPosition({0, 0, 0});
}

void AutoCheckOut::findParentPlayer() {
  remember();
  if (!_parent) return;
  transform().setParent(&_parent->transform(), false);
  transform().setLocalPosition(home_);
}

TB_COMPONENT(AutoCheckOut) {}
