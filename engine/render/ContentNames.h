#pragma once
#include "engine/content/Registry.h"
#include "engine/render/Painter.h"

// Names of the text enums in content: "Regular"/"Bold", "Left"/"Center"/"Right", "Top"/"Middle"/"Bottom".
TB_ENUM_NAMES(tb::FontFace, "Regular", "Bold");
TB_ENUM_NAMES(tb::TextAlign, "Left", "Center", "Right");
TB_ENUM_NAMES(tb::TextVAlign, "Top", "Middle", "Bottom");
