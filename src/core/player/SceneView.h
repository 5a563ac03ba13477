// Base of every scene view: the component placed in the scene that holds the screen's widgets.
// Its factory sets Model before the controller is built.
#pragma once

#include "platform/engine/Component.h"

template <typename TModel>
class SceneView : public Engine::Component {
public:
    TModel* Model = nullptr;
};
