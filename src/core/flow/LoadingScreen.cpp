// The loading screens' layouts.
#include "core/flow/LoadingScreen.h"

#include "core/flow/EpisodeDownload.h"
#include "core/flow/PreloaderScene.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "ui/ScreenLayout.h"

using Ui::ScreenLayout;

namespace Flow {

namespace {

// Shared by both loading screens. The filled image shows the fraction in fillAmount, so 0 starts
// it empty and 0.5 would fill half. It is not a raycast target, which keeps it out of pointer
// hits.
Engine::Image& Bar(Engine::GameObject& parent) {
    auto& bar = ScreenLayout::Placed("Progress", parent, -100.0f, {700.0f, 40.0f})
                    .AddComponent<Engine::Image>();
    bar.filled = true;
    bar.fillAmount = 0.0f;
    bar.raycastTarget = false;
    return bar;
}

}  // namespace

void LoadingScreen::Build(Engine::Scene& scene) {
    Engine::GameObject& root = ScreenLayout::FullScreenCanvas("Canvas");
    ScreenLayout::Label("Title", root, 600.0f, "Encore");
    auto& preloader = root.AddComponent<PreloaderScene>();

    // The loading and download holders have the same offset (0) and size (900 by 600), and their
    // labels use the same offsets, 100 and 40. Switching from one holder to the other therefore
    // leaves the text in place.
    Engine::GameObject& loading =
        ScreenLayout::Placed("LoadingHolder", root, 0.0f, {900.0f, 600.0f});
    preloader.loadingHolder = &loading;
    preloader.loadingText = &ScreenLayout::Label("Status", loading, 100.0f, "Starting");
    preloader.dotsText = &ScreenLayout::Label("Dots", loading, 40.0f, "");
    preloader.progressBar = &Bar(loading);

    Engine::GameObject& download =
        ScreenLayout::Placed("DownloadHolder", root, 0.0f, {900.0f, 600.0f});
    preloader.downloadAssetHolder = &download;
    preloader.down_loadingText =
        &ScreenLayout::Label("DownloadStatus", download, 100.0f, "Downloading");
    preloader.down_dotsText = &ScreenLayout::Label("DownloadDots", download, 40.0f, "");

    // The preloader keeps the label's object instead of its text, so the whole line can be
    // switched on and off. It starts hidden.
    preloader.firstLaunchAttentionText =
        &ScreenLayout::Label(
             "FirstLaunch", root, -200.0f,
             "The first start takes a little longer: the story is being downloaded.")
             .gameObject();
    preloader.firstLaunchAttentionText->SetActive(false);
    // Placed on the root and not in a holder, so hiding either holder does not hide the notice.
    preloader.notice = &ScreenLayout::Label("Notice", root, -300.0f, "");
}

void LoadingScreen::BuildEpisodeDownload(Engine::Scene& scene) {
    Engine::GameObject& root = ScreenLayout::FullScreenCanvas("Canvas");
    ScreenLayout::Label("Title", root, 600.0f, "Encore");
    Engine::Text& status = ScreenLayout::Label("Status", root, 100.0f, "Starting...");
    Engine::Image& bar = Bar(root);
    auto& download = root.AddComponent<EpisodeDownload>();
    // EpisodeDownload checks both pointers for null before using them, so this layout could leave
    // out either widget.
    download.status = &status;
    download.progress = &bar;
}

}  // namespace Flow
