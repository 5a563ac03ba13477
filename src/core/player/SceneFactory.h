// Builds one scene's model, view and controller, the same way for every screen: create the model,
// give it the player of the "GameManager" object, find the scene's one view component, hand the
// view the model, and construct the controller from (view, model); the controller sets the view
// up in its constructor. A screen whose model or controller needs more overrides the hooks.
#pragma once

#include <memory>

#include "core/player/PlayerManager.h"
#include "platform/engine/Engine.h"

// Logs, in red, why Load had nothing to control: no player (`noPlayerManager`) or no view.
void LogSceneFactoryLoadFailure(bool noPlayerManager);

template <typename TModel, typename TView, typename TController>
class SceneFactory {
public:
    virtual ~SceneFactory() = default;

    // Returns false, having logged why, when the player or the view is missing: the scene was
    // built without what every screen needs, and there is nothing to control.
    bool Load() {
        auto* playerManager = Managers::PlayerManager::PlayerManager::FromGameManager();
        TView* found = Engine::Current().FindObjectOfType<TView>();
        if (playerManager == nullptr || found == nullptr) {
            LogSceneFactoryLoadFailure(playerManager == nullptr);
            return false;
        }
        _model = std::make_unique<TModel>();
        _model->player = playerManager->_player.get();
        ConfigureModel(*_model);
        _view = found;
        _view->Model = _model.get();
        _controller = MakeController(*_view, *_model);
        return true;
    }

    TModel* model() const { return _model.get(); }
    TView* view() const { return _view; }
    TController* controller() const { return _controller.get(); }

protected:
    // Extra inputs of a screen's model, taken from the "GameManager" object.
    virtual void ConfigureModel(TModel& model) {}
    virtual std::unique_ptr<TController> MakeController(TView& view, TModel& model) {
        return std::make_unique<TController>(view, model);
    }

private:
    std::unique_ptr<TModel> _model;
    TView* _view = nullptr;
    std::unique_ptr<TController> _controller;
};
