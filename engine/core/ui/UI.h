// Everything of the engine's UI layer in one include: widgets, touch dispatch, the layout
// reader, the sprite-frame cache, armatures and particle systems.
#pragma once

#include "engine/core/ui/armature/Armature.h"
#include "engine/core/ui/armature/ArmatureAnimation.h"
#include "engine/core/ui/armature/ArmatureDataManager.h"
#include "engine/core/ui/layout/LayoutReader.h"
#include "engine/core/ui/particles/ParticleSystem.h"
#include "engine/core/ui/sprites/SpriteFrameCache.h"
#include "engine/core/ui/touch/EventListenerTouch.h"
#include "engine/core/ui/touch/Touch.h"
#include "engine/core/ui/touch/TouchDispatcher.h"
#include "engine/core/ui/widgets/Button.h"
#include "engine/core/ui/widgets/CheckBox.h"
#include "engine/core/ui/widgets/Helper.h"
#include "engine/core/ui/widgets/ImageView.h"
#include "engine/core/ui/widgets/Layout.h"
#include "engine/core/ui/widgets/ListView.h"
#include "engine/core/ui/widgets/LoadingBar.h"
#include "engine/core/ui/widgets/ScrollView.h"
#include "engine/core/ui/widgets/Text.h"
#include "engine/core/ui/widgets/TextBMFont.h"
#include "engine/core/ui/widgets/Widget.h"
