/*
 * Sets the canvas's drawing mode, layer and order once on the first frame, and does nothing on an
 * object without a canvas.
 */
#include "game/fx/cameraUI.h"

#include "engine/content/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

void cameraUI::start() {
  tb::Canvas* canvas = object().getComponent<tb::Canvas>();
  if (!canvas) return;
  canvas->drawnByCamera = true;
  canvas->sortingLayer = "MyCanvas";
  canvas->sortingOrder = 500;
}

TB_COMPONENT(cameraUI) {}
