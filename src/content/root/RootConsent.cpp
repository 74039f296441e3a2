// The GDPR consent popup: asked once, before the first advertisement, above every screen and
// below the ad card that waits for it.
#include "content/root/RootScreens.h"
#include "content/root/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/ads/UIGDPRConsent.h"

using namespace UiKit;

namespace {

constexpr Vector2 kCardSize{900, 900};

} // namespace

namespace RootScreens {

UIGDPRConsent* BuildConsent(GameObject* canvas) {
    GameObject* root = Fill(canvas, "GDPRConsent");
    UIAnimation* anim = Animate(root);
    auto* popup = root->AddComponent<UIGDPRConsent>();
    popup->_animation = anim;
    // Modal: nothing under it takes a touch while the player decides.
    Dim(root, 0.7f);
    GameObject* card = Card(root, "Card", kCardSize, {0, 0}, "ui_consent_title", "Your privacy");

    LabelStyle message;
    message.size = 46;
    message.color = Colors::Ink;
    message.outline = false;
    message.bold = false;
    message.minScale = 0.7f;
    Localized(card, "Message", "ui_consent_message",
              "May we use your data to show you ads that suit you? If not, you will still see ads, just "
              "less personal ones. The game works the same either way.",
              Center, {kCardSize.x - 140, 420}, {0, 110}, message);

    Button* allow = Pill(card, "ConsentAllow", "green", Center, {620, 140}, {0, -200}, "ui_consent_allow",
                         "Allow", "icon_check", 54);
    Button* deny = Pill(card, "ConsentDeny", "blue", Center, {620, 120}, {0, -350}, "ui_consent_deny",
                        "Don't allow", "", 46);
    Ref<UIGDPRConsent> ref(popup);
    allow->onClick.Add({allow, [ref] {
                            if (ref) ref->Ins_AllowConsent();
                        }});
    deny->onClick.Add({deny, [ref] {
                           if (ref) ref->Ins_WontAllowConsent();
                       }});
    // Allow is the default; the back key is an answer too (no consent), so the ad goes on.
    Focus(root, {allow}, deny);
    return popup;
}

} // namespace RootScreens
