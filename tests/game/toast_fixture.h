#pragma once
// The message surfaces as the game builds them: the widget canvas with the UI manager on it.
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/ui/manager/UIManager.h"
#include "game/ui/toast/PopupMes.h"
#include "game/ui/toast/ToastViews.h"
#include "game/ui/toast/UIPerfectToast.h"
#include "game/ui/toast/UIToast.h"
#include "widget_fixture.h"

class ToastFixture : public WidgetFixture {
  protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        canvas_->AddComponent<UIManager>();
        engine().Step();
    }
};
