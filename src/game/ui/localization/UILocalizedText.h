#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class Text;

// Shows the text of a key in the active language, in a chosen letter case, on the Text of its own
// object; refreshed by the manager whenever the language changes.
class UILocalizedText : public Component {
  public:
    enum class TextStyle { Normal = 0, ToLower = 1, ToUpper = 2 };

    TextStyle textStyle = TextStyle::Normal;

    // The Text on this object, or null. Taken when the component is created; looked up again
    // while missing, so a Text added after this component is still found.
    ::Text* uiText();

    const std::string& Key() const { return key_; }
    // A different key is stored and its text shown at once.
    void Key(std::string value);
    // Shows `value` in the text style; nothing without a Text or when it already shows that.
    void Text(const std::string& value);

  protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;

  private:
    void RegisterOnce();
    Ref<::Text> uiText_;
    std::string key_;
    bool registered_ = false;
};
