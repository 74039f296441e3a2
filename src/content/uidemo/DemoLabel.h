#pragma once
#include <string>

#include "engine/scene/Component.h"

// A label of the demo that follows the language: the key's text once a language with that key is
// loaded, the English text until then.
class DemoLabel : public Component {
  public:
    std::string key;
    std::string english;
    bool upperCase = false;

    void Refresh();

    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnLanguage(bool);
};
