/*
 * Exercises localized labels on a running engine and the letter-case conversion by itself. The
 * label tests share one setup: two language tables are written and the manager is added, then a
 * first frame loads a language. From there a label's text follows its key, the language and its
 * letter-case style, and a language switch reaches the labels through the manager's list. The case
 * tests call the conversion directly and need no engine.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "game/ui/localization/TextCase.h"
#include "loc_fixture.h"

namespace {
using Style = UILocalizedText::TextStyle;

class LocTextTest : public LocFixture {
  protected:
    // Both tables hold the same two keys, so a switch between them finds a text for either label.
    // The key "missing" used further down is in neither.
    LocTextTest() {
        WriteLang("en-UK", {{"play", "Play"}, {"shop", "Shop"}});
        WriteLang("vi-VN", {{"play", "Chơi"}, {"shop", "Cửa hàng"}});
        AddManager();
    }
};

TEST_F(LocTextTest, LabelsFollowTheLanguageInTheirLetterCase) {
    Text* normal = AddLabel("Normal", "play");
    Text* upper = AddLabel("Upper", "shop", Style::ToUpper);
    Text* lower = AddLabel("Lower", "play", Style::ToLower);
    EXPECT_EQ(normal->text, "..."); // nothing loaded yet
    FirstFrame();
    EXPECT_EQ(normal->text, "Play");
    EXPECT_EQ(upper->text, "SHOP");
    EXPECT_EQ(lower->text, "play");
    // No frame is stepped between the switch and the checks, so the labels must be rewritten
    // inside this call.
    LocalizedManager::SetLocalized("vi-VN");
    EXPECT_EQ(normal->text, "Chơi");
    EXPECT_EQ(upper->text, "CỬA HÀNG");
    EXPECT_EQ(lower->text, "chơi");
}

TEST_F(LocTextTest, ChangingTheKeyShowsItsTextAtOnce) {
    FirstFrame();
    Text* text = AddLabel("Label", "play");
    auto* loc = text->gameObject().GetComponent<UILocalizedText>();
    EXPECT_EQ(text->text, "Play");
    loc->Key("shop");
    EXPECT_EQ(text->text, "Shop");
    // A key without an entry shows the key itself, not the previous text "Shop".
    loc->Key("missing");
    EXPECT_EQ(text->text, "missing");
}

TEST_F(LocTextTest, ALabelRegistersOnceAndDestroyedLabelsAreSkipped) {
    FirstFrame();
    Text* kept = AddLabel("Kept", "play");
    Text* gone = AddLabel("Gone", "shop");
    // Going off and on enables the label a second time. Registering again would make the list
    // three long instead of two.
    kept->gameObject().SetActive(false);
    kept->gameObject().SetActive(true);
    EXPECT_EQ(LocalizedManager::uiTextList().size(), 2u);
    Destroy(&gone->gameObject());
    // Gives the destruction a frame to take effect before the language switch walks the list.
    engine().Step();
    LocalizedManager::SetLocalized("vi-VN"); // must not touch the destroyed label
    EXPECT_EQ(kept->text, "Chơi");
    AddLabel("New", "play");
    EXPECT_EQ(LocalizedManager::uiTextList().size(), 2u); // the dead entry made room
}

TEST_F(LocTextTest, ATextElementAddedAfterTheLabelIsStillFound) {
    FirstFrame();
    GameObject* go = GameObject::CreateUI("Late");
    auto* loc = go->AddComponent<UILocalizedText>();
    loc->Key("play");
    auto* text = go->AddComponent<Text>();
    // The label was created when its object had no Text, so the update has to look for the element
    // again instead of relying on an earlier lookup.
    LocalizedManager::UpdateAllText();
    EXPECT_EQ(text->text, "Play");
}

TEST(LocTextCase, UpperAndLowerCaseCoverTheGamesScripts) {
    struct Case {
        const char* lower;
        const char* upper;
    };
    for (Case c : {
             Case{"tiếng việt: đường, ơi, ưu, ỷ, ạ", "TIẾNG VIỆT: ĐƯỜNG, ƠI, ƯU, Ỷ, Ạ"},
             Case{"привет, ёжик! їжак ґанок", "ПРИВЕТ, ЁЖИК! ЇЖАК ҐАНОК"},
             Case{"élève à noël, ça, œuvre", "ÉLÈVE À NOËL, ÇA, ŒUVRE"},
             Case{"ñandú, pingüino", "ÑANDÚ, PINGÜINO"},
             Case{"grün, über, ärger", "GRÜN, ÜBER, ÄRGER"},
             Case{"coração, não", "CORAÇÃO, NÃO"},
             Case{"ωμέγα", "ΩΜΈΓΑ"},
             Case{"ｆｕｌｌ", "ＦＵＬＬ"},
         }) {
        EXPECT_EQ(TextCase::ToUpper(c.lower), c.upper);
        EXPECT_EQ(TextCase::ToLower(c.upper), c.lower);
    }
    // Scripts without case, digits, markup and broken bytes pass through as they are.
    for (const std::string& same :
         {std::string("中文 日本語 한국어 ×5 {0}"), std::string("<size=32>"), std::string("a\xFF\xC3z", 4)}) {
        EXPECT_EQ(TextCase::ToLower(TextCase::ToUpper(same)), TextCase::ToLower(same));
    }
    EXPECT_EQ(TextCase::ToUpper("中文 日本語 한국어"), "中文 日本語 한국어");
    // The byte C3 opens a two-byte character, but z cannot continue one. The z must therefore
    // still become Z and not be swallowed with the broken byte.
    EXPECT_EQ(TextCase::ToUpper(std::string("a\xFF\xC3z", 4)), std::string("A\xFF\xC3Z", 4));
    EXPECT_EQ(TextCase::ToUpper("straße"), "STRAßE"); // one character stays one character
}
} // namespace
